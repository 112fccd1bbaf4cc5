// What a player's name may hold: no control characters (the bytes below 0x20 and 0x7F), which the
// settings file could not keep on its line and the screen could not show. The name edits take
// them out of typed and pasted text.
#pragma once

#include <string>
#include <string_view>

class QLineEdit;

// The name without its control characters. They are single bytes that never occur inside a
// UTF-8 sequence, so the rest stays valid text.
std::string WithoutControlCharacters(std::string_view name);

// Makes the edit drop control characters from whatever is typed or pasted into it. The edit owns
// the filter.
void KeepControlCharactersOut(QLineEdit& edit);
