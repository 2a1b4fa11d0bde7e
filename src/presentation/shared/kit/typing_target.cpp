/*
 * Keeps keyboard input flowing to a line edit while the user works on controls that take no text.
 * typeInto() forwards a key press, giveTypingBack() returns the focus after a step, and
 * TypingTarget filters the events of both widgets to undo a focus move caused by a click. The
 * filter notes the field's selection as the focus leaves, then uses it when the control receives
 * that focus.
 */
#include "presentation/shared/kit/typing_target.h"

#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

bool typeInto(QLineEdit* field, QKeyEvent* event) {
    const QString text = event->text();
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // The empty check has to come before front(), which needs at least one character. Shift is not
    // among the refused modifiers, so capitals pass.
    if (!field || !field->isVisible() || !field->isEnabled() || field->isReadOnly() || text.isEmpty() ||
        !text.front().isPrint() || text.front().isSpace() || (event->modifiers() & commands)) {
        return false;
    }
    event->accept();
    if (!field->hasFocus()) {
        // Focus and selection come before the key is sent, so the first character replaces the old
        // text. Later keys find the field focused and append.
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
    QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                    event->nativeVirtualKey(), event->nativeModifiers(), text, event->isAutoRepeat(),
                    event->count());
    typed.setTimestamp(event->timestamp());
    QApplication::sendEvent(field, &typed);
    return true;
}

void giveTypingBack(QLineEdit* field, const QWidget* control, const std::optional<QString>& textBefore) {
    if (!field || !field->isVisible() || !field->isEnabled() || SheetHost::isSheetOpen(field) ||
        QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        return;
    }
    const QWidget* focused = QApplication::focusWidget();
    if (focused == field) {
        // Without a text to compare with, the field's text is selected whatever it holds.
        if (!textBefore || field->text() == *textBefore) {
            field->selectAll();
        }
        return; // typed in meanwhile: left as it is
    }
    // No focus at all also counts as free to take, as when the focused widget was hidden.
    if (!focused || (control && (focused == control || control->isAncestorOf(focused)))) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

TypingTarget::TypingTarget(QWidget* control, QLineEdit* field) : QObject(control), control_(control), field_(field) {
    control->installEventFilter(this);
    if (field) {
        field->installEventFilter(this);
    }
}

QLineEdit* TypingTarget::field() const {
    // A widget under destruction is no longer a QLineEdit to qobject_cast, so this gives null even
    // before the pointer clears.
    return qobject_cast<QLineEdit*>(field_.data());
}

bool TypingTarget::eventFilter(QObject* watched, QEvent* event) {
    QLineEdit* field = this->field();
    if (!field || !control_) {
        return QObject::eventFilter(watched, event);
    }
    if (watched == field && event->type() == QEvent::FocusOut) {
        // Before the field drops its selection: the focus has already gone where it goes.
        lostTo_ = QApplication::focusWidget();
        selectionStart_ = field->selectionStart();
        selectionLength_ = field->selectionLength();
        cursor_ = field->cursorPosition();
    } else if (watched == field && event->type() == QEvent::FocusIn) {
        lostTo_ = nullptr;
    } else if (watched == control_ && event->type() == QEvent::FocusIn &&
               static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && field->isVisible() &&
               field->isEnabled() && field->window() == control_->window()) {
        // Read before setFocus(): that call sends the field a FocusIn, which comes back through
        // this filter and clears lostTo_.
        const bool hadIt = lostTo_ == control_;
        const int start = selectionStart_;
        const int length = selectionLength_;
        const int cursor = cursor_;
        field->setFocus(Qt::OtherFocusReason);
        if (!hadIt) {
            field->selectAll();
        } else if (start >= 0 && length > 0) {
            // With "234" selected in "12345", start 1 and length 3 are restored. Without a
            // selection the start is -1, and the cursor position is put back instead.
            field->setSelection(start, length);
        } else {
            field->setCursorPosition(cursor);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
