// The rules window: the rules of the game in a read-only scrolling text, its lines broken at the
// window's width. It is modeless, opens beside the game, can be resized, and keeps its scroll
// position while it is hidden.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QSize>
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

    // Where the window goes and how large it is, as a frame: beside the game's frame when it fits
    // on a side (see platform::FrameBeside); when it does not but a side has NarrowestBeside
    // pixels of room, as wide as that room and taller as the narrower text needs; else as
    // FrameBeside puts it, covering as little of the game as it can.
    static QRect FrameBesideGame(const QRect& area, const QRect& game, QSize clientSize,
                                 const QMargins& margins);

    // The size the window opens at, the least it can be made, and the least room beside the
    // game it is narrowed to.
    static constexpr QSize ClientSize{515, 328};
    static constexpr QSize MinimumClientSize{300, 200};
    static constexpr int NarrowestBeside = 320;

    QPlainTextEdit* Memo1;
    QPushButton* cmdClose;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The text's margins on the right and at the bottom, where the button is.
    static constexpr int TextRightMargin = 6;
    static constexpr int TextBottomMargin = 43;

    // The text fills the window but for the row of the button, at the bottom right.
    void LayOut();
    // Each opening puts the window beside the game's (frames counted), where it covers as little
    // of the board as the screen allows.
    void PlaceBesideGame();
    // What the window shows: the rules, then the section on the commands menu and the keys.
    QString ShownText() const;

    uint8_t MaxLevel = 6;
};
