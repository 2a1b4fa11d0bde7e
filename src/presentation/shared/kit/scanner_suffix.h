#pragma once

// A barcode scanner ends each code with Enter, and many end it with CR LF: two Enters a few
// milliseconds apart. The two must do what one Enter does, wherever the focus is. Where Enter
// takes a step (a form moves on to its next field, a scan dialog takes its code and the next
// dialog opens, a sheet closes), the second must not take another: it would skip a field, or
// reach the next dialog while it is still empty. Where Enter acts and the focus stays (a search
// field runs its search, a field reads a code), the second must not act again.
//
// So an Enter that comes within kSuffixMs of the Enter before it, with no other key between, is
// the rest of that one suffix and goes nowhere, whether the first moved the focus or not. A
// person pressing Enter twice is hundreds of milliseconds apart and acts twice. The times are the
// key events' own, taken when the keys were pressed: a busy window handles both late and close
// together, whatever the gap was. An event made by the program, without a time stamp, is never
// taken for a suffix.
//
// A press marked as an auto-repeat is judged like any other. Qt's X11 layer marks a press as a
// repeat when it is queued right behind the same key's release with the same stamp, which a
// scanner's LF often is; a key held down repeats only after the keyboard's repeat delay, hundreds
// of milliseconds, never within a suffix.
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

#include <optional>

class QApplication;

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

    // The last Enter that went through: when it was pressed.
    struct LastEnter {
        const QEvent* event = nullptr; // to know it again while it goes up the parents
        quint64 timestamp = 0;
        bool delivered = false; // a release or a new press has come since: no longer on its way up
    };
    std::optional<LastEnter> last_;
};
