// The main window's commands beside its buttons: the commands menu of a right click, the
// shortcuts of its items, and keyboard play. Each item runs the handler its button runs.
#include "window/Main2.h"

#include "display/BX4Btn.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

void TFormPelta2::CreateCommands() {
    mnuCommands = new QMenu(this);
    mnuCommands->setObjectName(QStringLiteral("mnuCommands"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                       void (TFormPelta2::*handler)(QObject*)) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, action, handler] {
            Guarded([this, action, handler] { (this->*handler)(action); });
            UpdateCommands();
        });
        // On the window as well as in the menu, so that the shortcut works while the menu is shut.
        addAction(action);
        mnuCommands->addAction(action);
        return action;
    };
    mnuNewGame = item("mnuNewGame", QStringLiteral("New game"), QKeySequence(Qt::CTRL | Qt::Key_N),
                      &TFormPelta2::NewGameClick);
    mnuCommands->addSeparator();
    mnuPlayers = item("mnuPlayers", QStringLiteral("Players\u2026"),
                      QKeySequence(Qt::CTRL | Qt::Key_P), &TFormPelta2::NamesClick);
    mnuResetScores = item("mnuResetScores", QStringLiteral("Reset scores"), QKeySequence(),
                          &TFormPelta2::ResetClick);
    mnuSound = item("mnuSound", QStringLiteral("Sound on/off"), QKeySequence(Qt::Key_M),
                    &TFormPelta2::SoundToggleClick);
    mnuSound->setCheckable(true);
    mnuCommands->addSeparator();
    mnuRules = item("mnuRules", QStringLiteral("Rules"), QKeySequence(Qt::Key_F1),
                    &TFormPelta2::RulesClick);
    mnuAbout = item("mnuAbout", QStringLiteral("About"), QKeySequence(), &TFormPelta2::AboutClick);
    mnuCommands->addSeparator();
    mnuQuit = item("mnuQuit", QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                   &TFormPelta2::QuitClick);
}

void TFormPelta2::UpdateCommands() {
    // A set-up that stopped part-way leaves nothing to run but closing, as with the buttons.
    for (QAction* item : {mnuNewGame, mnuPlayers, mnuResetScores, mnuSound, mnuRules, mnuAbout}) {
        item->setEnabled(SetUpDone);
    }
    mnuSound->setChecked(SoundOn);
}

void TFormPelta2::SoundToggleClick(QObject* sender) {
    if (!SetUpDone) {
        return;
    }
    SoundButton->SetUpState(!SoundButton->IsUp);
    SoundClick(sender);
}

void TFormPelta2::QuitClick(QObject*) {
    close();
}

void TFormPelta2::contextMenuEvent(QContextMenuEvent* event) {
    UpdateCommands();
    mnuCommands->popup(event->globalPos());
    event->accept();
}

void TFormPelta2::keyPressEvent(QKeyEvent* event) {
    // With Ctrl, Alt or Meta a key belongs to a shortcut, not to the board.
    const bool plain =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    uint8_t option = 0;
    bool play = false;
    switch (plain ? event->key() : Qt::Key_unknown) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_1:
        option = 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_2:
        option = 2;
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
            ChooseOption(option);
        } else if (play) {
            PlayChosenOption();
        }
    });
    UpdateCommands();
}
