// Widget tests of the four dialog forms under the offscreen platform. Modal openings are answered
// from inside their own modal loop, and every answer ends by closing the form, so none can block.
#include "platform/qt/Dialogs.h"
#include "dialogs/About.h"
#include "dialogs/FormStyle.h"
#include "dialogs/Help.h"
#include "dialogs/Names.h"
#include "dialogs/Players.h"
#include "game/Levels.h"
#include "platform/core/Exceptions.h"
#include "platform/qt/WindowPlacement.h"
#include "tests/platform/QtTestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace {

// Runs answer once the form's modal loop has started; a form the answer left open is cancelled.
void AnswerModal(QDialog& form, std::function<void()> answer) {
    // The zero timer fires at the first pass of an event loop, so this must be called before the
    // opening that starts the modal loop. The answer may capture the caller's locals by reference,
    // because the caller is still blocked in that opening when it runs. Naming the form as context
    // drops the call if the form is destroyed first.
    QTimer::singleShot(0, &form, [&form, answer = std::move(answer)] {
        // An opening that never showed the form leaves the timer pending until some later event
        // loop. The answer is then skipped, and what the caller recorded keeps its initial values.
        if (!form.isVisible()) {
            return;
        }
        answer();
        // A failed QVERIFY or QCOMPARE returns from the answer lambda alone, with the form still
        // open. Rejecting it here ends the modal loop, so the test goes on to its end instead of
        // hanging.
        if (form.isVisible()) {
            form.reject();
        }
    });
}

// The two names and levels a players dialog is opened with, and where its answer is written back.
// Level 0 stands for a person, anything else for a computer player. The defaulted comparison lets
// a test check all four values in one QCOMPARE.
struct TSetup {
    std::string Name1;
    std::string Name2;
    uint8_t Level1;
    uint8_t Level2;
    bool operator==(const TSetup&) const = default;
};

// Passes the fields themselves, so a confirmed dialog changes setup in place. The result is true
// after OK and false after other ways of closing, when setup must come back as it was.
bool ExecuteOn(TDlgPlayers& dialog, TSetup& setup) {
    return dialog.Execute(setup.Name1, setup.Name2, setup.Level1, setup.Level2);
}

// The style's description of a scroll bar as it stands, as the bar gives it when it paints.
QStyleOptionSlider BarOption(const QScrollBar& bar) {
    // QScrollBar keeps its own initStyleOption protected, so the option is rebuilt here from
    // public getters. A field that differs from the bar's real state would move the rectangles
    // BarPart returns away from what is painted and clicked.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    return option;
}

// The rectangle is in the bar's own coordinates, so it can be used directly on a grab of the bar
// and as a click position within it.
QRect BarPart(const QScrollBar& bar, QStyle::SubControl part) {
    const QStyleOptionSlider option = BarOption(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

// The mean relative luminance (of linear light) over a rectangle of an image.
double MeanLuminance(const QImage& image, const QRect& r) {
    // Undoes the sRGB transfer curve for one channel in the range 0 to 1, since averaging is only
    // meaningful on linear light. For example, 0.5 becomes (0.555 / 1.055) to the power 2.4, about
    // 0.214.
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    double sum = 0;
    int n = 0;
    // QRect's right and bottom are the last column and row inside it, hence the inclusive bounds.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three weights add up to 1, so black gives 0 and white gives 1.
            sum += 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) +
                   0.0722 * linear(c.blueF());
            ++n;
        }
    }
    // An empty rectangle runs neither loop and yields 0 instead of a division by zero.
    return n == 0 ? 0.0 : sum / n;
}

} // namespace

// QTest keeps table cells as QVariant, so a type used in addColumn and QFETCH has to be known to
// the meta-type system. The macro must stand at global scope, which is why it follows the unnamed
// namespace.
Q_DECLARE_METATYPE(std::function<void(QDialog&)>)
Q_DECLARE_METATYPE(std::shared_ptr<QWidget>)

class TDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs the private slots as tests in the order declared here. A slot whose name ends in
    // _data is not a test itself: it fills the table for the slot it is named after, which then
    // runs once per row.
    void PlayersOpenForTwoPeople();
    void PlayersComputerLevelConfirmed();
    void PlayersClosedWithoutOk_data();
    void PlayersClosedWithoutOk();
    void PlayersEmptyNameDisablesOk();
    void PlayersMaxLevel_data();
    void PlayersMaxLevel();
    void PlayersMaxLevelBelowOne();
    void PlayersPerfectIsTheStepPastTheHighestLevel();
    void PlayersPersonKeepsLastLevel();
    void PlayersNamesCut_data();
    void PlayersNamesCut();
    void PlayersLevelBarsShowTheLevel_data();
    void PlayersLevelBarsShowTheLevel();
    void PlayersLevelBarsReadInWords();
    void ModalOpeningsGoThroughTheSeam();

    void HelpRulesText_data();
    void HelpRulesText();
    void HelpResizedReflowsItsText();
    void HelpModelessAndBroughtForward();
    void HelpKeepsScrollPosition();
    void HelpFrameBeside_data();
    void HelpFrameBeside();
    void HelpNarrowedBesideTheGame_data();
    void HelpNarrowedBesideTheGame();
    void HelpOpensBesideTheGameEachTime();

    void AboutAddressSelectedOnClick();
    void AboutClosesModalDisplay_data();
    void AboutClosesModalDisplay();
    void AboutPicture();

    void NamesOkState_data();
    void NamesOkState();
    void NamesAccelerators();

    void FitTextNarrowsThenShrinks_data();
    void FitTextNarrowsThenShrinks();
    void FormsCaptionsSizesAndTexts_data();
    void FormsCaptionsSizesAndTexts();
};

void TDialogsTest::PlayersOpenForTwoPeople() {
    TDlgPlayers dialog;
    TSetup setup{"Ann", "Bob", 0, 0};
    // Level 0 on both sides must open with both boxes unchecked and both level bars disabled. With
    // two names present OK is enabled and already has the focus.
    AnswerModal(dialog, [&] {
        QCOMPARE(dialog.txtPlayer1->text(), QStringLiteral("Ann"));
        QCOMPARE(dialog.txtPlayer2->text(), QStringLiteral("Bob"));
        QVERIFY(!dialog.chkAuto1->isChecked());
        QVERIFY(!dialog.chkAuto2->isChecked());
        QVERIFY(!dialog.scrLevel1->isEnabled());
        QVERIFY(!dialog.scrLevel2->isEnabled());
        QVERIFY(dialog.cmdOK->isEnabled());
        QCOMPARE(dialog.focusWidget(), dialog.cmdOK);
        QVERIFY(dialog.isModal());
    });
    // The answer only looks and does not close the form, so AnswerModal rejects it and Execute
    // reports false.
    QVERIFY(!ExecuteOn(dialog, setup));
    QVERIFY(!dialog.isVisible());
}

void TDialogsTest::PlayersComputerLevelConfirmed() {
    TDlgPlayers dialog;
    TSetup setup{"Ann", "Bob", 0, 0};
    // Recorded while the dialog is open and compared after Execute has returned.
    QString shownNumber;
    bool barEnabled = false;
    AnswerModal(dialog, [&] {
        // A check box reacts to clicks over its indicator and text, not over its whole rectangle,
        // so the click is aimed at the left end and not left to default to the widget's centre.
        QTest::mouseClick(dialog.chkAuto2, Qt::LeftButton, {}, QPoint(6, 8));
        barEnabled = dialog.scrLevel2->isEnabled();
        // The bar starts at level 1, so two steps to the right give 1, 2, 3. The number label has
        // to follow, and OK has to return that 3 for player 2.
        QTest::keyClick(dialog.scrLevel2, Qt::Key_Right);
        QTest::keyClick(dialog.scrLevel2, Qt::Key_Right);
        shownNumber = dialog.lblLevNum2->text();
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QVERIFY(ExecuteOn(dialog, setup));
    QVERIFY(barEnabled);
    QCOMPARE(shownNumber, QStringLiteral("3"));
    QCOMPARE(setup, (TSetup{"Ann", "Bob", 0, 3}));
    QVERIFY(!dialog.isVisible());
}

void TDialogsTest::PlayersClosedWithoutOk_data() {
    // The column holds the action that closes the form, so one test body covers all three ways
    // out.
    QTest::addColumn<std::function<void(QDialog&)>>("close");
    // The action receives a plain QDialog, so the button is looked up by its object name. The row
    // depends on that name staying cmdCancel.
    QTest::newRow("Cancel button") << std::function<void(QDialog&)>([](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    QTest::newRow("Esc") << std::function<void(QDialog&)>(
        [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    QTest::newRow("close box") << std::function<void(QDialog&)>([](QDialog& d) { d.close(); });
}

void TDialogsTest::PlayersClosedWithoutOk() {
    QFETCH(std::function<void(QDialog&)>, close);
    TDlgPlayers dialog;
    // Player 1 starts as a computer at level 2 and player 2 as a person, so the edits below turn
    // both roles round as well as changing a name and a level.
    TSetup setup{"Ann", "Bob", 2, 0};
    const TSetup before = setup;
    bool closed = false;
    AnswerModal(dialog, [&] {
        dialog.txtPlayer1->setText(QStringLiteral("Changed"));
        dialog.chkAuto1->setChecked(false);
        dialog.chkAuto2->setChecked(true);
        dialog.scrLevel2->setValue(5);
        close(dialog);
        // Taken before AnswerModal's own fallback can reject the form, so it proves that the row's
        // action closed it.
        closed = !dialog.isVisible();
    });
    QVERIFY(!ExecuteOn(dialog, setup));
    QVERIFY(closed);
    // None of the edits may reach the caller's values, although the controls were changed before
    // closing.
    QCOMPARE(setup, before);
}

void TDialogsTest::PlayersEmptyNameDisablesOk() {
    TDlgPlayers dialog;
    TSetup setup{"Ann", "", 0, 0};
    // These start at the values that fail the checks below, so an answer that never ran cannot
    // pass for a good one.
    bool okAtOpen = true;
    QWidget* focusAtOpen = nullptr;
    bool okWhenCleared = true;
    bool openAfterEnter = false;
    bool okAfterTyping = false;
    AnswerModal(dialog, [&] {
        okAtOpen = dialog.cmdOK->isEnabled();
        focusAtOpen = dialog.focusWidget();
        QTest::keyClicks(dialog.txtPlayer2, QStringLiteral("Bo"));
        // Player 2 has just been given a name, so the cleared first name is now the one reason for
        // OK to be disabled.
        dialog.txtPlayer1->clear();
        okWhenCleared = dialog.cmdOK->isEnabled();
        // With OK disabled, Return must not confirm the form. The same key a few lines on, after a
        // letter has been typed, has to confirm it.
        QTest::keyClick(dialog.txtPlayer1, Qt::Key_Return);
        openAfterEnter = dialog.isVisible();
        QTest::keyClicks(dialog.txtPlayer1, QStringLiteral("Z"));
        okAfterTyping = dialog.cmdOK->isEnabled();
        QTest::keyClick(dialog.txtPlayer1, Qt::Key_Return);
    });
    QVERIFY(ExecuteOn(dialog, setup));
    QVERIFY(!okAtOpen);
    QCOMPARE(focusAtOpen, dialog.txtPlayer2);
    QVERIFY(!okWhenCleared);
    QVERIFY(openAfterEnter);
    QVERIFY(okAfterTyping);
    QCOMPARE(setup, (TSetup{"Z", "Bo", 0, 0}));
}

void TDialogsTest::PlayersMaxLevel_data() {
    QTest::addColumn<int>("maxLevel");
    // position is where both bars stand before the maximum changes, expected where they must stand
    // afterwards.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("expected");
    QTest::newRow("10 reaches 10") << 10 << 10 << 10;
    QTest::newRow("4 lowers a 6") << 4 << 6 << 4;
    QTest::newRow("1 allows only 1") << 1 << 3 << 1;
    QTest::newRow("255 keeps the position") << 255 << 6 << 6;
}

void TDialogsTest::PlayersMaxLevel() {
    QFETCH(int, maxLevel);
    QFETCH(int, position);
    QFETCH(int, expected);
    TDlgPlayers dialog;
    // Starts from 10 so that the row's position is an ordinary level and not one of the two
    // Perfect steps above the maximum.
    dialog.SetMaxLevel(10);
    dialog.scrLevel1->setValue(position);
    dialog.scrLevel2->setValue(position);
    // With the row 10, 6 lowered to 4, the bar now runs to 6. A value left at 6 would have turned
    // a level 6 player into the second Perfect one, so it has to come down to 4.
    dialog.SetMaxLevel(static_cast<uint8_t>(maxLevel));
    for (QScrollBar* bar : {dialog.scrLevel1, dialog.scrLevel2}) {
        QCOMPARE(bar->maximum(), maxLevel + 2); // and the two Perfect players
        QCOMPARE(bar->value(), expected);
    }
    QCOMPARE(dialog.lblLevNum1->text(), QString::number(expected));
    QCOMPARE(dialog.lblLevNum2->text(), QString::number(expected));

    // A computer level stored above the maximum is offered at the maximum and confirmed there.
    TSetup setup{"Ann", "Bob", 10, 0};
    AnswerModal(dialog, [&] { QTest::mouseClick(dialog.cmdOK, Qt::LeftButton); });
    QVERIFY(ExecuteOn(dialog, setup));
    // Level 10 comes back as 4 when the maximum is 4, and as 10 when the maximum is 255. The cast
    // gives QCOMPARE two operands of the same type.
    QCOMPARE(int(setup.Level1), std::min(maxLevel, 10));
}

void TDialogsTest::PlayersMaxLevelBelowOne() {
    TDlgPlayers dialog;
    dialog.SetMaxLevel(4);
    try {
        // Zero must be refused by an exception. Without one, QFAIL ends the test at the next line.
        dialog.SetMaxLevel(0);
        QFAIL("no error for a maximum of 0");
    } catch (const platform::EInvalidOperation& error) {
        QCOMPARE(QString::fromStdString(error.Message),
                 QStringLiteral("Scrollbar property out of range"));
    }
    // The refused call must leave both bars as the earlier maximum of 4 set them: four levels and
    // the two Perfect steps.
    QCOMPARE(dialog.scrLevel1->maximum(), 4 + 2);
    QCOMPARE(dialog.scrLevel2->maximum(), 4 + 2);
    QVERIFY(!dialog.isVisible());
}

void TDialogsTest::PlayersPerfectIsTheStepPastTheHighestLevel() {
    TDlgPlayers dialog;
    // With a maximum of 6 the bar has eight positions: 1 to 6 are levels, 7 is Perfect (points)
    // and 8 is Perfect (wins). PerfectLevel and PerfectWinsLevel are the stored values for the
    // last two, and they do not depend on the maximum.
    dialog.SetMaxLevel(6);
    TSetup setup{"Ann", "Bob", PerfectLevel, PerfectWinsLevel};
    QStringList shown;
    QStringList tips;
    // Appends one entry to shown and one to tips at every call, so the order of calls below fixes
    // the indexes used in the checks after the dialog closes.
    const auto show = [&](const QLabel& caption, const QLabel& number, const QScrollBar& bar) {
        shown << caption.text() + QLatin1Char(' ') + number.text();
        tips << bar.toolTip();
        // The caption fits its place in every text, and so does the caption's tip.
        QVERIFY(TextFits(caption));
        QCOMPARE(caption.toolTip(), bar.toolTip());
    };
    AnswerModal(dialog, [&] {
        show(*dialog.lblLevel1, *dialog.lblLevNum1, *dialog.scrLevel1);
        show(*dialog.lblLevel2, *dialog.lblLevNum2, *dialog.scrLevel2);
        // Bar 1 goes from 7 to 6 and then by two steps to 8; bar 2 later goes from 8 down to 6.
        // Both ways across the border between levels and Perfect steps are covered, with the
        // captions changing in step.
        QTest::keyClick(dialog.scrLevel1, Qt::Key_Left);
        show(*dialog.lblLevel1, *dialog.lblLevNum1, *dialog.scrLevel1);
        QTest::keyClick(dialog.scrLevel1, Qt::Key_Right);
        QTest::keyClick(dialog.scrLevel1, Qt::Key_Right);
        show(*dialog.lblLevel1, *dialog.lblLevNum1, *dialog.scrLevel1);
        QTest::keyClick(dialog.scrLevel2, Qt::Key_Left);
        QTest::keyClick(dialog.scrLevel2, Qt::Key_Left);
        show(*dialog.lblLevel2, *dialog.lblLevNum2, *dialog.scrLevel2);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QVERIFY(ExecuteOn(dialog, setup));
    QCOMPARE(shown, (QStringList{"Perfect (points) P", "Perfect (wins) W", "Level 6",
                                 "Perfect (wins) W", "Level 6"}));
    QCOMPARE(setup, (TSetup{"Ann", "Bob", PerfectWinsLevel, 6}));
    // Each Perfect step says in one sentence what it plays for; a level has no tip.
    QVERIFY(tips[0].contains(QStringLiteral("most points")));
    QVERIFY(tips[1].contains(QStringLiteral("chance of winning")));
    // Counting the full stops checks that the tip is a single sentence.
    QCOMPARE(tips[1].count(QLatin1Char('.')), 1);
    QVERIFY(tips[2].isEmpty());
    // Entry 3 is bar 1 after reaching the last step and entry 1 is bar 2 as opened there. The same
    // step must give the same tip on either side.
    QCOMPARE(tips[3], tips[1]);

    // A Perfect player stays the same one when the highest level changes, and a person keeps it
    // for later.
    for (const uint8_t level : {PerfectLevel, PerfectWinsLevel}) {
        // Confirming the dialog with this level first puts bar 2 on the Perfect step whose
        // survival is then tested.
        setup.Level2 = level;
        AnswerModal(dialog, [&] { QTest::mouseClick(dialog.cmdOK, Qt::LeftButton); });
        QVERIFY(ExecuteOn(dialog, setup));
        // The step has to move with the maximum: Perfect (points) goes to position 11 at a maximum
        // of 10 and to 4 at 3, Perfect (wins) to 12 and 5. Keeping the bare position would turn
        // the player into a level or the other Perfect one.
        for (const int maxLevel : {10, 3}) {
            dialog.SetMaxLevel(static_cast<uint8_t>(maxLevel));
            QCOMPARE(dialog.lblLevNum2->text(),
                     QString::fromLatin1(level == PerfectLevel ? "P" : "W"));
        }
        // Opened as a person, the dialog must keep the bar where it was, so that ticking the box
        // brings back the same Perfect player.
        setup.Level2 = 0;
        AnswerModal(dialog, [&] {
            dialog.chkAuto2->setChecked(true);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
        QVERIFY(ExecuteOn(dialog, setup));
        QCOMPARE(int(setup.Level2), int(level));
    }
}

void TDialogsTest::PlayersPersonKeepsLastLevel() {
    TDlgPlayers dialog;
    // The first opening merely brings bar 1 to level 5 by way of Execute. The second, on the same
    // dialog object, tests what is left of it.
    TSetup setup{"Ann", "Bob", 5, 0};
    AnswerModal(dialog, [&] { QTest::mouseClick(dialog.cmdOK, Qt::LeftButton); });
    QVERIFY(ExecuteOn(dialog, setup));

    // Level 0 makes player 1 a person. The bar must be disabled but not moved, because its
    // position is the level offered when the box is ticked again.
    setup.Level1 = 0;
    int keptPosition = 0;
    bool barEnabled = true;
    AnswerModal(dialog, [&] {
        keptPosition = dialog.scrLevel1->value();
        barEnabled = dialog.scrLevel1->isEnabled();
        dialog.chkAuto1->setChecked(true);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QVERIFY(ExecuteOn(dialog, setup));
    QCOMPARE(keptPosition, 5);
    QVERIFY(!barEnabled);
    QCOMPARE(int(setup.Level1), 5);
    QCOMPARE(dialog.lblLevNum1->text(), QStringLiteral("5"));
}

void TDialogsTest::PlayersNamesCut_data() {
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QString>("typed"); // null: the names are left as shown
    QTest::addColumn<QByteArray>("stored");
    // The limit is 255 bytes of UTF-8, not characters. This row sits exactly on it, and the next
    // goes 45 past it.
    QTest::newRow("255 kept") << QByteArray("Ann") << QString(255, QLatin1Char('a'))
                              << QByteArray(255, 'a');
    QTest::newRow("300 cut") << QByteArray("Ann") << QString(300, QLatin1Char('b'))
                             << QByteArray(255, 'b');
    // Two bytes each: 127 of them fill 254 bytes and the 128th would be split.
    QTest::newRow("accents") << QByteArray("Ann") << QString(200, QChar(0x00E9))
                             << QString(127, QChar(0x00E9)).toUtf8();
    // The letter with the umlaut takes two bytes, so four characters are stored as five bytes.
    QTest::newRow("short") << QByteArray("Ann") << QStringLiteral("J\u00F6rg")
                           << QByteArray("J\xC3\xB6rg");
    // Bytes that are not UTF-8 show as a replacement character.
    QTest::newRow("not UTF-8, left as shown")
        << QByteArray("Jos\xE9") << QString() << QByteArray("Jos\xE9");
    // The text now differs from what was shown, so it is stored afresh as UTF-8: the single byte
    // E9 becomes C3 A9.
    QTest::newRow("not UTF-8, edited")
        << QByteArray("Jos\xE9") << QStringLiteral("Jos\u00E9") << QByteArray("Jos\xC3\xA9");
    // fromUtf8 yields the same replacement character the edit displays. Text equal to what was
    // shown counts as unchanged, so the original bytes must return and not an encoded replacement
    // character.
    QTest::newRow("not UTF-8, typed back as shown")
        << QByteArray("Jos\xE9") << QString::fromUtf8("Jos\xE9") << QByteArray("Jos\xE9");
}

void TDialogsTest::PlayersNamesCut() {
    QFETCH(QByteArray, given);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    TDlgPlayers dialog;
    // Both players get the same name, so the two edits are put through the same row.
    TSetup setup{given.toStdString(), given.toStdString(), 0, 0};
    AnswerModal(dialog, [&] {
        // Null means that the edits are not touched at all, which is different from setting an
        // empty text.
        if (!typed.isNull()) {
            dialog.txtPlayer1->setText(typed);
            dialog.txtPlayer2->setText(typed);
        }
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QVERIFY(ExecuteOn(dialog, setup));
    QCOMPARE(QByteArray::fromStdString(setup.Name1), stored);
    QCOMPARE(QByteArray::fromStdString(setup.Name2), stored);
}

void TDialogsTest::PlayersLevelBarsShowTheLevel_data() {
    QTest::addColumn<int>("maxLevel");
    // The least number of pixels the thumb must move from one level to the next. More levels share
    // the same groove, so the demand is lower for 10 than for 6.
    QTest::addColumn<int>("minimumStep");
    QTest::newRow("6 levels") << 6 << 3;
    QTest::newRow("10 levels") << 10 << 2;
}

void TDialogsTest::PlayersLevelBarsShowTheLevel() {
    QFETCH(int, maxLevel);
    QFETCH(int, minimumStep);
    TDlgPlayers dialog;
    dialog.SetMaxLevel(static_cast<uint8_t>(maxLevel));
    dialog.show();
    // The geometry and the grabbed picture are only meaningful once the window has been laid out
    // and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QScrollBar& bar = *dialog.scrLevel1;
    // The bar is switched directly, not through its check box, so that both looks are measured
    // over the same positions.
    for (const bool enabled : {true, false}) {
        bar.setEnabled(enabled);
        // Never read at its initial value: level 1 is compared with the groove's edge, and the
        // later levels with the position stored at the end of the round before.
        int previousLeft = -1;
        for (int level = 1; level <= maxLevel + 2; ++level) { // the levels and Perfect
            bar.setValue(level);
            const QRect thumb = BarPart(bar, QStyle::SC_ScrollBarSlider);
            const QRect groove = BarPart(bar, QStyle::SC_ScrollBarGroove);
            // The face sampled below begins two pixels inside the thumb and is two wide, so a very
            // narrow thumb would leave nothing but edges to measure.
            QVERIFY(thumb.width() >= 8);
            QVERIFY(groove.contains(thumb));
            // It travels the whole groove, a visible step for every level.
            if (level == 1) {
                QCOMPARE(thumb.left(), groove.left());
            } else {
                QVERIFY2(thumb.left() - previousLeft >= minimumStep,
                         qPrintable(QString::number(level)));
            }
            // At the last position the thumb must touch the far end. Together with the check at
            // level 1 this shows that the whole groove is used.
            if (level == maxLevel + 2) {
                QCOMPARE(thumb.right(), groove.right());
            }
            previousLeft = thumb.left();
            // In a colour of its own: the thumb's face stands apart from the groove beside it.
            const QImage shown = bar.grab().toImage();
            // Two columns of the face, left of its grip line.
            const QRect face(thumb.left() + 2, thumb.top() + 4, 2, thumb.height() - 8);
            // The groove on the thumb's roomier side, clear of its own edge.
            const bool right = groove.right() - thumb.right() >= thumb.left() - groove.left();
            // Two columns again, at the same height as the face. At level 1 there is no room on
            // the left, so the right side is taken; at the last level it is the left. One pixel
            // next to the thumb is skipped on the right and two on the left.
            const QRect beside(right ? thumb.right() + 2 : thumb.left() - 4, face.top(), 2,
                               face.height());
            const double a = MeanLuminance(shown, face);
            const double b = MeanLuminance(shown, beside);
            // The usual contrast ratio of two luminances, with the lighter one on top so that
            // either may be the thumb. For example, 0.5 against 0.2 gives 0.55 / 0.25 = 2.2,
            // enough for an enabled bar. A disabled bar may be fainter, but must still reach 1.5.
            QVERIFY2(
                (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= (enabled ? 2.0 : 1.5),
                qPrintable(QStringLiteral("level %1: %2 against %3").arg(level).arg(a).arg(b)));
        }
    }
    // The mouse finds the parts where they are drawn: a click beside the thumb pages one level.
    bar.setEnabled(true);
    // From position 2 there is groove on both sides of the thumb. The click in the part after it
    // must move the value by exactly one, and the number label has to follow a mouse change too.
    bar.setValue(2);
    const QRect addPage = BarPart(bar, QStyle::SC_ScrollBarAddPage);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, addPage.center());
    QCOMPARE(bar.value(), 3);
    QCOMPARE(dialog.lblLevNum1->text(), QStringLiteral("3"));
}

void TDialogsTest::PlayersLevelBarsReadInWords() {
    TDlgPlayers dialog;
    dialog.SetMaxLevel(6);
    TSetup setup{"Ann", "Bob", PerfectLevel, 4};
    QStringList read;
    // Adds one "name: description" entry per call, in the order a user would hear them. The
    // accessible interface belongs to Qt's cache and must not be deleted here.
    const auto readBar = [&](QScrollBar* bar) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(accessible->role(), QAccessible::Slider);
        // No number for a screen reader to read in place of the words.
        QVERIFY(accessible->valueInterface() == nullptr);
        read << accessible->text(QAccessible::Name) + QStringLiteral(": ") +
                    accessible->text(QAccessible::Description);
    };
    AnswerModal(dialog, [&] {
        readBar(dialog.scrLevel1);
        readBar(dialog.scrLevel2);
        // Bar 1 opens on position 7 of 8, so one step left reads as level 6 and two steps right
        // read as the second Perfect player. The words must follow the keys at once.
        QTest::keyClick(dialog.scrLevel1, Qt::Key_Left);
        readBar(dialog.scrLevel1);
        QTest::keyClick(dialog.scrLevel1, Qt::Key_Right);
        QTest::keyClick(dialog.scrLevel1, Qt::Key_Right);
        readBar(dialog.scrLevel1);
        // A name being typed names the bar; an empty one leaves the group's caption.
        dialog.txtPlayer2->setText(QStringLiteral("Cy"));
        readBar(dialog.scrLevel2);
        dialog.txtPlayer2->clear();
        readBar(dialog.scrLevel2);
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    });
    // Cancel closes the form, but what was read during the opening is still compared below.
    QVERIFY(!ExecuteOn(dialog, setup));
    QCOMPARE(read, (QStringList{"Ann: Perfect (points)", "Bob: level 4", "Ann: level 6",
                                "Ann: Perfect (wins)", "Cy: level 4", "Player 2: level 4"}));
}

void TDialogsTest::ModalOpeningsGoThroughTheSeam() {
    // With the scripted seam in place the openings are answered by OnShowModal and not by a modal
    // loop, which is why this test does not use AnswerModal.
    TScriptedSeam seam;
    int answer = QDialog::Accepted;
    // answer is captured by reference, so assigning it later changes the result of the following
    // openings without replacing the script.
    seam.Script->OnShowModal = [&answer](QDialog& form) {
        // The script also receives the About form. The cast gives null for it, and the form is
        // answered without being edited.
        if (auto* players = dynamic_cast<TDlgPlayers*>(&form)) {
            players->chkAuto1->setChecked(true);
            players->scrLevel1->setValue(4);
            players->txtPlayer2->setText(QStringLiteral("Cy"));
        }
        return answer;
    };
    TDlgPlayers players;
    TSetup setup{"Ann", "Bob", 0, 2};
    QVERIFY(ExecuteOn(players, setup));
    // The values come from the controls the script changed: player 1 becomes a computer at level
    // 4, player 2 gets a new name and keeps level 2.
    QCOMPARE(setup, (TSetup{"Ann", "Cy", 4, 2}));

    // The script edits the form as before, but the opening is now rejected, so setup must stay as
    // given.
    answer = QDialog::Rejected;
    setup = TSetup{"Ann", "Bob", 0, 0};
    QVERIFY(!ExecuteOn(players, setup));
    QCOMPARE(setup, (TSetup{"Ann", "Bob", 0, 0}));

    TDlgAbout about;
    QCOMPARE(about.ShowModal(), int(QDialog::Rejected));
    answer = QDialog::Accepted;
    QCOMPARE(about.ShowModal(), int(QDialog::Accepted));
    // One title per opening, in order. The rejected ones are recorded just like the accepted ones.
    const std::vector<std::string> titles{"Set Player Names", "Set Player Names", "About Pelta",
                                          "About Pelta"};
    QCOMPARE(seam.Script->Dialogs, titles);
}

void TDialogsTest::HelpRulesText_data() {
    QTest::addColumn<int>("maxLevel");
    // The final full stop belongs to the phrase: "at levels 1 to 1" must not appear for a maximum
    // of 1, and "1 to 10." cannot be mistaken for another range.
    QTest::addColumn<QString>("levels");
    QTest::newRow("the usual 6") << 6 << QStringLiteral("at levels 1 to 6.");
    QTest::newRow("raised to 10") << 10 << QStringLiteral("at levels 1 to 10.");
    QTest::newRow("lowered to 4") << 4 << QStringLiteral("at levels 1 to 4.");
    QTest::newRow("only 1") << 1 << QStringLiteral("at level 1.");
}

void TDialogsTest::HelpRulesText() {
    QFETCH(int, maxLevel);
    QFETCH(QString, levels);
    const QStringList lines = TDlgHelp::RulesText(static_cast<uint8_t>(maxLevel));
    QCOMPARE(lines.size(), 32);
    int paragraphs = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const bool empty = lines[i].isEmpty();
        if (empty) {
            // A separator stands between two lines of text, never at an end or beside another.
            QVERIFY(i > 0 && i + 1 < lines.size());
            QVERIFY(!lines[i - 1].isEmpty() && !lines[i + 1].isEmpty());
        } else if (i == 0 || lines[i - 1].isEmpty()) {
            // A paragraph starts at the first line or after an empty one. Seven paragraphs with
            // single separators between them mean 6 empty lines and 26 lines of text among the 32.
            ++paragraphs;
        }
        // Lines carry no outer spaces, because they are joined with a single space both here and
        // in the window.
        QCOMPARE(lines[i].trimmed(), lines[i]);
    }
    QCOMPARE(paragraphs, 7);
    // Joining the lines first lets a phrase be found even where the text breaks it over two lines.
    const QString text = lines.join(QLatin1Char(' '));
    QVERIFY(text.contains(QStringLiteral("Pelta")));
    QVERIFY(text.contains(QStringLiteral("2,000 points")));
    // The levels the player dialog offers, and the button by its label.
    QVERIFY2(text.contains(levels), qPrintable(text));
    if (maxLevel > 1) {
        QVERIFY(text.contains(QStringLiteral("level %1 is very challenging").arg(maxLevel)));
    }
    QVERIFY(text.contains(QStringLiteral("the \"Players\" button")));
    QVERIFY(!text.contains(QStringLiteral("set-name")));

    // Shown as its paragraphs and the one on the commands, each a block of its lines joined,
    // empty blocks between them, broken into lines at the window's width.
    TDlgHelp help;
    help.SetMaxLevel(static_cast<uint8_t>(maxLevel));
    help.ShowRules();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QStringList blocks;
    // Two line ends in a row mark a paragraph border, a single one a break inside it. The lines
    // "a", "b", "", "c" therefore become the two blocks "a b" and "c". The extra empty string
    // separates the rules from the commands.
    for (const QString& paragraph : (lines + QStringList{QString()} + TDlgHelp::CommandsText())
                                        .join(QLatin1Char('\n'))
                                        .split(QStringLiteral("\n\n"))) {
        blocks << QString(paragraph).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    QCOMPARE(help.Memo1->toPlainText(), blocks.join(QStringLiteral("\n\n")));
    // Seven paragraphs of rules and one on the commands make 8, with 7 empty blocks between them:
    // 15 in all.
    QCOMPARE(help.Memo1->document()->blockCount(), 2 * 8 - 1);
    QCOMPARE(help.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(help.Memo1->isReadOnly());
    QVERIFY(help.Memo1->verticalScrollBar()->maximum() > 0); // the rules scroll
}

void TDialogsTest::HelpResizedReflowsItsText() {
    TDlgHelp help;
    help.ShowRules();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // These follow from the client size of 515 by 328: the text is 10 narrower and 49 lower than
    // the window, and the button starts 87 from the right and 36 from the bottom.
    QCOMPARE(help.Memo1->geometry(), QRect(4, 6, 505, 279));
    QCOMPARE(help.cmdClose->geometry(), QRect(428, 292, 82, 29));
    // The lines of every block of the text at the window's present width.
    auto lineCount = [&] {
        QTextDocument* document = help.Memo1->document();
        const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
        int count = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // A plain text document lays out its blocks lazily. Without this call a block that has
            // not been scrolled into view could report no lines.
            layout->ensureBlockLayout(block);
            const QTextLayout* lines = block.layout();
            for (int k = 0; k < lines->lineCount(); ++k) {
                // No line reaches past the text's width: no word is cut off at the edge.
                const qreal width = help.Memo1->viewport()->width();
                if (lines->lineAt(k).naturalTextWidth() > width) {
                    // A negative count fails the checks on both the wide and the narrow window, so
                    // one overlong line is enough to fail the test.
                    return -1;
                }
            }
            count += lines->lineCount();
        }
        return count;
    };
    const int wide = lineCount();
    QVERIFY(wide >= 32);
    help.resize(320, 500);
    QCOMPARE(help.size(), QSize(320, 500));
    // The same distances hold at 320 by 500: 320 - 10 = 310, 500 - 49 = 451, and the button at 233
    // and 464. The check is retried because the new layout may arrive with a later event.
    QTRY_COMPARE(help.Memo1->geometry(), QRect(4, 6, 310, 451));
    QCOMPARE(help.cmdClose->geometry(), QRect(233, 464, 82, 29));
    const int narrow = lineCount();
    // The text is narrowed from 505 to 310, so it needs well over half as many lines again. If the
    // wide window took 40 lines, the narrow one would have to take at least 61.
    QVERIFY2(narrow > wide * 3 / 2, qPrintable(QStringLiteral("%1 %2").arg(wide).arg(narrow)));
    QVERIFY(!help.Memo1->horizontalScrollBar()->isVisible());
    // A size below the minimum is raised to it, not refused.
    help.resize(100, 100);
    QCOMPARE(help.size(), TDlgHelp::MinimumClientSize);
}

void TDialogsTest::HelpModelessAndBroughtForward() {
    TDlgHelp help;
    help.ShowRules(); // returns at once: no modal loop
    QVERIFY(help.isVisible());
    QVERIFY(!help.isModal());
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // Counted with the window already open. The second ShowRules must bring this window back from
    // its minimised state and not create another one.
    const auto windows = QApplication::topLevelWidgets().size();
    help.showMinimized();
    help.ShowRules();
    QVERIFY(help.isVisible());
    QVERIFY(!(help.windowState() & Qt::WindowMinimized));
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
}

void TDialogsTest::HelpKeepsScrollPosition() {
    TDlgHelp help;
    help.ShowRules();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QScrollBar* bar = help.Memo1->verticalScrollBar();
    // Just past the middle, so it can be confused neither with the start of the text nor, on a
    // long text, with its end.
    const int position = bar->maximum() / 2 + 1;
    bar->setValue(position);
    QTest::mouseClick(help.cmdClose, Qt::LeftButton);
    QVERIFY(!help.isVisible());
    help.SetMaxLevel(6); // as the rules command does before each opening
    help.ShowRules();
    QVERIFY(help.isVisible());
    // Neither closing the window nor setting the same maximum again may put the text back to its
    // top.
    QCOMPARE(bar->value(), position);
}

void TDialogsTest::HelpFrameBeside_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("game");
    QTest::addColumn<QPoint>("expected");
    const QRect wide(0, 0, 1600, 900);
    const QRect narrow(0, 0, 1280, 800);
    // The game's frame 494 by 454, the rules window's 517 by 349.
    QTest::newRow("right") << wide << QRect(100, 100, 494, 454) << QPoint(594, 100);
    // The rules window ends at 594 + 517 = 1111, exactly the width of this screen, which still
    // counts as room on the right.
    QTest::newRow("right, just") << QRect(0, 0, 1111, 900) << QRect(100, 100, 494, 454)
                                 << QPoint(594, 100);
    // On the right 1494 + 517 would pass 1600, so the window goes to the left at 1000 - 517 = 483.
    QTest::newRow("left: no room on the right")
        << wide << QRect(1000, 100, 494, 454) << QPoint(483, 100);
    // The game leaves 393 on either side, less than the 517 needed. Equal room favours the right,
    // and the window is pushed against that edge at 1280 - 517 = 763, overlapping the game.
    QTest::newRow("neither: right edge, equal room")
        << narrow << QRect(393, 163, 494, 454) << QPoint(763, 163);
    // There is 500 on the left and 286 on the right. Neither is enough, so the window goes to the
    // edge with more room.
    QTest::newRow("neither: left edge, more room there")
        << narrow << QRect(500, 163, 494, 454) << QPoint(0, 163);
    // Level with the game it would reach 700 + 349 = 1049, so it is raised to 900 - 349 = 551.
    QTest::newRow("top aligned but kept on the screen")
        << wide << QRect(100, 700, 494, 454) << QPoint(594, 551);
    // The room has to be measured from the screen's own left edge at 1600 and not from zero: 2144
    // + 517 = 2661 is still inside its right end at 3200.
    QTest::newRow("a screen not at the origin")
        << QRect(1600, 30, 1600, 870) << QRect(1650, 40, 494, 454) << QPoint(2144, 40);
}

void TDialogsTest::HelpFrameBeside() {
    QFETCH(QRect, area);
    QFETCH(QRect, game);
    QFETCH(QPoint, expected);
    QCOMPARE(platform::FrameBeside(area, game, QSize(517, 349)), expected);
}

void TDialogsTest::HelpNarrowedBesideTheGame_data() {
    QTest::addColumn<QRect>("game");
    QTest::addColumn<QRect>("expected");
    // A 1280 by 800 screen, the game's frame 494 by 454 and the rules window's margins 1, 20, 1,
    // 1: its frame is 517 by 349 at its own size, and its text 505 by 279.
    QTest::newRow("right, at its size") << QRect(0, 0, 494, 454) << QRect(494, 0, 517, 349);
    // The expected height keeps the area of the text. A frame of 393 leaves 381 for the text; 505
    // * 279 / 381 rounds up to 370, and 70 for the rest of the window makes 440.
    QTest::newRow("centred game: narrowed to the right's 393, taller")
        << QRect(393, 173, 494, 454) << QRect(887, 173, 393, 440);
    // The left offers 500 and the right 286, so the frame takes the whole left side. Its text is
    // 488 wide and needs 289 in height, which gives 359.
    QTest::newRow("more room on the left") << QRect(500, 173, 494, 454) << QRect(0, 173, 500, 359);
    // The narrowest room still used: 1280 - 960 = 320. The text is then 308 wide and 458 high, and
    // the frame 528.
    QTest::newRow("just 320 on the right")
        << QRect(300, 100, 660, 454) << QRect(960, 100, 320, 528);
    // From the game's top at 500 a frame of 528 would leave the screen, so it moves up to 800 -
    // 528 = 272.
    QTest::newRow("taller kept on the screen")
        << QRect(300, 500, 660, 300) << QRect(960, 272, 320, 528);
    // One pixel less than the narrowest room, so the window is not narrowed. It keeps its full
    // size and overlaps the game at 1280 - 517 = 763.
    QTest::newRow("319 on either side: as before, against the right edge")
        << QRect(319, 173, 642, 454) << QRect(763, 173, 517, 349);
}

void TDialogsTest::HelpNarrowedBesideTheGame() {
    QFETCH(QRect, game);
    QFETCH(QRect, expected);
    QCOMPARE(TDlgHelp::FrameBesideGame(QRect(0, 0, 1280, 800), game, TDlgHelp::ClientSize,
                                       QMargins(1, 20, 1, 1)),
             expected);
}

void TDialogsTest::HelpOpensBesideTheGameEachTime() {
    // A stand-in for the main window; the rules window is its own, as in the game.
    QWidget game;
    // With the frame margins of 1, 20, 1 and 1 this gives the 494 by 454 frame used in the tables
    // above.
    game.setFixedSize(492, 433);
    const QRect area = game.screen()->availableGeometry();
    // In the corner of the screen the free room is on the right, so the first opening has to go
    // there.
    game.move(area.topLeft());
    game.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game));
    TDlgHelp help(&game);
    auto opened = [&] {
        help.ShowRules();
        return QTest::qWaitForWindowExposed(&help);
    };
    QVERIFY(opened());
    // Worked out from the frames as they are on the screen, so the check holds for the platform's
    // real margins.
    QRect expected(platform::FrameBeside(area, game.frameGeometry(), help.frameGeometry().size()),
                   help.frameGeometry().size());
    QCOMPARE(help.frameGeometry(), expected);
    QCOMPARE(help.frameGeometry().top(), game.frameGeometry().top());
    QVERIFY(area.contains(help.frameGeometry()));

    // Moved, while the game moved elsewhere: opened again, it follows.
    help.move(area.topLeft());
    help.hide();
    // QRect's right is its last column, hence the + 1: with a last column of 799 and a width of
    // 494 the game starts at 306 and ends at 799. This leaves the room on the left.
    game.move(area.right() - game.frameGeometry().width() + 1, area.top() + 40);
    // The window system may report the move later, and the rules window must not be opened before
    // the game's new frame is known.
    QTRY_COMPARE(game.frameGeometry().right(), area.right());
    QVERIFY(opened());
    expected = QRect(platform::FrameBeside(area, game.frameGeometry(), help.frameGeometry().size()),
                     help.frameGeometry().size());
    QCOMPARE(help.frameGeometry(), expected);
    QCOMPARE(help.frameGeometry().top(), game.frameGeometry().top());
    // The game now stands at the right edge, so the window must have changed sides since the first
    // opening.
    QVERIFY(help.frameGeometry().left() < game.frameGeometry().left());
}

void TDialogsTest::AboutAddressSelectedOnClick() {
    TDlgAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(about.Edit1->isReadOnly());
    const QString address = about.Edit1->text();
    QVERIFY(!address.isEmpty());
    QVERIFY(address.endsWith(QStringLiteral(".example")));
    QTest::mouseClick(about.Edit1, Qt::LeftButton, {}, QPoint(40, 9));
    QCOMPARE(about.Edit1->selectedText(), address);
    // Without clearing the selection the second click would prove nothing. It lands elsewhere in
    // the edit and must again select the whole text, not place a cursor.
    about.Edit1->deselect();
    QTest::mouseClick(about.Edit1, Qt::LeftButton, {}, QPoint(200, 9));
    QCOMPARE(about.Edit1->selectedText(), address);
    QCOMPARE(about.Edit1->text(), address); // typing is not possible either
    // The whole text is selected at this point, so in an editable field the key would replace all
    // of it.
    QTest::keyClicks(about.Edit1, QStringLiteral("x"));
    QCOMPARE(about.Edit1->text(), address);
}

void TDialogsTest::AboutClosesModalDisplay_data() {
    QTest::addColumn<bool>("withOk");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << true << int(QDialog::Accepted);
    QTest::newRow("close box") << false << int(QDialog::Rejected);
}

void TDialogsTest::AboutClosesModalDisplay() {
    QFETCH(bool, withOk);
    QFETCH(int, result);
    TDlgAbout about;
    bool wasModal = false;
    AnswerModal(about, [&] {
        // Read inside the modal loop, since the form is hidden again by the time ShowModal
        // returns.
        wasModal = about.isModal() && about.isVisible();
        if (withOk) {
            QTest::mouseClick(about.cmdOK, Qt::LeftButton);
        } else {
            about.close();
        }
    });
    QCOMPARE(about.ShowModal(), result);
    QVERIFY(wasModal);
    QVERIFY(!about.isVisible());
}

void TDialogsTest::AboutPicture() {
    const QImage picture = TDlgAbout::MakePicture();
    QCOMPARE(picture.size(), QSize(64, 64));
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    QCOMPARE(picture.colorCount(), 16);
    // The set is ordered, so its last element is the highest colour index used. The size check
    // above ensures that it is not empty, and the index must lie within the table of 16 colours.
    std::set<int> used;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            used.insert(picture.pixelIndex(x, y));
        }
    }
    QVERIFY(*used.rbegin() < 16);
    QVERIFY(used.size() >= 6); // board colours, both pieces and their outlines
}

void TDialogsTest::NamesOkState_data() {
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("both empty") << QString() << QString() << false;
    QTest::newRow("second empty") << QStringLiteral("Ann") << QString() << false;
    QTest::newRow("first empty") << QString() << QStringLiteral("Bob") << false;
    QTest::newRow("both filled") << QStringLiteral("Ann") << QStringLiteral("Bob") << true;
    // A name is not trimmed before it is judged: a single space is enough to enable OK.
    QTest::newRow("blank counts") << QStringLiteral(" ") << QStringLiteral("B") << true;
}

void TDialogsTest::NamesOkState() {
    QFETCH(QString, name1);
    QFETCH(QString, name2);
    QFETCH(bool, enabled);
    TFormNames form;
    QVERIFY(!form.cmdOK->isEnabled()); // both edits start empty
    // In the rows with an empty name no key is sent, and the edit stays as it was created.
    QTest::keyClicks(form.txtName1, name1);
    QTest::keyClicks(form.txtName2, name2);
    QCOMPARE(form.cmdOK->isEnabled(), enabled);
    // Clearing one name must disable OK again, also in the rows where both were filled.
    form.txtName2->clear();
    QVERIFY(!form.cmdOK->isEnabled());
}

void TDialogsTest::NamesAccelerators() {
    TFormNames form;
    form.show();
    form.activateWindow();
    // Shortcuts and the application's focus widget depend on an active window, so being merely
    // visible is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.txtName2);
    // The focus is on the second edit by now, so this press has to move it back and cannot pass by
    // chance.
    QTest::keyClick(&form, Qt::Key_1, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.txtName1);

    // OK and Cancel end the form's modal display with their results.
    AnswerModal(form, [&] {
        // Return works through the OK button, which stays disabled until both names are filled.
        form.txtName1->setText(QStringLiteral("A"));
        form.txtName2->setText(QStringLiteral("B"));
        QTest::keyClick(form.txtName2, Qt::Key_Return);
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    AnswerModal(form, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
}

void TDialogsTest::FitTextNarrowsThenShrinks_data() {
    // The table stores copies of the shared pointer, so the widgets outlive this function and go
    // when the last copy does.
    QTest::addColumn<std::shared_ptr<QWidget>>("control");
    const QString text = QStringLiteral("Computer-controlled");
    auto label = std::make_shared<QLabel>(text);
    auto wrapped = std::make_shared<QLabel>(QStringLiteral("Come by for a visit!"));
    wrapped->setWordWrap(true);
    auto check = std::make_shared<QCheckBox>(text);
    QTest::newRow("label") << std::shared_ptr<QWidget>(label);
    QTest::newRow("wrapped label") << std::shared_ptr<QWidget>(wrapped);
    QTest::newRow("check box") << std::shared_ptr<QWidget>(check);
}

void TDialogsTest::FitTextNarrowsThenShrinks() {
    QFETCH(std::shared_ptr<QWidget>, control);
    control->setFont(SansFont(12));
    // The size the control asks for at 12 pixels is the measure for the three boxes tried below.
    const QSize natural = control->sizeHint();
    // Wide enough at its size: nothing changes.
    control->resize(natural.width() + 40, natural.height() * 3);
    QVERIFY(TextFits(*control));
    // A text that already fits must keep its font size; FitText may not shrink it just because it
    // was called.
    FitText(*control);
    QCOMPARE(control->font().pixelSize(), 12);
    // Much too narrow for any size: reported as not fitting.
    control->resize(12, natural.height());
    QVERIFY(!TextFits(*control));
    // A little too narrow: the font gives way, the box stays.
    const QSize box(natural.width() * 4 / 5, natural.height() * 3 / 2);
    control->resize(box);
    QVERIFY(!TextFits(*control));
    FitText(*control);
    QVERIFY(TextFits(*control));
    QCOMPARE(control->size(), box);
    QVERIFY(control->font().pixelSize() < 12 || control->font().stretch() < 100);
}

void TDialogsTest::FormsCaptionsSizesAndTexts_data() {
    QTest::addColumn<std::shared_ptr<QWidget>>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    // The size is that of the client area, without the window frame.
    QTest::newRow("players") << std::shared_ptr<QWidget>(std::make_shared<TDlgPlayers>())
                             << QStringLiteral("Set Player Names") << QSize(454, 180);
    QTest::newRow("rules") << std::shared_ptr<QWidget>(std::make_shared<TDlgHelp>())
                           << QStringLiteral("Rules of Pelta") << QSize(515, 328);
    QTest::newRow("about") << std::shared_ptr<QWidget>(std::make_shared<TDlgAbout>())
                           << QStringLiteral("About Pelta") << QSize(427, 302);
    QTest::newRow("names") << std::shared_ptr<QWidget>(std::make_shared<TFormNames>())
                           << QStringLiteral("Pelta Player Names") << QSize(318, 136);
}

void TDialogsTest::FormsCaptionsSizesAndTexts() {
    QFETCH(std::shared_ptr<QWidget>, form);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QCOMPARE(form->windowTitle(), caption);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->size(), size);
    // Not resizable, but for the rules window, which reflows its text.
    if (dynamic_cast<TDlgHelp*>(form.get()) != nullptr) {
        QCOMPARE(form->minimumSize(), TDlgHelp::MinimumClientSize);
        // The upper bound only has to be far beyond an ordinary window size, so it stands for "no
        // practical limit" and not for an exact value.
        QVERIFY(form->maximumWidth() > 2000 && form->maximumHeight() > 2000);
    } else {
        // Equal minimum and maximum sizes are what keeps the user from resizing the form.
        QCOMPARE(form->minimumSize(), size);
        QCOMPARE(form->maximumSize(), size);
    }
    // The frame in the middle of the screen, the client area inside it.
    const QPoint centre = form->screen()->availableGeometry().center();
    // One pixel is allowed because the centre of an even width or height falls between two pixels
    // and is rounded.
    QVERIFY(std::abs(form->frameGeometry().center().x() - centre.x()) <= 1);
    QVERIFY(std::abs(form->frameGeometry().center().y() - centre.y()) <= 1);
    QVERIFY(form->frameGeometry().contains(form->geometry()));
    // Every caption is drawn whole inside its control, and every control lies inside the form.
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        // Names with this prefix belong to helper widgets that Qt creates inside its own controls,
        // such as the parts of a scroll area. They are not controls of the form.
        if (control->objectName().startsWith(QLatin1String("qt_"))) {
            continue;
        }
        QVERIFY2(TextFits(*control), qPrintable(control->objectName()));
        // A control's own position is relative to its direct parent, perhaps a group box, so it is
        // converted to the form's coordinates before the comparison.
        const QRect box(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        QVERIFY2(form->rect().contains(box), qPrintable(control->objectName()));
    }
}

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TDialogsTest)
#include "DialogsTest.moc"
