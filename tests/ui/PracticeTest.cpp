// Practice from the person's own mistakes in the window: the costly choices of a finished game
// are kept in the practice file; "Practice mistakes…" shows them one at a time on the board's
// picture, answered by a click or by keys, with the words of the board for a screen reader; each
// answer is kept in the file, and a damaged line is named and kept.
#include "UiFixtures.h"

#include "dialogs/Practice.h"
#include "platform/core/Random.h"

#include <QLabel>
#include <QPushButton>

#include <fstream>
#include <sstream>

using namespace platform;
using namespace uitest;

namespace {

std::string ReadPractice() {
    std::ifstream in(PracticeFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int PositionLines(const std::string& text) {
    int lines = 0;
    for (std::size_t at = text.find("\"type\":\"position\""); at != std::string::npos;
         at = text.find("\"type\":\"position\"", at + 1)) {
        ++lines;
    }
    return lines;
}

// The person plays the worse of every two squares offered until the game ends.
void PlayBadly(TTestForm& form, TFakeClock& clock) {
    while (!GameOver(form)) {
        if (WaitingForClick(form)) {
            const uint8_t worse = form.OptionLoss(1) > form.OptionLoss(2) ? 1 : 2;
            QTest::keyClick(&form,
                            worse == 1 || form.GameState().Caret[2].X == 0 ? Qt::Key_1 : Qt::Key_2);
            QTest::keyClick(&form, Qt::Key_Return);
        }
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form) || GameOver(form); }));
    }
}

} // namespace

class TPracticeTest : public QObject {
    Q_OBJECT

private slots:
    void aGamesCostlyChoicesArePractised() {
        TTestGame game("[Options]\nAutolevel 2=4\nPlayerName 1=Ann\nAnimation=instant\n");
        auto& form = game.Form;
        TFakeClock clock;
        SetRandSeed(5);
        form.NewGameClick(nullptr);
        PlayBadly(form, clock);
        const std::string kept = ReadPractice();
        const int positions = PositionLines(kept);
        QVERIFY2(positions >= 2, kept.c_str());

        // A click on the square the person chose says what it cost and which is best; the
        // keys answer the next one right.
        int shown = 0;
        // The checks run inside the modal box's seam, in a function of their own: a failing check
        // returns from it, and the box is answered all the same.
        const auto check = [&](TDlgPractice& practice) {
            ++shown;
            practice.show();
            QVERIFY(QTest::qWaitForWindowActive(&practice));
            QVERIFY(practice.lblNote->isHidden());
            QVERIFY(practice.lblPosition->text().startsWith(QStringLiteral("Player 1 to move")));
            QCOMPARE(practice.Picture->Picture().Offered.size(), std::size_t(2));
            QVERIFY(practice.Picture->accessibleDescription().startsWith(
                QStringLiteral("Player 1's piece on lane")));
            QVERIFY(practice.cmdOption[0]->accessibleName().contains(QStringLiteral("lands on")) ||
                    practice.cmdOption[0]->accessibleName().contains(QStringLiteral("goal")));
            practice.resize(600, 560);
            // The first position is the game's first costly choice: click the square chosen.
            const std::string first = kept.substr(kept.find("\"type\":\"position\""));
            const int chosen = std::stoi(first.substr(first.find("\"chosen\":") + 9));
            const int offered = std::stoi(first.substr(first.find("\"offered\":[") + 11));
            const int option = chosen == offered ? 0 : 1;
            QTest::mouseClick(practice.Picture, Qt::LeftButton, {},
                              practice.Picture->OfferedRect(option).center().toPoint());
            QVERIFY2(practice.lblAnswer->text().contains(QStringLiteral(" points; ")),
                     qPrintable(practice.lblAnswer->text()));
            QVERIFY(practice.lblAnswer->text().endsWith(QStringLiteral("is the best.")));
            QVERIFY(!practice.cmdOption[0]->isEnabled());
            QTest::keyClick(&practice, Qt::Key_Return); // the next position
            QVERIFY(practice.lblAnswer->text().isEmpty());
            QVERIFY(practice.cmdOption[0]->isEnabled());
            // With keys: 2 picks the second square, the arrows go back and forth, Enter answers.
            QTest::keyClick(&practice, Qt::Key_2);
            QCOMPARE(practice.PickedOption(), 1);
            QTest::keyClick(&practice, Qt::Key_Left);
            QTest::keyClick(&practice, Qt::Key_Right);
            QCOMPARE(practice.PickedOption(), 1);
            const QString second = practice.cmdOption[1]->text();
            QTest::keyClick(&practice, Qt::Key_Return);
            QVERIFY2(practice.lblAnswer->text().startsWith(second) ||
                         practice.lblAnswer->text().startsWith(QStringLiteral("Right: ") + second),
                     qPrintable(practice.lblAnswer->text()));
        };
        game.Seam.Script->OnShowModal = [&](QDialog& dialog) {
            check(dynamic_cast<TDlgPractice&>(dialog));
            return int(QDialog::Accepted);
        };
        form.mnuPractice->trigger();
        QCOMPARE(shown, 1);
        // Both answers are in the file; no position was retired after one answer.
        const std::string after = ReadPractice();
        QVERIFY(after.find("\"answers\":2") != std::string::npos);
        QCOMPARE(PositionLines(after), positions);
    }

    // A damaged line is named above the practice and stays in the file; the rest is practised.
    void aDamagedLineIsNamedAndKept() {
        TTestGame game("[Options]\nAutolevel 2=4\nAnimation=instant\n");
        auto& form = game.Form;
        TFakeClock clock;
        SetRandSeed(5);
        form.NewGameClick(nullptr);
        PlayBadly(form, clock);
        std::string text = ReadPractice();
        const std::size_t second = text.find('\n') + 1;
        text.insert(second, "{\"type\":\"position\",\"player\":7}\n");
        std::ofstream(PracticeFile(), std::ios::trunc) << text;
        const auto check = [&](TDlgPractice& practice) {
            QVERIFY(!practice.lblNote->isHidden());
            QVERIFY2(practice.lblNote->text().startsWith(
                         QStringLiteral("Line 2 of the practice file is damaged")),
                     qPrintable(practice.lblNote->text()));
            QVERIFY(practice.cmdOption[0]->isEnabled());
            practice.Choose(0);
        };
        game.Seam.Script->OnShowModal = [&](QDialog& dialog) {
            check(dynamic_cast<TDlgPractice&>(dialog));
            return int(QDialog::Accepted);
        };
        form.mnuPractice->trigger();
        QVERIFY(ReadPractice().find("{\"type\":\"position\",\"player\":7}\n") != std::string::npos);
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TPracticeTest>(argc, argv);
}

#include "PracticeTest.moc"
