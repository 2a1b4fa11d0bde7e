#pragma once

// Where the keyboard goes when a page or a sheet takes the focus from the control that had it: the
// program's one rule for parking the focus.
//
// A page stands in a FocusScope: the store shell gives every module's page one, the warehouse
// workbench its page; every sheet is one (Sheet, which places the focus by the sheet's own rules
// once its controls come back: kit/sheet_focus.h). Tab goes through a page's scope in the order
// its layouts show. When the control
// with the focus is disabled or hidden (a request runs, the window is resized, a part is built
// again), deleted, or when a sheet of the page closes and the control that opened it cannot take
// the focus back, Qt would hand the focus on along the window's Tab chain (out of the page into
// the shell, or onto the next button, which may approve or ship something) or drop it. Instead
// the focus waits on the scope, which shows nothing and acts on no key, and once the page has
// updated:
//  - it goes back to that control when the control is shown and enabled again, or to the one
//    control of the same name (and focus key: setFocusKey) built in its place, unless the
//    control decides (below);
//  - otherwise it goes to the nearest control of the page that makes sense, never one that
//    decides: after a control that decides (its reply has come), the nearest field typed in (the
//    one the user fills next), else the nearest list, else the nearest other control; after any
//    other control, the nearest control in Tab order, the next one before the previous one. The
//    control it goes to is scrolled into view; a field there has its text selected, as after a
//    Tab, so that what is typed or scanned next replaces it.
//    Where nothing is left near it (the whole page was built again), the page's search field,
//    else its first input field, else its first control. While the page has none, the focus
//    keeps waiting.
//    A page may name its way forward instead of the nearest (setWayForward); a control that a
//    change of the page's layout took away goes to its counterpart, else where the page starts
//    (LayoutChange).
// The focus given by Qt to a widget inside that takes none (its last resort: a stacked widget
// focuses the page it shows in place of the one that had the focus) counts as the control taken
// away.
// A control that stays disabled counts as gone once another control of the page has been enabled
// or shown after the page settled (it has answered without it), unless it shows its request
// still running (an action button's spinner); at once when the page withdraws it (withdraw: no
// request greyed it, so no answer is coming). The wait ends as soon as anything else moves the
// focus (the user, the page itself, a sheet), and nothing waits while the scope is hidden
// (another module is shown). A scope disabled with the focus inside (an overlay covers the page
// while its data is read again, and Qt drops the focus) waits until it takes input again, and
// then places the focus as above. A page shown again gives the focus back by the same rule
// (placeOnReturn): never onto a control that decides, though the user's Tab had left it there.

#include "presentation/shared/kit/queued_once.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// Marks `control` as one that decides: it approves, rejects, ships, dispatches, collects or
// changes stock or money. The program never gives it the focus by itself; the user's Tab, click
// or shortcut may. A destructive ActionButton decides without the mark.
void setDecides(QWidget* control, bool decides = true);
bool decides(const QWidget* control);
// Tells apart controls of one name built anew (a row of each record): the focus goes back to the
// one of the same name and key, such as the row of the record it was on.
void setFocusKey(QWidget* control, const QString& key);

// Marks `control` as its page's way forward for now: where the focus goes when it waits for a
// control that does not come back, before the nearest control (查证原单 while the outcome of a
// collection is unknown: the one step that makes sense, where the nearest may be another order's
// link). While the way forward is shown but greyed (the page's request runs), the focus waits for
// it. The page clears the mark when the step no longer leads on; a control that decides never
// takes the focus this way.
void setWayForward(QWidget* control, bool wayForward = true);
bool isWayForward(const QWidget* control);

class FocusScope;

// Stands while `page` changes to another of its layouts (its space or the text scale changed).
// A control with the focus that the change takes away hands it to its counterpart in the new
// layout (the one shown control of its name), else to where the page starts (its search field,
// else its first input field, else its first control): never to a neighbour it had in the old
// layout, which the new one may have moved beside a part of another kind (the cart).
class LayoutChange {
public:
    explicit LayoutChange(const QWidget* page);
    ~LayoutChange();
    LayoutChange(const LayoutChange&) = delete;
    LayoutChange& operator=(const LayoutChange&) = delete;

private:
    QPointer<FocusScope> scope_;
};

class FocusScope : public QWidget {
    Q_OBJECT
public:
    explicit FocusScope(QWidget* parent = nullptr);
    ~FocusScope() override;

    // The scope `widget` stands in, or nullptr.
    static FocusScope* of(const QWidget* widget);

    // A sheet of the page has closed and `opener`, the control that had the focus before it
    // opened (nullptr once deleted), cannot take it back: when that was the page's last focused
    // control, the focus waits as for a control taken away.
    void holdAfterSheet(const QWidget* opener);
    // Whether the focus waits on the scope now; and whether it waits for a control inside `part`
    // (the part may then place it itself).
    bool holds() const { return holding_; }
    bool holdsFor(const QWidget* part) const;
    // Where the focus goes back to when the page is shown again and `last` was its last focused
    // control: `last` itself, unless it decides; then its nearest control by the rule above.
    // Null when `last` cannot take the focus now, or nothing near it can (the page's opening rule
    // places it then).
    QWidget* placeOnReturn(QWidget* last);
    // The page has disabled `control` for good, not for a request (an offer that no longer applies,
    // as a newer read of the page's data says): when the focus waits for it, it goes on now.
    void withdraw(const QWidget* control);
    // The control the focus waits for, while it waits and the control is still inside the scope:
    // where it goes back to from a sheet that opened meanwhile.
    QWidget* waitsFor() const { return holding_ ? controlLeft() : nullptr; }

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The focused control inside was disabled or hidden (Qt is about to hand the focus on): the
    // focus waits here instead. False when the focus is not on such a control.
    bool holdForGoneControl();
    // Where the focus goes when the wait ends, or nullptr to wait on. A page: back to the control
    // it left, else its nearest (see above).
    virtual QWidget* placeAfterWait();
    // Whether the focus waits on because a sheet stands over the scope (its own rules first).
    virtual bool coveredBySheet() const;
    // The control the focus left, if it is still inside the scope.
    QWidget* controlLeft() const;

private:
    friend class LayoutChange;

    // The control that had the focus last in the scope, and its neighbours in Tab order then
    // (nearest first), which place it once it is deleted.
    struct Control {
        QPointer<QWidget> widget;
        const QWidget* address = nullptr;
        QString name;
        QString key;
        // The page of a stacked widget it stands in: a list's page that a loading state replaces.
        QPointer<QWidget> stackPage;
        bool decides = false;
        // Taken away by a change of the page's layout: its place in the old one says nothing.
        bool relaidOut = false;
        QList<QPointer<QWidget>> before;
        QList<QPointer<QWidget>> after;
    };

    void focusChanged(QWidget* old, QWidget* now);
    void note(QWidget* control);
    Control noted(QWidget* control) const;
    void hold(bool parkNow);
    void stopHolding();
    void resume();
    QWidget* placeInPage();
    // The control the focus left, or the one of its name made in its place.
    QWidget* lostControl() const;
    // Where the focus goes when the control it left does not come back.
    QWidget* nearest(const QList<QWidget*>& stops, const Control& from) const;
    // The page's shown way forward, or nullptr.
    QWidget* wayForward();
    bool takes(const QWidget* widget) const;

    Control current_;
    Control lost_;
    bool holding_ = false;
    bool watching_ = false;
    // The wait has found its control disabled once the page had settled (looked), and since
    // then another control of the page was enabled or shown (the page has answered).
    bool looked_ = false;
    bool answered_ = false;
    int layoutChanges_ = 0; // LayoutChanges standing
    QMetaObject::Connection focusWatch_;
    QueuedOnce resumeLater_{this, &FocusScope::resume};
};
