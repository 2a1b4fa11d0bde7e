/*
 * Decides which widget in a sheet takes the focus next, without keeping any state. The predicates
 * build on each other, from form field to input field to empty field, and the choosing functions
 * use them to scan the caller's ordered list of Tab stops. They only return a widget or nullptr;
 * setting the focus is left to the caller.
 */
#include "presentation/shared/kit/sheet_focus.h"

#include "presentation/shared/kit/action_button.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace sheet_focus {

bool isFormField(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget);
}

// QPlainTextEdit does not derive from QTextEdit, so each needs its own cast. Read-only texts do
// not count.
bool isInputField(const QWidget* widget) {
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    return isFormField(widget);
}

bool isEmptyField(const QWidget* widget) {
    if (!isInputField(widget)) {
        return false;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text().isEmpty();
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return text->document()->isEmpty();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return text->document()->isEmpty();
    }
    // Spin boxes end here as well as drop-downs, so neither is reported as empty.
    return false;
}

ActionButton* defaultButton(const QWidget* sheet, const QWidget* card) {
    const auto buttons = card->findChildren<ActionButton*>();
    for (ActionButton* button : buttons) {
        // Visibility is asked relative to the sheet, so a button also counts while the sheet
        // itself is not on screen yet.
        if (button->isDefault() && button->isEnabled() && button->isVisibleTo(sheet)) {
            return button;
        }
    }
    return nullptr;
}

QWidget* initial(const QList<QWidget*>& stops, ActionButton* defaultButton) {
    const auto field =
        std::find_if(stops.begin(), stops.end(), [](QWidget* stop) { return isInputField(stop); });
    return field != stops.end() ? *field : defaultButton;
}

QWidget* nextField(const QList<QWidget*>& stops, const QWidget* from) {
    const auto at = std::find(stops.begin(), stops.end(), from);
    if (at == stops.end()) {
        return nullptr;
    }
    // Does not wrap around, and passes over buttons and texts of several lines. With the stops
    // line edit, button, spin box, the line edit leads to the spin box.
    const auto next = std::find_if(at + 1, stops.end(), [](QWidget* stop) { return isFormField(stop); });
    return next != stops.end() ? *next : nullptr;
}

QWidget* afterWait(const QList<QWidget*>& stops, QWidget* left, ActionButton* defaultButton,
                   const QWidget* closeButton) {
    // The field it left, emptied for the next entry: a scanner's next code goes there.
    if (left && isEmptyField(left)) {
        return left;
    }
    if (defaultButton) {
        return defaultButton;
    }
    const auto empty =
        std::find_if(stops.begin(), stops.end(), [](QWidget* stop) { return isEmptyField(stop); });
    if (empty != stops.end()) {
        return *empty;
    }
    // Reached only with no default button and no empty field. A filled field or a button keeps the
    // focus, while a read-only line edit gives way to the first button.
    if (left && (isInputField(left) || qobject_cast<QAbstractButton*>(left))) {
        return left;
    }
    const auto button = std::find_if(stops.begin(), stops.end(), [closeButton](QWidget* stop) {
        return stop != closeButton && qobject_cast<QAbstractButton*>(stop);
    });
    return button != stops.end() ? *button : nullptr;
}

} // namespace sheet_focus
