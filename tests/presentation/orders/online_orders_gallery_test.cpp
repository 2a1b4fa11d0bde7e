// Renders of the platform orders page for a person to look at (under <build>/gallery/).

#include "presentation/orders/online_orders_page_fixture.h"

#include "presentation/orders/views/online_order_detail.h"
#include "presentation/orders/views/online_print_sheet.h"
#include "presentation/orders/views/online_ship_sheet.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

using namespace online_orders_testing;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Five orders, each on its own channel. The total of 45 is larger than the list on purpose: at 20
// orders a page it makes three pages, so the pager in the pictures has somewhere to go.
Json richPage() {
    Json list = Json::array({order("1001", "PAID", "MEITUAN", "MERCHANT", 4590),
                             order("1002", "SHIPPED", "DOUYIN_HOUR", "PLATFORM", 12800),
                             order("1003", "CANCELLED", "JD_MIAOSONG", "PLATFORM", 2590),
                             order("1004", "COMPLETED", "TAOBAO_INSTANT", "PLATFORM", 1234567),
                             order("1005", "PAID", "ELEME_NEW", "PLATFORM", 990)});
    // Index 2 is order 1003, the cancelled one. Its refund equals its amount of 2590, so it is
    // refunded in full.
    list[2]["refundCent"] = 2590;
    return Json{{"list", list}, {"total", 45}};
}

} // namespace

TEST_F(OnlineOrdersPageFixture, Gallery) {
    backend.script(kOrders, {FakeReply::data(richPage())});
    // The window is looked up at each call, so the same lambda keeps working after the window is
    // dropped and open() has built another.
    const auto shot = [this](const QString& name, QSize size) {
        kit_testing::shoot(window.get(), QStringLiteral("online-orders-") + name, size);
    };
    // The size of the whole window. open() takes the tab's width and adds kMargin on both sides,
    // so the margins are taken off first and the window comes out 1440 wide again.
    const QSize desktop(1440, 900);

    // The platform tab with the first order chosen beside the list.
    open(desktop.width() - 2 * OnlineOrdersPage::kMargin, desktop.height());
    page->tapOrder(0);
    ASSERT_TRUE(idle());
    shot(QStringLiteral("platform-1440x900"), desktop);

    // The courier ship sheet.
    openShipSheet(page->detail(), vm);
    // The sheet comes up through the event loop, so a picture taken straight after openShipSheet()
    // could miss it.
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
    shot(QStringLiteral("ship-courier-1440x900"), desktop);
    // Waits until the sheet is gone. Otherwise the later wait for the print sheet would be met by
    // this one.
    ASSERT_TRUE(closeTop());

    // Shipped: the card shows the status the detail read back, before any poll.
    detailStatus = "SHIPPED";
    backend.script(kShip, {FakeReply::data(Json{{"description", "发货已回传"}})});
    runTask(vm->ship(QStringLiteral("SF1234567890"), std::nullopt));
    settle();
    shot(QStringLiteral("platform-shipped-1440x900"), desktop);
    // Back to a waiting order, so that what is read from here on does not inherit the shipped
    // status.
    detailStatus = "PAID";

    // The print sheet with a restored request and a pending task.
    runTask(store->save(kStoreId, OnlinePrintAttempt{"pos-0123456789abcdef", "1001", "D-80", "T-NEW", "NEW",
                                                     "顾客反馈小票缺失，人工核对后补打"}));
    // The attempt is saved before the sheet opens, so that the sheet finds it and comes up
    // restored.
    openOnlinePrint(page->detail(), vm);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr && !vm->busy(); }));
    // The task carries the key of the saved attempt, so the answer belongs to the restored
    // request.
    backend.script(kPrint, {FakeReply::data(task("77", "PENDING", QStringLiteral("pos-0123456789abcdef"),
                                                 "已推送芯烨云，等待打印机回执"))});
    runTask(vm->print(QString(), QString(), QString()));
    shot(QStringLiteral("print-restored-pending-1440x900"), desktop);
    // A maximum of 0 means that the whole sheet fits and the first picture shows everything; the
    // second one is taken just when there is more below.
    if (QScrollBar* bar = topSheet()->scrollArea()->verticalScrollBar(); bar->maximum() > 0) {
        bar->setValue(bar->maximum());
        shot(QStringLiteral("print-restored-pending-1440x900-end"), desktop);
    }
    ASSERT_TRUE(closeTop());

    // The report.
    backend.script(kReport, {FakeReply::data(Json{
                                 {"channels", Json::array({Json{{"channel", "MEITUAN"}, {"paidOrders", 18}, {"paidCent", 156780},
                                                                {"lifetimeRefundCent", 2590}, {"orderNetCent", 154190}},
                                                           Json{{"channel", "DOUYIN_HOUR"}, {"paidOrders", 7}, {"paidCent", 1234567890},
                                                                {"lifetimeRefundCent", 0}, {"orderNetCent", 1234567890}},
                                                           Json{{"channel", "ELEME_NEW"}, {"paidOrders", 1}, {"paidCent", 990},
                                                                {"lifetimeRefundCent", 0}, {"orderNetCent", 990}}})}})});
    // QTabBar sends tabBarClicked for a mouse press and not for setCurrentIndex(), so a tap is
    // played as both: the signal first, then the change of tab.
    emit page->tabBar()->tabBarClicked(2);
    page->tabBar()->setCurrentIndex(2);
    ASSERT_TRUE(idle());
    shot(QStringLiteral("report-1440x900"), desktop);

    // The tasks.
    backend.script(kTasks, {FakeReply::data(Json::array({task("77", "PENDING", QStringLiteral("pos-1"), "已推送芯烨云，等待打印机回执"),
                                                         task("78", "PRINTED", QStringLiteral("pos-2"), "出纸成功"),
                                                         task("79", "FAILED", QStringLiteral("pos-3"), "打印机缺纸")}))});
    emit page->tabBar()->tabBarClicked(1);
    page->tabBar()->setCurrentIndex(1);
    ASSERT_TRUE(idle());
    shot(QStringLiteral("tasks-1440x900"), desktop);
    // The widgets go before the view model they show is disposed of; the next open() puts new ones
    // in both pointers.
    window.reset();
    vm->dispose();

    // 900 wide: the detail of a cancelled order in its sheet.
    detailStatus = "CANCELLED";
    open(900, 760);
    // Row 2 is order 1003. A tab of 900 is too narrow for the detail beside the list, so the tap
    // opens a sheet.
    page->tapOrder(2);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr && !vm->busy(); }));
    // 900 is the tab's width, so the margins are added to get the window's.
    shot(QStringLiteral("detail-sheet-900"), QSize(900 + 2 * OnlineOrdersPage::kMargin, 760));
    ASSERT_TRUE(closeTop());
    shot(QStringLiteral("platform-900"), QSize(900 + 2 * OnlineOrdersPage::kMargin, 760));
    window.reset();
    vm->dispose();

    // The page as the 760 x 600 window holds it, after a ship of the first order: the notice keeps
    // off the shipped card.
    const QSize smallest(694, 427);
    open(smallest.width() - 2 * OnlineOrdersPage::kMargin, smallest.height());
    page->tapOrder(0);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr && !vm->busy(); }));
    // The sheet would cover the list, and this picture is about the notice and the card in the
    // list.
    ASSERT_TRUE(closeTop());
    detailStatus = "SHIPPED";
    runTask(vm->ship(QStringLiteral("SF1234567890"), std::nullopt));
    settle();
    shot(QStringLiteral("platform-shipped-760x600"), smallest);
}
