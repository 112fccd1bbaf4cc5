// pelta-screenshot OUT.png [SECONDS]: starts the game, lets two level-4 computers play for a few
// seconds, and writes what the main window shows: the picture in the README. Every box and dialog
// is answered with OK, so it needs no hands.
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "window/Main2.h"
#include "window/Startup.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // A scratch directory takes the settings the window writes at the end, so the player's own
    // settings file is left as it was; as the runtime folder it also keeps this copy apart from a
    // game the player is running, which would otherwise be brought to the front instead.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "pelta-screenshot: cannot make a scratch directory\n");
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.path()));
    // The picture is the window's own drawing, so it is made off screen unless told otherwise:
    // no display is needed, and the game plays as in an active window without a window manager.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    platform::TApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool secondsOk = true;
    const int seconds = args.size() == 3 ? args[2].toInt(&secondsOk) : 8;
    if (args.size() < 2 || args.size() > 3 || !secondsOk || seconds < 1) {
        std::fprintf(stderr, "usage: pelta-screenshot OUT.png [SECONDS]\n");
        return 2;
    }
    const QString out = QDir::current().absoluteFilePath(args[1]);

    auto answers = std::make_unique<platform::TScriptedModalHandler>();
    answers->OnShowModal = [](QDialog&) { return int(QDialog::Accepted); };
    platform::SetModalHandler(std::move(answers));

    // Once the window is up, both players are level-4 computers, so the game plays by itself.
    QTimer setUp;
    QObject::connect(&setUp, &QTimer::timeout, [&] {
        if (FormPelta2 == nullptr) {
            return;
        }
        setUp.stop();
        IniFileName = scratch.filePath("pelta.ini").toStdString();
        FormPelta2->SetPlayers({0, 4, 4}, {"", "Ann", "Computer"});
        FormPelta2->ShowStatus(TStatusKind::Repeat, 0, 0);
        FormPelta2->DrawScorePanel();
        FormPelta2->ComputerMove();
    });
    setUp.start(50);
    bool saved = false;
    QTimer::singleShot(seconds * 1000, [&] {
        if (FormPelta2 != nullptr) {
            saved = FormPelta2->grab().save(out, "PNG");
            FormPelta2->close();
        }
    });
    RunPelta(app);
    if (!saved) {
        std::fprintf(stderr, "pelta-screenshot: could not write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
