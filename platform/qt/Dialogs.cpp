/*
 * Sends message boxes, modal forms and file dialogs through one process-wide handler, which starts
 * as the Qt-based one and can be swapped at run time. The free functions look the handler up at
 * each call and pass their arguments on, so a swap takes effect from the next call. The Qt handler
 * turns MB_* flags into buttons and the button pressed back into an ID* code. The scripted handler
 * opens nothing itself: it logs the request first, then answers from its lists or callback.
 */
#include "platform/qt/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

class TStandardModalHandler : public TModalHandler {
public:
    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override {
        QMessageBox box;
        box.setWindowTitle(QString::fromStdString(caption));
        box.setText(QString::fromStdString(text));
        // The icon is one masked field compared as a whole, not a set of separate bits; a value
        // without a case leaves the box without an icon.
        switch (flags & MB_ICONMASK) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        // The buttons in their order, the first the default unless the flags ask for the second.
        std::vector<QMessageBox::StandardButton> buttons;
        switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {QMessageBox::Ok, QMessageBox::Cancel};
            break;
        case MB_YESNO:
            buttons = {QMessageBox::Yes, QMessageBox::No};
            break;
        case MB_YESNOCANCEL:
            buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
            break;
        default:
            buttons = {QMessageBox::Ok};
            break;
        }
        // Qt takes the buttons as a set, which has no order, so the vector is kept to find the
        // default button by position.
        QMessageBox::StandardButtons shown;
        for (const QMessageBox::StandardButton button : buttons) {
            shown |= button;
        }
        box.setStandardButtons(shown);
        // MB_YESNO with MB_DEFBUTTON2 gives index 1, the No button. A lone OK button with the same
        // flag gives min(1, 0) = 0, so the index stays inside the vector.
        const size_t defaultButton = (flags & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : 0;
        box.setDefaultButton(buttons[std::min(defaultButton, buttons.size() - 1)]);
        // Ok has no case of its own: it reaches the default branch, where the box's type turns it
        // into IDOK.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Cancel:
            return IDCANCEL;
        default:
            // Closing a box that has no Cancel button counts as its first button.
            return (flags & MB_TYPEMASK) == MB_OK || (flags & MB_TYPEMASK) == MB_OKCANCEL
                       ? IDOK
                       : IDCANCEL;
        }
    }

    int ShowModal(QDialog& dialog) override {
        const int result = dialog.exec();
        // The window below a modal form has the focus again once the form has closed, also where
        // no window manager hands it back (the form may still count as active at this moment).
        QWidget* owner =
            dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
        const QWidget* active = QApplication::activeWindow();
        // Another window that became active meanwhile keeps the focus, and a hidden owner is left
        // alone.
        if (owner != nullptr && owner->isVisible() && (active == nullptr || active == &dialog)) {
            owner->activateWindow();
        }
        return result;
    }

    std::string FileName(bool save, const std::string& caption, const std::string& fileName,
                         const std::string& filter) override {
        // File names are the system's bytes, which need not be UTF-8.
        const QString name = QFile::decodeName(QByteArray::fromStdString(fileName));
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(caption), name,
                           QString::fromStdString(filter));
        // Saving accepts a name that does not exist yet; opening insists on an existing file.
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Starting from "games.jsonl", a typed "mine" becomes "mine.jsonl"; a starting name
        // without an extension adds nothing.
        dialog.setDefaultSuffix(QFileInfo(name).suffix());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return {};
        }
        return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    }
};

// Built on first use, so callers do not depend on the order in which static objects are set up.
// The reference lets SetModalHandler swap the pointer in place; since that function replaces null,
// the callers below use it without a check.
std::unique_ptr<TModalHandler>& Handler() {
    static std::unique_ptr<TModalHandler> handler = std::make_unique<TStandardModalHandler>();
    return handler;
}

} // namespace

std::unique_ptr<TModalHandler> SetModalHandler(std::unique_ptr<TModalHandler> handler) {
    if (!handler) {
        handler = std::make_unique<TStandardModalHandler>();
    }
    // After the swap the parameter holds the previous handler, which the caller now owns. Dropping
    // the result destroys it, so a swap made while a box or dialog is running must keep it until
    // that call has returned.
    std::swap(Handler(), handler);
    return handler;
}

int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    return Handler()->MessageBox(text, caption, flags);
}

int ShowModal(QDialog& dialog) {
    return Handler()->ShowModal(dialog);
}

// Not pure, so a handler that overrides only the other two methods still works and acts as if the
// user cancelled.
std::string TModalHandler::FileName(bool, const std::string&, const std::string&,
                                    const std::string&) {
    return {};
}

std::string GetSaveFileName(const std::string& caption, const std::string& fileName,
                            const std::string& filter) {
    return Handler()->FileName(true, caption, fileName, filter);
}

std::string GetOpenFileName(const std::string& caption, const std::string& fileName,
                            const std::string& filter) {
    return Handler()->FileName(false, caption, fileName, filter);
}

int TScriptedModalHandler::MessageBox(const std::string& text, const std::string& caption,
                                      uint32_t flags) {
    Boxes.push_back(TBox{text, caption, flags});
    // Scripted answers are returned as they are, without checking that the box has such a button.
    // With Answers {IDNO}, a first Yes/No box gets IDNO and a second gets IDYES. The size is
    // compared at each call, so answers appended later are still used.
    if (NextAnswer < Answers.size()) {
        return Answers[NextAnswer++];
    }
    const uint32_t type = flags & MB_TYPEMASK;
    return type == MB_YESNO || type == MB_YESNOCANCEL ? IDYES : IDOK;
}

int TScriptedModalHandler::ShowModal(QDialog& dialog) {
    // The dialog is never run here, and its title is stored before the callback, so dialogs opened
    // from within the callback are listed after it.
    Dialogs.push_back(dialog.windowTitle().toStdString());
    return OnShowModal ? OnShowModal(dialog) : int(QDialog::Rejected);
}

std::string TScriptedModalHandler::FileName(bool save, const std::string& caption,
                                            const std::string& fileName,
                                            const std::string& filter) {
    FileDialogs.push_back(TFileDialog{save, caption, fileName, filter});
    // An empty string in FileAnswers cancels just that one dialog and still uses up its turn.
    return NextFileAnswer < FileAnswers.size() ? FileAnswers[NextFileAnswer++] : std::string();
}

} // namespace platform
