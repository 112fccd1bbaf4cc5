// Finding an accented letter's cell in the mark table, and the name of a font's mark image.
#include "text/GlyphMarks.h"

#include <algorithm>
#include <tuple>

int MarkedLetterCell(char base, uint8_t mark) {
    const TMarkedLetter* end = MarkedLetters + MarkedLetterCount;
    const auto key = [](char b, uint8_t m) { return std::tuple(static_cast<unsigned char>(b), m); };
    const TMarkedLetter* found =
        std::lower_bound(MarkedLetters, end, key(base, mark),
                         [&](const TMarkedLetter& l, auto k) { return key(l.Base, l.Mark) < k; });
    return found != end && found->Base == base && found->Mark == mark
               ? static_cast<int>(found - MarkedLetters)
               : -1;
}

std::string MarkImageName(std::string_view fontName) {
    const size_t keep = fontName.size() > 3 ? fontName.size() - 3 : 0;
    return std::string(fontName.substr(0, keep)) + "mrk";
}
