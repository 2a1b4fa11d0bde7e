// The receipt print in the application: who gets its view model, on which store, client and
// records, and how long it lives.

#include "app_fixture.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/collection_page_parts.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/printing/viewmodels/receipt_print_view_model.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/views/workspace_pages.h"

using namespace app_testing;
using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Checks the receipt print view model in the running application, from the permissions that create
// it to the reprint button that uses it. The view model comes from the shell inputs and belongs to
// the chosen store, while its saved attempts come from the operator's preferences, so a record
// written there by other code is picked up by prepare() and then submitted. The last test goes
// through the cashier module: a paid order is looked up, its reprint button opens a sheet, and the
// button follows the view model's busy state.
const QString kDevices = QString::fromLatin1(BackendPath::kOnlineDevices);
const QString kTemplates = QString::fromLatin1(BackendPath::kOnlineTemplates);
const QString kPrint = QString::fromLatin1(BackendPath::kOnlinePrint);

class MovikAppReceiptPrint : public MovikAppTest {
protected:
    // Empty printer and template lists answer the reads that follow the choice of a store, which
    // no test here triggers itself.
    void SetUp() override {
        MovikAppTest::SetUp();
        backend.script(kDevices, {FakeReply::data(Json::array())});
        backend.script(kTemplates, {FakeReply::data(Json::array())});
    }
    // Null while no store is chosen or the rights are missing, so callers check it before use.
    ReceiptPrintViewModel* receiptPrint() { return state().shellInputs().receiptPrintViewModel; }
};

} // namespace

TEST_F(MovikAppReceiptPrint, OnlyTheOnlineQueryWithPrintMakesIt) {
    struct Case {
        QStringList permissions;
        bool made;
    };
    // Both rights are needed together: the last two rows each hold one of them and get nothing.
    // The wildcard counts as having both.
    const std::vector<Case> cases{
        {{"movik:online:query", "movik:online:print"}, true},
        {{"*:*:*"}, true},
        {{"movik:online:print"}, false},
        {{"movik:online:query"}, false},
    };
    for (const Case& c : cases) {
        start();
        signIn(c.permissions, 1);
        EXPECT_EQ(receiptPrint() != nullptr, c.made) << c.permissions.join(',').toStdString();
        // A fresh application for each row keeps the permissions of one case out of the next.
        app.reset();
        settle();
    }
}

TEST_F(MovikAppReceiptPrint, ItPrintsForTheChosenStoreOnTheOperatorsRecordsAndGoesWithTheStore) {
    start();
    signIn({"movik:online:query", "movik:online:print"}, 2);
    EXPECT_EQ(receiptPrint(), nullptr) << "no store chosen yet";
    state().select(storeNumbered(2));
    settle();
    QPointer<ReceiptPrintViewModel> first = receiptPrint();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->storeId(), storeNumbered(2).id);
    EXPECT_FALSE(first->busy()) << "not started by the composition root";
    // The store's printer list is read once, by the cloud printers.
    ASSERT_TRUE(spinUntil([&] { return backend.countOf(kTemplates) == 1; }));
    EXPECT_EQ(backend.countOf(kDevices), 1);
    EXPECT_TRUE(first->devices().isEmpty());

    // It sees what any store of the operator's scope holds, and prints through the main client.
    PreferencesOnlineAttemptStore records(preferences, state().operatorScope());
    // Order 5001 and scene CASHIER are what prepare() is called with below; this is how the saved
    // attempt is found again.
    const OnlinePrintAttempt kept{"pos-receipt-00000000000000aa", "5001", "D-1", "T-1", "CASHIER", "补打"};
    runTask(records.save(storeNumbered(2).id, kept));
    runTask(first->prepare(QStringLiteral("5001"), PrintScene::kCashier));
    EXPECT_EQ(first->attempt(), kept);
    // The reply carries the request key of the saved attempt, so it answers that attempt and not a
    // new one.
    backend.script(kPrint, {FakeReply::data(Json{{"id", "1"}, {"state", "PENDING"}, {"description", ""},
                                                 {"requestKey", "pos-receipt-00000000000000aa"}})});
    runTask(first->submit(QString(), QString(), QString()));
    const auto sent = backend.requestsTo(kPrint);
    // Fatal, because the next lines index the first request. Exactly one also shows that prepare()
    // sent no print of its own.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("tenant-id"), "7");
    EXPECT_TRUE(sent[0].header("Authorization").startsWith("Bearer "));

    state().select(storeNumbered(1));
    settle();
    EXPECT_FALSE(first) << "disposed with its store";
    ASSERT_TRUE(receiptPrint());
    EXPECT_EQ(receiptPrint()->storeId(), storeNumbered(1).id);

    // Taken again after the change of store, so that the switch is tested on a live view model and
    // not on the one already gone.
    QPointer<ReceiptPrintViewModel> second = receiptPrint();
    state().switchStore();
    settle();
    EXPECT_FALSE(second);
    EXPECT_EQ(receiptPrint(), nullptr);
}

namespace {

const QString kCashierOrder = QString::fromLatin1(BackendPath::kCashierOrder);
// Kept as text: with nineteen digits it is far above 2^53, about 9.0e15, beyond which a double no
// longer holds every integer.
const QString kPaidOrder = QStringLiteral("1880000000000000002");

// A complete back-end order of store 11.
Json paidOrder() {
    // The figures agree with each other: one line paying 3900 cents makes the price of 3900,
    // nothing is refunded, and the paid flags go with an order that can no longer be collected.
    return Json{{"tradeOrderId", kPaidOrder.toStdString()},
                {"orderNo", "TQ202603020002"},
                {"storeId", "11"},
                {"memberId", "7001"},
                {"payOrderId", "9001"},
                {"lastExtensionId", nullptr},
                {"priceCent", 3900},
                {"refundPriceCent", 0},
                {"tradeStatus", 10},
                {"payStatus", 10},
                {"businessPaid", true},
                {"canCollect", false},
                {"channels", Json::array({"wx_bar", "alipay_bar"})},
                {"lines", Json::array({Json{{"name", "冻干鸡肉粒 500g"}, {"count", 1}, {"payPriceCent", 3900}}})}};
}

} // namespace

TEST_F(MovikAppReceiptPrint, ACompleteCollectionReprintsItsCashierReceipt) {
    start();
    // The cashier right is for the collection, the online pair for the receipt print; the test
    // needs both view models. A single store opens the shell without a choice.
    signIn({"movik:cashier:query", "movik:online:query", "movik:online:print"}, 1);
    auto* shell = home<StoreShell>();
    ASSERT_NE(shell, nullptr);
    CollectionViewModel* collection = shell->inputs().collectionViewModel;
    ReceiptPrintViewModel* receipt = shell->inputs().receiptPrintViewModel;
    ASSERT_TRUE(collection && receipt);
    state().store()->navigate(ModuleKey::cashier);
    settle();
    // The cashier module shows the counter sale; its collection tab holds the collection page.
    auto* workspace = qobject_cast<RetailWorkspace*>(shell->workspace()->page(ModuleKey::cashier));
    ASSERT_NE(workspace, nullptr);
    workspace->showCollectionTab(true);
    settle();
    CollectionPage* page = workspace->collectionPage();
    ASSERT_NE(page, nullptr);

    backend.script(kCashierOrder, {FakeReply::data(paidOrder())});
    // The lookup goes straight to the view model, and the page is expected to follow it once the
    // events are handled.
    runTask(collection->lookup(kPaidOrder));
    settle();
    ActionButton* reprint = page->actions()->reprintButton();
    // isVisibleTo() asks whether the button would show if the page did, so the check doesn't
    // depend on a window being on screen.
    ASSERT_TRUE(reprint->isVisibleTo(page));
    EXPECT_EQ(reprint->spec().label, QStringLiteral("补打收银小票"));
    ASSERT_TRUE(reprint->isEnabled());

    reprint->click();
    // The host is looked up on every turn, as it may not exist yet. Waiting for the view model to
    // be idle as well keeps the click's own preparation from overlapping the one started below.
    ASSERT_TRUE(spinUntil([&] {
        SheetHost* host = SheetHost::find(page);
        return host && host->top() && !receipt->busy();
    }));
    EXPECT_EQ(SheetHost::find(page)->top()->title(), QStringLiteral("补打收银小票"));
    EXPECT_EQ(receipt->orderId(), kPaidOrder);
    EXPECT_EQ(receipt->scene(), PrintScene::kCashier);

    // Disabled while the receipt print view model works.
    backend.script(kDevices, {FakeReply::data(Json::array()).after(300ms)});
    // A QCoro task runs at the call up to its first suspension, so the work is under way before
    // anything awaits it. The 300 ms reply delay leaves time to see the button disabled.
    QCoro::Task<void> preparing = receipt->prepare(kPaidOrder, PrintScene::kCashier);
    settle();
    EXPECT_FALSE(reprint->isEnabled());
    // Runs the same task to its end; only then may the button be enabled again.
    runTask(std::move(preparing));
    settle();
    EXPECT_TRUE(reprint->isEnabled());
    SheetHost::find(page)->top()->dismiss();
}
