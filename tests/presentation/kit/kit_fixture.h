#pragma once

// Shared by the kit's tests: the brand theme for the length of a test, and PNG shots of widgets
// under <build>/gallery/ for a person to look at.

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/input_clock.h"
#include "presentation/shared/sheet_host.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QInputDevice>
#include <QKeyEvent>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <utility>

namespace kit_testing {

inline QString galleryPath(const QString& name) {
    QDir build(QCoreApplication::applicationDirPath());
    build.cdUp();
    build.mkpath(QStringLiteral("gallery"));
    return build.filePath(QStringLiteral("gallery/") + name + QStringLiteral(".png"));
}

// Lays `widget` out at `size` (shown offscreen), lets it settle and saves it as a PNG.
inline void shoot(QWidget* widget, const QString& name, QSize size = {}) {
    if (size.isValid()) {
        widget->resize(size);
    }
    widget->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->grab().save(galleryPath(name))) << name.toStdString();
}

// Lets the posted events run, and the events they post in turn.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Where `widget` is drawn: its rectangle in its window's coordinates, cut by each parent it lies
// in (a scroll area's viewport, a panel). Empty when it is hidden.
inline QRect shownRect(const QWidget* widget) {
    if (!widget->isVisible()) {
        return {};
    }
    const QWidget* window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    }
    return shown & window->rect();
}

// Whether the whole of `widget` is drawn, nothing of it cut by a parent.
inline bool shownWhole(const QWidget* widget) {
    return widget->isVisible() && shownRect(widget) == QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Lets nested layouts settle: each level asks its parent to lay out again in a later pass.
inline void settleLayouts() {
    for (int pass = 0; pass < 6; ++pass) {
        QCoreApplication::processEvents();
    }
}

// The widget named `name` inside `root`; a failed expectation when there is none.
template <typename T = QWidget>
T* findNamed(const QWidget* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// The brand theme on the application while this lives; the look found before is put back after,
// so that the other tests of the executable see the plain application.
class BrandTheme {
public:
    BrandTheme() : font_(QApplication::font()), palette_(QApplication::palette()), styleSheet_(qApp->styleSheet()) {
        Brand::apply(*qApp);
    }
    ~BrandTheme() {
        qApp->setStyleSheet(styleSheet_);
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }
    BrandTheme(const BrandTheme&) = delete;
    BrandTheme& operator=(const BrandTheme&) = delete;

private:
    QFont font_;
    QPalette palette_;
    QString styleSheet_;
};

// The brand theme for the length of one test.
class ThemedTest : public ::testing::Test {
protected:
    void SetUp() override { theme_.emplace(); }
    void TearDown() override { theme_.reset(); }

private:
    std::optional<BrandTheme> theme_;
};

// The sheets' steady clock, moved by hand while this lives: a test says how long a sheet has
// been on screen when Enter reaches it. Each one starts far past the one before, so that keys
// stamped with its time never seem to follow those of an earlier test; what the input clock
// learned on the other clock is forgotten on both changes.
class ManualSteadyClock {
public:
    ManualSteadyClock() : now_(nextStart()) {
        Sheet::setSteadyClock([this] { return now_; });
        InputClock::forget();
    }
    ~ManualSteadyClock() {
        Sheet::setSteadyClock({});
        InputClock::forget();
    }
    ManualSteadyClock(const ManualSteadyClock&) = delete;
    ManualSteadyClock& operator=(const ManualSteadyClock&) = delete;
    void advance(qint64 milliseconds) { now_ += milliseconds; }
    qint64 now() const { return now_; }
    // The UI thread has nothing to do and waits `milliseconds` for input, as its event loop does
    // (the dispatcher's aboutToBlock): the next event from the window system, sent with nothing
    // handled before it, comes while it waits and is handled at once. An event sent without this
    // was queued while the thread worked, and is handled late.
    void waitForInput(qint64 milliseconds = 5) {
        QInputDevice::primaryKeyboard(); // made at start-up by the window system, not by its first key
        emit QAbstractEventDispatcher::instance()->aboutToBlock();
        advance(milliseconds);
    }

private:
    static qint64 nextStart() {
        static qint64 start = 1'000'000;
        return std::exchange(start, start + 1'000'000'000);
    }

    qint64 now_;
};

// Where a test's key goes in: through the window, as the window system delivers it (the window
// first, then its focused widget and up its parents, one event all the way), or straight to the
// focused widget, as a program sends one.
enum class KeyRoute { window, widget };

// An Enter key pressed and released at `timestamp` (milliseconds; 0: no time, as the program's
// own events have), sent where the keyboard's and a scanner's keys go: the focused widget, or the
// active window when nothing has the focus. Every press and release is built in one place, as Qt
// builds each key event in the same stack slot, so two presses share an address as they do in
// the program (a sanitizer's stack would give each call a slot of its own).
inline void enterAt(quint64 timestamp, Qt::Key key = Qt::Key_Return, KeyRoute route = KeyRoute::window) {
    static std::optional<QKeyEvent> event;
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!target) {
            return;
        }
        event.emplace(type, key, modifiers, QStringLiteral("\r"));
        event->setTimestamp(timestamp);
        QObject* receiver = target;
        if (route == KeyRoute::window && target->window()->windowHandle()) {
            receiver = target->window()->windowHandle();
        }
        QApplication::sendEvent(receiver, &*event);
        event.reset();
    }
}

// An Enter pressed now, stamped with `clock`'s time, that finds the UI thread waiting for input, as
// a keyboard's at an idle counter does.
inline void enterAt(ManualSteadyClock& clock, Qt::Key key = Qt::Key_Return, KeyRoute route = KeyRoute::window) {
    clock.waitForInput();
    enterAt(quint64(clock.now()), key, route);
}

// A code as a barcode scanner sends it: typed where the focus is, then its CR LF suffix, two
// Enters `gapMs` apart stamped with `clock`'s time (what the first one starts runs in between);
// then the operator takes 400 ms to aim at the next code. A fast scanner's CR and LF often share
// a stamp (0 ms). The CR comes while the UI thread waits; the LF, sent as soon as the CR has been
// handled, does not.
inline void scanCode(ManualSteadyClock& clock, const QString& code, qint64 gapMs = 5) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, code);
    enterAt(clock, Qt::Key_Return);
    settle();
    clock.advance(gapMs);
    enterAt(clock.now(), Qt::Key_Enter);
    settle();
    clock.advance(400);
}

} // namespace kit_testing
