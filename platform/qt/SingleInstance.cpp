#include "platform/qt/SingleInstance.h"

#include "platform/core/FileDescriptor.h"
#include "platform/core/Messages.h"
#include "platform/qt/Application.h"
#include "platform/qt/InstanceFrame.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A plain local socket of the system: the running copy needs no more than to accept a frame now and
// then, and leaving Qt Network out makes the start 1.5 MB lighter.
namespace platform {

namespace {

constexpr int WaitMilliseconds = 1000;

// A socket address for the path, false when the path does not fit.
bool MakeAddress(const QString& name, sockaddr_un& address) {
    const QByteArray path = QFile::encodeName(name);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// A connected socket to the name, or -1 with the reason in error (ECONNREFUSED for a socket that
// nobody listens on any more), taken as the failing call left it.
int Connect(const QString& name, int& error) {
    sockaddr_un address;
    if (!MakeAddress(name, address)) {
        error = ENAMETOOLONG;
        return -1;
    }
    TFileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) {
        error = errno;
        return -1;
    }
    int result = 0;
    do {
        result = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        error = result == 0 ? 0 : errno;
    } while (result != 0 && error == EINTR);
    return result == 0 ? fd.Release() : -1;
}

int Connect(const QString& name) {
    int ignored = 0;
    return Connect(name, ignored);
}

// Set by tests (SetInstanceFolderOwner); empty: the owner the file system gives.
TFolderOwner FolderOwner;

// Whether the folder may hold the socket: a folder itself (not a link to one) of the user's own
// that nobody else may enter, so that no other user can hold the socket's name there and make the
// game believe it runs already.
bool IsPrivateFolder(const QString& folder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    const uid_t owner = FolderOwner ? FolderOwner(folder, info.st_uid) : info.st_uid;
    return owner == ::getuid() && (info.st_mode & 077) == 0;
}

// Where the socket goes: the session's runtime folder when it is private, else the folder that the
// toolkit and ./play make in its place, in the temporary directory and named after the user, so
// that every copy finds the same socket.
struct TSocketFolder {
    QString Folder;  // empty when neither folder is safe
    QString Refused; // the fallback folder when it is not safe, to be reported
};

TSocketFolder SocketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime)) {
        return {runtime, {}};
    }
    const passwd* user = ::getpwuid(::getuid());
    const QString name =
        user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString::number(uint(::getuid()));
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("runtime-") + name);
    // Made closed to others from the start (the mode only loses bits to the umask), or there
    // already.
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    if (!IsPrivateFolder(folder)) {
        return {{}, folder};
    }
    return {folder, {}};
}

QString SocketName(const QString& folder, uint16_t message) {
    if (folder.isEmpty()) {
        return {};
    }
    return QDir(folder).filePath(
        QStringLiteral("pelta-%1-%2").arg(uint(getuid())).arg(message, 4, 16, QChar('0')));
}

} // namespace

// The running copy's end of the socket. Each connection reads one frame and hands its message to
// the application's hook; a peer that sends anything else, or nothing for a while, is cut off. A
// peer that connects and never sends must not take every descriptor nor keep the loop busy: at
// most MaxConnections are held at once, and while they are all held, or while the process has no
// descriptor left (EMFILE, ENFILE), no connection is accepted until one closes, or
// RetryMilliseconds have passed when none of this server's is open. The waiting ones stay in the
// socket's queue.
class TInstanceServer : public QObject {
public:
    TInstanceServer(int fd, uint16_t message)
        : Fd(fd), Message(message), Listener(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
          Retry(new QTimer(this)) {
        connect(Listener, &QSocketNotifier::activated, this, [this] { Accept(); });
        Retry->setSingleShot(true);
        Retry->setInterval(RetryMilliseconds);
        connect(Retry, &QTimer::timeout, this, [this] { Resume(); });
    }

    // A connection has closed its descriptor.
    void Closed() {
        --Open;
        Resume();
    }

private:
    // Eight: a second copy needs one connection to find the running one and one to send; a few
    // copies started at once still find room while a silent peer holds the rest.
    static constexpr int MaxConnections = 8;
    // A copy sends its frame as soon as it is connected, so that it is waiting when the connection
    // is accepted; half a second leaves a loaded machine room and frees a silent peer's place soon.
    static constexpr int TimeoutMilliseconds = 500;
    static constexpr int RetryMilliseconds = 500;

    class TConnection;

    void Accept();
    void Resume() {
        if (Open < MaxConnections) {
            Listener->setEnabled(true);
        }
    }

    int Fd;
    uint16_t Message;
    QSocketNotifier* Listener;
    QTimer* Retry;
    int Open = 0;
};

class TInstanceServer::TConnection : public QObject {
public:
    TConnection(int fd, TInstanceServer& server)
        : QObject(&server), Fd(fd), Server(server), Reader(server.Message),
          Notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
        connect(Notifier, &QSocketNotifier::activated, this, [this] { Read(); });
        QTimer::singleShot(TimeoutMilliseconds, this, [this] { Finish(); });
        Read(); // the frame is most often there already
    }

private:
    void Read() {
        if (!Fd.Valid()) {
            return;
        }
        std::array<unsigned char, InstanceFrameSize> bytes{};
        const ssize_t n = ::recv(Fd.Get(), bytes.data(), Reader.Wanted(), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (n <= 0) {
            Finish();
            return;
        }
        Reader.Take(bytes.data(), size_t(n));
        if (Reader.Wanted() > 0) {
            return;
        }
        if (const std::optional<TMessage> received = Reader.Message()) {
            if (TApplication* app = TApplication::Instance()) {
                app->PostAppMessage(*received);
            }
        }
        Finish();
    }
    void Finish() {
        if (!Fd.Valid()) {
            return; // the time-out after the frame, or the frame after the time-out
        }
        Notifier->setEnabled(false);
        Fd.Close();
        deleteLater();
        Server.Closed();
    }

    TFileDescriptor Fd;
    TInstanceServer& Server;
    TInstanceFrameReader Reader;
    QSocketNotifier* Notifier;
};

void TInstanceServer::Accept() {
    while (Open < MaxConnections) {
        const int fd = ::accept4(Fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            ++Open;
            new TConnection(fd, *this);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        }
        // Out of descriptors, or any other failure that the next try would meet again at once.
        Listener->setEnabled(false);
        Retry->start();
        return;
    }
    Listener->setEnabled(false); // all held: the next close resumes
}

void SetInstanceFolderOwner(TFolderOwner owner) {
    FolderOwner = std::move(owner);
}

QString InstanceSocketName(uint16_t message) {
    return SocketName(SocketFolder().Folder, message);
}

TSingleInstance::TSingleInstance(uint16_t message) : Message(message) {
    const TSocketFolder folder = SocketFolder();
    if (!folder.Refused.isEmpty()) {
        std::fprintf(stderr,
                     "pelta: cannot use %s (not this user's own folder closed to others): this "
                     "copy runs without looking for another copy of the game\n",
                     QFile::encodeName(folder.Refused).constData());
    }
    const QString name = SocketName(folder.Folder, message);
    int refusal = 0;
    TFileDescriptor probe(Connect(name, refusal));
    if (probe.Get() >= 0) {
        Previous = true;
        return;
    }
    sockaddr_un address;
    if (!MakeAddress(name, address)) {
        return; // no socket of this name can exist: this copy runs alone, unannounced
    }
    // A socket that refuses connections was left by a copy that ended without closing it.
    if (refusal == ECONNREFUSED) {
        ::unlink(address.sun_path);
    }
    TFileDescriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // Only this user may connect: the socket is made without rights for others (the system takes
    // the socket's own mode for the file that bind makes), inside a folder closed to others anyway.
    const bool bound =
        server.Get() >= 0 && ::fchmod(server.Get(), 0600) == 0 &&
        ::bind(server.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound || ::listen(server.Get(), 8) != 0) {
        // Another copy started listening at the same moment: it is the running one.
        TFileDescriptor again(Connect(name));
        Previous = again.Get() >= 0;
        return;
    }
    Path = address.sun_path;
    ServerFd = server.Release();
    Server = std::make_unique<TInstanceServer>(ServerFd, Message);
}

TSingleInstance::~TSingleInstance() {
    Server.reset(); // and the connections it holds
    if (ServerFd >= 0) {
        ::close(ServerFd);
        ::unlink(Path.c_str());
    }
}

bool PostMessage(THwndBroadcast, uint16_t message, uintptr_t wParam, intptr_t lParam) {
    TFileDescriptor fd(Connect(InstanceSocketName(message)));
    if (fd.Get() < 0) {
        return false;
    }
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) | O_NONBLOCK);
    const TInstanceFrame frame = EncodeInstanceFrame(message, wParam, lParam);
    return platform::WriteAll(
        fd.Get(), std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()),
        WaitMilliseconds);
}

} // namespace platform
