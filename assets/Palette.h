// The colour table of the game's library file and the mapping of drawn colours onto it. The table
// keeps the display's 20 static colours at both ends, the board's fixed indices, shading ramps of
// every artwork colour and one reserved transparent index that no drawn pixel maps to.
#pragma once

#include "imagelib/BX4Format.h"

#include <QColor>
#include <cstdint>

// Palette indices the game draws with directly.
inline constexpr uint8_t IdxBlack = 0;
inline constexpr uint8_t IdxBackground = 127;
inline constexpr uint8_t IdxFrameOuter = 88;
inline constexpr uint8_t IdxFrameMiddle = 0;
inline constexpr uint8_t IdxFrameInner = 128;
inline constexpr uint8_t IdxSquareRed = 186;
inline constexpr uint8_t IdxSquareBlue = 188;
inline constexpr uint8_t IdxSquareYellow = 216;
inline constexpr uint8_t IdxSquarePurple = 100;
inline constexpr uint8_t IdxCorner = 221;
inline constexpr uint8_t IdxHome1 = 82;
inline constexpr uint8_t IdxHome2 = 217;
// The one index every transparent image leaves out when it is drawn.
inline constexpr uint8_t IdxTransparent = 245;

// The colours of the artwork, shared by the palette (which builds its ramps from them) and the
// drawing code.
namespace ArtColours {
inline const QColor Background{206, 213, 190};
inline const QColor FrameWood{116, 78, 46};
inline const QColor FrameGold{214, 176, 96};
inline const QColor Red{216, 44, 50};
inline const QColor Blue{72, 164, 244};
inline const QColor Yellow{242, 208, 92};
inline const QColor Purple{88, 46, 114};
inline const QColor Corner{178, 172, 158};
inline const QColor Home1{150, 186, 122};
inline const QColor Home2{104, 164, 166};
inline const QColor FontBrown{104, 58, 28};
inline const QColor TitleLight{252, 232, 160};
inline const QColor TitleDark{160, 100, 40};
inline const QColor Ivory{250, 244, 226};
inline const QColor Ebony{44, 42, 48};
inline const QColor CaretGlow{164, 244, 72};
} // namespace ArtColours

// The square colours in colour-code order 0..3; valve colour v is square colour v - 1.
const QColor& SquareColour(int code);

class TAssetPalette {
public:
    TAssetPalette();

    const TBX4ColourTable& Table() const { return Colours; }
    QColor ColourOf(uint8_t index) const;
    // The index whose colour is nearest to c (never the transparent index).
    uint8_t Nearest(QRgb c) const;

private:
    TBX4ColourTable Colours{};
};
