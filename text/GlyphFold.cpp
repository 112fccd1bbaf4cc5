// Folding outside text to the glyphs of the bitmap fonts: a strict UTF-8 reader and a binary search
// in the fold table.
#include "text/GlyphFold.h"

#include "text/FontTables.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char32_t NoCharacter = 0xFFFFFFFF;

// The character that starts at text[i] and the bytes it takes; NoCharacter for a byte that does
// not start a well-formed sequence (cut short, overlong, a surrogate, beyond U+10FFFF), which then
// counts alone.
char32_t ReadCharacter(std::string_view text, size_t i, size_t& length) {
    const auto lead = static_cast<uint8_t>(text[i]);
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    size_t extra = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        code = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        code = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        code = lead & 0x07;
        lowest = 0x10000;
    } else {
        return NoCharacter;
    }
    if (text.size() - i <= extra) {
        return NoCharacter;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return NoCharacter;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return NoCharacter;
    }
    length = extra + 1;
    return code;
}

const TGlyphFold* FindFold(char32_t code) {
    const TGlyphFold* end = GlyphFolds + GlyphFoldCount;
    const TGlyphFold* fold = std::upper_bound(
        GlyphFolds, end, code, [](char32_t c, const TGlyphFold& f) { return c < f.First; });
    if (fold == GlyphFolds) {
        return nullptr;
    }
    --fold;
    return code <= fold->Last ? fold : nullptr;
}

} // namespace

std::string FoldToGlyphs(std::string_view utf8) {
    std::string glyphs;
    glyphs.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 0;
        const char32_t code = ReadCharacter(utf8, i, length);
        i += length;
        if (code < 0x80) {
            const char ch = static_cast<char>(code);
            glyphs += GlyphIndex(ch) >= 0 ? ch : GlyphlessChar;
        } else if (const TGlyphFold* fold = code == NoCharacter ? nullptr : FindFold(code)) {
            glyphs += fold->Text;
        } else {
            glyphs += GlyphlessChar;
        }
    }
    return glyphs;
}
