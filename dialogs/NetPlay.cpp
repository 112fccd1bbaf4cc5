#include "dialogs/NetPlay.h"

#include "game/Levels.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDlgNetPlay::TDlgNetPlay(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgNetPlay"));
    setWindowTitle(QStringLiteral("Play over the network"));
    optHost = new QRadioButton(QStringLiteral("&Host a game"), this);
    optHost->setObjectName(QStringLiteral("optHost"));
    optJoin = new QRadioButton(QStringLiteral("&Join a game"), this);
    optJoin->setObjectName(QStringLiteral("optJoin"));
    optHost->setChecked(true);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(64);
    cboSeat = new QComboBox(this);
    cboSeat->setObjectName(QStringLiteral("cboSeat"));
    cboSeat->addItem(QStringLiteral("A person"), 0);
    for (int level = 1; level <= MaxSearchLevel; ++level) {
        cboSeat->addItem(QStringLiteral("The computer, level %1").arg(level), level);
    }
    cboSeat->addItem(QStringLiteral("Perfect (for points)"), PerfectLevel);
    cboSeat->addItem(QStringLiteral("Perfect (for wins)"), PerfectWinsLevel);
    txtAddress = new QLineEdit(this);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    txtAddress->setPlaceholderText(QStringLiteral("address or address:port"));
    txtCode = new QLineEdit(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setMaxLength(16);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    // The code and the addresses are read aloud or copied from here.
    lblInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblInfo->setMinimumWidth(360);
    cmdStart = new QPushButton(QStringLiteral("&Start"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setDefault(true);
    cmdStop = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* roles = new QHBoxLayout;
    roles->addWidget(optHost);
    roles->addWidget(optJoin);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Your &name:"), txtName);
    form->addRow(QStringLiteral("Your &seat:"), cboSeat);
    form->addRow(QStringLiteral("Host's &address:"), txtAddress);
    form->addRow(QStringLiteral("Join c&ode:"), txtCode);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdStop);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(roles);
    layout->addLayout(form);
    layout->addWidget(lblInfo);
    layout->addLayout(buttons);

    connect(optHost, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(cmdStart, &QPushButton::clicked, this, [this] {
        if (OnStart) {
            OnStart();
        }
    });
    connect(cmdStop, &QPushButton::clicked, this, [this] {
        if (OnStop) {
            OnStop();
        }
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
    UpdateControls();
}

bool TDlgNetPlay::Hosting() const {
    return optHost->isChecked();
}

std::string TDlgNetPlay::Name() const {
    return txtName->text().trimmed().toStdString();
}

uint8_t TDlgNetPlay::Level() const {
    return static_cast<uint8_t>(cboSeat->currentData().toInt());
}

std::string TDlgNetPlay::Address() const {
    return txtAddress->text().trimmed().toStdString();
}

std::string TDlgNetPlay::Code() const {
    return txtCode->text().toStdString();
}

void TDlgNetPlay::SetName(const std::string& name) {
    txtName->setText(QString::fromStdString(name));
}

void TDlgNetPlay::ShowForm(const std::string& text) {
    Busy = false;
    lblInfo->setText(QString::fromStdString(text));
    cmdStop->setText(QStringLiteral("&Cancel"));
    UpdateControls();
}

void TDlgNetPlay::ShowBusy(const std::string& text, bool inMatch) {
    Busy = true;
    lblInfo->setText(QString::fromStdString(text));
    cmdStop->setText(inMatch ? QStringLiteral("&End network game") : QStringLiteral("&Cancel"));
    UpdateControls();
}

void TDlgNetPlay::UpdateControls() {
    for (QWidget* control : {static_cast<QWidget*>(optHost), static_cast<QWidget*>(optJoin),
                             static_cast<QWidget*>(txtName), static_cast<QWidget*>(cboSeat)}) {
        control->setEnabled(!Busy);
    }
    txtAddress->setEnabled(!Busy && !Hosting());
    txtCode->setEnabled(!Busy && !Hosting());
    cmdStart->setText(Hosting() ? QStringLiteral("&Host") : QStringLiteral("&Join"));
    cmdStart->setEnabled(!Busy);
    cmdStop->setEnabled(Busy);
}
