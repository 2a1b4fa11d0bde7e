#include "presentation/shared/kit/input_clock.h"

#include "presentation/shared/sheet_host.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QInputEvent>

namespace {

// An event from the window system, as it was handled.
struct Seen {
    qint64 difference = 0; // the steady time at which it was handled, less its stamp
    bool handledAtOnce = false;
};

struct Learned {
    std::optional<qint64> offset;  // the smallest difference since the last jump
    bool believed = false;         // an event handled at once has shown the offset
    std::optional<quint64> stamp;  // the latest stamp seen
    std::optional<Seen> unlearned; // the event being handled, learned from when the next arrives
    // The UI thread went to wait for input then, and has handled nothing since.
    std::optional<qint64> waitingSince;
};

Learned& learned() {
    static Learned state;
    return state;
}

void learn(Learned& state, const Seen& seen) {
    if (!state.offset || seen.difference < *state.offset - InputClock::kPromptMs) {
        // The first event, or the window system's clock moved forward: a new offset, believed if
        // this event was handled at once.
        state.offset = seen.difference;
        state.believed = seen.handledAtOnce;
    } else if (seen.difference <= *state.offset + InputClock::kPromptMs) {
        // The same offset: an event handled at once confirms it.
        state.offset = qMin(*state.offset, seen.difference);
        state.believed = state.believed || seen.handledAtOnce;
    } else if (seen.handledAtOnce &&
               (!state.believed || seen.difference > *state.offset + InputClock::kJumpMs)) {
        // The offset was in doubt, or the window system's clock went back: an event handled at
        // once shows where it stands now.
        state.offset = seen.difference;
        state.believed = true;
    } else if (seen.difference > *state.offset + InputClock::kJumpMs) {
        // The clock went back, or the event waited through a long stall: the next event handled
        // at once tells which.
        state.believed = false;
    }
    // Otherwise the event waited in the queue: that tells nothing of the offset.
}

void observe(quint64 timestamp, bool handledAtOnce) {
    Learned& state = learned();
    const qint64 now = Sheet::steadyNow();
    if (state.unlearned) {
        learn(state, *state.unlearned);
    }
    if (state.stamp && timestamp + quint64(InputClock::kPromptMs) < *state.stamp) {
        // The window system's clock went back (wrapped, restarted): what was learned is void.
        state.offset.reset();
        state.believed = false;
    }
    state.stamp = timestamp;
    state.unlearned = Seen{now - qint64(timestamp), handledAtOnce};
}

// What the window system sends along with a key before the key itself.
bool comesWithAKey(const QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::InputMethodQuery:
        return true;
    default:
        return false;
    }
}

bool isInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

void InputClock::install(QApplication& app) {
    if (app.findChild<InputClock*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    auto* filter = new InputClock(&app);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app.thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, filter,
                [] {
                    // It may wake and announce again with nothing handled (a wake-up from the
                    // window system's connection that brought no event yet): it waits still.
                    std::optional<qint64>& waitingSince = learned().waitingSince;
                    if (!waitingSince) {
                        waitingSince = Sheet::steadyNow();
                    }
                });
    }
    app.installEventFilter(filter);
}

std::optional<qint64> InputClock::steadyTimeOf(quint64 timestamp) {
    const Learned& state = learned();
    if (timestamp == 0 || !state.offset || !state.believed) {
        return std::nullopt;
    }
    const qint64 at = qint64(timestamp) + *state.offset;
    if (at > Sheet::steadyNow() + kPromptMs) {
        return std::nullopt; // a stamp from after a jump forward
    }
    return at;
}

void InputClock::forget() {
    learned() = {};
}

bool InputClock::eventFilter(QObject* watched, QEvent* event) {
    Learned& state = learned();
    // Where the window system delivers an event: its window, before any widget. Events the
    // program sends to widgets carry no stamp, or the stamp of the event they pass on.
    if (isInput(event) && !watched->isWidgetType() && watched->isWindowType()) {
        const bool handledAtOnce =
            state.waitingSince && Sheet::steadyNow() - *state.waitingSince >= kWaitedMs;
        state.waitingSince.reset();
        if (const quint64 timestamp = static_cast<QInputEvent*>(event)->timestamp()) {
            observe(timestamp, handledAtOnce);
        }
    } else if (!comesWithAKey(event)) {
        state.waitingSince.reset(); // something else was handled first
    }
    return false;
}
