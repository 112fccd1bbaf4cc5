// The network game's form, shown beside the main window and never modal: host or join, this
// side's name and seat, the host's address and the join code; while it waits, what the partner
// needs (the addresses, the port and the code) or what it waits for; during a match, with whom,
// and the button that ends it. The window runs the connection; the form only asks and shows.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TDlgNetPlay : public QDialog {
public:
    explicit TDlgNetPlay(QWidget* parent = nullptr);

    // Start asks the window to host or join with the values of the form; Stop to cancel the wait
    // or to end the match.
    std::function<void()> OnStart;
    std::function<void()> OnStop;

    bool Hosting() const;
    std::string Name() const;
    // 0 a person, 1..10 the search, or a Perfect player.
    uint8_t Level() const;
    std::string Address() const;
    std::string Code() const;

    // The form to fill in, with a text above it (why the last attempt ended, or nothing).
    void ShowForm(const std::string& text);
    // A wait or a match under way: the form is fixed, the button beside Close stops it.
    void ShowBusy(const std::string& text, bool inMatch);
    void SetName(const std::string& name);

    QRadioButton* optHost;
    QRadioButton* optJoin;
    QLineEdit* txtName;
    QComboBox* cboSeat;
    QLineEdit* txtAddress;
    QLineEdit* txtCode;
    QLabel* lblInfo;
    QPushButton* cmdStart;
    QPushButton* cmdStop;
    QPushButton* cmdClose;

private:
    void UpdateControls();
    bool Busy = false;
};
