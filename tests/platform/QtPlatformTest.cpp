// The Qt half of the platform layer under the offscreen platform: the modal seam, the standard
// error box for exceptions that escape event handlers, the message hook, the single-instance
// handshake (in one process and between two) and the folders it trusts, widget device contexts,
// the sound backend, the end of every loop on a termination signal and a second signal's end.
#include "platform/core/Exceptions.h"
#include "platform/core/FileDescriptor.h"
#include "platform/core/Graphics.h"
#include "platform/core/Messages.h"
#include "platform/core/Profile.h"
#include "platform/core/SaveInProgress.h"
#include "platform/core/Sound.h"
#include "platform/core/Streams.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/ScaleFit.h"
#include "platform/qt/SingleInstance.h"
#include "platform/qt/SoundPlayer.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/qt/WindowPlacement.h"
#include "tests/platform/QtTestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
constexpr bool SanitizedBuild = __has_feature(address_sanitizer);
#else
constexpr bool SanitizedBuild = false;
#endif

// A registered message that no real copy of the game listens for.
uint16_t TestMessage(const char* what) {
    return RegisterWindowMessage(
        QStringLiteral("pelta test %1 %2").arg(what).arg(getpid()).toStdString());
}

// Whether the other end of a connected socket has closed it (a read would not block).
bool PeerHungUp(int fd) {
    pollfd wait{fd, POLLIN, 0};
    return ::poll(&wait, 1, 0) > 0;
}

// The descriptors this process has open.
int OpenDescriptors() {
    const QStringList entries =
        QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return int(entries.size()) - 1; // less the one that listed them
}

// Peers that connect to the running copy's socket and never send: as many as its queue takes
// at a go, without blocking.
void ConnectSilentPeers(uint16_t msg, std::vector<TFileDescriptor>& peers, int most) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(InstanceSocketName(msg));
    std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
    for (int k = 0; k < most; ++k) {
        TFileDescriptor peer(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (::connect(peer.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            return; // the queue is full
        }
        peers.push_back(std::move(peer));
    }
}

// The second copy of a handshake test, started with the registered name of its message: it ends
// with 3 once it has found the first copy and posted to it.
bool RunSecondCopy(const QString& name) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--second-copy", name});
    // The child blocks while it sends, so the loop must keep running to accept it.
    return child.waitForStarted() &&
           QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 20000) &&
           child.exitStatus() == QProcess::NormalExit && child.exitCode() == 3;
}

// An environment variable set (or, for a null value, unset) while the guard lives.
class TEnvironmentGuard {
public:
    TEnvironmentGuard(const char* name, const QByteArray& value)
        : Name(name), Old(qgetenv(name)), Had(qEnvironmentVariableIsSet(name)) {
        Set(value);
    }
    ~TEnvironmentGuard() { Set(Had ? Old : QByteArray()); }
    TEnvironmentGuard(const TEnvironmentGuard&) = delete;
    TEnvironmentGuard& operator=(const TEnvironmentGuard&) = delete;

private:
    void Set(const QByteArray& value) const {
        if (value.isNull()) {
            qunsetenv(Name);
        } else {
            qputenv(Name, value);
        }
    }
    const char* Name;
    QByteArray Old;
    bool Had;
};

// What is written to standard error while the capture lives, kept in a temporary file.
class TStandardErrorCapture {
public:
    TStandardErrorCapture() : File(std::tmpfile()), Saved(::dup(2)) {
        std::fflush(stderr);
        ::dup2(::fileno(File), 2);
    }
    ~TStandardErrorCapture() { Restore(); }
    TStandardErrorCapture(const TStandardErrorCapture&) = delete;
    TStandardErrorCapture& operator=(const TStandardErrorCapture&) = delete;

    // Ends the capture and gives what was written.
    QByteArray Text() {
        Restore();
        QByteArray text;
        std::rewind(File);
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, File)) > 0;) {
            text.append(buffer, qsizetype(n));
        }
        return text;
    }

private:
    void Restore() {
        if (Saved >= 0) {
            std::fflush(stderr);
            ::dup2(Saved, 2);
            ::close(Saved);
            Saved = -1;
        }
    }
    std::FILE* File;
    int Saved;
};

// A socket that listens at path, as another user's program would; closed with the object.
class TListener {
public:
    explicit TListener(const QString& path) : Fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path - 1);
        Listening = ::bind(Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    ::listen(Fd, 4) == 0;
    }
    ~TListener() { ::close(Fd); }
    TListener(const TListener&) = delete;
    TListener& operator=(const TListener&) = delete;
    bool Listening = false;

private:
    int Fd;
};

class TThrowingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw Exception("StartLine: Lock failed"); }
};

// Records the clip rectangle of every paint; optionally draws a filled block inside each one.
class TRecordingSurface : public TSurfaceWidget {
public:
    std::vector<TRect> Clips;      // what the paint handler was asked to draw
    std::vector<QRegion> Repaints; // what each paint event showed
    bool FillInPaint = false;
    bool ThrowInPaint = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        Repaints.push_back(event->region());
        TSurfaceWidget::paintEvent(event);
    }
    void PaintSurface(const TRect& clip) override {
        Clips.push_back(clip);
        if (ThrowInPaint) {
            throw std::runtime_error("paint failed");
        }
        if (FillInPaint) {
            TWidgetDC dc(this);
            for (int y = clip.Top; y < clip.Bottom; ++y) {
                for (int x = clip.Left; x < clip.Right; ++x) {
                    dc.Get()->Pixels()[y * dc.Get()->Stride() + x] = RGBPixel(0, 0, 200);
                }
            }
        }
    }
};

// A one-colour 8-bit picture and a palette whose entry 7 is a known colour.
struct TPicture {
    TPicture(int width, int height)
        : Width(width), Height(height), Bits(size_t((width + 3) / 4 * 4 * height), 7) {
        Info.Header.Width = width;
        Info.Header.Height = height;
        for (int i = 0; i < 256; ++i) {
            Info.Colors[i] = uint16_t(i);
        }
        TLogPalette log;
        log.NumEntries = 256;
        log.Entries[7] = {250, 20, 30, 0};
        Palette = CreatePalette(log);
    }
    ~TPicture() { DeleteObject(Palette); }
    int Draw(HDC dc, int x, int y) const {
        const HPALETTE old = SelectPalette(dc, Palette, false);
        const int lines = StretchDIBits(dc, x, y, Width, Height, 0, 0, Width, Height, Bits.data(),
                                        &Info, DIB_PAL_COLORS, SRCCOPY);
        SelectPalette(dc, old, false);
        return lines;
    }
    static QRgb Colour() { return qRgb(250, 20, 30); }
    int Width, Height;
    std::vector<uint8_t> Bits;
    TBitmapInfo Info;
    HPALETTE Palette = 0;
};

std::string Le32(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string Le16(uint16_t v) {
    return std::string{char(v), char(v >> 8)};
}

QByteArray WaveBytes() {
    const std::string fmt =
        "fmt " + Le32(16) + Le16(1) + Le16(1) + Le32(22050) + Le32(44100) + Le16(2) + Le16(16);
    const std::string data = "data" + Le32(200) + std::string(200, '\0');
    const std::string body = "WAVE" + fmt + data;
    const std::string all = "RIFF" + Le32(uint32_t(body.size())) + body;
    return QByteArray(all.data(), qsizetype(all.size()));
}

QStringList captured;
void Capture(QtMsgType, const QMessageLogContext&, const QString& text) {
    captured << text;
}

// A dialog that notes whether it was asked to close.
class TClosingWatch : public QDialog {
public:
    bool Closed = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        Closed = true;
        QDialog::closeEvent(event);
    }
};

// The copy of the termination test: the signal comes while a modal dialog runs. The dialog's loop
// and the message loop started after it both end, and no window is asked to close: exit code 6.
int EndOnSignalCopy(TApplication& app) {
    EndOnTerminationSignals(app);
    TClosingWatch dialog;
    QTimer::singleShot(0, &dialog, [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    });
    dialog.exec();
    app.Run();
    return dialog.Closed || !app.Terminated() ? 7 : 6;
}

std::string ReadKey(const QString& file, const std::string& key) {
    char value[32];
    GetPrivateProfileString("Options", key, "", value, sizeof value, file.toStdString());
    return value;
}

void Say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void SayReady() {
    Say("ready\n");
}

// The copies of the tests of termination signals (MODE, FILE):
// - save: after the loop ends, a save of half a second writes FILE;
// - busy: as "save", the main thread held up for 400 ms once it is ready;
// - late save: the save starts 600 ms after the loop ends, the copy saying "ending" 400 ms in;
// - stream, ifstream: the main thread blocks in an open of the FIFO FILE.fifo, which nobody
//   writes, through the platform's file stream or the standard library's; then saves as "save";
// - stuck: the main thread never returns to the loop;
// - nohup: started as under nohup, the loop runs until the end is asked for.
// A copy that saved and ends by itself exits with 6.
int SignalCopy(TApplication& app, const std::string& mode, const char* file) {
    if (mode == "nohup") {
        std::signal(SIGHUP, SIG_IGN);
    }
    EndOnTerminationSignals(app);
    if (mode == "stuck") {
        SayReady();
        std::this_thread::sleep_for(std::chrono::seconds(20));
        return 0;
    }
    QTimer::singleShot(0, &app, [mode, fifo = std::string(file) + ".fifo"] {
        SayReady();
        if (mode == "stream") {
            try {
                TFileStream blocked(fifo, TFileMode::OpenRead);
            } catch (const std::exception&) {
            }
        } else if (mode == "ifstream") {
            std::ifstream blocked(fifo);
        } else if (mode == "busy") {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    });
    app.Run();
    if (mode == "nohup") {
        return app.Terminated() ? 6 : 7;
    }
    if (mode == "late save") {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        Say("ending\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const TSaveInProgress saving;
    Say("saving\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QFile out(QString::fromLocal8Bit(file));
    return out.open(QIODevice::WriteOnly) && out.write("saved") == 5 ? 6 : 8;
}

// The copy of the test of saves under a second signal: the first signal has come (and the loop
// never reads it); the settings file FILE is written over and over until the second one ends it.
int SaveLoopCopy(TApplication& app, const char* file) {
    EndOnTerminationSignals(app);
    std::raise(SIGTERM);
    for (int round = 0;; ++round) {
        std::vector<TProfileString> entries;
        for (int key = 0; key < 40; ++key) {
            entries.push_back({"Options", "Key " + std::to_string(key), std::to_string(round)});
        }
        if (!WritePrivateProfileStrings(entries, file)) {
            return 9;
        }
        if (round == 0) {
            SayReady();
        }
    }
}

// The running copy of the flood test (NAME): it listens with four descriptors to spare, so that a
// flood of silent peers meets EMFILE long before the limit of connections, ends once the message
// arrives, and prints the processor and wall-clock milliseconds it spent from ready to then.
int FloodedCopy(TApplication& app, const char* name) {
    const uint16_t msg = RegisterWindowMessage(name);
    TSingleInstance instance(msg);
    if (instance.PreviousInstance()) {
        return 4;
    }
    // The limit just above the fourth descriptor number still free.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    int free = 0;
    int fd = 0;
    for (; free < 4; ++fd) {
        free += ::fcntl(fd, F_GETFD) < 0 && errno == EBADF ? 1 : 0;
    }
    limit.rlim_cur = rlim_t(fd);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 5;
    }
    app.OnMessage = [&app, msg](TMessage& m, bool&) {
        if (m.Msg == msg) {
            app.exit(0);
        }
    };
    QTimer::singleShot(0, &app, SayReady);
    const auto clock = [](clockid_t id) {
        timespec now{};
        clock_gettime(id, &now);
        return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    const int64_t cpu = clock(CLOCK_PROCESS_CPUTIME_ID);
    const int64_t wall = clock(CLOCK_MONOTONIC);
    app.Run();
    std::printf("%lld %lld\n", static_cast<long long>(clock(CLOCK_PROCESS_CPUTIME_ID) - cpu),
                static_cast<long long>(clock(CLOCK_MONOTONIC) - wall));
    return 0;
}

} // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TApplication::Instance()->SetTitle("Pelta"); }

    void scriptedSeamRecordsAndAnswers() {
        TScriptedSeam seam;
        seam.Script->Answers = {IDNO};
        QCOMPARE(MessageBox("Continue anyway?", "Warning", MB_YESNO | MB_ICONWARNING), IDNO);
        QCOMPARE(MessageBox("Again?", "Warning", MB_YESNO), IDYES);
        QCOMPARE(MessageBox("Sorry!", "Error", MB_OK | MB_ICONERROR), IDOK);
        QCOMPARE(seam.Script->Boxes.size(), size_t(3));
        QCOMPARE(seam.Script->Boxes[0].Text, std::string("Continue anyway?"));
        QCOMPARE(seam.Script->Boxes[0].Caption, std::string("Warning"));
        QCOMPARE(seam.Script->Boxes[0].Flags, MB_YESNO | MB_ICONWARNING);

        QDialog dialog;
        dialog.setWindowTitle("Players");
        QCOMPARE(ShowModal(dialog), int(QDialog::Rejected));
        seam.Script->OnShowModal = [](QDialog& d) {
            d.setObjectName("filled");
            return int(QDialog::Accepted);
        };
        QCOMPARE(ShowModal(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.objectName(), QString("filled"));
        QCOMPARE(seam.Script->Dialogs, (std::vector<std::string>{"Players", "Players"}));
        QVERIFY(!dialog.isVisible());
    }

    void framesAreCentredWhereTheyFitAndKeepTheirTitleOnTheScreen() {
        const struct {
            QRect Area;
            QSize Frame;
            QPoint Expected;
        } cases[] = {
            {QRect(0, 0, 1280, 800), QSize(494, 458), QPoint(393, 171)},
            {QRect(0, 27, 1280, 773), QSize(494, 458), QPoint(393, 184)},    // a panel above
            {QRect(1280, 0, 1024, 768), QSize(494, 458), QPoint(1545, 155)}, // a second screen
            {QRect(0, 0, 1280, 800), QSize(986, 897), QPoint(147, 0)},       // too tall
            {QRect(0, 0, 800, 600), QSize(986, 897), QPoint(0, 0)},          // too large
            {QRect(0, 0, 494, 458), QSize(494, 458), QPoint(0, 0)},          // just
        };
        for (const auto& c : cases) {
            QCOMPARE(CentredFrame(c.Area, c.Frame), c.Expected);
        }
    }

    void theFittingScaleFactor() {
        // The game's client area with a frame of 16 by 48 device pixels.
        const QSize client(492, 433);
        const struct {
            double Requested;
            QSize Available;
            double Expected;
        } cases[] = {
            {2, QSize(1280, 800), 1.7},     // room for 1.7367
            {2, QSize(1920, 1080), 2},      // fits
            {1.33, QSize(1280, 800), 1.33}, // fits, kept as asked
            {2, QSize(1280, 806), 1.75},    // exactly 1.75
            {2, QSize(1280, 805), 1.7},     // a pixel short of 1.75
            {2, QSize(877, 1200), 1.75},    // the width decides
            {1.5, QSize(1024, 600), 1.25},  // a small laptop
            {2, QSize(800, 480), 1},        // never below the game's own size
            {1, QSize(640, 400), 1},        // nothing to shrink
            {0.5, QSize(640, 400), 0.5},    // asked for below 1: as asked
        };
        for (const auto& c : cases) {
            QCOMPARE(FittingScaleFactor(c.Requested, client, c.Available), c.Expected);
        }
        QCOMPARE(ScaleFitMessage(2, 1.7, QSize(1280, 800)),
                 std::string("pelta: at scale factor 2 the window does not fit the screen's "
                             "1280x800 pixels; scale factor 1.7 is used"));
    }

    void theStandardBoxAnswersEnterWithItsDefaultButton() {
        const struct {
            uint32_t Flags;
            int Answer;
        } cases[] = {{MB_OK, IDOK},
                     {MB_YESNO, IDYES},
                     {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
                     {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                     {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO}};
        for (const auto& c : cases) {
            // Enter once the box is up; a box that never takes it is closed, so nothing blocks.
            int tries = 0;
            QTimer press;
            press.setInterval(20);
            connect(&press, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) {
                    return;
                }
                if (++tries > 100) {
                    box->done(-1);
                } else if (box->isActiveWindow()) {
                    QTest::keyClick(box, Qt::Key_Return);
                }
            });
            press.start();
            QCOMPARE(MessageBox("Clear?", "Pelta", c.Flags), c.Answer);
            QVERIFY(tries <= 100);
        }
    }

    void exceptionsFromHandlersGiveTheErrorBoxAndTheProgramGoesOn() {
        TScriptedSeam seam;
        int after = 0;
        QTimer::singleShot(0, [] { throw Exception("GetHPal: CreatePalette failed"); });
        QTimer::singleShot(0, [] { throw 42; });
        QTimer::singleShot(0, [&after] { ++after; });
        TThrowingWidget widget;
        widget.resize(20, 20);
        widget.show();
        QTest::mouseClick(&widget, Qt::LeftButton);
        QTRY_COMPARE(after, 1);
        QCOMPARE(seam.Script->Boxes.size(), size_t(3));
        std::vector<std::string> texts;
        for (const auto& box : seam.Script->Boxes) {
            QCOMPARE(box.Caption, std::string("Pelta"));
            QCOMPARE(box.Flags, MB_OK | MB_ICONERROR);
            texts.push_back(box.Text);
        }
        std::sort(texts.begin(), texts.end());
        QCOMPARE(texts, (std::vector<std::string>{"GetHPal: CreatePalette failed",
                                                  "StartLine: Lock failed", "Unknown exception"}));
    }

    void messageHookSeesQueuedMessages() {
        TScriptedSeam seam;
        TApplication& app = *TApplication::Instance();
        std::vector<uint32_t> seen;
        app.OnMessage = [&seen](TMessage& m, bool&) {
            seen.push_back(m.Msg);
            if (m.Msg == 0xC002) {
                throw Exception("hook failed");
            }
        };
        app.PostAppMessage(TMessage{0xC001, 1, 2, 0});
        app.PostAppMessage(TMessage{0xC002, 0, 0, 0});
        QVERIFY(seen.empty());
        // Processing from inside another handler, as a deep search does.
        QTimer::singleShot(0, [&app] { app.ProcessMessages(); });
        app.ProcessMessages();
        QCOMPARE(seen, (std::vector<uint32_t>{0xC001, 0xC002}));
        QCOMPARE(seam.Script->Boxes.size(), size_t(1));
        QCOMPARE(seam.Script->Boxes[0].Text, std::string("hook failed"));
        app.OnMessage = nullptr;
    }

    void secondInstanceFindsTheFirstAndItsMessageArrives() {
        TApplication& app = *TApplication::Instance();
        const uint16_t msg = TestMessage("handshake");
        std::vector<TMessage> seen;
        app.OnMessage = [&seen](TMessage& m, bool&) { seen.push_back(m); };
        {
            TSingleInstance first(msg);
            QVERIFY(!first.PreviousInstance());
            TSingleInstance second(msg);
            QVERIFY(second.PreviousInstance());
            QVERIFY(PostMessage(HWND_BROADCAST, msg, 5, -6));
            QTRY_COMPARE(seen.size(), size_t(1));
            QCOMPARE(seen[0].Msg, uint32_t(msg));
            QCOMPARE(seen[0].WParam, uintptr_t(5));
            QCOMPARE(seen[0].LParam, intptr_t(-6));

            // Junk and frames for other messages are dropped without a word.
            const int junk = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(InstanceSocketName(msg));
            std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
            QCOMPARE(::connect(junk, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            const QByteArray bytes(64, 'x');
            QCOMPARE(::write(junk, bytes.constData(), size_t(bytes.size())), ssize_t(64));
            // The running copy has read the frame once it hangs up; what it posted is then waiting.
            QTRY_VERIFY(PeerHungUp(junk));
            FlushEvents();
            ::close(junk);
            QCOMPARE(seen.size(), size_t(1));
            // A peer that connects and says nothing is cut off without holding up the next.
            const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QCOMPARE(::connect(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            QVERIFY(PostMessage(HWND_BROADCAST, msg, 1, 2));
            QTRY_COMPARE(seen.size(), size_t(2));
            ::close(silent);
        }
        // Nobody listens once the first copy has ended.
        QVERIFY(!PostMessage(HWND_BROADCAST, msg, 0, 0));
        TSingleInstance again(msg);
        QVERIFY(!again.PreviousInstance());
        app.OnMessage = nullptr;
    }

    void socketLeftByACrashedCopyIsTakenOver() {
        const uint16_t msg = TestMessage("stale");
        const QByteArray path = QFile::encodeName(InstanceSocketName(msg));
        // A bound socket that never listens: connecting to it is refused, as after a crash.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        ::unlink(path.constData());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
        QVERIFY(QFile::exists(QFile::decodeName(path)));
        TSingleInstance first(msg);
        QVERIFY(!first.PreviousInstance());
        TSingleInstance second(msg);
        QVERIFY(second.PreviousInstance());
    }

    // Without a runtime folder of the session every copy meets in "runtime-<user>" of the
    // temporary directory, which is made private; a folder of that name open to others is not
    // used, and then each copy runs alone.
    void withoutARuntimeFolderTheCopiesMeetInAPrivateOne() {
        const uint16_t msg = TestMessage("no runtime folder");
        QTemporaryDir scratch;
        const TEnvironmentGuard runtime("XDG_RUNTIME_DIR", QByteArray());
        const TEnvironmentGuard tmp("TMPDIR", QFile::encodeName(scratch.path()));
        const QByteArray folder = QFile::encodeName(scratch.filePath(
            QStringLiteral("runtime-") + QString::fromLocal8Bit(getpwuid(getuid())->pw_name)));
        const QString name = InstanceSocketName(msg);
        QCOMPARE(QFile::encodeName(QFileInfo(name).absolutePath()), folder);
        struct stat info {};
        QCOMPARE(::stat(folder.constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        {
            TSingleInstance first(msg);
            TSingleInstance second(msg);
            QVERIFY(!first.PreviousInstance() && second.PreviousInstance());
        }
        QCOMPARE(::chmod(folder.constData(), 0755), 0);
        QCOMPARE(InstanceSocketName(msg), QString());
        {
            TSingleInstance first(msg);
            TSingleInstance second(msg);
            QVERIFY(!first.PreviousInstance() && !second.PreviousInstance());
            QVERIFY(!PostMessage(HWND_BROADCAST, msg, 0, 0));
        }
        QVERIFY(QDir(QFile::decodeName(folder)).isEmpty());
    }

    // The session's runtime folder holds the socket only when it is a folder of the user's own
    // that others cannot enter; any other is passed over for the private fallback, so a socket
    // that somebody else listens on there is never taken for a running copy.
    void aRuntimeFolderNotTheUsersAloneIsPassedOver() {
        const uint16_t msg = TestMessage("runtime folder");
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkdir("tmp"));
        const TEnvironmentGuard tmp("TMPDIR", QFile::encodeName(scratch.filePath("tmp")));
        const QString fallback = scratch.filePath(
            QStringLiteral("tmp/runtime-") + QString::fromLocal8Bit(getpwuid(getuid())->pw_name));
        const QString foreign = scratch.filePath("foreign");
        SetInstanceFolderOwner([&](const QString& folder, uid_t owner) {
            return folder == foreign ? owner + 1 : owner;
        });
        enum class TKind { Folder, Link, File };
        struct TCase {
            const char* Name;
            TKind Kind;
            mode_t Mode;
            bool Trusted;
        };
        const TCase cases[] = {
            {"private", TKind::Folder, 0700, true},  {"sticky", TKind::Folder, 01777, false},
            {"group", TKind::Folder, 0770, false},   {"enterable", TKind::Folder, 0701, false},
            {"foreign", TKind::Folder, 0700, false}, {"link", TKind::Link, 0700, false},
            {"file", TKind::File, 0600, false},
        };
        for (const TCase& c : cases) {
            const QString runtime = scratch.filePath(c.Name);
            const QByteArray path = QFile::encodeName(runtime);
            if (c.Kind == TKind::Link) {
                QVERIFY(QDir(scratch.path()).mkdir("target"));
                QCOMPARE(::chmod(QFile::encodeName(scratch.filePath("target")).constData(), 0700),
                         0);
                QVERIFY(QFile::link(scratch.filePath("target"), runtime));
            } else if (c.Kind == TKind::File) {
                QFile file(runtime);
                QVERIFY(file.open(QIODevice::WriteOnly));
            } else {
                QCOMPARE(::mkdir(path.constData(), 0700), 0);
                QCOMPARE(::chmod(path.constData(), c.Mode), 0);
            }
            const TEnvironmentGuard guard("XDG_RUNTIME_DIR", path);
            const QString name = InstanceSocketName(msg);
            QCOMPARE(QFileInfo(name).absolutePath(), c.Trusted ? runtime : fallback);
            if (c.Kind == TKind::Folder && !c.Trusted) {
                const TListener other(QDir(runtime).filePath(QFileInfo(name).fileName()));
                QVERIFY(other.Listening);
                TSingleInstance first(msg);
                QVERIFY2(!first.PreviousInstance(), c.Name);
                TSingleInstance second(msg);
                QVERIFY2(second.PreviousInstance(), c.Name);
            }
        }
        SetInstanceFolderOwner(nullptr);
    }

    // A fallback folder that another user made first (or that is open to others) is not used
    // either: each copy runs alone and says so in one line on standard error.
    void aFallbackFolderNotTheUsersAloneIsReported() {
        const uint16_t msg = TestMessage("foreign fallback");
        QTemporaryDir scratch;
        const TEnvironmentGuard runtime("XDG_RUNTIME_DIR", QByteArray());
        const TEnvironmentGuard tmp("TMPDIR", QFile::encodeName(scratch.path()));
        const QString folder = scratch.filePath(
            QStringLiteral("runtime-") + QString::fromLocal8Bit(getpwuid(getuid())->pw_name));
        QCOMPARE(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
        SetInstanceFolderOwner([](const QString&, uid_t owner) { return owner + 1; });
        const QByteArray line = "pelta: cannot use " + QFile::encodeName(folder) +
                                " (not this user's own folder closed to others): this copy runs "
                                "without looking for another copy of the game\n";
        TStandardErrorCapture capture;
        {
            TSingleInstance first(msg);
            TSingleInstance second(msg);
            QVERIFY(!first.PreviousInstance() && !second.PreviousInstance());
        }
        QCOMPARE(capture.Text(), line + line);
        QCOMPARE(InstanceSocketName(msg), QString());
        QVERIFY(QDir(folder).isEmpty());
        SetInstanceFolderOwner(nullptr);
    }

    // The socket is made closed to others whatever the umask, and the umask, which the other
    // threads create their files with, is never changed on the way.
    void theSocketIsMadeWithItsOwnMode() {
        const uint16_t msg = TestMessage("socket mode");
        struct TUmaskGuard {
            mode_t Old;
            ~TUmaskGuard() { ::umask(Old); }
        } restore{::umask(0)};
        std::atomic<bool> done{false};
        std::atomic<bool> changed{false};
        std::thread watch([&] {
            while (!done) {
                QFile status(QStringLiteral("/proc/self/status"));
                if (status.open(QIODevice::ReadOnly) &&
                    !status.readAll().contains("Umask:\t0000")) {
                    changed = true;
                }
            }
        });
        int previous = 0;
        for (int i = 0; i < 300; ++i) {
            TSingleInstance first(msg);
            previous += first.PreviousInstance() ? 1 : 0;
        }
        done = true;
        watch.join();
        QCOMPARE(previous, 0);
        QVERIFY(!changed);
        TSingleInstance first(msg);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(InstanceSocketName(msg)).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    // Peers that connect and never send: at most eight are held at once, the rest wait in the
    // socket's queue, and a real second copy's message still arrives.
    void aFloodOfSilentPeersIsHeldToEightAndTheMessageStillArrives() {
        TApplication& app = *TApplication::Instance();
        const QString name = QStringLiteral("pelta test flood %1").arg(getpid());
        const uint16_t msg = RegisterWindowMessage(name.toStdString());
        int received = 0;
        app.OnMessage = [&](TMessage& m, bool&) { received += m.Msg == msg ? 1 : 0; };
        TSingleInstance first(msg);
        QVERIFY(!first.PreviousInstance());
        const int before = OpenDescriptors();
        std::vector<TFileDescriptor> peers;
        for (int round = 0; round < 4; ++round) {
            ConnectSilentPeers(msg, peers, 64);
            QTest::qWait(20); // the running copy accepts what it takes
        }
        QVERIFY2(peers.size() > 16, qPrintable(QString::number(peers.size())));
        QCOMPARE(OpenDescriptors() - before - int(peers.size()), 8);
        QVERIFY(RunSecondCopy(name));
        QTRY_COMPARE(received, 1);
        app.OnMessage = nullptr;
    }

    // At the descriptor limit the running copy stops accepting until a connection closes, instead
    // of trying again at once for as long as the flood lasts: it spends little of the time on the
    // processor, and the second copy's message arrives.
    void aFloodAtTheDescriptorLimitNeitherSpinsNorLosesTheMessage() {
        if (SanitizedBuild) {
            // The sanitizers check each virtual call through a pipe of their own, which they
            // cannot make without a free descriptor: they report every call as on a broken object.
            QSKIP("a sanitizer cannot run out of descriptors; the release build runs this test");
        }
        const QString name = QStringLiteral("pelta test limit %1").arg(getpid());
        const uint16_t msg = RegisterWindowMessage(name.toStdString());
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(), {"--flooded-copy", name});
        QVERIFY(copy.waitForStarted());
        QVERIFY(copy.waitForReadyRead(20000));
        QCOMPARE(copy.readLine(), QByteArray("ready\n"));
        std::vector<TFileDescriptor> peers;
        ConnectSilentPeers(msg, peers, 64);
        QVERIFY(peers.size() > 4);
        QTest::qWait(1000);
        QVERIFY(RunSecondCopy(name));
        QTRY_VERIFY_WITH_TIMEOUT(copy.state() == QProcess::NotRunning, 20000);
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
        const QList<QByteArray> spent = copy.readAll().trimmed().split(' ');
        QCOMPARE(spent.size(), 2);
        const int cpu = spent[0].toInt();
        const int wall = spent[1].toInt();
        QVERIFY2(wall >= 1000 && cpu * 4 < wall,
                 qPrintable(QStringLiteral("%1 ms on the processor in %2 ms").arg(cpu).arg(wall)));
    }

    void secondProcessPostsToTheFirstAndEnds() {
        TApplication& app = *TApplication::Instance();
        const QString name = QStringLiteral("pelta test process %1").arg(getpid());
        const uint16_t msg = RegisterWindowMessage(name.toStdString());
        int received = 0;
        app.OnMessage = [&](TMessage& m, bool&) { received += m.Msg == msg ? 1 : 0; };
        TSingleInstance first(msg);
        QVERIFY(!first.PreviousInstance());
        QVERIFY(RunSecondCopy(name));
        QTRY_COMPARE(received, 1);
        app.OnMessage = nullptr;
    }

    // A released context has its widget repaint the rectangles it drew, not their bounds, and the
    // paint only shows them: the paint handler is not asked to draw them again.
    void widgetContextRepaintsWhatChanged() {
        TRecordingSurface widget;
        widget.resize(40, 30);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTRY_VERIFY(!widget.Clips.empty());
        widget.Clips.clear();
        widget.Repaints.clear();

        TPicture picture(4, 3);
        HDC dc = GetDC(&widget);
        QCOMPARE(dc->Width(), 40);
        QCOMPARE(dc->Height(), 30);
        QCOMPARE(picture.Draw(dc, 5, 6), 3);
        QCOMPARE(picture.Draw(dc, 30, 20), 3);
        QCOMPARE(picture.Draw(dc, 6, 6), 3); // inside what the first one drew and the next
        QCOMPARE(ReleaseDC(&widget, dc), 1);
        QCOMPARE(ReleaseDC(&widget, dc), 0);
        QTRY_COMPARE(widget.Repaints.size(), size_t(1));
        QCOMPARE(widget.Repaints[0], QRegion(5, 6, 5, 3) + QRegion(30, 20, 4, 3));
        FlushEvents();
        QCOMPARE(widget.Repaints.size(), size_t(1));
        QVERIFY(widget.Clips.empty());

        const QImage surface = widget.Surface();
        QCOMPARE(surface.pixel(5, 6), picture.Colour());
        QCOMPARE(surface.pixel(8, 8), picture.Colour());
        QCOMPARE(qAlpha(surface.pixel(10, 8)), 0); // nothing drawn there: transparent
        const QImage shown = widget.grab().toImage();
        QCOMPARE(shown.pixel(5, 6), picture.Colour());
        QCOMPARE(shown.pixel(33, 22), picture.Colour());
    }

    void paintHandlerDrawsTheClipWithoutRepaintingForever() {
        TRecordingSurface widget;
        widget.FillInPaint = true;
        widget.resize(40, 30);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        FlushEvents();
        widget.Clips.clear();
        widget.Repaints.clear();
        const TRect r = Rect(10, 5, 20, 15);
        QVERIFY(InvalidateRect(&widget, &r, false));
        QTRY_COMPARE(widget.Clips.size(), size_t(1));
        QCOMPARE(widget.Clips[0], r);
        FlushEvents();
        QCOMPARE(widget.Clips.size(), size_t(1)); // drawing inside the paint asks for no new paint
        QCOMPARE(widget.Repaints.size(), size_t(1));
        QCOMPARE(widget.grab(QRect(10, 5, 10, 10)).toImage().pixel(3, 3), qRgb(0, 0, 200));
        QVERIFY(!InvalidateRect(nullptr, nullptr, false));
    }

    void errorInAPaintHandlerIsShownAfterThePaint() {
        TScriptedSeam seam;
        TRecordingSurface widget;
        widget.ThrowInPaint = true;
        widget.resize(10, 10);
        widget.show();
        QTRY_COMPARE(seam.Script->Boxes.size(), size_t(1));
        QCOMPARE(seam.Script->Boxes[0].Text, std::string("paint failed"));
        QCOMPARE(seam.Script->Boxes[0].Caption, std::string("Pelta"));
    }

    void contextsFollowResizeAndSurviveTheirWidget() {
        TPicture picture(4, 3);
        auto widget = std::make_unique<TRecordingSurface>();
        widget->resize(10, 10);
        widget->show();
        TWidgetDC guard(widget.get());
        HDC dc = guard.Get();
        widget->resize(30, 20);
        QCOMPARE(dc->Width(), 30);
        picture.Draw(dc, 25, 15);
        QCOMPARE(widget->Surface().pixel(28, 17), picture.Colour());
        HDC late = GetDC(widget.get());
        widget.reset();
        QCOMPARE(late->Pixels(), nullptr);
        QCOMPARE(picture.Draw(late, 0, 0), 3); // draws nothing, and nothing breaks
        QCOMPARE(ReleaseDC(nullptr, late), 1);

        QWidget plain;
        HDC info = GetDC(&plain);
        QCOMPARE(info->Pixels(), nullptr);
        QCOMPARE(SelectPalette(info, picture.Palette, false), DEFAULT_PALETTE);
        QCOMPARE(ReleaseDC(&plain, info), 1);
        HDC screen = GetDC(static_cast<QWidget*>(nullptr));
        QVERIFY(screen != nullptr);
        QCOMPARE(ReleaseDC(nullptr, screen), 1);
    }

    void displayDepthComesFromTheScreen() {
        TScreenDC screen;
        QCOMPARE(GetDeviceCaps(screen.Get(), BITSPIXEL), QGuiApplication::primaryScreen()->depth());
        SetDisplayDepthOverride(4);
        QCOMPARE(GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES), 4);
        SetDisplayDepthOverride(std::nullopt);
    }

    // The application starts the Qt backend of the sound module only when asked (the game does
    // after its first frame), and never in place of one that is installed. Without the module
    // the game stays silent.
    void soundGoesToTheQtBackendUnlessATestInstallsOne() {
        QVERIFY(SoundBackend() == nullptr);
        TApplication::Instance()->StartSound("/nonexistent/pelta-sound.so");
        QVERIFY(SoundBackend() == nullptr);
        TApplication::Instance()->StartSound(PELTA_SOUND_MODULE);
        QVERIFY(SoundBackend() != nullptr);
        struct TCounting : TSoundBackend {
            int* Plays;
            explicit TCounting(int* plays) : Plays(plays) {}
            bool Play(const std::string&) override { return ++*Plays > 0; }
            void Stop() override {}
        };
        QTemporaryDir dir;
        QFile wav(dir.filePath("chord.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(WaveBytes());
        wav.close();
        int plays = 0;
        std::unique_ptr<TSoundBackend> qt = SetSoundBackend(std::make_unique<TCounting>(&plays));
        TApplication::Instance()->StartSound(PELTA_SOUND_MODULE);
        QVERIFY(sndPlaySound(wav.fileName().toLocal8Bit().constData(), SND_ASYNC | SND_NODEFAULT));
        QCOMPARE(plays, 1);
        SetSoundBackend(std::move(qt));
    }

    void qtBackendPrintsNothing() {
        QTemporaryDir dir;
        QFile good(dir.filePath("gong.wav"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(WaveBytes());
        good.close();
        QFile bad(dir.filePath("ouch.wav"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        QByteArray broken = WaveBytes();
        broken.truncate(30); // a format chunk cut short: the decoder gives up
        bad.write(broken);
        bad.close();
        captured.clear();
        const QtMessageHandler before = qInstallMessageHandler(Capture);
        {
            TQtSoundBackend backend;
            backend.Play(bad.fileName().toStdString());
            backend.Play(good.fileName().toStdString());
            QTest::qWait(300);
            backend.Stop();
            backend.Play(bad.fileName().toStdString());
            QTest::qWait(100);
        }
        qInstallMessageHandler(before);
        QVERIFY2(captured.isEmpty(), qPrintable(captured.join(" | ")));
    }

    void aTerminationSignalEndsEveryLoopWithoutClosingWindows() {
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-on-signal")});
        QVERIFY(copy.waitForStarted());
        QVERIFY(copy.waitForReadyRead(20000));
        QCOMPARE(copy.readLine(), QByteArray("ready\n"));
        QCOMPARE(::kill(pid_t(copy.processId()), SIGTERM), 0);
        QVERIFY(copy.waitForFinished(20000));
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 6);
    }

    // A second signal ends the program at once, by that signal, unless a save is in progress: then
    // it waits for the save to finish. A signal ignored at the start (nohup) stays ignored.
    void aSecondSignalEndsAtOnceOrAfterTheSave_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("first");
        QTest::addColumn<QByteArray>("between"); // the copy's line awaited before the second
        QTest::addColumn<int>("pause");          // milliseconds in which the first has not ended it
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("killed");
        QTest::addColumn<int>("status"); // the signal that ended it, or its exit code
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("during a save") << "save" << SIGTERM << QByteArray("saving\n") << 0 << SIGINT
                                       << true << SIGINT << QByteArray("saved");
        QTest::newRow("soon after the first, the loop held up a moment")
            << "busy" << SIGTERM << QByteArray() << 50 << SIGINT << true << SIGINT
            << QByteArray("saved");
        QTest::newRow("on the way to the save")
            << "late save" << SIGTERM << QByteArray("ending\n") << 0 << SIGTERM << true << SIGTERM
            << QByteArray("saved");
        QTest::newRow("main thread held up") << "stuck" << SIGTERM << QByteArray() << 300 << SIGTERM
                                             << true << SIGTERM << QByteArray();
        QTest::newRow("hang-up under nohup")
            << "nohup" << SIGHUP << QByteArray() << 300 << SIGTERM << false << 6 << QByteArray();
    }

    void aSecondSignalEndsAtOnceOrAfterTheSave() {
        QFETCH(QString, mode);
        QFETCH(int, first);
        QFETCH(QByteArray, between);
        QFETCH(int, pause);
        QFETCH(int, second);
        QFETCH(bool, killed);
        QFETCH(int, status);
        QFETCH(QByteArray, saved);
        QTemporaryDir scratch;
        const QString file = scratch.filePath("saved");
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(), {"--signal-copy", mode, file});
        QVERIFY(copy.waitForStarted());
        QVERIFY(copy.waitForReadyRead(20000));
        QCOMPARE(copy.readLine(), QByteArray("ready\n"));
        QCOMPARE(::kill(pid_t(copy.processId()), first), 0);
        if (pause > 0) {
            QVERIFY(!copy.waitForFinished(pause)); // the first signal has not ended it at once
        }
        if (!between.isEmpty()) {
            QVERIFY(copy.canReadLine() || copy.waitForReadyRead(20000));
            QCOMPARE(copy.readLine(), between);
        }
        QCOMPARE(::kill(pid_t(copy.processId()), second), 0);
        QVERIFY(copy.waitForFinished(10000));
        QCOMPARE(copy.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), status);
        QFile result(file);
        QCOMPARE(result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray(), saved);
    }

    // A program blocked in a system call (an open of a FIFO that nobody writes, through either
    // kind of file stream) ends on the first signal, and saves.
    void aTerminationSignalEndsAProgramBlockedInASystemCall_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("the platform's file stream") << "stream";
        QTest::newRow("the standard library's") << "ifstream";
    }

    void aTerminationSignalEndsAProgramBlockedInASystemCall() {
        QFETCH(QString, mode);
        QTemporaryDir scratch;
        const QString file = scratch.filePath("saved");
        QCOMPARE(::mkfifo(QFile::encodeName(file + ".fifo").constData(), 0600), 0);
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(), {"--signal-copy", mode, file});
        QVERIFY(copy.waitForStarted());
        QVERIFY(copy.waitForReadyRead(20000));
        QCOMPARE(copy.readLine(), QByteArray("ready\n"));
        QTest::qWait(100); // into the open
        QCOMPARE(::kill(pid_t(copy.processId()), SIGTERM), 0);
        QVERIFY(copy.waitForFinished(10000));
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 6);
        QFile result(file);
        QCOMPARE(result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray(),
                 QByteArray("saved"));
    }

    // The settings writer holds off a second signal: the copy, ended while it writes its settings
    // file again and again, leaves the whole file of one round and no temporary file.
    void aSecondSignalNeverEndsASettingsWriteHalfWay() {
        for (int run = 0; run < 6; ++run) {
            QTemporaryDir scratch;
            const QString file = scratch.filePath("pelta.ini");
            QProcess copy;
            copy.start(QCoreApplication::applicationFilePath(), {"--save-loop", file});
            QVERIFY(copy.waitForStarted());
            QVERIFY(copy.waitForReadyRead(20000));
            QTest::qWait(20 + 15 * run);
            QCOMPARE(::kill(pid_t(copy.processId()), SIGTERM), 0);
            QVERIFY(copy.waitForFinished(10000));
            QCOMPARE(copy.exitStatus(), QProcess::CrashExit);
            QCOMPARE(copy.exitCode(), SIGTERM);
            QCOMPARE(QDir(scratch.path()).entryList(QDir::Files), QStringList{"pelta.ini"});
            const std::string round = ReadKey(file, "Key 0");
            QVERIFY(!round.empty());
            for (int key = 1; key < 40; ++key) {
                QCOMPARE(ReadKey(file, "Key " + std::to_string(key)), round);
            }
        }
    }

    // Last: the flag cannot be cleared again, and the loop ends.
    void terminatedOnceTheLastWindowCloses() {
        TApplication& app = *TApplication::Instance();
        QVERIFY(!app.Terminated());
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool terminatedInside = true;
        QTimer::singleShot(0, &window, [&] {
            terminatedInside = app.Terminated();
            window.close();
        });
        QTimer::singleShot(5000, &app, [&app] { app.exit(1); });
        QCOMPARE(app.Run(), 0);
        QVERIFY(!terminatedInside);
        QVERIFY(app.Terminated());
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--second-copy") == 0) {
        // The second copy of the handshake test: find the first, post to it and end.
        const uint16_t msg = RegisterWindowMessage(argv[2]);
        TSingleInstance instance(msg);
        if (!instance.PreviousInstance()) {
            return 4;
        }
        return PostMessage(HWND_BROADCAST, msg, 0, 0) ? 3 : 5;
    }
    if (argc == 3 && std::strcmp(argv[1], "--flooded-copy") == 0) {
        return FloodedCopy(app, argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "--end-on-signal") == 0) {
        return EndOnSignalCopy(app);
    }
    if (argc == 4 && std::strcmp(argv[1], "--signal-copy") == 0) {
        return SignalCopy(app, argv[2], argv[3]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--save-loop") == 0) {
        return SaveLoopCopy(app, argv[2]);
    }
    QtPlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtPlatformTest.moc"
