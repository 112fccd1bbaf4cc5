// The statistics dialog: its table filled from the statistics in their order, and the clear
// button, which empties them only once the player has said yes.
#include "dialogs/Statistics.h"
#include "game/Levels.h"
#include "records/Rating.h"
#include "statistics/Statistics.h"
#include "tests/platform/QtTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// A finished game of player 1, a person, against player 2 at the level given (0: a person).
TGameResult Result(const std::string& name1, const std::string& name2, uint8_t level2,
                   uint8_t winner, uint16_t points1, uint16_t points2) {
    TGameResult result;
    result.Name = {"", name1, name2};
    result.Level = {0, 0, level2};
    result.Winner = winner;
    result.Points = {0, points1, points2};
    return result;
}

// A person against a level 3 computer and a game of two people drawn with a bonus.
TStatistics TwoGames() {
    TStatistics statistics;
    statistics.Record(Result("bob", "Computer", 3, 1, 130, 0));
    statistics.Record(Result("Zed", "Ann; [x]=1", 0, 0, 0, 6));
    return statistics;
}

QStringList RowTexts(const QTableWidget& table, int row) {
    QStringList texts;
    for (int c = 0; c < table.columnCount(); ++c) {
        texts << table.item(row, c)->text();
    }
    return texts;
}

} // namespace

class TStatisticsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void theTableShowsEveryRowInOrder() {
        TStatistics statistics = TwoGames();
        statistics.Record(Result("bob", "Computer", 3, 2, 0, 112));
        statistics.Record(Result("bob", "Pat", PerfectLevel, 2, 0, 565));
        statistics.Record(Result("bob", "Wes", PerfectWinsLevel, 0, 6, 0));
        TScriptedSeam seam;
        TDlgStatistics dialog(nullptr, statistics);
        QStringList titles;
        for (int c = 0; c < dialog.tblStatistics->columnCount(); ++c) {
            titles << dialog.tblStatistics->horizontalHeaderItem(c)->text();
        }
        QCOMPARE(titles, (QStringList{"Name", "Against", "Games", "Wins", "Draws", "Losses",
                                      "Points for", "Points against"}));
        // Shown through the modal seam, filled from the statistics.
        std::vector<QStringList> shown;
        bool tableShown = false;
        seam.Script->OnShowModal = [&](QDialog&) {
            for (int r = 0; r < dialog.tblStatistics->rowCount(); ++r) {
                shown.push_back(RowTexts(*dialog.tblStatistics, r));
            }
            tableShown = !dialog.tblStatistics->isHidden() && dialog.lblEmpty->isHidden() &&
                         dialog.cmdClear->isEnabled();
            return int(QDialog::Accepted);
        };
        QCOMPARE(dialog.Execute(), int(QDialog::Accepted));
        QCOMPARE(seam.Script->Dialogs, std::vector<std::string>{"Pelta Statistics"});
        // Sorted by name without regard to case; each person of the drawn game has a row.
        const std::vector<QStringList> expected{
            {"Ann; [x]=1", "person", "1", "0", "1", "0", "6", "0"},
            {"bob", "level 3", "2", "1", "0", "1", "130", "112"},
            {"bob", "Perfect (points)", "1", "0", "0", "1", "0", "565"},
            {"bob", "Perfect (wins)", "1", "0", "1", "0", "6", "0"},
            {"Zed", "person", "1", "0", "1", "0", "0", "6"},
        };
        QCOMPARE(shown, expected);
        QVERIFY(tableShown);
        QCOMPARE(dialog.tblStatistics->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // Each person's play below the results: figures per choice and per game, and the ratings of
    // the last 10 games and of all, the recent one from those games alone. Without any game
    // reviewed there is no such table.
    void thePlayOfEachPersonIsShownBelow() {
        TStatistics statistics = TwoGames();
        {
            TDlgStatistics dialog(nullptr, statistics);
            dialog.show();
            QVERIFY(dialog.tblPlay->isHidden());
        }
        TChoiceTally costly;
        for (int i = 0; i < 12; ++i) {
            costly.Add(20);
        }
        TChoiceTally best;
        for (int i = 0; i < 3; ++i) {
            best.Add(0);
        }
        for (int g = 0; g < 12; ++g) {
            TGameResult game = Result("bob", "Computer", 3, 1, 130, 0);
            // The first two games were costly, the last ten all best.
            game.Play[1] = TGamePlay{g < 2 ? costly : best, g % 2 == 0 ? 3.0 : -1.0};
            statistics.Record(game);
        }
        TDlgStatistics dialog(nullptr, statistics);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.tblPlay->isVisible());
        QCOMPARE(dialog.tblPlay->rowCount(), 1);
        TChoiceTally all = costly;
        all += costly;
        TChoiceTally recent;
        for (int g = 0; g < 10; ++g) {
            all += best;
            recent += best;
        }
        QCOMPARE(RowTexts(*dialog.tblPlay, 0),
                 (QStringList{"bob", "12", "54", QString::number(480.0 / 54, 'f', 1), "1.0",
                              QString::fromStdString(RatingText(RatePlay(recent))),
                              QString::fromStdString(RatingText(RatePlay(all)))}));
        QVERIFY(RatingText(RatePlay(recent)) != RatingText(RatePlay(all)));
        QVERIFY(!dialog.tblPlay->geometry().intersects(dialog.tblStatistics->geometry()));
        QVERIFY(dialog.rect().contains(dialog.tblPlay->geometry()));
    }

    void clearingAsksFirst() {
        TStatistics statistics = TwoGames();
        TScriptedSeam seam;
        TDlgStatistics dialog(nullptr, statistics);
        seam.Script->Answers = {platform::IDNO, platform::IDYES};

        QTest::mouseClick(dialog.cmdClear, Qt::LeftButton);
        QCOMPARE(seam.Script->Boxes.size(), size_t(1));
        // It cannot be undone: No is the default.
        QCOMPARE(seam.Script->Boxes[0].Flags,
                 platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
        QCOMPARE(seam.Script->Boxes[0].Caption, std::string("Pelta"));
        QVERIFY(!statistics.Rows().empty());
        QCOMPARE(dialog.tblStatistics->rowCount(), 3);

        QTest::mouseClick(dialog.cmdClear, Qt::LeftButton);
        QVERIFY(statistics.Rows().empty());
        QCOMPARE(dialog.tblStatistics->rowCount(), 0);
        QVERIFY(dialog.tblStatistics->isHidden());
        QVERIFY(!dialog.lblEmpty->isHidden());
        QVERIFY(!dialog.cmdClear->isEnabled());
    }

    void tabReachesTheButtons() {
        // With rows, the table and both buttons in turn; without, the closing button alone.
        for (const bool rows : {true, false}) {
            TStatistics statistics = rows ? TwoGames() : TStatistics();
            TDlgStatistics dialog(nullptr, statistics);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            std::vector<QWidget*> expected{dialog.tblStatistics, dialog.cmdClear, dialog.cmdClose};
            if (!rows) {
                expected = {dialog.cmdClose};
            }
            expected.front()->setFocus();
            std::vector<QWidget*> reached;
            for (size_t k = 0; k < expected.size(); ++k) {
                reached.push_back(QApplication::focusWidget());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(reached, expected);
            QCOMPARE(QApplication::focusWidget(), expected.front()); // and round again
            QVERIFY(dialog.cmdClose->isDefault());
        }

        // Enter presses the clear button that has the focus, and closes from the table.
        TStatistics statistics = TwoGames();
        TScriptedSeam seam;
        seam.Script->Answers = {platform::IDNO};
        TDlgStatistics dialog(nullptr, statistics);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.cmdClear->setFocus();
        QTest::keyClick(dialog.cmdClear, Qt::Key_Return);
        QCOMPARE(seam.Script->Boxes.size(), size_t(1));
        QVERIFY(dialog.isVisible());
        dialog.tblStatistics->setFocus();
        QTest::keyClick(dialog.tblStatistics, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void emptyStatisticsShowTheirNote() {
        TStatistics statistics;
        TDlgStatistics dialog(nullptr, statistics);
        QVERIFY(dialog.tblStatistics->isHidden());
        QVERIFY(!dialog.lblEmpty->isHidden());
        QVERIFY(!dialog.cmdClear->isEnabled());
    }
};

QTEST_MAIN(TStatisticsDialogTest)
#include "StatisticsDialogTest.moc"
