// Widgets that the game draws into through device contexts. Each keeps a backing image of its
// pixels, one per widget unit: a context from GetDC writes into it, ReleaseDC asks for a repaint of
// the rectangles it wrote, and the paint event copies the image out to the device pixels.
#pragma once

#include "platform/core/Graphics.h"
#include "platform/core/Types.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <vector>

namespace platform {

class TSurfaceWidget : public QWidget {
public:
    explicit TSurfaceWidget(QWidget* parent = nullptr);
    ~TSurfaceWidget() override;

    // A copy of the backing image: one pixel per surface pixel, transparent where nothing has been
    // drawn, so that what lies below shows through (as below a windowless control).
    QImage Surface() const;
    // The surface pixel under a position given in the widget's co-ordinates (as mouse events give).
    static TPoint SurfacePoint(const QPointF& position);

    // Called by a paint event for each rectangle of the surface that it shows and that no context
    // has drawn since the last paint (the window was uncovered, the parent repainted), for the
    // owner to draw it through GetDC before it is shown. Drawn pixels are shown once: a paint event
    // only copies what released contexts wrote.
    std::function<void(const TRect& clip)> OnPaint;

protected:
    // Calls OnPaint; controls that draw themselves override it and draw inside clip only. A widget
    // with Qt::WA_OpaquePaintEvent (one that its owner draws whole) shows the palette's window
    // colour where nothing has been drawn, and nothing below it is repainted with it.
    virtual void PaintSurface(const TRect& clip);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend HDC GetDC(QWidget* widget);
    friend int ReleaseDC(QWidget* widget, HDC dc);
    friend bool InvalidateRect(QWidget* widget, const TRect* rect, bool erase);
    friend class TWidgetContext;

    void EnsureSurface();
    void SurfaceChanged(const std::vector<TRect>& rects);
    // Copies the region of the surface to the device pixels.
    void Show(const QRegion& shown);
    // The picture of the window's surface widgets inside rect (window units), stacked as shown.
    static QImage ComposeWindow(QWidget* top, const QRect& rect);

    QImage Image;
    std::vector<TDC*> Contexts; // live contexts drawing into Image
    bool InPaint = false;
    QRegion ChangedInPaint;
    // What released contexts wrote and a repaint was asked for: already in Image, only to be shown.
    QRegion Posted;
};

// A context that draws into the widget's backing image when it is a TSurfaceWidget; for any other
// widget one without surface (for palette work); for null the screen's information context.
HDC GetDC(QWidget* widget);
// Frees a context from GetDC and has its widget repaint the rectangles the context drew. 1 when
// freed, 0 for a context that was not handed out or was freed already.
int ReleaseDC(QWidget* widget, HDC dc);
// Asks the widget to repaint the rectangle (of its surface, for a TSurfaceWidget), or all of it and
// its controls for a null rectangle. The surfaces are always repainted whole, so erase makes no
// difference.
bool InvalidateRect(QWidget* widget, const TRect* rect, bool erase);

// Releases a widget's context in every case. The widget may be destroyed while the guard lives (its
// contexts then draw nothing), so the guard holds it through a QPointer and hands on null then.
class TWidgetDC {
public:
    explicit TWidgetDC(QWidget* widget) : Widget(widget), Handle(GetDC(widget)) {}
    ~TWidgetDC() { ReleaseDC(Widget, Handle); }
    TWidgetDC(const TWidgetDC&) = delete;
    TWidgetDC& operator=(const TWidgetDC&) = delete;
    HDC Get() const { return Handle; }

private:
    QPointer<QWidget> Widget;
    HDC Handle;
};

} // namespace platform
