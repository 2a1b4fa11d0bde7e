// The table's rows for the kit's own sheets, the shell's and those of the store pages.
#include "presentation/every_sheet/every_sheet_fixture.h"

#include "presentation/customers/views/customers_page.h"
#include "presentation/management/views/follow_ups_page.h"
#include "presentation/management/views/orders_page.h"
#include "presentation/management/views/reports_page.h"
#include "presentation/management/views/settings_page.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/date_picker.h"
#include "presentation/shared/kit/time_picker.h"

#include <QPlainTextEdit>

namespace every_sheet {

namespace {

// A paid experience bill that may still be refunded.
StoreSnapshotPtr paidBill() {
    // Built anew on each call, so the bill row and the refund row each start from their own
    // snapshot.
    auto data = std::make_shared<StoreSnapshot>();
    SaleOrder order;
    order.id = QStringLiteral("o1");
    order.no = QStringLiteral("EXP-2026-001");
    order.customerName = QStringLiteral("林小满");
    order.statusText = QStringLiteral("已支付");
    order.paymentLabel = QStringLiteral("微信支付");
    order.payTime = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    order.payPrice = 13800;
    order.detailed = true;
    order.lines = {CartLine{store_data::p2, 2, {}}};
    // The single order here means the first pressable bill or refund button found on the orders
    // page is this order's.
    data->orders = {order};
    return data;
}

// Lives at namespace scope because the profile row starts its sheet detached: the opening lambda
// returns while the sheet is still up.
const Customer kMember{.id = QStringLiteral("c1"), .name = QStringLiteral("林小满"), .level = QStringLiteral("金卡会员")};

} // namespace

// By the time a row's last function runs, the row's text has been typed and Enter pressed once, so
// it checks what that first Enter did and presses any further keys itself. The row functions
// capture nothing; whatever must last from opening to checking is kept on the fixture, such as
// `outcome`, `scan` or `store`.
QList<SheetCase> kitAndShellSheets() {
    using T = EverySheetTest;
    return {
        // The kit's sheets.
        {"confirmation", [](T& t) { t.start(confirmAction(t.bare(), QStringLiteral("确认交班？"), QStringLiteral("交班后本班次不可再收款。"))); },
         Focus::defaultButton, QStringLiteral("confirm-action"), {}, [](T& t) { EXPECT_TRUE(t.closedWith(true)); }},
        {"destructive confirmation",
         [](T& t) { t.start(confirmAction(t.bare(), QStringLiteral("确认作废？"), QStringLiteral("作废后不可恢复。"), QStringLiteral("作废"), true)); },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_FALSE(t.outcome->done) << "Enter does not destroy"; }},
        {"confirmation guarding money",
         [](T& t) { t.start(confirmGuarded(t.bare(), QStringLiteral("确认收款"), QStringLiteral("请与顾客核对金额。"))); },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             // The first Enter came while the steady clock stood still, so the guard swallowed it.
             // enterAfterGuard moves that clock on by kEnterGuardMs and presses again, and only
             // this second Enter may give back true.
             EXPECT_FALSE(t.outcome->done) << "too soon after it showed";
             t.enterAfterGuard();
             EXPECT_TRUE(t.closedWith(true));
         }},
        {"scan dialog", [](T& t) { t.scan.emplace(scanInput(t.bare(), ScanPurpose::product, QStringLiteral("扫描商品条码"))); },
         Focus::field, QStringLiteral("scan-field"), QStringLiteral(" 6901234567890 "),
         [](T& t) {
             EXPECT_EQ(t.sheet(), nullptr);
             // The task was parked in `scan` when the row opened, and is run to its end here for
             // its result. The spaces typed round the code must be gone: " 6901234567890 " comes
             // back as "6901234567890". A dialog closed without a code would give an empty
             // optional and fail the comparison.
             EXPECT_EQ(testing_support::runTask(std::move(*t.scan)), QStringLiteral("6901234567890"));
         }},
        {"date picker",
         [](T& t) { t.start(pickDate(t.bare(), QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 3, 2))); },
         Focus::field, QStringLiteral("date-picker-calendar"), {}, [](T& t) { EXPECT_TRUE(t.closedWith(QDate(2026, 3, 2))); }},
        {"time picker", [](T& t) { t.start(pickTime(t.bare(), QTime(9, 30))); }, Focus::field,
         QStringLiteral("time-picker-hour"), {},
         [](T& t) {
             auto* minute = t.inSheet(QStringLiteral("time-picker-minute"));
             ASSERT_NE(minute, nullptr) << "the picker is still open";
             // The focus may sit on the minute widget itself or on a child inside it, so both are
             // accepted.
             EXPECT_TRUE(minute->isAncestorOf(QApplication::focusWidget()) || minute->hasFocus()) << "on to the minute";
             T::enter();
             // Nothing was typed in either part, so the time passed in, 9:30, must come back
             // unchanged after one Enter in the hour and one in the minute.
             EXPECT_TRUE(t.closedWith(QTime(9, 30)));
         }},
        {"customer profile", [](T& t) { runDetached("profile", showCustomerProfile(t.bare(), kMember, {})); }, Focus::sheet,
         {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr) << "nothing to confirm: it stays"; }},

        // The shell's sheets.
        {"module search",
         [](T& t) {
             t.store = t.experienceStore();
             t.open(t.store);
             t.window->shell->searchModules();
         },
         Focus::field, QStringLiteral("module-search-input"), QStringLiteral("收银"),
         [](T& t) {
             // Waited for rather than read at once, as the change of module may come after the
             // Enter that chose it.
             EXPECT_TRUE(spinUntil([&t] { return t.store->module() == ModuleKey::cashier; }));
             EXPECT_EQ(t.sheet(), nullptr);
         }},
        {"keyboard help",
         [](T& t) {
             t.store = t.experienceStore();
             t.open(t.store);
             t.window->shell->showKeyboardHelp();
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr); }},
        {"sign-out confirmation",
         [](T& t) {
             // Offered on the page that says the store could not be read.
             t.shop->failure = std::make_exception_ptr(AppFailure(QStringLiteral("主站暂时繁忙，请稍后重试。")));
             // Made after the failure is set, so that no read of the store can succeed ahead of
             // it.
             t.store = t.liveStore();
             t.store->navigate(ModuleKey::team);
             t.open(t.store);
             click(t.window->part<QAbstractButton>(QStringLiteral("shell-logout")));
         },
         Focus::sheet, {}, {}, [](T& t) {
             // With the focus on the sheet itself, Enter has no button to press: it must neither
             // sign out nor close the confirmation.
             EXPECT_NE(t.sheet(), nullptr);
             EXPECT_EQ(t.logouts, 0);
         }},
        {"store switch confirmation",
         [](T& t) {
             t.store = t.liveStore(shell_testing::liveSession({shell_testing::storeNamed(QStringLiteral("S-1"), QStringLiteral("长宁旗舰店")),
                                                               shell_testing::storeNamed(QStringLiteral("S-2"), QStringLiteral("徐汇店"))}));
             // The inputs are filled in by hand because this row needs its own switch callback,
             // which counts in `switches`; the check then expects exactly one call after Enter on
             // the default button.
             StoreShellInputs inputs;
             inputs.viewModel = t.store;
             inputs.onSwitchStore = [&t] { ++t.switches; };
             t.open(std::move(inputs));
             click(t.window->part<QAbstractButton>(QStringLiteral("shell-switch-store")));
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) { EXPECT_TRUE(spinUntil([&t] { return t.switches == 1; })); }},
    };
}

// These rows put a single page up with `show` instead of opening the whole shell, so sheet() finds
// their sheets through `pageWindow`.
QList<SheetCase> storePageSheets() {
    using T = EverySheetTest;
    return {
        {"settings sign-out confirmation",
         [](T& t) {
             t.store = t.experienceStore();
             // The page gets its own sign-out callback, counting in the same `logouts` as the
             // shell's rows use, so an Enter that slipped through the confirmation would show as 1
             // instead of 0.
             t.page = t.show<SettingsPage>([&t] {
                 return new SettingsPage(t.store, QStringLiteral("https://api.example.cn/admin-api"), [&t] { ++t.logouts; });
             });
             click(t.page->findChild<QAbstractButton*>(QStringLiteral("settings-logout")));
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_EQ(t.logouts, 0); }},
        {"shift handover summary",
         [](T& t) {
             t.store = t.experienceStore();
             t.page = t.show<ReportsPage>([&t] { return new ReportsPage(t.store, true, t.clock); });
             click(t.page->findChild<QAbstractButton*>(QStringLiteral("shift-check-handover")));
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr); }},
        {"follow-up result",
         [](T& t) {
             t.store = t.experienceStore();
             auto* page = t.show<FollowUpsPage>([&t] { return new FollowUpsPage(t.store); });
             // Relies on the experience store having at least one follow-up, since the first card
             // is taken without a check.
             click(page->cards()[0]->findChild<QAbstractButton*>(QStringLiteral("follow-up-record")));
         },
         Focus::field, QStringLiteral("follow-up-result-field"), QStringLiteral("已电话回访"),
         [](T& t) {
             // Enter is a line break in the result; Ctrl+Enter saves it.
             auto* field = t.inSheet<QPlainTextEdit>(QStringLiteral("follow-up-result-field"));
             // The line break at the end is the Enter already pressed after the typing; it also
             // shows that this Enter did not save and close the sheet.
             EXPECT_EQ(field->toPlainText(), QStringLiteral("已电话回访\n"));
             // hintUnder gives an empty text unless a visible hint lies at most 12 pixels below
             // the field and overlaps it sideways, so this checks the hint's place as well as its
             // words.
             EXPECT_EQ(t.hintUnder(QStringLiteral("follow-up-result-field")), QStringLiteral("按 Ctrl+Enter 保存体验记录"));
             t.before = t.store->snapshot();
             T::enter(Qt::ControlModifier);
             EXPECT_EQ(t.sheet(), nullptr);
             // This compares pointers, not contents: a save must put a new snapshot in the store.
             // Holding the old one in `before` keeps it alive, so a new snapshot cannot turn up at
             // the same address and look unchanged.
             EXPECT_NE(t.store->snapshot(), t.before);
         }},
        {"store order bill",
         [](T& t) {
             t.store = t.experienceStoreWith(paidBill());
             t.page = t.show<OrdersPage>([&t] { return new OrdersPage(t.store); }, {1100, 800});
             // firstEnabled passes over buttons that are disabled or hidden, and gives null when
             // none is left, so the bill must be one the page lets the user open.
             click(firstEnabled(t.page, QStringLiteral("orders-card-bill")));
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr); }},
        {"refund confirmation",
         [](T& t) {
             t.store = t.experienceStoreWith(paidBill());
             t.page = t.show<OrdersPage>([&t] { return new OrdersPage(t.store); }, {1100, 800});
             click(firstEnabled(t.page, QStringLiteral("orders-card-refund")));
         },
         Focus::sheet, {}, {}, [](T& t) {
             EXPECT_NE(t.sheet(), nullptr);
             // The sheet staying up is not proof enough; the fake shop must also have received no
             // refund.
             EXPECT_TRUE(t.fakeShop->refunds.empty());
         }},
        {"customer profile from the customers page",
         [](T& t) {
             t.store = t.experienceStore();
             auto* page = t.show<CustomersPage>([&t] { return new CustomersPage(t.store); }, {900, 700});
             // Opened by id through the page's own method, not by a click. The store's snapshot
             // must hold at least one customer, as first() may not be called on an empty list.
             page->openDetails(t.store->snapshot()->customers.first().id);
         },
         Focus::sheet, {}, {}, [](T& t) {
             // Stops the row here when no sheet is up, as the next line reads its title.
             ASSERT_NE(t.sheet(), nullptr);
             EXPECT_EQ(t.sheet()->title(), kCustomerProfileTitle);
         }},
    };
}

} // namespace every_sheet
