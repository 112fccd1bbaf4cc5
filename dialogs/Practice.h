// "Practice mistakes…": one position of the person's own costly choices at a time, on the game's
// board picture with the two offered squares ringed. The person picks a square by a click on it,
// or with 1, 2 or the arrow keys and Enter or Space; the answer says right, or what the choice
// costs and which is best. Modal; the positions and their file are the window's.
#pragma once

#include "dialogs/Analysis.h"
#include "records/Practice.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

// What the window shows of a position: the board's picture, and the position and each offered
// square in the words the game window gives a screen reader.
struct TPracticeView {
    TBoardPicture Picture;
    std::string Position;
    std::array<std::string, 2> Options;
};

class TDlgPractice : public QDialog {
public:
    using TViewSource = std::function<TPracticeView(const TPracticePosition&)>;
    // Called after each answer, with the positions as they now are; returns what went wrong in
    // keeping them, or nothing.
    using TSave = std::function<std::string(const TPracticeSet&)>;

    // note: what the reading of the file had to leave out, or nothing.
    TDlgPractice(QWidget* parent, TPracticeSet& practice, TViewSource view, TSave save,
                 const std::string& note);

    int Execute();

    // The person's answer: the first or second offered count (0 or 1).
    void Choose(int option);
    // Shows the next position due, or says that none is left.
    void ShowNext();
    // The square that Enter answers with: the first or second offered (0 or 1).
    int PickedOption() const { return Picked; }

    QLabel* lblNote;     // what the file's reading left out, hidden when nothing
    QLabel* lblPosition; // whose turn and the offer
    TBoardPictureView* Picture;
    std::array<QPushButton*, 2> cmdOption;
    QLabel* lblAnswer;
    QPushButton* cmdNext;
    QPushButton* cmdClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Pick(int option);
    TPracticeSet& Practice;
    int Picked = 0;
    TViewSource View;
    TSave Save;
    std::optional<std::size_t> Shown; // the position on show, until it is answered
};
