// Scaffolding of the window tests: the shared scripted modal seam, a scratch directory that is the
// current one and holds the game's library file (or a damaged one), a settings file of the test's
// own, a sound player that records, a main window with the dialogs it opens, and
// the means to play on it: a clock run by hand, ticks, clicks on squares.
#pragma once

#include "dialogs/About.h"
#include "dialogs/Help.h"
#include "dialogs/Names.h"
#include "dialogs/Players.h"
#include "platform/core/Clock.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Sound.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/SurfaceWidget.h"
#include "tests/platform/QtTestSupport.h"
#include "window/Main2.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

// The program directory the build wrote the data files into.
inline QString ProgramDataDir() {
    return qEnvironmentVariable("PELTA_BIN_DIR");
}

// A settings file of the test's own in a scratch folder (none there yet), which a window made
// while the object lives keeps its settings in.
class TOwnSettings {
public:
    TOwnSettings() { IniFileName = Dir.filePath(QStringLiteral("pelta.ini")).toStdString(); }
    ~TOwnSettings() { IniFileName.clear(); }
    TOwnSettings(const TOwnSettings&) = delete;
    TOwnSettings& operator=(const TOwnSettings&) = delete;

private:
    QTemporaryDir Dir;
};

// The settings file of the window of this test.
inline std::string SettingsFile() {
    return IniFileName;
}

// The practice file of the window of this test, beside its settings file.
inline std::string PracticeFile() {
    return platform::ExtractFileDir(IniFileName) + "/practice.jsonl";
}

inline void WriteSettings(const std::string& text) {
    std::ofstream(SettingsFile(), std::ios::trunc) << text;
}

inline std::string ReadSettings() {
    std::ifstream in(SettingsFile());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TRecordingSound : public platform::TSoundBackend {
public:
    bool Play(const std::string& fileName) override {
        Played.push_back(std::filesystem::path(fileName).filename().string());
        return true;
    }
    void Stop() override {}
    std::vector<std::string> Played;
};

// A scratch directory that is the current one while the object lives, with the game's library
// file and sounds copied in, and a settings file of its own holding the settings text given (no
// file when it is empty).
class TGameDir {
public:
    // WithoutFont: the real file with the name of its font changed, so that the set-up stops
    // once the buttons are made, at the first text it draws.
    enum class TLibrary { Real, Damaged, WithoutFont, Missing };
    explicit TGameDir(TLibrary library = TLibrary::Real, const std::string& settings = {})
        : Previous(QDir::currentPath()) {
        const QDir data(ProgramDataDir());
        if (library == TLibrary::Real || library == TLibrary::WithoutFont) {
            for (const char* name :
                 {"pelta.bx4", "chord.wav", "ouch.wav", "bugle.wav", "gong.wav"}) {
                QFile::copy(data.filePath(QLatin1String(name)), Dir.filePath(QLatin1String(name)));
            }
        }
        if (library == TLibrary::WithoutFont) {
            QFile file(Dir.filePath(QStringLiteral("pelta.bx4")));
            file.open(QIODevice::ReadWrite);
            QByteArray bytes = file.readAll();
            bytes.replace("0116brn", "0116xxx");
            file.seek(0);
            file.write(bytes);
        } else if (library == TLibrary::Damaged) {
            // The real file cut off inside its colour table.
            QFile real(data.filePath(QStringLiteral("pelta.bx4")));
            real.open(QIODevice::ReadOnly);
            QFile cut(Dir.filePath(QStringLiteral("pelta.bx4")));
            cut.open(QIODevice::WriteOnly);
            cut.write(real.read(500));
        }
        QDir::setCurrent(Dir.path());
        if (!settings.empty()) {
            WriteSettings(settings);
        }
    }
    ~TGameDir() { QDir::setCurrent(Previous); }
    TGameDir(const TGameDir&) = delete;
    TGameDir& operator=(const TGameDir&) = delete;

    QTemporaryDir Dir;

private:
    TOwnSettings Settings;
    QString Previous;
};

// The main window with its game's fields open to the tests that set them by hand.
class TTestForm : public TFormPelta2 {
public:
    using TFormPelta2::TFormPelta2;
    using TPeltaGame::AutoLevel;
    using TPeltaGame::CaretTick;
    using TPeltaGame::PlayerName;
    using TPeltaGame::Searching;
    using TPeltaGame::State;
};

// The main window of a test with its dialogs, shown and active. The form references point at it
// while it lives.
template <class TForm = TTestForm> class TGameWindow {
public:
    TGameWindow() : Form(std::make_unique<TForm>()) {
        FormPelta2 = Form.get();
        FormNames = new TFormNames(Form.get());
        DlgAbout = new TDlgAbout(Form.get());
        DlgPlayers = new TDlgPlayers(Form.get());
        DlgHelp = new TDlgHelp(Form.get());
        Form->show();
        if (!QTest::qWaitForWindowActive(Form.get())) {
            qFatal("the main window did not become active");
        }
        QCoreApplication::processEvents(); // the opening screen
    }
    ~TGameWindow() { Close(); }
    TGameWindow(const TGameWindow&) = delete;
    TGameWindow& operator=(const TGameWindow&) = delete;

    // Closes and destroys the window, which saves the settings.
    void Close() {
        if (Form) {
            Form->close();
            Form.reset();
            FormPelta2 = nullptr;
            FormNames = nullptr;
            DlgAbout = nullptr;
            DlgPlayers = nullptr;
            DlgHelp = nullptr;
        }
    }
    TForm* operator->() const { return Form.get(); }
    TForm& operator*() const { return *Form; }

    std::unique_ptr<TForm> Form;
};

// The window as --debug-moves starts it, with the hidden debug panel.
class TDebugForm : public TTestForm {
public:
    TDebugForm() : TTestForm(nullptr, true) {}
};

// Runs the clock by hand from where the real one stands (moves already under way were timed by
// it): every tick moves it on by a slide's time, so that each tick completes a slide or a pause
// while turns and delays still take their number of ticks.
class TFakeClock {
public:
    TFakeClock() : Now(platform::GetTickCount()) { platform::SetFakeTickCount(Now); }
    ~TFakeClock() { platform::SetFakeTickCount(std::nullopt); }
    TFakeClock(const TFakeClock&) = delete;
    TFakeClock& operator=(const TFakeClock&) = delete;
    void Advance(uint32_t ms) {
        Now += ms;
        platform::SetFakeTickCount(Now);
    }
    uint32_t Now;
};

// Ticks the window by hand (its timer stopped) until done() or the tick limit; true when done.
inline bool TickUntil(TFormPelta2& form, TFakeClock& clock, const std::function<bool()>& done,
                      int limit = 5000) {
    form.tmrTick->stop();
    for (int i = 0; i < limit; ++i) {
        if (done()) {
            return true;
        }
        clock.Advance(SlideTime);
        form.tmrTickTimer();
        QCoreApplication::processEvents();
    }
    return done();
}

// A person may click: options are on offer and nothing moves.
inline bool WaitingForClick(const TFormPelta2& form) {
    return form.GameState().Turn != 0 && form.GameState().Caret[1].X != 0 &&
           !form.GameState().Animating && !form.IsSearching();
}

inline bool GameOver(const TFormPelta2& form) {
    return form.GameState().Turn == 0 && !form.GameState().Animating;
}

// The widget position of the middle of a square's piece box.
inline QPoint SquareCentre(platform::TPoint square) {
    const platform::TPoint p = PiecePoint(square);
    return QPoint(p.X + 17, p.Y + 17);
}

inline void ClickBoard(TFormPelta2& form, QPoint at) {
    QTest::mouseClick(form.pbxPelta, Qt::LeftButton, {}, at);
}

// What each test starts from: a scratch game directory with the settings text given, the scripted
// seam, and the main window opened on them.
template <class TForm = TTestForm> struct TTestGame {
    explicit TTestGame(const std::string& settings = {},
                       TGameDir::TLibrary library = TGameDir::TLibrary::Real)
        : Dir(library, settings), Form(*Window) {}
    TGameDir Dir;
    TScriptedSeam Seam;
    TGameWindow<TForm> Window;
    TForm& Form;
};

// The main of a window test program: the recording sound player, the application object with
// the game's title (its error box is the one the window reports to), then the tests.
template <class TTests> int RunWindowTests(int argc, char** argv) {
    platform::SetSoundBackend(std::make_unique<TRecordingSound>());
    platform::TApplication app(argc, argv);
    app.SetTitle("Pelta");
    TTests tests;
    return QTest::qExec(&tests, argc, argv);
}

} // namespace uitest
