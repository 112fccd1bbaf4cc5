// The carets of the offered squares with the marks that keyboard play and the hint add to them,
// drawn with the square they stand on.
#include "window/PeltaScreen.h"

#include "display/BX4ImageData.h"

using namespace platform;

namespace {

// The chosen option's frame: the edge of the piece box, trimmed by one column and row on the right
// and bottom so that it lies evenly around the caret's centre (the 35-pixel box has none).
constexpr int16_t FrameSize = 34;

} // namespace

void TPeltaScreen::DrawOffer(uint8_t k, const TRect& caretCell) {
    const TPoint caret = CaretPoint(Caret[k]);
    DrawingArea->Blit(caret, *CaretData, caretCell);
    if (!PersonToMove() || ChosenOption != k) {
        return;
    }
    // Dark, light, dark: one of the edges stands out on any square.
    const TPoint box = PiecePoint(Caret[k]);
    for (int16_t i = 0; i < 3; ++i) {
        DrawFrame(Bounds(box.X + i, box.Y + i, FrameSize - 2 * i, FrameSize - 2 * i), 1,
                  i == 1 ? MarkLightIndex : MarkDarkIndex);
    }
}
