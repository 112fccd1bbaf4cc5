// The game's main window: the Qt form around the screen logic. It owns the paint box, the tick
// timer, the hidden debug panel and the six image buttons, maps Qt's events onto the game's own
// handlers and runs the commands; the dialogs it opens are the program's global forms.
#pragma once

#include "platform/core/Messages.h"
#include "window/PeltaScreen.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class TBX4Button;
class TBX4StickyButton;
class TDlgAbout;
class TDlgAnalysis;
class TDlgHelp;
class TDlgNetPlay;
class TDlgPlayers;
class TFormNames;
class TFormPelta2;
class TNetPlay;
struct TAnalysisSource;
struct TBoardPicture;

namespace platform {
class TSurfaceWidget;
}

// The number of the message "Check for Pelta Instance", registered at start-up.
extern uint16_t CheckInstanceMsg;

// The program's forms, created at start-up in this order and kept until it ends.
extern TFormPelta2* FormPelta2;
extern TFormNames* FormNames;
extern TDlgAbout* DlgAbout;
extern TDlgPlayers* DlgPlayers;
extern TDlgHelp* DlgHelp;

class TFormPelta2 : public QWidget, public TPeltaScreen {
public:
    // Builds the form and runs FormCreate. An error there is shown in the standard error box and
    // ends the set-up at that step; the window is created all the same. The hidden debug panel
    // exists only with debugMoves (the program's --debug-moves); without it the keyboard reaches
    // no control of the window.
    explicit TFormPelta2(QWidget* parent = nullptr, bool debugMoves = false);
    // FormDestroy, then the buttons go, then the library.
    ~TFormPelta2() override;

    // The window's set-up, from installing the application hooks to starting the tick timer.
    void FormCreate();
    // The opening screen, shown once the window's first frame is on the screen.
    void FormShow();
    // Called once the first frame is on the screen, before the opening screen: the start-up builds
    // what the first frame does not need here.
    std::function<void()> OnFirstFrame;
    // The closing screen; the window closes when it has been closed.
    void FormClose();
    void FormDestroy();

    // Each realises the library palette for the window. Qt's activation of the window stands
    // for the query for a new palette as well; no other program shares the emulated system
    // palette, so it never changes under the window and has no handler.
    void FormActivate();
    void FormPaint();
    void AppActivate();
    // The application's message hook: a second copy's message focuses this window.
    void AppMessage(platform::TMessage& msg, bool& handled);

    // Commands.
    void NamesClick(QObject* sender);
    void NewGameClick(QObject* sender);
    void RulesClick(QObject* sender);
    void AboutClick(QObject* sender);
    void ResetClick(QObject* sender);
    void SoundClick(QObject* sender);
    void optPlayerClick(QObject* sender);
    void DbgMoveButtonClick(QObject* sender);
    // Takes back the last move of a person (with the computer's replies), or gives the exact
    // advice on the offered options: each only when it can run now.
    void UndoClick(QObject* sender);
    void HintClick(QObject* sender);
    // The animation speed of the item chosen.
    void SpeedClick(QObject* sender);
    // The statistics of finished games, with the means to clear them.
    void StatisticsClick(QObject* sender);
    // Sound on/off from the menu or its key: the sound button's state flips as its click would
    // flip it, then SoundClick follows it.
    void SoundToggleClick(QObject* sender);
    // The sound cues for a listener on or off.
    void CuesClick(QObject* sender);
    // Closes the window as its close box does, closing screen included.
    void QuitClick(QObject* sender);
    // The Analysis window beside the game, and the tutor on or off (AnalysisCommands.cpp).
    void AnalysisClick(QObject* sender);
    void TutorClick(QObject* sender);
    // Writes the game on the board as the board shows it (between games the last one) to a file
    // chosen in a file dialog; an error says so in a message box.
    void SaveRecordClick(QObject* sender);
    // Reads a game record chosen in a file dialog and shows its last game in the Analysis window
    // until the next move on the board; a file that cannot be read changes nothing and is named
    // in a message box with the line and the fault.
    void OpenRecordClick(QObject* sender);
    // The Analysis window's way back from an opened record to the game on the board.
    void BackToBoardClick();
    // The network game's form beside the window: host or join, and the match's end
    // (NetCommands.cpp).
    void NetPlayClick(QObject* sender);
    // "Practice mistakes…": the person's costly choices, one position at a time
    // (PracticeCommands.cpp).
    void PracticeClick(QObject* sender);
    // The move driver; a command deferred during the computer's search runs once its move has
    // been scripted.
    void MovePiece(uint8_t steps) override;
    // A press on the board at a point of the paint box, from the mouse or an assistive tool.
    void ClickBoard(platform::TPoint at);
    // The status line and the score panel, drawn and told to a screen reader.
    void DrawStatusLine(const std::string& text) override;
    void DrawScorePanel() override;

    // The controls. Qt frees the widgets with the form; the image buttons are the form's own. The
    // debug panel and its controls are null without --debug-moves.
    platform::TSurfaceWidget* pbxPelta = nullptr;
    QTimer* tmrTick = nullptr;
    QFrame* Panel1 = nullptr;
    QRadioButton* optPlayer1 = nullptr;
    QRadioButton* optPlayer2 = nullptr;
    QPushButton* cmdD01 = nullptr;
    QPushButton* cmdD02 = nullptr;
    QPushButton* cmdD03 = nullptr;
    QPushButton* cmdD04 = nullptr;
    QPushButton* cmdD05 = nullptr;
    QPushButton* cmdD06 = nullptr;
    QPushButton* cmdD07 = nullptr;
    QPushButton* cmdD08 = nullptr;
    QPushButton* cmdD09 = nullptr;
    QPushButton* cmdD10 = nullptr;

    std::unique_ptr<TBX4StickyButton> SoundButton;
    std::unique_ptr<TBX4Button> ResetButton;
    std::unique_ptr<TBX4Button> NewGameButton;
    std::unique_ptr<TBX4Button> NamesButton;
    std::unique_ptr<TBX4Button> RulesButton;
    std::unique_ptr<TBX4Button> AboutButton;
    uint8_t DebugPlayer = 0;

    // FormCreate ran to its end. Until then the board and every command but closing do nothing.
    bool SetUpDone = false;

    // The commands menu, opened by a right click anywhere in the window, and its items. Each item
    // carries its shortcut, which works whenever the window has the focus.
    QMenu* mnuCommands = nullptr;
    QAction* mnuNewGame = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuHint = nullptr;
    QAction* mnuPlayers = nullptr;
    QAction* mnuResetScores = nullptr;
    QAction* mnuSound = nullptr;
    QAction* mnuCues = nullptr;
    QMenu* mnuSpeed = nullptr;
    QAction* mnuSpeedNormal = nullptr;
    QAction* mnuSpeedFast = nullptr;
    QAction* mnuSpeedInstant = nullptr;
    QAction* mnuAnalysis = nullptr;
    QAction* mnuTutor = nullptr;
    QAction* mnuSaveRecord = nullptr;
    QAction* mnuOpenRecord = nullptr;
    QAction* mnuPractice = nullptr;
    QAction* mnuStatistics = nullptr;
    QAction* mnuNetPlay = nullptr;
    QAction* mnuRules = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuQuit = nullptr;

    // Commands given while the computer searched, run once its move is known.
    bool NewGamePending = false;
    bool NamesPending = false;
    bool ResetPending = false;

    // Tells a screen reader what is due now (DueAnnouncement), while the window is the active one.
    void Narrate();
    // The reading walk's square, which the arrow keys move over the board; X = 0 while the walk
    // is off.
    platform::TPoint WalkSquare{};

    // The network game while one is set up or played, and its form; Qt frees the form with the
    // window, the game goes when it is over.
    TNetPlay* Net = nullptr;
    TDlgNetPlay* DlgNetPlay = nullptr;
    // A match is played: the seats, the scores and the history are the match's.
    bool InNetGame() const;

    // The Analysis window, made by the first Analysis command; Qt frees it with the form.
    TDlgAnalysis* DlgAnalysis = nullptr;
    // Has the Analysis window follow the game after the current event, while it is shown.
    void GameChanged(bool moved) override;
    bool AnalysisShown() const override;

protected:
    platform::HDC GetPaintBoxDC() override;
    void ReleasePaintBoxDC(platform::HDC dc) override;
    int ShowMessageBox(const std::string& text, const std::string& caption,
                       uint32_t flags) override;
    void SetSoundButtonUpState(bool up) override;
    void ProcessMessages() override;
    bool IsTerminated() override;
    bool IsWindowActive() override;
    // Draws what the Analysis window shows now into it, while it is shown.
    virtual void FollowAnalysis();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keyboard play: the arrow keys and 1 and 2 choose an option, Enter and Space play it; the
    // Menu key and Shift+F10 open the commands menu. The reading keys (ReadingKey) answer at
    // any time.
    void keyPressEvent(QKeyEvent* event) override;
    // The right button opens the commands menu where it was pressed; the Menu key and Shift+F10
    // (in keyPressEvent) at KeyboardMenuPoint.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // W, L, S, O and V speak where the pieces are, the last move, the scores, the offer and the
    // open valves; T starts or ends the walk, in which the arrows move over the squares and
    // Escape ends it. True when the key was one of them.
    bool ReadingKey(int key);
    void CreateControls();
    void CreateDebugPanel();
    // Centres the frame in the screen's available area (see platform::CentredFrame).
    void PlaceFrame();
    // The window system tells the frame's size once the window is shown: at once, with a move
    // soon after, or (when the window manager leaves the client area where it was asked for) by
    // the first paint. The frame is placed again then, once.
    void PlaceFrameOnceKnown();
    void CreateButtons();
    // Greys the buttons that a set-up which stopped part-way left and clears the board.
    void DisableCommands();
    void CreateCommands();
    // Opens the commands menu at a global point, its items enabled as things stand now.
    void OpenCommandsMenu(QPoint at);
    // Where the Menu key and Shift+F10 open it: the keyboard's chosen square, or the board's
    // middle while no square is on offer to a person.
    QPoint KeyboardMenuPoint() const;
    // Greys the menu items (and so their shortcuts) that cannot run now and shows the sound state.
    void UpdateCommands();
    // Over an offered square, at client point at of the paint box, the pointer is a pointing
    // hand; elsewhere the arrow.
    void UpdateBoardCursor(QPointF at);
    std::array<platform::TPoint, 3> CursorCaret{}; // the offer the pointer's shape was set for
    // The player setup dialog and what follows from its answer.
    void RunPlayerSetup();
    // Both scores to 0, and a new series of game records.
    void ResetSeries();
    // What the Analysis window is given: the game on the board as the board shows it, or the game
    // opened from a file, with the proven solution of its board (none where it is unproven) and
    // the position on the board.
    TAnalysisSource AnalysisSource();
    // The board before move (from 0) of the game the Analysis window shows.
    TBoardPicture BoardPicture(int move);
    // The board before move, a move from board.
    TBoardPicture BoardPictureOf(const TBoard& board, const TMoveRecord& move);
    TGameRecord AnalysedGame;
    // A game opened from a file is shown in place of the one on the board, with its board's
    // solution for points (the board's own when it is the board on screen), none when unproven.
    bool ShowingOpened = false;
    std::unique_ptr<TExactSolution> OpenedSolution;
    const TExactSolution* AnalysedSolution = nullptr;
    bool FollowScheduled = false;
    void RunPendingCommands();
    // Has the deferred commands run after the current event, once a search has ended.
    void SchedulePendingCommands();
    // Runs an event handler; an error that escapes it goes to the standard error box, at once or,
    // when deferred, after the current event.
    template <class F> void Guarded(F&& handler, bool deferred = false) {
        try {
            handler();
        } catch (...) {
            ShowEscapedError(deferred);
        }
    }
    // The standard error box for the exception being handled; without an application object it
    // is passed on.
    static void ShowEscapedError(bool deferred);

    // The network game (NetCommands.cpp): starts one with the form's values, and what the
    // window does as it begins and ends. A command that would change what the match plays
    // (new game mid-game, players, scores, undo, debug moves) says so instead, and is refused.
    void StartNetPlay();
    void NetBegan();
    void NetEnded(const std::string& why);
    bool RefusedInNetGame(const char* what);
    // The tick, which holds the playback while the next offer waits for the partner, then hands
    // the partner's messages on; a move of this side, told to the partner first; a new game,
    // which in a match asks the partner for the next (true when the match took the command);
    // and the window closing, which tells the partner.
    void NetTick();
    void NetMoving(uint8_t steps);
    bool NetNewGame();
    void EndNetOnClose();
    std::array<uint8_t, 3> LocalLevels{};
    std::array<std::string, 3> LocalNames{};

    bool Shown = false;            // the first frame has been painted
    bool FramePlaced = false;      // placed again with the frame the window system gave it
    bool PendingScheduled = false; // the deferred commands wait for the next event
};
