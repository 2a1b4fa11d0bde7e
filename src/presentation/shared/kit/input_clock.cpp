#include "presentation/shared/kit/input_clock.h"

#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QInputEvent>

namespace {

struct Learned {
    std::optional<qint64> offset; // steady time less the stamp, for an event handled at once
    qint64 confirmedAt = 0;       // steady time when an event last showed that offset (or less)
};

Learned& learned() {
    static Learned state;
    return state;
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
    const qint64 offset = now - qint64(timestamp);
    if (state.offset && offset >= *state.offset && offset - *state.offset <= kPromptMs) {
        state.confirmedAt = now; // handled at once, as learned
    } else if (!state.offset || offset < *state.offset || offset - *state.offset > kJumpMs ||
               now - state.confirmedAt > kStaleMs) {
        state.offset = offset;
        state.confirmedAt = now;
    }
}

void InputClock::forget() {
    learned() = {};
}

bool InputClock::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // An event the program makes carries no stamp; one it passes on carries the old stamp,
        // which only looks late.
        observe(static_cast<QInputEvent*>(event)->timestamp());
        break;
    default:
        break;
    }
    return false;
}
