#pragma once

// A barcode scanner ends each code with Enter, and many end it with CR LF: two Enters a few
// milliseconds apart. Where Enter takes a step (a form moves on to its next field, a scan dialog
// takes its code and the next dialog opens, a sheet closes), the second of the two must not take
// another: it would skip a field, or reach the next dialog while it is still empty.
//
// So an Enter that comes within kSuffixMs of an Enter that moved the focus, with no other key
// between, is the rest of that one suffix and goes nowhere. A person pressing Enter twice is
// hundreds of milliseconds apart and moves twice. The times are the key events' own, taken when
// the keys were pressed: a busy window handles both late and close together, whatever the gap
// was. An event made by the program, without a time stamp, is never taken for a suffix.
//
// Each press is judged once, at the focused widget. The same event then goes up its parents, and
// must not be judged again there; but neither its address (Qt builds each key event on the stack,
// in the same place every time) nor its stamp (whole milliseconds; on Windows the message clock
// moves in steps of ~15.6 ms) tells it from the next press. What does: a key release always comes
// between two presses of a keyboard or a scanner, and a press from the window system reaches its
// window before any widget.
//
// One application event filter for the whole program, put on with the brand theme.

#include <QObject>
#include <QPointer>

#include <optional>

class QApplication;
class QKeyEvent;
class QWidget;

class ScannerSuffix final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSuffixMs = 50;

    // Installs the one filter on `app` (once; later calls do nothing).
    static void install(QApplication& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    // The last Enter that went through: when it was pressed and where the focus was then.
    struct LastEnter {
        const QEvent* event = nullptr; // to know it again while it goes up the parents
        quint64 timestamp = 0;
        QPointer<QWidget> focus;
        bool hadFocus = false;
        bool delivered = false; // a release or a new press has come since: no longer on its way up
    };
    std::optional<LastEnter> last_;
};
