// The rules window: the rules of the game in a read-only scrolling text. It is modeless, stays open
// beside the game, and keeps its scroll position while it is hidden.
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>

class QPlainTextEdit;
class QPushButton;

class TDlgHelp : public QDialog {
public:
    explicit TDlgHelp(QWidget* parent = nullptr);

    // The rules command: shows the window, or brings it to the front when it is already open.
    void ShowRules();

    // Event handler of the Close button: hides the window.
    void cmdCloseClick();

    // The highest computer level the player dialog offers, which the rules name; 6 until set.
    void SetMaxLevel(uint8_t maxLevel);

    // The rules, line by line, for levels 1 to maxLevel: paragraphs separated by one empty line.
    static QStringList RulesText(uint8_t maxLevel = 6);
    // The paragraph after the rules on the commands menu, its keys and keyboard play.
    static const QStringList& CommandsText();

    QPlainTextEdit* Memo1;
    QPushButton* cmdClose;

private:
    // Each opening puts the window beside the game's (frames counted), where it covers as little
    // of the board as the screen allows.
    void PlaceBesideGame();
    // What the window shows: the rules, then the section on the commands menu and the keys.
    QString ShownText() const;

    uint8_t MaxLevel = 6;
};
