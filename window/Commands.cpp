// The main window's commands beside its buttons: the commands menu of a right click, the
// shortcuts of its items, and keyboard play. Each item runs the handler its button runs.
#include "window/Main2.h"

#include "display/BX4Btn.h"
#include "game/BoardGeometry.h"
#include "window/Accessibility.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

void TFormPelta2::CreateCommands() {
    mnuCommands = new QMenu(this);
    mnuCommands->setObjectName(QStringLiteral("mnuCommands"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       const QKeySequence& shortcut, void (TFormPelta2::*handler)(QObject*)) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, action, handler] {
            Guarded([this, action, handler] { (this->*handler)(action); });
            UpdateCommands();
            Narrate();
        });
        // On the window as well as in the menu, so that the shortcut works while the menu is shut.
        addAction(action);
        menu->addAction(action);
        return action;
    };
    QMenu* const m = mnuCommands;
    mnuNewGame = item(m, "mnuNewGame", QStringLiteral("New game"),
                      QKeySequence(Qt::CTRL | Qt::Key_N), &TFormPelta2::NewGameClick);
    mnuUndo = item(m, "mnuUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                   &TFormPelta2::UndoClick);
    mnuHint = item(m, "mnuHint", QStringLiteral("Hint (exact)"), QKeySequence(Qt::Key_H),
                   &TFormPelta2::HintClick);
    m->addSeparator();
    mnuPlayers = item(m, "mnuPlayers", QStringLiteral("Players\u2026"),
                      QKeySequence(Qt::CTRL | Qt::Key_P), &TFormPelta2::NamesClick);
    mnuResetScores = item(m, "mnuResetScores", QStringLiteral("Reset scores"),
                          QKeySequence(Qt::CTRL | Qt::Key_R), &TFormPelta2::ResetClick);
    mnuSound = item(m, "mnuSound", QStringLiteral("Sound on/off"), QKeySequence(Qt::Key_M),
                    &TFormPelta2::SoundToggleClick);
    mnuSound->setCheckable(true);
    mnuCues =
        item(m, "mnuCues", QStringLiteral("Sound cues"), QKeySequence(), &TFormPelta2::CuesClick);
    mnuCues->setCheckable(true);

    mnuSpeed = m->addMenu(QStringLiteral("Animation speed"));
    mnuSpeed->setObjectName(QStringLiteral("mnuSpeed"));
    auto* speeds = new QActionGroup(this);
    const struct {
        QAction** Item;
        const char* Name;
        const char* Caption;
        TAnimationSpeed Speed;
    } speedItems[] = {{&mnuSpeedNormal, "mnuSpeedNormal", "Normal", TAnimationSpeed::Normal},
                      {&mnuSpeedFast, "mnuSpeedFast", "Fast", TAnimationSpeed::Fast},
                      {&mnuSpeedInstant, "mnuSpeedInstant", "Instant", TAnimationSpeed::Instant}};
    for (const auto& s : speedItems) {
        QAction* speed = item(mnuSpeed, s.Name, QString::fromLatin1(s.Caption), QKeySequence(),
                              &TFormPelta2::SpeedClick);
        speed->setCheckable(true);
        speed->setData(static_cast<int>(s.Speed));
        speeds->addAction(speed);
        *s.Item = speed;
    }

    mnuNetPlay = item(m, "mnuNetPlay", QStringLiteral("Play over the network\u2026"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), &TFormPelta2::NetPlayClick);
    mnuStatistics = item(m, "mnuStatistics", QStringLiteral("Statistics\u2026"), QKeySequence(),
                         &TFormPelta2::StatisticsClick);
    m->addSeparator();
    mnuAnalysis = item(m, "mnuAnalysis", QStringLiteral("Analysis"), QKeySequence(Qt::Key_A),
                       &TFormPelta2::AnalysisClick);
    mnuTutor =
        item(m, "mnuTutor", QStringLiteral("Tutor"), QKeySequence(), &TFormPelta2::TutorClick);
    mnuTutor->setCheckable(true);
    mnuSaveRecord = item(m, "mnuSaveRecord", QStringLiteral("Save game record\u2026"),
                         QKeySequence(Qt::CTRL | Qt::Key_S), &TFormPelta2::SaveRecordClick);
    mnuOpenRecord = item(m, "mnuOpenRecord", QStringLiteral("Open game record\u2026"),
                         QKeySequence(Qt::CTRL | Qt::Key_O), &TFormPelta2::OpenRecordClick);
    mnuPractice = item(m, "mnuPractice", QStringLiteral("Practice mistakes\u2026"), QKeySequence(),
                       &TFormPelta2::PracticeClick);
    m->addSeparator();
    mnuRules = item(m, "mnuRules", QStringLiteral("Rules"), QKeySequence(Qt::Key_F1),
                    &TFormPelta2::RulesClick);
    mnuAbout =
        item(m, "mnuAbout", QStringLiteral("About"), QKeySequence(), &TFormPelta2::AboutClick);
    m->addSeparator();
    mnuQuit = item(m, "mnuQuit", QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                   &TFormPelta2::QuitClick);
}

void TFormPelta2::UpdateCommands() {
    // A set-up that stopped part-way leaves nothing to run but closing, as with the buttons.
    for (QAction* item : {mnuNewGame, mnuPlayers, mnuResetScores, mnuSound, mnuCues,
                          mnuSpeed->menuAction(), mnuStatistics, mnuNetPlay, mnuAnalysis, mnuTutor,
                          mnuSaveRecord, mnuOpenRecord, mnuPractice, mnuRules, mnuAbout}) {
        item->setEnabled(SetUpDone);
    }
    mnuTutor->setChecked(Tutor);
    // In a network game undo stays on offer, to say why it does nothing there.
    mnuUndo->setEnabled(SetUpDone && (CanUndo() || InNetGame()));
    mnuHint->setEnabled(SetUpDone && CanHint());
    mnuSound->setChecked(SoundOn);
    mnuCues->setChecked(SoundCues);
    for (QAction* speed : {mnuSpeedNormal, mnuSpeedFast, mnuSpeedInstant}) {
        speed->setChecked(speed->data().toInt() == static_cast<int>(AnimationSpeed));
    }
}

void TFormPelta2::UndoClick(QObject*) {
    if (SetUpDone && !RefusedInNetGame("Undo is off in a network game.") && CanUndo()) {
        Undo();
    }
}

void TFormPelta2::HintClick(QObject*) {
    if (SetUpDone && CanHint()) {
        ShowHint();
        TellOffer(*this, {});
        // A deep search lets commands in that wait for it; no move follows this one to run them.
        SchedulePendingCommands();
    }
}

void TFormPelta2::SpeedClick(QObject* sender) {
    const auto* speed = qobject_cast<const QAction*>(sender);
    if (SetUpDone && speed != nullptr) {
        AnimationSpeed = static_cast<TAnimationSpeed>(speed->data().toInt());
    }
}

void TFormPelta2::SoundToggleClick(QObject* sender) {
    if (!SetUpDone) {
        return;
    }
    SoundButton->SetUpState(!SoundButton->IsUp);
    SoundClick(sender);
}

void TFormPelta2::CuesClick(QObject*) {
    if (SetUpDone) {
        SoundCues = !SoundCues;
    }
}

void TFormPelta2::QuitClick(QObject*) {
    close();
}

void TFormPelta2::contextMenuEvent(QContextMenuEvent* event) {
    // The window system's own event for the Menu key is left to the key press that follows it:
    // once a menu item has run, the toolkit sends that event to the closed menu, which still
    // holds the application's focus, so it would open the menu only once.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        OpenCommandsMenu(event->globalPos());
    }
    event->accept();
}

void TFormPelta2::OpenCommandsMenu(QPoint at) {
    UpdateCommands();
    mnuCommands->popup(at);
}

QPoint TFormPelta2::KeyboardMenuPoint() const {
    // The square the keyboard has chosen, while one is on offer to a person; else the middle.
    QPoint at(PaintBoxWidth / 2, PaintBoxHeight / 2);
    if (SetUpDone && PersonToMove()) {
        const platform::TPoint box =
            PiecePoint(GameState().Caret[ChosenOption == 2 && GameState().Caret[2].X != 0 ? 2 : 1]);
        at = QPoint(box.X + PieceBoxSize / 2, box.Y + PieceBoxSize / 2);
    }
    return pbxPelta->mapToGlobal(at);
}

void TFormPelta2::keyPressEvent(QKeyEvent* event) {
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (event->key() == Qt::Key_Menu || shiftF10) {
        OpenCommandsMenu(KeyboardMenuPoint());
        return;
    }
    // With Ctrl, Alt or Meta a key belongs to a shortcut, not to the board.
    const bool plain =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (plain && SetUpDone && ReadingKey(event->key())) {
        return;
    }
    uint8_t option = 0;
    bool play = false;
    switch (plain ? event->key() : Qt::Key_unknown) {
    case Qt::Key_Left:
    case Qt::Key_1:
        option = 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_2:
        option = 2;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The lanes run up and down by turns: the square above or below, as the board shows it.
        option = SetUpDone ? OptionToward(event->key() == Qt::Key_Up) : 0;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down plays one move, not the next player's as soon as it is offered.
        play = !event->isAutoRepeat();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Guarded([this, option, play] {
        if (!SetUpDone) {
            return;
        }
        if (option != 0) {
            PickOption(option);
            // The square chosen is heard, even when it was chosen already.
            WalkSquare = {};
            if (PersonToMove()) {
                TellOffer(*this, {});
            }
        } else if (play) {
            WalkSquare = {};
            PlayChosenOption();
        }
    });
    UpdateCommands();
    Narrate();
}

bool TFormPelta2::ReadingKey(int key) {
    const bool walking = WalkSquare.X != 0;
    std::string text;
    switch (key) {
    case Qt::Key_W:
        text = PiecesText();
        break;
    case Qt::Key_L:
        text = LastMoveText();
        break;
    case Qt::Key_S:
        text = ScoresText();
        break;
    case Qt::Key_O:
        text = OfferAgainText();
        break;
    case Qt::Key_V:
        text = ValvesText();
        break;
    case Qt::Key_T:
        if (walking) {
            WalkSquare = {};
            text = "Walk ended.";
            break;
        }
        // The walk begins on the square of the piece to move, or of player 1's piece.
        WalkSquare = GameState().PiecePos[GameState().Turn == 2 ? 2 : 1];
        text = "Walk: " + SquareText(WalkSquare);
        break;
    case Qt::Key_Escape:
        if (!walking) {
            return false;
        }
        WalkSquare = {};
        text = "Walk ended.";
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!walking) {
            return false;
        }
        const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        const platform::TPoint next = platform::Point(WalkSquare.X + dx, WalkSquare.Y + dy);
        // Each square alone: a screen reader's table focus would read a whole row at each step
        // down.
        if (IsOnBoard(next)) {
            WalkSquare = next;
            text = SquareText(WalkSquare);
        } else {
            text = "Edge of the board.";
        }
        break;
    }
    default:
        return false;
    }
    Say(*this, text);
    return true;
}
