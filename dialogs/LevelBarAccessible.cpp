#include "dialogs/LevelBarAccessible.h"

#include "platform/qt/SpokenItem.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include <utility>

namespace {

// What a bar is named and read with; a child of the bar, so that it goes with it.
class TLevelBarWords : public QObject {
public:
    TLevelBarWords(QScrollBar& bar, std::function<QString()> name, std::function<QString()> words)
        : QObject(&bar), Name(std::move(name)), Words(std::move(words)) {}
    std::function<QString()> Name;
    std::function<QString()> Words;
};

TLevelBarWords* WordsOf(QObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    for (QObject* child : object->children()) {
        if (auto* words = dynamic_cast<TLevelBarWords*>(child)) {
            return words;
        }
    }
    return nullptr;
}

// A slider without the numeric value, whose number a screen reader would read; its words are its
// description and, once the level changes under the focus, the item it holds.
class TLevelBarAccessible : public QAccessibleWidget {
public:
    TLevelBarAccessible(QScrollBar* bar, TLevelBarWords& words)
        : QAccessibleWidget(bar, QAccessible::Slider), Words(words) {}
    ~TLevelBarAccessible() override {
        if (Spoken != nullptr) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Spoken));
        }
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return Words.Name();
        case QAccessible::Description:
        case QAccessible::Value:
            return Words.Words();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    int childCount() const override { return Spoken != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? Spoken : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child == Spoken ? 0 : -1;
    }
    void Changed() {
        Spoken = ReplaceSpokenItem(Spoken, *this, Words.Words());
        Spoken->Focused = true;
        FocusAccessibleChild(widget(), 0);
    }

private:
    TLevelBarWords& Words;
    TSpokenItem* Spoken = nullptr;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* bar = qobject_cast<QScrollBar*>(object);
    TLevelBarWords* words = WordsOf(bar);
    return words != nullptr ? new TLevelBarAccessible(bar, *words) : nullptr;
}

} // namespace

void NameLevelBar(QScrollBar& bar, std::function<QString()> name, std::function<QString()> words) {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    new TLevelBarWords(bar, std::move(name), std::move(words));
    // The toolkit made the bar's plain interface as its value was first set; the next one asked
    // for is this one.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&bar)));
}

void LevelBarChanged(QScrollBar& bar) {
    if (!bar.hasFocus() || !QAccessible::isActive()) {
        return;
    }
    if (auto* accessible =
            dynamic_cast<TLevelBarAccessible*>(QAccessible::queryAccessibleInterface(&bar))) {
        accessible->Changed();
    }
}
