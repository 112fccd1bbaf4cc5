// A network game in the window: the host's listener or the joiner's connection, the line, and the
// match that checks every move of the partner and draws the offers from both sides' random
// numbers. What the partner sends waits in a queue until the game on the board can take it (a
// move once its offer is on the board, the next game's commitment once this one is closed), so
// that both boards go through the same moves whatever each side's animation speed.
#pragma once

#include "net/Messages.h"
#include "net/NetMatch.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class QTcpServer;
class TNetLine;
class TPeltaScreen;

struct TNetRequest {
    TRole Role = TRole::Host;
    std::string Name;
    uint8_t Level = 0; // this side's seat: 0 a person, 1..10 the search, or a Perfect player
    std::string Host;  // joining: the host's name or address
    uint16_t Port = 0; // hosting: 0 for any free port
    std::string Code;  // joining: the code as normalised; hosting: made here
};

class TNetPlay : public QObject {
public:
    struct THooks {
        // What this side waits for, in words for the player (hosting: the addresses, port and
        // code the partner needs).
        std::function<void(const std::string&)> Waiting;
        // The partner is known: the seats are set, the first game follows.
        std::function<void()> Began;
        // The match is over, with the reason in words for the player; the line is closed.
        std::function<void(const std::string&)> Ended;
    };

    TNetPlay(TPeltaScreen& game, TNetRequest request, THooks hooks, QObject* parent);
    ~TNetPlay() override;
    // Listens or connects. False, with the reason, when a host cannot listen.
    bool Start(std::string& why);

    // The partner's seat while a match runs, else 0: the board takes no choice for it.
    uint8_t RemotePlayer() const;
    const std::string& PartnerName() const;
    bool InMatch() const { return Match != nullptr && Match->Greeted() && !Over; }
    // The next offer waits for the partner's random numbers: the playback holds meanwhile.
    bool HoldsPlayback() const { return InMatch() && Match->AwaitsLink(); }
    // This side is about to play steps: the partner is told first, with this side's link.
    void MovingLocally(uint8_t steps);
    // Hands the partner's messages to the match as far as the board can take them, and does
    // what the game on the board has come to (its start, its end); called after every tick.
    void Advance();
    // Between games: this side asks for the next one; it begins once the partner asks too.
    bool CanAskNextGame() const;
    void AskNextGame();
    // This side ends the match; the partner is told.
    void Leave();
    // Bytes this side has sent over its line.
    uint64_t BytesSent() const;

private:
    void Accept();
    void OpenLine(class QTcpSocket* socket);
    void LineFailed(const std::string& why, bool wrongCode, bool dropped);
    void Paired();
    void Received(const TMessage& message);
    bool CanTake(const TMessage& message) const;
    void Deliver();
    void Finish(const std::string& why, std::optional<TLeaveReason> tell);
    std::string HostingText() const;

    TPeltaScreen& Game;
    TNetRequest Request;
    THooks Hooks;
    QTcpServer* Server = nullptr;
    TNetLine* Line = nullptr;
    std::unique_ptr<TNetMatch> Match;
    std::deque<TMessage> Queue;
    std::deque<int64_t> Attempts; // when the host's last pairings began, in ms
    bool Started = false;         // the match's current game is on the board
    bool EndSent = false;         // its record's digest has gone to the partner
    bool Asked = false;           // this side has asked for the next game
    bool Over = false;
    bool Delivering = false;
    uint64_t SentBefore = 0; // bytes of lines closed before the one that paired
};
