// Builds the colour table: fixed entries first, then deliberate ramps for antialiased edges and
// shading, then the remaining free entries spread over the colour cube where the table is thinnest.
#include "assets/Palette.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

struct TRgb {
    int R, G, B;
};

// The 20 static colours of a 256-colour display: 10 at the start, 10 at the end.
constexpr std::array<TRgb, 10> StaticLow{{{0, 0, 0},
                                          {128, 0, 0},
                                          {0, 128, 0},
                                          {128, 128, 0},
                                          {0, 0, 128},
                                          {128, 0, 128},
                                          {0, 128, 128},
                                          {192, 192, 192},
                                          {192, 220, 192},
                                          {166, 202, 240}}};
constexpr std::array<TRgb, 10> StaticHigh{{{255, 251, 240},
                                           {160, 160, 164},
                                           {128, 128, 128},
                                           {255, 0, 0},
                                           {0, 255, 0},
                                           {255, 255, 0},
                                           {0, 0, 255},
                                           {255, 0, 255},
                                           {0, 255, 255},
                                           {255, 255, 255}}};

TRgb FromQColor(const QColor& c) {
    return {c.red(), c.green(), c.blue()};
}

TRgb Mix(TRgb a, TRgb b, double t) {
    auto lerp = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return {lerp(a.R, b.R), lerp(a.G, b.G), lerp(a.B, b.B)};
}

// Weighted squared distance: green counts most, blue least, roughly as the eye sees it.
int Distance(TRgb a, TRgb b) {
    const int dr = a.R - b.R;
    const int dg = a.G - b.G;
    const int db = a.B - b.B;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

constexpr TRgb Black{0, 0, 0};
constexpr TRgb White{255, 255, 255};

// The ramps in the order they take the free entries.
std::vector<TRgb> RampColours() {
    std::vector<TRgb> ramp;
    // Neutral greys: piece shading, button faces and bevels. The light half, where the buttons'
    // gradients run, in finer steps so that they show no bands.
    for (int v = 8; v < 128; v += 8) {
        ramp.push_back({v, v, v});
    }
    for (int v = 132; v < 255; v += 4) {
        ramp.push_back({v, v, v});
    }
    // Each square and valve colour from near black to near white, for valve shading and the
    // antialiased edges against the black outlines.
    for (int code = 0; code < 4; ++code) {
        const TRgb base = FromQColor(SquareColour(code));
        for (double t : {0.85, 0.7, 0.55, 0.42, 0.3, 0.18, 0.08}) {
            ramp.push_back(Mix(base, Black, t));
        }
        for (double t : {0.12, 0.25, 0.4, 0.55, 0.7, 0.85}) {
            ramp.push_back(Mix(base, White, t));
        }
    }
    const TRgb bg = FromQColor(ArtColours::Background);
    const TRgb brown = FromQColor(ArtColours::FontBrown);
    const TRgb gold = FromQColor(ArtColours::FrameGold);
    const TRgb wood = FromQColor(ArtColours::FrameWood);
    // The screen background blended with what is drawn on it: outlines, highlights, the font, the
    // title's gold and the button faces.
    for (double t : {0.12, 0.25, 0.4, 0.55, 0.7, 0.85}) {
        ramp.push_back(Mix(bg, Black, t));
    }
    for (double t : {0.25, 0.5, 0.75}) {
        ramp.push_back(Mix(bg, White, t));
    }
    for (double t : {1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6}) {
        ramp.push_back(Mix(bg, brown, t));
    }
    for (double t : {0.25, 0.5, 0.75}) {
        ramp.push_back(Mix(bg, gold, t));
    }
    // Brown (the font and the title's outline), from dark to a light tan.
    for (double t : {0.6, 0.4, 0.2}) {
        ramp.push_back(Mix(brown, Black, t));
    }
    ramp.push_back(brown);
    for (double t : {0.2, 0.4, 0.6, 0.8}) {
        ramp.push_back(Mix(brown, White, t));
    }
    // Gold (the title's letters, the home marker), from deep amber to pale.
    for (double t : {0.65, 0.5, 0.35, 0.2, 0.1}) {
        ramp.push_back(Mix(gold, Black, t));
    }
    for (double t : {0.2, 0.4, 0.6, 0.8}) {
        ramp.push_back(Mix(gold, White, t));
    }
    for (double t : {0.25, 0.5, 0.75}) {
        ramp.push_back(Mix(gold, brown, t));
    }
    // The title's gradient from pale gold through gold to a dark amber, in even steps.
    const TRgb titleLight = FromQColor(ArtColours::TitleLight);
    const TRgb titleDark = FromQColor(ArtColours::TitleDark);
    for (int k = 1; k < 8; ++k) {
        ramp.push_back(Mix(titleLight, gold, k / 8.0));
        ramp.push_back(Mix(gold, titleDark, k / 8.0));
    }
    for (double t : {0.5, 0.25}) {
        ramp.push_back(Mix(wood, Black, t));
    }
    for (double t : {0.25, 0.5}) {
        ramp.push_back(Mix(wood, White, t));
    }
    // The caret's glow, from a deep green to nearly white.
    const TRgb glow = FromQColor(ArtColours::CaretGlow);
    for (double t : {0.7, 0.5, 0.3, 0.15}) {
        ramp.push_back(Mix(glow, Black, t));
    }
    ramp.push_back(glow);
    for (double t : {0.3, 0.6}) {
        ramp.push_back(Mix(glow, White, t));
    }
    // The warm whites of player 1's piece and the cool darks of player 2's.
    const TRgb ivory = FromQColor(ArtColours::Ivory);
    const TRgb ebony = FromQColor(ArtColours::Ebony);
    for (double t : {0.0, 0.12, 0.25, 0.4}) {
        ramp.push_back(Mix(ivory, Black, t));
    }
    for (double t : {0.0, 0.2, 0.4}) {
        ramp.push_back(Mix(ebony, White, t));
    }
    return ramp;
}

} // namespace

const QColor& SquareColour(int code) {
    static const std::array<QColor, 4> colours{ArtColours::Red, ArtColours::Blue,
                                               ArtColours::Yellow, ArtColours::Purple};
    return colours.at(static_cast<size_t>(code));
}

TAssetPalette::TAssetPalette() {
    std::array<bool, 256> used{};
    std::array<TRgb, 256> rgb{};
    auto set = [&](int index, TRgb c) {
        rgb[static_cast<size_t>(index)] = c;
        used[static_cast<size_t>(index)] = true;
    };
    for (int i = 0; i < 10; ++i) {
        set(i, StaticLow[static_cast<size_t>(i)]);
        set(246 + i, StaticHigh[static_cast<size_t>(i)]);
    }
    set(IdxBackground, FromQColor(ArtColours::Background));
    set(IdxFrameOuter, FromQColor(ArtColours::FrameWood));
    set(IdxFrameInner, FromQColor(ArtColours::FrameGold));
    set(IdxSquareRed, FromQColor(ArtColours::Red));
    set(IdxSquareBlue, FromQColor(ArtColours::Blue));
    set(IdxSquareYellow, FromQColor(ArtColours::Yellow));
    set(IdxSquarePurple, FromQColor(ArtColours::Purple));
    set(IdxCorner, FromQColor(ArtColours::Corner));
    set(IdxHome1, FromQColor(ArtColours::Home1));
    set(IdxHome2, FromQColor(ArtColours::Home2));
    // The transparent entry shows the background should anything ever draw it opaque.
    set(IdxTransparent, FromQColor(ArtColours::Background));

    int next = 10;
    auto takeFree = [&]() {
        while (next < 256 && used[static_cast<size_t>(next)]) {
            ++next;
        }
        return next;
    };
    for (const TRgb& c : RampColours()) {
        if (takeFree() >= 246) {
            throw std::logic_error("the colour ramps need more entries than the table has free");
        }
        set(next, c);
    }

    // The rest: repeatedly the point of a 6-level colour cube farthest from every colour so far, so
    // that colours no ramp foresaw still find a near neighbour. Ties go to the first cube point.
    std::vector<TRgb> cube;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                cube.push_back({r * 51, g * 51, b * 51});
            }
        }
    }
    std::vector<int> nearest(cube.size(), std::numeric_limits<int>::max());
    auto account = [&](TRgb c) {
        for (size_t k = 0; k < cube.size(); ++k) {
            nearest[k] = std::min(nearest[k], Distance(cube[k], c));
        }
    };
    for (int i = 0; i < 256; ++i) {
        if (used[static_cast<size_t>(i)] && i != IdxTransparent) {
            account(rgb[static_cast<size_t>(i)]);
        }
    }
    for (int index = takeFree(); index < 246; index = takeFree()) {
        const size_t best =
            static_cast<size_t>(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
        set(index, cube[best]);
        account(cube[best]);
    }

    for (size_t i = 0; i < 256; ++i) {
        Colours[i] = TBX4Colour{static_cast<uint8_t>(rgb[i].B), static_cast<uint8_t>(rgb[i].G),
                                static_cast<uint8_t>(rgb[i].R), 0};
    }
}

QColor TAssetPalette::ColourOf(uint8_t index) const {
    const TBX4Colour& c = Colours[index];
    return QColor(c.Red, c.Green, c.Blue);
}

uint8_t TAssetPalette::Nearest(QRgb c) const {
    const TRgb target{qRed(c), qGreen(c), qBlue(c)};
    int bestIndex = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < 256; ++i) {
        if (i == IdxTransparent) {
            continue;
        }
        const TBX4Colour& e = Colours[static_cast<size_t>(i)];
        const int d = Distance(target, {e.Red, e.Green, e.Blue});
        if (d < bestDistance) {
            bestDistance = d;
            bestIndex = i;
        }
    }
    return static_cast<uint8_t>(bestIndex);
}
