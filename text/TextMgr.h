// Bitmap fonts cut from library images, the identifier-keyed font lists, and text blocks that lay a
// NUL-terminated text out in a rectangle of a drawing area: line breaks, wrapping, soft hyphens,
// escapes for fixed spaces and font switches, three alignments and a solid background.
#pragma once

#include "display/OxuList.h"
#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "text/FontTables.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TBX4Library;
class TBX4ImageData;
class TImageNode;

// A bitmap font: the glyphs of one library image, in the cell layout of the size its name starts
// with ("0116brn" is size 1), and the accents of its mark image when the library holds one. The
// owning library frees a font that is still alive when the library itself is freed.
class TBX4Font : public platform::TComponent {
public:
    // Owner must be a TBX4Library ("Invalid font owner"); the first two characters of name are the
    // size index 0..6 ("Invalid font name"; not a number: the conversion error). A name the library
    // does not hold raises the library's "does not exist" error.
    TBX4Font(platform::TComponent* owner, std::string_view name);
    // Releases the image when the owner is still the library that gave it.
    ~TBX4Font() override;

    // Draws s at pen, moving pen.X past each glyph; characters without a glyph draw nothing. A
    // mark character after a letter draws its accent within the letter's advance (reaching up to
    // MarkCellTop rows above pen.Y); without a mark image the letter alone is drawn.
    void DrawGlyphs(platform::TPoint& pen, TBX4ImageData& target, std::string_view s);
    // The rectangle s would cover with its top-left at p; (0, 0, 0, 0) for an empty s. A character
    // without a glyph measures 2 pixels although drawing skips it; a mark character measures
    // nothing.
    platform::TRect MeasureGlyphs(platform::TPoint p, std::string_view s) const;
    int16_t TextWidth(std::string_view s) const;

    TImageNode* FontImage = nullptr;
    TBX4ImageData* FontData = nullptr;
    TImageNode* MarksImage = nullptr; // nullptr: the library holds no mark image for the font
    TBX4ImageData* MarksData = nullptr;
    const TGlyphTable* Glyphs = nullptr;
    int16_t GlyphHeight = 0;
    int16_t RowPitch = 0;

private:
    struct TCheckedName {
        TBX4Library* Library;
        int Size;
    };
    static TCheckedName CheckName(platform::TComponent* owner, std::string_view name);
    TBX4Font(TCheckedName checked, std::string_view name);
};

// A list node with an identifier, kept in upper case so that lookups ignore the case of a..z.
class TIDNode : public TOxuNode {
public:
    explicit TIDNode(std::string_view id);

    std::string ID;
};

class TIDList : public TOxuList {
public:
    // The first node whose identifier matches, ignoring the case of a..z; nullptr when none does.
    // A node that is not a TIDNode raises the invalid-typecast error.
    TIDNode* Find(std::string_view id) const;
};

// A font registered under an identifier; the node does not own the font.
class TFontNode : public TIDNode {
public:
    TFontNode(TBX4Font* font, std::string_view id);

    TBX4Font* Font = nullptr;
};

// The fonts a text block may switch between; every node must be a TFontNode.
class TFontList : public TIDList {
public:
    TBX4Font* FirstFont() const;
    TBX4Font* FindFont(std::string_view id) const;
};

inline constexpr uint8_t FillNothing = 0;
inline constexpr uint8_t FillSolid = 1;

// The background of a text block: nothing, or a solid colour.
class TBGArea {
public:
    void SetFillKind(uint8_t kind) { FillKind = kind; }
    void DrawBackground(TBX4ImageData& target, const platform::TRect& r) const;

    uint8_t FillKind = FillNothing;
    uint8_t FillColour = 255;
};

inline constexpr uint8_t AlignLeft = 0;
inline constexpr uint8_t AlignRight = 1;
inline constexpr uint8_t AlignCentre = 2;

struct TMargins {
    int16_t Left = 6;
    int16_t Top = 6;
    int16_t Right = 6;
    int16_t Bottom = 6;
};

// Lays out and draws a NUL-terminated text in a rectangle. In the text: code 13 (with an optional
// code 10) and "\n" break the line, "\p" is one pixel of space, "\t" and two digits that many
// pixels, "\\" a literal backslash, "\X" a switch to the font registered under X (otherwise X
// itself), a backquote a soft hyphen, code 1 a space as wide as "0", a space a break opportunity.
// Mark characters stay with the character before them.
class TTextBlock {
public:
    // The block's base font, registered under fontID; the block uses the font but does not own it.
    TTextBlock(TBX4Font& font, std::string_view fontID);
    ~TTextBlock();
    TTextBlock(const TTextBlock&) = delete;
    TTextBlock& operator=(const TTextBlock&) = delete;

    void SetMargins(int16_t left, int16_t top, int16_t right, int16_t bottom);
    // Fills the background and draws the lines that fit; returns how many characters were laid out.
    uint16_t DrawText(TBX4ImageData& target, const platform::TRect& r, const char* text);
    // The height the text takes; maxWidth receives the width of its widest line. Both include the
    // margins, the height not the leading below the last line. Draws nothing.
    int16_t MeasureText(const platform::TRect& r, const char* text, int16_t& maxWidth);
    // The engine of both: draws when target is set, measures either way, returns the count.
    uint16_t LayoutText(TBX4ImageData* target, const platform::TRect& r, const char* text,
                        int16_t& maxWidth, int16_t& height);

    std::unique_ptr<TFontList> FontList;
    int8_t Leading = 0;  // space below each line that has content
    TMargins Margins;    // set with SetMargins
    TMargins CurMargins; // the margins of the layout in progress
    TBX4Font* CurFont = nullptr;
    uint8_t Alignment = AlignLeft;
    int8_t LineHeight = 0; // the advance of a line that stays empty
    bool FillWholeRect = true;
    std::unique_ptr<TBGArea> Background;
};
