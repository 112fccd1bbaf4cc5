// Writes the fold table of the bitmap fonts: for each character beyond ASCII whose nearest form the
// fonts can draw, the glyph characters it folds to. That form is the compatibility decomposition
// (NFKD) with its marks dropped, and for the letters that do not decompose the usual spellings
// ("ss" for a sharp s, "AE", "O" for a slashed O, "Th" for a thorn, ...). Characters that fold
// alike in a row form one range; marks fold to nothing.
//
// The table is made at build time from QtCore's Unicode data, so that the text library itself
// stays free of Qt, nothing generated is committed, and the folds follow the Unicode version of
// the Qt the game is built with.
#include "text/FontTables.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct TLetter {
    char32_t Code;
    const char* Text;
};

// Letters that have no decomposition, and the letters of the fonts nearest to them.
constexpr TLetter OwnFolds[] = {
    {U'ß', "ss"}, {U'Æ', "AE"}, {U'æ', "ae"}, {U'Ø', "O"}, {U'ø', "o"},  {U'Œ', "OE"}, {U'œ', "oe"},
    {U'Ł', "L"},  {U'ł', "l"},  {U'Đ', "D"},  {U'đ', "d"}, {U'Þ', "Th"}, {U'þ', "th"},
};

bool IsMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The glyph characters code folds to; false when some part of it has no glyph.
bool Fold(char32_t code, std::string& text) {
    const QString decomposed =
        QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KD);
    for (const char32_t c : decomposed.toUcs4()) {
        if (IsMark(c)) {
            continue;
        }
        const TLetter* own = std::find_if(std::begin(OwnFolds), std::end(OwnFolds),
                                          [c](const TLetter& letter) { return letter.Code == c; });
        if (own != std::end(OwnFolds)) {
            text += own->Text;
            continue;
        }
        if (c >= 0x80 || GlyphIndex(static_cast<char>(c)) < 0) {
            return false;
        }
        text += static_cast<char>(c);
    }
    return true;
}

struct TRange {
    char32_t First;
    char32_t Last;
    std::string Text;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::vector<TRange> ranges;
    for (char32_t code = 0x80; code <= 0x10FFFF; ++code) {
        const QChar::Category category = QChar::category(code);
        if (category == QChar::Other_NotAssigned || category == QChar::Other_Surrogate ||
            category == QChar::Other_PrivateUse) {
            continue;
        }
        std::string text;
        if (!Fold(code, text)) {
            continue;
        }
        if (!ranges.empty() && ranges.back().Last + 1 == code && ranges.back().Text == text) {
            ranges.back().Last = code;
        } else {
            ranges.push_back({code, code, text});
        }
    }

    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by MakeGlyphFolds from the Unicode data of Qt %s.\n", qVersion());
    std::fprintf(out, "#include \"text/GlyphFold.h\"\n\n// clang-format off\n"
                      "const TGlyphFold GlyphFolds[] = {\n");
    for (const TRange& range : ranges) {
        std::string literal;
        for (const char c : range.Text) {
            if (c == '"' || c == '\\') {
                literal += '\\';
            }
            literal += c;
        }
        std::fprintf(out, "    {0x%X, 0x%X, \"%s\"},\n", unsigned(range.First),
                     unsigned(range.Last), literal.c_str());
    }
    std::fprintf(out, "};\nconst size_t GlyphFoldCount = %zu;\n", ranges.size());
    const bool written = std::fflush(out) == 0;
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
