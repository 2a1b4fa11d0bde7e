#pragma once

// Drop-downs, spin boxes and date and time pickers change by the wheel only once the user has
// chosen them: a click into one, or Tab or Shift+Tab to it. Focus that the program gives (a sheet
// opening on its first field, Enter moving a form on, a reply putting the focus back) does not
// count, and the choice lapses as soon as the focus is anywhere else than the control or its own
// popup, however it got there (a reply moving it while a menu is open, or while another program
// has the keyboard): a later focus that the program gives the control does not bring the choice
// back. Otherwise the wheel scrolls the form they stand in: scrolling a long form must never
// choose a value nobody picked. One application event filter for the whole program, put on with
// the brand theme; the wheel no longer gives these controls the focus either. The arrow keys and
// typing in a focused control work as ever.

#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

class WheelGuard final : public QObject {
    Q_OBJECT
public:
    // Installs the one guard on `app` (once; later calls do nothing).
    static void install(QApplication& app);
    // The control that the wheel would change through `widget` (it or the control it is part
    // of), or nullptr.
    static QWidget* guardedControl(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    void focusArrived(QWidget* widget, Qt::FocusReason reason);

    QPointer<QWidget> chosen_; // the control the user chose last, while it keeps the focus
    bool tabbing_ = false;     // a Tab or Shift+Tab press is being handled
};
