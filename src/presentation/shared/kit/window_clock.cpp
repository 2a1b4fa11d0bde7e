/*
 * Answers what time the window system's clock shows, or nothing where it cannot be read. A
 * replacement clock is asked first when one is set, then GetTickCount() on Windows or an X server
 * over a private xcb connection. That connection is opened by the first call that needs it and
 * kept for later ones. An error on it ends the use of it for good, while a mere timeout leaves it
 * open for the next call.
 */
#include "presentation/shared/kit/window_clock.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(MOVIK_HAVE_XCB)
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#endif

namespace {

// A static local exists from its first use, whatever the order in which other statics are set up.
// While the function is empty, the platform's clock is read.
std::function<std::optional<quint64>()>& testClock() {
    static std::function<std::optional<quint64>()> clock;
    return clock;
}

#if defined(MOVIK_HAVE_XCB)

// A connection of our own to the program's X server, apart from Qt's (whose events Qt's own
// thread reads), with an unmapped window whose property changes it is told of.
class ServerClock {
public:
    ~ServerClock() {
        if (connection_) {
            xcb_disconnect(connection_);
        }
    }

    std::optional<quint64> now() {
        if (!open()) {
            return std::nullopt;
        }
        // Adding zero elements leaves the property's value as it was, so it does not grow however
        // often the clock is read; the server reports the change all the same.
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atom_, XCB_ATOM_STRING, 8, 0, nullptr);
        // The request waits in xcb's own buffer until it is flushed; without this the loop below
        // would wait for an answer to something never sent.
        if (xcb_flush(connection_) <= 0) {
            return fail();
        }
        // The answer comes within a fraction of a millisecond from a local server; one that does
        // not answer within kWaitMs leaves the key to be dated by when it is handled.
        constexpr int kWaitMs = 200;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        for (;;) {
            // The queue is emptied before each sleep, because an event that xcb has already read
            // from the socket would not wake poll().
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // The top bit of response_type only marks events sent by another client, so it is
                // masked off before the type is compared.
                const bool answer = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                    reinterpret_cast<xcb_property_notify_event_t*>(event)->window == window_;
                // The time is copied out before the event is freed: xcb hands events over as
                // memory that the caller must release.
                const quint64 time = answer ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
                std::free(event);
                if (answer) {
                    return time;
                }
            }
            if (xcb_connection_has_error(connection_)) {
                return fail();
            }
            // Worked out anew on each turn, so an early wake-up does not lengthen the wait: with
            // 50 ms gone, poll() sleeps 150 at most.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                return std::nullopt;
            }
            pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&readable, 1, int(left));
        }
    }

private:
    bool open() {
        if (connection_) {
            return true;
        }
        if (broken_ || QGuiApplication::platformName() != QStringLiteral("xcb")) {
            return false;
        }
        // The display Qt's X11 layer connected to: the one named by -display, else DISPLAY.
        const QByteArray display = displayName();
        int screenNumber = 0;
        // xcb_connect() returns an object even when it fails, so the error state is asked instead
        // of testing for null, and fail() must still disconnect it.
        connection_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
        if (xcb_connection_has_error(connection_)) {
            fail();
            return false;
        }
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        // Steps to the screen that the display name chose: for ":0.1" screenNumber is 1 and the
        // loop moves on once.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
            xcb_screen_next(&screens);
        }
        if (screens.rem <= 0) {
            fail();
            return false;
        }
        window_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        static const char kAtom[] = "_MOVIK_SERVER_TIME";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(kAtom), kAtom), nullptr);
        if (!reply) {
            fail();
            return false;
        }
        atom_ = reply->atom;
        std::free(reply);
        return true;
    }

    static QByteArray displayName() {
        const QStringList arguments = QCoreApplication::arguments();
        const qsizetype at = arguments.indexOf(QStringLiteral("-display"));
        if (at >= 0 && at + 1 < arguments.size()) {
            return arguments.at(at + 1).toLocal8Bit();
        }
        return qgetenv("DISPLAY");
    }

    // Marks the clock as broken, so open() refuses from now on without connecting again; the
    // nullopt lets now() return the call directly.
    std::nullopt_t fail() {
        if (connection_) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
        broken_ = true;
        return std::nullopt;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t atom_ = 0;
    bool broken_ = false;
};

#endif

} // namespace

namespace window_clock {

std::optional<quint64> now() {
    if (const auto& clock = testClock()) {
        return clock();
    }
#if defined(Q_OS_WIN)
    return quint64(::GetTickCount());
#elif defined(MOVIK_HAVE_XCB)
    static ServerClock server;
    return server.now();
#else
    return std::nullopt;
#endif
}

void setForTesting(std::function<std::optional<quint64>()> clock) {
    testClock() = std::move(clock);
}

} // namespace window_clock
