// How the input clock tells an event handled at once, whose difference to the steady clock is the
// offset, from one that waited in the queue: only the first event to come while the UI thread
// waited for input counts.

#include "kit_fixture.h"

#include <QInputMethodQueryEvent>
#include <QTimerEvent>

#include <functional>
#include <memory>

namespace {

class InputClockTest : public kit_testing::ThemedTest {};

TEST_F(InputClockTest, OnlyAKeyThatCameWhileTheThreadWaitedDatesTheKeysAfterIt) {
    struct Case {
        const char* name;
        std::function<void(kit_testing::ManualSteadyClock&, QWindow&)> before; // what the key followed
        bool dated; // whether a key pressed after it has a time
    };
    const Case cases[] = {
        {"it came while the thread waited", [](auto& clock, auto&) { clock.waitForInput(); }, true},
        {"its shortcut check and the input method's question came first",
         [](auto& clock, QWindow& window) {
             clock.waitForInput();
             QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
             QCoreApplication::sendEvent(&window, &override);
             QInputMethodQueryEvent query(Qt::ImEnabled);
             QCoreApplication::sendEvent(&window, &query);
         },
         true},
        {"the thread woke with nothing to handle and announced its wait again just before it",
         [](auto& clock, auto&) {
             clock.waitForInput();
             clock.waitForInput(0);
         },
         true},
        {"the thread found it queued as it came back from work (a wait announced, none made)",
         [](auto& clock, auto&) { clock.waitForInput(1); }, false},
        {"a timer ran after the wait, before it",
         [](auto& clock, QWindow& window) {
             clock.waitForInput();
             QTimerEvent timer(1);
             QCoreApplication::sendEvent(&window, &timer);
         },
         false},
        {"no wait at all", [](auto&, auto&) {}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        kit_testing::ManualSteadyClock clock;
        QWindow window;
        // Made before it is handled, as the window system makes it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        row.before(clock, window);
        press.setTimestamp(quint64(clock.now()));
        QCoreApplication::sendEvent(&window, &press);
        clock.advance(80);
        release.setTimestamp(quint64(clock.now()));
        QCoreApplication::sendEvent(&window, &release); // the press is learned from once handled
        clock.advance(500);
        EXPECT_EQ(InputClock::steadyTimeOf(quint64(clock.now())).has_value(), row.dated);
    }
}

} // namespace
