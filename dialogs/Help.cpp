#include "dialogs/Help.h"

#include "dialogs/FormStyle.h"
#include "platform/qt/WindowPlacement.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

TDlgHelp::TDlgHelp(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DlgHelp"));
    setWindowTitle(QStringLiteral("Rules of Pelta"));
    setFont(SansFont(12));
    setModal(false);
    PlaceForm(*this, 515, 328);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(4, 6, 505, 279);
    Memo1->setReadOnly(true);
    // Keyboard selection gives the read-only text a caret, so the arrow and page keys scroll it.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(ShownText());

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(428, 292, 82, 29);
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
}

void TDlgHelp::ShowRules() {
    if (isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    } else {
        PlaceBesideGame();
        show();
    }
}

void TDlgHelp::SetMaxLevel(uint8_t maxLevel) {
    if (maxLevel != MaxLevel) {
        MaxLevel = maxLevel;
        Memo1->setPlainText(ShownText());
    }
}

QString TDlgHelp::ShownText() const {
    return (RulesText(MaxLevel) + QStringList{QString()} + CommandsText()).join(QLatin1Char('\n'));
}

void TDlgHelp::PlaceBesideGame() {
    const QWidget* game = parentWidget();
    const QScreen* screen = game != nullptr ? game->screen() : this->screen();
    if (game == nullptr || !game->isVisible() || screen == nullptr) {
        platform::CentreOnScreen(*this);
        return;
    }
    // Before its first showing the window's own frame is not known; the game's stands in for it.
    const QSize frameSize = size().grownBy(platform::FrameMargins(*this));
    platform::SetFrameGeometry(*this, QRect(platform::FrameBeside(screen->availableGeometry(),
                                                                  game->frameGeometry(), frameSize),
                                            frameSize));
}

void TDlgHelp::cmdCloseClick() {
    hide();
}

QStringList TDlgHelp::RulesText(uint8_t maxLevel) {
    // The levels the player dialog offers: 1 to maxLevel. A settings file may lower that to 1 (or,
    // wrongly, to 0, when no computer can be chosen at all); the text then speaks of level 1 alone.
    const QString highest = QString::number(std::max<int>(maxLevel, 1));
    const QString levels =
        maxLevel > 1 ? QStringLiteral("levels 1 to ") + highest : QStringLiteral("level 1");
    const QString hardest =
        maxLevel > 1 ? QStringLiteral("level ") + highest + QStringLiteral(" is very challenging.")
                     : QStringLiteral("higher levels are not offered here.");
    return {
        QStringLiteral("The object of Pelta is to move your piece from your own home square"),
        QStringLiteral("to your opponent's home square before your opponent reaches yours."),
        QStringLiteral("On every turn you have exactly two choices of distance: click one"),
        QStringLiteral("of the two marked squares on the board to move your piece there."),
        QString(),
        QStringLiteral("The pieces travel up and down the vertical lanes, between the heavy"),
        QStringLiteral("black divider lines. When a piece lands on a red, blue, yellow or"),
        QStringLiteral("purple square, the valves of that colour in the dividers open. If"),
        QStringLiteral("your opponent's piece then moves onto a square with an open valve,"),
        QStringLiteral("it takes a short cut through the valve into the neighbouring lane."),
        QString(),
        QStringLiteral("When your opponent's piece comes to rest, the valves that your piece"),
        QStringLiteral("opened close again, and the valves of the colour of the square that"),
        QStringLiteral("your opponent's piece landed on open instead."),
        QString(),
        QStringLiteral("Most squares have two valves beside them: one that leads nearer to"),
        QStringLiteral("the goal and one that leads back. When both of them are open, the"),
        QStringLiteral("piece always goes through the one that sends it back."),
        QString(),
        QStringLiteral("The first piece to reach its goal wins 100 points plus a bonus that"),
        QStringLiteral("grows with the distance the other piece still had to travel. When"),
        QStringLiteral("the pieces block each other, the game is a draw, and the piece that"),
        QStringLiteral("has travelled farther again receives a bonus."),
        QString(),
        QStringLiteral("You can play against another person or against a computer opponent"),
        QStringLiteral("at ") + levels +
            QStringLiteral(". Set the names and choose who plays each side"),
        QStringLiteral("with the \"Players\" button. Level 1 is easy to beat in the long run;"),
        hardest,
        QString(),
        QStringLiteral("A game takes a few minutes. For a series of games, we suggest that"),
        QStringLiteral("the first player to reach a total of 2,000 points wins the series."),
        QStringLiteral("Pelta keeps the scores, but it does not enforce this rule."),
    };
}

const QStringList& TDlgHelp::CommandsText() {
    static const QStringList text{
        QStringLiteral("Menu and keys: click the right mouse button anywhere in the window for"),
        QStringLiteral("a menu of every command; it also sets the speed of the animation and"),
        QStringLiteral("shows the statistics of your games. Keys: Ctrl+N new game, Ctrl+Z"),
        QStringLiteral("take back your last move, H hint, Ctrl+P players, M sound on or off,"),
        QStringLiteral("F1 these rules, Ctrl+Q quit. To move with the keyboard, choose one of"),
        QStringLiteral("the two marked squares with the arrow keys or 1 and 2 (the chosen one"),
        QStringLiteral("is framed in white) and press Enter or Space. A hint rings the square"),
        QStringLiteral("that the computer advises in yellow."),
    };
    return text;
}
