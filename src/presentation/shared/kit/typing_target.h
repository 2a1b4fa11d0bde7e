#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// A scanner types its code and its Enter wherever the focus is. On a control that takes no text
// (a grid of product cards, a card) the digits would be lost and the Enter would act on the
// control, so such a control hands typing on to its page's search field.
//
// True when `event` is a printable key (no Ctrl, Alt or Meta; not a blank, which such a control
// takes as a tap): the field takes the focus with its text selected, so that what is typed
// replaces the last code or word, and then the key, with the press's own time. The event is
// taken. False, and nothing done, for any other key or while the field cannot take it.
bool typeInto(QLineEdit* field, QKeyEvent* event);

// A control's step is over (a card tapped, its product added or its SKU chosen): the keyboard goes
// back to `field`, where a scanner types, its text selected so that the next code replaces it.
// Not while a sheet or a menu stands over the page, nor when the user has put the focus elsewhere
// than on `control` or the field meanwhile, nor when the field was typed in since the step began
// (it held `textBefore` then).
void giveTypingBack(QLineEdit* field, const QWidget* control, const std::optional<QString>& textBefore = std::nullopt);

// `field` as the place of typing for `control`, a control that takes no text, for as long as both
// live: a click on the control leaves the keyboard in the field. The control must take the focus
// by a click (Qt otherwise hands it to the first parent that does, a page or its frame); it passes
// it on at once, the field's selection as it was when the field had the focus, its text all
// selected when it had not.
class TypingTarget final : public QObject {
public:
    TypingTarget(QWidget* control, QLineEdit* field);

    // Null once the field is gone (or going).
    QLineEdit* field() const;
    // typeInto() the field.
    bool type(QKeyEvent* event) const { return typeInto(field(), event); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> control_;
    QPointer<QWidget> field_; // read as a line edit only while it is one (not while destroyed)
    // Where the field last lost the focus to, and its selection then.
    QPointer<QWidget> lostTo_;
    int selectionStart_ = -1;
    int selectionLength_ = 0;
    int cursor_ = 0;
};
