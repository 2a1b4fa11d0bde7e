#include "presentation/shared/kit/input_clock.h"

#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QInputEvent>

namespace {

// A difference between the steady time at which an event was handled and its stamp.
struct Seen {
    qint64 offset = 0;
    qint64 at = 0; // steady time when it was seen
};

struct Learned {
    std::optional<qint64> offset;  // steady time less the stamp, for an event handled at once
    std::optional<Seen> larger;    // a larger offset that events have shown since, not yet believed
    std::optional<Seen> unlearned; // the event being handled, learned from when the next arrives
};

Learned& learned() {
    static Learned state;
    return state;
}

void learn(Learned& state, const Seen& seen) {
    if (!state.offset || seen.offset <= *state.offset + InputClock::kPromptMs) {
        // Handled at once, or sooner than the offset allows: the offset holds, or was too large.
        state.offset = state.offset ? qMin(*state.offset, seen.offset) : seen.offset;
        state.larger.reset();
        return;
    }
    if (!state.larger) {
        state.larger = seen;
        return;
    }
    if (seen.offset <= state.larger->offset + InputClock::kPromptMs) {
        // Agrees with the larger offset (an event handled later still tells nothing).
        state.larger->offset = qMin(state.larger->offset, seen.offset);
        if (seen.at - state.larger->at >= InputClock::kCorroborateMs) {
            state.offset = state.larger->offset;
            state.larger.reset();
        }
    }
}

} // namespace

void InputClock::install(QApplication& app) {
    if (app.findChild<InputClock*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    app.installEventFilter(new InputClock(&app));
}

std::optional<qint64> InputClock::steadyTimeOf(quint64 timestamp) {
    const Learned& state = learned();
    if (timestamp == 0 || !state.offset) {
        return std::nullopt;
    }
    return qint64(timestamp) + *state.offset;
}

void InputClock::observe(quint64 timestamp) {
    if (timestamp == 0) {
        return;
    }
    Learned& state = learned();
    const qint64 now = Sheet::steadyNow();
    if (state.unlearned) {
        learn(state, *state.unlearned);
    }
    state.unlearned = Seen{now - qint64(timestamp), now};
}

void InputClock::forget() {
    learned() = {};
}

bool InputClock::eventFilter(QObject* watched, QEvent* event) {
    // Where the window system delivers an event: its window, before any widget. Events the
    // program sends to widgets carry no stamp, or the stamp of the event they pass on.
    if (watched->isWidgetType() || !watched->isWindowType()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        observe(static_cast<QInputEvent*>(event)->timestamp());
        break;
    default:
        break;
    }
    return false;
}
