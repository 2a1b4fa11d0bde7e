// Renders the store pages in the store shell to PNG files under <build>/gallery/ for a person to
// look at: `tests_presentation --gtest_filter='ManagementGallery*'`.

#include "management_fixture.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "presentation/customers/views/customers_page.h"
#include "presentation/management/views/management_pages.h"
#include "presentation/shared/kit/workspace_table.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/workspace_pages.h"

using namespace management_testing;

namespace {

// The second part goes into the file name of the picture, so changing one leaves the old picture
// behind under its former name.
const std::vector<std::pair<ModuleKey, const char*>> kPages{
    {ModuleKey::reports, "reports"}, {ModuleKey::shift, "shift"},         {ModuleKey::settings, "settings"},
    {ModuleKey::team, "team"},       {ModuleKey::boarding, "boarding"},   {ModuleKey::followups, "followups"},
    {ModuleKey::catalog, "catalog"}, {ModuleKey::customers, "customers"}, {ModuleKey::orders, "orders"},
};

// Works on the store shell's window, which open() fills, and not on the single-page window of
// PageTest. Checks are few: a picture must be saved, and the page or button a step needs must be
// there.
class ManagementGallery : public PageTest {
protected:
    void shootShell(const QString& name) {
        // Lets pending layout and loading finish first, otherwise the picture could show the page
        // before it.
        ShellWindow::settle();
        EXPECT_TRUE(window->window.grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }
    void shootPages(const QString& suffix) {
        for (const auto& [module, name] : kPages) {
            window->shell->navigate(module);
            // For the reports page and the suffix "1440x900" this gives
            // "store-page-reports-1440x900".
            shootShell(QStringLiteral("store-page-%1-%2").arg(QString::fromLatin1(name), suffix));
        }
    }
};

} // namespace

TEST_F(ManagementGallery, ExperiencePagesAtBothSizes) {
    StoreViewModel* vm = experienceStore();
    open(vm, {1440, 900});
    shootPages(QStringLiteral("1440x900"));

    window->shell->navigate(ModuleKey::shift);
    ShellWindow::settle();
    click(window->shell->workspace()->currentPage()->findChild<QAbstractButton*>(QStringLiteral("shift-check-handover")));
    shootShell(QStringLiteral("store-sheet-handover-1440x900"));
    // An open sheet would lie over the next page and appear in its picture.
    window->sheet()->dismiss();

    window->shell->navigate(ModuleKey::followups);
    ShellWindow::settle();
    click(window->shell->workspace()->currentPage()->findChild<QAbstractButton*>(QStringLiteral("follow-up-record")));
    // Nothing was typed, so the save is refused and the sheet stays open with its message, which
    // is the state to be shown.
    click(window->sheet()->findChild<QAbstractButton*>(QStringLiteral("follow-up-save")));
    shootShell(QStringLiteral("store-sheet-follow-up-refused-1440x900"));
    window->sheet()->dismiss();

    window->shell->navigate(ModuleKey::catalog);
    // These two widths, 1280 and 1279, lie on either side of the catalogue's wide limit at normal
    // text size, giving the table and then the tiles.
    window->resize({1280, 860});
    shootShell(QStringLiteral("store-page-catalog-1280x860"));
    window->resize({1279, 860});
    shootShell(QStringLiteral("store-page-catalog-1279x860"));
}

TEST_F(ManagementGallery, ExperiencePagesInTheCompactLayout) {
    // Has to stand before the shell opens and lasts to the end of the test, so every page is laid
    // out with the large text.
    ScopedTextScale large(1.6);
    StoreViewModel* vm = experienceStore();
    open(vm, {1080, 760});
    shootPages(QStringLiteral("compact-1080x760"));
}

TEST_F(ManagementGallery, LiveSettingsAndReports) {
    auto data = std::make_shared<StoreSnapshot>();
    data->paidAmount = 56800;
    data->paidOrders = 7;
    data->metricDescription = QStringLiteral("今日实收，按支付时间统计");
    // Replaces the unavailable modules of the snapshot with those of the standard live one, so
    // setting them in data beforehand would have no effect.
    StoreViewModel* vm = liveStoreWith(data);
    open(vm, {1440, 900});
    window->shell->navigate(ModuleKey::reports);
    shootShell(QStringLiteral("store-page-live-reports-1440x900"));
    window->shell->navigate(ModuleKey::settings);
    shootShell(QStringLiteral("store-page-live-settings-1440x900"));
}

TEST_F(ManagementGallery, OrdersAtTheWideLimitAndTheirBills) {
    StoreViewModel* vm = experienceStore();
    // Chosen on the view model before the shell exists, so the shell opens directly on the orders
    // page.
    vm->navigate(ModuleKey::orders);
    open(vm, {1280, 860});
    shootShell(QStringLiteral("store-page-orders-1280x860"));
    auto* page = qobject_cast<OrdersPage*>(window->shell->workspace()->currentPage());
    ASSERT_NE(page, nullptr);
    // first() below needs at least one order.
    ASSERT_FALSE(page->shownOrders().isEmpty());
    // The order number opened for copying, over its line.
    page->table()->view()->edit(page->table()->model()->index(0, 0));
    shootShell(QStringLiteral("store-page-orders-copy-number-1280x860"));
    // Takes the focus back from the number's editor before the bill opens, so the next pictures
    // show the plain table.
    page->table()->view()->setFocus();
    // Started without waiting for it, since the sheet has to be open while its picture is taken
    // and is dismissed from here afterwards.
    runDetached("gallery bill", page->showBill(page->shownOrders().first()));
    shootShell(QStringLiteral("store-sheet-order-bill-1280x860"));
    window->sheet()->dismiss();
    window->resize({1279, 860});
    shootShell(QStringLiteral("store-page-orders-1279x860"));

    auto data = std::make_shared<StoreSnapshot>();
    // A live order as a bare summary, with dashes for the customer and the payment and no goods
    // set, to show how row and bill look with so little.
    SaleOrder summary;
    summary.id = QStringLiteral("L1");
    summary.no = QStringLiteral("SO202603020001");
    summary.customerName = QStringLiteral("—");
    summary.statusText = QStringLiteral("已支付");
    summary.paymentLabel = QStringLiteral("—");
    summary.payTime = QDateTime(QDate(2026, 3, 2), QTime(9, 12));
    summary.payPrice = 5600;
    data->orders = {summary};
    StoreViewModel* live = liveStoreWith(data);
    live->navigate(ModuleKey::orders);
    open(live, {1440, 900});
    shootShell(QStringLiteral("store-page-live-orders-1440x900"));
    // Looked up again because open() has put up another shell, with an orders page of its own.
    page = qobject_cast<OrdersPage*>(window->shell->workspace()->currentPage());
    ASSERT_NE(page, nullptr);
    runDetached("gallery bill", page->showBill(summary));
    shootShell(QStringLiteral("store-sheet-live-order-bill-1440x900"));
    window->sheet()->dismiss();
}

TEST_F(ManagementGallery, CustomersWideWithASelectionAndNarrow) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::customers);
    open(vm, {1440, 900});
    auto* page = qobject_cast<CustomersPage*>(window->shell->workspace()->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->listedCustomers().isEmpty());
    // Selecting by id needs a listed customer, hence the check above. The resize below keeps the
    // same page, so the narrow picture follows from this selection.
    page->select(page->listedCustomers().first().id);
    shootShell(QStringLiteral("store-page-customers-selected-1440x900"));
    window->resize({900, 760});
    shootShell(QStringLiteral("store-page-customers-narrow-900x760"));
}

TEST_F(ManagementGallery, OrderRecordsShowingTheStoresStatesThemselves) {
    // A copy of the live snapshot, so the reason added for the orders stays out of the original.
    // It goes to the shop directly, because liveStoreWith() would overwrite the unavailable
    // modules and lose that reason.
    auto withReason = std::make_shared<StoreSnapshot>(*shell_testing::liveSnapshot());
    withReason->unavailable.insert(QStringLiteral("orders"), QStringLiteral("订单读取失败，请稍后重试。"));
    shop->next = withReason;
    StoreViewModel* vm = liveStore();
    show<OrdersPage>([vm] { return new OrdersPage(vm, true); }, {1280, 800});
    pageWindow->shoot(QStringLiteral("store-page-orders-inside-unavailable-1280x800"));
    // Set after the first load has succeeded, so it hits the second one. The page then goes from
    // the unavailable state to the failed one within the same window.
    shop->failure = std::make_exception_ptr(AppFailure(QStringLiteral("连接主站超时，请检查网络后重试。")));
    testing_support::runTask(vm->initialize());
    pageWindow->shoot(QStringLiteral("store-page-orders-inside-failure-1280x800"));
}
