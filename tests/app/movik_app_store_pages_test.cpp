// The store pages in the running application: a live store's figures and staff from the back
// end, a refused dashboard, and sign-out from the settings page.

#include "app_fixture.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client_texts.h"
#include "core/foundation/money.h"
#include "presentation/cashier/views/cashier_page.h"
#include "presentation/management/views/orders_page.h"
#include "presentation/management/views/reports_page.h"
#include "presentation/management/views/settings_page.h"
#include "presentation/management/views/team_page.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/workspace_table.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace app_testing;
using testing_support::spinUntil;

namespace {

const QString kDashboard = QString::fromLatin1(BackendPath::kDashboard);
const QString kStaff = QString::fromLatin1(BackendPath::kMerchantStaffList);

// Amounts are in cents: 56800 is what the reports page must show as ¥568.00. The commerce block
// holds an amount and an order count and no refund figure, so the live test expects exactly two
// metric values.
Json dashboard() {
    return Json{{"currency", "CNY"},
                {"amountUnit", "CENT"},
                {"commerce", {{"paidAmount", 56800}, {"paidOrders", 7}}},
                {"updatedAt", 1772415000000LL},
                {"metricDescription", "今日实收，按支付时间统计"}};
}

// The store id is taken as Json so a caller can pass the number 0 as well as a string such as
// "11". The row has no display name, which decides what the staff card can show.
Json staffRow(Json storeId, const char* adminUserId, qint64 status) {
    return Json{{"id", std::string("ST-") + adminUserId},
                {"storeId", std::move(storeId)},
                {"adminUserId", adminUserId},
                {"roleCode", "cashier"},
                {"status", status}};
}

// The texts of the named widgets under `root` that are not hidden themselves.
QStringList textsOf(const QWidget* root, const QString& name) {
    QStringList texts;
    // The search goes through the whole subtree and the texts keep the order of the widget tree,
    // so callers compare them with an ordered list.
    for (const QWidget* widget : root->findChildren<QWidget*>(name)) {
        // isHidden() is true just for a widget hidden explicitly. isVisible() would also drop
        // widgets whose parent is not on screen.
        if (widget->isHidden()) {
            continue;
        }
        // The same object name may sit on different widget classes, so each is tried in turn. A
        // widget of another class adds no text, and the mismatch then shows up as a list shorter
        // than expected.
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* amount = qobject_cast<const AmountText*>(widget)) {
            texts << amount->text();
        } else if (const auto* pill = qobject_cast<const StatusPill*>(widget)) {
            texts << pill->text();
        } else if (const auto* note = qobject_cast<const Note*>(widget)) {
            texts << note->text();
        }
    }
    return texts;
}

class MovikAppStorePagesTest : public MovikAppTest {
protected:
    StoreShell* shell() const { return home<StoreShell>(); }
    // Returns whatever page the workspace shows after the navigation has settled, which need not
    // be the module's own page: a refused module gives a placeholder. Callers therefore cast the
    // result and check it, or look at its object name.
    QWidget* pageOf(ModuleKey module) {
        shell()->navigate(module);
        settle();
        return shell()->workspace()->currentPage();
    }
    // Backend replies must be scripted before this call, since the store starts loading on
    // sign-in. With a single store the shell opens without a choice being made, and the helper
    // returns once the first load is over.
    void signInLive() {
        start();
        signIn({QStringLiteral("*:*:*")}, 1);
        ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
        ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading(); }));
        settle();
    }
};

} // namespace

TEST_F(MovikAppStorePagesTest, ALiveStoreShowsTheBackEndsFiguresAndStaff) {
    backend.script(kDashboard, {FakeReply::data(dashboard())});
    // Three rows try the store filter: the number 0 stands for every store, "11" is the current
    // store and "99" is another one. Rows 101 and 102 stay and 103 is dropped, which gives the two
    // cards expected below.
    backend.script(kStaff, {FakeReply::data(Json::array({staffRow(0, "101", 0), staffRow("11", "102", 2),
                                                         staffRow("99", "103", 0)}))});
    signInLive();

    auto* reports = qobject_cast<ReportsPage*>(pageOf(ModuleKey::reports));
    ASSERT_TRUE(reports);
    EXPECT_EQ(textsOf(reports, QStringLiteral("metric-value")), QStringList({"¥568.00", "7 笔"}));
    EXPECT_EQ(textsOf(reports, QStringLiteral("report-description")), QStringList{"今日实收，按支付时间统计"});
    EXPECT_TRUE(reports->findChild<QWidget*>(QStringLiteral("report-live-empty")));

    auto* team = qobject_cast<TeamPage*>(pageOf(ModuleKey::team));
    ASSERT_TRUE(team);
    ASSERT_EQ(team->cards().size(), 2); // the rows of this store and of every store
    QWidget* stopped = team->cards()[1];
    // Without a name in the row, the card falls back to the account id, so the name and the
    // account line read the same.
    EXPECT_EQ(textsOf(stopped, QStringLiteral("staff-name")), QStringList{"账号 102"});
    EXPECT_EQ(textsOf(stopped, QStringLiteral("staff-account")), QStringList{"账号 102"});
    EXPECT_EQ(textsOf(stopped, QStringLiteral("staff-role")), QStringList{"— · cashier"});
    EXPECT_EQ(textsOf(stopped, QStringLiteral("staff-status")), QStringList{"停用"});
    // Row 102 has status 2 and gets the amber pill, while row 101 has status 0 and gets the
    // success colour. Checking both shows that the colour follows the status.
    EXPECT_EQ(stopped->findChild<StatusPill*>(QStringLiteral("staff-status"))->color(), KitColors::amber());
    EXPECT_EQ(team->cards()[0]->findChild<StatusPill*>(QStringLiteral("staff-status"))->color(), KitColors::success());

    auto* settings = qobject_cast<SettingsPage*>(pageOf(ModuleKey::settings));
    ASSERT_TRUE(settings);
    EXPECT_EQ(textsOf(settings, QStringLiteral("settings-server")), QStringList{backend.baseUrl()});
    EXPECT_TRUE(settings->roleChips().isEmpty());
}

TEST_F(MovikAppStorePagesTest, ARefusedDashboardShowsTheReportsModulesUnavailableState) {
    // The body is a bare "{}" with no message in it, so the text expected at the end has to come
    // from the HTTP status 403 alone.
    backend.script(kDashboard, {FakeReply::raw(403, "{}")});
    signInLive();
    // Kept as a plain QWidget because the page returned here is the placeholder, not a
    // ReportsPage.
    QWidget* page = pageOf(ModuleKey::reports);
    ASSERT_EQ(page->objectName(), QStringLiteral("shell-unavailable"));
    auto* empty = page->findChild<EmptyState*>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title(), QStringLiteral("当前业务尚未开通"));
    EXPECT_EQ(empty->text(), ClientText::kForbidden);
}

TEST_F(MovikAppStorePagesTest, SignOutFromTheSettingsPageAsksFirst) {
    start();
    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    QWidget* settings = pageOf(ModuleKey::settings);
    auto* logout = settings->findChild<QAbstractButton*>(QStringLiteral("settings-logout"));
    ASSERT_TRUE(logout);

    logout->click();
    settle();
    SheetHost* host = SheetHost::find(settings);
    ASSERT_TRUE(host && host->top());
    // Cancelling must leave both the shell and the session as they were. The same button is then
    // clicked again for the confirmed round.
    host->top()->findChild<QAbstractButton*>(QStringLiteral("confirm-cancel"))->click();
    settle();
    EXPECT_EQ(app->home(), MovikApp::Home::storeShell);
    EXPECT_TRUE(state().session());

    logout->click();
    settle();
    host->top()->findChild<QAbstractButton*>(QStringLiteral("confirm-action"))->click();
    settle();
    EXPECT_EQ(app->home(), MovikApp::Home::login);
    EXPECT_FALSE(state().session());
}

// The experience store from the order records to the figures: a seeded bill found and refunded,
// the reports and the shift summary counting the refund, and sign-out from the settings page.
TEST_F(MovikAppStorePagesTest, AnExperienceSaleAtTheCashierIsTheFirstBillOnTheOrdersPage) {
    start();
    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    StoreViewModel* store = state().store();
    ASSERT_TRUE(spinUntil([&] { return store && !store->loading() && store->snapshot(); }));

    auto* orders = qobject_cast<OrdersPage*>(pageOf(ModuleKey::orders));
    ASSERT_TRUE(orders);
    // Counted before the sale, because the experience store already has bills of its own; the
    // check after the sale is relative to this number.
    const qsizetype before = orders->shownOrders().size();

    // A retail product scanned into the cashier's search field, then the checkout sheet confirmed.
    auto* cashier = qobject_cast<CashierPage*>(pageOf(ModuleKey::cashier));
    ASSERT_TRUE(cashier);
    std::optional<Product> retail;
    for (const Product& product : store->snapshot()->products) {
        // A product qualifies if it can be scanned and sold: it needs a barcode and stock above
        // zero. A product with no stock value counts as zero and is passed over.
        if (product.kind == ItemKind::retail && !product.barcode.isEmpty() && product.stock.value_or(0) > 0) {
            // Copied, because the barcode and the id are still needed after the sale, when the
            // store has loaded again.
            retail = product;
            break;
        }
    }
    ASSERT_TRUE(retail);
    QLineEdit* search = cashier->searchField()->lineEdit();
    search->setFocus();
    // Typed key by key and ended with Return, the way a barcode scanner acting as a keyboard
    // enters a code.
    QTest::keyClicks(search, retail->barcode);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !store->busy(); }));
    settle();
    auto* checkout = cashier->findChild<QAbstractButton*>(QStringLiteral("cart-checkout"));
    // click() does nothing on a disabled button, so the enabled state is checked first; otherwise
    // a failed scan would show up later as a missing sheet.
    ASSERT_TRUE(checkout && checkout->isEnabled());
    checkout->click();
    settle();
    SheetHost* host = SheetHost::find(cashier);
    ASSERT_TRUE(host && host->top());
    auto* confirm = host->top()->findChild<QAbstractButton*>(QStringLiteral("checkout-confirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(spinUntil([&] { return !store->busy() && !store->loading(); }));
    settle();
    // A sheet may still be open after the sale; it is closed before the test moves to another
    // page.
    if (host->top()) {
        host->top()->dismiss();
        settle();
    }

    // The orders page lists the new bill first, with the product sold.
    orders = qobject_cast<OrdersPage*>(pageOf(ModuleKey::orders));
    ASSERT_TRUE(orders);
    const QList<SaleOrder> shown = orders->shownOrders();
    ASSERT_EQ(shown.size(), before + 1);
    ASSERT_FALSE(shown.first().lines.isEmpty());
    bool sold = false;
    // One matching line is enough, wherever it stands in the bill.
    for (const auto& line : shown.first().lines) {
        sold = sold || line.product.id == retail->id;
    }
    EXPECT_TRUE(sold);
    // The list in shown was taken before the search, so its first number is still the new bill's
    // once the page is filtered down to that one row.
    QTest::keyClicks(orders->searchField()->lineEdit(), shown.first().no);
    settle();
    ASSERT_EQ(orders->shownOrders().size(), 1);
    EXPECT_EQ(orders->shownOrders().first().no, shown.first().no);
}

TEST_F(MovikAppStorePagesTest, ExperienceOrdersRefundThenFiguresAndShiftSummaryThenSignOut) {
    start();
    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);

    auto* orders = qobject_cast<OrdersPage*>(pageOf(ModuleKey::orders));
    ASSERT_TRUE(orders);
    ASSERT_TRUE(orders->isWide());
    // A copy from before the search and the refund; its two prices are the basis of the figures
    // checked further down.
    const QList<SaleOrder> seeded = orders->shownOrders();
    ASSERT_EQ(seeded.size(), 2);
    QTest::keyClicks(orders->searchField()->lineEdit(), seeded[0].no);
    settle();
    ASSERT_EQ(orders->shownOrders().size(), 1);
    // Keeps the bill as it was before the refund, so its pay price can be compared with the
    // refunded amount afterwards.
    const SaleOrder bill = orders->shownOrders().first();

    // The refund button of the found bill, then the danger confirmation.
    const QRect refund = orders->table()->actionRect(0, 4, 1);
    // An empty rectangle would mean that the row has no such action, and the click below would
    // have nothing to hit.
    ASSERT_FALSE(refund.isEmpty());
    // An item view receives its mouse events on the viewport, so the click is sent there and not
    // to the view itself.
    QTest::mouseClick(orders->table()->view()->viewport(), Qt::LeftButton, {}, refund.center());
    settle();
    SheetHost* host = SheetHost::find(orders);
    ASSERT_TRUE(host && host->top());
    EXPECT_EQ(host->top()->title(), QStringLiteral("核对体验退费"));
    host->top()->findChild<QAbstractButton*>(QStringLiteral("confirm-action"))->click();
    ASSERT_TRUE(spinUntil([&] { return !state().store()->busy() && !state().store()->loading(); }));
    settle();
    // The search text is still in place, so the refunded bill remains the single row, at index 0.
    ASSERT_EQ(orders->shownOrders().size(), 1);
    // The whole bill is refunded, not a part of it.
    EXPECT_EQ(orders->shownOrders().first().refundPrice, bill.payPrice);
    EXPECT_EQ(orders->table()->model()->cell(0, 4).actions.size(), 1) << "a refunded bill offers no refund";

    // The figures: every bill paid, the refund, and the net.
    const qint64 paid = seeded[0].payPrice + seeded[1].payPrice;
    auto* reports = qobject_cast<ReportsPage*>(pageOf(ModuleKey::reports));
    ASSERT_TRUE(reports);
    // The refund does not lower the paid total or the bill count; it has its own figure and is
    // taken off in the net. With bills of 5000 and 3000 cents and the first refunded, the values
    // would be 80.00, 2 bills, 50.00 and 30.00.
    EXPECT_EQ(textsOf(reports, QStringLiteral("metric-value")),
              QStringList({money(paid), QStringLiteral("2 笔"), money(bill.payPrice), money(paid - bill.payPrice)}));

    // The shift module is shown by the same page class as the reports.
    auto* shift = qobject_cast<ReportsPage*>(pageOf(ModuleKey::shift));
    ASSERT_TRUE(shift);
    shift->findChild<QAbstractButton*>(QStringLiteral("shift-check-handover"))->click();
    settle();
    ASSERT_TRUE(host->top());
    const QStringList lines = textsOf(host->top(), QStringLiteral("handover-line"));
    // The lines are joined first, so the refund may stand on any of them.
    EXPECT_TRUE(lines.join('|').contains(money(bill.payPrice))) << lines.join('|').toStdString();
    EXPECT_EQ(textsOf(host->top(), QStringLiteral("handover-net")).join(QString()).contains(money(paid - bill.payPrice)), true);
    // Closed before signing out, so that the top sheet after the next click is the sign-out
    // confirmation.
    host->top()->dismiss();
    settle();

    QWidget* settings = pageOf(ModuleKey::settings);
    settings->findChild<QAbstractButton*>(QStringLiteral("settings-logout"))->click();
    settle();
    host->top()->findChild<QAbstractButton*>(QStringLiteral("confirm-action"))->click();
    settle();
    EXPECT_EQ(app->home(), MovikApp::Home::login);
}
