// Message boxes, file dialogs and modal forms, all through one replaceable handler, so that tests
// answer them (and record what they said) instead of blocking on a modal window.
#pragma once

#include "platform/core/Messages.h"

#include <QFileIconProvider>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QFileDialog;
class QMessageBox;

namespace platform {

class TModalHandler {
public:
    virtual ~TModalHandler() = default;
    // Shows text with caption; flags are MB_* buttons and icon. Returns the answer: IDOK, IDYES,
    // IDNO or IDCANCEL.
    virtual int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) = 0;
    // Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int ShowModal(QDialog& dialog) = 0;
    // Asks for the name of a file to write (save) or to read, in a file dialog with caption that
    // starts at fileName (a file, whose extension a name typed without one is given, in the folder
    // to show) and lists the files that filter matches ("Game records (*.jsonl)"). Returns the
    // name chosen, or the empty string when the dialog is cancelled, as it is here.
    virtual std::string FileName(bool save, const std::string& caption, const std::string& fileName,
                                 const std::string& filter);
};

// Installs a handler and returns the previous one; null brings back the standard one, which uses
// Qt's message box and QDialog::exec.
std::unique_ptr<TModalHandler> SetModalHandler(std::unique_ptr<TModalHandler> handler);

int MessageBox(const std::string& text, const std::string& caption, uint32_t flags);
int ShowModal(QDialog& dialog);
// The file dialogs of TModalHandler::FileName.
std::string GetSaveFileName(const std::string& caption, const std::string& fileName,
                            const std::string& filter);
std::string GetOpenFileName(const std::string& caption, const std::string& fileName,
                            const std::string& filter);

// The box the standard handler shows: the text as plain text, never as markup, whatever names
// or file names it holds.
std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, const std::string& caption,
                                            uint32_t flags);

// Icons and types of the files in a file dialog from what stat says of them alone (a folder, a
// file, something else), never from what they hold: reading a pipe or a device would not end.
// The icons are the style's, as Qt's own provider gives them for a folder and a file.
class TStatIconProvider : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
    using QFileIconProvider::icon;
};

// The file dialog of the standard handler (TModalHandler::FileName), its icons from icons, which
// must outlive it.
std::unique_ptr<QFileDialog> MakeFileDialog(bool save, const std::string& caption,
                                            const std::string& fileName, const std::string& filter,
                                            QAbstractFileIconProvider& icons);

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
    struct TFileDialog {
        bool Save = false;
        std::string Caption;
        std::string FileName;
        std::string Filter;
    };
    std::vector<TFileDialog> FileDialogs;
    // The names chosen in the file dialogs in turn; when they run out, each is cancelled.
    std::vector<std::string> FileAnswers;

    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override;
    int ShowModal(QDialog& dialog) override;
    std::string FileName(bool save, const std::string& caption, const std::string& fileName,
                         const std::string& filter) override;

private:
    size_t NextAnswer = 0;
    size_t NextFileAnswer = 0;
};

} // namespace platform
