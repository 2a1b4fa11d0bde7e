#pragma once

// A text of several lines takes Enter as a line break, so the sheet's Enter cannot send the form
// from it. Ctrl+Enter there presses the button that sends it instead, and a hint right under the
// field says so in that button's own words ("按 Ctrl+Enter 提交" beside a button "提交"): every
// such field says it alike.

#include <QString>

class ActionButton;
class QLabel;
class QPlainTextEdit;

// The hint for a field that the button labelled `action` sends.
QString ctrlEnterHint(const QString& action);

// Ctrl+Enter (Return or the keypad's) in `field` presses `button`, once a press and not while it
// is greyed. The hint, made from the button's label, stands right under the field in the layout
// that holds it (lay the field out first); it is returned, and the field's description says it
// too.
QLabel* submitOnCtrlEnter(QPlainTextEdit* field, ActionButton* button);
