#pragma once

// When a key or mouse event happened, on the sheets' steady clock (Sheet::steadyNow). The window
// system stamps each input event on a clock of its own (the X server's, Windows' tick count), so
// the stamp of a key that waited in the queue while the UI thread was busy still tells when it was
// pressed. How that clock stands to the steady one (the offset) is learned from the events as
// they arrive from the window system:
// - An event can be handled late, never early: the steady time at which it is handled less its
//   stamp (its difference) is the offset plus how long it waited. So the offset is the smallest
//   difference seen, and an event that waited only shows a larger one: lag alone never raises
//   the offset, however long and however steadily the UI thread falls behind.
// - The offset is believed only once an event handled at once has shown it. Handled at once is
//   the first event to come while the UI thread waited for input: its event loop announced that
//   it was about to block (the dispatcher's aboutToBlock), at least kWaitedMs went by (it really
//   slept), and nothing was handled since but what comes with a key (the shortcut check, the
//   input method's questions). A timer run first, or a wait announced with events already
//   queued, says nothing of how long the event waited. (On X11 the first key press after a
//   pause comes so; its release and the mouse's events often too.)
// - A smaller difference lowers the offset at once (dating an event earlier only makes the Enter
//   guard stricter). One smaller by more than kPromptMs shows that the window system's clock
//   moved forward: the offset it gives is believed once an event handled at once agrees.
// - The offset is raised only for a jump of the window system's clock far beyond any lag (a wrap,
//   a restart): stamps going backwards, or an event handled at once whose difference is larger
//   by more than kJumpMs. Events from the jump on give the new offset; until one handled at once
//   has shown it, the time of an event is in doubt. A late event larger by kJumpMs puts it in
//   doubt too, until an event handled at once tells a jump from a long stall: while the offset is
//   in doubt, the next event handled at once sets it.
// - An event never dates itself: what it shows is learned only once it has been handled (when
//   the next event arrives), so an Enter handled after a quiet spell or a long stall is dated by
//   what was known before it came.
// An event whose time is in doubt, or that the offset would date later than now (a jump
// forward not learned yet), has none: the Enter guard takes such a key as too early, and the next
// one, dated by then, acts. Each event is learned once, where it first arrives: its
// window. One application event filter for the whole program, put on with the brand theme.

#include <QObject>

#include <optional>

class QApplication;

class InputClock final : public QObject {
    Q_OBJECT
public:
    // Differences within this of each other show the same offset (an event handled at once
    // still takes a few milliseconds; Windows' stamps move in steps of 15.6 ms).
    static constexpr qint64 kPromptMs = 20;
    // How long the UI thread must have slept for the event that woke it to count as handled at
    // once (an announced wait that found events queued returns within a millisecond).
    static constexpr qint64 kWaitedMs = 3;
    // A jump of the window system's clock, far beyond any lag of the UI thread.
    static constexpr qint64 kJumpMs = 60'000;

    // Installs the one filter on `app` (once; later calls do nothing).
    static void install(QApplication& app);
    // The steady time at which an event stamped `timestamp` happened; none when the event has no
    // stamp (0: made by the program) or its time cannot be told with confidence: no event handled
    // at once has shown the offset yet, the window system's clock jumped since, or the time it
    // gives is later than now.
    static std::optional<qint64> steadyTimeOf(quint64 timestamp);
    // Forgets what was learned (a test that moves the steady clock by hand).
    static void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
