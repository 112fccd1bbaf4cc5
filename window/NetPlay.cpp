/*
 * Runs a network match between the board in this window and a partner's, from first connection to
 * last message. A host listens and a joiner connects; either socket becomes a line, and once the
 * line pairs, a match is built on it. Incoming messages go into a queue, and Advance hands them
 * over one at a time as the board becomes ready, starting and closing games on the way. It has to
 * be called repeatedly, because a message the board cannot take yet stays queued until a later
 * call. Finish ends the match and acts only once.
 */
#include "window/NetPlay.h"

#include "game/FlagGuard.h"
#include "net/JoinCode.h"
#include "net/NetError.h"
#include "net/SharedDraws.h"
#include "platform/core/SysUtils.h"
#include "records/TraceWriter.h"
#include "window/NetLine.h"
#include "window/PeltaScreen.h"

#include <QDateTime>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

#include <sstream>

using platform::Format;

namespace {

// A window plays one game after another for as long as both sides ask for the next; the match's
// count of games is only the bound both sides agree on, and it bounds the partner's frames.
constexpr uint16_t MatchGames = 1000;
// Pairing attempts a host allows in a minute; a connection beyond them is closed unanswered, so
// that no one tries codes faster than that.
constexpr std::size_t AttemptsPerMinute = 3;

// The addresses a partner on the local network can reach this computer at: IPv4 and IPv6 of the
// interfaces that are up, without loopback and link-local ones (which need an interface named).
std::vector<std::string> LanAddresses() {
    std::vector<std::string> out;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.isLinkLocal() || address.isMulticast()) {
            continue;
        }
        if (address.protocol() == QAbstractSocket::IPv4Protocol ||
            address.protocol() == QAbstractSocket::IPv6Protocol) {
            out.push_back(address.toString().toStdString());
        }
    }
    return out;
}

} // namespace

TNetPlay::TNetPlay(TPeltaScreen& game, TNetRequest request, THooks hooks, QObject* parent)
    : QObject(parent), Game(game), Request(std::move(request)), Hooks(std::move(hooks)) {}

TNetPlay::~TNetPlay() {
    // A window that closes in a match tells the partner, which would otherwise wait for it.
    if (!Over && Match != nullptr && Line != nullptr) {
        // Unlike Leave, this path does not call Hooks.Ended, so a window being destroyed gets no
        // callback.
        Line->Send(TLeave{TLeaveReason::Ended});
        Line->Close();
    }
}

// For a joiner, true means only that connecting has begun: a failure comes later through
// LineFailed and reaches the player by Hooks.Ended, not through why.
bool TNetPlay::Start(std::string& why) {
    if (Request.Role == TRole::Join) {
        auto* socket = new QTcpSocket(this);
        // The line is set up on the socket before connecting, so its hooks are in place for
        // whatever the connection reports.
        OpenLine(socket);
        socket->connectToHost(QString::fromStdString(Request.Host), Request.Port);
        Hooks.Waiting(Format("Connecting to %s on port %d\u2026", Request.Host, Request.Port));
        return true;
    }
    Server = new QTcpServer(this);
    Server->setMaxPendingConnections(1);
    if (!Server->listen(QHostAddress::Any, Request.Port)) {
        why = Format("Cannot listen on port %d: %s.", Request.Port,
                     Server->errorString().toStdString());
        return false;
    }
    Request.Code = MakeJoinCode();
    connect(Server, &QTcpServer::newConnection, this, &TNetPlay::Accept);
    Hooks.Waiting(HostingText());
    return true;
}

std::string TNetPlay::HostingText() const {
    std::string addresses;
    for (const std::string& address : LanAddresses()) {
        addresses += (addresses.empty() ? "" : ", ") + address;
    }
    // The port is read from the server, not the request: a request for port 0 lets the system pick
    // one, and the partner needs the real number.
    return Format("Waiting for a partner on port %d.\nThis computer's addresses: %s\nJoin code: %s",
                  Server->serverPort(), addresses.empty() ? "none found" : addresses, Request.Code);
}

void TNetPlay::Accept() {
    while (QTcpSocket* socket = Server->nextPendingConnection()) {
        const int64_t now = QDateTime::currentMSecsSinceEpoch();
        // The window slides. With attempts at 0, 20 and 40 seconds, a connection at 50 is refused,
        // while one at 61 finds the first entry dropped and may pair. Refused connections are not
        // recorded, so they do not prolong the wait.
        while (!Attempts.empty() && now - Attempts.front() > 60'000) {
            Attempts.pop_front();
        }
        // One partner at a time, and only a few attempts a minute: the others are closed unheard.
        if ((Line != nullptr && !Line->Failed()) || Match != nullptr ||
            Attempts.size() >= AttemptsPerMinute) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Attempts.push_back(now);
        OpenLine(socket);
    }
}

void TNetPlay::OpenLine(QTcpSocket* socket) {
    TNetLine::THooks hooks;
    hooks.Paired = [this] { Paired(); };
    hooks.Received = [this](const TMessage& message) { Received(message); };
    hooks.Failed = [this](const std::string& why, bool wrongCode, bool dropped) {
        LineFailed(why, wrongCode, dropped);
    };
    Line = new TNetLine(socket, Request.Role, Request.Code, std::move(hooks), this);
}

// Pairing alone does not make a running match: InMatch stays false until the match has also
// greeted the partner, and a host whose line fails before that goes back to waiting.
void TNetPlay::Paired() {
    Match = std::make_unique<TNetMatch>(Game, Request.Role, TSeat{Request.Name, Request.Level},
                                        MatchGames, PELTA_VERSION,
                                        [this](const TMessage& message) { Line->Send(message); });
    Match->Start();
    Line->ExpectAnswer(true);
}

void TNetPlay::LineFailed(const std::string& why, bool wrongCode, bool /*dropped*/) {
    const bool greeted = Match != nullptr && Match->Greeted();
    if (!greeted && Request.Role == TRole::Host && !Over) {
        // A partner that failed to pair: the host goes on waiting, with a new code after a
        // wrong one so that each code is tried once.
        Match.reset();
        // The count is taken over before the line is dropped, so BytesSent never goes down.
        // Deletion is deferred because this runs inside a hook called by that same line.
        SentBefore += Line->BytesSent();
        Line->deleteLater();
        Line = nullptr;
        if (wrongCode) {
            Request.Code = MakeJoinCode();
        }
        Hooks.Waiting(Format("A partner failed to pair: %s\n\n", why) + HostingText());
        return;
    }
    Finish(greeted ? Format("%s The game ends without a result.", why) : why, std::nullopt);
}

void TNetPlay::Received(const TMessage& message) {
    // Leaving passes everything still waiting: nothing after it counts.
    if (std::holds_alternative<TLeave>(message)) {
        Queue.clear();
    }
    Queue.push_back(message);
    Advance();
}

// Only the front of the queue is tested, so a message that must wait also holds back those behind
// it and the order of arrival is kept. A turn of 0 means that no game is in progress on the board.
bool TNetPlay::CanTake(const TMessage& message) const {
    const TGameState& state = Game.GameState();
    if (std::holds_alternative<TMove>(message)) {
        return Started && Game.PersonToMove() && state.Turn == Match->RemotePlayer() &&
               !state.Animating;
    }
    if (std::holds_alternative<TGameStart>(message)) {
        return Match->GameClosed() && !Started;
    }
    if (std::holds_alternative<TGameEnd>(message)) {
        return Started && state.Turn == 0;
    }
    return true;
}

void TNetPlay::Advance() {
    // A call that comes back here while Deliver is running does nothing; the outer loop reads the
    // queue again and finds what was added.
    if (Delivering || Match == nullptr || Over) {
        return;
    }
    const TFlagGuard delivering(Delivering);
    try {
        Deliver();
    } catch (const EPartnerLeft&) {
        const std::string name = Match->Partner().Name;
        // Leaving counts as a loss only while a game is in progress; between games, or after the
        // last move, it just ends the match.
        Finish(Started && Game.GameState().Turn != 0
                   ? Format("%s left the game: it counts as a loss for %s.", name, name)
                   : Format("%s ended the network game.", name),
               std::nullopt);
    } catch (const ETimedOut& e) {
        Finish(e.Message + " The game ends without a result.", TLeaveReason::GaveUp);
    } catch (const ENetError& e) {
        Finish(e.Message + " The game ends without a result.", TLeaveReason::Refused);
    }
}

// Each pass first does what the board has come to, then takes at most one message, since either
// can make the other possible. For example, a waiting TGameEnd is taken, the next pass finds the
// game closed and clears Started, and only then can a TGameStart queued behind it be taken.
void TNetPlay::Deliver() {
    for (;;) {
        // A search still running holds the new game back; a later Advance tries again.
        if (Match->Greeted() && Match->GameReady() && !Started && !Game.IsSearching()) {
            // Both sides' first links are in: the board and the first offer may be drawn.
            if (Match->GameNumber() == 1) {
                Game.DrawFirstStarter();
            }
            Started = true;
            Game.NewGame();
        }
        if (Started && !EndSent && Game.GameState().Turn == 0 && !Match->AwaitsLink() &&
            Game.PlayedGames.Current() != nullptr) {
            // This is a copy: it takes the match's game number for the digest, while the window's
            // own record keeps its number. EndSent makes sure the digest is sent once a game,
            // although Deliver runs after every tick.
            TGameRecord record = Game.PlayedGames.Current()->Record;
            record.Number = Match->GameNumber();
            std::ostringstream trace;
            WriteTrace(trace, record);
            EndSent = true;
            Match->EndGame(RecordDigest(trace.str()));
        }
        if (EndSent && Match->GameClosed()) {
            Started = false;
            EndSent = false;
            Asked = false;
            if (Match->Done()) {
                Finish("Every game of the match has been played.", std::nullopt);
                return;
            }
            Hooks.Waiting(
                Format("New game (Ctrl+N) asks %s for the next game.", Match->Partner().Name));
        }
        if (Queue.empty() || !CanTake(Queue.front())) {
            break;
        }
        const TMessage message = std::move(Queue.front());
        Queue.pop_front();
        // Noted before Receive, so that the set-up below runs only for the message that completes
        // the greeting.
        const bool greeted = Match->Greeted();
        Match->Receive(message);
        if (!greeted && Match->Greeted()) {
            if (Server != nullptr) {
                Server->close(); // one partner a match
            }
            Line->LimitFrames(1 + uint64_t(MatchGames) * (ChainLinks + 4));
            // The partner's seat stays at level 0, a person, so the board waits for a choice
            // instead of searching; CanTake relies on this through PersonToMove. With this side as
            // player 2 at level 5, the array is 0, 0, 5.
            std::array<uint8_t, 3> levels{};
            levels[Match->LocalPlayer()] = Request.Level;
            Game.SetPlayers(levels, Match->SeatNames());
            Game.ResetScores();
            Hooks.Began();
            // The first game begins without the player asking, so it is marked as asked; otherwise
            // the partner's TGameStart would bring up the prompt for a next game.
            Asked = true;
            Match->BeginGame();
        } else if (std::holds_alternative<TGameStart>(message) && !Asked) {
            Hooks.Waiting(Format("%s asks for the next game: New game (Ctrl+N) begins it.",
                                 Match->Partner().Name));
        }
    }
    // An answer is due until the greeting is done, while a link is awaited, and from sending the
    // digest until the game closes. A partner thinking about a move is not by itself a reason to
    // expect one.
    Line->ExpectAnswer(!Match->Greeted() || Match->AwaitsLink() || EndSent);
}

uint8_t TNetPlay::RemotePlayer() const {
    return InMatch() ? Match->RemotePlayer() : 0;
}

const std::string& TNetPlay::PartnerName() const {
    // The function returns a reference, so the empty name has to outlive the call.
    static const std::string none;
    return Match != nullptr && Match->Greeted() ? Match->Partner().Name : none;
}

void TNetPlay::MovingLocally(uint8_t steps) {
    // Moves made for the partner's seat, or outside a running match game, are not reported.
    if (!InMatch() || !Started || Game.GameState().Turn != Match->LocalPlayer()) {
        return;
    }
    try {
        Match->LocalMove(steps);
        Line->ExpectAnswer(true);
    } catch (const ENetError& e) {
        Finish(e.Message + " The game ends without a result.", TLeaveReason::Refused);
    }
}

bool TNetPlay::CanAskNextGame() const {
    return InMatch() && Match->GameClosed() && !Asked;
}

void TNetPlay::AskNextGame() {
    if (!CanAskNextGame()) {
        return;
    }
    Asked = true;
    Match->BeginGame();
    Hooks.Waiting(Format("Waiting for %s to begin the next game\u2026", Match->Partner().Name));
    // The partner may have asked already, in which case the game can begin now.
    Advance();
}

void TNetPlay::Leave() {
    Finish("The network game has ended.", TLeaveReason::Ended);
}

uint64_t TNetPlay::BytesSent() const {
    // Finish closes the line but keeps the pointer, so the total can still be read after the
    // match.
    return SentBefore + (Line != nullptr ? Line->BytesSent() : 0);
}

void TNetPlay::Finish(const std::string& why, std::optional<TLeaveReason> tell) {
    if (Over) {
        return;
    }
    // Set before anything is closed, so that a failure the line reports during the shutdown ends
    // in the early return above and Hooks.Ended is called once.
    Over = true;
    // The message has to go out before the line is closed below. Callers pass no reason when the
    // line has failed, the partner has left or every game has been played.
    if (tell && Line != nullptr && Match != nullptr) {
        Line->Send(TLeave{*tell});
    }
    // The offers are the window's own again.
    Match.reset();
    Queue.clear();
    if (Server != nullptr) {
        Server->close();
    }
    if (Line != nullptr) {
        Line->Close();
    }
    Hooks.Ended(why);
}
