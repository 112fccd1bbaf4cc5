#include "dialogs/ChooseGame.h"

#include "dialogs/FormStyle.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TDlgChooseGame::TDlgChooseGame(const QString& fileName, const std::vector<TEntry>& games,
                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DlgChooseGame"));
    setWindowTitle(QStringLiteral("Choose a game"));
    setFont(SansFont(12));
    auto* label = new QLabel(QStringLiteral("%1 holds %2 games. Which one is to be shown?")
                                 .arg(fileName)
                                 .arg(games.size()),
                             this);
    label->setTextFormat(Qt::PlainText); // a file name is shown as it is
    label->setWordWrap(true);
    lstGames = new QListWidget(this);
    lstGames->setObjectName(QStringLiteral("lstGames"));
    for (const TEntry& game : games) {
        // The names are the user's text; a list item never reads markup.
        lstGames->addItem(
            QStringLiteral("Game %1: %2 \u2014 %3")
                .arg(game.Number)
                .arg(QString::fromStdString(game.Names), QString::fromStdString(game.Result)));
    }
    lstGames->setCurrentRow(static_cast<int>(games.size()) - 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lstGames, &QListWidget::itemActivated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstGames, 1);
    layout->addWidget(buttons);
    // Some ten lines of the list in sight; a long record scrolls.
    resize(fontMetrics().averageCharWidth() * 60, fontMetrics().lineSpacing() * 18);
}

int TDlgChooseGame::Chosen() const {
    return lstGames->currentRow();
}
