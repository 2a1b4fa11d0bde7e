/*
 * Drives a VellumWindow, and then HostMain, through a running Qt event loop and checks what the
 * window sets up, where it sends events and in which order it lets go of its parts. A probe hands
 * the window a factory; the bridge built there reports back through a log and a counter that the
 * probe keeps. View resizes, the entry point and posted messages take effect only as the loop
 * runs, so the tests wait with spinUntil before they look. Tests that run the loop to its own end
 * first set a timer that quits it.
 */
#include "host/host_program.h"
#include "host/vellum_window.h"
#include "vellum/test_modules.h"

#include "support/run_task.h"
#include "vellum/display_plugin.h"
#include "vellum/engine.h"
#include "vellum/view_controller.h"
#include "vellum/window_manager_plugin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// A bridge that writes down when it delivers and when it goes.
class RecordingBridge : public TapBridge {
public:
    // The log is shared, so its entries can still be read after the bridge is gone. The counter is
    // a plain pointer into the probe, which therefore has to outlive the bridge.
    RecordingBridge(std::shared_ptr<std::vector<std::string>> log, int* deliveries) : log_(std::move(log)), deliveries_(deliveries) {}
    ~RecordingBridge() override { log_->push_back("bridge released"); }
    void DeliverQueuedResults() override { ++*deliveries_; }

private:
    std::shared_ptr<std::vector<std::string>> log_;
    int* deliveries_;
};

// Declare the probe before the window that uses its factory: locals go in reverse order, so the
// window and its bridge are then destroyed while the counter still exists.
struct BridgeProbe {
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    int deliveries = 0;
    QWidget* window = nullptr;
    Messenger* messenger = nullptr;

    // The factory captures this probe by address, so the probe must not be copied or moved between
    // handing out the factory and the window calling it.
    TapBridgeFactory factory() {
        return [this](Messenger& engineMessenger, QWidget* hostWindow) -> std::unique_ptr<TapBridge> {
            messenger = &engineMessenger;
            window = hostWindow;
            return std::make_unique<RecordingBridge>(log, &deliveries);
        };
    }
};

// Ends the event loop should a test's own ending never come; gone with the test.
class SafetyNet {
public:
    // After 10 seconds the timer quits the loop, so a window that never closes gives a finished
    // run instead of one that hangs.
    SafetyNet() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, QCoreApplication::instance(), &QCoreApplication::quit);
        timer_.start(10000);
    }

private:
    QTimer timer_;
};

// Looks at visibility and not at mere existence, so hidden top-level widgets left by other tests
// do not count.
bool anyTopLevelVisible() {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget* widget) { return widget->isVisible(); });
}

} // namespace

TEST(VellumWindow, StartsTheEngineInAHiddenWindowThatItsViewFills) {
    BridgeProbe probe;
    VellumWindow window(testProject(), probe.factory());
    ASSERT_TRUE(window.CreateHostWindow(kHostWindowTitle, kHostWindowOrigin, kHostWindowSize));

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("棠栖 · 门店工作台"));
    EXPECT_EQ(window.size(), QSize(1440, 900)); // Qt applies the display's scale itself
    ViewController* controller = window.viewController();
    ASSERT_NE(controller, nullptr);
    QWidget* view = controller->view();
    EXPECT_EQ(view->parentWidget(), &window);
    EXPECT_EQ(view->geometry(), window.ClientRect());
    // The factory must have been called with this very window and with the messenger of the engine
    // that the controller owns, not with copies or another engine's.
    EXPECT_EQ(probe.window, &window);
    EXPECT_EQ(probe.messenger, controller->engine()->messenger());
    EXPECT_NE(controller->engine()->plugin(QString::fromLatin1(kDisplayPluginName)), nullptr);
    EXPECT_NE(controller->engine()->plugin(QString::fromLatin1(kWindowManagerPluginName)), nullptr);

    // The entry point runs after all that, and the window is still hidden then.
    ASSERT_TRUE(spinUntil([&] { return view->property("entryPoint").isValid(); }));
    EXPECT_FALSE(view->property("windowVisibleAtEntry").toBool());

    window.show();
    window.resize(900, 640);
    // The window first shrinks from 1440 x 900 to 900 x 640 and then grows to 1200 x 800, so the
    // view has to follow in both directions and keep its origin at 0, 0.
    ASSERT_TRUE(spinUntil([&] { return view->geometry() == QRect(0, 0, 900, 640); }));
    window.resize(1200, 800);
    ASSERT_TRUE(spinUntil([&] { return view->geometry() == QRect(0, 0, 1200, 800); }));
}

// Activating the window gives the view the keyboard; what inside it had the focus keeps it, and
// the view, a frame around the application, is no Tab stop.
TEST(VellumWindow, ActivationKeepsTheFocusWhereItWasInsideTheView) {
    VellumWindow window(testProject());
    ASSERT_TRUE(window.CreateHostWindow(kHostWindowTitle, kHostWindowOrigin, kHostWindowSize));
    QWidget* view = window.viewController()->view();
    // The fields are created in this order because Qt's Tab order follows creation: first, then
    // second.
    auto* first = new QLineEdit(view);
    auto* second = new QLineEdit(view);
    second->move(0, 60);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The second field gets the focus, so a window that merely focused the first field on
    // activation would fail the check below.
    second->setFocus();

    // Another window takes the activation away, which makes the next activation of the tested
    // window a real change.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), second);

    // Sent to the window handle, the key goes to whatever has the focus. Tab from the last field
    // wraps to the first one; if the view were a Tab stop, the focus would land on the view
    // instead.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

// Uses two windows, one with a bridge and one without, and counts in an engine hook the tap-result
// events that get through to the engine. The hook returns false, so it only watches and does not
// consume the event.
TEST(VellumWindow, RoutesTapResultMessagesToTheBridgeElseToTheEngine) {
    BridgeProbe probe;
    VellumWindow withBridge(testProject(), probe.factory());
    ASSERT_TRUE(withBridge.CreateHostWindow(kHostWindowTitle, kHostWindowOrigin, kHostWindowSize));
    int engineSaw = 0;
    QObject hookOwner;
    withBridge.viewController()->engine()->addTopLevelWindowHook(&hookOwner, [&engineSaw](QWidget*, QEvent* event) {
        engineSaw += event->type() == kTapResultMessage ? 1 : 0;
        return false;
    });
    // postEvent takes ownership of the event, so it must be allocated with new and not deleted
    // here.
    QCoreApplication::postEvent(&withBridge, new QEvent(kTapResultMessage));
    ASSERT_TRUE(spinUntil([&] { return probe.deliveries == 1; }));
    // Read only after the delivery was seen, when the event has already been routed; an earlier
    // look would find 0 whatever the routing.
    EXPECT_EQ(engineSaw, 0);

    VellumWindow withoutBridge(testProject());
    ASSERT_TRUE(withoutBridge.CreateHostWindow(kHostWindowTitle, kHostWindowOrigin, kHostWindowSize));
    EXPECT_EQ(withoutBridge.tapBridge(), nullptr);
    int sawWithoutBridge = 0;
    withoutBridge.viewController()->engine()->addTopLevelWindowHook(&hookOwner, [&sawWithoutBridge](QWidget*, QEvent* event) {
        sawWithoutBridge += event->type() == kTapResultMessage ? 1 : 0;
        return false;
    });
    QCoreApplication::postEvent(&withoutBridge, new QEvent(kTapResultMessage));
    ASSERT_TRUE(spinUntil([&] { return sawWithoutBridge == 1; }));
    // Still 1: the message to the second window did not reach the first window's bridge.
    EXPECT_EQ(probe.deliveries, 1);
}

// The three parties write into one log, so the final comparison checks their order as well as
// their presence. The lambdas hold the log by shared pointer and do not depend on the probe.
TEST(VellumWindow, ClosingReleasesTheBridgeThenTheEngineThenQuits) {
    BridgeProbe probe;
    auto window = std::make_unique<VellumWindow>(testProject(), probe.factory());
    ASSERT_TRUE(window->CreateHostWindow(kHostWindowTitle, kHostWindowOrigin, kHostWindowSize));
    window->SetQuitWhenClosed(true);
    auto log = probe.log;
    QObject::connect(window->viewController()->engine(), &QObject::destroyed, [log]() { log->push_back("engine released"); });
    // The application object outlives this test, so the connection is kept and cut after exec;
    // otherwise later loops would go on writing to this log.
    const auto quitConnection =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [log]() { log->push_back("quit"); });

    window->show();
    // The close is queued for the first turn of the loop. Closing before exec would ask a loop to
    // quit that is not running yet, and exec would then wait for the safety net.
    QTimer::singleShot(0, window.get(), [&window]() { window->close(); });
    SafetyNet safetyNet;
    QApplication::exec();
    QObject::disconnect(quitConnection);

    EXPECT_EQ(*log, (std::vector<std::string>{"bridge released", "engine released", "quit"}));
    // The window object itself still exists here; closing has emptied it of its controller and its
    // handle.
    EXPECT_EQ(window->viewController(), nullptr);
    EXPECT_EQ(window->WindowHandle(), nullptr);
    EXPECT_FALSE(window->isVisible());
}

// Covers two failures, a module name that cannot be found and a module that lacks the entry point.
// Both must give exit code 1 and leave nothing on the screen.
TEST(HostMain, ExitsWithOneAndNoWindowWhenTheModuleCannotStart) {
    EXPECT_EQ(HostMain(testProject("no_such_module")), 1);
    EXPECT_FALSE(anyTopLevelVisible());
    EXPECT_EQ(HostMain(testProject("vellum_test_module_without_entry")), 1);
    EXPECT_FALSE(anyTopLevelVisible());
}

TEST(HostMain, ExitsWithZeroWhenTheApplicationClosesTheWindow) {
    SafetyNet safetyNet;
    EXPECT_EQ(HostMain(testProject("vellum_test_module", "vellum_test_close_at_start")), 0);
}
