// The counter sale in a live store: the composition root makes its view model per store with the
// session's flags and the store's request key, the cashier module shows the counter-sale
// workspace, and F5 reloads the catalogue before the collection.

#include "app_fixture.h"

#include "retail_paths.h"
#include "data/repositories/preferences_retail_request_store.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/payment_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/shell/views/shortcut_dispatcher.h"
#include "presentation/shell/views/workspace_pages.h"

using namespace app_testing;
using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Stored before the app starts and compared after the restore, so a newly made key would not pass
// for it.
const QString kSavedKey = QStringLiteral("pos-1772416800000000-42");

// The order matters: the permission cases pick from this list by index, with the cashier query at
// 2 and order creation at 3.
const QStringList kSelling = {QStringLiteral("product:spu:query"), QStringLiteral("member:user:query"),
                              QStringLiteral("movik:cashier:query"), QStringLiteral("movik:cashier:order-create")};

// Runs the app without the gallery's window and reaches the sale through the shell's inputs. Keys
// and replies are prepared before start(), because the sale reads them as soon as its workspace
// opens.
class MovikAppRetailTest : public MovikAppTest {
protected:
    StoreShell* shell() const { return home<StoreShell>(); }
    // Null while another page than the store shell is home, such as the store chooser.
    RetailViewModel* retail() const { return shell() ? shell()->inputs().retailViewModel : nullptr; }
    // Null as long as the cashier page is not there as a RetailWorkspace; the permission test
    // relies on this to tell whether the sale may already have started.
    RetailWorkspace* workspace() const {
        return qobject_cast<RetailWorkspace*>(shell()->workspace()->page(ModuleKey::cashier));
    }
    void openCashier() {
        ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
        state().store()->navigate(ModuleKey::cashier);
        settle();
        ASSERT_NE(workspace(), nullptr);
    }
    // The request key left by this operator (1001) of tenant 7 in store 11.
    void saveKey() {
        // The scope joins server, tenant, operator and store. It must match what the app builds
        // for the signed-in session, otherwise the restore finds no key.
        PreferencesRetailRequestStore store(
            preferences, PreferencesRetailRequestStore::scopeFor(backend.baseUrl(), QStringLiteral("7"),
                                                                 QStringLiteral("1001"), QStringLiteral("11")));
        runTask(store.save(kSavedKey));
    }
    // One category and no products are enough here, since these tests count requests and read
    // flags.
    void scriptCatalogue() {
        backend.script(kRetailCategories, {FakeReply::data(Json::array({{{"id", 3}, {"name", "主粮"}}}))});
        backend.script(kRetailProducts, {FakeReply::data(Json{{"list", Json::array()}, {"total", 0}})});
    }
};

} // namespace

TEST_F(MovikAppRetailTest, TheSessionsPermissionsDecideWhatTheCounterSaleMay) {
    // One set of permissions with the four flags expected from it, in the order verify, query,
    // sell, purchases.
    struct Case {
        const char* name;
        QStringList permissions;
        bool verify, query, sell, purchases;
    };
    // Leaves out order creation, the last entry. The list below leaves out the cashier query
    // instead and adds the trade order query.
    const QStringList threeOfFour = kSelling.mid(0, 3);
    const QStringList noCashierQuery = {kSelling.at(0), kSelling.at(1), kSelling.at(3),
                                        QStringLiteral("trade:order:query")};
    // Selling takes all four permissions; either one of the last two missing turns it off.
    // Purchases follow trade:order:query, independent of selling. The wildcard grants query, sell
    // and purchases but not verify, which here comes with pay:order:query named outright.
    const std::vector<Case> cases = {
        {"wildcard", {QStringLiteral("*:*:*")}, false, true, true, true},
        {"all four", kSelling, false, true, true, false},
        {"three of four", threeOfFour, false, true, false, false},
        {"no cashier query", noCashierQuery, false, false, false, true},
        {"pay query", {QStringLiteral("pay:order:query")}, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The app of the previous case goes before the next one starts, so no session or view
        // model is carried over.
        app.reset();
        scriptCatalogue();
        start();
        signIn(c.permissions, 1);
        ASSERT_NE(retail(), nullptr);
        EXPECT_EQ(retail()->canSell(), c.sell);
        EXPECT_EQ(retail()->canQueryPurchases(), c.purchases);
        EXPECT_EQ(retail()->storeId(), QStringLiteral("11"));
        // Started by its workspace only (the shell may open on the cashier module).
        EXPECT_TRUE(workspace() != nullptr || !retail()->initialized());
        ASSERT_NE(shell()->inputs().collectionViewModel, nullptr);
        EXPECT_EQ(shell()->inputs().collectionViewModel->canQuery(), c.query);
        ASSERT_NE(shell()->inputs().paymentViewModel, nullptr);
        EXPECT_EQ(shell()->inputs().paymentViewModel->canVerify(), c.verify);
        openCashier();
        EXPECT_EQ(workspace()->viewModel(), retail()) << "the workspace shows whatever the sale may";
        // isVisibleTo asks whether the notice would show if the workspace were shown, so the
        // answer does not depend on a window being open.
        EXPECT_EQ(workspace()->deniedState()->isVisibleTo(workspace()), !c.sell);
        // Accepts an idle sale that never initialized, as a session that may not sell need not get
        // that far.
        ASSERT_TRUE(spinUntil([&] { return retail()->initialized() || !retail()->busy(); }));
    }
}

TEST_F(MovikAppRetailTest, TheSameStoreChosenAgainFindsItsRequestKeyInAFreshWorkspace) {
    saveKey();
    scriptCatalogue();
    // The server knows no order for the stored key, so the check ends without one and the key
    // stays in use.
    backend.script(kRetailCreation, {FakeReply::envelope(RetailViewModel::kNothingCreatedCode, QStringLiteral("未找到"))});
    start();
    // Two stores, so the sign-in stops at the store chooser.
    signIn({QStringLiteral("*:*:*")}, 2);
    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();
    openCashier();
    // Guarded pointers, because switching the store may delete both objects. They then turn null,
    // so a new object at the same address is not mistaken for the old one below.
    QPointer<RetailViewModel> first = retail();
    QPointer<RetailWorkspace> firstPage = workspace();
    ASSERT_TRUE(spinUntil([&] { return first->initialized() && !first->busy(); }));
    EXPECT_EQ(first->requestKey(), kSavedKey);

    state().switchStore();
    settle();
    // Deletion may come later than the switch; until then the old view model must at least be
    // disposed.
    EXPECT_TRUE(first.isNull() || first->disposed());
    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();
    openCashier();
    RetailViewModel* second = retail();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_NE(workspace(), firstPage.data());
    ASSERT_TRUE(spinUntil([&] { return second->initialized() && !second->busy(); }));
    // The key comes back from the preferences, as this view model is a new one: leaving the store
    // did not discard it.
    EXPECT_EQ(second->requestKey(), kSavedKey);
}

TEST_F(MovikAppRetailTest, F5ReloadsTheCatalogueThenTheCollectionAndNothingWhileTheSaleIsBusy) {
    saveKey();
    scriptCatalogue();
    // The stored key is checked on start; that check is slow here, so the sale stays busy.
    backend.script(kRetailCreation,
                   {FakeReply::envelope(RetailViewModel::kNothingCreatedCode, QStringLiteral("未找到")).after(2500ms)});
    start();
    signIn({QStringLiteral("*:*:*")}, 1);
    openCashier();
    RetailViewModel* vm = retail();
    ASSERT_TRUE(spinUntil([&] { return !state().store()->loading(); }));
    // Once the check has reached the server, its delayed reply holds the sale busy, and the counts
    // taken next are a steady base.
    ASSERT_TRUE(backend.waitForRequests(kRetailCreation, 1));
    ASSERT_TRUE(vm->busy());
    const int categories = backend.countOf(kRetailCategories);
    const int products = backend.countOf(kRetailProducts);
    // The shortcut counts as handled even while the sale is busy; it just sends no catalogue
    // request.
    EXPECT_TRUE(shell()->dispatcher()->dispatch(shell(), QKeyCombination(Qt::Key_F5)));
    // Long enough for a wrong request to show up, and far below the 2500 ms delay. The sale is
    // asserted busy again afterwards, so the counts were compared within the busy time.
    testing_support::spinFor(300ms);
    ASSERT_TRUE(vm->busy());
    EXPECT_EQ(backend.countOf(kRetailCategories), categories) << "nothing while the sale is busy";
    EXPECT_EQ(backend.countOf(kRetailProducts), products);

    ASSERT_TRUE(spinUntil([&] { return !vm->busy() && vm->initialized() && !vm->loadingProducts(); }));
    CollectionViewModel* collection = shell()->inputs().collectionViewModel;
    // A collection still at work could add a lookup of its own and spoil the count taken next.
    ASSERT_TRUE(spinUntil([&] { return !collection->busy(); }));
    const int lookups = backend.countOf(kCashierOrderPath);
    EXPECT_TRUE(shell()->dispatcher()->dispatch(shell(), QKeyCombination(Qt::Key_F5)));
    // Waits for the products alone; the categories are compared right after, so their request must
    // be out by then too.
    ASSERT_TRUE(backend.waitForRequests(kRetailProducts, products + 1));
    EXPECT_EQ(backend.countOf(kRetailCategories), categories + 1);
    settle();
    EXPECT_EQ(backend.countOf(kCashierOrderPath), lookups) << "no saved order id: the collection restores instead";
}
