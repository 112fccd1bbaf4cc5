// The window's network game against a pelta-cli copy on loopback: a person in the window plays a
// computer elsewhere by keyboard, the board takes no choice for the partner's seat, the commands
// that would change the match say so, and both records of the game are the same; a wrong code
// fails at once on both sides and the window goes back to its form.
#include "UiFixtures.h"

#include "dialogs/NetPlay.h"
#include "records/TraceWriter.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <sstream>

using namespace uitest;

namespace {

QString Cli() {
    return ProgramDataDir() + QStringLiteral("/pelta-cli");
}

// The form of the network game, opened by its command, filled in for this side.
TDlgNetPlay& OpenForm(TTestForm& form, bool host, const QString& name) {
    form.mnuNetPlay->trigger();
    TDlgNetPlay& dialog = *form.DlgNetPlay;
    (host ? dialog.optHost : dialog.optJoin)->setChecked(true);
    dialog.txtName->setText(name);
    dialog.cboSeat->setCurrentIndex(0); // a person
    return dialog;
}

QString Match(const QString& text, const char* pattern) {
    return QRegularExpression(QLatin1String(pattern)).match(text).captured(1);
}

std::string ReadFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

} // namespace

class TNetPlayTest : public QObject {
    Q_OBJECT

private slots:
    void aPersonPlaysAComputerElsewhereByKeyboard() {
        qputenv("PELTA_NET_PORT", "0");
        TTestGame game;
        auto& form = game.Form;
        form.AnimationSpeed = TAnimationSpeed::Instant;
        TDlgNetPlay& dialog = OpenForm(form, true, QStringLiteral("Ann"));
        dialog.cmdStart->click();
        const QString info = dialog.lblInfo->text();
        const QString port = Match(info, "port (\\d+)");
        const QString code = Match(info, "Join code: (\\w+)");
        QVERIFY2(!port.isEmpty() && code.size() == 8, qPrintable(info));

        const QString record = QDir::current().filePath(QStringLiteral("partner.jsonl"));
        QProcess partner;
        partner.start(Cli(), {QStringLiteral("join"), QStringLiteral("127.0.0.1:") + port,
                              QStringLiteral("--code"), code, QStringLiteral("--level"),
                              QStringLiteral("1"), QStringLiteral("--name"), QStringLiteral("Bob"),
                              QStringLiteral("--games"), QStringLiteral("1000"),
                              QStringLiteral("--record"), record});
        QTRY_VERIFY_WITH_TIMEOUT(form.InNetGame() && form.GameState().Turn != 0, 15000);
        QCOMPARE(form.Names()[1], std::string("Ann"));
        QCOMPARE(form.Names()[2], std::string("Bob"));
        QCOMPARE(form.Levels()[1], uint8_t{0});
        QCOMPARE(form.GameState().Score[1] + form.GameState().Score[2], 0u);

        // Undo, the players and the scores belong to the match: each says so and does nothing.
        QTest::qWait(120); // a tick brings the items up to date
        form.mnuUndo->trigger();
        form.mnuResetScores->trigger();
        const auto& boxes = game.Seam.Script->Boxes;
        QCOMPARE(boxes.size(), size_t{2});
        QCOMPARE(boxes[0].Text, std::string("Undo is off in a network game."));

        QElapsedTimer playing;
        playing.start();
        while (!GameOver(form) && playing.elapsed() < 60'000) {
            if (form.LocalPersonToMove()) {
                QTest::keyClick(&form, Qt::Key_Return);
            }
            QTest::qWait(10);
        }
        QVERIFY2(GameOver(form),
                 qPrintable(QStringLiteral("turn %1 animating %2 local %3 holds %4 active %5 %6")
                                .arg(form.GameState().Turn)
                                .arg(form.GameState().Animating)
                                .arg(form.LocalPersonToMove())
                                .arg(form.PersonToMove())
                                .arg(form.isActiveWindow())
                                .arg(QString::fromStdString(form.StatusText))));

        // Between games the window ends the match; the partner hears it and writes its record.
        QTRY_VERIFY_WITH_TIMEOUT(form.DlgNetPlay->lblInfo->text().contains("New game"), 10000);
        form.DlgNetPlay->cmdStop->click();
        QVERIFY(!form.InNetGame());
        QTRY_VERIFY_WITH_TIMEOUT(partner.state() == QProcess::NotRunning, 15000);
        TGameRecord own = form.PlayedGames.Current()->Record;
        own.Number = 1;
        std::ostringstream trace;
        WriteTrace(trace, own);
        QCOMPARE(ReadFile(record), trace.str());

        // The finished game counts in the statistics against the partner's name.
        bool counted = false;
        for (const TStatisticsRow& row : form.Statistics.Rows()) {
            counted = counted || (row.Name == "Ann" && row.Games == 1);
        }
        QVERIFY(counted);
        // The window's own seats are back.
        QVERIFY(form.Names()[2] != "Bob");
    }

    void theBoardTakesNoChoiceForThePartnersSeat() {
        TTestGame game("[Options]\nAutolevel 1=0\nAutolevel 2=0\n");
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.RemoteSeat = form.GameState().Turn;
        const TGameState before = form.GameState();
        QVERIFY(form.PersonToMove());
        QVERIFY(!form.LocalPersonToMove());
        QVERIFY(!form.CanHint());
        QTest::keyClick(&form, Qt::Key_2);
        QTest::keyClick(&form, Qt::Key_Return);
        ClickBoard(form, SquareCentre(before.Caret[1]));
        QVERIFY(form.GameState() == before);
        QCOMPARE(form.ChosenOption, uint8_t{1});
        // The partner's move comes through the game's own choice, which the match makes.
        form.PlayOption(1);
        QVERIFY(form.GameState().Animating);
    }

    void aWrongCodeFailsAtOnceOnBothSides() {
        TTestGame game;
        auto& form = game.Form;
        QProcess host;
        host.start(Cli(), {QStringLiteral("host"), QStringLiteral("--port"), QStringLiteral("0"),
                           QStringLiteral("--code"), QStringLiteral("ABCDEFGH"),
                           QStringLiteral("--level"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine(), 10000);
        const QString port = Match(QString::fromUtf8(host.readLine()), "port (\\d+)");
        QVERIFY(!port.isEmpty());
        TDlgNetPlay& dialog = OpenForm(form, false, QStringLiteral("Ann"));
        dialog.txtAddress->setText(QStringLiteral("127.0.0.1:") + port);
        dialog.txtCode->setText(QStringLiteral("ABCDEFGJ"));
        dialog.cmdStart->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.lblInfo->text().contains("join code is wrong"), 10000);
        QVERIFY(dialog.cmdStart->isEnabled());
        QVERIFY(!form.InNetGame());
        QTRY_VERIFY_WITH_TIMEOUT(host.state() == QProcess::NotRunning, 10000);
        QVERIFY(host.readAllStandardError().contains("join code is wrong"));
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TNetPlayTest>(argc, argv);
}

#include "NetPlayTest.moc"
