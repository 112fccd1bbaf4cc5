// The program's start-up: the display check through the emulated depth, the needed-file check
// from another directory and in an installation, the desktop's names and icon, early ends that
// create no window and leave the settings alone, a second copy of the real program focusing this
// one and ending, a whole run from the forms to the end of the message loop, and the program's end
// with its status whether or not the sound player stops.
#include "UiFixtures.h"

#include "platform/core/Graphics.h"
#include "platform/core/Messages.h"
#include "platform/core/Sound.h"
#include "platform/qt/Application.h"
#include "platform/qt/SingleInstance.h"
#include "window/AppIdentity.h"
#include "window/GameFiles.h"
#include "window/Startup.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace platform;
using namespace uitest;

namespace {

// Sets the emulated display depth for the lifetime of the object.
struct TDisplayDepth {
    explicit TDisplayDepth(int bits) { SetDisplayDepthOverride(bits); }
    ~TDisplayDepth() { SetDisplayDepthOverride(std::nullopt); }
};

const char* const WarningText =
    "This program is designed for a 256-color display. You are running a 16-color display. This "
    "will adversely affect the appearance of the graphics used in the game. Continue anyway?";

// A sound player whose close says what it is told: false as a backend whose thread the sound
// library holds.
class TClosingSound : public TSoundBackend {
public:
    explicit TClosingSound(bool stops) : Stops(stops) {}
    bool Play(const std::string&) override { return true; }
    void Stop() override {}
    bool Close() override { return Stops; }

private:
    bool Stops;
};

// Says so on standard output when the program's teardown runs.
struct TTeardownWitness {
    ~TTeardownWitness() { std::fputs("teardown\n", stdout); }
};

// The copy that ends the way the game ends, with status 7, its sound player stopping or not:
// what it wrote before the end must reach its output either way.
int EndCopy(bool soundStops) {
    static TTeardownWitness witness;
    SetSoundBackend(std::make_unique<TClosingSound>(soundStops));
    std::fputs("before the end\n", stdout);
    return EndPelta(7);
}

bool AnyGameWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (dynamic_cast<TFormPelta2*>(w) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

class TStartupTest : public QObject {
    Q_OBJECT

private slots:
    void theDisplayCheck_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("caption");
        QTest::newRow("monochrome") << 1 << 0 << false << "Error";
        QTest::newRow("16 colours, Yes") << 4 << IDYES << true << "Warning";
        QTest::newRow("16 colours, No") << 4 << IDNO << false << "Warning";
        QTest::newRow("256 colours") << 8 << 0 << true << "";
        QTest::newRow("true colour") << 24 << 0 << true << "";
    }
    void theDisplayCheck() {
        QFETCH(int, bits);
        QFETCH(int, answer);
        QFETCH(bool, starts);
        QFETCH(QString, caption);
        TDisplayDepth depth(bits);
        TScriptedSeam seam;
        seam.Script->Answers = {answer};
        QCOMPARE(CheckDisplay(), starts);
        if (caption.isEmpty()) {
            QVERIFY(seam.Script->Boxes.empty());
            return;
        }
        QCOMPARE(seam.Script->Boxes.size(), size_t(1));
        const auto& box = seam.Script->Boxes[0];
        QCOMPARE(QString::fromStdString(box.Caption), caption);
        if (bits == 1) {
            QCOMPARE(box.Text,
                     std::string("This program cannot be played on a monochrome display."));
            QCOMPARE(box.Flags, MB_OK | MB_ICONERROR);
        } else {
            QCOMPARE(box.Text, std::string(WarningText));
            QCOMPARE(box.Flags, MB_YESNO | MB_ICONWARNING);
        }
    }

    void theNeededFileFromAnotherDirectory() {
        QTemporaryDir program;
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        const std::string programFile = program.filePath(QStringLiteral("pelta")).toStdString();
        {
            TScriptedSeam seam;
            QVERIFY(!CheckNeededFiles(programFile));
            QCOMPARE(QFileInfo(QDir::currentPath()), QFileInfo(program.path()));
            QCOMPARE(seam.Script->Boxes.size(), size_t(1));
            QCOMPARE(seam.Script->Boxes[0].Text,
                     std::string("Sorry! Pelta cannot find the needed file \"pelta.bx4\"."));
            QCOMPARE(seam.Script->Boxes[0].Caption, std::string("Error"));
            QCOMPARE(seam.Script->Boxes[0].Flags, MB_OK | MB_ICONERROR);
        }
        QFile::copy(QDir(ProgramDataDir()).filePath(QStringLiteral("pelta.bx4")),
                    program.filePath(QStringLiteral("pelta.bx4")));
        QDir::setCurrent(elsewhere.path());
        {
            TScriptedSeam seam;
            QVERIFY(CheckNeededFiles(programFile));
            QCOMPARE(QFileInfo(QDir::currentPath()), QFileInfo(program.path()));
            QVERIFY(seam.Script->Boxes.empty());
        }
        QDir::setCurrent(before);
    }

    // An installed program has no library file beside it: its data folder becomes the current
    // one, so the library and the sounds are found there by their bare names.
    void theNeededFileInAnInstallation() {
        QTemporaryDir prefix;
        const QString data = prefix.filePath(QStringLiteral("share/pelta"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::copy(QDir(ProgramDataDir()).filePath(QStringLiteral("pelta.bx4")),
                            QDir(data).filePath(QStringLiteral("pelta.bx4"))));
        const QString before = QDir::currentPath();
        const std::string programFile = prefix.filePath(QStringLiteral("bin/pelta")).toStdString();
        TScriptedSeam seam;
        QVERIFY(CheckNeededFiles(programFile));
        QCOMPARE(QFileInfo(QDir::currentPath()), QFileInfo(data));
        QVERIFY(seam.Script->Boxes.empty());
        QDir::setCurrent(before);
    }

    // The desktop's names of the game, and the window icon from the icon files the build draws,
    // found where an installation keeps them relative to the program; the large sizes are left to
    // menus and software centres.
    void theDesktopKnowsTheGameAndItsIcon() {
        const QString program = QDir(ProgramDataDir()).filePath(QStringLiteral("pelta"));
        SetAppIdentity(FindGameFiles(program.toStdString()).IconDir);
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(PELTA_APP_ID));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral(PELTA_WM_CLASS));
        QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
        std::sort(sizes.begin(), sizes.end(),
                  [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
        const QList<QSize> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
        QCOMPARE(sizes, expected);
    }

    // A monochrome display or a missing library file ends the program before any window, and the
    // settings file is not touched.
    void earlyEndsCreateNoWindow() {
        TOwnSettings settings;
        QTemporaryDir program;
        const std::string programFile = program.filePath(QStringLiteral("pelta")).toStdString();
        const QString before = QDir::currentPath();
        for (int bits : {1, 24}) {
            TDisplayDepth depth(bits);
            TScriptedSeam seam;
            QCOMPARE(RunPelta(*TApplication::Instance(), programFile), 0);
            QCOMPARE(seam.Script->Boxes.size(), size_t(1));
            QVERIFY(seam.Script->Dialogs.empty());
            QVERIFY(FormPelta2 == nullptr);
            QVERIFY(!AnyGameWindow());
            QVERIFY(!std::filesystem::exists(SettingsFile()));
        }
        QDir::setCurrent(before);
    }

    void aSecondCopyFocusesTheFirstAndEnds() {
        TGameDir dir;
        TScriptedSeam seam;
        CheckInstanceMsg = RegisterWindowMessage("Check for Pelta Instance");
        TSingleInstance first(CheckInstanceMsg);
        QVERIFY(!first.PreviousInstance());
        TGameWindow window;
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!window->isActiveWindow());

        const QString settings = QDir(ProgramDataDir()).filePath(QStringLiteral("pelta.ini"));
        const QFileInfo settingsBefore(settings);
        QProcess second;
        second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        second.start(QDir(ProgramDataDir()).filePath(QStringLiteral("pelta")), {});
        QVERIFY(second.waitForStarted());
        // Waiting lets this copy answer the connection while the second copy runs.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(window->isActiveWindow());
        // The second copy showed nothing and left the program directory's settings alone.
        QVERIFY(seam.Script->Boxes.empty());
        const QFileInfo settingsAfter(settings);
        QCOMPARE(settingsAfter.exists(), settingsBefore.exists());
        if (settingsAfter.exists()) {
            QCOMPARE(settingsAfter.lastModified(), settingsBefore.lastModified());
        }
    }

    // The real program with arguments, started without any display: help and version print and
    // end, a wrong argument gives the usage line; none of them reaches the running copy.
    void theCommandLineAnswersWithoutADisplayOrTheRunningCopy_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString usage = QStringLiteral("Usage: pelta [--debug-moves] [--help] [--version]");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "pelta 1.0.1\n"
                                   << "";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage + "\n"
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage + "\n"
                            << "";
        QTest::newRow("--debug-moves --help")
            << QStringList{"--debug-moves", "--help"} << 0 << usage + "\n"
            << "";
        QTest::newRow("--bogus") << QStringList{"--bogus"} << 2 << ""
                                 << "pelta: unknown argument '--bogus'; " + usage + "\n";
        QTest::newRow("-platform offscreen")
            << QStringList{"-platform", "offscreen"} << 2 << ""
            << "pelta: unknown argument '-platform'; " + usage + "\n";
    }
    void theCommandLineAnswersWithoutADisplayOrTheRunningCopy() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        CheckInstanceMsg = RegisterWindowMessage("Check for Pelta Instance");
        TSingleInstance running(CheckInstanceMsg);
        QVERIFY(!running.PreviousInstance());
        int received = 0;
        TApplication& app = *TApplication::Instance();
        app.OnMessage = [&](TMessage&, bool&) { ++received; };

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QLatin1String(name));
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QDir(ProgramDataDir()).filePath(QStringLiteral("pelta")), args);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 20000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QString shown = QString::fromUtf8(program.readAllStandardOutput());
        // Help goes on after its usage line; the rest is whole.
        const bool help = args.contains("--help") || args.contains("-h");
        QCOMPARE(help ? shown.left(out.size()) : shown, out);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
        // A message of the program, had it sent one, was in the socket before this one: once this
        // one has come, that one has been read too.
        QVERIFY(PostMessage(HWND_BROADCAST, CheckInstanceMsg, 0, 0));
        QTRY_COMPARE(received, 1);
        FlushEvents();
        QCOMPARE(received, 1);
        app.OnMessage = nullptr;
    }

    // The program's end keeps its status. A sound player that cannot stop makes it end there, its
    // output flushed, without the teardown that the sound library would hang or abort in.
    void theEndKeepsTheStatus_data() {
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("out");
        QTest::newRow("the sound stops") << "stops"
                                         << "before the end\nteardown\n";
        QTest::newRow("the sound cannot stop") << "stuck"
                                               << "before the end\n";
    }
    void theEndKeepsTheStatus() {
        QFETCH(QString, sound);
        QFETCH(QString, out);
        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end"), sound});
        QVERIFY(copy.waitForStarted());
        QVERIFY(copy.waitForFinished(20000));
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 7);
        QCOMPARE(QString::fromUtf8(copy.readAllStandardOutput()), out);
    }

    // Last: the end of the message loop ends the application's loop for good.
    void aWholeRun() {
        TOwnSettings ownSettings;
        QTemporaryDir program;
        QFile::copy(QDir(ProgramDataDir()).filePath(QStringLiteral("pelta.bx4")),
                    program.filePath(QStringLiteral("pelta.bx4")));
        const std::string programFile = program.filePath(QStringLiteral("pelta")).toStdString();
        TScriptedSeam seam;
        TApplication& app = *TApplication::Instance();
        app.SetTitle("");

        bool checked = false;
        QTimer::singleShot(200, &app, [&] {
            QVERIFY(FormPelta2 != nullptr);
            QVERIFY(FormPelta2->isVisible());
            QCOMPARE(app.Title(), std::string("Pelta"));
            // The dialog forms exist, hidden, as the main window's.
            const std::vector<QWidget*> dialogs{FormNames, DlgAbout, DlgPlayers, DlgHelp};
            for (QWidget* dialog : dialogs) {
                QVERIFY(dialog != nullptr);
                QVERIFY(!dialog->isVisible());
                QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(FormPelta2));
            }
            QCOMPARE(seam.Script->Dialogs, std::vector<std::string>{"About Pelta"});
            // The rules window open beside the game does not keep the program running.
            DlgHelp->ShowRules();
            QVERIFY(DlgHelp->isVisible());
            checked = true;
            FormPelta2->close();
        });
        QTimer::singleShot(20000, &app, [&app] { app.exit(1); }); // a loop that would not end
        QCOMPARE(RunPelta(app, programFile), 0);
        QVERIFY(checked);
        QVERIFY(app.Terminated());
        QCOMPARE(seam.CountDialogs("About Pelta"), size_t(2));
        QVERIFY(FormPelta2 == nullptr && DlgAbout == nullptr);
        QVERIFY(!AnyGameWindow());
        // The first run wrote the settings file: five keys, no highest level.
        const std::string settings = ReadSettings();
        for (const char* key : {"PlayerName 1=Player 1", "PlayerName 2=Player 2", "Sound On=1",
                                "Autolevel 1=0", "Autolevel 2=0"}) {
            QVERIFY2(settings.find(key) != std::string::npos, key);
        }
        QVERIFY(settings.find("MaxPly") == std::string::npos);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--end") == 0) {
        return EndCopy(std::strcmp(argv[2], "stops") == 0);
    }
    // A runtime directory of this test's own, so that no real copy of the game is found and the
    // second copy started here finds only this one.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    SetSoundBackend(std::make_unique<TRecordingSound>());
    TApplication app(argc, argv);
    TStartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
