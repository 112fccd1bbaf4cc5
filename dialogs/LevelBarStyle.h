// The look of the player dialog's level scroll bars. The platform's scroll bar, 57 pixels wide with
// six positions, shows a thumb that fills most of its groove and hardly moves; this style gives the
// bar short arrow buttons and a narrow thumb that travels the whole groove, in a colour of its own,
// so that its place reads as the level at a glance.
#pragma once

#include <QProxyStyle>

class TLevelBarStyle : public QProxyStyle {
public:
    // The thumb's width along the bar.
    static constexpr int ThumbLength = 9;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
};
