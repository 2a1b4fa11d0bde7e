// The composition root's mall pick-up: one idle view model for every live store, with the
// session's tenant and the build's back end, the right taken from the session; the orders module
// shows it as a tab of the orders workspace. The experience store has neither.

#include "app_fixture.h"

#include "data/repositories/backend_paths.h"
#include "presentation/management/views/orders_page.h"
#include "presentation/orders/viewmodels/mall_pickup_view_model.h"
#include "presentation/orders/views/mall_pickup_page.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QTabBar>
#include <QTest>

using namespace app_testing;

namespace {

const QString kLookup = QString::fromLatin1(BackendPath::kMallPickupLookup);

} // namespace

TEST_F(MovikAppTest, EachLiveStoreGetsAnIdlePickupViewModelShownInTheOrdersWorkspace) {
    start();
    signIn({QStringLiteral("movik:cashier:query")}, 2);
    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();
    QPointer<MallPickupViewModel> first = home<StoreShell>()->inputs().mallPickupViewModel;
    ASSERT_FALSE(first.isNull()) << "whatever the permissions";
    EXPECT_FALSE(first->canQuery());
    EXPECT_EQ(first->storeId(), storeNumbered(1).id);
    EXPECT_EQ(first->tenantId(), QStringLiteral("7"));
    EXPECT_EQ(first->apiBaseUrl(), backend.baseUrl());

    state().switchStore();
    settle();
    EXPECT_FALSE(first.isNull()) << "kept until the next store is chosen";
    home<StoreChooser>()->storeButtons().at(1)->click();
    settle();
    EXPECT_TRUE(first.isNull()) << "disposed by the next choice";

    // Ctrl+6: the orders workspace with the store's records first and mall pick-up beside them.
    app->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    QTest::keyClick(app->homeWidget(), Qt::Key_6, Qt::ControlModifier);
    settle();
    auto* workspace = qobject_cast<MallPickupWorkspace*>(home<StoreShell>()->workspace()->currentPage());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->tabTitles(), (QStringList{QStringLiteral("门店订单"), QStringLiteral("商城自提")}));
    EXPECT_NE(qobject_cast<OrdersPage*>(workspace->currentPage()), nullptr);
    ASSERT_NE(workspace->pickupPage(), nullptr);
    EXPECT_NE(workspace->pickupPage()->noRightState(), nullptr) << "no \"trade:order:query\"";
    EXPECT_EQ(backend.countOf(kLookup), 0);
}

TEST_F(MovikAppTest, ALivePickupViewModelTakesTheQueryRight) {
    start();
    signIn({QStringLiteral("trade:order:query")}, 1);
    MallPickupViewModel* pickup = home<StoreShell>()->inputs().mallPickupViewModel;
    ASSERT_NE(pickup, nullptr);
    EXPECT_TRUE(pickup->canQuery());
}

TEST_F(MovikAppTest, TheExperienceOrdersModuleIsTheRecordsAloneWithoutTabs) {
    start();
    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    EXPECT_EQ(home<StoreShell>()->inputs().mallPickupViewModel, nullptr);
    home<StoreShell>()->navigate(ModuleKey::orders);
    settle();
    EXPECT_NE(qobject_cast<OrdersPage*>(home<StoreShell>()->workspace()->currentPage()), nullptr);
    EXPECT_EQ(home<StoreShell>()->findChild<QTabBar*>(QStringLiteral("orders-workspace-tabs")), nullptr);
}
