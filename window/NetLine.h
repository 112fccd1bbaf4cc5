// The line to the partner in the window: a TCP socket of QtNetwork on the window's event loop, so
// that nothing ever waits in a call. It pairs by the join code, then carries sealed messages both
// ways; frames beyond their limits, a pairing that takes too long or an answer that does not come
// end it, and it says once why.
#pragma once

#include "net/Frames.h"
#include "net/Messages.h"
#include "net/Pairing.h"
#include "net/SecureChannel.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTcpSocket;
class QTimer;

class TNetLine : public QObject {
public:
    struct THooks {
        std::function<void()> Paired; // the first sealed message may go out
        std::function<void(const TMessage&)> Received;
        // The line has failed and is closed; wrongCode when the codes of the two sides differ,
        // dropped when the line itself went (the partner may come back).
        std::function<void(const std::string& why, bool wrongCode, bool dropped)> Failed;
    };

    // Takes the socket, connected or connecting, as its child; the pairing begins once it is
    // connected and must end within PairingTime.
    TNetLine(QTcpSocket* socket, TRole role, const std::string& code, THooks hooks,
             QObject* parent);
    ~TNetLine() override;

    // After the pairing: this many frames from the partner in all, from now on.
    void LimitFrames(uint64_t total);
    void Send(const TMessage& message);
    // Whether the partner owes an answer that a machine gives at once (a link, a record's digest):
    // while it does, AnswerTime bounds the wait. A person's move is waited for without a limit;
    // the socket's keep-alive notices a partner that has gone.
    void ExpectAnswer(bool expect);
    bool Failed() const { return Dead; }
    // Closes the line once what has been sent is out; nothing more is heard from it.
    void Close();
    uint64_t BytesSent() const { return Sent; }

private:
    void Connected();
    void ReadFrames();
    void Handle(const TBytes& frame);
    void SendFrame(const TBytes& payload);
    void Fail(const std::string& why, bool wrongCode, bool dropped);
    // Nothing more is heard from the line; flush: what has been sent goes out first.
    void Shut(bool flush);

    QTcpSocket* Socket;
    THooks Hooks;
    std::optional<TPairing> Pairing;
    std::unique_ptr<TSecureChannel> Channel;
    TFrameReader Reader;
    TFrameBudget Budget;
    QTimer* Deadline;
    bool Expecting = false;
    bool Dead = false;
    uint64_t Sent = 0;
};
