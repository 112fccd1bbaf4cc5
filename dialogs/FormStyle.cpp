/*
 * Makes the fonts the forms use and squeezes captions into fixed boxes. FitText sets a trial font
 * on the control and asks TextFits whether the caption is now whole, until one passes. TextFits
 * picks the measure by the control's class, since a label, a button and a group box each leave a
 * different area for text.
 */
#include "dialogs/FormStyle.h"

#include "platform/qt/WindowPlacement.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// One face for every machine: the build installs it, so the forms look the same everywhere.
QFont MakeFont(const QString& family, QFont::StyleHint hint, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({family});
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

bool RectFits(const QRect& box, const QRect& text) {
    return text.width() <= box.width() && text.height() <= box.height();
}

// With word wrap on, the text is broken at the width of the box, so too long a text shows up as
// too much height. Without it, the width usually decides.
bool LabelFits(const QLabel& label) {
    const QRect box = label.contentsRect();
    int flags = static_cast<int>(label.alignment()) | Qt::TextShowMnemonic;
    if (label.wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    return RectFits(box, label.fontMetrics().boundingRect(box, flags, label.text()));
}

// The style is asked for the area left beside the indicator or inside the bevel, so the answer
// follows the style in use.
bool ButtonFits(const QAbstractButton& button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.rect = button.rect();
    QRect box = button.style()->subElementRect(contents, &option, &button);
    if (!button.icon().isNull()) {
        // The icon shares the contents area with the caption: its width and a gap of 4 pixels are
        // taken off.
        box.setWidth(box.width() - button.iconSize().width() - 4);
    }
    return RectFits(box,
                    button.fontMetrics().boundingRect(box, Qt::TextShowMnemonic, button.text()));
}

} // namespace

QFont SansFont(int pixelSize, bool bold) {
    return MakeFont(QStringLiteral("DejaVu Sans"), QFont::SansSerif, pixelSize, bold);
}

QFont SerifFont(int pixelSize, bool bold) {
    return MakeFont(QStringLiteral("DejaVu Serif"), QFont::Serif, pixelSize, bold);
}

bool TextFits(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return LabelFits(*label);
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(&control)) {
        return ButtonFits(*check, QStyle::SE_CheckBoxContents);
    }
    if (const auto* push = qobject_cast<const QPushButton*>(&control)) {
        return ButtonFits(*push, QStyle::SE_PushButtonContents);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        // A group box's minimum width already covers its title, so no text is measured here.
        return group->minimumSizeHint().width() <= group->width();
    }
    return true; // no caption of its own
}

// Needs a font sized in pixels: for one sized in points pixelSize() is -1 and the loop does not
// run. From 12 pixels the sizes go down to max(8, 8) = 8, at most 15 trials. If none fits, the
// control is left with the last one tried, the smallest size at 88 percent width.
void FitText(QWidget& control) {
    // Narrowing the face a little reads better than a smaller size, so each size is tried at
    // three widths before the next smaller size; below two thirds of the size nothing is gained.
    static constexpr std::array<int, 3> Stretches{100, 94, 88};
    QFont font = control.font();
    const int requested = font.pixelSize();
    const int smallest = std::max(8, requested * 2 / 3);
    for (int size = requested; size >= smallest; --size) {
        for (const int stretch : Stretches) {
            font.setPixelSize(size);
            font.setStretch(stretch);
            control.setFont(font);
            if (TextFits(control)) {
                return;
            }
        }
    }
}

void PlaceForm(QWidget& form, int clientWidth, int clientHeight) {
    form.setFixedSize(clientWidth, clientHeight);
    platform::CentreOnScreen(form);
}
