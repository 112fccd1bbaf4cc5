#include "platform/qt/SurfaceWidget.h"

#include "platform/qt/Application.h"
#include "platform/qt/AreaScale.h"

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

TPoint TSurfaceWidget::SurfacePoint(const QPointF& position) {
    return Point(int(std::floor(position.x())), int(std::floor(position.y())));
}

void TSurfaceWidget::EnsureSurface() {
    const QSize wanted(std::min(32767, width()), std::min(32767, height()));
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
    Posted = QRegion(); // new pixels are blank: the owner draws them at the next paint
    for (TDC* dc : Contexts) {
        dc->AttachSurface(reinterpret_cast<TPixel*>(Image.bits()), Image.width(), Image.height(),
                          int(Image.bytesPerLine() / sizeof(TPixel)));
    }
}

void TSurfaceWidget::SurfaceChanged(const std::vector<TRect>& rects) {
    QRegion changed;
    for (const TRect& r : rects) {
        if (!IsRectEmpty(r)) {
            changed += QRect(r.Left, r.Top, r.Width(), r.Height());
        }
    }
    if (changed.isEmpty()) {
        return;
    }
    if (InPaint) {
        ChangedInPaint += changed; // shown by this paint where it lies inside what it shows
    } else {
        Posted += changed;
        update(changed);
    }
}

void TSurfaceWidget::PaintSurface(const TRect& clip) {
    if (OnPaint) {
        OnPaint(clip);
    }
}

void TSurfaceWidget::paintEvent(QPaintEvent* event) {
    EnsureSurface();
    const QRegion shown = event->region() & Image.rect();
    // Only what no context has drawn since the last paint is the owner's to draw now.
    const QRegion fresh = shown - Posted;
    Posted -= shown;
    InPaint = true;
    ChangedInPaint = QRegion();
    try {
        for (const QRect& r : fresh) {
            PaintSurface(Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
        }
    } catch (...) {
        // Not inside the paint: the error box waits until this event is over.
        if (TApplication* app = TApplication::Instance()) {
            app->ShowCurrentException(true);
        }
    }
    InPaint = false;
    Show(shown);
    // What the owner drew beyond this paint is new: shown by a paint of its own, once.
    const QRegion rest = ChangedInPaint - shown;
    if (!rest.isEmpty()) {
        Posted += rest;
        update(rest);
    }
}

void TSurfaceWidget::Show(const QRegion& shown) {
    QPainter painter(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        // Nothing is painted below an opaque widget: what it has not drawn shows the background.
        for (const QRect& r : shown) {
            painter.fillRect(r, palette().window());
        }
    }
    const double ratio = devicePixelRatioF();
    if (ratio <= 1.0 || std::abs(ratio - std::round(ratio)) < 1e-6) {
        // Whole factors: each surface pixel becomes a block of device pixels of its colour.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const QRect& r : shown) {
            painter.drawImage(r.topLeft(), Image, r);
        }
        return;
    }
    // Fractional factors: the device pixels are averaged from the picture of the whole window, so
    // that a device pixel that a control covers only in part blends the control and what lies
    // below it, whichever of the two paints it.
    QWidget* top = window();
    const QPoint offset = mapTo(top, QPoint(0, 0));
    const QRect bounds(QPoint(0, 0), top->size());
    for (const QRect& r : shown) {
        const QRect w = r.translated(offset);
        const QRect device(
            QPoint(int(std::floor(w.left() * ratio)), int(std::floor(w.top() * ratio))),
            QPoint(int(std::ceil((w.left() + w.width()) * ratio)) - 1,
                   int(std::ceil((w.top() + w.height()) * ratio)) - 1));
        const QRect under = PicturePixelsUnder(device, ratio, bounds);
        const QImage picture = ComposeWindow(top, under);
        const QImage pixels = AreaScale(picture, under.topLeft(), ratio, device);
        // Device pixels one for one: from widget units to the device's grid.
        painter.setTransform(QTransform(1 / ratio, 0, 0, 1 / ratio,
                                        (device.left() - offset.x() * ratio) / ratio,
                                        (device.top() - offset.y() * ratio) / ratio));
        painter.drawImage(QPointF(0, 0), pixels);
    }
}

QImage TSurfaceWidget::ComposeWindow(QWidget* top, const QRect& rect) {
    QImage picture(rect.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // In painting order: a widget below its children, siblings in the order they stack.
    std::function<void(QWidget*)> compose = [&](QWidget* widget) {
        if (auto* surface = dynamic_cast<TSurfaceWidget*>(widget)) {
            surface->EnsureSurface();
            painter.drawImage(widget->mapTo(top, QPoint(0, 0)) - rect.topLeft(), surface->Image);
        }
        for (QObject* child : widget->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w != nullptr && w->isVisible() && !w->isWindow()) {
                compose(w);
            }
        }
    };
    compose(top);
    return picture;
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
            surface->SurfaceChanged(context->TakeChangedRects());
        }
    }
    return 1;
}

bool InvalidateRect(QWidget* widget, const TRect* rect, bool) {
    if (widget == nullptr) {
        return false;
    }
    if (rect == nullptr) {
        // The whole window: the controls that cover it as well, which Qt would leave alone where
        // they are opaque.
        widget->update();
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            if (!child->isWindow()) {
                child->update();
            }
        }
    } else {
        widget->update(QRect(rect->Left, rect->Top, rect->Width(), rect->Height()));
    }
    return true;
}

} // namespace platform
