#pragma once

// When a key or mouse event happened, on the sheets' steady clock (Sheet::steadyNow). The window
// system stamps each input event on a clock of its own (the X server's, Windows' tick count), so
// the stamp of a key that waited in the queue while the UI thread was busy still tells when it was
// pressed. How that clock stands to the steady one is learned from the events as they are handled:
// the smallest difference seen is that of an event handled at once, and any other was handled
// later than it happened. A difference that grows by more than kJumpMs, or no event handled
// within kPromptMs of it for kStaleMs, means the window system's clock moved (wrapped, or the
// machine slept): it is learned anew. One application event filter for the whole program, put on
// with the brand theme.

#include <QObject>

#include <optional>

class QApplication;

class InputClock final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kPromptMs = 20;
    static constexpr qint64 kJumpMs = 10'000;
    static constexpr qint64 kStaleMs = 60'000;

    // Installs the one filter on `app` (once; later calls do nothing).
    static void install(QApplication& app);
    // The steady time at which an event stamped `timestamp` happened; none when the event has no
    // stamp (0: made by the program) or no stamped event has been seen yet.
    static std::optional<qint64> steadyTimeOf(quint64 timestamp);
    // Learns from an event stamped `timestamp` that is being handled now.
    static void observe(quint64 timestamp);
    // Forgets what was learned (a test that moves the steady clock by hand).
    static void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
