/*
 * Checks how the desktop window is sized, prepared, shown and replaced, and where the back end
 * address comes from. A window is first prepared while hidden, which makes the service ready; only
 * then does a request to show it have an effect, and that happens after a pass of the event loop.
 * One instance can be installed globally, and the tests using it must remove it before their
 * window and display go out of scope.
 */
#include "core/config/app_config.h"
#include "core/config/build_config.h"
#include "core/desktop/desktop_window_native.h"
#include "vellum/window_fixture.h"

#include "support/run_task.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace testing_support;

// Wanted sizes are 1440x900 signed in and 1080x760 signed out. Each dimension is the smaller of
// the wanted one and the display's less 32, never under 0. For 1471x931 signed in that gives
// min(1440, 1439) by min(900, 899), so 1439x899.
TEST(DesktopWindowNative, SizesForTheStateWithinTheVisibleDisplayLessTheMargin) {
    struct Case {
        bool signedIn;
        DisplayInfo display;
        QSize expected;
    };
    const std::vector<Case> cases{
        {true, {QSize(1920, 1080), QSize(1920, 1040)}, QSize(1440, 900)},
        {false, {QSize(1920, 1080), QSize(1920, 1040)}, QSize(1080, 760)},
        {true, {QSize(1366, 768), QSize(1366, 728)}, QSize(1334, 696)},
        {false, {QSize(1280, 1024), QSize(1280, 984)}, QSize(1080, 760)},
        {true, {QSize(1472, 932), QSize(1472, 932)}, QSize(1440, 900)}, // exactly wanted + 32
        {true, {QSize(1471, 931), QSize(1471, 931)}, QSize(1439, 899)}, // one short
        {false, {QSize(1024, 600), QSize(1024, 560)}, QSize(992, 528)},
        {false, {QSize(1600, 900), std::nullopt}, QSize(1080, 760)}, // no visible size: the full one
        {true, {QSize(1280, 720), std::nullopt}, QSize(1248, 688)},
        {true, {QSize(20, 10), QSize(20, 10)}, QSize(0, 0)}, // never below 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopWindowNative::windowSizeFor(c.signedIn, c.display), c.expected)
            << c.signedIn << " " << c.display.size.width() << "x" << c.display.size.height();
    }
}

TEST(DesktopWindowNative, PreparesTheHiddenWindowAndShowsItOnlyWhenReady) {
    FixtureWindow window;
    // Starts maximised so that the later check proves preparation clears that state.
    window.setWindowState(Qt::WindowMaximized);
    FixtureDisplay display({QSize(1920, 1080), QSize(1920, 1040)});
    DesktopWindowNative desktop(window.windowManager, &display);

    desktop.showDesktopWindow(); // not ready: nothing happens
    EXPECT_FALSE(window.isVisible());

    desktop.prepareDesktopWindow();
    EXPECT_TRUE(desktop.desktopWindowReady());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("棠栖 · 门店工作台"));
    EXPECT_EQ(window.minimumSize(), QSize(760, 600));
    // Preparation uses the signed-out size, since nobody has signed in yet.
    EXPECT_EQ(window.size(), QSize(1080, 760));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));

    desktop.showAfterFirstFrame(window.view);
    EXPECT_FALSE(window.isVisible()); // one pass of the event loop first
    ASSERT_TRUE(spinUntil([&] { return window.isVisible(); }));
}

// The show waits for the event loop; an instance replaced meanwhile takes its show along and
// nothing runs on the destroyed instance.
TEST(DesktopWindowNative, AShowPendingWhenTheInstanceIsReplacedIsDropped) {
    FixtureWindow window;
    FixtureDisplay display({QSize(1920, 1080), QSize(1920, 1040)});
    // Installing takes ownership and returns a plain pointer, which must not be used once another
    // instance is installed.
    DesktopWindowNative* first =
        DesktopWindowNative::install(std::make_unique<DesktopWindowNative>(window.windowManager, &display));
    first->prepareDesktopWindow();
    first->showAfterFirstFrame(window.view);

    DesktopWindowNative::install(std::make_unique<DesktopWindowNative>(window.windowManager, &display));
    // An instance made now may take the memory of the first: the first one's show must not reach it.
    auto unrelated = std::make_unique<DesktopWindowNative>(window.windowManager, &display);
    // Made ready on purpose: showing through an unprepared instance does nothing, so a stray call
    // reaching this one would otherwise go unnoticed.
    unrelated->prepareDesktopWindow();
    // That nothing happens cannot be waited for as a condition, so the loop runs for a fixed time
    // in which a leftover show would fire.
    spinFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(window.isVisible());

    // The instance now installed shows the window as asked.
    DesktopWindowNative::current()->prepareDesktopWindow();
    DesktopWindowNative::current()->showAfterFirstFrame(window.view);
    EXPECT_TRUE(spinUntil([&] { return window.isVisible(); }));
    // The installed instance holds pointers to the local window and display, so it is removed
    // before they are destroyed.
    DesktopWindowNative::install(nullptr);
}

TEST(DesktopWindowNative, SizingUnmaximisesThenSizesAndCentres) {
    FixtureWindow window;
    FixtureDisplay display({QSize(1366, 768), QSize(1366, 728)});
    DesktopWindowNative desktop(window.windowManager, &display);
    desktop.prepareDesktopWindow();
    window.show();
    window.resize(900, 650); // the user resized it
    window.windowManager->maximize();

    // Signed in on this display means 1366 - 32 by 728 - 32, so 1334x696, replacing both the
    // maximised state and the 900x650 set by hand.
    desktop.sizeAndCenter(true);

    EXPECT_FALSE(window.windowManager->isMaximized());
    EXPECT_EQ(window.size(), QSize(1334, 696));
    // Centred; wider than this test screen, so held at its left edge.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The two position checks hold only on a test screen narrower than 1334 and taller than 696,
    // so another screen stops the test here.
    ASSERT_GT(1334, area.width());
    ASSERT_LT(696, area.height());
    EXPECT_EQ(window.frameGeometry().left(), area.left());
    // One pixel of tolerance, because centring halves whole numbers and an odd remainder has to
    // fall on one side.
    EXPECT_NEAR(window.frameGeometry().center().y(), area.center().y(), 1);
}

TEST(DesktopWindowNative, FailsPreparationWithoutItsPlugins) {
    DesktopWindowNative missing(nullptr, nullptr);
    // Preparation lets the error reach its caller, whereas runWindowAction below swallows the same
    // error type.
    EXPECT_THROW(missing.prepareDesktopWindow(), WindowServiceError);
    EXPECT_FALSE(missing.desktopWindowReady());
    EXPECT_NO_THROW(DesktopWindowNative::runWindowAction("failing", []() { throw WindowServiceError("gone"); }));
}

TEST(AppConfig, TakesTheBackEndAddressFixedAtBuildTime) {
    const AppConfig config = AppConfig::fromBuild();
    EXPECT_EQ(config.apiBaseUrl, QString::fromUtf8(movik::build::kApiBaseUrl));
    // Ends exactly at the path, so an address built with a trailing slash fails here.
    EXPECT_TRUE(config.apiBaseUrl.endsWith(QStringLiteral("/admin-api")));
}
