// Lays out arbitrary bytes with arbitrary margins, alignment, leading and line height in a small
// area of a small drawing area, drawing and measuring. The text is held in a buffer of exactly its
// length plus the NUL, so any read past the end is caught by the address sanitizer; drawing and
// measuring must agree, and the count can never exceed the text.
//
// Input: 12 bytes of settings (left, top, width, height of the rectangle; the four margins;
// alignment; leading; line height; flags: 1 fill the whole rectangle, 2 solid background,
// 4 register the size-2 font under "b", 8 fold the text first as names are), then the text up to
// the first zero byte. A folded text must hold only glyphs, marks just after letters and the
// glyphless stand-in, and lay out on one line wide enough for it, whole: nothing in a name breaks
// a line or is an escape. The size-1 font has its mark image, so marks are drawn.
#include "tests/text/FontFixture.h"

#include "display/BX4ImageData.h"
#include "text/FontTables.h"
#include "text/GlyphFold.h"
#include "text/GlyphMarks.h"
#include "text/TextMgr.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct TSetup {
    TFontFixture Fixture{
        {GlyphSheet("0116brn", 1, 1), MarkSheet("0116mrk"), GlyphSheet("02small", 2, 130)}};
    TBX4Font Font{Fixture.Library.get(), "0116brn"};
    TBX4Font Small{Fixture.Library.get(), "02small"};
    TBX4ImageData* Canvas = Fixture.Library->GetImageData(Fixture.Library->CreateImage("", 80, 60));
};

int8_t Signed(uint8_t b) {
    return static_cast<int8_t>(b);
}

void CheckFolded(TSetup& setup, const std::string& folded) {
    for (size_t i = 0; i < folded.size(); ++i) {
        const char ch = folded[i];
        const bool markOnLetter = IsMarkChar(ch) && i > 0 && GlyphIndex(folded[i - 1]) >= 0;
        if (GlyphIndex(ch) < 0 && ch != GlyphlessChar && !markOnLetter) {
            __builtin_trap();
        }
    }
    const int width = setup.Font.TextWidth(folded);
    if (folded.empty() || folded.size() > 4000 || width > 30000) {
        return; // beyond what 16-bit co-ordinates lay out
    }
    TTextBlock block(setup.Font, "r");
    block.SetMargins(0, 0, 0, 0);
    const platform::TRect line = platform::Rect(0, 0, width, setup.Font.GlyphHeight);
    int16_t measuredWidth = 0;
    int16_t height = 0;
    if (block.LayoutText(nullptr, line, folded.c_str(), measuredWidth, height) != folded.size() ||
        measuredWidth != width) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSetup setup;
    uint8_t head[12] = {};
    const size_t headSize = size < sizeof head ? size : sizeof head;
    std::memcpy(head, data, headSize);
    const auto* body = reinterpret_cast<const char*>(data + headSize);
    const bool fold = (head[11] & 8) != 0;
    const std::string folded = fold ? FoldToGlyphs({body, strnlen(body, size - headSize)}) : "";
    if (fold) {
        body = folded.c_str();
        CheckFolded(setup, folded);
    }
    const size_t length = fold ? folded.size() : strnlen(body, size - headSize);
    const auto text = std::make_unique<char[]>(length + 1);
    std::memcpy(text.get(), body, length);
    text[length] = 0;

    TTextBlock block(setup.Font, "r");
    if ((head[11] & 4) != 0) {
        block.FontList->Add(std::make_unique<TFontNode>(&setup.Small, "b"));
    }
    block.SetMargins(Signed(head[4]), Signed(head[5]), Signed(head[6]), Signed(head[7]));
    block.Alignment = head[8];
    block.Leading = Signed(head[9]);
    block.LineHeight = Signed(head[10]);
    block.FillWholeRect = (head[11] & 1) != 0;
    block.Background->SetFillKind((head[11] & 2) != 0 ? FillSolid : FillNothing);
    block.Background->FillColour = TextBackground;
    const platform::TRect r =
        platform::Bounds(Signed(head[0]), Signed(head[1]), head[2] % 97, head[3] % 97);

    int16_t drawnWidth = 0;
    int16_t drawnHeight = 0;
    const uint16_t drawn = block.LayoutText(setup.Canvas, r, text.get(), drawnWidth, drawnHeight);
    int16_t width = 0;
    int16_t height = 0;
    const uint16_t measured = block.LayoutText(nullptr, r, text.get(), width, height);
    if (drawn != measured || drawnWidth != width || drawnHeight != height || drawn > length) {
        __builtin_trap();
    }
    setup.Canvas->ClearDamage();
    return 0;
}
