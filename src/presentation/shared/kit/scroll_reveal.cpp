#include "presentation/shared/kit/scroll_reveal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

namespace {

void reveal(QScrollArea* scroll, const QList<QPointer<QWidget>>& targets, int margin) {
    // Each level of layouts asks the one above it in turn.
    for (int level = 0; level < 6; ++level) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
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
    QTimer::singleShot(0, scroll, [scroll, watched, margin] { reveal(scroll, watched, margin); });
}
