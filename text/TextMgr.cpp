// Bitmap fonts, font lists and the text block's layout engine: a line is scanned to find where it
// ends, placed by the alignment, then drawn (or, when measuring, walked) up to that end.
#include "text/TextMgr.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "text/GlyphMarks.h"

#include <algorithm>
#include <cstddef>

using platform::TPoint;
using platform::TRect;

namespace {

std::string UpperID(std::string_view id) {
    std::string upper(id);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// Pen positions are 16-bit and wrap around like every other co-ordinate of the drawing area.
void Advance(int16_t& x, int dx) {
    x = static_cast<int16_t>(x + dx);
}

// Hands an image back to its library unless the font that took it was made.
struct TImageReleaser {
    TBX4Library* Library;
    void operator()(TImageNode* node) const { Library->ReleaseImage(node); }
};

} // namespace

// ---- TBX4Font ----

TBX4Font::TCheckedName TBX4Font::CheckName(platform::TComponent* owner, std::string_view name) {
    auto* library = dynamic_cast<TBX4Library*>(owner);
    if (library == nullptr) {
        throw platform::Exception("Invalid font owner");
    }
    const int32_t size = platform::StrToInt(name.substr(0, 2));
    if (size < 0 || size >= FontSizeCount) {
        throw platform::Exception("Invalid font name");
    }
    return {library, size};
}

TBX4Font::TBX4Font(platform::TComponent* owner, std::string_view name)
    : TBX4Font(CheckName(owner, name), name) {}

TBX4Font::TBX4Font(TCheckedName checked, std::string_view name) : TComponent(checked.Library) {
    std::unique_ptr<TImageNode, TImageReleaser> image(checked.Library->GetImage(std::string(name)),
                                                      TImageReleaser{checked.Library});
    FontData = checked.Library->GetImageData(image.get());
    // A library written before fonts had marks draws the base letters alone.
    const std::string marksName = MarkImageName(name);
    if (checked.Library->ImageExists(marksName)) {
        std::unique_ptr<TImageNode, TImageReleaser> marks(checked.Library->GetImage(marksName),
                                                          TImageReleaser{checked.Library});
        MarksData = checked.Library->GetImageData(marks.get());
        MarksImage = marks.release();
    }
    FontImage = image.release();
    Glyphs = &GlyphTables[checked.Size];
    GlyphHeight = FontMetrics[checked.Size].GlyphHeight;
    RowPitch = FontMetrics[checked.Size].RowPitch;
}

TBX4Font::~TBX4Font() {
    // A library that frees its fonts has unlinked them first and frees their images itself.
    if (auto* library = dynamic_cast<TBX4Library*>(Owner())) {
        library->ReleaseImage(FontImage);
        if (MarksImage != nullptr) {
            library->ReleaseImage(MarksImage);
        }
    }
    FontImage = nullptr;
    FontData = nullptr;
    MarksImage = nullptr;
    MarksData = nullptr;
}

void TBX4Font::DrawGlyphs(TPoint& pen, TBX4ImageData& target, std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const int index = GlyphIndex(s[i]);
        if (index < 0) {
            continue;
        }
        const TGlyphEntry& glyph = (*Glyphs)[index];
        const int cellWidth = glyph.Width + 2;
        const bool marked = i + 1 < s.size() && IsMarkChar(s[i + 1]);
        const uint8_t mark =
            marked ? static_cast<uint8_t>(static_cast<unsigned char>(s[i + 1]) - FirstMarkChar) : 0;
        const int cell = marked && MarksData != nullptr ? MarkedLetterCell(s[i], mark) : -1;
        if (cell < 0 || !MarkReplacesBase(s[i], mark)) {
            target.Blit(
                pen, *FontData,
                platform::Bounds(glyph.X, GlyphRow(index) * RowPitch, cellWidth, GlyphHeight));
        }
        if (cell >= 0) {
            target.Blit(platform::Point(pen.X, pen.Y - MarkCellTop), *MarksData,
                        platform::Bounds(cell * MarkCellWidth, 0, cellWidth, MarkCellHeight));
        }
        Advance(pen.X, cellWidth);
    }
}

TRect TBX4Font::MeasureGlyphs(TPoint p, std::string_view s) const {
    if (s.empty()) {
        return {};
    }
    int width = 0;
    for (const char ch : s) {
        if (IsMarkChar(ch)) {
            continue;
        }
        const int index = GlyphIndex(ch);
        width += 2 + (index < 0 ? 0 : (*Glyphs)[index].Width);
    }
    return platform::Rect(p.X, p.Y, p.X + width, p.Y + GlyphHeight);
}

int16_t TBX4Font::TextWidth(std::string_view s) const {
    return MeasureGlyphs(TPoint{}, s).Right;
}

// ---- identifier and font lists ----

TIDNode::TIDNode(std::string_view id) : ID(UpperID(id)) {}

TIDNode* TIDList::Find(std::string_view id) const {
    const std::string wanted = UpperID(id);
    for (TOxuNode* node = GetNext(nullptr); node != nullptr; node = GetNext(node)) {
        auto* idNode = platform::CheckedCast<TIDNode>(node);
        if (idNode->ID == wanted) {
            return idNode;
        }
    }
    return nullptr;
}

TFontNode::TFontNode(TBX4Font* font, std::string_view id) : TIDNode(id), Font(font) {}

TBX4Font* TFontList::FirstFont() const {
    TOxuNode* first = GetNext(nullptr);
    return first == nullptr ? nullptr : platform::CheckedCast<TFontNode>(first)->Font;
}

TBX4Font* TFontList::FindFont(std::string_view id) const {
    TIDNode* node = Find(id);
    return node == nullptr ? nullptr : platform::CheckedCast<TFontNode>(node)->Font;
}

void TBGArea::DrawBackground(TBX4ImageData& target, const TRect& r) const {
    if (FillKind == FillSolid) {
        target.FillRect(r, FillColour);
    }
}

// ---- text layout ----

namespace {

enum class TTokenKind {
    End,         // code 0
    Char,        // a character measured and drawn by its glyph (or 2 pixels and nothing)
    Space,       // a break opportunity
    HardBreak,   // code 13 with an optional code 10, or "\n"
    SoftHyphen,  // backquote
    FigureSpace, // code 1
    Gap,         // "\p" or "\t" with its digits: pixels of space
    Backslash,   // "\\": measured as a character without a glyph, drawn as nothing
    Ignored,     // a backslash just before the end of the text
    FontSwitch,  // "\X" with a font registered under X
};

// One unit of a text: a character or a whole escape. A line never ends inside one.
struct TToken {
    TTokenKind Kind = TTokenKind::End;
    size_t End = 0; // index just past the token
    char Ch = 0;
    size_t MarksBegin = 0; // a character's marks: the characters from here to End
    int16_t Gap = 0;
    TBX4Font* Font = nullptr;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A character token takes the mark characters that follow it.
void TakeMarks(const char* p, TToken& token) {
    token.MarksBegin = token.End;
    while (IsMarkChar(p[token.End])) {
        ++token.End;
    }
}

// The token at p[i]. Reads only up to the first code 0, which no token includes.
TToken ReadToken(const char* p, size_t i, const TFontList& fonts) {
    TToken token;
    token.End = i + 1;
    switch (p[i]) {
    case 0:
        token.End = i;
        return token;
    case 13:
        token.Kind = TTokenKind::HardBreak;
        if (p[i + 1] == 10) {
            token.End = i + 2;
        }
        return token;
    case 1:
        token.Kind = TTokenKind::FigureSpace;
        return token;
    case '`':
        token.Kind = TTokenKind::SoftHyphen;
        return token;
    case ' ':
        token.Kind = TTokenKind::Space;
        return token;
    case '\\':
        break;
    default:
        token.Kind = TTokenKind::Char;
        token.Ch = p[i];
        TakeMarks(p, token);
        return token;
    }
    const char x = p[i + 1];
    if (x == 0) {
        token.Kind = TTokenKind::Ignored;
        return token;
    }
    token.End = i + 2;
    switch (x) {
    case 'n':
        token.Kind = TTokenKind::HardBreak;
        break;
    case 'p':
        token.Kind = TTokenKind::Gap;
        token.Gap = 1;
        break;
    case 't': {
        // The character after "t" is used up, and after a first digit the next one too; two
        // digits give the width.
        token.Kind = TTokenKind::Gap;
        size_t j = i + 2;
        if (p[j] != 0) {
            const char first = p[j++];
            if (IsDigit(first) && p[j] != 0) {
                const char second = p[j++];
                if (IsDigit(second)) {
                    token.Gap = static_cast<int16_t>((first - '0') * 10 + (second - '0'));
                }
            }
        }
        token.End = j;
        break;
    }
    case '\\':
        token.Kind = TTokenKind::Backslash;
        break;
    default:
        token.Font = fonts.FindFont(std::string_view(&x, 1));
        if (token.Font != nullptr) {
            token.Kind = TTokenKind::FontSwitch;
        } else {
            token.Kind = TTokenKind::Char;
            token.Ch = x;
            TakeMarks(p, token);
        }
        break;
    }
    return token;
}

constexpr size_t NoHyphen = static_cast<size_t>(-1);

// Where a line ends: Break is the index past its last token, Width its measured width.
struct TLineEnd {
    size_t Break = 0;
    int16_t Width = 0;
    size_t Hyphen = NoHyphen; // the soft hyphen the line ends at, drawn as "-"
    bool Hard = false;
};

// Finds the end of the line that starts at p with the pen at (inner.Left, y). Moves penX and font
// as the line's tokens do.
TLineEnd ScanLine(const char* p, const TRect& inner, int16_t& penX, TBX4Font*& font,
                  const TFontList& fonts) {
    TLineEnd line;
    size_t brk = 0; // 0: no break opportunity found
    int hyphenWidth = 0;
    // The first token that ended past the right edge, and the pen before it.
    size_t cut = NoHyphen;
    int16_t cutPen = 0;
    size_t firstEnd = 0;
    int16_t firstPen = 0;
    bool inkPastEdge = false; // something other than a space ended past the right edge
    size_t i = 0;
    TToken token;
    while (!line.Hard) {
        token = ReadToken(p, i, fonts);
        if (token.Kind == TTokenKind::End) {
            break;
        }
        // The line is full; spaces may hang past the edge. The first token is always taken, so
        // that a line makes progress even when nothing fits (margins wider than the rectangle).
        if (i > 0 && penX + hyphenWidth > inner.Right && token.Kind != TTokenKind::Space) {
            break;
        }
        const int16_t penBefore = penX;
        switch (token.Kind) {
        case TTokenKind::HardBreak:
            line.Hard = true;
            brk = token.End;
            line.Width = static_cast<int16_t>(penX - inner.Left);
            break;
        case TTokenKind::FigureSpace:
            Advance(penX, font->TextWidth("0"));
            break;
        case TTokenKind::SoftHyphen: {
            // A soft hyphen is a break opportunity only where its "-" fits on the line.
            const int16_t width = font->TextWidth("-");
            if (penX + width <= inner.Right) {
                line.Hyphen = i;
                brk = token.End;
                line.Width = static_cast<int16_t>(penX - inner.Left);
                hyphenWidth = width;
            }
            break;
        }
        case TTokenKind::Gap:
            Advance(penX, token.Gap);
            break;
        case TTokenKind::Backslash:
            Advance(penX, font->TextWidth("\\"));
            break;
        case TTokenKind::FontSwitch:
            font = token.Font;
            break;
        case TTokenKind::Space:
            if (penX <= inner.Right) {
                line.Width = static_cast<int16_t>(penX - inner.Left);
                brk = i;
                line.Hyphen = NoHyphen;
            }
            Advance(penX, font->TextWidth(" "));
            break;
        case TTokenKind::Char:
            Advance(penX, font->TextWidth(std::string_view(&token.Ch, 1)));
            break;
        case TTokenKind::Ignored:
        case TTokenKind::End:
            break;
        }
        if (line.Hard) {
            line.Hyphen = NoHyphen;
        }
        if (line.Hyphen == NoHyphen) {
            hyphenWidth = 0;
        }
        if (i == 0) {
            firstEnd = token.End;
            firstPen = penX;
        }
        if (penX > inner.Right) {
            if (cut == NoHyphen) {
                cut = i;
                cutPen = penBefore;
            }
            inkPastEdge = inkPastEdge || token.Kind != TTokenKind::Space;
        }
        i = token.End;
    }

    if (line.Hard) {
        line.Break = brk;
    } else if (token.Kind == TTokenKind::End && !inkPastEdge) {
        // The rest of the text fits; a soft hyphen on it stays invisible.
        line.Break = i;
        line.Width = static_cast<int16_t>(penX - inner.Left);
        line.Hyphen = NoHyphen;
        hyphenWidth = 0;
    } else if (brk == 0) {
        // One word wider than the line: the token that crossed the edge moves to the next line,
        // whole, so an escape is never split. When that is the line's first token (an area
        // narrower than one glyph, or margins wider than the rectangle) it stays on this line,
        // so that every line takes at least one token and the layout never steps before the
        // start of the line.
        if (cut != NoHyphen && cut > 0) {
            line.Break = cut;
            line.Width = static_cast<int16_t>(cutPen - inner.Left);
        } else {
            line.Break = firstEnd;
            line.Width = static_cast<int16_t>(firstPen - inner.Left);
        }
    } else {
        line.Break = brk;
    }
    if (line.Hyphen != NoHyphen) {
        Advance(line.Width, hyphenWidth);
    }
    return line;
}

// How far drawing s moves the pen: glyphs advance by their cells (their marks with them), other
// characters not at all.
int DrawnWidth(const TBX4Font& font, std::string_view s) {
    int width = 0;
    for (const char ch : s) {
        const int index = GlyphIndex(ch);
        if (index >= 0) {
            width += (*font.Glyphs)[index].Width + 2;
        }
    }
    return width;
}

// Draws the tokens before line.Break, or without a target moves the pen as drawing would.
// Characters are drawn in runs, one call per run; a run is drawn before a font switch and before
// a fixed space, so that the space lands where measuring put it.
void DrawLine(const char* p, const TLineEnd& line, TBX4ImageData* target, TPoint& pen,
              TBX4Font*& font, const TFontList& fonts) {
    std::string run;
    const auto flush = [&] {
        if (run.empty()) {
            return;
        }
        if (target != nullptr) {
            font->DrawGlyphs(pen, *target, run);
        } else {
            Advance(pen.X, DrawnWidth(*font, run));
        }
        run.clear();
    };
    for (size_t i = 0; i < line.Break;) {
        const TToken token = ReadToken(p, i, fonts);
        switch (token.Kind) {
        case TTokenKind::Char:
            run += token.Ch;
            run.append(p + token.MarksBegin, token.End - token.MarksBegin);
            break;
        case TTokenKind::Space:
            run += ' ';
            break;
        case TTokenKind::SoftHyphen:
            if (i == line.Hyphen) {
                run += '-';
            }
            break;
        case TTokenKind::FigureSpace:
            flush();
            Advance(pen.X, font->TextWidth("0"));
            break;
        case TTokenKind::Gap:
            flush();
            Advance(pen.X, token.Gap);
            break;
        case TTokenKind::FontSwitch:
            flush();
            font = token.Font;
            break;
        case TTokenKind::HardBreak:
        case TTokenKind::Backslash:
        case TTokenKind::Ignored:
        case TTokenKind::End:
            break;
        }
        i = token.End;
    }
    flush();
}

} // namespace

TTextBlock::TTextBlock(TBX4Font& font, std::string_view fontID)
    : FontList(std::make_unique<TFontList>()), Background(std::make_unique<TBGArea>()) {
    FontList->Add(std::make_unique<TFontNode>(&font, fontID));
    Leading = static_cast<int8_t>(font.RowPitch - font.GlyphHeight);
    LineHeight = static_cast<int8_t>(font.RowPitch);
}

TTextBlock::~TTextBlock() = default;

void TTextBlock::SetMargins(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Margins = TMargins{left, top, right, bottom};
}

uint16_t TTextBlock::DrawText(TBX4ImageData& target, const TRect& r, const char* text) {
    int16_t width = 0;
    int16_t height = 0;
    return LayoutText(&target, r, text, width, height);
}

int16_t TTextBlock::MeasureText(const TRect& r, const char* text, int16_t& maxWidth) {
    int16_t height = 0;
    LayoutText(nullptr, r, text, maxWidth, height);
    return height;
}

uint16_t TTextBlock::LayoutText(TBX4ImageData* target, const TRect& r, const char* text,
                                int16_t& maxWidth, int16_t& height) {
    maxWidth = 0;
    height = 0;
    CurFont = FontList->FirstFont();
    CurMargins = Margins;
    const TRect inner = platform::Rect(r.Left + CurMargins.Left, r.Top + CurMargins.Top,
                                       r.Right - CurMargins.Right, r.Bottom - CurMargins.Bottom);
    if (target != nullptr) {
        if (FillWholeRect) {
            Background->DrawBackground(*target, r);
        } else if (inner.Left <= inner.Right && inner.Top <= inner.Bottom) {
            // Margins wider than the rectangle leave no inside to fill.
            Background->DrawBackground(*target, inner);
        }
    }
    if (CurFont == nullptr) {
        return 0;
    }

    TPoint pen{inner.Left, inner.Top};
    const char* p = text;
    while (pen.Y <= inner.Bottom - CurFont->GlyphHeight && *p != 0) {
        TBX4Font* lineFont = CurFont;
        const TLineEnd line = ScanLine(p, inner, pen.X, CurFont, *FontList);

        CurFont = lineFont;
        const int16_t slack = static_cast<int16_t>((inner.Right - inner.Left) - line.Width);
        maxWidth = std::max(maxWidth, line.Width);
        switch (Alignment) {
        case AlignRight:
            pen.X = static_cast<int16_t>(inner.Left + slack);
            break;
        case AlignCentre:
            pen.X = static_cast<int16_t>(inner.Left + slack / 2);
            break;
        default: // left, and any value that names no alignment
            pen.X = inner.Left;
            break;
        }
        DrawLine(p, line, target, pen, CurFont, *FontList);

        p += line.Break;
        if (!line.Hard && *p == ' ') {
            ++p;
        }
        if (pen.X == inner.Left) {
            Advance(pen.Y, LineHeight);
        } else {
            Advance(pen.Y, Leading + CurFont->GlyphHeight);
            pen.X = inner.Left;
        }
    }

    Advance(maxWidth, CurMargins.Left + CurMargins.Right);
    height = static_cast<int16_t>(pen.Y - r.Top + CurMargins.Bottom);
    if (height > 0) {
        Advance(height, -Leading);
    }
    return static_cast<uint16_t>(p - text);
}
