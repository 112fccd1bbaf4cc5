// The carets of the offered squares with the marks that keyboard play and the hint add to them,
// drawn with the square they stand on.
#include "window/PeltaScreen.h"

#include "display/BX4ImageData.h"

#include <cmath>

using namespace platform;

namespace {

// The chosen option's frame: the edge of the piece box, trimmed by one column and row on the right
// and bottom so that it lies evenly around the caret's centre (the 35-pixel box has none).
constexpr int16_t FrameSize = 34;
constexpr int16_t FrameLines = 3;

// The hint's ring around the caret, inside the frame: its radii in pixels from the caret's centre,
// a dark band with the yellow one in its middle.
constexpr double HintOuter = 14.0;
constexpr double HintInner = 10.0;
constexpr double HintBand = 1.3; // dark on each side

// The pixels of a row of a disc of radius r on each side of its centre, counted from the centre
// out: those whose centres lie inside the circle.
int16_t HalfSpan(double r, double dy) {
    const double d = r * r - dy * dy;
    return d > 0 ? static_cast<int16_t>(std::floor(std::sqrt(d) + 0.5)) : 0;
}

// Fills the ring between radii inner and outer around centre, a point between four pixels.
void DrawRing(TBX4ImageData& area, TPoint centre, double inner, double outer, uint8_t index) {
    const auto rows = static_cast<int16_t>(std::ceil(outer));
    for (int16_t row = -rows; row < rows; ++row) {
        const double dy = row + 0.5;
        const int16_t out = HalfSpan(outer, dy);
        const int16_t in = HalfSpan(inner, dy);
        if (out <= in) {
            continue;
        }
        const int16_t y = static_cast<int16_t>(centre.Y + row);
        area.HorzLine(Point(centre.X - out, y), static_cast<int16_t>(out - in), index);
        area.HorzLine(Point(centre.X + in, y), static_cast<int16_t>(out - in), index);
    }
}

} // namespace

void TPeltaScreen::DrawOffer(uint8_t k, const TRect& caretCell) {
    const TPoint caret = CaretPoint(State.Caret[k]);
    const bool person = PersonToMove();
    if (person && HintOption == k) {
        // Under the caret, so that the caret's pulse stays whole on top of it.
        const TPoint centre = Point(caret.X + 10, caret.Y + 10);
        DrawRing(*DrawingArea, centre, HintInner, HintOuter, MarkDarkIndex);
        DrawRing(*DrawingArea, centre, HintInner + HintBand, HintOuter - HintBand, HintIndex);
    }
    DrawingArea->Blit(caret, *CaretData, caretCell);
    if (person && ChosenOption == k) {
        // Dark, light, dark: one of the edges stands out on any square.
        const TPoint box = PiecePoint(State.Caret[k]);
        for (int16_t i = 0; i < FrameLines; ++i) {
            DrawFrame(Bounds(box.X + i, box.Y + i, FrameSize - 2 * i, FrameSize - 2 * i), 1,
                      i == 1 ? MarkLightIndex : MarkDarkIndex);
        }
    }
}
