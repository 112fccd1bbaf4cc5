// The rules window: the rules of the game in a read-only scrolling text. It is modeless, stays open
// beside the game, and keeps its scroll position while it is hidden.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class TDlgHelp : public QDialog {
public:
    explicit TDlgHelp(QWidget* parent = nullptr);

    // The rules command: shows the window, or brings it to the front when it is already open.
    void ShowRules();

    // Event handler of the Close button: hides the window.
    void cmdCloseClick();

    // The rules, line by line: paragraphs separated by one empty line.
    static const QStringList& RulesText();
    // The paragraph after the rules on the commands menu, its keys and keyboard play.
    static const QStringList& CommandsText();

    QPlainTextEdit* Memo1;
    QPushButton* cmdClose;
};
