// The image buttons of the main window: windowless child controls that paint one of three library
// images (up, down, disabled) straight onto their parent, a plain push button and a sticky toggle,
// and the routine that realises the library palette for a form.
#pragma once

#include "imagelib/BX4Format.h"
#include "platform/core/Types.h"
#include "platform/qt/SurfaceWidget.h"

#include <cstdint>
#include <functional>
#include <string>

class QObject;
class QWidget;
class TBX4Library;
class TImageNode;

// A click handler, called with the control that was clicked.
using TNotifyEvent = std::function<void(QObject* sender)>;

class TBX4Button : public platform::TSurfaceWidget {
public:
    // Creates the button on owner (which must be a widget: it becomes the parent) with its top-left
    // at position, in the parent's surface pixels. Its size becomes the largest of the three
    // images; no face is held until the first paint. An image the library does not hold raises the
    // library's error.
    TBX4Button(QObject* owner, platform::TPoint position, TBX4Library* library,
               const std::string& upName, const std::string& downName,
               const std::string& disabledName, TNotifyEvent onClick);
    ~TBX4Button() override;

    // Image names, cut to 8 characters; each resizes the button to fit the three images.
    void SetUpImage(const std::string& name);
    void SetDownImage(const std::string& name);
    void SetDisabledImage(const std::string& name);
    const BX4ImageName& UpImage() const { return UpImageName; }
    const BX4ImageName& DownImage() const { return DownImageName; }
    const BX4ImageName& DisabledImage() const { return DisabledImageName; }

    // Take the faces' library references (all or none), and give them back.
    void LoadFaces();
    void ReleaseFaces();

    // Shows the up (true) or down state; only the sticky button has states to show.
    virtual void SetUpState(bool up);

    // Position and size in the parent's surface pixels. A change gives back the faces, which the
    // next paint takes again.
    void SetBounds(int16_t left, int16_t top, int16_t width, int16_t height);
    int16_t Left() const { return BoundsRect.Left; }
    int16_t Top() const { return BoundsRect.Top; }
    int16_t Width() const { return static_cast<int16_t>(BoundsRect.Width()); }
    int16_t Height() const { return static_cast<int16_t>(BoundsRect.Height()); }

    // A press of the left button released inside, as an assistive tool's press action gives it:
    // the faces change as for a click and the click handler runs. Nothing while disabled.
    void Press();

    // The hint shown as a tooltip while ShowHint is on.
    void SetHint(const std::string& hint);
    void SetShowHint(bool show);

    TBX4Library* BX4Library = nullptr; // not owned
    TImageNode* UpFace = nullptr;
    TImageNode* DownFace = nullptr;
    TImageNode* DisabledFace = nullptr;
    uint16_t UpWidth = 0;
    uint16_t UpHeight = 0;
    uint16_t DownWidth = 0;
    uint16_t DownHeight = 0;
    uint16_t DisabledWidth = 0;
    uint16_t DisabledHeight = 0;
    TNotifyEvent OnClick;
    bool IsUp = true;

protected:
    // The control's notifications, left button only for a click: a press, a release inside the
    // control (click, then mouse-up) or outside it (mouse-up alone).
    virtual void Click();
    virtual void MouseDown(Qt::MouseButton button);
    virtual void MouseUp(Qt::MouseButton button);

    void PaintSurface(const platform::TRect& clip) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class TFaceState { Up, Down, Disabled };
    void SetImage(TFaceState state, const std::string& name);
    // Sets the size to w × h (keeping the position) when it differs.
    void FitSize(uint16_t w, uint16_t h);
    void ApplyGeometry();

    BX4ImageName UpImageName;
    BX4ImageName DownImageName;
    BX4ImageName DisabledImageName;
    platform::TRect BoundsRect;
    std::string Hint;
    bool ShowHint = false;
    bool ClickPending = false; // a left press began here, so its release may click
};

// A toggle: each complete click flips it between up and down and calls OnClick once; a press
// released outside flips back.
class TBX4StickyButton : public TBX4Button {
public:
    using TBX4Button::TBX4Button;

    void SetUpState(bool up) override;

    bool Armed = false;   // the last left press flipped the state, for a click to confirm
    bool Clicked = false; // OnClick ran since the last press

protected:
    void Click() override;
    void MouseDown(Qt::MouseButton button) override;
    void MouseUp(Qt::MouseButton button) override;
};

// Selects the library palette into the form's context as a foreground palette and realises it;
// when system palette entries changed, the whole form is repainted. Returns how many changed (0
// without a library or palette).
uint16_t RealizeLibraryPalette(QWidget* form, TBX4Library* library);
