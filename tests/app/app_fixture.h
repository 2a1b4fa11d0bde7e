/*
 * Runs the whole application in a test against scripted replies. A test calls start(), which
 * builds the app from the fixture's shared services and shows it, then signIn(), which scripts an
 * account, logs in through the app's own auth object and checks that a session exists. After that,
 * home() gives the app's current home widget. settle() runs after these steps so that queued calls
 * and deferred deletions are worked off before anything is checked.
 */
#pragma once

// The composition root's tests: MovikApp on the fake back end, with a remembered-organisation
// store in memory, a fixed clock, and (for the pictures) a prepared desktop window around it.

#include "app/movik_app.h"
#include "presentation/auth/auth_fixture.h"
#include "presentation/kit/kit_fixture.h"
#include "vellum/window_fixture.h"

#include "core/desktop/desktop_frame.h"
#include "core/desktop/desktop_window_native.h"
#include "data/repositories/preferences_store.h"
#include "presentation/auth/views/login_page.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/store_chooser.h"
#include "presentation/shell/views/store_shell.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace app_testing {

using auth_testing::FakeOrganizationStore;
using testing_support::FakeBackend;
using testing_support::FakeReply;

// storeNumbered(1) has the id 11 and the name 门店1号; scriptLiveStore puts its rows under that id,
// so they belong to an account's first store.
inline StoreIdentity storeNumbered(int n) {
    return StoreIdentity{QString::number(10 + n), QStringLiteral("M-1"), QStringLiteral("门店%1号").arg(n), QString(), true};
}

// The sign-in replies for an account with `permissions` and `storeCount` open stores.
inline void scriptAccount(FakeBackend& backend, const QStringList& permissions, int storeCount) {
    Json granted = Json::array();
    for (const QString& permission : permissions) {
        granted.push_back(permission.toStdString());
    }
    Json stores = Json::array();
    for (int n = 1; n <= storeCount; ++n) {
        const StoreIdentity store = storeNumbered(n);
        stores.push_back(Json{{"id", store.id.toStdString()},
                              {"merchantId", "M-1"},
                              {"name", store.name.toStdString()},
                              {"address", "滨江路 8 号"},
                              {"status", "OPEN"}});
    }
    backend.script(auth_testing::kTenantByName, {FakeReply::data(7)});
    backend.script(auth_testing::kLogin, {FakeReply::data(auth_testing::tokens())});
    backend.script(auth_testing::kPermissionInfo, {FakeReply::data(Json{{"user", {{"id", 1001}}}, {"permissions", granted}})});
    backend.script(auth_testing::kContext,
                   {FakeReply::data(Json{{"adminUserId", 1001}, {"displayName", "林晓"}, {"stores", stores}})});
    backend.script(auth_testing::kLogout, {FakeReply::data(true)});
}

// processEvents() leaves deferred deletions alone, so they are sent by hand. There are three
// rounds because a handler or destructor may queue more work for the next one.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class MovikAppTest : public kit_testing::ThemedTest {
protected:
    // The app goes first, while the back end and the services it uses are still alive; the short
    // spin and settle() give its leftover work time to finish before the theme is taken down.
    void TearDown() override {
        app.reset();
        testing_support::spinFor(std::chrono::milliseconds(10));
        settle();
        ThemedTest::TearDown();
    }

    MovikAppServices services(DesktopWindowNative* desktop = nullptr) {
        MovikAppServices made;
        // Copied into the lambda, so the factory shares ownership of the store and does not depend
        // on the fixture.
        const std::shared_ptr<FakeOrganizationStore> remembered = organizations;
        made.organizationStore = [remembered] { return remembered; };
        made.preferences = preferences;
        made.clock = clock;
        made.desktop = desktop;
        return made;
    }

    MovikApp& start(QSize size = {1440, 900}) {
        app = std::make_unique<MovikApp>(AppConfig{backend.baseUrl()}, services());
        app->resize(size);
        app->show();
        settle();
        return *app;
    }

    detail::MovikAppState& state() const { return *app->state(); }

    // Needs start() first, since state() goes through app. ASSERT_TRUE only leaves this function:
    // a test goes on after a failed sign-in unless it checks for the failure.
    void signIn(const QStringList& permissions, int storeCount) {
        scriptAccount(backend, permissions, storeCount);
        testing_support::runTask(
            state().auth()->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"), QStringLiteral("棠栖宠物")));
        settle();
        ASSERT_TRUE(state().session());
    }

    template <typename T>
    T* home() const {
        return qobject_cast<T*>(app->homeWidget());
    }

    // The order matters: members are destroyed from the last up, so app goes before what it uses,
    // and preferencesFolder must exist before preferences takes its path.
    FakeBackend backend;
    std::shared_ptr<FakeOrganizationStore> organizations = std::make_shared<FakeOrganizationStore>();
    QTemporaryDir preferencesFolder;
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<PreferencesStore>(preferencesFolder.path());
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    std::unique_ptr<MovikApp> app;
};

} // namespace app_testing
