// A screen reader speaks an object when the accessible focus moves to it, and (with the toolkit's
// accessibility bridge of this Qt) neither a name change nor an announcement of the focused one.
// So what is to be heard is a new childless item, named with the text, that takes the focus.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>

class TSpokenItem : public QAccessibleInterface {
public:
    // An item of parent, which lists it among its children and deletes it (through
    // QAccessible::deleteAccessibleInterface) when it is replaced or goes itself.
    TSpokenItem(QAccessibleInterface& parent, QString name,
                QAccessible::Role role = QAccessible::ListItem);

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Parent.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &Parent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    // No place of its own on the screen: a screen reader then never takes two items of the same
    // name for one object it has already spoken.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return Role; }
    QAccessible::State state() const override;

    // Whether it holds the accessible focus; set by its parent.
    bool Focused = false;

private:
    QAccessibleInterface& Parent;
    QString Name;
    QAccessible::Role Role;
};

// Registers a new item in the toolkit's cache, deleting the one it replaces (null for none).
TSpokenItem* ReplaceSpokenItem(TSpokenItem* old, QAccessibleInterface& parent, const QString& name,
                               QAccessible::Role role = QAccessible::ListItem);
// Tells a screen reader that the children of object changed and that the focus is now on its
// child at index.
void FocusAccessibleChild(QObject* object, int index);
