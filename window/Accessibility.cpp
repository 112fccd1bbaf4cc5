/*
 * Describes the game's board and image buttons to screen readers through Qt's accessibility
 * classes. Qt calls Factory for an object, which wraps an image button or the board's paint box.
 * The board's wrapper creates its parts on demand, with index 0 for the score panel and 1 and 2
 * for the offered squares, the same numbers that index Caret. Parts keep no copy of the game:
 * texts, rectangles and validity are read from the form at each call. The functions at the end
 * send only events, after which a reader asks these objects again.
 */
#include "window/Accessibility.h"

#include "display/BX4Btn.h"
#include "game/BoardGeometry.h"
#include "platform/qt/SurfaceWidget.h"
#include "window/Main2.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <array>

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
        // Starts from the widget's own state, so that flags such as disabled or focused are kept,
        // and adds the toggle's flags only for a sticky button. Such a button counts as checked
        // while it is down.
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
            // The cast holds because the constructor accepts nothing but a TBX4Button. Other
            // actions go to the base class, whose names actionNames lists as well.
            static_cast<TBX4Button*>(widget())->Press();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

class TBoardAccessible;

// A part of the board without a widget of its own: the score panel or an offered square.
class TBoardPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Index 0 is the score panel, 1 and 2 the options.
    TBoardPart(TBoardAccessible& board, int index) : Board(board), Index(index) {}

    bool isValid() const override;
    // No QObject stands behind a part, so Qt cannot find it through one. That is why child()
    // registers it by hand and events name it by the board's box and a child index.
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
    QAccessible::Role role() const override {
        return Index == 0 ? QAccessible::StaticText : QAccessible::Button;
    }
    QAccessible::State state() const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is a second base class at another address than
        // this, and a void pointer no longer knows its type. The score panel returns null, as it
        // has nothing to press.
        return type == QAccessible::ActionInterface && Index != 0
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    QStringList actionNames() const override {
        return Index != 0 ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Must outlive the part, which holds because the board's destructor deletes its parts.
    TBoardAccessible& Board;
    int Index;
};

// The board's paint box, named with the status line.
class TBoardAccessible : public QAccessibleWidget {
public:
    TBoardAccessible(QWidget* box, TFormPelta2* form)
        : QAccessibleWidget(box, QAccessible::Canvas), Form(form) {}
    // Deleting through the cache removes the entry along with the object; a plain delete would
    // leave the cache with a dangling pointer. Slots that were never asked for are still null.
    ~TBoardAccessible() override {
        for (TBoardPart* part : Parts) {
            if (part != nullptr) {
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(part));
            }
        }
    }

    // Null once the form has been destroyed, so each caller has to test it.
    TFormPelta2* GameForm() const { return Form.data(); }
    // The offered options, 1 and 2, that are on the board now.
    int OfferCount() const {
        const TFormPelta2* form = Form.data();
        // An X of 0 means that there is no square, as lanes count from 1. The first caret is
        // tested first, so a second one alone counts as no offer.
        if (form == nullptr || form->GameState().Caret[1].X == 0) {
            return 0;
        }
        return form->GameState().Caret[2].X != 0 ? 2 : 1;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Form) {
            return QString::fromStdString(Form->StatusText);
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1 + OfferCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // A reference into the array, so that the new part is remembered. A part stays in its slot
        // when its offer goes, is invalid meanwhile, and serves again for the next offer with that
        // index.
        TBoardPart*& part = Parts[size_t(index)];
        if (part == nullptr) {
            // The toolkit's cache owns it from here; it goes with the board.
            part = new TBoardPart(*const_cast<TBoardAccessible*>(this), index);
            QAccessible::registerAccessibleInterface(part);
        }
        return part;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Looks only at the children present now: a part whose offer has gone yields -1, although
        // its slot still holds it.
        for (int k = 0; k < childCount(); ++k) {
            if (Parts[size_t(k)] == child) {
                return k;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Goes backwards so that an offered square is found before the score panel should their
        // rectangles overlap.
        for (int k = childCount() - 1; k >= 0; --k) {
            QAccessibleInterface* part = child(k);
            if (part->rect().contains(x, y)) {
                return part;
            }
        }
        return nullptr;
    }

private:
    QPointer<TFormPelta2> Form;
    // Mutable because child() is const in Qt's interface yet fills the slots. Three are enough, as
    // childCount is at most 1 + 2.
    mutable std::array<TBoardPart*, 3> Parts{};
};

bool TBoardPart::isValid() const {
    // With one offer there are two children, so the part with index 2 is invalid until a second
    // square is offered.
    return Board.GameForm() != nullptr && Index < Board.childCount();
}

QWindow* TBoardPart::window() const {
    return Board.window();
}

QAccessibleInterface* TBoardPart::parent() const {
    return &Board;
}

QString TBoardPart::text(QAccessible::Text t) const {
    const TFormPelta2* form = Board.GameForm();
    if (t != QAccessible::Name || form == nullptr || !isValid()) {
        return {};
    }
    if (Index == 0) {
        // Both names, with a computer's level, and both scores, as the panel shows them.
        QStringList players;
        for (int p = 1; p <= 2; ++p) {
            QString name = QString::fromStdString(form->Names()[p]);
            // A level of 0 marks a player without a computer. The text reads, for example, "Ann
            // (computer, level 3) 40, Ben 12".
            if (form->Levels()[p] > 0) {
                name += QStringLiteral(" (computer, level %1)").arg(form->Levels()[p]);
            }
            players << QStringLiteral("%1 %2").arg(name).arg(form->GameState().Score[p]);
        }
        return players.join(QStringLiteral(", "));
    }
    // The second option is one step more than the first: with FirstOption 2, index 1 means 2 steps
    // and index 2 means 3.
    const int steps = form->GameState().FirstOption + Index - 1;
    const TPoint square = form->GameState().Caret[Index];
    return QStringLiteral("%1 %2, to lane %3 row %4")
        .arg(steps)
        .arg(steps == 1 ? QStringLiteral("step") : QStringLiteral("steps"))
        .arg(square.X)
        .arg(square.Y);
}

QRect TBoardPart::rect() const {
    const TFormPelta2* form = Board.GameForm();
    // A part that has become invalid gets an empty rectangle, which contains no point.
    if (form == nullptr || !isValid()) {
        return {};
    }
    if (Index == 0) {
        return GlobalRect(*form->pbxPelta, QRect(ScorePanelPoint.X, ScorePanelPoint.Y,
                                                 ScorePanelWidth, ScorePanelHeight));
    }
    const TPoint box = PiecePoint(form->GameState().Caret[Index]);
    return GlobalRect(*form->pbxPelta, QRect(box.X, box.Y, PieceBoxSize, PieceBoxSize));
}

void TBoardPart::doAction(const QString& action) {
    TFormPelta2* form = Board.GameForm();
    // The offer may have gone since the reader last asked, so validity is tested again before
    // Caret is used.
    if (action != pressAction() || form == nullptr || !isValid() || Index == 0) {
        return;
    }
    // A click in the middle of the square's piece box, as the mouse gives it.
    const TPoint box = PiecePoint(form->GameState().Caret[Index]);
    // The point is in the paint box's own coordinates, not mapped to the screen as in rect().
    // Going through ClickBoard leaves the rules of a click in one place.
    form->ClickBoard(Point(box.X + PieceBoxSize / 2, box.Y + PieceBoxSize / 2));
}

// Decides by the object's type and ignores the class name it is given. A surface widget counts
// only if it is its form's pbxPelta; null leaves any other object to Qt's own handling.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* button = dynamic_cast<TBX4Button*>(object)) {
        return new TImageButtonAccessible(button);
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

// Sent for the box, so that a reader counts the children again and reads their texts and places
// anew.
void OffersChanged(TFormPelta2& form) {
    // The board's children come and go with the offer.
    Notify(form.pbxPelta, -1, QAccessible::ObjectReorder);
}
