// Counts the paint events of every widget of one window and the region each showed, for the
// repaint tests and the window benchmark.
#pragma once

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <map>

// Counts the paint events of every widget of one window, and the region each one showed.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget& window) : Window(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TPaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    TPaintCounter(const TPaintCounter&) = delete;
    TPaintCounter& operator=(const TPaintCounter&) = delete;

    int Total() const {
        int total = 0;
        for (const auto& [widget, count] : Counts) {
            total += count;
        }
        return total;
    }
    void Clear() {
        Counts.clear();
        Shown.clear();
        Pixels = 0;
    }
    std::map<const QObject*, int> Counts;
    std::map<const QObject*, QRegion> Shown; // in the window's co-ordinates
    // Pixels shown, counted once per paint event.
    long long Pixels = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget != nullptr && widget->window() == &Window) {
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            ++Counts[watched];
            Shown[watched] += region.translated(widget->mapTo(&Window, QPoint(0, 0)));
            for (const QRect& r : region) {
                Pixels += static_cast<long long>(r.width()) * r.height();
            }
        }
        return false;
    }

private:
    QWidget& Window;
};
