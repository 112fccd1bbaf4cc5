// Message boxes and modal forms, all through one replaceable handler, so that tests answer them
// (and record what they said) instead of blocking on a modal window.
#pragma once

#include "platform/core/Messages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;

namespace platform {

class TModalHandler {
public:
    virtual ~TModalHandler() = default;
    // Shows text with caption; flags are MB_* buttons and icon. Returns the answer: IDOK, IDYES,
    // IDNO or IDCANCEL.
    virtual int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) = 0;
    // Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int ShowModal(QDialog& dialog) = 0;
};

// Installs a handler and returns the previous one; null brings back the standard one, which uses
// Qt's message box and QDialog::exec.
std::unique_ptr<TModalHandler> SetModalHandler(std::unique_ptr<TModalHandler> handler);

int MessageBox(const std::string& text, const std::string& caption, uint32_t flags);
int ShowModal(QDialog& dialog);

// A handler for tests: records every box and dialog and answers from a script.
class TScriptedModalHandler : public TModalHandler {
public:
    struct TBox {
        std::string Text;
        std::string Caption;
        uint32_t Flags = 0;
    };
    std::vector<TBox> Boxes;
    std::vector<std::string> Dialogs; // window titles of the dialogs shown
    // Answers given to the boxes in turn; when they run out, the first button's answer (IDOK for
    // an OK box, IDYES for a Yes/No box).
    std::vector<int> Answers;
    // Called with each dialog shown (to fill in its controls); its result is the dialog's result.
    // Without it every dialog is rejected.
    std::function<int(QDialog&)> OnShowModal;

    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override;
    int ShowModal(QDialog& dialog) override;

private:
    size_t NextAnswer = 0;
};

} // namespace platform
