// The Qt sound backend and its module under the offscreen platform: the main thread never waits
// in the sound library (a device layer that hangs, and a sound server that accepts and never
// answers), a backend held there says that it cannot stop, the library's reports stay off the
// console, and a missing, damaged or foreign module file is turned down before it is loaded.
#include "platform/core/Profile.h"
#include "platform/core/Sound.h"
#include "platform/qt/Application.h"
#include "platform/qt/ModuleCopy.h"
#include "platform/qt/SoundPlayer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <elf.h>
#include <link.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// A device layer that hangs the way the sound library does while its server does not answer:
// every query waits until Release (at most ten seconds, so that a broken test still ends) and
// notes whether the main thread asked.
class THangingOutput {
public:
    static TDefaultOutput Query(const std::shared_ptr<THangingOutput>& output) {
        return [output] { return output->Wait(); };
    }
    void Release() {
        const std::lock_guard lock(Mutex);
        Released = true;
        Changed.notify_all();
    }
    bool Waiting() {
        const std::lock_guard lock(Mutex);
        return WaitingNow > 0;
    }
    int Calls() {
        const std::lock_guard lock(Mutex);
        return CallCount;
    }
    bool AskedOnTheMainThread() {
        const std::lock_guard lock(Mutex);
        return OnMainThread;
    }
    // The thread of the latest query, alive while the query waits.
    QThread* LastCaller() {
        const std::lock_guard lock(Mutex);
        return Caller;
    }

private:
    QAudioDevice Wait() {
        std::unique_lock lock(Mutex);
        ++CallCount;
        Caller = QThread::currentThread();
        OnMainThread = OnMainThread || Caller == qApp->thread();
        ++WaitingNow;
        Changed.wait_for(lock, std::chrono::seconds(10), [this] { return Released; });
        --WaitingNow;
        return {}; // no output: nothing is played
    }

    std::mutex Mutex;
    std::condition_variable Changed;
    bool Released = false;
    int CallCount = 0;
    int WaitingNow = 0;
    QThread* Caller = nullptr;
    bool OnMainThread = false;
};

Q_LOGGING_CATEGORY(multimediaCategory, "qt.multimedia.audiooutput")

QStringList captured;
void Capture(QtMsgType, const QMessageLogContext&, const QString& text) {
    captured << text;
}

// What a call writes to standard error, where the program's one-line reports go.
std::string StandardErrorOf(const std::function<void()>& call) {
    QTemporaryFile file;
    if (!file.open()) {
        return "(no temporary file)";
    }
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    call();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    file.seek(0);
    return file.readAll().toStdString();
}

// A local socket that takes every connection and never says a word, as a sound server that hangs.
class TSilentServer {
public:
    explicit TSilentServer(const QString& path) : Fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(),
                    std::min(size_t(name.size()), sizeof address.sun_path - 1));
        Listening = Fd >= 0 &&
                    ::bind(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(Fd, 8) == 0;
        Notifier = std::make_unique<QSocketNotifier>(Fd, QSocketNotifier::Read);
        QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] {
            const int connection = ::accept(Fd, nullptr, nullptr);
            if (connection >= 0) {
                Connections.push_back(connection);
            }
        });
    }
    ~TSilentServer() {
        Notifier.reset();
        for (const int connection : Connections) {
            ::close(connection);
        }
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    const int Fd;
    bool Listening = false;
    std::vector<int> Connections;

private:
    std::unique_ptr<QSocketNotifier> Notifier;
};

// The copy started against a server that never answers: it starts the sound as the game does,
// hands three sounds over, then lets a 10 ms timer run 30 times. It prints how long the three
// calls took, the longest gap between two shots of the timer (both in milliseconds) and whether
// the player could be closed, and ends without the library's teardown, as the game does then.
[[noreturn]] void ServerNeverAnswersCopy(TApplication& app) {
    app.StartSound(PELTA_SOUND_MODULE);
    if (SoundBackend() == nullptr) {
        std::_Exit(3);
    }
    QElapsedTimer clock;
    clock.start();
    for (const char* name : {"chord", "ouch", "bugle"}) {
        SoundBackend()->Play(std::string("/nowhere/") + name + ".wav");
    }
    const qint64 handing = clock.elapsed();
    qint64 last = clock.elapsed();
    qint64 longest = 0;
    int shots = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (++shots == 30) {
            app.exit(0);
        }
    });
    timer.start();
    app.Run();
    const bool closed = CloseSoundBackend();
    std::printf("%lld %lld %d\n", static_cast<long long>(handing), static_cast<long long>(longest),
                closed ? 1 : 0);
    std::fflush(nullptr);
    std::_Exit(0);
}

QByteArray ModuleBytes() {
    QFile file(PELTA_SOUND_MODULE);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ElfW(Ehdr) & Header(QByteArray& bytes) {
    return *reinterpret_cast<ElfW(Ehdr)*>(bytes.data());
}

// Where the module's last segment ends in its file.
uint64_t SegmentsEnd(QByteArray bytes) {
    const ElfW(Ehdr)& header = Header(bytes);
    uint64_t end = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        const auto* segment = reinterpret_cast<const ElfW(Phdr)*>(
            bytes.constData() + header.e_phoff + i * sizeof(ElfW(Phdr)));
        end = std::max<uint64_t>(end, segment->p_offset + segment->p_filesz);
    }
    return end;
}

// Where the module's dynamic section lies in its file.
uint64_t DynamicOffset(QByteArray bytes) {
    const ElfW(Ehdr)& header = Header(bytes);
    for (int i = 0; i < header.e_phnum; ++i) {
        const auto* segment = reinterpret_cast<const ElfW(Phdr)*>(
            bytes.constData() + header.e_phoff + i * sizeof(ElfW(Phdr)));
        if (segment->p_type == PT_DYNAMIC) {
            return segment->p_offset;
        }
    }
    return 0;
}

// The digest file of bytes, as the build writes it.
QByteArray DigestLine(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() +
           "  pelta-sound.so\n";
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The copy of the test of a module rewritten in place (MODULE SETTINGS): it starts the sound from
// MODULE, writes other bytes over the module's file (the same file, as an install over a running
// game does), plays and stops a sound, and saves a key to SETTINGS as the game does at its end.
[[noreturn]] void RewrittenInPlaceCopy(TApplication& app, const char* module,
                                       const char* settings) {
    app.StartSound(module);
    if (SoundBackend() == nullptr) {
        std::_Exit(3);
    }
    {
        QFile file(QString::fromLocal8Bit(module));
        const qint64 size = file.size();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(QByteArray(size, '\0')) != size || !file.flush()) {
            std::_Exit(4);
        }
    }
    SoundBackend()->Play("/nowhere/chord.wav");
    SoundBackend()->Stop();
    QTimer::singleShot(100, &app, [&app] { app.exit(0); });
    app.Run();
    CloseSoundBackend();
    std::_Exit(WritePrivateProfileString("Options", "Sound On", "1", settings) ? 0 : 5);
}

} // namespace

class SoundBackendTest : public QObject {
    Q_OBJECT

private slots:
    // While the device layer hangs, the backend's calls return, the main thread's timers fire, and
    // the device is never asked on the main thread. Once it answers, only the newest of the
    // requests that waited is carried out, and the backend closes.
    void theMainThreadGoesOnWhileTheDeviceLayerHangs() {
        const auto output = std::make_shared<THangingOutput>();
        TQtSoundBackend backend(THangingOutput::Query(output));
        backend.Prepare();
        QVERIFY(backend.Play("/nowhere/chord.wav"));
        backend.Stop();
        QVERIFY(backend.Play("/nowhere/ouch.wav"));
        QVERIFY(backend.Play("/nowhere/bugle.wav"));
        QTRY_VERIFY(output->Waiting());
        bool firedWhileHanging = false;
        QTimer::singleShot(10, [&] { firedWhileHanging = output->Waiting(); });
        QTRY_VERIFY_WITH_TIMEOUT(firedWhileHanging, 5000);
        output->Release();
        QVERIFY(backend.Close());
        QVERIFY(!output->AskedOnTheMainThread());
        QCOMPARE(output->Calls(), 2);                // the output found, then the bugle's request
        QVERIFY(!backend.Play("/nowhere/gong.wav")); // a closed backend plays nothing
    }

    // The real module against a sound server that takes the connection and never answers: the
    // game's calls return and its timers keep time while the effects' thread waits for the server.
    void aServerThatNeverAnswersHoldsOnlyTheEffectsThread() {
        QTemporaryDir dir;
        const QString socketPath = dir.filePath(QStringLiteral("native"));
        TSilentServer server(socketPath);
        QVERIFY(server.Listening);
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socketPath);
        copy.setProcessEnvironment(environment);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--server-never-answers")});
        QVERIFY(copy.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(copy.state() == QProcess::NotRunning, 20000);
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
        const QByteArray errors = copy.readAllStandardError();
        QVERIFY2(errors.isEmpty(), errors.constData());
        if (server.Connections.empty()) {
            QSKIP("the sound library did not connect to the sound server named in PULSE_SERVER");
        }
        const QList<QByteArray> figures = copy.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(figures.size(), 3);
        QCOMPARE(figures[2], QByteArray("0")); // the thread was still waiting: it could not stop
        // Without the server a call takes microseconds and the timer's gaps are its 10 ms; the
        // server held the game for half a minute when the main thread asked it.
        QVERIFY2(figures[0].toInt() < 200, figures[0].constData());
        QVERIFY2(figures[1].toInt() < 1000, figures[1].constData());
    }

    // The library's reports of a server that does not answer, of a missing device or of a file
    // that cannot be decoded are dropped while a backend exists, in whichever form they come;
    // anything else is passed on.
    void theLibrarysReportsStayOffTheConsole() {
        captured.clear();
        const QtMessageHandler before = qInstallMessageHandler(Capture);
        {
            TQtSoundBackend backend;
            qCritical() << QString("PulseAudioService: Connection failure: %1").arg("Timeout");
            qWarning("PulseAudioService: pa_context_connect() failed");
            qWarning() << "No audio device detected";
            qWarning("QSoundEffect(qaudio): Error decoding source");
            qCWarning(multimediaCategory) << "Underrun";
            qWarning() << QString("pelta: the game's own");
            qWarning("an unrelated warning");
            QVERIFY(backend.Close());
        }
        qWarning("after the backend"); // goes straight to this handler again
        qInstallMessageHandler(before);
        QCOMPARE(captured, (QStringList{"\"pelta: the game's own\"", "an unrelated warning",
                                        "after the backend"}));
    }

    // A module that is missing, not a regular file, not a shared object of this machine, cut
    // short of what its headers promise, or whose bytes do not match the digest beside it (a
    // damaged body under sound headers, no digest, a digest file without one) is turned down
    // before the loader maps it, with one line naming the file; so is one without the entry
    // point, after loading. The game stays silent.
    void aModuleThatCannotBeLoadedIsTurnedDownWithOneLine() {
        QByteArray module = ModuleBytes();
        QVERIFY(module.size() > 20000);
        const uint64_t size = uint64_t(module.size());
        const ElfW(Ehdr) header = Header(module);
        const uint64_t segmentsEnd = SegmentsEnd(module);
        QVERIFY(segmentsEnd > 20000 && segmentsEnd < size);
        const uint64_t dynamic = DynamicOffset(module);
        QVERIFY(dynamic > 0 && dynamic < size);
        const auto cutShort = [](uint64_t promised, uint64_t has) {
            return "cut short: its headers promise " + std::to_string(promised) +
                   " bytes, the file has " + std::to_string(has);
        };
        using TDigest = std::function<std::optional<QByteArray>(const QByteArray& bytes)>;
        const TDigest ofItself = [](const QByteArray& bytes) { return DigestLine(bytes); };
        const TDigest ofTheModule = [module](const QByteArray&) { return DigestLine(module); };
        const auto text = [](const QByteArray& line) -> TDigest {
            return [line](const QByteArray&) { return line; };
        };
        const std::string mismatch =
            "damaged: its bytes do not match its digest pelta-sound.so.sha256";
        struct TCase {
            const char* Name;
            std::function<QByteArray()> Bytes; // null: nothing made; empty function result: ""
            std::string Fault;                 // what the check says; "" for a loadable file
            std::string Line;                  // what the line says after the file's name
            TDigest Digest;                    // the digest file beside it; nothing: none
        };
        const auto edited = [module](const std::function<void(QByteArray&)>& edit) {
            return [module, edit] {
                QByteArray bytes = module;
                edit(bytes);
                return bytes;
            };
        };
        const auto same = [](const std::string& fault) { return std::pair{fault, fault}; };
        std::vector<TCase> cases;
        const auto add = [&](const char* name, std::function<QByteArray()> bytes,
                             std::pair<std::string, std::string> fault, TDigest digest) {
            cases.push_back({name, std::move(bytes), fault.first, fault.second, std::move(digest)});
        };
        add("missing", nullptr, same("No such file or directory"), ofItself);
        add(
            "empty", [] { return QByteArray(); }, same("not an ELF shared object"), ofItself);
        add(
            "text", [] { return QByteArray("not a module\n").repeated(100); },
            same("not an ELF shared object"), ofItself);
        add(
            "cut inside the ELF header", [module] { return module.left(40); },
            same(cutShort(sizeof(ElfW(Ehdr)), 40)), ofItself);
        add(
            "cut at 20000 bytes", [module] { return module.left(20000); },
            same(cutShort(size, 20000)), ofItself);
        add(
            "one byte short", [module] { return module.chopped(1); },
            same(cutShort(size, size - 1)), ofItself);
        add("no section headers, the last segment cut", edited([&](QByteArray& bytes) {
                Header(bytes).e_shoff = 0;
                Header(bytes).e_shnum = 0;
                Header(bytes).e_shstrndx = 0;
                bytes.truncate(qsizetype(segmentsEnd - 1));
            }),
            same(cutShort(segmentsEnd, segmentsEnd - 1)), ofItself);
        add("program headers past the end",
            edited([&](QByteArray& bytes) { Header(bytes).e_phoff = size; }),
            same(cutShort(size + header.e_phnum * sizeof(ElfW(Phdr)), size)), ofItself);
        add("a table offset that wraps around",
            edited([](QByteArray& bytes) { Header(bytes).e_shoff = ~ElfW(Off)(0) - 64; }),
            same("damaged ELF headers"), ofItself);
        add("another ELF class", edited([](QByteArray& bytes) {
                Header(bytes).e_ident[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
            }),
            same("not a shared object for this machine"), ofItself);
        // The loader reads the dynamic section first thing: zeroed, it faults inside the loader.
        add("a zeroed block over its dynamic section", edited([dynamic](QByteArray& bytes) {
                const qsizetype block = qsizetype(dynamic & ~uint64_t(4095));
                bytes.replace(block, 4096, QByteArray(4096, '\0'));
            }),
            same(mismatch), ofTheModule);
        add("one byte changed",
            edited([](QByteArray& bytes) { bytes[20000] = char(~bytes[20000]); }), same(mismatch),
            ofTheModule);
        add(
            "no digest beside it", [module] { return module; },
            same("its digest pelta-sound.so.sha256: No such file or directory"),
            [](const QByteArray&) { return std::nullopt; });
        add(
            "a digest file of another kind", [module] { return module; },
            same("its digest pelta-sound.so.sha256 holds no SHA-256 digest"),
            text(QCryptographicHash::hash(module, QCryptographicHash::Sha512).toHex()));
        add(
            "a digest file of text", [module] { return module; },
            same("its digest pelta-sound.so.sha256 holds no SHA-256 digest"),
            text("pelta-sound.so\n"));
        add("without the entry point", edited([](QByteArray& bytes) {
                bytes.replace("PeltaCreateSoundBackend", "PeltaCreateSoundBackenX");
            }),
            {"", "no entry point PeltaCreateSoundBackend"}, ofItself);
        add("with bytes after its end", edited([](QByteArray& bytes) { bytes.append(100, 'x'); }),
            {"", ""}, ofItself);
        add(
            "its digest in capitals, without a name", [module] { return module; }, {"", ""},
            text(QCryptographicHash::hash(module, QCryptographicHash::Sha256).toHex().toUpper()));
        QTemporaryDir dir;
        for (const TCase& c : cases) {
            const QString path = dir.filePath(QStringLiteral("%1/pelta-sound.so").arg(c.Name));
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            const QByteArray bytes = c.Bytes ? c.Bytes() : QByteArray();
            QVERIFY(!c.Bytes || WriteFile(path, bytes));
            const std::string file = path.toStdString();
            if (const std::optional<QByteArray> digest = c.Digest(bytes)) {
                QVERIFY(WriteFile(QString::fromStdString(ModuleDigestPath(file)), *digest));
            }
            const TModuleCopy copy = CopyCheckedModule(file);
            QVERIFY2(copy.Fault == c.Fault, qPrintable(QString::fromStdString(copy.Fault)));
            QCOMPARE(copy.Fd.Valid(), c.Fault.empty());
            if (c.Line.empty()) {
                continue;
            }
            const std::string line =
                StandardErrorOf([&] { TApplication::Instance()->StartSound(file); });
            QCOMPARE(line, "pelta: no sound effects: " + file + ": " + c.Line + "\n");
            QVERIFY2(SoundBackend() == nullptr, c.Name);
        }
        QCOMPARE(CopyCheckedModule(dir.path().toStdString()).Fault,
                 std::string("not a regular file"));
    }

    // The copy that the loader maps is the game's own: the module's file rewritten in place while
    // the game runs, as an install over it does, takes nothing from the code that plays.
    void aModuleRewrittenInPlaceKeepsPlaying() {
        QTemporaryDir dir;
        const QString module = dir.filePath(QStringLiteral("pelta-sound.so"));
        QVERIFY(WriteFile(module, ModuleBytes()));
        QVERIFY(WriteFile(module + ".sha256", DigestLine(ModuleBytes())));
        const QString settings = dir.filePath(QStringLiteral("pelta.ini"));
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--rewritten-in-place"), module, settings});
        QVERIFY(copy.waitForFinished(30000));
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
        QFile rewritten(module);
        QVERIFY(rewritten.open(QIODevice::ReadOnly));
        QCOMPARE(rewritten.readAll(), QByteArray(ModuleBytes().size(), '\0'));
        char value[8];
        GetPrivateProfileString("Options", "Sound On", "", value, sizeof value,
                                settings.toStdString());
        QCOMPARE(std::string(value), std::string("1"));
    }

    // Last, as the backend's thread outlives it: held in the device layer past the short wait,
    // the backend says it could not stop, and so does the player's close, which takes it out. The
    // thread that was left goes once it ends.
    void aBackendHeldInTheSoundLibraryCannotStop() {
        const auto output = std::make_shared<THangingOutput>();
        SetSoundBackend(std::make_unique<TQtSoundBackend>(THangingOutput::Query(output)));
        QVERIFY(SoundBackend()->Play("/nowhere/chord.wav"));
        QTRY_VERIFY(output->Waiting());
        const QPointer<QThread> thread = output->LastCaller();
        QVERIFY(!CloseSoundBackend());
        QVERIFY(SoundBackend() == nullptr);
        QVERIFY(!thread.isNull());
        output->Release(); // the thread that was left leaves the device layer, ends and goes
        QTRY_VERIFY(thread.isNull());
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--server-never-answers") == 0) {
        ServerNeverAnswersCopy(app);
    }
    if (argc == 4 && std::strcmp(argv[1], "--rewritten-in-place") == 0) {
        RewrittenInPlaceCopy(app, argv[2], argv[3]);
    }
    SoundBackendTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SoundBackendTest.moc"
