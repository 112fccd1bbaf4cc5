#include "window/Startup.h"

#include "dialogs/About.h"
#include "dialogs/Help.h"
#include "dialogs/Names.h"
#include "dialogs/Players.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Graphics.h"
#include "platform/core/Messages.h"
#include "platform/core/Random.h"
#include "platform/core/Sound.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/SingleInstance.h"
#include "window/AppIdentity.h"
#include "window/GameFiles.h"
#include "window/Main2.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace platform;

namespace {

const std::vector<std::string> NeededFiles{"pelta.bx4"};

// The global form references point at live forms only while the main window exists.
class TFormReferences {
public:
    ~TFormReferences() {
        FormPelta2 = nullptr;
        FormNames = nullptr;
        DlgAbout = nullptr;
        DlgPlayers = nullptr;
        DlgHelp = nullptr;
    }
};

} // namespace

bool CheckDisplay() {
    int depth = 0;
    {
        TScreenDC screen;
        depth = GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
    }
    switch (static_cast<uint16_t>(depth)) {
    case 1:
        MessageBox("This program cannot be played on a monochrome display.", "Error",
                   MB_OK | MB_ICONERROR);
        return false;
    case 4:
        return MessageBox("This program is designed for a 256-color display. You are running a "
                          "16-color display. This will adversely affect the appearance of the "
                          "graphics used in the game. Continue anyway?",
                          "Warning", MB_YESNO | MB_ICONWARNING) == IDYES;
    default:
        return true;
    }
}

bool CheckNeededFiles() {
    return CheckNeededFiles(ProgramFileName());
}

bool CheckNeededFiles(const std::string& programFile) {
    // The data directory is the program's own, or an installation's shared folder; it keeps its
    // root ("/" stays the root). A failure to change to it is left to the file test below.
    SetCurrentDir(FindGameFiles(programFile).DataDir);
    for (const std::string& name : NeededFiles) {
        if (!FileExists(name)) {
            MessageBox("Sorry! Pelta cannot find the needed file \"" + name + "\".", "Error",
                       MB_OK | MB_ICONERROR);
            return false;
        }
    }
    return true;
}

int RunPelta(TApplication& app, bool debugMoves) {
    return RunPelta(app, ProgramFileName(), debugMoves);
}

int RunPelta(TApplication& app, const std::string& programFile, bool debugMoves) {
    const TGameFiles files = FindGameFiles(programFile);
    SetAppIdentity(files.IconDir);
    if (!CheckDisplay()) {
        return 0;
    }
    CheckInstanceMsg = RegisterWindowMessage("Check for Pelta Instance");
    // The running copy listens for the message as long as it runs; a later copy hands it over and
    // ends without a word.
    TSingleInstance instance(CheckInstanceMsg);
    if (instance.PreviousInstance()) {
        PostMessage(HWND_BROADCAST, CheckInstanceMsg, 0, 0);
        return 0;
    }
    if (!CheckNeededFiles(programFile)) {
        return 0;
    }
    Randomize();
    app.ProcessMessages();
    app.SetTitle("Pelta");

    TFormReferences references;
    auto mainForm = std::make_unique<TFormPelta2>(nullptr, debugMoves);
    FormPelta2 = mainForm.get();
    // The main window's first frame comes first; the dialog forms, in their order, and the sound
    // player's output, which that frame does not need, follow it, before the opening screen.
    mainForm->OnFirstFrame = [&app, form = mainForm.get(), soundModule = files.SoundModule] {
        // The dialogs are the main window's: they stay above it, and the program ends when it
        // closes.
        FormNames = new TFormNames(form);
        DlgAbout = new TDlgAbout(form);
        DlgPlayers = new TDlgPlayers(form);
        DlgHelp = new TDlgHelp(form);
        app.StartSound(soundModule);
    };
    mainForm->show();
    app.Run();
    return 0;
}

int EndPelta(int status) {
    if (!CloseSoundBackend()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
