// What a screen reader sees of the main window, through the toolkit's accessibility interfaces:
// the board's paint box, named with the status line and told when it changes, holding the score
// panel as a label, the squares as a table, the offered squares as buttons that play as a click,
// and the item last spoken; the image buttons as buttons named with their captions, their hints as
// descriptions. What is to be heard is told by moving the accessible focus to it.
#pragma once

#include <string>

class TFormPelta2;

// Installs the interfaces for the board and the image buttons (once; later calls do nothing).
void InstallAccessibility();

// Tell a screen reader that the status line, the score panel or the offered squares changed.
void StatusChanged(TFormPelta2& form);
void ScoresChanged(TFormPelta2& form);
void OffersChanged(TFormPelta2& form);

// The focus to the keyboard's chosen offered square, its name led by lead.
void TellOffer(TFormPelta2& form, const std::string& lead);
// The focus to a new item named text.
void Say(TFormPelta2& form, const std::string& text);
