// The platform orders in the application: who gets the view model, with which rights, started
// at once on the chosen store and the operator's print records, and gone with the store.

#include "app_fixture.h"
#include "app_window.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/orders/views/mall_pickup_page.h"
#include "presentation/orders/views/online_orders_page.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QTabBar>
#include <QTest>

using namespace app_testing;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Drives the whole application against a scripted back end to pin down when the platform orders
// view model exists and what it works on. A test signs in with a set of permissions and a number
// of stores, then reads the view model from the session state's shell inputs, where it appears
// with a chosen store and vanishes or is replaced when that store goes. Replies have to be
// scripted before the step that asks for them. The last test follows the same view model up to the
// tab and page that show it.
const QString kOrders = QString::fromLatin1(BackendPath::kOnlineOrders);
const QString kOrder = QString::fromLatin1(BackendPath::kOnlineOrder);

class MovikAppOnlineOrders : public MovikAppTest {
protected:
    // The empty lists are in place before any test signs in, because the view model loads as soon
    // as it has a store. A test that needs rows scripts the path again.
    void SetUp() override {
        MovikAppTest::SetUp();
        backend.script(kOrders, {FakeReply::data(Json{{"list", Json::array()}, {"total", 0}})});
        backend.script(QString::fromLatin1(BackendPath::kOnlineDevices), {FakeReply::data(Json::array())});
        backend.script(QString::fromLatin1(BackendPath::kOnlineTemplates), {FakeReply::data(Json::array())});
    }
    // Read anew on each call, so after a store change it gives the new store's view model, or null
    // when no store is chosen. Hold the result in a QPointer across such a change.
    OnlineOrdersViewModel* onlineOrders() { return state().shellInputs().onlineOrdersViewModel; }
};

} // namespace

TEST_F(MovikAppOnlineOrders, TheOnlineQueryMakesItWithThePrintAndReportRightsOfTheSession) {
    struct Case {
        QStringList permissions;
        bool made;
        bool canPrint;
        bool canReport;
    };
    // The query right decides whether the view model is made at all; print and report only add to
    // it. The last row has both extras but no query, so nothing is made and its two other flags
    // are never compared.
    const std::vector<Case> cases{
        {{"movik:online:query"}, true, false, false},
        {{"movik:online:query", "movik:online:print", "movik:online:report"}, true, true, true},
        {{"*:*:*"}, true, true, true},
        {{"movik:online:print", "movik:online:report"}, false, false, false},
    };
    for (const Case& c : cases) {
        start();
        signIn(c.permissions, 1);
        const std::string named = c.permissions.join(',').toStdString();
        // Fatal on purpose, since the lines below dereference the pointer when the case expects
        // one.
        ASSERT_EQ(onlineOrders() != nullptr, c.made) << named;
        if (c.made) {
            EXPECT_EQ(onlineOrders()->canPrint(), c.canPrint) << named;
            EXPECT_EQ(onlineOrders()->canReport(), c.canReport) << named;
        }
        // Each case gets an application of its own, so no session or view model of the previous
        // permissions is left to answer for the next.
        app.reset();
        settle();
    }
}

TEST_F(MovikAppOnlineOrders, ItStartsOnTheChosenStoreWithTheOperatorsRecordsAndGoesWithTheStore) {
    start();
    signIn({"movik:online:query", "movik:online:print"}, 2);
    // With two stores the sign-in alone chooses none, so the store is selected explicitly. The
    // second is taken first, which leaves the first one for the change further down.
    state().select(storeNumbered(2));
    settle();
    // A QPointer turns null when its object is destroyed, which is how the disposal is observed
    // below.
    QPointer<OnlineOrdersViewModel> first = onlineOrders();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->storeId(), storeNumbered(2).id);
    ASSERT_TRUE(spinUntil([&first] { return first && first->pollRunning(); })) << "the first list, then the poll";
    // Checked by position: the store id has to be the first query item of the very first list
    // request.
    EXPECT_EQ(backend.requestsTo(kOrders).at(0).queryItems().at(0).second, storeNumbered(2).id);

    // The print records of the operator's scope are its own.
    PreferencesOnlineAttemptStore records(preferences, state().operatorScope());
    // Saved through a separate store object on the same preferences and operator scope, under the
    // chosen store's id. The order id 5001 matches the detail scripted next and the order selected
    // after it.
    const OnlinePrintAttempt kept{"pos-00000000000000aa", "5001", "D-1", "T-1", "NEW", "补打"};
    runTask(records.save(storeNumbered(2).id, kept));
    backend.script(kOrder, {FakeReply::data(Json{
                               {"canShip", false},
                               {"order", Json{{"id", "5001"}, {"externalOrderId", "MT-1"}, {"channel", "MEITUAN"},
                                              {"status", "PAID"}, {"syncState", "OK"}, {"paidAt", ""},
                                              {"paidCent", 100}, {"refundCent", 0}, {"version", 1},
                                              {"deliveryMode", "PLATFORM"}}},
                               {"items", Json::array()},
                               {"integrationState", "AUTHORIZED"}})});
    ChannelOrder listed;
    listed.id = QStringLiteral("5001");
    runTask(first->select(listed));
    runTask(first->preparePrint());
    // Equality with the saved record shows that the view model reads the same scope and store as
    // the object that wrote it.
    EXPECT_EQ(first->attempt(), kept);

    state().select(storeNumbered(1));
    settle();
    EXPECT_FALSE(first) << "disposed with its store";
    QPointer<OnlineOrdersViewModel> second = onlineOrders();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->storeId(), storeNumbered(1).id);
    // Unlike select(), which puts another store's view model in place, switching leaves no store
    // chosen, so the input becomes null.
    state().switchStore();
    settle();
    EXPECT_FALSE(second);
    EXPECT_EQ(onlineOrders(), nullptr);
}

class MovikAppOrdersWorkspace : public WindowedApp<MovikAppOnlineOrders> {};

// Ctrl+6 in a live store with the online query: the store's records, mall pick-up and the
// platform orders as the workspace's tabs, drawn in the desktop window under <build>/gallery/.
TEST_F(MovikAppOrdersWorkspace, TheOrdersModuleShowsThePlatformOrdersAsTheWorkspacesLastTab) {
    Json list = Json::array();
    // Rows run from order 2001 at 4590 cents to order 2003 at 6590 cents (4590 + 2 * 1000); the
    // total in the reply is the same three.
    for (int i = 0; i < 3; ++i) {
        list.push_back(Json{{"id", std::to_string(2001 + i)}, {"externalOrderId", "MT-2026-" + std::to_string(2001 + i)},
                            {"channel", "MEITUAN"}, {"status", "PAID"}, {"syncState", "OK"},
                            {"paidAt", "2026-12-16 10:05:12"}, {"paidCent", 4590 + i * 1000}, {"refundCent", 0},
                            {"version", 3}, {"deliveryMode", "MERCHANT"}});
    }
    // Has to come before signIn: with a single store the sign-in enters it at once and the first
    // list is requested.
    backend.script(kOrders, {FakeReply::data(Json{{"list", list}, {"total", 3}})});
    openWindow();
    signIn({"movik:online:query", "trade:order:query"}, 1);
    ASSERT_NE(onlineOrders(), nullptr);
    // Qt delivers shortcuts only in the active window, so Ctrl+6 would do nothing without this
    // wait.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(app->homeWidget(), Qt::Key_6, Qt::ControlModifier);
    settle();
    auto* workspace = qobject_cast<MallPickupWorkspace*>(home<StoreShell>()->workspace()->currentPage());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->tabTitles(),
              (QStringList{QStringLiteral("门店订单"), QStringLiteral("商城自提"), QStringLiteral("平台订单")}));
    // Index 2 is the platform orders tab by the order of titles checked above; index 1, used
    // further down, is mall pick-up.
    workspace->tabBar()->setCurrentIndex(2);
    settle();
    auto* page = qobject_cast<OnlineOrdersPage*>(workspace->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    shoot(QStringLiteral("app-orders-platform-1440x900"), {1440, 900});
    shoot(QStringLiteral("app-orders-platform-1024x768"), {1024, 768});
    workspace->tabBar()->setCurrentIndex(1);
    shoot(QStringLiteral("app-orders-pickup-1024x768"), {1024, 768});
}
