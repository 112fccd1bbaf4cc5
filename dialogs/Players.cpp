#include "dialogs/Players.h"

#include "dialogs/FormStyle.h"
#include "dialogs/LevelBarAccessible.h"
#include "dialogs/LevelBarStyle.h"
#include "dialogs/NameText.h"
#include "game/Levels.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/qt/Dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

constexpr int FontSize = 11;
constexpr int MinLevel = 1;
constexpr size_t MaxNameBytes = 255;
const QRect LevelCaptionPlace(308, 28, 26, 13);
// A Perfect player's caption is too long for the place left of the bar: it goes under the bar,
// in the free row above the group box's frame, ending where the number beside the bar ends.
const QRect PerfectCaptionPlace(280, 43, 145, 13);

// The steps past the highest level: the Perfect players for points and for wins.
// Their captions are their levels in words.
struct TPerfectStep {
    uint8_t Level;
    const char* Mark;
    const char* Tip;
};
constexpr std::array<TPerfectStep, 2> PerfectSteps{{
    {PerfectLevel, "P",
     "Plays each board's exact solution for the most points a game, as the series counts them."},
    {PerfectWinsLevel, "W",
     "Plays each board's exact solution for the best chance of winning the game, whatever the "
     "points."},
}};
constexpr int PerfectStepCount = static_cast<int>(PerfectSteps.size());

// The controls of one player's group box, at the same places in both boxes.
struct TPlayerControls {
    QGroupBox* Group;
    QLineEdit* Name;
    QCheckBox* Auto;
    QLabel* LevelCaption;
    QScrollBar* Level;
    QLabel* LevelNumber;
};

TPlayerControls MakePlayerGroup(QWidget& dialog, int number, int top) {
    const QString suffix = QString::number(number);
    TPlayerControls c{};
    c.Group = new QGroupBox(QStringLiteral("Player ") + suffix, &dialog);
    c.Group->setObjectName(QStringLiteral("gbxPlayer") + suffix);
    c.Group->setGeometry(9, top, 432, 61);

    c.Name = new QLineEdit(c.Group);
    c.Name->setObjectName(QStringLiteral("txtPlayer") + suffix);
    c.Name->setGeometry(12, 24, 157, 20);
    KeepControlCharactersOut(*c.Name);

    c.Auto = new QCheckBox(QStringLiteral("Computer-controlled"), c.Group);
    c.Auto->setObjectName(QStringLiteral("chkAuto") + suffix);
    c.Auto->setGeometry(184, 27, 113, 17);

    c.LevelCaption = new QLabel(QStringLiteral("Level"), c.Group);
    c.LevelCaption->setObjectName(QStringLiteral("lblLevel") + suffix);
    c.LevelCaption->setGeometry(LevelCaptionPlace);
    c.LevelCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    c.Level = new QScrollBar(Qt::Horizontal, c.Group);
    c.Level->setObjectName(QStringLiteral("scrLevel") + suffix);
    c.Level->setGeometry(343, 26, 57, 17);
    // The highest level of a new settings file, and the Perfect players.
    c.Level->setRange(MinLevel, 6 + PerfectStepCount);
    c.Level->setSingleStep(1);
    c.Level->setPageStep(1);
    c.Level->setValue(MinLevel);
    // The arrow keys change the level: right and up raise it (a scroll bar reverses them by
    // default).
    c.Level->setFocusPolicy(Qt::StrongFocus);
    c.Level->setInvertedControls(false);

    c.LevelNumber = new QLabel(QStringLiteral("1"), c.Group);
    c.LevelNumber->setObjectName(QStringLiteral("lblLevNum") + suffix);
    c.LevelNumber->setGeometry(408, 28, 17, 13);
    c.LevelNumber->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FitText(*c.Auto);
    FitText(*c.LevelCaption);
    return c;
}

QPushButton* MakeButton(QWidget& dialog, const QString& name, const QString& caption,
                        QStyle::StandardPixmap glyph, int left) {
    auto* button = new QPushButton(dialog.style()->standardIcon(glyph), caption, &dialog);
    button->setObjectName(name);
    button->setGeometry(left, 145, 77, 27);
    return button;
}

// The Perfect step the bar is at (past the highest level), or none.
const TPerfectStep* PerfectAt(const QScrollBar& level) {
    const int step = level.value() - (level.maximum() - PerfectStepCount) - 1;
    return step >= 0 && step < PerfectStepCount ? &PerfectSteps[static_cast<size_t>(step)]
                                                : nullptr;
}

// The bar's position of a seat's level: a Perfect player's own step, else the level, a level
// above the highest offered at the highest, never at a Perfect step.
int BarPosition(const QScrollBar& level, uint8_t value) {
    const int highest = level.maximum() - PerfectStepCount;
    for (int k = 0; k < PerfectStepCount; ++k) {
        if (PerfectSteps[static_cast<size_t>(k)].Level == value) {
            return highest + 1 + k;
        }
    }
    return std::min<int>(value, highest);
}

// A person's scroll bar keeps its position for the next time the player is made a computer.
void LoadPlayer(QCheckBox& autoBox, QScrollBar& level, uint8_t value) {
    if (value == 0) {
        autoBox.setChecked(false);
        level.setEnabled(false);
    } else {
        autoBox.setChecked(true);
        level.setEnabled(true);
        level.setValue(BarPosition(level, value));
    }
}

// The computer level at the bar's position.
uint8_t BarLevel(const QScrollBar& level) {
    const TPerfectStep* perfect = PerfectAt(level);
    return perfect != nullptr ? perfect->Level : static_cast<uint8_t>(level.value());
}

uint8_t StoredLevel(const QCheckBox& autoBox, const QScrollBar& level) {
    return autoBox.isChecked() ? BarLevel(level) : 0;
}

// A screen reader names a bar after its player (the name as typed, the group's caption while it is
// empty) and reads its level in words.
void NameBar(QScrollBar& level, const QLineEdit& name, const QGroupBox& group) {
    NameLevelBar(
        level, [&name, &group] { return name.text().isEmpty() ? group.title() : name.text(); },
        [&level] { return QString::fromStdString(LevelWords(BarLevel(level))); });
}

// The caption and the number beside a bar: a Perfect player's caption and mark at its steps, with
// a tip that says what that player plays for; else "Level" and the level.
void ShowLevel(QScrollBar& level, QLabel& caption, QLabel& number) {
    const TPerfectStep* perfect = PerfectAt(level);
    const QString text = perfect != nullptr ? QString::fromStdString(LevelWords(perfect->Level))
                                            : QStringLiteral("Level");
    if (caption.text() != text) {
        caption.setText(text);
        caption.setGeometry(perfect != nullptr ? PerfectCaptionPlace : LevelCaptionPlace);
        caption.setAlignment((perfect != nullptr ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        caption.setFont(SansFont(FontSize));
        FitText(caption);
    }
    number.setText(perfect != nullptr ? QString::fromUtf8(perfect->Mark)
                                      : QString::number(level.value()));
    const QString tip = perfect != nullptr ? QString::fromUtf8(perfect->Tip) : QString();
    for (QWidget* widget : {static_cast<QWidget*>(&level), static_cast<QWidget*>(&caption),
                            static_cast<QWidget*>(&number)}) {
        widget->setToolTip(tip);
    }
    LevelBarChanged(level);
}

// Names are short strings of at most 255 bytes elsewhere in the program; the cut never splits a
// UTF-8 sequence, so a name with accents or other scripts stays valid text. An edit holds Unicode
// text and shows bytes that are not UTF-8 as replacement characters: while it still shows the
// name it was given, that name comes back byte for byte. Control characters never come back.
std::string EditedName(const QLineEdit& edit, const std::string& given) {
    const QString text = edit.text();
    const std::string bytes = WithoutControlCharacters(
        text == QString::fromStdString(given) ? given : text.toStdString());
    return bytes.substr(0, platform::Utf8PrefixLength(bytes, MaxNameBytes));
}

} // namespace

TDlgPlayers::TDlgPlayers(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgPlayers"));
    setWindowTitle(QStringLiteral("Set Player Names"));
    setFont(SansFont(FontSize));
    PlaceForm(*this, 454, 180);

    cmdOK = MakeButton(*this, QStringLiteral("cmdOK"), QStringLiteral("OK"),
                       QStyle::SP_DialogOkButton, 145);
    cmdOK->setDefault(true);
    cmdCancel = MakeButton(*this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"),
                           QStyle::SP_DialogCancelButton, 231);

    const TPlayerControls p1 = MakePlayerGroup(*this, 1, 8);
    gbxPlayer1 = p1.Group;
    txtPlayer1 = p1.Name;
    chkAuto1 = p1.Auto;
    lblLevel1 = p1.LevelCaption;
    scrLevel1 = p1.Level;
    lblLevNum1 = p1.LevelNumber;
    const TPlayerControls p2 = MakePlayerGroup(*this, 2, 76);
    gbxPlayer2 = p2.Group;
    txtPlayer2 = p2.Name;
    chkAuto2 = p2.Auto;
    lblLevel2 = p2.LevelCaption;
    scrLevel2 = p2.Level;
    lblLevNum2 = p2.LevelNumber;

    // The level bars' own look, owned by the dialog and made after them, so that it outlives them.
    auto* levelBarStyle = new TLevelBarStyle;
    levelBarStyle->setParent(this);
    scrLevel1->setStyle(levelBarStyle);
    scrLevel2->setStyle(levelBarStyle);

    setTabOrder(txtPlayer1, chkAuto1);
    setTabOrder(chkAuto1, scrLevel1);
    setTabOrder(scrLevel1, txtPlayer2);
    setTabOrder(txtPlayer2, chkAuto2);
    setTabOrder(chkAuto2, scrLevel2);
    setTabOrder(scrLevel2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    NameBar(*scrLevel1, *txtPlayer1, *gbxPlayer1);
    NameBar(*scrLevel2, *txtPlayer2, *gbxPlayer2);

    // Ticking a box from code runs its handler as a click does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkAuto1, &QCheckBox::toggled, this, [this] { chkAuto1Click(); });
    connect(chkAuto2, &QCheckBox::toggled, this, [this] { chkAuto2Click(); });
    connect(txtPlayer1, &QLineEdit::textChanged, this, [this] { txtPlayerChange(); });
    connect(txtPlayer2, &QLineEdit::textChanged, this, [this] { txtPlayerChange(); });
    connect(scrLevel1, &QScrollBar::valueChanged, this, [this] { scrLevel1Change(); });
    connect(scrLevel2, &QScrollBar::valueChanged, this, [this] { scrLevel2Change(); });

    chkAuto1Click();
    chkAuto2Click();
    txtPlayerChange();
}

void TDlgPlayers::SetMaxLevel(uint8_t maxLevel) {
    if (maxLevel < MinLevel) {
        throw platform::EInvalidOperation("Scrollbar property out of range");
    }
    // A position above the highest level moves down to it, not to a Perfect step, and a Perfect
    // player stays the same Perfect player.
    for (QScrollBar* level : {scrLevel1, scrLevel2}) {
        const TPerfectStep* perfect = PerfectAt(*level);
        const int value = level->value();
        level->setMaximum(maxLevel + PerfectStepCount);
        level->setValue(perfect != nullptr ? BarPosition(*level, perfect->Level)
                                           : std::min<int>(value, maxLevel));
    }
    scrLevel1Change();
    scrLevel2Change();
}

bool TDlgPlayers::Execute(std::string& name1, std::string& name2, uint8_t& level1,
                          uint8_t& level2) {
    txtPlayer1->setText(QString::fromStdString(name1));
    txtPlayer2->setText(QString::fromStdString(name2));
    LoadPlayer(*chkAuto1, *scrLevel1, level1);
    LoadPlayer(*chkAuto2, *scrLevel2, level2);
    if (platform::ShowModal(*this) != QDialog::Accepted) {
        return false;
    }
    name1 = EditedName(*txtPlayer1, name1);
    name2 = EditedName(*txtPlayer2, name2);
    level1 = StoredLevel(*chkAuto1, *scrLevel1);
    level2 = StoredLevel(*chkAuto2, *scrLevel2);
    return true;
}

void TDlgPlayers::chkAuto1Click() {
    scrLevel1->setEnabled(chkAuto1->isChecked());
}

void TDlgPlayers::chkAuto2Click() {
    scrLevel2->setEnabled(chkAuto2->isChecked());
}

void TDlgPlayers::txtPlayerChange() {
    cmdOK->setEnabled(!txtPlayer1->text().isEmpty() && !txtPlayer2->text().isEmpty());
}

void TDlgPlayers::scrLevel1Change() {
    ShowLevel(*scrLevel1, *lblLevel1, *lblLevNum1);
}

void TDlgPlayers::scrLevel2Change() {
    ShowLevel(*scrLevel2, *lblLevel2, *lblLevNum2);
}

void TDlgPlayers::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // OK has the focus on opening; while a name is empty OK is disabled and cannot take it, so the
    // first empty name is focused instead, ready to be typed into.
    if (cmdOK->isEnabled()) {
        cmdOK->setFocus();
    } else if (txtPlayer1->text().isEmpty()) {
        txtPlayer1->setFocus();
    } else {
        txtPlayer2->setFocus();
    }
}
