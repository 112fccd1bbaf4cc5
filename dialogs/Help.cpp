#include "dialogs/Help.h"

#include "dialogs/FormStyle.h"
#include "platform/qt/WindowPlacement.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

TDlgHelp::TDlgHelp(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DlgHelp"));
    setWindowTitle(QStringLiteral("Rules of Pelta"));
    setFont(SansFont(12));
    setModal(false);
    // Resizable, the text reflowing to the width; it opens at the size of the original form.
    setMinimumSize(MinimumClientSize);
    resize(ClientSize);
    // A first position only: ShowRules places the window again before it shows it.
    platform::CentreOnScreen(*this);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Keyboard selection gives the read-only text a caret, so the arrow and page keys scroll it.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(ShownText());

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a dialog are auto-default, so without this Enter could press Close.
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
    // The resize above came before the children existed, and a hidden window gets its resize event
    // only when shown, so they are placed here once.
    LayOut();
}

// There is no layout manager: the children keep their old places unless LayOut runs at each change
// of size.
void TDlgHelp::resizeEvent(QResizeEvent* event) {
    LayOut();
    QDialog::resizeEvent(event);
}

void TDlgHelp::LayOut() {
    // At 515 by 328 the text at (4,6), 505 by 279, and the button at (428,292), 82 by 29: the
    // text takes what the window gains, the button keeps to the bottom right corner.
    Memo1->setGeometry(4, 6, width() - 4 - TextRightMargin, height() - 6 - TextBottomMargin);
    cmdClose->setGeometry(width() - 87, height() - 36, 82, 29);
}

void TDlgHelp::ShowRules() {
    if (isVisible()) {
        // A minimized window still counts as visible, so it lands in this branch and must be
        // restored before it can be raised. Clearing just this one flag keeps the other window
        // states.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    } else {
        PlaceBesideGame();
        show();
    }
}

void TDlgHelp::SetMaxLevel(uint8_t maxLevel) {
    // Setting the text again would throw the reader back to the top, so it is done only when the
    // level really changes.
    if (maxLevel != MaxLevel) {
        MaxLevel = maxLevel;
        Memo1->setPlainText(ShownText());
    }
}

QString TDlgHelp::ShownText() const {
    // One block a paragraph, so that the text edit breaks the lines at the window's width.
    QStringList blocks;
    QStringList paragraph;
    // The empty string between the two lists ends the last paragraph of the rules. Without it the
    // commands would run on in the same paragraph.
    for (const QString& line : RulesText(MaxLevel) + QStringList{QString()} + CommandsText()) {
        if (line.isEmpty()) {
            // An empty source line closes the paragraph and adds an empty block, which shows as a
            // blank line: "a", "b", "", "c" becomes "a b", a blank line, then "c".
            blocks << paragraph.join(QLatin1Char(' ')) << QString();
            paragraph.clear();
        } else {
            paragraph << line;
        }
    }
    // The commands do not end with an empty line, so the last paragraph is still waiting here and
    // would otherwise be lost.
    blocks << paragraph.join(QLatin1Char(' '));
    return blocks.join(QLatin1Char('\n'));
}

// Runs at every opening from hidden, so a window the player has moved goes back beside the game,
// while its present size is the starting point. With no visible game to stand beside, it is
// centred instead.
void TDlgHelp::PlaceBesideGame() {
    const QWidget* game = parentWidget();
    const QScreen* screen = game != nullptr ? game->screen() : this->screen();
    if (game == nullptr || !game->isVisible() || screen == nullptr) {
        platform::CentreOnScreen(*this);
        return;
    }
    // Before its first showing the window's own frame is not known; the game's stands in for it.
    platform::SetFrameGeometry(*this,
                               FrameBesideGame(screen->availableGeometry(), game->frameGeometry(),
                                               size(), platform::FrameMargins(*this)));
}

// Works on outer frames, margins included, and touches no widget. Example without margins: the
// screen area is 1280 wide and the game spans 100 to 800, so the room is 480 on the right and 100
// on the left. A client of 515 by 328 is too wide and, if 480 is not below NarrowestBeside,
// becomes 480 wide. When even the larger side is below that limit, the size stays as it is.
QRect TDlgHelp::FrameBesideGame(const QRect& area, const QRect& game, QSize clientSize,
                                const QMargins& margins) {
    QSize frame = clientSize.grownBy(margins);
    // Computed from x and width because QRect::right() is one pixel less than the true edge.
    const int roomRight = area.x() + area.width() - (game.x() + game.width());
    const int roomLeft = game.x() - area.x();
    const int room = std::max(roomRight, roomLeft);
    if (frame.width() > room && room >= NarrowestBeside) {
        // Narrowed to the room on that side, and taller by as much as the text needs to show as
        // much of the rules as before, within the screen.
        const int width = room - margins.left() - margins.right();
        const int textWidth = clientSize.width() - 4 - TextRightMargin;
        const int textHeight = clientSize.height() - 6 - TextBottomMargin;
        const int narrowText = width - 4 - TextRightMargin;
        // Keeps the area of the text, rounding the height up. In the example the text was 505 by
        // 279 and is now 470 wide: 140895 / 470 gives 300, so the client becomes 300 + 6 + 43 =
        // 349 high.
        const int tallText = (textHeight * textWidth + narrowText - 1) / narrowText;
        // The limit is for the client height, so the frame's top and bottom margins come off the
        // screen's height first.
        const int highest = area.height() - margins.top() - margins.bottom();
        frame = QSize(width, std::min(tallText + 6 + TextBottomMargin, highest)).grownBy(margins);
    }
    return {platform::FrameBeside(area, game, frame), frame};
}

// Hiding keeps the window and its text, so the next ShowRules has nothing to build.
void TDlgHelp::cmdCloseClick() {
    hide();
}

QStringList TDlgHelp::RulesText(uint8_t maxLevel) {
    // The levels the player dialog offers: 1 to maxLevel. A settings file may lower that to 1 (or,
    // wrongly, to 0, when no computer can be chosen at all); the text then speaks of level 1 alone.
    const QString highest = QString::number(std::max<int>(maxLevel, 1));
    // Set in the middle of a sentence, between "at " and the full stop that follows, so it carries
    // no punctuation. With maxLevel 5 it reads "levels 1 to 5".
    const QString levels =
        maxLevel > 1 ? QStringLiteral("levels 1 to ") + highest : QStringLiteral("level 1");
    // Finishes the sentence that "in the long run;" begins, so both forms start in lower case and
    // bring their own full stop.
    const QString hardest =
        maxLevel > 1 ? QStringLiteral("level ") + highest + QStringLiteral(" is very challenging.")
                     : QStringLiteral("higher levels are not offered here.");
    // ShownText joins these lines with single spaces, so they need no space at either end and
    // their breaks do not show. An empty string starts a new paragraph.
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
        QStringLiteral("take back your last move, H hint, Ctrl+P players, Ctrl+R reset scores,"),
        QStringLiteral("M sound on or off, A the analysis of the game, Ctrl+S save its record,"),
        QStringLiteral("Ctrl+O open one, Ctrl+Shift+N play over the network, F1 these rules,"),
        QStringLiteral("Ctrl+Q quit. To move with the keyboard, choose one of the two marked"),
        QStringLiteral("squares with the arrow keys or 1 and 2 (the chosen one is framed in"),
        QStringLiteral("white; Up and Down choose the upper and the lower square) and press"),
        QStringLiteral("Enter or Space. A hint rings the square that the computer advises in"),
        QStringLiteral("yellow. With a screen reader, these keys read the game aloud: W where"),
        QStringLiteral("both pieces are, L the last move, S the scores, O the offer again, V"),
        QStringLiteral("the open valves, and T a walk over the board, square by square with the"),
        QStringLiteral("arrow keys, until T or Escape ends it."),
    };
    return text;
}
