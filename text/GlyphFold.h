// Outside text (player names) as the bitmap fonts draw it: UTF-8 folded to the characters that have
// glyphs, with one glyphless stand-in for every character that has no such form, so that the text
// block never reads a name as line breaks, soft hyphens or escapes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters First..Last all fold to Text (empty for marks, which are dropped).
struct TGlyphFold {
    char32_t First;
    char32_t Last;
    const char* Text;
};

// The folds of the characters beyond ASCII, in code order; made at build time.
extern const TGlyphFold GlyphFolds[];
extern const size_t GlyphFoldCount;

// What a text block draws for a character without glyph or fold: nothing, measured 2 pixels.
inline constexpr char GlyphlessChar = '\x7f';

// Each character of utf8 as the glyphs nearest to it: characters with a glyph as they are, others
// by their fold ("Zoë Ünal" reads "Zoe Unal", "ß" "ss"), and anything else (a backslash, a
// control code, a letter of another script, a byte that is not UTF-8) as one GlyphlessChar.
std::string FoldToGlyphs(std::string_view utf8);
