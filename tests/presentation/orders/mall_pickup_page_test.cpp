/*
 * Drives the pick-up page and the tabbed orders workspace with simulated clicks and keys, and
 * checks what is visible, enabled and worded. The view model comes from PickupBackend and talks to
 * the fake back end over loopback; show() builds the widget under test in pageWindow. A reply has
 * to be scripted before the request that uses it. What a request changes is read after runTask()
 * or spinUntil() has seen it end, usually with a settle() so the widgets have caught up.
 */
#include "mall_pickup_fixture.h"

#include "presentation/management/management_fixture.h"

#include "presentation/kit/table_marks.h"
#include "presentation/kit/window_keys.h"

#include "presentation/management/views/orders_page.h"
#include "presentation/orders/views/mall_pickup_page.h"
#include "presentation/orders/views/mall_pickup_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/workspace_table.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QProgressBar>
#include <QTabBar>

using namespace pickup_testing;
using namespace management_testing;
using shell_testing::ShellWindow;
namespace text = MallPickupPageText;

namespace {

// PageTest brings the windows and stores, PickupBackend the back end and its view model. Bases are
// destroyed in reverse order, so the view model is disposed before PageTest's destructor runs.
class MallPickupPageTest : public PageTest, protected PickupBackend {
protected:
    MallPickupPage* showPage(MallPickupViewModel* model, QSize size = {1280, 860}) {
        return show<MallPickupPage>([model] { return new MallPickupPage(model); }, size);
    }

    // Shows an order whose reply is `order` on the page.
    MallPickupPage* showOrder(const Json& order, QSize size = {1280, 860}) {
        // Replaces the fixture's lookup reply and runs the scan to its end before the page is
        // built, so the page is first shown with the order already there. The view model must be
        // idle: a scan made while it is busy does nothing.
        backend.script(kLookup, {FakeReply::data(order)});
        runTask(viewModel->scan(code()));
        return showPage(viewModel, size);
    }

    // isVisible() also needs every ancestor to be visible, so a label inside a hidden card counts
    // as not shown. A null widget counts as not shown too: EXPECT_FALSE(shown(...)) passes for a
    // part that was never built.
    static bool shown(const QWidget* widget) { return widget && widget->isVisible(); }
};

} // namespace

TEST_F(MallPickupPageTest, TheWorkspaceShowsATabForEachPartPresent) {
    StoreViewModel* vm = experienceStore();
    // The tab bar exists only when there is something beside the store orders, which then come
    // first. Platform orders follow the pick-up tab, or take index 1 when there is no pick-up.
    const struct {
        const char* name;
        bool pickup;
        bool online;
        QStringList tabs;
    } cases[] = {
        {"experience store", false, false, {}},
        {"live store", true, false, {text::kStoreOrdersTab, text::kPickupTab}},
        {"live store with platform orders", true, true, {text::kStoreOrdersTab, text::kPickupTab, text::kOnlineOrdersTab}},
        {"platform orders alone", false, true, {text::kStoreOrdersTab, text::kOnlineOrdersTab}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MallPickupViewModel* pickup = c.pickup ? viewModel.data() : nullptr;
        const bool online = c.online;
        auto* workspace = show<MallPickupWorkspace>([vm, pickup, online] {
            auto* platform = online ? new QWidget : nullptr;
            if (platform) {
                platform->setObjectName(QStringLiteral("platform-orders"));
            }
            auto* made = new MallPickupWorkspace(new OrdersPage(vm, pickup || online), pickup, platform);
            if (made->tabBar()) {
                // Leaves the bar on its last tab, index 2 when there are three. Without this the
                // check for the first tab after show() would pass by default and would not prove
                // that the first showing goes back to the store orders.
                made->tabBar()->setCurrentIndex(made->tabBar()->count() - 1); // before the first show
            }
            return made;
        });
        EXPECT_EQ(workspace->tabTitles(), c.tabs);
        EXPECT_EQ(workspace->tabBar() != nullptr, !c.tabs.isEmpty());
        EXPECT_EQ(workspace->currentPage(), workspace->ordersPage()) << "the first tab when first shown";
        EXPECT_TRUE(qobject_cast<OrdersPage*>(workspace->ordersPage())->isVisible());
        if (workspace->tabBar()) {
            EXPECT_TRUE(workspace->tabBar()->usesScrollButtons());
            // Index 1 is the pick-up page wherever there is one and the platform page otherwise,
            // hence the choice in the next check. With three tabs the platform page at index 2 is
            // not opened here.
            workspace->tabBar()->setCurrentIndex(1);
            ShellWindow::settle();
            EXPECT_EQ(workspace->currentPage(), c.pickup ? static_cast<QWidget*>(workspace->pickupPage())
                                                         : pageWindow->part(QStringLiteral("platform-orders")));
            EXPECT_TRUE(workspace->currentPage()->isVisible());
        }
    }
}

TEST_F(MallPickupPageTest, TheStoreOrdersTableIsOneTabStop) {
    // Tab and Shift+Tab leave the table along the page's order, Ctrl+Tab moves nothing, the arrows
    // move the current row, and only the current row shows its marker.
    StoreViewModel* vm = experienceStore();
    // A lambda cannot capture a member by name, so a plain local pointer is taken from the
    // fixture's QPointer.
    MallPickupViewModel* pickup = viewModel;
    auto* workspace = show<MallPickupWorkspace>([vm, pickup] {
        return new MallPickupWorkspace(new OrdersPage(vm, true), pickup, new QWidget);
    });
    auto* records = qobject_cast<OrdersPage*>(workspace->ordersPage());
    // The keyboard walk needs the table, which belongs to the wide layout, and at least two rows,
    // since Down has to reach row 1.
    ASSERT_TRUE(records->isWide());
    WorkspaceTable* table = records->table();
    ASSERT_GE(table->model()->rowCount(), 2);
    QWidget* search = records->searchField()->lineEdit();
    QTableView* rows = table->view();
    const auto focused = [] { return QApplication::focusWidget(); };
    kit_testing::ManualSteadyClock clock;
    // Hides the fixture's press() within this test: keys go through personKey() with the manual
    // clock, and the window settles before the next check.
    const auto press = [&clock](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        kit_testing::personKey(clock, key, modifiers);
        kit_testing::settle();
    };

    search->setFocus();
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), rows);
    // Tabbing in is enough to mark row 0; no arrow key is needed first.
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(table), QList<int>{0});
    press(Qt::Key_Down);
    EXPECT_EQ(rows->currentIndex().row(), 1);
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(table), QList<int>{1});
    // The first entry is wrapped because a braced list in a range-for needs one type, and a lone
    // Qt::ControlModifier is an enumerator while the combination is a flag set.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_Tab, modifiers);
        }
        EXPECT_EQ(focused(), rows);
        EXPECT_EQ(rows->currentIndex().row(), 1);
        EXPECT_EQ(workspace->tabBar()->currentIndex(), 0);
        EXPECT_EQ(kit_testing::rowsMarkedOnScreen(table), QList<int>{1});
    }

    press(Qt::Key_Tab); // the table is the page's last stop: on to the shell
    EXPECT_EQ(focused(), pageWindow->shell->search());
    // The marker goes with the focus but the current row does not: on the way back the table is
    // entered at row 1 again, not at row 0.
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(table), QList<int>{});
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), rows);
    EXPECT_EQ(rows->currentIndex().row(), 1);
    // One more step back goes straight from row 1 to the search field, without a stop at row 0;
    // this is what makes the table a single stop.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), search);
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(table), QList<int>{});
}

TEST_F(MallPickupPageTest, AFailedOrdersReadInTheShellKeepsThePickupTab) {
    // The store's read fails: the order records show the failure inside their tab, the pick-up tab
    // stays, and the shell covers nothing.
    shop->failure = std::make_exception_ptr(AppFailure(QStringLiteral("门店数据读取失败。")));
    StoreViewModel* vm = liveStore();
    ASSERT_TRUE(vm->loadError());
    vm->navigate(ModuleKey::orders);
    // The pick-up view model among the inputs is what makes the shell build the tabbed workspace
    // for the orders module.
    StoreShellInputs inputs;
    inputs.viewModel = vm;
    inputs.mallPickupViewModel = viewModel;
    ShellWindow& shellWindow = open(std::move(inputs));
    auto* workspace = qobject_cast<MallPickupWorkspace*>(shellWindow.shell->workspace()->page(ModuleKey::orders));
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->tabTitles(), (QStringList{text::kStoreOrdersTab, text::kPickupTab}));
    auto* records = qobject_cast<OrdersPage*>(workspace->ordersPage());
    EXPECT_EQ(records->storeState(), OrdersPage::StoreState::failure);
    EXPECT_FALSE(shown(shellWindow.part(QStringLiteral("shell-load-failure"))));
    workspace->tabBar()->setCurrentIndex(1);
    ShellWindow::settle();
    // Scanning stays possible because the pick-up view model has a client of its own and does not
    // depend on the store's read.
    EXPECT_TRUE(shown(workspace->pickupPage()->scanButton()));
    EXPECT_TRUE(workspace->pickupPage()->scanButton()->isEnabled());
}

TEST_F(MallPickupPageTest, WithoutTheRightOnlyTheHeadingAndItsEmptyState) {
    // The fixture's own view model has the right, so a second one is made without it. It is
    // disposed by hand at the end, because the fixture's destructor only takes care of its own.
    QPointer<MallPickupViewModel> model = makeViewModel(false);
    MallPickupPage* page = showPage(model);
    ASSERT_TRUE(shown(page->noRightState()));
    EXPECT_EQ(page->noRightState()->title(), text::kNoRightTitle);
    EXPECT_EQ(page->noRightState()->text(), text::kNoRightText);
    // The button is not built at all, as opposed to hidden or disabled. The count of one empty
    // state below likewise rules out a waiting state lying hidden behind this one.
    EXPECT_EQ(page->scanButton(), nullptr);
    EXPECT_EQ(page->findChildren<EmptyState*>().size(), 1);
    model->dispose();
}

TEST_F(MallPickupPageTest, WaitingThenBusyThenTheOrder) {
    MallPickupPage* page = showPage(viewModel);
    EXPECT_TRUE(shown(page->waitingState()));
    EXPECT_FALSE(shown(page->orderCard()));
    EXPECT_FALSE(shown(page->progress()));
    EXPECT_FALSE(shown(page->errorNote()));

    // The 150 ms delay opens a gap in which the busy state can be seen, and stays below the
    // client's 400 ms time-out. scan() begins its work when called, so the page is already busy
    // before runTask() waits for the rest.
    backend.script(kLookup, {FakeReply::data(orderJson()).after(150ms)});
    auto scanning = viewModel->scan(code());
    ShellWindow::settle();
    EXPECT_FALSE(page->scanButton()->isEnabled());
    EXPECT_FALSE(page->reloadButton()->isEnabled());
    EXPECT_TRUE(shown(page->progress()));
    EXPECT_FALSE(shown(page->orderCard()));
    EXPECT_FALSE(shown(page->waitingState()));
    runTask(std::move(scanning));
    ShellWindow::settle();

    EXPECT_TRUE(shown(page->orderCard()));
    EXPECT_FALSE(shown(page->waitingState()));
    EXPECT_EQ(page->statusLabel()->text(), text::kAwaiting);
    EXPECT_EQ(textsOf(page->lines(), QStringLiteral("pickup-line-amount")), QStringList{QStringLiteral("¥39.80")});
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("pickup-paid"))->text() == text::kPaid + QStringLiteral(" ¥39.80"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("pickup-receiver"))->text(), QStringLiteral("取货人：林小满 138****0000"));
    EXPECT_TRUE(page->confirmButton()->isEnabled());
    EXPECT_FALSE(shown(page->notAllowedLabel()));
    // The line with an empty variant.
    QStringList lineTexts;
    // All label texts are gathered first, so that a failure prints every one of them and not just
    // that the expected text was missing.
    for (QLabel* label : page->lines()->findChildren<QLabel*>()) {
        lineTexts << label->text();
    }
    EXPECT_TRUE(lineTexts.contains(QStringLiteral("默认规格 × 2"))) << lineTexts.join(u'|').toStdString();
}

TEST_F(MallPickupPageTest, StatusTitlesAndTheHandOverButton) {
    // The title follows more than the status number: 10 reads as waiting, but 10 with businessPaid
    // false reads as unclear, just like the unknown 20. The button follows the order's permission,
    // so a waiting order can still have it disabled.
    const struct {
        const char* name;
        Json order;
        QString status;
        bool allowed;
    } cases[] = {
        {"waiting", orderJson(10), text::kAwaiting, true},
        {"waiting, not allowed", orderJson(10, false), text::kAwaiting, false},
        {"waiting, unpaid", with(orderJson(10, false), "/businessPaid", false), text::kUnclear, false},
        {"unpaid", orderJson(0), text::kUnpaid, false},
        {"picked up", orderJson(30), text::kPickedUp, false},
        {"cancelled", orderJson(40), text::kCancelled, false},
        {"unknown", orderJson(20), text::kUnclear, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same view model scans again for each case. That works because nothing is confirmed
        // here, so no lock builds up from one case to the next.
        MallPickupPage* page = showOrder(c.order);
        EXPECT_EQ(page->statusLabel()->text(), c.status);
        EXPECT_EQ(page->confirmButton()->isEnabled(), c.allowed);
        // Without a lock the label is the exact opposite of the button. Under a lock the two part:
        // the button is disabled and the label stays hidden.
        EXPECT_EQ(shown(page->notAllowedLabel()), !c.allowed);
    }
}

TEST_F(MallPickupPageTest, TheHandOverIsAskedFirstAndCancelSendsNothing) {
    // Scripted before the first press, so a request sent in spite of the cancel would get a normal
    // answer and show up in the count.
    backend.script(kConfirm, {FakeReply::data(orderJson(30))});
    MallPickupPage* page = showOrder(orderJson());
    click(page->confirmButton());
    Sheet* sheet = pageWindow->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), text::kConfirmTitle);
    const QString message = shownText(sheet->findChild<QWidget*>(QStringLiteral("confirm-message")));
    EXPECT_TRUE(message.contains(QStringLiteral("订单 MO202612160001")) && message.contains(QStringLiteral("已付 ¥39.80")) &&
                message.contains(QStringLiteral("请核对商品、规格、数量及取货人后确认。")))
        << message.toStdString();
    click(sheet->findChild<QAbstractButton*>(QStringLiteral("confirm-cancel")));
    EXPECT_EQ(backend.countOf(kConfirm), 0);

    // The sheet is looked up anew after this click; the earlier pointer belongs to the cancelled
    // question.
    click(page->confirmButton());
    click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-action")));
    // A click hands back no task to run, so the test waits on busy(). This relies on the view
    // model being busy by the time click() returns, otherwise the wait would end at once.
    ASSERT_TRUE(spinUntil([&] { return !viewModel->busy(); }));
    ShellWindow::settle();
    EXPECT_EQ(backend.countOf(kConfirm), 1);
    EXPECT_EQ(page->statusLabel()->text(), text::kPickedUp);
    EXPECT_FALSE(page->confirmButton()->isEnabled());
    EXPECT_FALSE(shown(page->errorNote()));
}

TEST_F(MallPickupPageTest, TheLockShowsItsNoteThenADisabledButtonWithoutOne) {
    // The connection is dropped without a reply, which leaves open whether the hand-over took
    // place.
    backend.on(kConfirm, [](const RecordedRequest&) { return FakeReply::dropped(); });
    MallPickupPage* page = showOrder(orderJson());
    // Calls the view model directly and so skips the question. It must be given the very order on
    // screen, as an equal copy is ignored.
    runTask(viewModel->confirm(viewModel->order()));
    ShellWindow::settle();
    EXPECT_TRUE(shown(page->errorNote()));
    EXPECT_EQ(page->errorNote()->text(), MallPickupViewText::kUncertain);
    EXPECT_FALSE(shown(page->orderCard()));
    EXPECT_FALSE(shown(page->waitingState()));

    click(page->reloadButton());
    ASSERT_TRUE(spinUntil([&] { return !viewModel->busy(); }));
    ShellWindow::settle();
    EXPECT_TRUE(shown(page->orderCard()));
    EXPECT_EQ(page->statusLabel()->text(), text::kAwaiting);
    // The lookup still says waiting and allowed, so the order comes back, yet the lock keeps the
    // button disabled. Neither the error note nor the not-allowed label explains it, since the
    // order itself permits the hand-over.
    EXPECT_FALSE(page->confirmButton()->isEnabled());
    EXPECT_FALSE(shown(page->errorNote()));
    EXPECT_FALSE(shown(page->notAllowedLabel()));
}

TEST_F(MallPickupPageTest, TheScanDialogTakesOnlyPickupCodes) {
    MallPickupPage* page = showPage(viewModel);
    click(page->scanButton());
    Sheet* sheet = pageWindow->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), text::kScanTitle);
    auto* dialog = qobject_cast<ScanInputDialog*>(sheet->content());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->purpose(), ScanPurpose::pickup);
    QTest::keyClicks(dialog->field(), code());
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    // Both conditions are needed: the count alone would stop before the reply is read, and an idle
    // view model alone could be the state before the scan began.
    ASSERT_TRUE(spinUntil([&] { return backend.countOf(kLookup) == 1 && !viewModel->busy(); }));
    ShellWindow::settle();
    EXPECT_EQ(page->statusLabel()->text(), text::kAwaiting);
}

// Takes pictures and checks no values. The steps build on each other: the locked pictures need the
// order scanned earlier, and the last two need the lock left by the dropped confirmation.
TEST_F(MallPickupPageTest, Gallery) {
    MallPickupPage* page = showPage(viewModel, {1280, 860});
    pageWindow->shoot(QStringLiteral("pickup-waiting"));
    Json order = orderJson();
    order["lines"] = Json::array({lineJson("冻干鸡肉粒（全猫通用）", "", 2, 3980),
                                  lineJson("天然无谷猫粮 鸡肉三文鱼配方", "成猫 · 1.5kg", 1, 12800),
                                  lineJson("猫抓板", "瓦楞纸 · 大号", 3, 4500)});
    // 3980 + 12800 + 4500 = 21280: each line's amount is added once and is not multiplied by its
    // quantity, so the total has to be changed along with the lines.
    order["priceCent"] = 21280;
    backend.script(kLookup, {FakeReply::data(order)});
    runTask(viewModel->scan(code()));
    pageWindow->shoot(QStringLiteral("pickup-paid-order"));
    pageWindow->resize({560, 860});
    pageWindow->shoot(QStringLiteral("pickup-paid-order-compact"));
    backend.on(kConfirm, [](const RecordedRequest&) { return FakeReply::dropped(); });
    runTask(viewModel->confirm(viewModel->order()));
    pageWindow->resize({1280, 860});
    pageWindow->shoot(QStringLiteral("pickup-locked"));
    // The lookup still answers with the same waiting order, so the card returns while the lock
    // holds.
    runTask(viewModel->reload());
    pageWindow->shoot(QStringLiteral("pickup-locked-still-waiting"));
    pageWindow->resize({560, 860});
    pageWindow->shoot(QStringLiteral("pickup-locked-still-waiting-compact"));
    (void)page;
}

TEST_F(MallPickupPageTest, WorkspaceGallery) {
    StoreViewModel* vm = experienceStore();
    MallPickupViewModel* pickup = viewModel;
    // The bare QWidget stands for the platform orders and gives the bar its third tab; index 1
    // below is the pick-up page.
    auto* workspace = show<MallPickupWorkspace>([vm, pickup] {
        return new MallPickupWorkspace(new OrdersPage(vm, true), pickup, new QWidget);
    });
    pageWindow->shoot(QStringLiteral("orders-workspace-records"));
    workspace->tabBar()->setCurrentIndex(1);
    pageWindow->shoot(QStringLiteral("orders-workspace-pickup"));
    pageWindow->resize({560, 860});
    pageWindow->shoot(QStringLiteral("orders-workspace-pickup-compact"));
}
