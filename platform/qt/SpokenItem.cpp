/*
 * Swaps a spoken item in Qt's accessibility cache and then announces it, so the replacement must
 * already be among the parent's children when the focus event goes out.
 */
#include "platform/qt/SpokenItem.h"

#include <utility>

TSpokenItem::TSpokenItem(QAccessibleInterface& parent, QString name, QAccessible::Role role)
    : Parent(parent), Name(std::move(name)), Role(role) {}

QString TSpokenItem::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? Name : QString();
}

QAccessible::State TSpokenItem::state() const {
    QAccessible::State s;
    s.focusable = true;
    s.focused = Focused;
    return s;
}

TSpokenItem* ReplaceSpokenItem(TSpokenItem* old, QAccessibleInterface& parent, const QString& name,
                               QAccessible::Role role) {
    if (old != nullptr) {
        // The cache owns the item, so this destroys it and frees its id; old dangles afterwards.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
    auto* item = new TSpokenItem(parent, name, role);
    QAccessible::registerAccessibleInterface(item);
    return item;
}

void FocusAccessibleChild(QObject* object, int index) {
    if (object == nullptr || !QAccessible::isActive()) {
        return;
    }
    // Sent before the focus event, whose index is looked up through child() among the new
    // children.
    QAccessibleEvent reorder(object, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    QAccessibleEvent focus(object, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}
