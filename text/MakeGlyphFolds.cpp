// Writes the fold table of the bitmap fonts: for each character beyond ASCII whose nearest form the
// fonts can draw, the glyph characters it folds to. That form is the compatibility decomposition
// (NFKD) with its marks dropped, and for the letters that do not decompose the usual spellings
// ("ss" for a sharp s, "AE", "Th" for a thorn, ...). Characters that fold alike in a row form one
// range; marks fold to nothing. The letters of Latin-1 and Latin Extended-A made of a base letter
// and one mark the font can draw keep that mark as a mark character after the base, and form the
// table of marked letters whose marks the font's mark image holds.
//
// The table is made at build time from QtCore's Unicode data, so that the text library itself
// stays free of Qt, nothing generated is committed, and the folds follow the Unicode version of
// the Qt the game is built with.
#include "text/FontTables.h"
#include "text/GlyphMarks.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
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

// The range of letters whose marks are drawn: Latin-1 and Latin Extended-A.
constexpr char32_t FirstMarkedCode = 0xC0;
constexpr char32_t LastMarkedCode = 0x17F;

// The combining marks the mark image draws.
constexpr std::pair<char32_t, TGlyphMark> CombiningMarks[] = {
    {0x301, MarkAcute},    {0x300, MarkGrave},  {0x302, MarkCircumflex},  {0x308, MarkDiaeresis},
    {0x303, MarkTilde},    {0x30A, MarkRing},   {0x327, MarkCedilla},     {0x30C, MarkCaron},
    {0x307, MarkDotAbove}, {0x328, MarkOgonek}, {0x30B, MarkDoubleAcute}, {0x306, MarkBreve},
    {0x304, MarkMacron},
};

// Letters of the range with a stroke, which Unicode does not decompose.
constexpr std::pair<char32_t, char> StrokeLetters[] = {
    {U'Ø', 'O'}, {U'ø', 'o'}, {U'Đ', 'D'}, {U'đ', 'd'}, {U'Ħ', 'H'},
    {U'ħ', 'h'}, {U'Ł', 'L'}, {U'ł', 'l'}, {U'Ŧ', 'T'}, {U'ŧ', 't'},
};

QList<uint> CanonicalParts(char32_t code) {
    return QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_D).toUcs4();
}

// The caron of d, l, L and t is written as an apostrophe beside the letter, wider than the
// glyph's advance: those letters fold to the letter and an apostrophe, so that it is measured.
bool ApostropheCaron(char32_t code, std::string& text) {
    if (code < FirstMarkedCode || code > LastMarkedCode) {
        return false;
    }
    const QList<uint> parts = CanonicalParts(code);
    if (parts.size() != 2 || parts[1] != 0x30C ||
        std::string_view("dlLt").find(static_cast<char>(parts[0])) == std::string_view::npos) {
        return false;
    }
    text = std::string(1, static_cast<char>(parts[0])) + "'";
    return true;
}

// The base and mark of a letter of the range drawn as such; false for any other character.
bool MarkedForm(char32_t code, TMarkedLetter& letter) {
    if (code < FirstMarkedCode || code > LastMarkedCode) {
        return false;
    }
    for (const auto& [stroked, base] : StrokeLetters) {
        if (stroked == code) {
            letter = {code, base, MarkStroke};
            return true;
        }
    }
    const QList<uint> parts = CanonicalParts(code);
    if (parts.size() != 2 || parts[0] >= 0x80 || GlyphIndex(static_cast<char>(parts[0])) < 0) {
        return false;
    }
    for (const auto& [combining, mark] : CombiningMarks) {
        if (combining == parts[1]) {
            letter = {code, static_cast<char>(parts[0]), mark};
            return true;
        }
    }
    return false;
}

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
    std::vector<TMarkedLetter> marked;
    for (char32_t code = 0x80; code <= 0x10FFFF; ++code) {
        const QChar::Category category = QChar::category(code);
        if (category == QChar::Other_NotAssigned || category == QChar::Other_Surrogate ||
            category == QChar::Other_PrivateUse) {
            continue;
        }
        std::string text;
        TMarkedLetter letter{};
        const bool apostrophe = ApostropheCaron(code, text);
        if (!apostrophe && MarkedForm(code, letter)) {
            marked.push_back(letter);
            text = std::string(1, letter.Base) + MarkChar(static_cast<TGlyphMark>(letter.Mark));
        } else if (!apostrophe && !Fold(code, text)) {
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
    std::fprintf(out, "#include \"text/GlyphFold.h\"\n#include \"text/GlyphMarks.h\"\n\n"
                      "// clang-format off\n"
                      "const TGlyphFold GlyphFolds[] = {\n");
    for (const TRange& range : ranges) {
        std::string literal;
        for (const char c : range.Text) {
            if (IsMarkChar(c)) {
                // As an octal escape, which no following character can lengthen.
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\%03o", unsigned(static_cast<uint8_t>(c)));
                literal += escape;
                continue;
            }
            if (c == '"' || c == '\\') {
                literal += '\\';
            }
            literal += c;
        }
        std::fprintf(out, "    {0x%X, 0x%X, \"%s\"},\n", unsigned(range.First),
                     unsigned(range.Last), literal.c_str());
    }
    std::fprintf(out, "};\nconst size_t GlyphFoldCount = %zu;\n\n", ranges.size());
    std::sort(marked.begin(), marked.end(), [](const TMarkedLetter& a, const TMarkedLetter& b) {
        return std::tuple(static_cast<unsigned char>(a.Base), a.Mark) <
               std::tuple(static_cast<unsigned char>(b.Base), b.Mark);
    });
    std::fprintf(out, "const TMarkedLetter MarkedLetters[] = {\n");
    for (const TMarkedLetter& letter : marked) {
        std::fprintf(out, "    {0x%X, '%c', %u},\n", unsigned(letter.Letter), letter.Base,
                     unsigned(letter.Mark));
    }
    std::fprintf(out, "};\nconst size_t MarkedLetterCount = %zu;\n", marked.size());
    const bool written = std::fflush(out) == 0;
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
