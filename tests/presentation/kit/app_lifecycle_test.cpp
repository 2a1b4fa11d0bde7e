// The desktop's lifecycle states: the application's state and the window of the watched widget.
#include "presentation/shared/app_lifecycle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QVBoxLayout>

// A suspended application is paused whether or not its window is away. Otherwise an away window
// counts as hidden even while the application is active: (ApplicationActive, true) gives hidden,
// where (ApplicationActive, false) gives resumed.
TEST(AppLifecycle, ApplicationStateAndWindowMapToTheFourStates) {
    const struct {
        Qt::ApplicationState application;
        bool windowAway;
        AppLifecycleState state;
    } cases[] = {
        {Qt::ApplicationActive, false, AppLifecycleState::resumed},
        {Qt::ApplicationInactive, false, AppLifecycleState::inactive},
        {Qt::ApplicationActive, true, AppLifecycleState::hidden},
        {Qt::ApplicationInactive, true, AppLifecycleState::hidden},
        {Qt::ApplicationHidden, false, AppLifecycleState::hidden},
        {Qt::ApplicationSuspended, false, AppLifecycleState::paused},
        {Qt::ApplicationSuspended, true, AppLifecycleState::paused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLifecycle::stateFor(c.application, c.windowAway), c.state) << c.application << c.windowAway;
    }
}

TEST(AppLifecycle, MinimisingTheWindowOfTheWatchedWidgetHidesIt) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new QWidget;
    // The layout makes the page a child of the window; without a parent it would be a window of
    // its own, untouched by the minimising below.
    layout->addWidget(page);
    window.resize(400, 300);
    window.show();
    QCoreApplication::processEvents();

    AppLifecycle lifecycle(page);
    QSignalSpy changes(&lifecycle, &AppLifecycle::stateChanged);
    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(lifecycle.state(), AppLifecycleState::hidden);
    // The platform may report several changes on the way, so only the last one must be hidden;
    // stopping here keeps last() off an empty list.
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(changes.last().at(0).value<AppLifecycleState>(), AppLifecycleState::hidden);

    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_NE(lifecycle.state(), AppLifecycleState::hidden);
    // Whether the restored window becomes active depends on the desktop, so the expected state
    // comes from the application's current one: resumed if active, inactive if not.
    EXPECT_EQ(lifecycle.state(), AppLifecycle::stateFor(QGuiApplication::applicationState(), false));
}
