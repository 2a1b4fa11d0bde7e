#pragma once

// The window system's own clock: the one on which it stamps every key and mouse event, in
// milliseconds (QInputEvent::timestamp). On X11 it is the server's time, read by a round trip to
// the server (a zero-length append to a property of a window of our own answers with a
// PropertyNotify that carries the server's time, as ICCCM obtains a timestamp); on Windows a
// message's time and GetTickCount() are one clock. Elsewhere (Wayland, the offscreen platform)
// there is none to read, and a key can only be dated by when it is handled.
//
// The clock is read where the program must date a key against something it drew (the Enter
// guard of a sheet reads it when the sheet is first drawn), never learned from the events
// themselves: a key that waited in the queue, or that an input method passed on later, still
// carries the time it was pressed.
//
// Both clocks are 32 bits wide on the platforms that have one (they wrap after 49.7 days), so
// times are compared by their difference modulo 2^32 (elapsedMs).

#include <QtGlobal>

#include <functional>
#include <optional>

namespace window_clock {

// The window system's time now, or none where the platform gives no way to read it (or the
// X server did not answer within a moment).
std::optional<quint64> now();

// Milliseconds from `from` to `to` on the window system's clock, across a wrap of its 32 bits.
inline qint64 elapsedMs(quint64 from, quint64 to) {
    return qint64(qint32(quint32(to) - quint32(from)));
}

// Replaces the clock (tests: the window system's clock is the test's own); an empty one puts the
// platform's back.
void setForTesting(std::function<std::optional<quint64>()> clock);

} // namespace window_clock
