// Pictures of the application's home screens inside the desktop window's frame, as a person sees
// them, under <build>/gallery/: `tests_app --gtest_filter='MovikAppGallery*'`. 760 x 600 is the
// window's minimum size; the compact layout there comes with large text.

#include "app_fixture.h"
#include "app_window.h"

#include "presentation/shared/text_scale.h"

using namespace app_testing;

namespace {

using MovikAppGallery = WindowedApp<MovikAppTest>;

} // namespace

// One window walks through login, chooser and experience shell in turn, so each step starts from
// the page the one before left.
TEST_F(MovikAppGallery, LoginChooserAndExperienceShell) {
    openWindow();
    ASSERT_TRUE(app->frame()->hasChrome());
    EXPECT_EQ(window.size(), DesktopWindowNative::kSignedOutSize);
    shoot(QStringLiteral("app-login-1440x900"), {1440, 900});
    shoot(QStringLiteral("app-login-760x600"), {760, 600});

    // A 3 here and a 0 in the compact test both lead to the chooser; the layout tests pass 1 and
    // use the store straight away.
    signIn({QStringLiteral("*:*:*")}, 3);
    EXPECT_EQ(window.size(), DesktopWindowNative::kSignedInSize) << "signing in grows the window";
    shoot(QStringLiteral("app-chooser-1440x900"), {1440, 900});
    shoot(QStringLiteral("app-chooser-760x600"), {760, 600});
    // The experience button belongs to the login page, so the session must end before it can be
    // pressed.
    state().logout();
    settle();

    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    shoot(QStringLiteral("app-experience-shell-1440x900"), {1440, 900});
    shoot(QStringLiteral("app-experience-shell-760x600"), {760, 600});
}

TEST_F(MovikAppGallery, CompactLayoutWithLargeText) {
    // Set before the window opens and held until the test ends, so every page is built and drawn
    // at 1.6.
    ScopedTextScale large(1.6);
    openWindow();
    shoot(QStringLiteral("app-login-compact-760x600"), {760, 600});
    signIn({QStringLiteral("*:*:*")}, 0);
    shoot(QStringLiteral("app-chooser-compact-760x600"), {760, 600});
    state().logout();
    settle();
    home<LoginPage>()->experienceButton()->click();
    settle();
    shoot(QStringLiteral("app-experience-shell-compact-760x600"), {760, 600});
    home<StoreShell>()->openMenu();
    // qWait keeps events running for these 260 ms, so the drawer can move and repaint before its
    // picture; a plain sleep would freeze it.
    QTest::qWait(260);
    shoot(QStringLiteral("app-experience-shell-compact-drawer-760x600"), {760, 600});
}

TEST_F(MovikAppGallery, TheWorkstationAlreadyOpen) {
    kit_testing::BrandTheme theme;
    for (const QSize size : {QSize(1080, 760), QSize(760, 600)}) {
        // Each size gets a fresh notice, freed at the end of its pass; the callback is empty
        // because nothing presses it.
        std::unique_ptr<QWidget> notice(workstationAlreadyOpen([] {}));
        kit_testing::shoot(notice.get(), QStringLiteral("app-already-open-%1x%2").arg(size.width()).arg(size.height()),
                           size);
    }
}
