#include "platform/qt/SingleInstance.h"

#include "platform/core/FileDescriptor.h"
#include "platform/core/Messages.h"
#include "platform/qt/Application.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// One frame per connection: a tag, the message number and its two parameters, little-endian.
constexpr std::array<char, 4> FrameTag{'P', 'M', 'S', 'G'};
constexpr size_t FrameSize = 4 + 4 + 8 + 8;
constexpr int WaitMilliseconds = 1000;

using TFrame = std::array<unsigned char, FrameSize>;

void PutLittleEndian(unsigned char* to, uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        to[k] = static_cast<unsigned char>(value >> (8 * k));
    }
}

uint64_t GetLittleEndian(const unsigned char* from, int bytes) {
    uint64_t value = 0;
    for (int k = 0; k < bytes; ++k) {
        value |= uint64_t(from[k]) << (8 * k);
    }
    return value;
}

TFrame EncodeFrame(uint16_t message, uintptr_t wParam, intptr_t lParam) {
    TFrame frame{};
    std::memcpy(frame.data(), FrameTag.data(), FrameTag.size());
    PutLittleEndian(frame.data() + 4, message, 4);
    PutLittleEndian(frame.data() + 8, uint64_t(wParam), 8);
    PutLittleEndian(frame.data() + 16, uint64_t(int64_t(lParam)), 8);
    return frame;
}

// The message of a well-formed frame for the expected number, else nothing.
bool DecodeFrame(const TFrame& frame, uint16_t expected, TMessage& message) {
    if (std::memcmp(frame.data(), FrameTag.data(), FrameTag.size()) != 0 ||
        GetLittleEndian(frame.data() + 4, 4) != expected) {
        return false;
    }
    message = TMessage{expected, uintptr_t(GetLittleEndian(frame.data() + 8, 8)),
                       intptr_t(int64_t(GetLittleEndian(frame.data() + 16, 8))), 0};
    return true;
}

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

// One connection to the running copy: reads one frame and hands its message to the application's
// hook. A peer that sends anything else, or nothing for a while, is cut off.
class TInstanceConnection : public QObject {
public:
    TInstanceConnection(int fd, uint16_t message, QObject* parent)
        : QObject(parent), Fd(fd), Message(message),
          Notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
        connect(Notifier, &QSocketNotifier::activated, this, [this] { Read(); });
        QTimer::singleShot(2 * WaitMilliseconds, this, [this] { Finish(); });
    }

private:
    void Read() {
        const ssize_t n = ::recv(Fd.Get(), Frame.data() + Received, Frame.size() - Received, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
        if (n <= 0) {
            Finish();
            return;
        }
        Received += size_t(n);
        if (Received < Frame.size()) {
            return;
        }
        TMessage received;
        if (DecodeFrame(Frame, Message, received)) {
            if (TApplication* app = TApplication::Instance()) {
                app->PostAppMessage(received);
            }
        }
        Finish();
    }
    void Finish() {
        Notifier->setEnabled(false);
        Fd.Close();
        deleteLater();
    }

    TFileDescriptor Fd;
    uint16_t Message;
    QSocketNotifier* Notifier;
    TFrame Frame{};
    size_t Received = 0;
};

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
    Listener = std::make_unique<QSocketNotifier>(ServerFd, QSocketNotifier::Read);
    QObject::connect(Listener.get(), &QSocketNotifier::activated, Listener.get(), [this] {
        for (;;) {
            const int fd = ::accept4(ServerFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                break;
            }
            new TInstanceConnection(fd, Message, Listener.get());
        }
    });
}

TSingleInstance::~TSingleInstance() {
    Listener.reset(); // and the connections it holds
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
    const TFrame frame = EncodeFrame(message, wParam, lParam);
    return platform::WriteAll(
        fd.Get(), std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()),
        WaitMilliseconds);
}

} // namespace platform
