#pragma once

// Shared by the kit's tests: the brand theme for the length of a test, and PNG shots of widgets
// under <build>/gallery/ for a person to look at.

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/window_clock.h"
#include "presentation/shared/sheet_host.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QInputDevice>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// Whether a widget shows its focus as a ring: among the pixels that change clearly (a colour
// channel by 48 or more) between its look with the focus and its look without, one connected run
// outlines a box at least 8 px each way, along at least half of each of the box's four sides. A
// faint frame, a hairline that shifts its shade or a bar along one side is no ring; a ring round a
// row or a card inside the widget is, whatever else changes elsewhere in it.
inline bool showsRing(const QImage& focused, const QImage& unfocused) {
    if (focused.size() != unfocused.size() || focused.isNull()) {
        return false;
    }
    const QImage with = focused.convertToFormat(QImage::Format_RGB32);
    const QImage without = unfocused.convertToFormat(QImage::Format_RGB32);
    const int width = with.width();
    const int height = with.height();
    constexpr int kClear = 48;
    // 0: unchanged, -1: changed and not yet in a run, n > 0: in run n.
    std::vector<int> runs(std::size_t(width) * std::size_t(height), 0);
    const auto at = [width](int x, int y) { return std::size_t(y) * std::size_t(width) + std::size_t(x); };
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) >= kClear || std::abs(qGreen(a[x]) - qGreen(b[x])) >= kClear ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) >= kClear) {
                runs[at(x, y)] = -1;
            }
        }
    }
    int run = 0;
    std::vector<QPoint> stack;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (runs[at(x, y)] != -1) {
                continue;
            }
            ++run;
            QRect box(x, y, 1, 1);
            runs[at(x, y)] = run;
            stack.assign(1, QPoint(x, y));
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                box |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx >= 0 && ny >= 0 && nx < width && ny < height && runs[at(nx, ny)] == -1) {
                            runs[at(nx, ny)] = run;
                            stack.emplace_back(nx, ny);
                        }
                    }
                }
            }
            if (box.width() < 8 || box.height() < 8) {
                continue;
            }
            // How many places along a side the run passes within 4 px of that side.
            const auto along = [&](bool horizontal, bool farSide) {
                const int length = horizontal ? box.width() : box.height();
                int marked = 0;
                for (int i = 0; i < length; ++i) {
                    for (int depth = 0; depth < 4; ++depth) {
                        const int across = farSide ? (horizontal ? box.bottom() : box.right()) - depth
                                                   : (horizontal ? box.top() : box.left()) + depth;
                        if (runs[horizontal ? at(box.left() + i, across) : at(across, box.top() + i)] == run) {
                            ++marked;
                            break;
                        }
                    }
                }
                return 2 * marked >= length;
            };
            if (along(true, false) && along(true, true) && along(false, false) && along(false, true)) {
                return true;
            }
        }
    }
    return false;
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

// A themed test with a page in an active 1080×760 window, over which sheets open. fillPage puts
// the page's controls in its column before the window shows.
class PageWindowTest : public ThemedTest {
protected:
    void SetUp() override {
        ThemedTest::SetUp();
        window_ = std::make_unique<QWidget>();
        window_->resize(1080, 760);
        auto* column = new QVBoxLayout(window_.get());
        page_ = new QWidget(window_.get());
        fillPage(new QVBoxLayout(page_));
        column->addWidget(page_);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        ThemedTest::TearDown();
    }
    virtual void fillPage(QVBoxLayout* column) = 0;

    std::unique_ptr<QWidget> window_;
    QPointer<QWidget> page_;
};

// The sheets' steady clock, moved by hand while this lives, and the window system's clock with it
// (the one the test's keys are stamped on): a test says how long a sheet has been on screen when
// Enter reaches it. Each one starts far past the one before, so that keys stamped with its time
// never seem to follow those of an earlier test. `windowShift` is how far the window system's
// clock stands from the steady one.
class ManualSteadyClock {
public:
    ManualSteadyClock() : now_(nextStart()) {
        Sheet::setSteadyClock([this] { return now_; });
        window_clock::setForTesting([this] { return std::optional<quint64>(quint64(now_ + windowShift)); });
    }
    ~ManualSteadyClock() {
        Sheet::setSteadyClock({});
        window_clock::setForTesting({});
    }
    ManualSteadyClock(const ManualSteadyClock&) = delete;
    ManualSteadyClock& operator=(const ManualSteadyClock&) = delete;
    void advance(qint64 milliseconds) { now_ += milliseconds; }
    qint64 now() const { return now_; }
    qint64 windowShift = 0;
    // The UI thread has nothing to do and waits `milliseconds` for input.
    void waitForInput(qint64 milliseconds = 5) { advance(milliseconds); }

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

// How a press comes marked. Qt's X11 layer marks a press as a repeat of the key held down when it
// is already queued behind its key's release and carries the same stamp: a scanner's LF, pressed
// in the same millisecond as its CR, comes marked so.
enum class Press { fresh, markedRepeat };

// An Enter key pressed and released at `timestamp` (milliseconds; 0: no time, as the program's
// own events have), sent where the keyboard's and a scanner's keys go: the focused widget, or the
// active window when nothing has the focus. Every press and release is built in one place, as Qt
// builds each key event in the same stack slot, so two presses share an address as they do in
// the program (a sanitizer's stack would give each call a slot of its own).
inline void enterAt(quint64 timestamp, Qt::Key key = Qt::Key_Return, KeyRoute route = KeyRoute::window,
                    Press press = Press::fresh) {
    static std::optional<QKeyEvent> event;
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!target) {
            return;
        }
        const bool repeat = type == QEvent::KeyPress && press == Press::markedRepeat;
        event.emplace(type, key, modifiers, QStringLiteral("\r"), repeat);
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

// A scanner's CR LF suffix, two Enters `gapMs` apart stamped with `clock`'s time (what the first
// one starts runs in between). A fast scanner's CR and LF often share a stamp (0 ms); on X11 its
// LF then comes marked as a repeat of the CR (`lf`), the same key. The CR comes while the UI
// thread waits; the LF, sent as soon as the CR has been handled, does not.
inline void crLf(ManualSteadyClock& clock, qint64 gapMs = 5, Press lf = Press::fresh) {
    enterAt(clock, Qt::Key_Return);
    settle();
    clock.advance(gapMs);
    enterAt(clock.now(), lf == Press::markedRepeat ? Qt::Key_Return : Qt::Key_Enter, KeyRoute::window, lf);
    settle();
}

// A code as a barcode scanner sends it: typed where the focus is, then its CR LF suffix (see
// crLf); then the operator takes 400 ms to aim at the next code.
inline void scanCode(ManualSteadyClock& clock, const QString& code, qint64 gapMs = 5, Press lf = Press::fresh) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, code);
    crLf(clock, gapMs, lf);
    clock.advance(400);
}

} // namespace kit_testing
