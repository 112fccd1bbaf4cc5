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

#include <sys/stat.h>

namespace platform {

namespace {

// The answer a box's button gives, for the box as MakeMessageBox builds it.
int Answer(int button, uint32_t flags) {
    switch (button) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        // Closing a box that has no Cancel button counts as its first button.
        return (flags & MB_TYPEMASK) == MB_OK || (flags & MB_TYPEMASK) == MB_OKCANCEL ? IDOK
                                                                                      : IDCANCEL;
    }
}

class TStandardModalHandler : public TModalHandler {
public:
    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(text, caption, flags);
        return Answer(box->exec(), flags);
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
        TStatIconProvider icons;
        const std::unique_ptr<QFileDialog> dialog =
            MakeFileDialog(save, caption, fileName, filter, icons);
        while (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            const QString chosen = dialog->selectedFiles().front();
            const std::string name = QFile::encodeName(chosen).toStdString();
            // Asked here, in a box that shows the name as it is, rather than in the dialog's own
            // box, which would take a name such as "<b>x</b>" for markup. A link counts too: the
            // save refuses it, but the user has named something that is there.
            struct stat st {};
            if (save && ::lstat(name.c_str(), &st) == 0 &&
                MessageBox(QFileInfo(chosen).fileName().toStdString() +
                               " already exists.\nDo you want to replace it?",
                           caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
                continue;
            }
            return name;
        }
        return {};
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

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, const std::string& caption,
                                            uint32_t flags) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QString::fromStdString(caption));
    // Names, file names and what records hold come into these texts: never read as markup, which
    // could format them or load an image from a file that never ends.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONWARNING:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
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
    QMessageBox::StandardButtons shown;
    for (const QMessageBox::StandardButton button : buttons) {
        shown |= button;
    }
    box->setStandardButtons(shown);
    const size_t defaultButton = (flags & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : 0;
    box->setDefaultButton(buttons[std::min(defaultButton, buttons.size() - 1)]);
    return box;
}

QIcon TStatIconProvider::icon(const QFileInfo& info) const {
    return QFileIconProvider::icon(info.isDir() ? Folder : File);
}

QString TStatIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) {
        return QStringLiteral("Folder");
    }
    if (!info.isFile()) {
        return QStringLiteral("Special file");
    }
    return info.suffix().isEmpty() ? QStringLiteral("File")
                                   : QStringLiteral("%1 file").arg(info.suffix());
}

std::unique_ptr<QFileDialog> MakeFileDialog(bool save, const std::string& caption,
                                            const std::string& fileName, const std::string& filter,
                                            QAbstractFileIconProvider& icons) {
    // File names are the system's bytes, which need not be UTF-8.
    const QString name = QFile::decodeName(QByteArray::fromStdString(fileName));
    auto dialog =
        std::make_unique<QFileDialog>(QApplication::activeWindow(), QString::fromStdString(caption),
                                      name, QString::fromStdString(filter));
    // Qt's own dialog, the one whose reading of the folder is ours to choose: icons and types from
    // what stat says, never from a file's contents (a pipe or a file of /proc there would hold
    // the window for good). It asks nothing about names itself (see FileName), and manages no
    // files (its box before a deletion would show the name as markup).
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons |
                       QFileDialog::DontConfirmOverwrite | QFileDialog::ReadOnly);
    dialog->setIconProvider(&icons);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name, in either mode: a name that is missing is named by the open that fails, in a box
    // of the game's, instead of one of the dialog's.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QFileInfo(name).suffix());
    return dialog;
}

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
