#include "platform/qt/SurfaceWidget.h"

#include "platform/qt/Application.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// A context handed out for a widget: it remembers the widget, so that releasing it repaints there.
class TWidgetContext : public TDC {
public:
    explicit TWidgetContext(QWidget* widget) : Widget(widget) {}
    ~TWidgetContext() override {
        if (auto* surface = dynamic_cast<TSurfaceWidget*>(Widget.data())) {
            std::erase(surface->Contexts, this);
        }
    }
    QPointer<QWidget> Widget;
};

TSurfaceWidget::TSurfaceWidget(QWidget* parent) : QWidget(parent) {}

TSurfaceWidget::~TSurfaceWidget() {
    // Contexts not yet released draw nothing from now on.
    for (TDC* dc : Contexts) {
        dc->AttachSurface(nullptr, 0, 0, 0);
    }
}

QImage TSurfaceWidget::Surface() const {
    return Image.copy();
}

int TSurfaceWidget::PixelScale() const {
    return std::max(1, int(std::floor(devicePixelRatioF())));
}

double TSurfaceWidget::Scale() const {
    return PixelScale() / devicePixelRatioF();
}

TPoint TSurfaceWidget::SurfacePoint(const QPointF& position) const {
    const double s = Scale();
    return Point(int(std::floor(position.x() / s)), int(std::floor(position.y() / s)));
}

QSize TSurfaceWidget::LogicalSize(int width, int height) const {
    const double s = Scale();
    return QSize(int(std::ceil(width * s - 1e-9)), int(std::ceil(height * s - 1e-9)));
}

QRect TSurfaceWidget::ToWidget(const QRect& r) const {
    const double s = Scale();
    const int left = int(std::floor(r.left() * s));
    const int top = int(std::floor(r.top() * s));
    const int right = int(std::ceil((r.left() + r.width()) * s));
    const int bottom = int(std::ceil((r.top() + r.height()) * s));
    return QRect(left, top, right - left, bottom - top);
}

QRect TSurfaceWidget::ToSurface(const QRect& r) const {
    const double s = Scale();
    const int left = int(std::floor(r.left() / s));
    const int top = int(std::floor(r.top() / s));
    const int right = int(std::ceil((r.left() + r.width()) / s));
    const int bottom = int(std::ceil((r.top() + r.height()) / s));
    return QRect(left, top, right - left, bottom - top).intersected(Image.rect());
}

void TSurfaceWidget::EnsureSurface() {
    const double s = Scale();
    const QSize wanted(std::min(32767, int(std::ceil(width() / s - 1e-9))),
                       std::min(32767, int(std::ceil(height() / s - 1e-9))));
    if (Image.size() == wanted) {
        return;
    }
    QImage image(wanted, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int rows = std::min(image.height(), Image.height());
    const size_t bytes = size_t(std::min(image.width(), Image.width())) * sizeof(TPixel);
    for (int y = 0; y < rows; ++y) {
        std::memcpy(image.scanLine(y), Image.constScanLine(y), bytes);
    }
    Image = std::move(image);
    for (TDC* dc : Contexts) {
        dc->AttachSurface(reinterpret_cast<TPixel*>(Image.bits()), Image.width(), Image.height(),
                          int(Image.bytesPerLine() / sizeof(TPixel)));
    }
}

void TSurfaceWidget::SurfaceChanged(const TRect& rect) {
    if (IsRectEmpty(rect)) {
        return;
    }
    const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
    if (InPaint) {
        ChangedInPaint += r; // shown by this paint where it lies inside what it shows
    } else {
        update(ToWidget(r));
    }
}

void TSurfaceWidget::PaintSurface(const TRect& clip) {
    if (OnPaint) {
        OnPaint(clip);
    }
}

void TSurfaceWidget::paintEvent(QPaintEvent* event) {
    EnsureSurface();
    const QRect shown = ToSurface(event->rect());
    InPaint = true;
    ChangedInPaint = QRegion();
    try {
        PaintSurface(Rect(shown.left(), shown.top(), shown.left() + shown.width(),
                          shown.top() + shown.height()));
    } catch (...) {
        // Not inside the paint: the error box waits until this event is over.
        if (TApplication* app = TApplication::Instance()) {
            app->ShowCurrentException(true);
        }
    }
    InPaint = false;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double s = Scale();
    if (s != 1.0) {
        painter.scale(s, s);
    }
    painter.drawImage(shown.topLeft(), Image, shown);
    const QRegion rest = ChangedInPaint - shown;
    if (!rest.isEmpty()) {
        update(ToWidget(rest.boundingRect()));
    }
}

void TSurfaceWidget::resizeEvent(QResizeEvent* event) {
    EnsureSurface();
    QWidget::resizeEvent(event);
}

HDC GetDC(QWidget* widget) {
    if (widget == nullptr) {
        return GetDC(nullptr);
    }
    auto dc = std::make_unique<TWidgetContext>(widget);
    if (auto* surface = dynamic_cast<TSurfaceWidget*>(widget)) {
        surface->EnsureSurface();
        QImage& image = surface->Image;
        dc->AttachSurface(reinterpret_cast<TPixel*>(image.bits()), image.width(), image.height(),
                          int(image.bytesPerLine() / sizeof(TPixel)));
        surface->Contexts.push_back(dc.get());
    }
    return RegisterDC(std::move(dc));
}

int ReleaseDC(QWidget*, HDC dc) {
    std::unique_ptr<TDC> owned = UnregisterDC(dc);
    if (!owned) {
        return 0;
    }
    if (auto* context = dynamic_cast<TWidgetContext*>(owned.get())) {
        if (auto* surface = dynamic_cast<TSurfaceWidget*>(context->Widget.data())) {
            surface->SurfaceChanged(context->TakeChanged());
        }
    }
    return 1;
}

bool InvalidateRect(QWidget* widget, const TRect* rect, bool) {
    if (widget == nullptr) {
        return false;
    }
    auto* surface = dynamic_cast<TSurfaceWidget*>(widget);
    if (rect == nullptr) {
        widget->update();
    } else {
        const QRect r(rect->Left, rect->Top, rect->Width(), rect->Height());
        widget->update(surface != nullptr ? surface->ToWidget(r) : r);
    }
    return true;
}

} // namespace platform
