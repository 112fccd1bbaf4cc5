// What the four dialog forms share: their fonts, fitting a caption into a control's fixed box, and
// placing a form in the middle of the screen.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The forms' sans-serif and serif faces at a size given in pixels.
QFont SansFont(int pixelSize, bool bold = false);
QFont SerifFont(int pixelSize, bool bold = false);

// True when the control's caption, in its present font, is drawn whole inside its present box.
// Knows labels (single-line or word-wrapped, with or without a mnemonic), check boxes and group
// boxes.
bool TextFits(const QWidget& control);

// Keeps the control's geometry and narrows, then shrinks, its font until the caption fits.
void FitText(QWidget& control);

// Fixes the client size of a top-level form and centres its frame on its screen. The forms are
// placed once, when they are made: a dialog the player has moved opens again where it was put.
void PlaceForm(QWidget& form, int clientWidth, int clientHeight);
