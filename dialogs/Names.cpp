/*
 * Builds the name form in fixed pixel positions and keeps its OK button in step with the two
 * edits. Each change of text runs txtNameChange, which looks at both edits, so one handler serves
 * both. OK and Cancel only close the form with a result; the names stay in the edits, and no code
 * here copies them out.
 */
#include "dialogs/Names.h"

#include "dialogs/FormStyle.h"
#include "dialogs/NameText.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// top is measured inside the group box, not the form.
QLineEdit* MakeNameEdit(QGroupBox& group, const char* name, int top) {
    auto* edit = new QLineEdit(&group);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(128, top, 141, 22);
    KeepControlCharactersOut(*edit);
    return edit;
}

// The & in the caption makes Alt and the digit focus the label's edit.
QLabel* MakeNameLabel(QGroupBox& group, const char* name, const QString& caption, int top,
                      QLineEdit* buddy) {
    auto* label = new QLabel(caption, &group);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(16, top, 100, 15);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setBuddy(buddy);
    FitText(*label);
    return label;
}

// Both buttons share one row and size, so only left differs. Cancel at 228 ends at 228 + 73 = 301,
// level with the group box's right edge, 16 + 285.
QPushButton* MakeButton(QWidget& form, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, &form);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 100, 73, 25);
    return button;
}

} // namespace

TFormNames::TFormNames(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormNames"));
    setWindowTitle(QStringLiteral("Pelta Player Names"));
    setFont(SansFont(12));
    PlaceForm(*this, 318, 136);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(16, 8, 285, 85);
    txtName1 = MakeNameEdit(*GroupBox1, "txtName1", 20);
    txtName2 = MakeNameEdit(*GroupBox1, "txtName2", 48);
    // The edits are made before the labels, because each label needs its edit as buddy.
    Label1 =
        MakeNameLabel(*GroupBox1, "Label1", QStringLiteral("Name for player &1:"), 24, txtName1);
    Label2 =
        MakeNameLabel(*GroupBox1, "Label2", QStringLiteral("Name for player &2:"), 52, txtName2);

    cmdOK = MakeButton(*this, "cmdOK", QStringLiteral("OK"), 16);
    cmdOK->setDefault(true);
    cmdCancel = MakeButton(*this, "cmdCancel", QStringLiteral("Cancel"), 228);

    // Each call puts the second widget right after the first, so the pairs must be chained in this
    // order.
    setTabOrder(txtName1, txtName2);
    setTabOrder(txtName2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtName1, &QLineEdit::textChanged, this, [this] { txtNameChange(); });
    connect(txtName2, &QLineEdit::textChanged, this, [this] { txtNameChange(); });
    // The edits start empty and have sent no textChanged yet, so this call gives OK its first,
    // disabled state.
    txtNameChange();
}

void TFormNames::txtNameChange() {
    // Only an empty text counts as missing: a name of one space enables OK. While OK is disabled,
    // Enter cannot confirm the form either.
    cmdOK->setEnabled(!txtName1->text().isEmpty() && !txtName2->text().isEmpty());
}
