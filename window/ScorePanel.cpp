// The status line and the score panel: each redraw lays its text out in a temporary library image
// in the game's bitmap font and copies that image into the drawing area. Both images reach
// MarkCellTop rows above their text, into the free background there, for the accents of capitals.
#include "window/PeltaScreen.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/SysUtils.h"
#include "text/GlyphFold.h"
#include "text/GlyphMarks.h"
#include "text/TextMgr.h"
#include "window/TemporaryImage.h"

#include <algorithm>

using namespace platform;

namespace {

// The height of one line of the text font, which the names must keep to.
constexpr int16_t OneLineHeight = 20;

void SetSolidBackground(TTextBlock& block) {
    block.Background->FillColour = BackgroundIndex;
    block.Background->SetFillKind(FillSolid);
}

// What follows a computer's name after the slash: its level, or P and W for the Perfect players
// for points and for wins.
std::string LevelMark(uint8_t level) {
    if (level == PerfectLevel) {
        return "P";
    }
    return level == PerfectWinsLevel ? "W" : IntToStr(level);
}

} // namespace

void TPeltaScreen::DrawStatusLine(const std::string& text) {
    StatusText = text;
    // Nothing to draw with or into before the set-up got that far.
    if (Library == nullptr || DrawingArea == nullptr) {
        return;
    }
    TTemporaryImage image(*Library, StatusWidth, StatusHeight + MarkCellTop);
    TBX4ImageData& data = image.BlankData(BackgroundIndex);
    auto font = std::make_unique<TBX4Font>(Library.get(), TextFontName);
    TTextBlock block(*font, "r");
    block.Alignment = AlignCentre;
    block.Leading = 0;
    SetSolidBackground(block);
    block.SetMargins(0, MarkCellTop, 0, 0);
    // A status text holds names, and none of the game's own uses the block's escapes: all of it
    // is drawn character for character.
    block.DrawText(data, data.GetBounds(), FoldToGlyphs(text).c_str());

    const int left = (DrawingArea->Width - StatusWidth) / 2;
    DrawingArea->Blit(Point(left, StatusTop - MarkCellTop), data, data.GetBounds());
    UpdateScreen();
}

void TPeltaScreen::DrawScorePanel() {
    if (Library == nullptr || DrawingArea == nullptr) {
        return;
    }
    TTemporaryImage image(*Library, ScorePanelWidth, ScorePanelHeight + MarkCellTop);
    TBX4ImageData& data = image.BlankData(BackgroundIndex);
    auto font = std::make_unique<TBX4Font>(Library.get(), TextFontName);
    TTextBlock block(*font, "r");
    block.FillWholeRect = false;
    block.Alignment = AlignRight;
    block.Leading = 3;
    SetSolidBackground(block);
    // The scores' column is x 165..225, room for five digits. The totals of a long series take
    // more: their column then grows to the left by what they need, and the names' column, which
    // keeps its 5-pixel gap to it, gives that room up (the names are cut to fit as ever).
    const std::string score1 = Format("%.4d", State.Score[1]);
    const std::string score2 = Format("%.4d", State.Score[2]);
    const int scoreLeft =
        std::min(165, ScorePanelWidth - std::max(font->TextWidth(score1), font->TextWidth(score2)));
    block.SetMargins(0, MarkCellTop, static_cast<int16_t>(ScorePanelWidth - scoreLeft + 5), 0);

    const TRect bounds = data.GetBounds();
    std::array<std::string, 3> names;
    for (int k = 1; k <= 2; ++k) {
        // The name as drawn, read as characters only: the panel's own "\n" is its one escape.
        std::string name = FoldToGlyphs(PlayerName[k]);
        if (AutoLevel[k] > 0) {
            name += '/';
            name += LevelMark(AutoLevel[k]);
        }
        // One line of the name column: cut at the first space, else shorten from the end. An
        // empty name needs no line at all, so the cutting always ends.
        int16_t width = 0;
        while (!name.empty() &&
               block.MeasureText(bounds, name.c_str(), width) > MarkCellTop + OneLineHeight) {
            const size_t space = name.find(' ');
            if (space != std::string::npos) {
                name.resize(space);
            } else {
                // A letter goes with its marks.
                while (!name.empty() && IsMarkChar(name.back())) {
                    name.pop_back();
                }
                if (!name.empty()) {
                    name.pop_back();
                }
            }
        }
        names[k] = name;
    }
    block.DrawText(data, bounds, (names[1] + "\\n" + names[2]).c_str());

    block.SetMargins(static_cast<int16_t>(scoreLeft), MarkCellTop, 0, 0);
    block.DrawText(data, bounds, (score1 + "\\n" + score2).c_str());

    DrawingArea->Blit(Point(ScorePanelPoint.X, ScorePanelPoint.Y - MarkCellTop), data, bounds);
    UpdateScreen();
}
