#pragma once

// Drop-downs, spin boxes and date and time pickers change by the wheel only while they have the
// keyboard focus. Otherwise the wheel scrolls the form they stand in: scrolling a long form must
// never choose a value nobody picked. One application event filter for the whole program, put on
// with the brand theme; the wheel no longer gives these controls the focus either.

#include <QObject>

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
};
