// The player setup dialog: both players' names and, for each player, whether the computer plays it
// and at which level. Execute hands the values in and gives them back only when OK confirms them.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class TDlgPlayers : public QDialog {
public:
    explicit TDlgPlayers(QWidget* parent = nullptr);

    // The highest level both scroll bars offer, with two steps past it for the Perfect players for
    // points and for wins. A position above it (but a Perfect step) moves down to it. A maximum
    // below the minimum of 1 raises platform::EInvalidOperation and changes nothing.
    void SetMaxLevel(uint8_t maxLevel);

    // Shows the dialog modally (through the platform's modal seam), filled with these values. True
    // when the player confirmed with OK; only then are the four variables changed. A level of 0 is
    // a person, 1 and above the computer at that level, PerfectLevel or PerfectWinsLevel a Perfect
    // player. Names come back cut to 255 bytes of UTF-8, never inside a character and without
    // control characters; a name left as it was shown comes back as it was given, also when its
    // bytes are not UTF-8.
    bool Execute(std::string& name1, std::string& name2, uint8_t& level1, uint8_t& level2);

    // Event handlers of the controls.
    void chkAuto1Click();
    void chkAuto2Click();
    void txtPlayerChange();
    void scrLevel1Change();
    void scrLevel2Change();

    // The controls; the dialog owns them as their Qt parent.
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QGroupBox* gbxPlayer1;
    QLineEdit* txtPlayer1;
    QCheckBox* chkAuto1;
    QLabel* lblLevel1;
    QScrollBar* scrLevel1;
    QLabel* lblLevNum1;
    QGroupBox* gbxPlayer2;
    QLineEdit* txtPlayer2;
    QCheckBox* chkAuto2;
    QLabel* lblLevel2;
    QScrollBar* scrLevel2;
    QLabel* lblLevNum2;

protected:
    void showEvent(QShowEvent* event) override;
};
