/*
 * Runs a quiz over the positions in Practice, which stays the caller's and is held by reference,
 * so it must outlive the dialog. ShowNext asks Practice for a position, keeps its index in Shown
 * and fills the question, the picture and the two buttons. Clicks and keys all end in Choose,
 * which has Practice judge the answer, empties Shown, saves and hands the focus to the Next
 * button, which starts the round again. Shown is the switch for the whole dialog: while it is
 * empty, no answer is taken.
 */
#include "dialogs/Practice.h"

#include "dialogs/FormStyle.h"
#include "platform/qt/Dialogs.h"
#include "records/Analysis.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

QString Steps(uint8_t n) {
    return n == 1 ? QStringLiteral("1 step") : QStringLiteral("%1 steps").arg(n);
}

// The board picture, whose offered squares answer a click.
class TPracticePicture : public TBoardPictureView {
public:
    // chosen must hold a function, because a click on an offered square calls it without a check.
    TPracticePicture(QWidget* parent, std::function<void(int)> chosen)
        : TBoardPictureView(parent), Chosen(std::move(chosen)) {}

protected:
    // A negative option means the click missed both squares. The picture goes on reporting clicks
    // after the answer; Choose drops them because Shown is empty by then.
    void mousePressEvent(QMouseEvent* event) override {
        const int option = OfferedAt(event->position());
        if (option >= 0) {
            Chosen(option);
        }
    }

private:
    std::function<void(int)> Chosen;
};

} // namespace

// The first position is already on show when the constructor returns, so view may be called from
// here, before Execute.
TDlgPractice::TDlgPractice(QWidget* parent, TPracticeSet& practice, TViewSource view, TSave save,
                           const std::string& note)
    : QDialog(parent), Practice(practice), View(std::move(view)), Save(std::move(save)) {
    setObjectName(QStringLiteral("DlgPractice"));
    setWindowTitle(QStringLiteral("Pelta Practice"));
    setFont(SansFont(12));

    lblNote = new QLabel(Text(note), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->setTextFormat(Qt::PlainText);
    lblNote->setVisible(!note.empty());
    lblPosition = new QLabel(this);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    lblPosition->setWordWrap(true);
    lblPosition->setTextFormat(Qt::PlainText);
    Picture = new TPracticePicture(this, [this](int option) { Choose(option); });
    Picture->setAccessibleName(QStringLiteral("The board of the position"));
    // The board is what the person studies here: about the size the game window draws it.
    const int line = Picture->fontMetrics().lineSpacing();
    // The size follows the font set above: a line spacing of 20 pixels gives at least 480 by 380.
    Picture->setMinimumSize(line * 24, line * 19);
    for (int k = 0; k < 2; ++k) {
        cmdOption[k] = new QPushButton(this);
        cmdOption[k]->setObjectName(QStringLiteral("cmdOption%1").arg(k + 1));
        // With auto-default on, the focus alone would make an option the dialog's default button.
        cmdOption[k]->setAutoDefault(false);
        connect(cmdOption[k], &QPushButton::clicked, this, [this, k] { Choose(k); });
    }
    lblAnswer = new QLabel(this);
    lblAnswer->setObjectName(QStringLiteral("lblAnswer"));
    lblAnswer->setAccessibleName(QStringLiteral("Answer"));
    lblAnswer->setWordWrap(true);
    lblAnswer->setTextFormat(Qt::PlainText);
    // Two lines stay reserved while the answer is empty, so a wrapped answer does not push the
    // picture about.
    lblAnswer->setMinimumHeight(2 * lblAnswer->fontMetrics().lineSpacing());
    cmdNext = new QPushButton(QStringLiteral("Next position"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    connect(cmdNext, &QPushButton::clicked, this, [this] { ShowNext(); });
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addWidget(lblPosition);
    layout->addWidget(Picture, 1);
    auto* options = new QGridLayout;
    options->addWidget(cmdOption[0], 0, 0);
    options->addWidget(cmdOption[1], 0, 1);
    layout->addLayout(options);
    layout->addWidget(lblAnswer);
    auto* buttons = new QGridLayout;
    buttons->setColumnStretch(0, 1);
    buttons->addWidget(cmdNext, 0, 1);
    buttons->addWidget(cmdClose, 0, 2);
    layout->addLayout(buttons);
    // Comes last, as it writes to nearly every control made above.
    ShowNext();
}

int TDlgPractice::Execute() {
    return platform::ShowModal(*this);
}

void TDlgPractice::ShowNext() {
    Shown = Practice.Next();
    lblAnswer->clear();
    cmdNext->setEnabled(false);
    // With the options hidden and Next disabled, Close is the one button left to take the focus.
    if (!Shown) {
        lblPosition->setText(QStringLiteral(
            "Nothing to practise: every costly choice kept has been answered right twice in a "
            "row, or none has been made yet."));
        Picture->SetPicture({});
        Picture->setAccessibleDescription(QString());
        for (QPushButton* option : cmdOption) {
            option->hide();
        }
        cmdClose->setFocus();
        return;
    }
    const TPracticePosition& p = Practice.Positions()[*Shown];
    // Without a view source the picture and the spoken texts stay blank, but the question can
    // still be answered.
    const TPracticeView view = View ? View(p) : TPracticeView{};
    const std::size_t left = Practice.Positions().size();
    // The unit follows the second count alone: player 1 offered 3 and 5 with 4 positions left
    // reads "Player 1 to move, offered 3 or 5 steps. Which is best? (4 positions to practise)".
    lblPosition->setText(
        QStringLiteral("Player %1 to move, offered %2 or %3. Which is best? "
                       "(%4 %5 to practise)")
            .arg(p.Player)
            .arg(p.Offered[0])
            .arg(Steps(p.Offered[1]))
            .arg(left)
            .arg(left == 1 ? QStringLiteral("position") : QStringLiteral("positions")));
    Picture->SetPicture(view.Picture);
    Picture->setAccessibleDescription(Text(view.Position));
    for (int k = 0; k < 2; ++k) {
        cmdOption[k]->show();
        // Undoes the disabling in Choose, and must come before Pick, since a disabled button
        // cannot take the focus.
        cmdOption[k]->setEnabled(true);
        cmdOption[k]->setText(Steps(p.Offered[k]));
        cmdOption[k]->setAccessibleName(Text(view.Options[k]));
    }
    Pick(0);
}

void TDlgPractice::Choose(int option) {
    // A second click or key press for the same position ends here, so one showing counts as one
    // answer.
    if (!Shown || option < 0 || option > 1) {
        return;
    }
    // A copy, because Answer works on the set itself and the text below still needs the cost and
    // the best count.
    const TPracticePosition p = Practice.Positions()[*Shown];
    const uint8_t steps = p.Offered[option];
    const bool right = Practice.Answer(*Shown, steps);
    Shown.reset();
    QString answer;
    if (right) {
        answer = QStringLiteral("Right: %1 is the best.").arg(Steps(steps));
    } else {
        // Of two offered counts only one can be wrong, so the single cost kept with the position
        // is the one to name.
        answer = QStringLiteral("%1 costs %2 points; %3 is the best.")
                     .arg(Steps(steps))
                     .arg(Text(PointsText(p.Cost, false)))
                     .arg(Steps(p.Best()));
    }
    // A failed save is only added to the text; the verdict stands and the person can go on.
    if (Save) {
        const std::string why = Save(Practice);
        if (!why.empty()) {
            answer += QStringLiteral(" The practice could not be kept: ") + Text(why);
        }
    }
    lblAnswer->setText(answer);
    for (QPushButton* button : cmdOption) {
        button->setEnabled(false);
    }
    // Enabled before it is focused, or the focus would be refused. As the default button it lets
    // Enter lead on to the next position.
    cmdNext->setEnabled(true);
    cmdNext->setDefault(true);
    cmdNext->setFocus();
}

void TDlgPractice::keyPressEvent(QKeyEvent* event) {
    // 1 and 2 pick the offered squares as on the game's board, the arrows move between them, and
    // Enter answers with the square picked, whichever widget has the focus.
    const int key = event->key();
    // Once the position is answered these keys fall through to QDialog, where Enter presses the
    // default button.
    if (Shown && (key == Qt::Key_1 || key == Qt::Key_2)) {
        Pick(key == Qt::Key_1 ? 0 : 1);
        return;
    }
    if (Shown &&
        (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        // 1 - Picked swaps 0 and 1, so each of the four arrows goes to the other square.
        Pick(1 - Picked);
        return;
    }
    if (Shown && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Choose(Picked);
        return;
    }
    QDialog::keyPressEvent(event);
}

// option must be 0 or 1, as it indexes the buttons unchecked. The focus moves along with Picked so
// that Space, which presses the focused button, and Enter give the same answer.
void TDlgPractice::Pick(int option) {
    Picked = option;
    cmdOption[option]->setFocus();
}
