#pragma once

// Where the keyboard goes inside a sheet. A sheet opens on its first input field, or on its
// default button when it has none; Enter in a field of a form moves on to the next field; and
// when the sheet's controls come back after a reply, the focus goes to the control most likely
// used next: the field it left when that was emptied for the next entry, else the default
// button, else the first empty field, else where it was, else the first button but the close
// button. The sheet keeps the state (which control the focus left, whether it waits); these are
// the rules it asks.

#include <QList>

class ActionButton;
class QWidget;

namespace sheet_focus {

// A field of a form, where Enter moves on to the next field: a line edit that can be typed in, a
// spin box, a drop-down.
bool isFormField(const QWidget* widget);
// A field that takes what is typed or chosen: a form field, or a text of several lines.
bool isInputField(const QWidget* widget);
// An input field that waits for its input: nothing typed in it (a drop-down may rightly show no
// choice, so it never counts as empty).
bool isEmptyField(const QWidget* widget);

// The default button inside `card` (Enter presses it), when it is enabled and shown in `sheet`.
ActionButton* defaultButton(const QWidget* sheet, const QWidget* card);

// Where the focus goes when the sheet opens, among its Tab stops: the first input field, else
// `defaultButton` (may be nullptr).
QWidget* initial(const QList<QWidget*>& stops, ActionButton* defaultButton);
// The form field after `from` among the Tab stops, or nullptr when `from` is the last one.
QWidget* nextField(const QList<QWidget*>& stops, const QWidget* from);
// Where the focus goes when the sheet's controls come back after it waited on the sheet, having
// left `left` (nullptr when that is no longer a Tab stop); nullptr while none can take it.
QWidget* afterWait(const QList<QWidget*>& stops, QWidget* left, ActionButton* defaultButton,
                   const QWidget* closeButton);

} // namespace sheet_focus
