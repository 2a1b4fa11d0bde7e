// Renders the experience cashier to PNG files under <build>/gallery/ for a person to look at:
// `tests_presentation --gtest_filter='CashierGallery*'`.

#include "cashier_page_fixture.h"

#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"

using namespace cashier_testing;

namespace {

// Walks the cashier through a chain of states and saves a picture of the window after each. The
// pictures are not compared with anything: shoot() checks that the PNG was written, so a wrong
// state shows only to the person looking. The order of the steps matters, because each picture
// builds on the cart and sheets the steps before it left.
class CashierGallery : public CashierTest {};

} // namespace

TEST_F(CashierGallery, WideNarrowAndCompact) {
    StoreViewModel* vm = experienceStore();
    vm->bringVisitToCashier(visitOf(vm, QStringLiteral("v1")));
    vm->add(*productOf(vm, QStringLiteral("p3")));
    vm->add(*productOf(vm, QStringLiteral("p3")));
    // Drops any message the set-up left, so that none shows in the first picture.
    vm->clearMessage();
    openCashier(vm, {1440, 900});
    shoot(QStringLiteral("cashier-1440x900"));

    window->resize({760, 600});
    shoot(QStringLiteral("cashier-760x600"));
    window->resize({600, 760});
    shoot(QStringLiteral("cashier-600x760-narrow"));

    window->resize({1440, 900});
    click(named(QStringLiteral("cart-choose-customer")) ? named(QStringLiteral("cart-choose-customer"))
                                                        : named<MemberSummaryRow>(MemberSummaryRow::kObjectName)->changeButton());
    shoot(QStringLiteral("cashier-sheet-customer-picker"));
    window->sheet()->dismiss();
    ShellWindow::settle();

    press(Qt::Key_F8);
    shoot(QStringLiteral("cashier-sheet-checkout"));
    // After 301 seconds the quote behind the open sheet has expired, so the confirmation is
    // refused. Closing the sheet and pressing F8 again gets the fresh quote that the next
    // confirmation settles.
    clock->advanceSeconds(301);
    click(named(QStringLiteral("checkout-confirm"), window->sheet()));
    shoot(QStringLiteral("cashier-sheet-checkout-refused"));
    window->sheet()->dismiss();
    ShellWindow::settle();
    press(Qt::Key_F8);
    click(named(QStringLiteral("checkout-confirm"), window->sheet()));
    shoot(QStringLiteral("cashier-sheet-done"));
    window->sheet()->dismiss();
    ShellWindow::settle();

    // Two carts of one product each go on hold, so the F7 list has two rows.
    vm->add(*productOf(vm, QStringLiteral("p1")));
    press(Qt::Key_F6);
    vm->add(*productOf(vm, QStringLiteral("p5")));
    press(Qt::Key_F6);
    press(Qt::Key_F7);
    shoot(QStringLiteral("cashier-sheet-held-carts"));
    window->sheet()->dismiss();
    ShellWindow::settle();
}

TEST_F(CashierGallery, CompactAtLargeTextWithTheCartSheet) {
    // Stands before the page opens and lives to the end of the test, so both pictures are laid out
    // at 1.6.
    ScopedTextScale scale(1.6);
    StoreViewModel* vm = experienceStore();
    vm->bringVisitToCashier(visitOf(vm, QStringLiteral("v1")));
    vm->add(*productOf(vm, QStringLiteral("p1")));
    vm->clearMessage();
    openCashier(vm, {1080, 760});
    shoot(QStringLiteral("cashier-1080x760-scale1.6"));
    click(named(QStringLiteral("cart-summary-bar")));
    shoot(QStringLiteral("cashier-sheet-cart-1080x760-scale1.6"));
}
