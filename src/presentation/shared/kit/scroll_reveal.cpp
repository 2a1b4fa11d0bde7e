/*
 * Scrolls in two passes: once at once and once from a zero timer, because events still queued at
 * the first pass may move the content again. Each pass flushes pending layouts before it reads
 * positions. Targets are held through QPointer, since they may be deleted between the passes.
 */
#include "presentation/shared/kit/scroll_reveal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace {

void runLayouts() {
    // Each level of layouts asks the one above it in turn.
    for (int level = 0; level < 6; ++level) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void reveal(QScrollArea* scroll, const QList<QPointer<QWidget>>& targets, int margin) {
    runLayouts();
    for (const QPointer<QWidget>& target : targets) {
        if (target && target->isVisible()) {
            scroll->ensureWidgetVisible(target, 0, margin);
        }
    }
}

} // namespace

void revealInScroll(QScrollArea* scroll, const QList<QWidget*>& targets, int margin) {
    QList<QPointer<QWidget>> watched;
    for (QWidget* target : targets) {
        watched.append(target);
    }
    reveal(scroll, watched, margin);
    // The scroll area is the timer's context object, so the second pass is dropped if it is
    // destroyed first.
    QTimer::singleShot(0, scroll, [scroll, watched, margin] { reveal(scroll, watched, margin); });
}

void holdInScroll(QScrollArea* scroll, QWidget* anchor, int viewY) {
    const QPointer<QWidget> held(anchor);
    auto hold = [scroll, held, viewY] {
        runLayouts();
        if (held && held->isVisible() && scroll->widget() && scroll->widget()->isAncestorOf(held)) {
            QScrollBar* bar = scroll->verticalScrollBar();
            // With the bar at 100, viewY 40 and the anchor now at 70, the bar moves to 130 and the
            // anchor is back at 40. The bar clamps values outside its range.
            bar->setValue(bar->value() + held->mapTo(scroll->viewport(), QPoint(0, 0)).y() - viewY);
        }
    };
    hold();
    QTimer::singleShot(0, scroll, hold);
}
