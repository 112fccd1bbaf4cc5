// The About box: the program's name, version and picture, who brings it and where to find them. The
// main window shows it modally at start, on its About command and once more when it closes.
#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QLineEdit>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// A rounded rectangle with a black outline and a solid fill, drawn behind other controls.
class TShape : public QWidget {
public:
    TShape(const QColor& fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Fill;
};

// A line edit that reports a mouse button's release after its own handling of it.
class TReleaseEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> OnMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TDlgAbout : public QDialog {
public:
    explicit TDlgAbout(QWidget* parent = nullptr);

    // Shows the box modally, through the platform's modal seam, until OK or the close box closes
    // it; returns QDialog::Accepted for OK.
    int ShowModal();

    // Event handlers.
    void cmdOKClick();
    void Edit1MouseUp(); // selects the whole address, ready to be copied

    // The 64 by 64 picture of the box, in the 16 colours of the standard VGA palette.
    static QImage MakePicture();

    QFrame* Bevel1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label9;
    QLabel* Label2;
    TShape* Shape1;
    TShape* Shape2;
    QLabel* Label3;
    QLabel* Label8;
    TShape* Shape3;
    TReleaseEdit* Edit1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* cmdOK;
};
