// The table's rows for the sheets of platform orders, mall pick-up and the warehouse.
#include "presentation/every_sheet/every_sheet_fixture.h"

#include "presentation/orders/mall_pickup_fixture.h"
#include "presentation/orders/online_orders_fixture.h"
#include "presentation/warehouse/warehouse_fixture.h"

#include "presentation/orders/views/mall_pickup_page.h"
#include "presentation/orders/views/mall_pickup_texts.h"
#include "presentation/orders/views/online_orders_page.h"
#include "presentation/orders/views/online_orders_texts.h"
#include "presentation/warehouse/views/warehouse_page.h"

namespace every_sheet {

namespace {

using testing_support::FakeReply;
namespace online = online_orders_testing;

// Platform orders on the fake back end, delivered by the platform's own riders, on the page.
struct PlatformOrders : online::OnlineOrdersBackend {
    PlatformOrders() { detailMode = "PLATFORM"; }

    // The page at `width`: a narrow one opens a tapped order in a sheet, a wide one beside the list.
    OnlineOrdersPage* open(EverySheetTest& t, int width = 1440) {
        vm = make();
        testing_support::runTask(vm->initialize());
        page = t.show<OnlineOrdersPage>([this] { return new OnlineOrdersPage(vm); }, {width, 860});
        return page;
    }
    // The wide page with its first order chosen, and the order's button `name` pressed.
    void press(EverySheetTest& t, const QString& name) {
        open(t);
        page->tapOrder(0);
        ASSERT_TRUE(spinUntil([this] { return vm->selected() && !vm->busy(); }));
        ShellWindow::settle();
        click(t.pageWindow->part<QAbstractButton>(name));
    }

    OnlineOrdersViewModel* vm = nullptr;
    OnlineOrdersPage* page = nullptr;
};

// Mall pick-up on the fake back end, on its page.
struct Pickup : pickup_testing::PickupBackend {
    MallPickupPage* open(EverySheetTest& t) {
        return t.show<MallPickupPage>([this] { return new MallPickupPage(viewModel); });
    }
};

// A warehouse document with line L-1 open on the page, its scan started and the first `answered`
// of its four steps answered (bin, product, batch, quantity).
struct Warehouse : warehouse_test::WarehouseBackend {
    void scan(EverySheetTest& t, int answered) {
        backend.script(warehouse_test::kDocument, {FakeReply::data(warehouse_test::documentDetail(
                                                      warehouse_test::document("D-1", "PICK"),
                                                      Json::array({warehouse_test::line("L-1")})))});
        t.show<WarehousePage>([this] { return new WarehousePage(vm); });
        ASSERT_TRUE(spinUntil([this] { return vm->catalog() && !vm->loading(); }));
        testing_support::runTask(vm->selectWarehouse(QStringLiteral("W-1")));
        testing_support::runTask(vm->open(QStringLiteral("D-1")));
        ShellWindow::settle();
        click(t.pageWindow->part<QAbstractButton>(QStringLiteral("warehouse-scan-L-1")));
        const QStringList titles{WarehousePageText::kScanBin, WarehousePageText::kScanProduct, WarehousePageText::kScanBatch};
        const QStringList codes{QStringLiteral("A-01-02-03"), QStringLiteral("6901234567890"), QStringLiteral("B20260301")};
        for (int step = 0; step < answered; ++step) {
            ASSERT_TRUE(t.sheetTitled(titles.at(step)));
            EverySheetTest::type(codes.at(step));
            EverySheetTest::enter();
        }
    }
};

// The next warehouse step, titled `title`, shows once a code is typed and Enter pressed.
std::function<void(EverySheetTest&)> nextStep(QString title) {
    return [title](EverySheetTest& t) { EXPECT_TRUE(t.sheetTitled(title)); };
}

} // namespace

QList<SheetCase> ordersAndStockSheets() {
    using T = EverySheetTest;
    return {
        // Platform orders.
        {"platform order detail",
         [](T& t) { t.rig<PlatformOrders>().open(t, 900)->tapOrder(0); },
         Focus::sheet, {}, {},
         [](T& t) {
             ASSERT_NE(t.sheet(), nullptr) << "nothing to confirm: it stays";
             EXPECT_EQ(t.sheet()->title(), OnlineOrdersPageText::kDetailSheetTitle);
         }},
        // Shipping moves stock: the tracking number, then an Enter once the sheet has been seen.
        {"ship",
         [](T& t) {
             PlatformOrders& orders = t.rig<PlatformOrders>();
             orders.backend.script(online::kShip, {FakeReply::data(Json{{"description", "已回传平台"}})});
             orders.press(t, QStringLiteral("online-detail-ship"));
         },
         Focus::field, QStringLiteral("online-ship-tracking"), QStringLiteral("SF1234567"),
         [](T& t) {
             PlatformOrders& orders = t.rig<PlatformOrders>();
             testing_support::spinFor(std::chrono::milliseconds(30));
             EXPECT_EQ(orders.backend.countOf(online::kShip), 0) << "too soon after it showed";
             t.enterAfterGuard();
             ASSERT_TRUE(orders.backend.waitForRequests(online::kShip, 1));
             EXPECT_EQ(orders.backend.requestsTo(online::kShip).at(0).json().at("trackingNo"), "SF1234567");
         }},
        // Printer and template chosen by typing, the reason as offered, Enter on each.
        {"platform print",
         [](T& t) {
             PlatformOrders& orders = t.rig<PlatformOrders>();
             orders.backend.on(online::kPrint, online::printAnswer("PENDING"));
             orders.press(t, QStringLiteral("online-detail-print"));
         },
         Focus::field, QStringLiteral("online-print-device"), QStringLiteral("前"),
         [](T& t) {
             PlatformOrders& orders = t.rig<PlatformOrders>();
             T::printThrough(QStringLiteral("online-print"), QStringLiteral("新"));
             ASSERT_TRUE(orders.backend.waitForRequests(online::kPrint, 1));
             const Json sent = orders.backend.requestsTo(online::kPrint).at(0).json();
             EXPECT_EQ(sent.at("deviceId"), "D-80");
             EXPECT_EQ(sent.at("templateId"), "T-NEW");
         }},
        // Discarding a refused print request destroys it: Enter never does; Tab to the action
        // and Enter, once the sheet has been seen, does.
        {"platform print discard",
         [](T& t) {
             PlatformOrders& orders = t.rig<PlatformOrders>();
             orders.press(t, QStringLiteral("online-detail-print"));
             ASSERT_TRUE(spinUntil([&t, &orders] { return t.sheet() && !orders.vm->busy(); }));
             orders.backend.script(online::kPrint, {FakeReply::envelope(1002003, "打印机已停用")});
             testing_support::runTask(orders.vm->print(QStringLiteral("D-80"), QStringLiteral("T-NEW"), QStringLiteral("补打")));
             ASSERT_TRUE(orders.vm->refused());
             orders.backend.script(online::kTasks, {FakeReply::data(Json::array())});
             ShellWindow::settle();
             click(t.inSheet<QAbstractButton>(QStringLiteral("online-print-discard")));
         },
         Focus::sheet, {}, {},
         [](T& t) {
             OnlineOrdersViewModel* vm = t.rig<PlatformOrders>().vm;
             t.discardByKeyboard([vm] { return vm->attempt() || vm->busy(); });
         }},

        // Mall pick-up.
        // An empty code is refused; the code of the order is looked up.
        {"pick-up code scan",
         [](T& t) { click(t.rig<Pickup>().open(t)->scanButton()); },
         Focus::field, QStringLiteral("scan-field"), {},
         [](T& t) {
             Pickup& pickup = t.rig<Pickup>();
             ASSERT_NE(t.sheet(), nullptr);
             T::type(pickup.code());
             T::enter();
             EXPECT_EQ(t.sheet(), nullptr);
             EXPECT_TRUE(spinUntil([&pickup] { return pickup.viewModel->order() != nullptr; })) << "the order looked up";
         }},
        // The hand-over moves stock: no Enter before it has been seen.
        {"pick-up hand-over",
         [](T& t) {
             Pickup& pickup = t.rig<Pickup>();
             testing_support::runTask(pickup.viewModel->scan(pickup.code()));
             click(pickup.open(t)->confirmButton());
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             Pickup& pickup = t.rig<Pickup>();
             testing_support::spinFor(std::chrono::milliseconds(30));
             EXPECT_EQ(pickup.backend.countOf(pickup_testing::kConfirm), 0) << "too soon after it showed";
             t.enterAfterGuard();
             EXPECT_TRUE(spinUntil([&pickup] { return pickup.backend.countOf(pickup_testing::kConfirm) == 1; }));
         }},

        // The warehouse count of a line: three scans, then the quantity.
        {"warehouse bin scan", [](T& t) { t.rig<Warehouse>().scan(t, 0); }, Focus::field, QStringLiteral("scan-field"),
         QStringLiteral("A-01-02-03"), nextStep(WarehousePageText::kScanProduct)},
        {"warehouse product scan", [](T& t) { t.rig<Warehouse>().scan(t, 1); }, Focus::field, QStringLiteral("scan-field"),
         QStringLiteral("6901234567890"), nextStep(WarehousePageText::kScanBatch)},
        {"warehouse batch scan", [](T& t) { t.rig<Warehouse>().scan(t, 2); }, Focus::field, QStringLiteral("scan-field"),
         QStringLiteral("B20260301"), nextStep(WarehousePageText::kQuantityTitle)},
        {"warehouse count", [](T& t) { t.rig<Warehouse>().scan(t, 3); }, Focus::field,
         QStringLiteral("warehouse-quantity-field"), QStringLiteral("12.5"),
         [](T& t) {
             Warehouse& warehouse = t.rig<Warehouse>();
             EXPECT_FALSE(warehouse.vm->scanned("L-1")) << "too soon after it showed";
             t.enterAfterGuard();
             ASSERT_TRUE(spinUntil([&warehouse] { return warehouse.vm->scanned("L-1"); }));
             EXPECT_EQ(warehouse.vm->scans().value("L-1")->quantity, QStringLiteral("12.5"));
         }},
    };
}

} // namespace every_sheet
