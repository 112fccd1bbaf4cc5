// A small form for entering the two player names, with Alt+1 and Alt+2 to reach the two edits.
// It is created at start-up with the other forms; OK is enabled only while both names are filled.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormNames : public QDialog {
public:
    explicit TFormNames(QWidget* parent = nullptr);

    // Event handler shared by both name edits.
    void txtNameChange();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* txtName1;
    QLineEdit* txtName2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
