#include "presentation/shared/kit/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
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

// Whether `widget` is `control`, lies inside it, or lies in a popup it opened (a drop-down's
// list, a date edit's calendar): popups are windows of their own whose parent is the control.
bool isPartOf(const QWidget* widget, const QWidget* control) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == control) {
            return true;
        }
        if (w->isWindow() && w->windowType() != Qt::Popup) {
            return false;
        }
    }
    return false;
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

void WheelGuard::focusArrived(QWidget* widget, Qt::FocusReason reason) {
    // A click, or a Tab the user pressed (the program also moves the focus "by Tab": a form
    // going on after Enter).
    const bool tabbed = tabbing_ && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
    if (reason == Qt::MouseFocusReason || tabbed) {
        chosen_ = guardedControl(widget);
    }
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
        // The wheel gives no focus: a control under a scrolling pointer stays as it is.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && isGuardedKind(widget) &&
                                                            widget->focusPolicy() == Qt::WheelFocus) {
            widget->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        tabbing_ = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                   !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        return false;
    }
    case QEvent::KeyRelease:
        tabbing_ = false;
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click into a control chooses it, also one that the program had already focused.
        if (QWidget* control = watched->isWidgetType() ? guardedControl(static_cast<QWidget*>(watched)) : nullptr;
            control && control->isEnabled()) {
            chosen_ = control;
        }
        return false;
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // The focus is somewhere else now, however it got there (a reply, a window switch
            // with the focus moved meanwhile): the choice lapses.
            if (chosen_ && !isPartOf(widget, chosen_)) {
                chosen_ = nullptr;
            }
            focusArrived(widget, static_cast<QFocusEvent*>(event)->reason());
        }
        return false;
    case QEvent::FocusOut: {
        // Losing the focus to nothing (a control hidden or disabled) ends the choice too; to
        // another window or a popup the control keeps it, and where the focus lands decides.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (chosen_ && watched->isWidgetType() && isPartOf(static_cast<QWidget*>(watched), chosen_) &&
            reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !QApplication::focusWidget()) {
            chosen_ = nullptr;
        }
        return false;
    }
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType()) {
        return false;
    }
    QWidget* control = guardedControl(static_cast<QWidget*>(watched));
    // The control the user chose takes the wheel while it has the focus.
    if (!control || (control == chosen_ && holdsFocus(control))) {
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
