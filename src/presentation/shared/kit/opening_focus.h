#pragma once

// Where the focus goes when a page opens: the kit's one rule for it, so that every page opens
// with the focus where its user starts, and shows it.

#include "presentation/shared/kit/queued_once.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The control of `scope` that takes the focus when its page opens: its search or scan field,
// else its first text field, else its first other field or list (a drop-down, a spin box, a list
// with rows, or a control its page marks as one), in the order Tab visits them; null when it has
// none. Only shown, enabled controls that Tab reaches count, so a button that decides never is one.
QWidget* openingStop(QWidget* scope);

// Marks `widget` as a field or a list for openingStop: a row of a list that its page draws with
// widgets of its own, a button that stands for a field (the day shown).
void markOpeningStop(QWidget* widget);

// Gives `widget` the focus as its page opens, with its ring showing, as if the keyboard had
// brought it there (the window shows rings from then on, as after a Tab).
void focusOnOpening(QWidget* widget);

// Opens a page's focus: its opening stop takes it; a page that has none yet (its list is still
// being read) leaves it on a stand-in, and its stop takes it as soon as one shows, unless the
// focus has moved meanwhile (the user pressed Tab, a sheet opened).
class OpeningFocus : public QObject {
public:
    explicit OpeningFocus(QObject* parent) : QObject(parent) {}
    ~OpeningFocus() override;

    // `standIn`: what holds the focus meanwhile (shown with its ring); null: the scope itself.
    void place(QWidget* scope, QWidget* standIn);
    // Stops waiting for the stop.
    void cancel();
    bool isWaiting() const { return !holder_.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retry();

    QPointer<QWidget> scope_;
    QPointer<QWidget> holder_;
    QueuedOnce retry_{this, &OpeningFocus::retry};
};
