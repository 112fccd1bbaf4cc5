#include "platform/qt/SingleInstance.h"

#include "platform/core/Messages.h"
#include "platform/qt/Application.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace platform {

namespace {

// One frame per connection: a tag, the message number and its two parameters, little-endian.
constexpr char FrameTag[4] = {'P', 'M', 'S', 'G'};
constexpr qsizetype FrameSize = 4 + 4 + 8 + 8;
constexpr int WaitMilliseconds = 1000;

QByteArray EncodeFrame(uint16_t message, uintptr_t wParam, intptr_t lParam) {
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(FrameTag, 4);
    out << quint32(message) << quint64(wParam) << qint64(lParam);
    return frame;
}

// The message of a well-formed frame for the expected number, else nothing.
bool DecodeFrame(const QByteArray& frame, uint16_t expected, TMessage& message) {
    if (frame.size() != FrameSize || !frame.startsWith(QByteArray(FrameTag, 4))) {
        return false;
    }
    QDataStream in(frame.mid(4));
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 number = 0;
    quint64 wParam = 0;
    qint64 lParam = 0;
    in >> number >> wParam >> lParam;
    if (number != expected) {
        return false;
    }
    message = TMessage{number, uintptr_t(wParam), intptr_t(lParam), 0};
    return true;
}

bool Connect(QLocalSocket& socket, const QString& name) {
    socket.connectToServer(name);
    return socket.waitForConnected(WaitMilliseconds);
}

// Reads one frame from a new connection and hands its message to the application's hook. A peer
// that sends anything else, or nothing for a while, is cut off.
void Serve(QLocalSocket* socket, uint16_t message) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(2 * WaitMilliseconds, socket, [socket] { socket->abort(); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, message] {
        if (socket->bytesAvailable() < FrameSize) {
            return;
        }
        TMessage received;
        if (DecodeFrame(socket->read(FrameSize), message, received)) {
            if (TApplication* app = TApplication::Instance()) {
                app->PostAppMessage(received);
            }
        }
        socket->abort();
    });
}

} // namespace

QString InstanceSocketName(uint16_t message) {
    const QString base =
        QStringLiteral("pelta-%1-%2").arg(uint(getuid())).arg(message, 4, 16, QChar('0'));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(base);
    }
    return base;
}

TSingleInstance::TSingleInstance(uint16_t message) : Message(message) {
    const QString name = InstanceSocketName(message);
    QLocalSocket probe;
    if (Connect(probe, name)) {
        Previous = true;
        return;
    }
    // A socket that refuses connections was left by a copy that ended without closing it.
    if (probe.error() == QLocalSocket::ConnectionRefusedError) {
        QLocalServer::removeServer(name);
    }
    Server = std::make_unique<QLocalServer>();
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!Server->listen(name)) {
        Server.reset();
        // Another copy started listening at the same moment: it is the running one.
        QLocalSocket again;
        Previous = Connect(again, name);
        return;
    }
    QObject::connect(Server.get(), &QLocalServer::newConnection, Server.get(), [this] {
        while (QLocalSocket* socket = Server->nextPendingConnection()) {
            Serve(socket, Message);
        }
    });
}

TSingleInstance::~TSingleInstance() = default;

bool PostMessage(THwndBroadcast, uint16_t message, uintptr_t wParam, intptr_t lParam) {
    QLocalSocket socket;
    if (!Connect(socket, InstanceSocketName(message))) {
        return false;
    }
    socket.write(EncodeFrame(message, wParam, lParam));
    const bool sent = socket.waitForBytesWritten(WaitMilliseconds) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(WaitMilliseconds);
    }
    return sent;
}

} // namespace platform
