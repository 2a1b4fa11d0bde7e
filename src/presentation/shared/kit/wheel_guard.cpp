#include "presentation/shared/kit/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QWheelEvent>

namespace {

bool isGuardedKind(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QCalendarWidget*>(widget);
}

bool holdsFocus(const QWidget* control) {
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == control || control->isAncestorOf(focused));
}

// The scrolling form around `control`, within its window.
QAbstractScrollArea* scrollingForm(QWidget* control) {
    for (QWidget* w = control->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()->isAncestorOf(control)) {
            return area;
        }
    }
    return nullptr;
}

} // namespace

void WheelGuard::install(QApplication& app) {
    if (app.findChild<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    app.installEventFilter(new WheelGuard(&app));
}

QWidget* WheelGuard::guardedControl(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (isGuardedKind(w)) {
            return w;
        }
    }
    return nullptr;
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // The wheel gives no focus: a control under a scrolling pointer stays as it is.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && isGuardedKind(widget) &&
                                                            widget->focusPolicy() == Qt::WheelFocus) {
            widget->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    }
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) {
        return false;
    }
    QWidget* control = guardedControl(static_cast<QWidget*>(watched));
    if (!control || holdsFocus(control)) {
        return false;
    }
    // The form scrolls in its place; the control never sees the wheel.
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (QAbstractScrollArea* form = scrollingForm(control)) {
        QWidget* viewport = form->viewport();
        QWheelEvent scrolled(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                             wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                             wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
        QCoreApplication::sendEvent(viewport, &scrolled);
    }
    wheel->accept();
    return true;
}
