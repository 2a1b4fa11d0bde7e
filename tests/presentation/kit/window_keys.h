#pragma once

// Keys as the window system delivers them: each press and release to the window, which hands it
// to its focused widget at the moment it arrives (a key that moves the focus sends the next key
// elsewhere), as a scanner's keys reach the program.

#include "presentation/kit/kit_fixture.h"

namespace kit_testing {

// `key` pressed and released at `timestamp`, through the window of the focused widget (else the
// active window).
inline void keyAt(quint64 timestamp, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& text = {}) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QKeyEvent event(type, key, modifiers, text);
        event.setTimestamp(timestamp);
        QObject* receiver = target->window()->windowHandle() ? static_cast<QObject*>(target->window()->windowHandle())
                                                             : static_cast<QObject*>(target);
        QApplication::sendEvent(receiver, &event);
    }
}

// How far apart a person's keys come at the quickest: a test that presses keys in turn spaces them so,
// on one test clock (two Enters a few milliseconds apart are a scanner's CR LF).
inline constexpr qint64 kPersonPaceMs = 150;

// `key` pressed by a person, a person's pace after the key before it on `clock`, through the window.
inline void personKey(ManualSteadyClock& clock, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    clock.advance(kPersonPaceMs);
    keyAt(quint64(clock.now()), key, modifiers);
}

// `text` (digits and Latin letters) typed by a person through the window, each key a person's pace
// after the one before it on `clock`.
inline void personTypes(ManualSteadyClock& clock, const QString& text) {
    for (const QChar c : text) {
        clock.advance(kPersonPaceMs);
        keyAt(quint64(clock.now()), Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    }
}

// `text` (digits and Latin letters) typed through the window, every key stamped `timestamp`.
inline void typeAt(quint64 timestamp, const QString& text) {
    for (const QChar c : text) {
        keyAt(timestamp, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    }
}

// A code as a barcode scanner sends it, every key through the window: its characters with one
// stamp, then its suffix as scanCode() sends it.
inline void scanThroughWindow(ManualSteadyClock& clock, const QString& code, qint64 gapMs = 5) {
    typeAt(clock.now(), code);
    settle();
    scanCode(clock, QString(), gapMs);
}

} // namespace kit_testing
