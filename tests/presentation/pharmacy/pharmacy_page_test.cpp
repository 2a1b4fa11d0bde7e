// The pharmacy page on the demo shop: from the billing visit through the cashier to the dispense
// and the refund; the dispense form's submission, its scan, and the page's view model.

#include "pharmacy_fixture.h"

#include "core/foundation/app_failure.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/pharmacy/views/pharmacy_dashboard_parts.h"
#include "presentation/pharmacy/views/pharmacy_page.h"
#include "presentation/shared/scanning/scan_input_dialog.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace pharmacy_testing;
using pharmacy_detail::DispenseForm;
using pharmacy_detail::TaskListModel;

namespace {

const QString kMismatch = QStringLiteral("药品条码、批号或数量不匹配，请重新核对。");

class PharmacyPageTest : public PharmacyTest {
protected:
    PharmacyPage* showPage(StoreViewModel* store, QSize size = {1440, 900}) {
        return show<PharmacyPage>([this, store] { return new PharmacyPage(store, clock); }, size);
    }
    template <typename T = QWidget>
    T* part(const QString& name) const {
        T* found = pageWindow->part<T>(name);
        return found && found->isVisibleTo(pageWindow->page) ? found : nullptr;
    }
    QString text(const QString& name) const { return shownText(part(name)); }
    QStringList rows() const {
        QStringList result;
        auto* list = part<QListView>(QStringLiteral("pharmacy-task-list"));
        for (int row = 0; list && row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            result << index.data(TaskListModel::IdRole).toString() + " " +
                          index.data(TaskListModel::StageLabelRole).toString();
        }
        return result;
    }
    DispenseForm* openForm() {
        click(part<ActionButton>(QStringLiteral("pharmacy-dispense")));
        Sheet* sheet = pageWindow->sheet();
        EXPECT_NE(sheet, nullptr);
        if (!sheet) {
            return nullptr;
        }
        EXPECT_EQ(sheet->title(), QStringLiteral("药师发药核对"));
        return sheet->findChild<DispenseForm*>();
    }
    static void fill(DispenseForm* form, const QString& code, const QString& batch, const QString& quantity) {
        form->barcodeField()->setText(code);
        form->batchField()->setText(batch);
        form->quantityField()->setText(quantity);
    }
    static QString error(DispenseForm* form) {
        auto* note = form->findChild<Note*>(QStringLiteral("pharmacy-dispense-error"));
        return note && note->isVisibleTo(form) ? note->text() : QStringLiteral("<none>");
    }
};

TEST(DispenseQuantityTest, OnlyASignAndDecimalDigitsMakeAWholeNumber) {
    const std::vector<std::pair<QString, int>> cases{
        {"1", 1},    {" 12 ", 12},  {"+5", 5},   {"-1", -1},        {"007", 7},         {"", 0},
        {"  ", 0},   {"1.5", 0},    {"1e2", 0},  {"0x10", 0},       {"abc", 0},         {"1 2", 0},
        {"+", 0},    {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483649", 0}, {"１", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(pharmacy_detail::parseQuantity(text), expected) << text.toStdString();
    }
}

TEST_F(PharmacyPageTest, FromTheBillingVisitThroughTheCashierToTheDispenseAndTheRefund) {
    StoreViewModel* store = experienceStore();
    store->navigate(ModuleKey::pharmacy);
    showPage(store);
    EXPECT_EQ(rows(), (QStringList{"EXP-RX-1 待结算", "EXP-RX-2 待审核"}));

    // 布丁's billing visit goes to the cashier and is settled there.
    click(part<ActionButton>(QStringLiteral("pharmacy-to-cashier")));
    EXPECT_EQ(store->module(), ModuleKey::cashier);
    EXPECT_EQ(store->sourceVisitId(), QStringLiteral("v1"));
    ASSERT_TRUE(store->prepareQuote());
    ASSERT_TRUE(testing_support::runTask(store->settle(QStringLiteral("微信"))).has_value());
    ShellWindow::settle();
    EXPECT_EQ(rows(), (QStringList{"EXP-RX-1 待发药", "EXP-RX-2 待审核"}));

    // The front desk cannot dispense and is led to the settings.
    EXPECT_FALSE(part<ActionButton>(QStringLiteral("pharmacy-dispense"))->isEnabled());
    click(part<ActionButton>(QStringLiteral("pharmacy-switch-role")));
    EXPECT_EQ(store->module(), ModuleKey::settings);

    // The pharmacist: a wrong quantity is refused under the fields, the right one closes the sheet.
    store->setExperienceRole(StoreText::kPharmacistRole);
    ShellWindow::settle();
    DispenseForm* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(shownText(form->findChild<QWidget*>(QStringLiteral("pharmacy-dispense-due"))),
              QStringLiteral("应发 处方药品（演示） × 1\n条码 EXP-RX-001 · 批号 EXP202611\n有效期 2027-03-02"));
    fill(form, QStringLiteral(" EXP-RX-001 "), QStringLiteral("EXP202611"), QStringLiteral("1.0"));
    click(form->submitButton());
    EXPECT_EQ(error(form), kMismatch);
    EXPECT_NE(pageWindow->sheet(), nullptr);
    EXPECT_EQ(form->barcodeField()->text(), QStringLiteral(" EXP-RX-001 ")); // sent as typed, kept
    form->quantityField()->setText(QStringLiteral(" 1 "));
    click(form->submitButton());
    ShellWindow::settle();
    EXPECT_EQ(pageWindow->sheet(), nullptr);
    EXPECT_EQ(rows(), (QStringList{"EXP-RX-1 已发药", "EXP-RX-2 待审核"}));
    EXPECT_EQ(text("pharmacy-detail-stage"), QStringLiteral("已发药"));
    QStringList trace;
    for (QWidget* row : pageWindow->page->findChildren<QWidget*>(QStringLiteral("pharmacy-trace-row"))) {
        trace << row->property("label").toString();
    }
    EXPECT_EQ(trace.last(), QStringLiteral("发药记录"));

    // A refund of the bill shows the task refunded.
    std::optional<SaleOrder> bill;
    for (const SaleOrder& order : store->snapshot()->orders) {
        if (order.visitId == QStringLiteral("v1")) {
            bill = order;
        }
    }
    ASSERT_TRUE(bill.has_value());
    ASSERT_TRUE(testing_support::runTask(store->refund(*bill)));
    ShellWindow::settle();
    EXPECT_EQ(rows(), (QStringList{"EXP-RX-1 已退费", "EXP-RX-2 待审核"}));
    EXPECT_EQ(text("pharmacy-dock-hint"), QStringLiteral("账单已退费，禁止继续发药"));
}

TEST_F(PharmacyPageTest, AnEarlierRefusalStaysWhileARetryRunsAndTheScanFillsTheBarcode) {
    kit_testing::ManualSteadyClock steady;
    StoreViewModel* store = experienceStoreWith(
        snapshotWith({task("D1", true, QStringLiteral("O1"))}, {order(QStringLiteral("O1"))}));
    store->setExperienceRole(StoreText::kPharmacistRole);
    showPage(store);
    DispenseForm* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(error(form), QStringLiteral("<none>"));

    fakeShop->commandFailure = std::make_exception_ptr(AppFailure(kMismatch));
    fill(form, QStringLiteral("drug-d1"), QStringLiteral("BD1"), QStringLiteral("abc"));
    click(form->submitButton());
    EXPECT_EQ(error(form), kMismatch);
    EXPECT_FALSE(store->message().has_value()) << "shown once, in the sheet";
    EXPECT_EQ(fakeShop->dispenses.back().quantity, 0);
    EXPECT_FALSE(form->busy());

    // The retry runs: the refusal stays and the button spins.
    fakeShop->commandFailure = nullptr;
    fakeShop->holdCommands = true;
    steady.advance(Sheet::kEnterGuardMs); // the form has been seen
    QTest::keyClick(form->quantityField(), Qt::Key_Return); // Enter in the last field submits
    ShellWindow::settle();
    EXPECT_TRUE(form->busy());
    EXPECT_TRUE(form->submitButton()->showsSpinner());
    EXPECT_EQ(error(form), kMismatch);
    click(form->submitButton()); // pressed again while it runs: nothing more is sent
    EXPECT_EQ(fakeShop->dispenses.size(), 2u);

    // A scan closed without a code changes nothing; an accepted one replaces the barcode.
    click(form->scanButton());
    ASSERT_NE(pageWindow->sheet()->findChild<ScanInputDialog*>(), nullptr);
    EXPECT_EQ(pageWindow->sheet()->title(), QStringLiteral("扫描药品条码"));
    QTest::keyClick(pageWindow->sheet()->findChild<ScanInputDialog*>()->field(), Qt::Key_Escape);
    ShellWindow::settle();
    EXPECT_EQ(form->barcodeField()->text(), QStringLiteral("drug-d1"));
    click(form->scanButton());
    auto* scan = pageWindow->sheet()->findChild<ScanInputDialog*>();
    ASSERT_NE(scan, nullptr);
    scan->field()->setText(QStringLiteral("6901234567890"));
    scan->submit();
    ShellWindow::settle();
    EXPECT_EQ(form->barcodeField()->text(), QStringLiteral("6901234567890"));

    // The held retry succeeds: the sheet closes.
    fakeShop->commandGates.front()->resolve({});
    ShellWindow::settle();
    testing_support::runTask(store->initialize());
    ShellWindow::settle();
    EXPECT_EQ(pageWindow->sheet(), nullptr);
}

TEST_F(PharmacyPageTest, AScannersCrLfFillsOneFieldAtATimeAndTheFormTakesNoEnterBeforeItIsSeen) {
    kit_testing::BrandTheme theme;
    kit_testing::ManualSteadyClock steady;
    using kit_testing::Press;
    // The batch label's LF 1 ms after its CR, or sharing its stamp and marked as a repeat of it, as
    // Qt's X11 layer marks it; a form of its own each.
    for (const Press batchLf : {Press::fresh, Press::markedRepeat}) {
        SCOPED_TRACE(batchLf == Press::fresh ? "LF 1 ms after CR" : "LF marked a repeat");
        fakeShop->dispenses.clear();
        StoreViewModel* store = experienceStoreWith(
            snapshotWith({task("D1", true, QStringLiteral("O1"))}, {order(QStringLiteral("O1"))}));
        store->setExperienceRole(StoreText::kPharmacistRole);
        showPage(store);
        const QPointer<DispenseForm> form = openForm();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->barcodeField()->hasFocus());

        // Dispensing moves stock: an Enter from the moment the form shows does nothing.
        kit_testing::enterAt(steady);
        ShellWindow::settle();
        EXPECT_TRUE(form->barcodeField()->hasFocus());
        steady.advance(Sheet::kEnterGuardMs);

        // Each code with its CR LF (its two Enters stamped alike, then as above) lands in its own
        // field; the next field waits for the next code, and an empty quantity submits nothing.
        kit_testing::scanCode(steady, QStringLiteral("drug-d1"), 0);
        ASSERT_TRUE(form && form->batchField()->hasFocus()) << "the second Enter of the suffix skipped the batch";
        kit_testing::scanCode(steady, QStringLiteral("BD1"), batchLf == Press::fresh ? 1 : 0, batchLf);
        ASSERT_TRUE(form && form->quantityField()->hasFocus());
        EXPECT_TRUE(fakeShop->dispenses.empty());
        EXPECT_EQ(error(form), QStringLiteral("<none>"));
        QTest::keyClicks(form->quantityField(), QStringLiteral("2"));
        kit_testing::enterAt(steady);
        ShellWindow::settle();

        ASSERT_EQ(fakeShop->dispenses.size(), 1u);
        EXPECT_EQ(fakeShop->dispenses.front().drugCode, QStringLiteral("drug-d1"));
        EXPECT_EQ(fakeShop->dispenses.front().batchNo, QStringLiteral("BD1"));
        EXPECT_EQ(fakeShop->dispenses.front().quantity, 2);
        EXPECT_EQ(pageWindow->sheet(), nullptr);
    }
}

// A dispense by keys alone: once the sheet has closed on it the focus is in the page, on no
// button that dispenses, never in the shell; one more Enter opens nothing and dispenses nothing.
TEST_F(PharmacyPageTest, AfterADispenseTheFocusStaysInThePageAndOneMoreEnterDoesNothing) {
    kit_testing::ManualSteadyClock steady;
    StoreViewModel* store = experienceStoreWith(
        snapshotWith({task("D1", true, QStringLiteral("O1")), task("D2", true, QStringLiteral("O2"))},
                     {order(QStringLiteral("O1")), order(QStringLiteral("O2"))}));
    store->setExperienceRole(StoreText::kPharmacistRole);
    showPage(store);
    const auto press = [&steady] {
        kit_testing::enterAt(steady);
        ShellWindow::settle();
    };
    auto* dispense = part<ActionButton>(QStringLiteral("pharmacy-dispense"));
    ASSERT_NE(dispense, nullptr);
    dispense->setFocus(Qt::TabFocusReason);
    press();
    ASSERT_NE(pageWindow->sheet(), nullptr);
    auto* form = pageWindow->sheet()->findChild<DispenseForm*>();
    ASSERT_NE(form, nullptr);
    pageWindow->sheet()->repaint(); // seen
    steady.advance(Sheet::kEnterGuardMs);
    fill(form, QStringLiteral("drug-d1"), QStringLiteral("BD1"), QStringLiteral("2"));
    form->quantityField()->setFocus(Qt::TabFocusReason);
    press();
    ASSERT_TRUE(testing_support::spinUntil([&] { return !fakeShop->dispenses.empty() && !pageWindow->sheet(); }));
    ShellWindow::settle();
    steady.advance(1000);

    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(pageWindow->page->isAncestorOf(focused)) << focused->objectName().toStdString();
    EXPECT_FALSE(decides(focused)) << focused->objectName().toStdString();
    press();
    EXPECT_EQ(pageWindow->sheet(), nullptr);
    EXPECT_EQ(fakeShop->dispenses.size(), 1u);
    EXPECT_EQ(pageWindow->shell->searchPresses(), 0);
}

TEST_F(PharmacyPageTest, AnotherStoreViewModelStartsAfreshAndTheViewModelGoesWithThePage) {
    StoreViewModel* first = experienceStoreWith(snapshotWith({task("A"), task("B")}));
    PharmacyPage* page = showPage(first);
    QPointer<PharmacyViewModel> old = page->viewModel();
    old->selectFilter(PharmacyFilter::settlement);
    old->setSearch(QStringLiteral("b"));
    old->selectTask(task("B"));
    page->setStore(first); // the same object: nothing changes
    EXPECT_EQ(page->viewModel(), old.data());

    StoreViewModel* second = experienceStoreWith(snapshotWith({task("A"), task("B")}));
    page->setStore(second);
    ShellWindow::settle();
    EXPECT_TRUE(old.isNull());
    PharmacyViewModel* fresh = page->viewModel();
    EXPECT_EQ(fresh->store(), second);
    EXPECT_EQ(fresh->filter(), PharmacyFilter::all);
    EXPECT_EQ(fresh->search(), QString());
    EXPECT_FALSE(fresh->selectedId().has_value());
    EXPECT_EQ(page->dashboard()->searchField()->text(), QString());

    QPointer<PharmacyViewModel> last(fresh);
    pageWindow.reset();
    ShellWindow::settle();
    EXPECT_TRUE(last.isNull());
}

} // namespace

namespace {

TEST_F(PharmacyPageTest, TheShellShowsThePageAndCtrlFReachesTheSearch) {
    StoreViewModel* store = experienceStore();
    store->navigate(ModuleKey::pharmacy);
    ShellWindow& shell = open(store);
    ASSERT_NE(shell.part<PharmacyPage>(QStringLiteral("pharmacy-page")), nullptr);
    shell.shell->setFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    auto* search = shell.part<SearchField>(QStringLiteral("pharmacy-search"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), search->lineEdit());
    // Typed letters reach the queue's search.
    QTest::keyClicks(search->lineEdit(), QStringLiteral("EXP-RX-2"));
    ShellWindow::settle();
    EXPECT_EQ(shell.part<PharmacyPage>(QStringLiteral("pharmacy-page"))->viewModel()->visibleTasks().size(), 1);
}

} // namespace
