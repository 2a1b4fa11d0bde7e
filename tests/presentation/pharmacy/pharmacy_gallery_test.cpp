// Renders of the experience pharmacy for a person to look at (<build>/gallery/pharmacy-*.png).

#include "pharmacy_fixture.h"

#include "presentation/pharmacy/views/pharmacy_dashboard.h"
#include "presentation/pharmacy/views/pharmacy_page.h"

#include "core/foundation/app_failure.h"

#include <QLineEdit>

using namespace pharmacy_testing;

namespace {

// Supplies the data for the shots; the tests assert only what they need to reach each picture, and
// how it looks is left to the person.
class PharmacyGalleryTest : public PharmacyTest {
protected:
    // The first five tasks cover one stage each: ready to dispense, awaiting review, unsettled,
    // dispensed and refunded. Stage follows from the review flag, the order, its refund and the
    // dispense time, so changing one of these moves a task to another stage.
    std::shared_ptr<StoreSnapshot> busyDay() {
        PharmacyTask dispense = task("EXP-RX-1001", true, QStringLiteral("EXP-ORDER-20260302-0001"));
        dispense.petName = QStringLiteral("布丁");
        dispense.ownerName = QStringLiteral("顾清禾");
        dispense.title = QStringLiteral("阿莫西林克拉维酸钾片（宠物专用，62.5mg × 10 片）");
        // Expires 2026-03-14 by the fixed clock, where the other tasks keep the fixture's full
        // year.
        dispense.expiresAt = kToday.addDays(12);
        PharmacyTask review = task("EXP-RX-1002", false);
        review.petName = QStringLiteral("超长名字的萨摩耶幼犬雪球二号");
        review.ownerName = QStringLiteral("欧阳慕容雪");
        PharmacyTask settle = task("EXP-RX-1003");
        settle.petName = QStringLiteral("年糕");
        PharmacyTask done = task("EXP-RX-1004", true, QStringLiteral("O2"), kToday.addSecs(-5400));
        done.petName = QStringLiteral("可乐");
        // Differs in stage from the dispensed task through order O3, which has 3000 of its 5000
        // refunded.
        PharmacyTask refunded = task("EXP-RX-1005", true, QStringLiteral("O3"), kToday.addSecs(-7200));
        refunded.petName = QStringLiteral("豆包");
        QList<PharmacyTask> tasks{dispense, review, settle, done, refunded};
        // Ten fillers, EXP-RX-1006 to EXP-RX-1015, lengthen the queue; even numbers are reviewed
        // and unsettled, odd ones await review.
        for (int i = 6; i < 16; ++i) {
            tasks << task(QStringLiteral("EXP-RX-10%1").arg(i, 2, 10, QLatin1Char('0')), i % 2 == 0);
        }
        // The order ids must equal the tasks' orderId values, or those tasks have no bill to
        // match.
        return snapshotWith(tasks, {order(QStringLiteral("EXP-ORDER-20260302-0001")), order(QStringLiteral("O2")),
                                    order(QStringLiteral("O3"), 3000)},
                            {visitOf(QStringLiteral("EXP-RX-1001"), QStringLiteral("CAT"))});
    }
};

} // namespace

TEST_F(PharmacyGalleryTest, DashboardSizesAndTheDispenseSheet) {
    StoreViewModel* store = experienceStoreWith(busyDay());
    // The dispense button is disabled for the front desk, so the click further down needs this
    // role.
    store->setExperienceRole(StoreText::kPharmacistRole);
    show<PharmacyPage>([this, store] { return new PharmacyPage(store, clock); }, {1440, 900});
    pageWindow->shoot(QStringLiteral("pharmacy-1440x900"));
    pageWindow->resize({900, 640});
    pageWindow->shoot(QStringLiteral("pharmacy-900x640"));
    pageWindow->resize({620, 400});
    pageWindow->shoot(QStringLiteral("pharmacy-620x400"));
    pageWindow->resize({600, 800});
    pageWindow->shoot(QStringLiteral("pharmacy-600x800"));

    // A refunded task at the narrowest two panes.
    pageWindow->resize({1440, 900});
    auto* page = static_cast<PharmacyPage*>(pageWindow->page.data());
    page->viewModel()->selectFilter(PharmacyFilter::refunded);
    ShellWindow::settle();
    pageWindow->shoot(QStringLiteral("pharmacy-refunded"));
    // A refunded bill bars dispensing, so the full queue has to be back before the button is
    // clicked.
    page->viewModel()->selectFilter(PharmacyFilter::all);

    // The dispense sheet with a refusal.
    ShellWindow::settle();
    click(pageWindow->part<ActionButton>(QStringLiteral("pharmacy-dispense")));
    ASSERT_NE(pageWindow->sheet(), nullptr);
    auto* form = pageWindow->sheet()->findChild<pharmacy_detail::DispenseForm*>();
    ASSERT_NE(form, nullptr);
    // Scripted before the submit, so the command fails with this text and the sheet stays open for
    // the shot.
    fakeShop->commandFailure =
        std::make_exception_ptr(AppFailure(QStringLiteral("药品条码、批号或数量不匹配，请重新核对。")));
    form->barcodeField()->setText(QStringLiteral("drug-exp-rx-1001"));
    // The fixture gives this task batch BEXP-RX-1001 and quantity 2, so both entries fit the
    // refusal shown.
    form->batchField()->setText(QStringLiteral("B-WRONG"));
    form->quantityField()->setText(QStringLiteral("3"));
    click(form->submitButton());
    pageWindow->shoot(QStringLiteral("pharmacy-dispense-sheet"));
}

TEST_F(PharmacyGalleryTest, CompactShell) {
    StoreViewModel* store = experienceStore();
    // Navigating first makes the shell open on the pharmacy.
    store->navigate(ModuleKey::pharmacy);
    open(store, {680, 480});
    ShellWindow::settle();
    // save() returns false when the image cannot be written, which fails the test.
    EXPECT_TRUE(window->window.grab().save(kit_testing::galleryPath(QStringLiteral("pharmacy-shell-680x480"))));
    window->resize({1280, 800});
    EXPECT_TRUE(window->window.grab().save(kit_testing::galleryPath(QStringLiteral("pharmacy-shell-1280x800"))));
}
