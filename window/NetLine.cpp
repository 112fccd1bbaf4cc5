#include "window/NetLine.h"

#include "net/NetError.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>

using namespace std::chrono;

namespace {

// The pairing, from the connection to the first sealed message, takes milliseconds on a local
// network; a partner that needs longer is not one.
constexpr milliseconds PairingTime{10'000};
// A link or a record's digest is sent the moment it is due; one missing this long is lost.
constexpr milliseconds AnswerTime{30'000};
// The pairing's frames, and after it the partner's frames at once and in a second: a person's
// game sends a few a second, two computers at Instant a few dozen.
constexpr uint64_t PairingFrames = 4;
constexpr uint32_t FrameBurst = 200;
constexpr uint32_t FramesPerSecond = 2'000;
// The kernel's probes of an idle line: a partner whose machine or network went is noticed within
// about 25 seconds while a person thinks.
constexpr int KeepIdleSeconds = 10;
constexpr int KeepIntervalSeconds = 5;
constexpr int KeepProbes = 3;

uint64_t NowMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<uint64_t>(clock.elapsed());
}

void WatchIdleLine(QTcpSocket& socket) {
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd >= 0) {
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &KeepIdleSeconds, sizeof KeepIdleSeconds);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &KeepIntervalSeconds,
                   sizeof KeepIntervalSeconds);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &KeepProbes, sizeof KeepProbes);
    }
}

} // namespace

TNetLine::TNetLine(QTcpSocket* socket, TRole role, const std::string& code, THooks hooks,
                   QObject* parent)
    : QObject(parent), Socket(socket), Hooks(std::move(hooks)),
      Budget(FrameBurst, FramesPerSecond, PairingFrames), Deadline(new QTimer(this)) {
    Socket->setParent(this);
    Pairing.emplace(role, code);
    Deadline->setSingleShot(true);
    connect(Deadline, &QTimer::timeout, this, [this] {
        Fail(Channel ? ETimedOut().Message : "The partner did not pair in time.", false, true);
    });
    Deadline->start(PairingTime);
    connect(Socket, &QTcpSocket::readyRead, this, &TNetLine::ReadFrames);
    connect(Socket, &QTcpSocket::disconnected, this,
            [this] { Fail("The line to the partner dropped.", false, true); });
    connect(Socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        Fail(Socket->errorString().toStdString(), false, true);
    });
    if (Socket->state() == QAbstractSocket::ConnectedState) {
        Connected();
    } else {
        connect(Socket, &QTcpSocket::connected, this, &TNetLine::Connected);
    }
}

TNetLine::~TNetLine() = default;

void TNetLine::Connected() {
    WatchIdleLine(*Socket);
    try {
        for (const TBytes& frame : Pairing->Start()) {
            SendFrame(frame);
        }
    } catch (const ENetError& e) {
        Fail(e.Message, false, false);
    }
}

void TNetLine::LimitFrames(uint64_t total) {
    Budget = TFrameBudget(FrameBurst, FramesPerSecond, total);
}

void TNetLine::SendFrame(const TBytes& payload) {
    const TBytes frame = EncodeFrame(payload);
    Socket->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    Sent += frame.size();
}

void TNetLine::Send(const TMessage& message) {
    if (!Dead && Channel) {
        SendFrame(Channel->Seal(EncodeMessage(message)));
    }
}

void TNetLine::ExpectAnswer(bool expect) {
    if (!Channel || Dead || expect == Expecting) {
        return;
    }
    Expecting = expect;
    if (expect) {
        Deadline->start(AnswerTime);
    } else {
        Deadline->stop();
    }
}

void TNetLine::ReadFrames() {
    try {
        while (!Dead) {
            while (std::optional<TBytes> frame = Reader.Next()) {
                Budget.Take(NowMs());
                Handle(*frame);
                if (Dead) {
                    return;
                }
            }
            // No more than the reader takes: a flood stays in the kernel's buffers.
            const QByteArray bytes = Socket->read(static_cast<qint64>(Reader.Wanted()));
            if (bytes.isEmpty()) {
                return;
            }
            Reader.Feed({reinterpret_cast<const uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size())});
        }
    } catch (const EWrongCode& e) {
        Fail(e.Message, true, false);
    } catch (const ENetError& e) {
        Fail(e.Message, false, false);
    }
}

void TNetLine::Handle(const TBytes& frame) {
    if (Channel) {
        const TMessage message = DecodeMessage(Channel->Open(frame));
        // An answer is owed again only once the owner says so.
        if (Expecting) {
            Expecting = false;
            Deadline->stop();
        }
        Hooks.Received(message);
        return;
    }
    for (const TBytes& reply : Pairing->Receive(frame)) {
        SendFrame(reply);
    }
    if (Pairing->Done()) {
        Channel = Pairing->TakeChannel();
        Pairing.reset();
        Deadline->stop();
        Hooks.Paired();
    }
}

void TNetLine::Fail(const std::string& why, bool wrongCode, bool dropped) {
    if (!Dead) {
        Shut(false);
        Hooks.Failed(why, wrongCode, dropped);
    }
}

void TNetLine::Close() {
    if (!Dead) {
        Shut(true);
    }
}

void TNetLine::Shut(bool flush) {
    Dead = true;
    Deadline->stop();
    Socket->disconnect(this);
    if (flush) {
        Socket->flush();
        Socket->disconnectFromHost();
    } else {
        Socket->abort();
    }
}
