#include "window/Main2.h"

#include "dialogs/About.h"
#include "dialogs/Analysis.h"
#include "dialogs/FormStyle.h"
#include "dialogs/Help.h"
#include "dialogs/Players.h"
#include "dialogs/Statistics.h"
#include "display/BX4Btn.h"
#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/WindowPlacement.h"
#include "window/Accessibility.h"
#include "window/StepStartReset.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

using namespace platform;

uint16_t CheckInstanceMsg = 0;
TFormPelta2* FormPelta2 = nullptr;
TFormNames* FormNames = nullptr;
TDlgAbout* DlgAbout = nullptr;
TDlgPlayers* DlgPlayers = nullptr;
TDlgHelp* DlgHelp = nullptr;

namespace {

constexpr int TickInterval = 55; // milliseconds

// The tag of a debug control: the player of a radio button, the step count of a move button.
const char* const TagProperty = "Tag";

int TagOf(const QObject* sender) {
    return sender != nullptr ? sender->property(TagProperty).toInt() : 0;
}

} // namespace

void TFormPelta2::ShowEscapedError(bool deferred) {
    TApplication* app = TApplication::Instance();
    if (app == nullptr) {
        throw;
    }
    app->ShowCurrentException(deferred);
}

TFormPelta2::TFormPelta2(QWidget* parent, bool debugMoves)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormPelta2"));
    InstallAccessibility();
    setWindowTitle(QStringLiteral("Pelta 1.0"));
    setFont(SansFont(12));
    CreateControls();
    if (debugMoves) {
        CreateDebugPanel();
    }
    CreateCommands();

    // A fixed client area of 492 × 433, placed before the frame is known as if it had none; the
    // frame is placed again once the window system has put one around it.
    setFixedSize(PaintBoxWidth, PaintBoxHeight);
    PlaceFrame();

    Guarded([this] { FormCreate(); });
    if (!SetUpDone) {
        Guarded([this] { DisableCommands(); });
    }
    UpdateCommands();
}

TFormPelta2::~TFormPelta2() {
    tmrTick->stop();
    EndNetOnClose();
    if (TApplication* app = TApplication::Instance()) {
        app->OnActivate = nullptr;
        app->OnMessage = nullptr;
    }
    pbxPelta->removeEventFilter(this);
    pbxPelta->OnPaint = nullptr;
    FormDestroy();
    // The buttons go with the members, before the library they hold faces of.
}

void TFormPelta2::CreateControls() {
    pbxPelta = new TSurfaceWidget(this);
    pbxPelta->setObjectName(QStringLiteral("pbxPelta"));
    pbxPelta->setGeometry(0, 0, PaintBoxWidth, PaintBoxHeight);
    // The drawing area covers the whole client area: the form below is never repainted with it.
    pbxPelta->setAttribute(Qt::WA_OpaquePaintEvent);
    pbxPelta->OnPaint = [this](const TRect& clip) { pbxPeltaPaint(clip); };
    pbxPelta->installEventFilter(this);
    pbxPelta->setMouseTracking(true);

    // A precise timer: the script's slides and the delays assume ticks 55 ms apart.
    tmrTick = new QTimer(this);
    tmrTick->setObjectName(QStringLiteral("tmrTick"));
    tmrTick->setInterval(TickInterval);
    tmrTick->setTimerType(Qt::PreciseTimer);
    connect(tmrTick, &QTimer::timeout, this, [this] {
        Guarded([this] { NetTick(); });
        UpdateCommands();
        // Offers come and go while the pointer rests. Asking where the pointer is takes a round
        // trip to the window system, so only when the offer has changed under it.
        if (State.Caret != CursorCaret) {
            CursorCaret = State.Caret;
            OffersChanged(*this);
            if (pbxPelta->underMouse()) {
                UpdateBoardCursor(pbxPelta->mapFromGlobal(QCursor::pos()));
            }
        }
        Narrate();
    });
}

void TFormPelta2::CreateDebugPanel() {
    // The debug panel lies below the client area, so it is never seen; the keyboard reaches its
    // controls all the same.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(4, 464, 485, 37);

    auto radio = [this](const char* name, const char* caption, int x, int tag) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), Panel1);
        button->setObjectName(QString::fromLatin1(name));
        button->move(x, 11);
        button->setProperty(TagProperty, tag);
        // Only the selected button of the group is a tab stop; the arrow keys move between them.
        connect(button, &QRadioButton::toggled, button, [button](bool on) {
            button->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
        });
        button->setFocusPolicy(Qt::ClickFocus);
        connect(button, &QRadioButton::clicked, this,
                [this, button] { Guarded([this, button] { optPlayerClick(button); }); });
        return button;
    };
    optPlayer1 = radio("optPlayer1", "Player 1", 8, 1);
    optPlayer2 = radio("optPlayer2", "Player 2", 76, 2);
    optPlayer1->setChecked(true);

    QPushButton** moves[] = {&cmdD01, &cmdD02, &cmdD03, &cmdD04, &cmdD05,
                             &cmdD06, &cmdD07, &cmdD08, &cmdD09, &cmdD10};
    for (int k = 1; k <= 10; ++k) {
        auto* button = new QPushButton(QString::number(k), Panel1);
        button->setObjectName(QStringLiteral("cmdD%1").arg(k, 2, 10, QLatin1Char('0')));
        button->setGeometry(156 + 28 * (k - 1), 8, 25, 21);
        button->setProperty(TagProperty, k);
        connect(button, &QPushButton::clicked, this,
                [this, button] { Guarded([this, button] { DbgMoveButtonClick(button); }); });
        *moves[k - 1] = button;
    }
}

void TFormPelta2::FormCreate() {
    if (TApplication* app = TApplication::Instance()) {
        app->OnActivate = [this] { AppActivate(); };
        app->OnMessage = [this](TMessage& msg, bool& handled) { AppMessage(msg, handled); };
    }
    Randomize();
    CreateDisplay();
    CreateButtons();
    LoadSettings();
    DrawFirstStarter();
    DrawScreen();
    NewGame();
    tmrTick->start();
    DebugPlayer = 1;
    SetUpDone = true;
}

void TFormPelta2::DisableCommands() {
    // A set-up that stopped part-way leaves no game to play: the buttons show their greyed faces,
    // and every command but closing does nothing (each handler checks SetUpDone as well, for the
    // ways in that are not buttons).
    for (TBX4Button* button :
         {static_cast<TBX4Button*>(SoundButton.get()), ResetButton.get(), NewGameButton.get(),
          NamesButton.get(), RulesButton.get(), AboutButton.get()}) {
        if (button != nullptr) {
            button->setEnabled(false);
        }
    }
    // The board shows a plain background, not the unwritten pixels of the drawing area.
    if (DrawingArea != nullptr) {
        DrawingArea->FillRect(DrawingArea->GetBounds(), BackgroundIndex);
    }
}

void TFormPelta2::CreateButtons() {
    TBX4Library* library = Library.get();
    auto command = [this](void (TFormPelta2::*handler)(QObject*)) {
        return [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    NamesButton = std::make_unique<TBX4Button>(this, Point(5, 211), library, "name_up", "name_dn",
                                               "name_dis", command(&TFormPelta2::NamesClick));
    NewGameButton = std::make_unique<TBX4Button>(this, Point(5, 308), library, "game_up", "game_dn",
                                                 "game_dis", command(&TFormPelta2::NewGameClick));
    RulesButton = std::make_unique<TBX4Button>(this, Point(37, 98), library, "help_up", "help_dn",
                                               "help_dis", command(&TFormPelta2::RulesClick));
    AboutButton = std::make_unique<TBX4Button>(this, Point(37, 135), library, "abt_up", "abt_dn",
                                               "abt_dis", command(&TFormPelta2::AboutClick));
    ResetButton = std::make_unique<TBX4Button>(this, Point(37, 172), library, "res_up", "res_dn",
                                               "res_dis", command(&TFormPelta2::ResetClick));
    SoundButton =
        std::make_unique<TBX4StickyButton>(this, Point(454, 3), library, "snd_up", "snd_dn",
                                           "snd_dis", command(&TFormPelta2::SoundClick));

    const std::pair<TBX4Button*, const char*> hints[] = {
        {NamesButton.get(), "Set player names and auto-play mode"},
        {NewGameButton.get(), "Abandon this game, start a new one"},
        {RulesButton.get(), "Explain the rules"},
        {AboutButton.get(), "Display the About dialog"},
        {ResetButton.get(), "Reset scores to 0"},
        {SoundButton.get(), "Toggle sound effects"}};
    for (const auto& [button, hint] : hints) {
        button->SetHint(hint);
        button->SetShowHint(true);
    }
    // The captions of their faces, for a screen reader; the hints are their descriptions.
    const std::pair<TBX4Button*, const char*> captions[] = {
        {NamesButton.get(), "Players"}, {NewGameButton.get(), "New game"},
        {RulesButton.get(), "Rules"},   {AboutButton.get(), "About"},
        {ResetButton.get(), "Reset"},   {SoundButton.get(), "Sound"}};
    for (const auto& [button, caption] : captions) {
        button->setAccessibleName(QString::fromLatin1(caption));
    }
}

void TFormPelta2::PlaceFrame() {
    CentreOnScreen(*this);
}

void TFormPelta2::PlaceFrameOnceKnown() {
    if (!FramePlaced && isVisible() && frameGeometry().size() != size()) {
        FramePlaced = true;
        PlaceFrame();
    }
}

void TFormPelta2::FormShow() {
    if (DlgAbout != nullptr) {
        DlgAbout->ShowModal();
    }
}

void TFormPelta2::FormClose() {
    if (DlgAbout != nullptr) {
        DlgAbout->ShowModal();
    }
}

void TFormPelta2::FormDestroy() {
    SaveSettings();
}

void TFormPelta2::FormActivate() {
    RealizeLibraryPalette(this, Library.get());
}

void TFormPelta2::FormPaint() {
    RealizeLibraryPalette(this, Library.get());
}

void TFormPelta2::AppActivate() {
    RealizeLibraryPalette(this, Library.get());
}

void TFormPelta2::AppMessage(TMessage& msg, bool&) {
    // Left unhandled: nothing else reacts to the message.
    if (msg.Msg != CheckInstanceMsg || isActiveWindow()) {
        return;
    }
    // Someone started the game again: bring this copy back in front of them.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    raise();
    activateWindow();
    QWidget* target = focusWidget() != nullptr ? focusWidget() : this;
    target->setFocus(Qt::ActiveWindowFocusReason);
}

void TFormPelta2::NamesClick(QObject*) {
    if (!SetUpDone || RefusedInNetGame("The players of a network game are set when it begins.")) {
        return;
    }
    if (Searching) {
        NamesPending = true;
        return;
    }
    RunPlayerSetup();
}

void TFormPelta2::RunPlayerSetup() {
    if (DlgPlayers == nullptr) {
        return;
    }
    TStepStartReset reset(State.StepStart);
    const std::array<uint8_t, 3> oldLevel = AutoLevel;
    const std::array<std::string, 3> oldName = PlayerName;
    std::array<uint8_t, 3> level = AutoLevel;
    std::array<std::string, 3> name = PlayerName;
    DlgPlayers->SetMaxLevel(MaxPly);
    if (!DlgPlayers->Execute(name[1], name[2], level[1], level[2])) {
        return;
    }
    SetPlayers(level, name);
    if (AutoLevel != oldLevel || PlayerName != oldName) {
        ShowStatus(TStatusKind::Repeat, 0, 0);
        DrawScorePanel();
    }
    // Only the player to move is taken over at once; the other moves when its turn comes.
    const uint8_t p = State.Turn;
    if ((p == 1 || p == 2) && oldLevel[p] == 0 && AutoLevel[p] > 0) {
        ComputerMove();
    }
}

void TFormPelta2::NewGameClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    if (NetNewGame()) {
        return;
    }
    if (Searching) {
        NewGamePending = true;
        return;
    }
    NewGame();
}

void TFormPelta2::MovePiece(uint8_t steps) {
    NetMoving(steps);
    TPeltaScreen::MovePiece(steps);
    SchedulePendingCommands();
}

void TFormPelta2::SchedulePendingCommands() {
    if ((NewGamePending || NamesPending || ResetPending) && !PendingScheduled) {
        PendingScheduled = true;
        QTimer::singleShot(0, this, [this] {
            PendingScheduled = false;
            Guarded([this] { RunPendingCommands(); });
        });
    }
}

void TFormPelta2::RunPendingCommands() {
    const bool newGame = std::exchange(NewGamePending, false);
    const bool names = std::exchange(NamesPending, false);
    const bool reset = std::exchange(ResetPending, false);
    if (newGame) {
        NewGame();
    }
    if (names) {
        RunPlayerSetup();
    }
    if (reset) {
        ResetSeries();
    }
}

void TFormPelta2::RulesClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    if (DlgHelp != nullptr) {
        DlgHelp->SetMaxLevel(MaxPly);
        DlgHelp->ShowRules();
    }
}

void TFormPelta2::AboutClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    if (DlgAbout == nullptr) {
        return;
    }
    TStepStartReset reset(State.StepStart);
    DlgAbout->ShowModal();
}

void TFormPelta2::StatisticsClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    TStepStartReset reset(State.StepStart);
    TDlgStatistics dialog(this, Statistics);
    dialog.Execute();
}

void TFormPelta2::ResetClick(QObject*) {
    if (!SetUpDone || RefusedInNetGame("The scores of a network game are both sides' alike.")) {
        return;
    }
    // As a new game and the player setup do, a reset during the computer's search waits for its
    // move.
    if (Searching) {
        ResetPending = true;
        return;
    }
    ResetSeries();
}

void TFormPelta2::ResetSeries() {
    ResetScores();
    // The scores of a new series add up from 0, and its records begin with the game on the board:
    // the earlier games' records go with their scores.
    PlayedGames.NewSeries();
    // Nothing else on the board changes, so a listener would hear nothing of it.
    Say(*this, ScoresText());
}

void TFormPelta2::SoundClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    // The sticky button has already changed its state: down means sound on.
    SoundOn = !SoundButton->IsUp;
}

void TFormPelta2::optPlayerClick(QObject* sender) {
    if (!SetUpDone) {
        return;
    }
    DebugPlayer = static_cast<uint8_t>(TagOf(sender));
}

void TFormPelta2::DbgMoveButtonClick(QObject* sender) {
    if (!SetUpDone || RefusedInNetGame("A network game has no debug moves.")) {
        return;
    }
    DebugMove(DebugPlayer, static_cast<uint8_t>(TagOf(sender)));
}

HDC TFormPelta2::GetPaintBoxDC() {
    return GetDC(pbxPelta);
}

void TFormPelta2::ReleasePaintBoxDC(HDC dc) {
    ReleaseDC(pbxPelta, dc);
}

int TFormPelta2::ShowMessageBox(const std::string& text, const std::string& caption,
                                uint32_t flags) {
    return MessageBox(text, caption, flags);
}

void TFormPelta2::SetSoundButtonUpState(bool up) {
    if (SoundButton) {
        SoundButton->SetUpState(up);
    }
}

void TFormPelta2::ProcessMessages() {
    if (TApplication* app = TApplication::Instance()) {
        app->ProcessMessages();
    }
}

bool TFormPelta2::IsTerminated() {
    const TApplication* app = TApplication::Instance();
    return app != nullptr && app->Terminated();
}

bool TFormPelta2::IsWindowActive() {
    // The Analysis window follows the game live: while a player looks at it, the game goes on.
    return isActiveWindow() || (DlgAnalysis != nullptr && DlgAnalysis->isActiveWindow());
}

bool TFormPelta2::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        Guarded([this] { FormActivate(); });
        // The window is found afresh: the focus goes back to the offer, once the window system
        // has told a screen reader of the window itself.
        TellOfferAgain();
        QTimer::singleShot(0, this, [this] { Narrate(); });
        break;
    case QEvent::ShortcutOverride:
        // Before a key is matched against the shortcuts: their items enabled as things stand now,
        // not as at the last tick.
        UpdateCommands();
        break;
    case QEvent::Move:
    case QEvent::Show:
        PlaceFrameOnceKnown();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TFormPelta2::eventFilter(QObject* watched, QEvent* event) {
    // A press of the left or middle button on the board, the second press of a double-click
    // included. The right button's opens the commands menu instead, through the context menu
    // event that follows it.
    if (watched == pbxPelta && (event->type() == QEvent::MouseButtonPress ||
                                event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) {
            ClickBoard(TSurfaceWidget::SurfacePoint(mouse->position()));
        }
        return true;
    }
    if (watched == pbxPelta && event->type() == QEvent::Paint && !Shown) {
        // Once this paint has reached the screen: what the first frame did not need, then the
        // opening screen.
        Shown = true;
        PlaceFrameOnceKnown();
        QTimer::singleShot(0, this, [this] {
            if (OnFirstFrame) {
                Guarded([this] { OnFirstFrame(); });
            }
            Guarded([this] { FormShow(); });
        });
    }
    if (watched == pbxPelta && event->type() == QEvent::MouseMove) {
        UpdateBoardCursor(static_cast<QMouseEvent*>(event)->position());
    }
    return QWidget::eventFilter(watched, event);
}

void TFormPelta2::ClickBoard(TPoint at) {
    if (SetUpDone) {
        Guarded([this, at] { pbxPeltaMouseDown(at.X, at.Y); });
        UpdateCommands();
        Narrate();
    }
}

void TFormPelta2::Narrate() {
    // Kept until the window is the active one: a screen reader speaks only what happens there.
    if (!SetUpDone || !isActiveWindow()) {
        return;
    }
    const TAnnouncement due = DueAnnouncement();
    if (due.Offer) {
        WalkSquare = {};
        CursorCaret = State.Caret;
        OffersChanged(*this);
        TellOffer(*this, due.Text);
        CueOffer();
    } else if (!due.Text.empty()) {
        Say(*this, due.Text);
    }
}

void TFormPelta2::DrawStatusLine(const std::string& text) {
    const bool changed = text != StatusText;
    TPeltaScreen::DrawStatusLine(text);
    if (changed) {
        StatusChanged(*this);
    }
}

void TFormPelta2::DrawScorePanel() {
    TPeltaScreen::DrawScorePanel();
    ScoresChanged(*this);
}

void TFormPelta2::UpdateBoardCursor(QPointF at) {
    const TPoint p = pbxPelta->SurfacePoint(at);
    const bool offered = pbxPelta->rect().contains(at.toPoint()) && OffersSquareAt(p.X, p.Y);
    const Qt::CursorShape shape = offered ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (pbxPelta->cursor().shape() != shape) {
        pbxPelta->setCursor(shape);
    }
}

void TFormPelta2::paintEvent(QPaintEvent* event) {
    // No modal box inside a paint: the error is shown once this event is over.
    Guarded([this] { FormPaint(); }, true);
    QWidget::paintEvent(event);
}

void TFormPelta2::closeEvent(QCloseEvent* event) {
    Guarded([this] { FormClose(); });
    event->accept();
}
