#include "display/BX4Btn.h"

#include "imagelib/BX4Lib.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Graphics.h"
#include "platform/qt/Application.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

using namespace platform;

namespace {

BX4ImageName CutName(const std::string& name) {
    return name.substr(0, BX4NameSize);
}

// Selects a palette as foreground palette and puts the previous one back in every case.
class TPaletteSelection {
public:
    TPaletteSelection(HDC dc, HPALETTE palette)
        : DC(dc), Previous(SelectPalette(dc, palette, false)) {}
    ~TPaletteSelection() { SelectPalette(DC, Previous, false); }
    TPaletteSelection(const TPaletteSelection&) = delete;
    TPaletteSelection& operator=(const TPaletteSelection&) = delete;

private:
    HDC DC;
    HPALETTE Previous;
};

// Gives back an image entry taken only to read its size, also when reading it fails.
class TImageRelease {
public:
    TImageRelease(TBX4Library& library, TImageNode* node) : Library(library), Node(node) {}
    ~TImageRelease() { Library.ReleaseImage(Node); }
    TImageRelease(const TImageRelease&) = delete;
    TImageRelease& operator=(const TImageRelease&) = delete;

private:
    TBX4Library& Library;
    TImageNode* Node;
};

// Reports an error of a click handler the way the message loop reports any escaped error, so that
// the release that follows the click still reaches the button.
void ReportClickError() {
    if (TApplication* app = TApplication::Instance()) {
        app->ShowCurrentException();
    } else {
        throw;
    }
}

} // namespace

TBX4Button::TBX4Button(QObject* owner, TPoint position, TBX4Library* library,
                       const std::string& upName, const std::string& downName,
                       const std::string& disabledName, TNotifyEvent onClick)
    : TSurfaceWidget(CheckedCast<QWidget>(owner)), BX4Library(library),
      OnClick(std::move(onClick)) {
    // Drawn on the parent's surface; the keyboard never stops here.
    setFocusPolicy(Qt::NoFocus);
    BoundsRect = Bounds(position.X, position.Y, 0, 0);
    ApplyGeometry();
    SetUpImage(upName);
    SetDownImage(downName);
    SetDisabledImage(disabledName);
}

TBX4Button::~TBX4Button() {
    ReleaseFaces();
}

void TBX4Button::SetUpImage(const std::string& name) {
    SetImage(TFaceState::Up, name);
}
void TBX4Button::SetDownImage(const std::string& name) {
    SetImage(TFaceState::Down, name);
}
void TBX4Button::SetDisabledImage(const std::string& name) {
    SetImage(TFaceState::Disabled, name);
}

void TBX4Button::SetImage(TFaceState state, const std::string& name) {
    BX4ImageName* names[] = {&UpImageName, &DownImageName, &DisabledImageName};
    TImageNode** faces[] = {&UpFace, &DownFace, &DisabledFace};
    uint16_t* widths[] = {&UpWidth, &DownWidth, &DisabledWidth};
    uint16_t* heights[] = {&UpHeight, &DownHeight, &DisabledHeight};
    const auto k = static_cast<size_t>(state);

    // The name is kept even when it is empty, so that a cleared name shows no face. A face held
    // for the old name goes back at once; the next paint takes the new one.
    const BX4ImageName cut = CutName(name);
    if (cut != *names[k] && *faces[k] != nullptr && BX4Library != nullptr) {
        BX4Library->ReleaseImage(*faces[k]);
        *faces[k] = nullptr;
    }
    *names[k] = cut;
    if (BX4Library == nullptr) {
        return;
    }

    // Shrink to what the other two faces need.
    *widths[k] = 0;
    *heights[k] = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    for (size_t other = 0; other < 3; ++other) {
        if (other != k) {
            w = std::max(w, *widths[other]);
            h = std::max(h, *heights[other]);
        }
    }
    FitSize(w, h);
    if (cut.empty()) {
        return;
    }

    TImageNode* node = BX4Library->GetImage(cut);
    TImageRelease release(*BX4Library, node);
    BX4Library->GetImageSize(node, *widths[k], *heights[k]);
    FitSize(std::max<uint16_t>(*widths[k], static_cast<uint16_t>(Width())),
            std::max<uint16_t>(*heights[k], static_cast<uint16_t>(Height())));
}

void TBX4Button::FitSize(uint16_t w, uint16_t h) {
    if (w != Width() || h != Height()) {
        SetBounds(Left(), Top(), static_cast<int16_t>(w), static_cast<int16_t>(h));
    }
}

void TBX4Button::SetBounds(int16_t left, int16_t top, int16_t width, int16_t height) {
    const TRect wanted = Bounds(left, top, width, height);
    if (wanted == BoundsRect) {
        return;
    }
    BoundsRect = wanted;
    ApplyGeometry();
    ReleaseFaces();
}

void TBX4Button::ApplyGeometry() {
    setGeometry(BoundsRect.Left, BoundsRect.Top, BoundsRect.Width(), BoundsRect.Height());
}

void TBX4Button::LoadFaces() {
    const BX4ImageName* names[] = {&UpImageName, &DownImageName, &DisabledImageName};
    TImageNode** faces[] = {&UpFace, &DownFace, &DisabledFace};
    try {
        for (size_t k = 0; k < 3; ++k) {
            if (*faces[k] == nullptr && !names[k]->empty()) {
                *faces[k] = BX4Library->GetImage(*names[k]);
            }
        }
    } catch (...) {
        ReleaseFaces(); // all faces or none
        throw;
    }
}

void TBX4Button::ReleaseFaces() {
    for (TImageNode** face : {&UpFace, &DownFace, &DisabledFace}) {
        if (BX4Library != nullptr && *face != nullptr) {
            try {
                BX4Library->ReleaseImage(*face);
            } catch (...) {
                // Giving a face back must not stop the others from going back.
            }
        }
        *face = nullptr;
    }
}

void TBX4Button::SetUpState(bool) {}

void TBX4Button::SetHint(const std::string& hint) {
    Hint = hint;
    setToolTip(ShowHint ? QString::fromStdString(Hint) : QString());
}

void TBX4Button::SetShowHint(bool show) {
    ShowHint = show;
    setToolTip(ShowHint ? QString::fromStdString(Hint) : QString());
}

void TBX4Button::PaintSurface(const TRect& clip) {
    if (BX4Library == nullptr) {
        return;
    }
    if (UpFace == nullptr || DownFace == nullptr || DisabledFace == nullptr) {
        LoadFaces();
    }
    if (!isVisible()) {
        return;
    }
    TWidgetDC dc(this);
    // Only what is to be shown is drawn, so nothing outside it changes and asks for a repaint.
    TDC* surface = dc.Get();
    surface->SetClipRect(clip);
    const TRect drawn = surface->ClipRect();
    // What the face does not cover shows the parent below, as under any windowless control.
    for (int y = drawn.Top; y < drawn.Bottom; ++y) {
        std::fill_n(surface->Pixels() + ptrdiff_t(y) * surface->Stride() + drawn.Left,
                    drawn.Width(), TPixel(0));
    }
    TPaletteSelection palette(surface, BX4Library->GetHPal());
    TImageNode* face = UpFace;
    if (!isEnabled() && DisabledFace != nullptr) {
        face = DisabledFace;
    } else if (!IsUp && DownFace != nullptr) {
        face = DownFace;
    }
    if (face != nullptr) {
        BX4Library->DrawImage(surface, face);
    }
}

void TBX4Button::Press() {
    if (!isEnabled()) {
        return;
    }
    MouseDown(Qt::LeftButton);
    try {
        Click();
    } catch (...) {
        ReportClickError();
    }
    MouseUp(Qt::LeftButton);
}

void TBX4Button::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

void TBX4Button::MouseDown(Qt::MouseButton button) {
    if (button != Qt::LeftButton) {
        return;
    }
    IsUp = false;
    if (isVisible()) {
        update();
    }
}

void TBX4Button::MouseUp(Qt::MouseButton button) {
    if (button != Qt::LeftButton) {
        return;
    }
    IsUp = true;
    if (isVisible()) {
        update();
    }
}

void TBX4Button::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ClickPending = true;
    }
    MouseDown(event->button());
}

void TBX4Button::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click is a press that no click follows.
    if (event->button() == Qt::LeftButton) {
        ClickPending = false;
    }
    MouseDown(event->button());
}

void TBX4Button::mouseReleaseEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    const bool click = left && ClickPending && rect().contains(event->position().toPoint());
    if (left) {
        ClickPending = false;
    }
    if (click) {
        try {
            Click();
        } catch (...) {
            ReportClickError();
        }
    }
    MouseUp(event->button());
}

void TBX4StickyButton::SetUpState(bool up) {
    if (up != IsUp) {
        IsUp = up;
        if (isVisible()) {
            update();
        }
    }
}

void TBX4StickyButton::MouseDown(Qt::MouseButton button) {
    Clicked = false;
    if (button != Qt::LeftButton) {
        Armed = false;
        return;
    }
    IsUp = !IsUp;
    Armed = true;
    if (isVisible()) {
        update();
    }
}

void TBX4StickyButton::Click() {
    if (OnClick && Armed) {
        OnClick(this);
        Clicked = true;
    }
}

void TBX4StickyButton::MouseUp(Qt::MouseButton) {
    // A press that no click confirmed is undone.
    if (Armed && !Clicked) {
        IsUp = !IsUp;
        if (isVisible()) {
            update();
        }
    }
}

uint16_t RealizeLibraryPalette(QWidget* form, TBX4Library* library) {
    // A library whose file failed to open has no palette to realise; the window then goes on
    // without one instead of reporting the missing palette on every activation and paint.
    if (library == nullptr || !library->IsOpen()) {
        return 0;
    }
    const HPALETTE palette = library->GetHPal();
    if (palette == 0) {
        return 0;
    }
    TWidgetDC dc(form);
    TPaletteSelection selection(dc.Get(), palette);
    const uint32_t changed = RealizePalette(dc.Get());
    if (changed > 0) {
        InvalidateRect(form, nullptr, false);
    }
    return static_cast<uint16_t>(changed);
}
