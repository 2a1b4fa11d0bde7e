#include "presentation/shared/kit/scanner_suffix.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace {

bool isPlainEnter(const QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    return enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

void ScannerSuffix::install(QApplication& app) {
    if (app.findChild<ScannerSuffix*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    app.installEventFilter(new ScannerSuffix(&app));
}

bool ScannerSuffix::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease) {
        return false;
    }
    if (!press || !watched->isWidgetType()) {
        // A release, or a press arriving at its window: whatever comes next is a new press.
        if (last_) {
            last_->delivered = true;
        }
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (last_ && !last_->delivered && last_->event == event && last_->timestamp == key->timestamp()) {
        return false; // the same press, going up the parents of the widget that had it first
    }
    // Each press is judged once, where it is delivered first: the focused widget, or the window
    // when nothing has the focus.
    QWidget* focused = QApplication::focusWidget();
    auto* widget = static_cast<QWidget*>(watched);
    if (focused ? widget != focused : !widget->isWindow()) {
        return false;
    }
    // Any other key in between ends the suffix.
    const std::optional<LastEnter> before = std::exchange(last_, std::nullopt);
    if (!isPlainEnter(key) || key->timestamp() == 0) {
        return false;
    }
    if (before) {
        const qint64 gap = qint64(key->timestamp() - before->timestamp);
        if (gap >= 0 && gap < kSuffixMs) {
            // The second half of the suffix whose first half acted. A third Enter acts.
            event->accept();
            return true;
        }
    }
    last_ = LastEnter{event, key->timestamp()};
    return false;
}
