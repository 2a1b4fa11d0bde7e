#pragma once

#include <QAbstractButton>
#include <QKeyEvent>

// At a keyboard-first counter Enter presses the focused button, as Space does, on a page as in a
// sheet. True when `event` was such an Enter (taken, whether it pressed or not).
inline bool pressOnEnter(QAbstractButton* button, QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    event->accept();
    if (!event->isAutoRepeat() && button->isEnabled()) {
        button->click();
    }
    return true;
}
