/*
 * Lays out and paints horizontal scroll bars; vertical bars and other complex controls go on to
 * QProxyStyle. subControlRect divides the bar into two arrow buttons, the groove between them and
 * a thumb placed from the slider position. drawComplexControl takes its rectangles from there and
 * paints groove, notches, arrows and thumb in that order, later parts over earlier ones. Qt also
 * uses subControlRect to find the part under the mouse, so a change to it moves what is seen and
 * what can be pressed together.
 */
#include "dialogs/LevelBarStyle.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

// Null for another control, a vertical bar or an option of another type; both overrides then hand
// the call on to the base class.
const QStyleOptionSlider* HorizontalBar(QStyle::ComplexControl control,
                                        const QStyleOptionComplex* option) {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    return control == QStyle::CC_ScrollBar && bar != nullptr && bar->orientation == Qt::Horizontal
               ? bar
               : nullptr;
}

// The arrow buttons take a fifth of the bar each, never more than they are high.
int ArrowLength(const QRect& r) {
    // A bar 57 wide and 17 high gets arrows of min(17, 57 / 5) = 11 pixels.
    return std::min(r.height(), r.width() / 5);
}

} // namespace

QRect TLevelBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                     SubControl sub, const QWidget* widget) const {
    const QStyleOptionSlider* bar = HorizontalBar(control, option);
    if (bar == nullptr) {
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
    const QRect r = bar->rect;
    const int arrow = ArrowLength(r);
    const QRect groove(r.x() + arrow, r.y(), r.width() - 2 * arrow, r.height());
    // How far the thumb's left edge can move. With arrows of 11 on a bar 57 wide the groove is 35
    // wide and travel is 26; in a range of 1 to 7, position 4 lies 13 along, so the thumb covers
    // 24 to 32. A groove narrower than the thumb gives 0, not a negative span.
    const int travel = std::max(0, groove.width() - ThumbLength);
    const int along = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              travel, bar->upsideDown);
    const QRect thumb(groove.x() + along, r.y(), std::min(ThumbLength, groove.width()), r.height());
    switch (sub) {
    case SC_ScrollBarSubLine:
        return {r.x(), r.y(), arrow, r.height()};
    case SC_ScrollBarAddLine:
        return {r.x() + r.width() - arrow, r.y(), arrow, r.height()};
    case SC_ScrollBarGroove:
        return groove;
    case SC_ScrollBarSlider:
        return thumb;
    case SC_ScrollBarSubPage:
        return {groove.x(), r.y(), thumb.x() - groove.x(), r.height()};
    case SC_ScrollBarAddPage:
        // QRect::right() is the last pixel inside, so the page starts one past it: 33 to 45 in the
        // example above.
        return {thumb.right() + 1, r.y(), groove.right() - thumb.right(), r.height()};
    default:
        return {};
    }
}

void TLevelBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
    const QStyleOptionSlider* bar = HorizontalBar(control, option);
    if (bar == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QPalette& pal = bar->palette;
    const bool enabled = (bar->state & State_Enabled) != 0;
    painter->save();

    // The groove: sunken and light, with a notch at every level's place.
    const QRect groove = subControlRect(control, bar, SC_ScrollBarGroove, widget);
    // A one-pixel pen makes drawRect paint one pixel beyond the width and height; the extra 1
    // taken off the right and bottom leaves 3 pixels free above and below.
    const QRect well = groove.adjusted(0, 3, -1, -4);
    painter->setPen(pal.color(QPalette::Dark));
    painter->setBrush(pal.color(QPalette::Base));
    painter->drawRect(well);
    const int travel = groove.width() - ThumbLength;
    const int levels = bar->maximum - bar->minimum;
    // Notches closer than 3 pixels would run together, so they are left out; 6 steps on a travel
    // of 26 pass, as 26 >= 18. The test also rules out a single-value range and a negative travel,
    // which is not clamped here.
    if (levels > 0 && travel >= 3 * levels) {
        painter->setPen(pal.color(QPalette::Mid));
        for (int v = bar->minimum; v <= bar->maximum; ++v) {
            // Half a thumb further on, the notch lies where the grip line falls at that value: 11
            // + 4 + 13 = 28 for value 4.
            const int x = groove.x() + ThumbLength / 2 +
                          sliderPositionFromValue(bar->minimum, bar->maximum, v, travel, false);
            painter->drawLine(x, well.y() + 3, x, well.bottom() - 3);
        }
    }

    // The arrow buttons, raised, sunken while pressed.
    for (const auto& [sub, arrow] : {std::pair{SC_ScrollBarSubLine, PE_IndicatorArrowLeft},
                                     std::pair{SC_ScrollBarAddLine, PE_IndicatorArrowRight}}) {
        // Copies only the base part of the option, palette included; rect and state are then
        // replaced, so the bar's focus and hover flags do not reach the buttons.
        QStyleOption button(*bar);
        button.rect = subControlRect(control, bar, sub, widget);
        const bool pressed = (bar->activeSubControls & sub) != 0 && (bar->state & State_Sunken);
        button.state = (bar->state & State_Enabled) | (pressed ? State_Sunken : State_Raised);
        proxy()->drawPrimitive(PE_PanelButtonBevel, &button, painter, widget);
        proxy()->drawPrimitive(arrow, &button, painter, widget);
    }

    // The thumb: a block in the highlight colour (grey while disabled), framed in the shadow
    // colour, with a light top edge and a grip line in the middle.
    const QRect thumb =
        subControlRect(control, bar, SC_ScrollBarSlider, widget).adjusted(0, 1, -1, -2);
    // The active highlight also while the dialog is inactive: the level reads the same either way.
    const QColor face = pal.color(QPalette::Active, enabled ? QPalette::Highlight : QPalette::Dark);
    painter->setPen(pal.color(QPalette::Shadow));
    painter->setBrush(face);
    painter->drawRect(thumb);
    painter->setPen(face.lighter(150));
    painter->drawLine(thumb.x() + 1, thumb.y() + 1, thumb.right() - 1, thumb.y() + 1);
    painter->setPen(enabled ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Light));
    const int grip = thumb.x() + thumb.width() / 2;
    painter->drawLine(grip, thumb.y() + 3, grip, thumb.bottom() - 3);
    if (bar->state & State_HasFocus) {
        // Keyboard focus: a frame around the groove.
        painter->setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(groove.adjusted(0, 1, -1, -2));
    }
    painter->restore();
}
