#include "window/Accessibility.h"

#include "display/BX4Btn.h"
#include "game/BoardGeometry.h"
#include "game/Levels.h"
#include "platform/qt/SpokenItem.h"
#include "platform/qt/SurfaceWidget.h"
#include "window/BoardTable.h"
#include "window/Main2.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <array>
#include <vector>

using namespace platform;

namespace {

// Accessible rectangles are in screen coordinates. Only the corner is mapped; the size carries
// over unchanged.
QRect GlobalRect(const QWidget& widget, const QRect& local) {
    return QRect(widget.mapToGlobal(local.topLeft()), local.size());
}

// The image buttons: buttons (the sticky one a toggle) whose press action is a click.
class TImageButtonAccessible : public QAccessibleWidget {
public:
    explicit TImageButtonAccessible(TBX4Button* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const auto* sticky = dynamic_cast<const TBX4StickyButton*>(widget())) {
            s.checkable = true;
            s.checked = !sticky->IsUp;
        }
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // The press returns at once; a dialog the button opens runs once the assistive
            // tool's call has had its answer.
            QPointer<TBX4Button> button = static_cast<TBX4Button*>(widget());
            QTimer::singleShot(0, button, [button] { button->Press(); });
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

class TBoardAccessible;

// The score panel, a part of the board without a widget of its own.
class TScorePart : public QAccessibleInterface {
public:
    explicit TScorePart(TBoardAccessible& board) : Board(board) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }

private:
    TBoardAccessible& Board;
};

// An offered square: named when it is made, as the focus finds it (led by what has just
// happened when a new offer is told), and pressed as a click on it.
class TOfferPart : public TSpokenItem, public QAccessibleActionInterface {
public:
    TOfferPart(TBoardAccessible& board, uint8_t option, const QString& name);

    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return QStringList{pressAction()}; }
    // The press returns at once: the move (and the tutor's question it may bring) follows once
    // the assistive tool's call has had its answer.
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const uint8_t Option;

private:
    TBoardAccessible& Board;
};

// The board's paint box, named with the status line: the score panel, the table of squares, the
// offered squares and the item last spoken, in that order.
class TBoardAccessible : public QAccessibleWidget {
public:
    TBoardAccessible(QWidget* box, TFormPelta2* form)
        : QAccessibleWidget(box, QAccessible::Canvas), Form(form) {}
    // It goes as the paint box goes, while the form is being destroyed: only its own parts are
    // touched.
    ~TBoardAccessible() override {
        std::vector<QAccessibleInterface*> parts{Score, Squares, Spoken, Offers[0], Offers[1]};
        for (QAccessibleInterface* part : parts) {
            if (part != nullptr) {
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(part));
            }
        }
    }

    TFormPelta2* GameForm() const { return Form.data(); }

    // The offered squares made afresh for the offer on the board, the chosen one named with lead
    // before its words when it is to be told; the focus moves to it then.
    void MakeOffers(bool tell, const QString& lead) {
        TFormPelta2* form = Form.data();
        for (TOfferPart*& offer : Offers) {
            if (offer != nullptr) {
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(offer));
                offer = nullptr;
            }
        }
        OffersFor = {};
        if (form == nullptr || !form->PersonToMove()) {
            return;
        }
        OffersFor = form->GameState().Caret;
        const int count = form->GameState().Caret[2].X != 0 ? 2 : 1;
        const uint8_t chosen = form->ChosenOption == 2 && count == 2 ? 2 : 1;
        for (uint8_t k = 1; k <= count; ++k) {
            QString name = QString::fromStdString(form->OfferText(k));
            if (tell && k == chosen) {
                name = lead + name;
            }
            Offers[k - 1] = new TOfferPart(*this, k, name);
            QAccessible::registerAccessibleInterface(Offers[k - 1]);
        }
        if (tell) {
            FocusOn(Offers[chosen - 1]);
        }
    }
    void Say(const QString& text) {
        Spoken = ReplaceSpokenItem(Spoken, *this, text);
        FocusOn(Spoken);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Form) {
            return QString::fromStdString(Form->StatusText);
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(Parts().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> parts = Parts();
        return index >= 0 && index < static_cast<int>(parts.size()) ? parts[size_t(index)]
                                                                    : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> parts = Parts();
        for (size_t k = 0; k < parts.size(); ++k) {
            if (parts[k] == child) {
                return static_cast<int>(k);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The offered squares lie over the table's cells.
        const std::vector<QAccessibleInterface*> parts = Parts();
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if ((*part)->rect().contains(x, y)) {
                return *part;
            }
        }
        return nullptr;
    }

private:
    TBoardTable& Table() const {
        if (Squares == nullptr) {
            Squares = new TBoardTable(*const_cast<TBoardAccessible*>(this), *Form);
            QAccessible::registerAccessibleInterface(Squares);
        }
        return *Squares;
    }
    std::vector<QAccessibleInterface*> Parts() const {
        std::vector<QAccessibleInterface*> parts;
        if (!Form) {
            return parts;
        }
        if (Score == nullptr) {
            Score = new TScorePart(*const_cast<TBoardAccessible*>(this));
            QAccessible::registerAccessibleInterface(Score);
        }
        parts.push_back(Score);
        parts.push_back(&Table());
        // The offered squares follow the offer on the board, however it changed.
        const std::array<TPoint, 3> offer =
            Form->PersonToMove() ? Form->GameState().Caret : std::array<TPoint, 3>{};
        if (offer != OffersFor) {
            const_cast<TBoardAccessible*>(this)->MakeOffers(false, {});
        }
        for (TOfferPart* offer : Offers) {
            if (offer != nullptr) {
                parts.push_back(offer);
            }
        }
        if (Spoken != nullptr) {
            parts.push_back(Spoken);
        }
        return parts;
    }
    // The focus moves to part, one of the board's children.
    void FocusOn(QAccessibleInterface* part) {
        for (TOfferPart* offer : Offers) {
            if (offer != nullptr) {
                offer->Focused = offer == part;
            }
        }
        if (Spoken != nullptr) {
            Spoken->Focused = Spoken == part;
        }
        if (part == nullptr || !QAccessible::isActive()) {
            return;
        }
        QAccessibleEvent reorder(widget(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
        QAccessibleEvent focus(part, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

    QPointer<TFormPelta2> Form;
    mutable TScorePart* Score = nullptr;
    // Each part is held by the toolkit's cache and deleted with the board.
    mutable TBoardTable* Squares = nullptr;
    std::array<TOfferPart*, 2> Offers{};
    std::array<TPoint, 3>
        OffersFor{}; // the offer they were made for; none while no person may move
    TSpokenItem* Spoken = nullptr;
};

bool TScorePart::isValid() const {
    return Board.GameForm() != nullptr;
}

QWindow* TScorePart::window() const {
    return Board.window();
}

QAccessibleInterface* TScorePart::parent() const {
    return &Board;
}

QString TScorePart::text(QAccessible::Text t) const {
    const TFormPelta2* form = Board.GameForm();
    if (t != QAccessible::Name || form == nullptr) {
        return {};
    }
    // Both names, with a computer's level, and both scores, as the panel shows them.
    QStringList players;
    for (int p = 1; p <= 2; ++p) {
        QString name = QString::fromStdString(form->Names()[p]);
        if (form->Levels()[p] > 0) {
            name += QStringLiteral(" (computer, %1)")
                        .arg(QString::fromStdString(LevelWords(form->Levels()[p])));
        }
        players << QStringLiteral("%1 %2").arg(name).arg(form->GameState().Score[p]);
    }
    return players.join(QStringLiteral(", "));
}

QRect TScorePart::rect() const {
    const TFormPelta2* form = Board.GameForm();
    if (form == nullptr) {
        return {};
    }
    return GlobalRect(*form->pbxPelta, QRect(ScorePanelPoint.X, ScorePanelPoint.Y, ScorePanelWidth,
                                             ScorePanelHeight));
}

TOfferPart::TOfferPart(TBoardAccessible& board, uint8_t option, const QString& name)
    : TSpokenItem(board, name, QAccessible::Button), Option(option), Board(board) {}

QRect TOfferPart::rect() const {
    const TFormPelta2* form = Board.GameForm();
    if (form == nullptr) {
        return {};
    }
    const TPoint box = PiecePoint(form->GameState().Caret[Option]);
    return GlobalRect(*form->pbxPelta, QRect(box.X, box.Y, PieceBoxSize, PieceBoxSize));
}

void TOfferPart::doAction(const QString& action) {
    TFormPelta2* form = Board.GameForm();
    if (action != pressAction() || form == nullptr) {
        return;
    }
    // A click in the middle of the square's piece box, as the mouse gives it, on the offer that
    // was pressed: one made since then is not played.
    const TPoint box = PiecePoint(form->GameState().Caret[Option]);
    const std::array<TPoint, 3> offer = form->GameState().Caret;
    QTimer::singleShot(0, form, [form, box, offer] {
        if (form->GameState().Caret == offer) {
            form->ClickBoard(Point(box.X + PieceBoxSize / 2, box.Y + PieceBoxSize / 2));
        }
    });
}

TBoardAccessible* BoardOf(TFormPelta2& form) {
    return dynamic_cast<TBoardAccessible*>(QAccessible::queryAccessibleInterface(form.pbxPelta));
}

// The main window, holding its commands menu while the menu is open: the toolkit leaves popups
// out of the tree, so that a screen reader could not find the menu's items there.
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(TFormPelta2* form) : QAccessibleWidget(form), Form(form) {}

    int childCount() const override { return QAccessibleWidget::childCount() + (Menu() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        if (Menu() && index == QAccessibleWidget::childCount()) {
            return QAccessible::queryAccessibleInterface(Form->mnuCommands);
        }
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (Menu() && child != nullptr && child->object() == Form->mnuCommands) {
            return QAccessibleWidget::childCount();
        }
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    bool Menu() const {
        return Form && Form->mnuCommands != nullptr && Form->mnuCommands->isVisible();
    }
    QPointer<TFormPelta2> Form;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* button = dynamic_cast<TBX4Button*>(object)) {
        return new TImageButtonAccessible(button);
    }
    if (auto* form = dynamic_cast<TFormPelta2*>(object)) {
        return new TFormAccessible(form);
    }
    auto* box = dynamic_cast<TSurfaceWidget*>(object);
    auto* form = box != nullptr ? dynamic_cast<TFormPelta2*>(box->parentWidget()) : nullptr;
    if (form != nullptr && form->pbxPelta == box) {
        return new TBoardAccessible(box, form);
    }
    return nullptr;
}

// Child -1 stands for the box itself, 0 and up for its parts. Without a box or an active
// accessibility client nothing is sent, so the callers need not check.
void Notify(QWidget* box, int child, QAccessible::Event type) {
    if (box == nullptr || !QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent event(box, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void InstallAccessibility() {
    // The initialiser of a static local runs on the first call only, which keeps the factory from
    // being installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

// The event carries no text: a reader fetches the name through text(), so StatusText must be set
// before this call.
void StatusChanged(TFormPelta2& form) {
    Notify(form.pbxPelta, -1, QAccessible::NameChanged);
}

// Child 0 is the score panel, whose name contains the scores; they too must be up to date before
// the call.
void ScoresChanged(TFormPelta2& form) {
    Notify(form.pbxPelta, 0, QAccessible::NameChanged);
}

void OffersChanged(TFormPelta2& form) {
    if (TBoardAccessible* board = BoardOf(form)) {
        board->MakeOffers(false, {});
    }
    // The board's children come and go with the offer.
    Notify(form.pbxPelta, -1, QAccessible::ObjectReorder);
}

void TellOffer(TFormPelta2& form, const std::string& lead) {
    if (TBoardAccessible* board = BoardOf(form)) {
        board->MakeOffers(true, QString::fromStdString(lead));
    }
}

void Say(TFormPelta2& form, const std::string& text) {
    if (TBoardAccessible* board = BoardOf(form); board != nullptr && !text.empty()) {
        board->Say(QString::fromStdString(text));
    }
}
