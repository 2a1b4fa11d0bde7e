#pragma once

// When a key or mouse event happened, on the sheets' steady clock (Sheet::steadyNow). The window
// system stamps each input event on a clock of its own (the X server's, Windows' tick count), so
// the stamp of a key that waited in the queue while the UI thread was busy still tells when it was
// pressed. How that clock stands to the steady one (the offset) is learned from the events as
// they arrive from the window system:
// - An event handled at once shows the offset; one handled later shows more. So the smallest
//   difference seen is the offset, and a smaller one lowers it at once (dating an event no later
//   than it is handled is always safe).
// - A larger difference is an event handled late, or the window system's clock having fallen
//   back (wrapped, restarted). One event cannot tell which, and dating a late key as if it had
//   been pressed when it was handled is the very mistake the Enter guard exists to avoid. So a
//   larger offset stands only once events over kCorroborateMs agree with it; until then the old
//   one dates every event, and a key judged by it counts as no later than it was handled.
// - An event never dates itself: what it shows is learned only once it has been handled (when
//   the next event arrives), so an Enter handled after a quiet spell or a long stall is dated by
//   what was known before it came.
// Each event is learned once, where it first arrives: its window. One application event filter
// for the whole program, put on with the brand theme.

#include <QObject>

#include <optional>

class QApplication;

class InputClock final : public QObject {
    Q_OBJECT
public:
    // An event handled within this of its stamp counts as handled at once.
    static constexpr qint64 kPromptMs = 20;
    // How long events must keep showing a larger offset before it is believed.
    static constexpr qint64 kCorroborateMs = 1'000;

    // Installs the one filter on `app` (once; later calls do nothing).
    static void install(QApplication& app);
    // The steady time at which an event stamped `timestamp` happened; none when the event has no
    // stamp (0: made by the program) or no stamped event has been learned from yet.
    static std::optional<qint64> steadyTimeOf(quint64 timestamp);
    // An event stamped `timestamp` arrives from the window system now: learns from the event
    // before it, and keeps this one for the next.
    static void observe(quint64 timestamp);
    // Forgets what was learned (a test that moves the steady clock by hand).
    static void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
