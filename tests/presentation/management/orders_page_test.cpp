// The order records page: the filter, the two layouts, live summaries against experience bills,
// the bill sheet, the refund with its confirmation and busy state, and the store's states shown
// inside the page when it stands beside other order workspaces.

#include "management_fixture.h"

#include "presentation/management/views/management_pages.h"
#include "presentation/management/views/management_texts.h"
#include "core/foundation/app_failure.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/workspace_table.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/store_shell.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QLineEdit>

using namespace management_testing;
using namespace OrdersText;

namespace {

// Builds one order from a few values. Amounts are in hundredths of a yuan, so 13800 shows as
// ¥138.00. payPrice is taken as given and not summed from the lines, so a change to one does not
// carry over to the other. With detailed false the order stays a bare summary without lines or
// visitId, and the bill sheet then shows a different body.
SaleOrder order(const char* id, const char* no, const char* customer, const char* pet, qint64 pay, qint64 refund = 0,
                bool detailed = true) {
    SaleOrder order;
    // The ids here are plain ASCII, so fromLatin1 is enough. The names hold Chinese text and need
    // fromUtf8, because Latin-1 would turn each byte of a character into a character of its own.
    order.id = QString::fromLatin1(id);
    order.no = QString::fromUtf8(no);
    order.customerName = QString::fromUtf8(customer);
    order.petName = QString::fromUtf8(pet);
    // The refund amount alone decides the status text, so a test order cannot claim to be refunded
    // with a refund of zero.
    order.statusText = refund > 0 ? QStringLiteral("已退费") : QStringLiteral("已支付");
    order.paymentLabel = QStringLiteral("微信支付");
    // A fixed time, because the table and the cards are expected to print it as "2026-03-02
    // 09:30".
    order.payTime = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    order.payPrice = pay;
    order.refundPrice = refund;
    order.detailed = detailed;
    if (detailed) {
        // Two lines with quantities 2 and 1. The bill sheet test counts both and reads the first
        // one as "× 2" for ¥50.00, which is 2 at 25.00.
        order.lines = {CartLine{store_data::p2, 2, {}}, CartLine{store_data::g1, 1, {}}};
        order.visitId = QStringLiteral("VISIT-7");
    }
    return order;
}

// Three experience bills: one refunded, one without a pet, one with a customer name ending in a blank.
std::shared_ptr<StoreSnapshot> experienceOrders() {
    // The tests address rows and cards by index, so the order of this list matters: 0 can still be
    // refunded, 1 has no pet, 2 is already refunded in full (8800 of 8800). Each call builds a new
    // snapshot, so tests share no order data.
    auto data = std::make_shared<StoreSnapshot>();
    data->orders = {order("o1", "EXP-2026-001", "林小满", "奶糖", 13800), order("o2", "EXP-2026-002", "散客", "", 2500),
                    order("o3", "EXP-2026-003", "周 小白 ", "可乐", 8800, 8800)};
    return data;
}

std::shared_ptr<StoreSnapshot> liveOrders() {
    auto data = std::make_shared<StoreSnapshot>();
    // With detailed false this is the summary case: it has no lines to list and no visit to name
    // as its source.
    data->orders = {order("L1", "SO202603020001", "—", "", 5600, 0, false)};
    return data;
}

class OrdersPageTest : public PageTest {
protected:
    // The inside flag decides whether the page draws the store's loading, unavailable and failure
    // states itself; by default it does not. The default window of 1440 at normal text scale gives
    // the table layout, which most tests below rely on when they click table cells.
    OrdersPage* showOrders(StoreViewModel* vm, QSize size = {1440, 900}, bool inside = false) {
        return show<OrdersPage>([vm, inside] { return new OrdersPage(vm, inside); }, size);
    }
    static QStringList shownNumbers(const OrdersPage* page) {
        QStringList numbers;
        for (const SaleOrder& order : page->shownOrders()) {
            numbers << order.no;
        }
        return numbers;
    }
    // The text buttons of the table's last column on `row`: label and whether enabled.
    static QList<std::pair<QString, bool>> tableActions(const OrdersPage* page, int row) {
        QList<std::pair<QString, bool>> actions;
        // Actions live in column 4. Comparing the whole list, not single buttons, also catches an
        // action that should not be offered at all.
        for (const WorkspaceCellAction& action : page->table()->model()->cell(row, 4).actions) {
            actions.append({action.label, action.enabled});
        }
        return actions;
    }
    // Clicks an action by its position in the cell: 0 opens the bill, 1 starts the refund where
    // one is offered. The ASSERT ends only this helper, so after an empty box the calling test
    // runs on without a click.
    void clickTableAction(OrdersPage* page, int row, int action) {
        const QRect box = page->table()->actionRect(row, 4, action);
        ASSERT_FALSE(box.isEmpty());
        // The action is a region inside a table cell and not a widget of its own, so the click
        // goes to the viewport at the centre of its rectangle.
        QTest::mouseClick(page->table()->view()->viewport(), Qt::LeftButton, {}, box.center());
        ShellWindow::settle();
    }
    // Finds a button on the card at an index in the list layout. value() yields nullptr for an
    // index past the end, so nullptr stands for a missing card as well as a missing button; the
    // tests pair such a check with one that finds another button or the card itself.
    QAbstractButton* cardButton(OrdersPage* page, int card, const char* name) {
        const auto cards = page->cards()->findChildren<QWidget*>(QStringLiteral("orders-card"), Qt::FindDirectChildrenOnly);
        return cards.value(card) ? cards[card]->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    }
};

} // namespace

// The cases run against one page in turn. "exp" finds nothing because the numbers hold "EXP", and
// " 林" finds nothing because no number, customer or pet has a blank before 林.
TEST_F(OrdersPageTest, FilterIsPlainCaseSensitiveAndUntrimmed) {
    struct Case {
        const char* name;
        QString typed;
        QStringList shown;
    };
    const std::vector<Case> cases{
        {"empty shows all", "", {"EXP-2026-001", "EXP-2026-002", "EXP-2026-003"}},
        {"number", "-002", {"EXP-2026-002"}},
        {"lower case misses a capital number", "exp", {}},
        {"customer", "林小", {"EXP-2026-001"}},
        {"pet", "可乐", {"EXP-2026-003"}},
        {"a trailing blank matches only text holding it", "小白 ", {"EXP-2026-003"}},
        {"a leading blank is kept too", " 林", {}},
    };
    StoreViewModel* vm = experienceStoreWith(experienceOrders());
    OrdersPage* page = showOrders(vm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is kept between cases, so without clearing, each text would be added to the one
        // before.
        page->searchField()->lineEdit()->clear();
        typeText(page->searchField()->lineEdit(), c.typed);
        // The query must equal the typed text with its blanks; a trimmed query could still show
        // the right rows for "小白 " and hide the change.
        EXPECT_EQ(page->query(), c.typed);
        EXPECT_EQ(shownNumbers(page), c.shown);
        EXPECT_EQ(page->countLabel()->text(), QString::number(c.shown.size()) + kCountSuffix);
        EXPECT_EQ(page->table()->model()->rowCount(), c.shown.size());
        // The empty display must follow the filtered rows, not the three orders in the store.
        EXPECT_EQ(page->table()->showsEmpty(), c.shown.isEmpty());
    }
    // An order without a pet shows the customer alone.
    EXPECT_EQ(OrdersPage::customerText(experienceOrders()->orders[1]), QStringLiteral("散客"));
    EXPECT_EQ(OrdersPage::customerText(experienceOrders()->orders[0]), QStringLiteral("林小满 / 奶糖"));
}

TEST_F(OrdersPageTest, LayoutFollowsTheWindowWidthAndTextScale) {
    struct Case {
        QSize window;
        qreal scale;
        bool wide;
    };
    // The first two cases pin the width limit: 1279 is narrow, 1280 is wide. The last two bracket
    // the scale limit: 1.5 still allows the table, while 1.6 forces cards even at the roomier
    // 1440.
    const std::vector<Case> cases{{{1279, 900}, 1.0, false}, {{1280, 900}, 1.0, true}, {{1280, 900}, 1.5, true},
                                  {{1440, 900}, 1.6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width()) + "@" + std::to_string(c.scale));
        // The scale is set before the page is built, so its first layout already uses it.
        ScopedTextScale scale(c.scale);
        StoreViewModel* vm = experienceStoreWith(experienceOrders());
        OrdersPage* page = showOrders(vm, c.window);
        EXPECT_EQ(page->isWide(), c.wide);
        // isVisibleTo asks whether the table would show if the page did, so the result does not
        // depend on the state of the window around it.
        EXPECT_EQ(page->table()->isVisibleTo(page), c.wide);
        if (!c.wide) {
            EXPECT_EQ(page->cards()->findChildren<QWidget*>(QStringLiteral("orders-card"), Qt::FindDirectChildrenOnly).size(), 3);
        }
    }
    // The width is the window's: the page switches as the window crosses 1280, keeping the query.
    StoreViewModel* vm = experienceStoreWith(experienceOrders());
    OrdersPage* page = showOrders(vm, {1440, 900});
    typeText(page->searchField()->lineEdit(), QStringLiteral("EXP-2026-00"));
    // One pixel under the limit is enough to switch to cards. The typed query has to survive this,
    // since the search field serves both layouts.
    pageWindow->resize({1279, 900});
    EXPECT_FALSE(page->isWide());
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("EXP-2026-00"));
    EXPECT_EQ(page->heading()->subtitle(), OrdersText::kExperienceSubtitle);
}

TEST_F(OrdersPageTest, LiveSummariesOfferNoRefundAndOpenTheSummaryOnlyBill) {
    StoreViewModel* vm = liveStoreWith(liveOrders());
    OrdersPage* page = showOrders(vm);
    EXPECT_EQ(page->heading()->subtitle(), OrdersText::kLiveSubtitle);
    // The extra parentheses keep the macro from splitting the braced list at its commas. One
    // single entry means the refund is absent, not merely disabled.
    EXPECT_EQ(tableActions(page, 0), (QList<std::pair<QString, bool>>{{kViewBill, true}}));

    clickTableAction(page, 0, 0);
    Sheet* sheet = pageWindow->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), kBillTitle);
    // An order without a visitId names 独立零售 as its source; one with a visit shows the visitId
    // there instead.
    EXPECT_EQ(shownText(sheet->findChild<QWidget*>(QStringLiteral("orders-bill-source"))),
              QStringLiteral("来源 独立零售 · 微信支付"));
    auto* summary = sheet->findChild<EmptyState*>(QStringLiteral("orders-bill-summary-only"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->title(), kSummaryOnlyTitle);
    // The summary-only notice stands in place of the lines, so no line widget may exist beside it.
    EXPECT_TRUE(sheet->findChildren<QWidget*>(QStringLiteral("orders-bill-line")).isEmpty());
    sheet->dismiss();

    pageWindow->resize({1000, 800});
    EXPECT_EQ(cardButton(page, 0, "orders-card-refund"), nullptr);
    // Finding the bill button proves that the card is there, so the nullptr above means that only
    // the refund button is left out.
    EXPECT_NE(cardButton(page, 0, "orders-card-bill"), nullptr);
}

TEST_F(OrdersPageTest, ExperienceBillsShowLinesAndARefundedBillShowsItsRefund) {
    StoreViewModel* vm = experienceStoreWith(experienceOrders());
    OrdersPage* page = showOrders(vm);
    EXPECT_EQ(tableActions(page, 0), (QList<std::pair<QString, bool>>{{kViewBill, true}, {kRefund, true}}));
    // The refunded bill: no refund button, amber status, the refund under the amount.
    EXPECT_EQ(tableActions(page, 2), (QList<std::pair<QString, bool>>{{kViewBill, true}}));
    // Column 2 holds the status, 3 the amount with the refund as its detail, and 0 the number with
    // the pay time as its detail. Row 0 is the paid order to compare with the refunded row 2.
    EXPECT_EQ(page->table()->model()->cell(2, 2).color, KitColors::amber());
    EXPECT_EQ(page->table()->model()->cell(0, 2).color, KitColors::success());
    EXPECT_EQ(page->table()->model()->cell(2, 3).detail, QStringLiteral("已退 ¥88.00"));
    EXPECT_EQ(page->table()->model()->cell(0, 0).detail, QStringLiteral("2026-03-02 09:30"));

    // A tap on the row opens the refunded bill with all its lines at list price.
    const QRect row = page->table()->view()->visualRect(page->table()->model()->index(2, 1));
    QTest::mouseClick(page->table()->view()->viewport(), Qt::LeftButton, {}, row.center());
    ShellWindow::settle();
    Sheet* sheet = pageWindow->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(textsOf(sheet, QStringLiteral("orders-bill-source")), QStringList{QStringLiteral("来源 VISIT-7 · 微信支付")});
    const auto lines = sheet->findChildren<QWidget*>(QStringLiteral("orders-bill-line"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->findChild<QLabel*>()->text(), QStringLiteral("商品p2 × 2"));
    EXPECT_EQ(lines[0]->findChild<AmountText*>()->text(), QStringLiteral("¥50.00"));
    // The paid amount stays ¥88.00 although the whole sum was refunded; the refund does not reduce
    // it.
    EXPECT_EQ(shownText(sheet->findChild<QWidget*>(QStringLiteral("orders-bill-paid"))), QStringLiteral("实收 ¥88.00"));
    sheet->dismiss();
    ShellWindow::settle();

    // The list layout: the amber refund line, and no refund button on that card.
    pageWindow->resize({1100, 800});
    // At 1100 the window is below 1280, so the same orders now appear as cards in the same
    // sequence.
    EXPECT_EQ(cardButton(page, 2, "orders-card-refund"), nullptr);
    const auto cards = page->cards()->findChildren<QWidget*>(QStringLiteral("orders-card"), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(textsOf(cards[2], QStringLiteral("orders-card-refunded")), QStringList{QStringLiteral("已退 ¥88.00 · 未自动回库")});
    EXPECT_EQ(textsOf(cards[1], QStringLiteral("orders-card-meta")), QStringList{QStringLiteral("2026-03-02 09:30 · 散客")});
    EXPECT_NE(cardButton(page, 0, "orders-card-refund"), nullptr);
}

TEST_F(OrdersPageTest, ARefundRunsOnlyWhenConfirmedAndDisablesRefundsWhileHeld) {
    StoreViewModel* vm = experienceStoreWith(experienceOrders());
    OrdersPage* page = showOrders(vm);

    // Cancelled: nothing is refunded.
    clickTableAction(page, 0, 1);
    // Action 1 only opens the question. The shop must not hear of a refund until the confirm
    // button is clicked.
    Sheet* confirm = pageWindow->sheet();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), kRefundTitle);
    EXPECT_TRUE(shownText(confirm->findChild<QWidget*>(QStringLiteral("confirm-message")))
                    .contains(QStringLiteral("将对原体验单全额退费 ¥138.00。退费不会自动回库，药品退回需要独立验收。")));
    click(confirm->findChild<QAbstractButton*>(QStringLiteral("confirm-cancel")));
    EXPECT_TRUE(fakeShop->refunds.empty());

    // Confirmed, with the command held: every refund button is disabled, the bills still open.
    fakeShop->holdCommands = true;
    clickTableAction(page, 0, 1);
    click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-action")));
    // The fake shop records the id when the command arrives, so the refund of o1 is listed
    // although it is still held.
    ASSERT_EQ(fakeShop->refunds, std::vector<QString>{QStringLiteral("o1")});
    ASSERT_TRUE(vm->busy());
    EXPECT_EQ(tableActions(page, 1), (QList<std::pair<QString, bool>>{{kViewBill, true}, {kRefund, false}}));
    // A disabled action keeps its rectangle, so the helper can really click it and show that the
    // click has no effect.
    clickTableAction(page, 1, 1);
    EXPECT_EQ(pageWindow->sheet(), nullptr) << "a disabled refund opens nothing";
    clickTableAction(page, 1, 0);
    ASSERT_NE(pageWindow->sheet(), nullptr);
    EXPECT_EQ(pageWindow->sheet()->title(), kBillTitle);
    pageWindow->sheet()->dismiss();
    ShellWindow::settle();

    // Switching layout while the command is held checks that the cards show the busy state as the
    // table does.
    pageWindow->resize({1100, 800});
    ASSERT_NE(cardButton(page, 1, "orders-card-refund"), nullptr);
    EXPECT_FALSE(cardButton(page, 1, "orders-card-refund")->isEnabled());
    EXPECT_TRUE(cardButton(page, 1, "orders-card-bill")->isEnabled());

    // Only one command was started, so the front gate belongs to the refund of o1. Settling then
    // lets the waiting work go on and the page update.
    fakeShop->commandGates.front()->resolve({});
    ShellWindow::settle();
    EXPECT_FALSE(vm->busy());
    EXPECT_TRUE(cardButton(page, 1, "orders-card-refund")->isEnabled());
    // Still one refund: neither the cancelled question nor the click on the disabled button
    // reached the shop.
    EXPECT_EQ(fakeShop->refunds.size(), 1u);
}

TEST_F(OrdersPageTest, BesideOtherWorkspacesThePageShowsTheStoresStatesItself) {
    // Loading.
    shop->next = shell_testing::liveSnapshot();
    // The hold has to be in place before the store is made, so that its load is still waiting when
    // the page is checked.
    shop->hold = true;
    StoreViewModel* vm = liveStore();
    OrdersPage* page = showOrders(vm, {1440, 900}, true);
    EXPECT_EQ(page->storeState(), OrdersPage::StoreState::loading);
    EXPECT_TRUE(page->storeStateView()->isVisible());
    EXPECT_FALSE(page->searchField()->isVisible());

    // Loaded with the orders section failed: the unavailable state with its reason.
    auto withReason = std::make_shared<StoreSnapshot>(*shell_testing::liveSnapshot());
    withReason->unavailable.insert(QStringLiteral("orders"), QStringLiteral("订单读取失败。"));
    shop->next = withReason;
    shop->hold = false;
    shop->release();
    ShellWindow::settle();
    // The held load yielded the old snapshot; load again for the failed section.
    testing_support::runTask(vm->initialize());
    ShellWindow::settle();
    ASSERT_EQ(page->storeState(), OrdersPage::StoreState::unavailable);
    auto* empty = page->storeStateView()->findChild<EmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), StoreShellText::kUnavailableTitle);
    EXPECT_EQ(empty->text(), QStringLiteral("订单读取失败。"));
    click(page->storeStateView()->findChild<QAbstractButton*>(QStringLiteral("orders-open-settings")));
    EXPECT_EQ(vm->module(), ModuleKey::settings);

    // A failed load: the failure with "重新加载", which loads again.
    shop->failure = std::make_exception_ptr(AppFailure(QStringLiteral("门店数据读取超时")));
    testing_support::runTask(vm->initialize());
    ShellWindow::settle();
    ASSERT_EQ(page->storeState(), OrdersPage::StoreState::failure);
    EXPECT_EQ(page->storeStateView()->findChild<EmptyState*>()->title(), StoreShellText::kLoadFailedTitle);
    EXPECT_EQ(page->storeStateView()->findChild<EmptyState*>()->text(), QStringLiteral("门店数据读取超时"));
    // The failure is cleared and the good snapshot put in place before the click, because the
    // button starts a load right away. The counter is read first, so exactly one more load can be
    // proved.
    shop->failure = nullptr;
    shop->next = liveOrders();
    const int loads = shop->loads;
    click(page->storeStateView()->findChild<QAbstractButton*>(QStringLiteral("orders-reload")));
    ShellWindow::settle();
    EXPECT_EQ(shop->loads, loads + 1);
    EXPECT_EQ(page->storeState(), OrdersPage::StoreState::none);
    // Once the orders are there the state view is gone altogether, not just hidden, so callers
    // must expect nullptr here.
    EXPECT_EQ(page->storeStateView(), nullptr);
    EXPECT_EQ(shownNumbers(page), QStringList{QStringLiteral("SO202603020001")});

    // Without other workspaces the page leaves these states to the shell.
    OrdersPage* plain = showOrders(vm, {1440, 900}, false);
    shop->hold = true;
    // The task is kept in a variable so that the page can be checked while the load waits, and so
    // that the load can be run to its end below.
    QCoro::Task<void> loading = vm->initialize();
    ShellWindow::settle();
    EXPECT_EQ(plain->storeState(), OrdersPage::StoreState::none);
    shop->release();
    testing_support::runTask(std::move(loading));
}

TEST_F(OrdersPageTest, CtrlFFocusesTheSearchField) {
    StoreViewModel* vm = experienceStoreWith(experienceOrders());
    // Navigating before opening makes the orders page the current page of the shell; the cast
    // gives nullptr for a page of another type.
    vm->navigate(ModuleKey::orders);
    open(vm);
    auto* page = qobject_cast<OrdersPage*>(window->shell->workspace()->currentPage());
    ASSERT_NE(page, nullptr);
    // Focus is moved to the shell first, so the check cannot pass just because the field already
    // had it.
    window->shell->setFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), page->searchField()->lineEdit());
}
