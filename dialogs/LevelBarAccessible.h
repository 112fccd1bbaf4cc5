// A level bar of the player setup as a screen reader finds it: named after its player, its level
// read in words ("level 4", "Perfect (wins)") rather than as the bar's number, and spoken again
// as it changes while it has the focus.
#pragma once

#include <QString>

#include <functional>

class QScrollBar;

// The bar is named with name() and reads its level as words(), both asked afresh each time.
void NameLevelBar(QScrollBar& bar, std::function<QString()> name, std::function<QString()> words);
// The bar's level has changed: a screen reader hears its words while the bar has the focus.
void LevelBarChanged(QScrollBar& bar);
