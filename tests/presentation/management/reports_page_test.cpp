/*
 * Checks that the reports page turns store orders and figures into metrics, income shares and
 * payment rows, and that its shift form only displays a handover summary. Most tests build a
 * store, show the page over it and read the texts back from named child widgets. Experience
 * figures are computed from bills, while a live store supplies its own two numbers. Where a test
 * changes the store after the page is shown, the events must settle before the texts are read.
 */
#include "management_fixture.h"

#include "presentation/management/views/reports_page.h"
#include "presentation/shared/kit/checkout_ui.h"

#include <QLabel>

using namespace management_testing;

namespace {

class ReportsPageTest : public PageTest {
protected:
    ReportsPage* showReports(StoreViewModel* vm, bool shift, QSize size = {1440, 900}) {
        // A lambda cannot capture a member by its plain name, so the shared clock is first copied
        // to a local, and the page gets its own share of it.
        std::shared_ptr<Clock> pageClock = clock;
        return show<ReportsPage>([vm, shift, pageClock] { return new ReportsPage(vm, shift, pageClock); }, size);
    }

    // "label amount share" per income row, "label amount" per payment row.
    static QStringList incomeRows(const QWidget* page) {
        // Label and share come from the accessible texts, so these rows also check what a screen
        // reader is told. An example is "零售商品 ¥30.00 75%".
        QStringList rows;
        for (const QWidget* row : page->findChildren<QWidget*>(QStringLiteral("income-row"))) {
            rows << row->accessibleName() + QLatin1Char(' ') +
                        shownText(row->findChild<QWidget*>(QStringLiteral("income-amount"))) + QLatin1Char(' ') +
                        row->findChild<QWidget*>(QStringLiteral("share-bar"))->accessibleDescription();
        }
        return rows;
    }
    static QStringList paymentRows(const QWidget* page) {
        QStringList rows;
        for (const QWidget* row : page->findChildren<QWidget*>(QStringLiteral("payment-row"))) {
            rows << row->accessibleName() + QLatin1Char(' ') +
                        shownText(row->findChild<QWidget*>(QStringLiteral("payment-amount")));
        }
        return rows;
    }
};

// One situation with the figures it must lead to. act runs after the page is shown, so each case
// with a change also proves that the page follows the store.
struct FiguresCase {
    const char* name;
    std::function<void(StoreViewModel*)> act;
    QStringList metrics;  // 支付金额, 支付订单, 退费金额, 体验净收
    QStringList income;   // kind amount share
    QStringList payments; // label amount
};

} // namespace

TEST_F(ReportsPageTest, ExperienceFiguresFollowTheStore) {
    const std::vector<FiguresCase> cases{
        {"fresh", [](StoreViewModel*) {},
         {"¥225.00", "2 笔", "¥0.00", "¥225.00"},
         {"零售商品 ¥225.00 100%"},
         {"体验微信 ¥189.00", "体验现金 ¥36.00"}},
        // A refunded bill stays in the paid amount, leaves income by kind, and its payment row
        // stays at zero.
        {"after refunding exp-o1",
         [](StoreViewModel* vm) {
             // The order is copied out of the snapshot before the refund starts. If the id were
             // not found, the refund would be asked for an empty order and the ASSERT would end
             // the lambda.
             SaleOrder first;
             for (const SaleOrder& order : vm->snapshot()->orders) {
                 if (order.id == QStringLiteral("exp-o1")) {
                     first = order;
                 }
             }
             ASSERT_TRUE(testing_support::runTask(vm->refund(first)));
         },
         {"¥225.00", "2 笔", "¥189.00", "¥36.00"},
         {"零售商品 ¥36.00 100%"},
         {"体验微信 ¥0.00", "体验现金 ¥36.00"}},
        // Income by kind takes the list price; the paid amount the discounted payable.
        {"after a member settle",
         [](StoreViewModel* vm) {
             // The customer is chosen before the quote, because the member discount depends on it:
             // 189.00 becomes 179.55. Paid is then 225.00 + 179.55 = 404.55 and 微信 189.00 + 179.55
             // = 368.55, while income counts list prices, 225.00 + 189.00 = 414.00.
             vm->selectCustomer(vm->snapshot()->customers.first(), std::nullopt);
             vm->add(vm->snapshot()->products.first()); // p1, 189.00, earns the member discount
             // The quote must be ready before settling. Both steps are asserted, so a failed sale
             // is reported here and not only as wrong figures later.
             ASSERT_TRUE(vm->prepareQuote());
             ASSERT_TRUE(testing_support::runTask(vm->settle(QStringLiteral("微信"))));
         },
         {"¥404.55", "3 笔", "¥0.00", "¥404.55"},
         {"零售商品 ¥414.00 100%"},
         {"体验微信 ¥368.55", "体验现金 ¥36.00"}},
    };
    for (const FiguresCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new repository for each case brings back the two starting bills; otherwise the refund
        // of one case would count in the next.
        experienceShop = std::make_shared<ExperienceShopRepository>(clock);
        StoreViewModel* vm = experienceStore();
        ReportsPage* page = showReports(vm, false);
        c.act(vm);
        ShellWindow::settle();
        EXPECT_EQ(textsOf(page, QStringLiteral("metric-label")),
                  QStringList({"支付金额", "支付订单", "退费金额", "体验净收"}));
        EXPECT_EQ(textsOf(page, QStringLiteral("metric-value")), c.metrics);
        EXPECT_EQ(incomeRows(page), c.income);
        EXPECT_EQ(paymentRows(page), c.payments);
        // value(0) gives an empty string if there is no footer, so a missing one fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(textsOf(page, QStringLiteral("metric-footer")).value(0), QStringLiteral("当日口径"));
        EXPECT_EQ(textsOf(page, QStringLiteral("page-title")), QStringList{"看清今天的门店日常"});
        EXPECT_EQ(page->findChild<PageHeading*>()->subtitle(), QStringLiteral("2026-03-02 · 棠栖 · 云朵宠物生活馆"));
        EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("shift-check-handover")));
    }
}

TEST_F(ReportsPageTest, IncomeSharesSplitTheSumAndStayEmptyWithoutSales) {
    auto data = std::make_shared<StoreSnapshot>();
    // Sets just the fields that the income and payment rows need. The refund comes first, because
    // any refund above zero is what takes a bill out of the income.
    const auto order = [](qint64 refund, QList<CartLine> lines, const char* payment) {
        SaleOrder bill;
        bill.detailed = true;
        bill.refundPrice = refund;
        bill.paymentLabel = QString::fromUtf8(payment);
        bill.lines = std::move(lines);
        return bill;
    };
    Product food = store_data::product("p1", ItemKind::retail, 5, "1", "主粮", 3000);
    Product wash = store_data::product("g1", ItemKind::grooming, std::nullopt, "2", "美容", 1000);
    Product free = store_data::product("z1", ItemKind::retail, 5, "3", "赠品", 0);
    // The first bill gives 3000 + 1000 = 4000, so the shares are 75% and 25%. The second is
    // refunded and must not count; with it the grooming share would be 2000 of 5000, or 40%.
    data->orders = {order(0, {CartLine{food, 1, {}}, CartLine{wash, 1, {}}}, "体验微信"),
                    order(1000, {CartLine{wash, 1, {}}}, "体验现金")};
    data->paidAmount = 5000;
    auto zero = std::make_shared<StoreSnapshot>();
    // Two free items make a sum of zero, so a share cannot be found by dividing. The row is still
    // expected, with 0%.
    zero->orders = {order(0, {CartLine{free, 2, {}}}, "体验现金")};

    StoreViewModel* vm = experienceStoreWith(data);
    ReportsPage* page = showReports(vm, false);
    EXPECT_EQ(incomeRows(page), QStringList({"零售商品 ¥30.00 75%", "美容洗护 ¥10.00 25%"}));

    // The same page stays open over the reload, so the old rows must give way to the new ones.
    fakeShop->next = zero;
    testing_support::runTask(vm->initialize());
    ShellWindow::settle();
    EXPECT_EQ(incomeRows(page), QStringList({"零售商品 ¥0.00 0%"}));
}

TEST_F(ReportsPageTest, LiveStoreShowsItsTwoFiguresAndTheEmptyStateOnly) {
    struct LiveCase {
        const char* name;
        std::optional<qint64> paid;
        std::optional<qint64> orders;
        QString description;
        QStringList metrics;
        QString note;
    };
    // A figure that is not set shows as "—" and not as zero, and an empty description gives way to
    // a fixed note. 1288000 shows as ¥12880.00, without a thousands separator.
    const std::vector<LiveCase> cases{
        {"without figures", std::nullopt, std::nullopt, QString(), {"—", "—"}, "统计口径尚未返回。"},
        {"with figures", 1288000, 17, QStringLiteral("按支付成功时间统计"), {"¥12880.00", "17 笔"}, "按支付成功时间统计"},
    };
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = std::make_shared<StoreSnapshot>();
        data->paidAmount = c.paid;
        data->paidOrders = c.orders;
        data->metricDescription = c.description;
        StoreViewModel* vm = liveStoreWith(data);
        ReportsPage* page = showReports(vm, false);
        EXPECT_EQ(textsOf(page, QStringLiteral("metric-label")), QStringList({"支付金额", "支付订单"}));
        EXPECT_EQ(textsOf(page, QStringLiteral("metric-value")), c.metrics);
        EXPECT_EQ(shownText(page->findChild<QWidget*>(QStringLiteral("report-description"))), c.note);
        auto* empty = page->findChild<EmptyState*>();
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->title(), QStringLiteral("更多经营维度等待接入"));
        EXPECT_EQ(empty->scene(), QStringLiteral("operations"));
        // The live snapshot holds no bills to split by kind or payment, so those sections must not
        // be there even when both totals are known.
        EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("report-income")));
        EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("report-payments")));
    }
}

TEST_F(ReportsPageTest, TheHandoverSummaryListsTheShiftAndSubmitsNothing) {
    StoreViewModel* vm = experienceStore();
    ReportsPage* page = showReports(vm, true);
    EXPECT_EQ(textsOf(page, QStringLiteral("page-title")), QStringList{"交班前，把账核清"});
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("report-income"))); // reports only
    EXPECT_EQ(shownText(page->findChild<QWidget*>(QStringLiteral("shift-warning"))),
              QStringLiteral("班次服务尚未接入。可以核对摘要，尚未提交正式交班或锁定账目。"));
    // Kept to compare at the end: a reload or command that put another snapshot in its place would
    // show there.
    const StoreSnapshotPtr before = vm->snapshot();

    click(page->findChild<QAbstractButton*>(QStringLiteral("shift-check-handover")));
    Sheet* sheet = pageWindow->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("体验交班摘要"));
    // The sheet has no footer, so it offers no button there that could seem to submit the
    // handover.
    EXPECT_FALSE(sheet->footer());
    EXPECT_EQ(textsOf(sheet, QStringLiteral("handover-line")),
              QStringList({"当前操作员：宋小米", "体验订单：2 笔", "支付金额：¥225.00", "体验退费：¥0.00"}));
    // Net is paid less refunds, here 225.00 - 0.00.
    EXPECT_EQ(shownText(sheet->findChild<QWidget*>(QStringLiteral("handover-net"))), QStringLiteral("体验净收：¥225.00"));
    EXPECT_EQ(shownText(sheet->findChild<QWidget*>(QStringLiteral("handover-note"))),
              QStringLiteral("这是本次体验的核对摘要，未提交正式交班。"));

    QTest::keyClick(sheet, Qt::Key_Escape);
    ShellWindow::settle();
    EXPECT_FALSE(pageWindow->sheet());
    // Opening and closing the summary must leave the same snapshot in the store and raise no
    // message, which shows that it only reads.
    EXPECT_EQ(vm->snapshot(), before);
    EXPECT_FALSE(vm->message());
}
