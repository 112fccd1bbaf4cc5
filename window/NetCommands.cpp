// The main window's network game: the form that hosts or joins, the seats and scores the match
// sets while it lasts, and the window's own seats back once it ends.
#include "window/Main2.h"

#include "dialogs/NetPlay.h"
#include "net/Address.h"
#include "net/JoinCode.h"
#include "platform/core/Messages.h"
#include "window/NetPlay.h"

void TFormPelta2::NetPlayClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    if (DlgNetPlay == nullptr) {
        DlgNetPlay = new TDlgNetPlay(this);
        DlgNetPlay->SetName(Names()[1]);
        DlgNetPlay->OnStart = [this] { Guarded([this] { StartNetPlay(); }); };
        DlgNetPlay->OnStop = [this] {
            if (Net != nullptr) {
                Net->Leave();
            }
        };
        DlgNetPlay->ShowForm("");
    }
    DlgNetPlay->show();
    DlgNetPlay->raise();
    DlgNetPlay->activateWindow();
}

void TFormPelta2::NetTick() {
    // The next offer of a network game waits for the partner's random numbers.
    if (Net == nullptr || !Net->HoldsPlayback()) {
        tmrTickTimer();
    }
    if (Net != nullptr) {
        Net->Advance();
    }
}

void TFormPelta2::NetMoving(uint8_t steps) {
    if (Net != nullptr) {
        Net->MovingLocally(steps);
    }
}

bool TFormPelta2::NetNewGame() {
    if (!InNetGame()) {
        return false;
    }
    // Between games of a match it asks the partner for the next; in a game it cannot.
    if (Net->CanAskNextGame()) {
        Net->AskNextGame();
    } else {
        RefusedInNetGame("A network game is played to its end, or ended in Play over the "
                         "network\u2026.");
    }
    return true;
}

void TFormPelta2::EndNetOnClose() {
    delete Net; // tells a partner in a match that this side has gone
    Net = nullptr;
}

bool TFormPelta2::InNetGame() const {
    return Net != nullptr && Net->InMatch();
}

bool TFormPelta2::RefusedInNetGame(const char* what) {
    if (!InNetGame()) {
        return false;
    }
    ShowMessageBox(what, "Pelta", platform::MB_OK);
    return true;
}

void TFormPelta2::StartNetPlay() {
    if (Net != nullptr) {
        return;
    }
    TNetRequest request;
    request.Role = DlgNetPlay->Hosting() ? TRole::Host : TRole::Join;
    request.Name = DlgNetPlay->Name();
    request.Level = DlgNetPlay->Level();
    // Both sides show the name in their status line and score panel, and the partner's is
    // checked as printable ASCII of at most MaxNameBytes.
    const bool nameFits = !request.Name.empty() && request.Name.size() <= MaxNameBytes &&
                          std::all_of(request.Name.begin(), request.Name.end(),
                                      [](char c) { return c >= ' ' && c <= '~'; });
    if (!nameFits) {
        DlgNetPlay->ShowForm("Your name must be 1 to 64 letters, digits or signs without "
                             "accents.");
        return;
    }
    if (request.Role == TRole::Join) {
        const std::optional<THostPort> address = ParseHostPort(DlgNetPlay->Address());
        const std::optional<std::string> code = NormaliseJoinCode(DlgNetPlay->Code());
        if (!address || !code) {
            DlgNetPlay->ShowForm(!address ? "Type the host's address, with :port after it when "
                                            "the host says a port other than 47411."
                                          : "The join code is 6 to 8 of the letters and digits "
                                            "the host shows.");
            return;
        }
        request.Host = address->Host;
        request.Port = address->Port;
        request.Code = *code;
    } else {
        // PELTA_NET_PORT lets the tests host on a free port; nothing else reads it.
        const QByteArray port = qgetenv("PELTA_NET_PORT");
        request.Port = port.isEmpty() ? DefaultPort : static_cast<uint16_t>(port.toUInt());
    }
    LocalLevels = Levels();
    LocalNames = Names();
    TNetPlay::THooks hooks;
    // The form is not brought up by itself during a match: the board plays only while the
    // window is active.
    hooks.Waiting = [this](const std::string& text) { DlgNetPlay->ShowBusy(text, InNetGame()); };
    hooks.Began = [this] { NetBegan(); };
    hooks.Ended = [this](const std::string& why) { NetEnded(why); };
    Net = new TNetPlay(*this, std::move(request), std::move(hooks), this);
    std::string why;
    if (!Net->Start(why)) {
        Net->deleteLater();
        Net = nullptr;
        DlgNetPlay->ShowForm(why);
    }
}

void TFormPelta2::NetBegan() {
    RemoteSeat = Net->RemotePlayer();
    DlgNetPlay->ShowBusy("Playing with " + Net->PartnerName() + ".", true);
    // The board plays only while the window is active: the form steps aside for the game.
    DlgNetPlay->hide();
    activateWindow();
    DrawScorePanel();
}

void TFormPelta2::NetEnded(const std::string& why) {
    const bool wasInMatch = RemoteSeat != 0;
    RemoteSeat = 0;
    Net->deleteLater();
    Net = nullptr;
    DlgNetPlay->ShowForm(why);
    DlgNetPlay->show();
    if (!wasInMatch) {
        return;
    }
    // The window's own seats come back with a series of their own; a game the match left
    // unfinished gives way to a new one, a finished one stays on the board.
    SetPlayers(LocalLevels, LocalNames);
    ResetSeries();
    DrawScorePanel();
    if (GameState().Turn != 0) {
        NewGame();
    }
}
