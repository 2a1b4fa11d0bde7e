/*
 * Drives the window-manager plug-in on a real top-level widget and checks the window's state, its
 * position and the events reported. The fixture passes its events to the plug-in first, so changes
 * made directly on the window are noticed too.
 */
#include "window_fixture.h"

#include "support/run_task.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace testing_support;

TEST(WindowManagerPlugin, ReportsStateChangesAsTheWindowSeesThem) {
    FixtureWindow window;
    std::vector<WindowEvent> events;
    QObject::connect(window.windowManager, &WindowManagerPlugin::windowEvent, [&events](WindowEvent event) {
        // Moves and resizes come along with state changes in numbers that depend on the platform,
        // so only the state events are compared.
        if (event != WindowEvent::resize && event != WindowEvent::move) {
            events.push_back(event);
        }
    });

    window.windowManager->maximize();
    EXPECT_TRUE(window.windowManager->isMaximized());
    window.windowManager->maximize(); // no change, no event
    // The plug-in learns of this through the window's own event, and must report the unmaximize
    // just the same.
    window.setWindowState(Qt::WindowNoState); // changed behind the plug-in's back (double-click, system)
    window.windowManager->setFullScreen(true);
    window.windowManager->setFullScreen(false);
    window.windowManager->minimize();
    window.windowManager->restore();

    EXPECT_EQ(events, (std::vector<WindowEvent>{WindowEvent::maximize, WindowEvent::unmaximize, WindowEvent::enterFullScreen,
                                                WindowEvent::leaveFullScreen, WindowEvent::minimize, WindowEvent::restore}));
}

TEST(WindowManagerPlugin, ClosesQueuedAndKeepsAShownWindowShownWhenItsFlagsChange) {
    FixtureWindow window;
    window.windowManager->show();
    ASSERT_TRUE(window.isVisible());

    window.windowManager->setAsFrameless();
    EXPECT_TRUE(window.windowManager->isFrameless());
    EXPECT_TRUE(window.isVisible());

    window.windowManager->close();
    EXPECT_TRUE(window.isVisible()); // not inside the caller
    ASSERT_TRUE(spinUntil([&] { return !window.isVisible(); }));
}

TEST(WindowManagerPlugin, CentresWithoutPushingTheTitleBarOffTheDisplay) {
    FixtureWindow window;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    window.windowManager->setSize(QSize(400, 300));
    window.windowManager->center();
    EXPECT_EQ(window.frameGeometry().center(), area.center());

    // The window is now 200 wider and 100 taller than the free area. Plain centring would start it
    // 100 left of the area and 50 above it, so the top left corner is expected to stop at the
    // area's own.
    window.windowManager->setSize(area.size() + QSize(200, 100));
    window.windowManager->center();
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
}

TEST(WindowManagerPlugin, FailsOnceTheWindowIsGone) {
    auto window = std::make_unique<FixtureWindow>();
    // Has no parent, so it survives the window and its view, which the next line destroys.
    WindowManagerPlugin detached(window->view);
    window.reset();
    EXPECT_THROW(detached.maximize(), WindowServiceError);
    EXPECT_THROW(detached.show(), WindowServiceError);
    EXPECT_THROW(detached.close(), WindowServiceError);
}
