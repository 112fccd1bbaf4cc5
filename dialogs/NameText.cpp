/*
 * Removes control characters by two routes that share IsControl: a filtered copy for byte strings,
 * and a validator that cleans a line edit's text as it changes.
 */
#include "dialogs/NameText.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// Accepts every text after taking its control characters out, keeping the cursor where it was
// among the characters that stay.
class TNoControlCharacters : public QValidator {
public:
    using QValidator::QValidator;
    // With "a", tab, "b" and the cursor at 3, the text becomes "ab" and the cursor 2; only
    // characters removed before the cursor move it.
    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int cursor = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (IsControl(input[i].unicode())) {
                if (i < pos) {
                    --cursor;
                }
            } else {
                kept += input[i];
            }
        }
        input = kept;
        pos = cursor;
        // Invalid would make the edit refuse the whole change, paste included.
        return Acceptable;
    }
};

} // namespace

std::string WithoutControlCharacters(std::string_view name) {
    std::string kept;
    std::copy_if(name.begin(), name.end(), std::back_inserter(kept),
                 [](char c) { return !IsControl(static_cast<unsigned char>(c)); });
    return kept;
}

void KeepControlCharactersOut(QLineEdit& edit) {
    edit.setValidator(new TNoControlCharacters(&edit));
}
