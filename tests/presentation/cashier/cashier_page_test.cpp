// The experience cashier through its widgets, in the store shell: scanning into the search
// field, the product cards, the keyboard commands, checkout, held carts, the cart sheet, the
// customer picker and the narrow catalogue.

#include "cashier_page_fixture.h"

#include "presentation/cashier/views/cashier_texts.h"
#include "presentation/kit/window_keys.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace cashier_testing;
using namespace CashierText;

namespace {

// Adds up every cart line of the product, so one that stands on several lines still counts in
// full. A product that is not in the cart gives 0.
int quantityOf(StoreViewModel* vm, const QString& productId) {
    int total = 0;
    for (const CartLine& line : vm->cart()) {
        if (line.product.id == productId) {
            total += line.quantity;
        }
    }
    return total;
}

// The tests act through keys, clicks and resizes, then check both what the widgets show and what
// the view model holds. Sheets stack, and window->sheet() is the top one, so it has to be asked
// for again after a step that opens or closes a sheet.
class CashierPageTest : public CashierTest {
protected:
    // Counts the whole stack, including sheets that lie under another or are hidden. Without a
    // host there are none.
    int openSheets() const {
        SheetHost* host = SheetHost::find(window->shell);
        return host ? static_cast<int>(host->sheets().size()) : 0;
    }
    QString sheetTitle() const { return window->sheet() ? window->sheet()->title() : QString(); }
    // The card must exist: card() returns null for a product scrolled out of view.
    StatusPill* pill(QAbstractButton* card, const char* name) const { return card->findChild<StatusPill*>(QString::fromLatin1(name)); }
    // Asks whether the child itself is hidden, not whether it is on the screen: a hidden ancestor
    // further up makes no difference. A missing child counts as not shown.
    bool shows(QWidget* child) const { return child && child->isVisibleTo(child->parentWidget()); }
    int ordersOf(StoreViewModel* vm) const { return static_cast<int>(vm->snapshot()->orders.size()); }
};

} // namespace

TEST_F(CashierPageTest, AScannedBarcodeWithEnterAddsOneUnitEmptiesTheFieldAndKeepsTheFocus) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm);
    // Ctrl+F moves the focus to the search field, where it must still be after the scan.
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), searchEdit());

    QTest::keyClicks(searchEdit(), QStringLiteral("6901234560011"));
    ShellWindow::settle();
    // The view model follows the text as it is typed, before Return comes.
    EXPECT_EQ(vm->search(), QStringLiteral("6901234560011"));
    QTest::keyClick(searchEdit(), Qt::Key_Return);
    ShellWindow::settle();
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p1")), 1);
    // One unit in the whole cart: the scan added p1 and nothing beside it.
    EXPECT_EQ(vm->units(), 1);
    EXPECT_TRUE(searchEdit()->text().isEmpty());
    EXPECT_TRUE(vm->search().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), searchEdit());

    // The card gives its badge up for the in-cart tag.
    QAbstractButton* p1 = card(QStringLiteral("p1"));
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->accessibleName(), QStringLiteral("加入购物车：全价鲜肉猫粮"));
    EXPECT_FALSE(shows(pill(p1, "product-badge")));
    EXPECT_TRUE(shows(pill(p1, "product-tag")));
    EXPECT_EQ(pill(p1, "product-tag")->text(), QStringLiteral("已选 1"));

    // A code that matches nothing keeps its text, and the view model says why.
    QTest::keyClicks(searchEdit(), QStringLiteral("690123"));
    QTest::keyClick(searchEdit(), Qt::Key_Return);
    ShellWindow::settle();
    EXPECT_EQ(searchEdit()->text(), QStringLiteral("690123"));
    EXPECT_EQ(vm->message(), StoreText::kNoUniqueBarcode);
    EXPECT_EQ(vm->units(), 1);
}

// A scanner's code reaches the search field, every key through the window, after a tap on a card
// and while a card has the focus: it adds its own product once and never the card's again.
TEST_F(CashierPageTest, AScanAfterATapOrOnAFocusedCardAddsTheScannedProductOnly) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm);
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), searchEdit());
    // This local clock hides the fixture's clock of the same name. It times the keys sent by the
    // scan helper, while the fixture's is the one other tests move forward to let a quote expire.
    kit_testing::ManualSteadyClock clock;
    const QString code = QStringLiteral("6901234560011"); // p1

    QAbstractButton* p2 = card(QStringLiteral("p2"));
    ASSERT_TRUE(p2);
    QTest::mouseClick(p2, Qt::LeftButton);
    ShellWindow::settle();
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p2")), 1);
    EXPECT_EQ(QApplication::focusWidget(), searchEdit()) << "a tap leaves the focus in the search";
    kit_testing::scanThroughWindow(clock, code);
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p1")), 1) << "after a tap";
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p2")), 1) << "after a tap";

    // Puts the focus on the card as Tab would, which a tap does not do. The scan's keys now start
    // out at p2, and p2 staying at 1 shows that none of them pressed it.
    card(QStringLiteral("p2"))->setFocus(Qt::TabFocusReason);
    kit_testing::scanThroughWindow(clock, code);
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p1")), 2) << "a card focused";
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p2")), 1) << "a card focused";
    EXPECT_EQ(QApplication::focusWidget(), searchEdit());

    // A code that adds nothing stays for the cashier to read, selected: the next scan replaces it.
    kit_testing::scanThroughWindow(clock, QStringLiteral("690123"));
    EXPECT_EQ(searchEdit()->selectedText(), QStringLiteral("690123"));
    // The selection is what makes this work: without it the new digits would join 690123 in the
    // field and the code would match nothing.
    kit_testing::scanThroughWindow(clock, code);
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p1")), 3) << "after a code that added nothing";
}

// A card of the grid (or a row of the narrow list) reached by Tab adds its product on Enter
// (Return or the keypad's) as on Space, once a press; the grid's card then gives the keyboard back
// to the search field for the next scan.
TEST_F(CashierPageTest, EnterOnAFocusedCardAddsItsProductOnce) {
    kit_testing::ManualSteadyClock clock;
    // The table's functions hold the clock by reference, so the clock is declared first and
    // outlives them.
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"Return", [&] { kit_testing::personKey(clock, Qt::Key_Return); }},
        {"keypad Enter", [&] { kit_testing::personKey(clock, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Space", [&] { kit_testing::personKey(clock, Qt::Key_Space); }},
    };
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "the grid" : "the narrow list");
        StoreViewModel* vm = experienceStore();
        openCashier(vm, wide ? QSize(1440, 900) : QSize(610, 700));
        ASSERT_EQ(page()->isWide(), wide);
        // Each layout opens its own store with an empty cart, so the expected quantity starts
        // again and runs 1, 2, 3 over the three keys.
        int added = 0;
        // Here press is the table's function and hides the fixture's press().
        for (const auto& [name, press] : presses) {
            SCOPED_TRACE(name);
            QAbstractButton* p2 = wide ? card(QStringLiteral("p2")) : row(QStringLiteral("p2"));
            ASSERT_TRUE(p2);
            p2->setFocus(Qt::TabFocusReason);
            // A second passes on the key clock before each press, which keeps it apart from the
            // keys of the round before.
            clock.advance(1000);
            press();
            ShellWindow::settle();
            EXPECT_EQ(quantityOf(vm, QStringLiteral("p2")), ++added);
            if (wide) {
                EXPECT_EQ(QApplication::focusWidget(), searchEdit());
            }
        }
    }
}

TEST_F(CashierPageTest, BadgesAreAmberUpToNineInStockAndCardsCountLockedLines) {
    // Copies the demo snapshot before adding to it, so the two extra products stay within this
    // test.
    auto data = std::make_shared<StoreSnapshot>(*store_data::snapshot());
    // Stock of 9 and 10 stands on the two sides of the limit: the first badge is amber, the second
    // has the primary colour.
    Product nine = store_data::product("b9", ItemKind::retail, 9, "B9");
    nine.badge = QStringLiteral("库存偏低");
    Product ten = store_data::product("b10", ItemKind::retail, 10, "B10");
    ten.badge = QStringLiteral("门店热卖");
    data->products.append({nine, ten});
    StoreViewModel* vm = experienceStoreWith(data);
    vm->bringVisitToCashier(store_data::v1);
    openCashier(vm);
    EXPECT_EQ(pill(card(QStringLiteral("b9")), "product-badge")->color(), KitColors::amber());
    EXPECT_EQ(pill(card(QStringLiteral("b10")), "product-badge")->color(), BrandColors::primary());
    // p1 is in the cart only as the visit's locked charge.
    EXPECT_EQ(pill(card(QStringLiteral("p1")), "product-tag")->text(), QStringLiteral("已选 1"));
    // The locked lines: their text, no stepper, no remove button.
    const QStringList locked = textsOf(page(), QStringLiteral("cart-line-locked"));
    // The visit brings two charges, each as a locked line of one unit.
    EXPECT_EQ(locked, (QStringList{QStringLiteral("× 1 · 原单锁定"), QStringLiteral("× 1 · 原单锁定")}));
    for (QWidget* row : page()->findChildren<QWidget*>(QStringLiteral("cart-line"))) {
        EXPECT_FALSE(shows(row->findChild<QWidget*>(QStringLiteral("cart-line-remove"))));
        // The minus button's parent is the stepper, so this checks the whole stepper and not just
        // one of its buttons.
        EXPECT_FALSE(shows(row->findChild<QWidget*>(QStringLiteral("cart-line-minus"))->parentWidget()));
    }
    EXPECT_EQ(textsOf(page(), QStringLiteral("cart-source")), QStringList{QStringLiteral("关联原单 v1 · 原费用已锁定")});

    // In the narrow layout the row shows the quantity with a minus that cannot lower it.
    window->resize({600, 700});
    ASSERT_FALSE(page()->isWide());
    QAbstractButton* p1Row = row(QStringLiteral("p1"));
    ASSERT_TRUE(p1Row);
    auto* minus = p1Row->findChild<QAbstractButton*>(QStringLiteral("mobile-row-minus"));
    EXPECT_TRUE(shows(minus));
    // The row shows the minus because p1 has a quantity, but that unit is the locked one and there
    // is no free line to lower.
    EXPECT_FALSE(minus->isEnabled());
}

TEST_F(CashierPageTest, KeyboardCommandsRunOneAtATimeAndNeverOverASheet) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm);
    // F8 with an empty cart opens nothing; the quote's refusal is the view model's message.
    press(Qt::Key_F8);
    EXPECT_EQ(openSheets(), 0);
    EXPECT_TRUE(vm->message().has_value());
    EXPECT_FALSE(page()->commandRunning());

    vm->add(*productOf(vm, QStringLiteral("p2")));
    // Puts a cart on hold first, so that F7 has something to show later. Without it, F7 doing
    // nothing over the checkout would prove little.
    press(Qt::Key_F6);
    ASSERT_EQ(vm->held().size(), 1);
    vm->add(*productOf(vm, QStringLiteral("p1")));

    press(Qt::Key_F8);
    // The second F8 arrives while the first checkout is open and must not stack another one.
    press(Qt::Key_F8);
    EXPECT_EQ(openSheets(), 1);
    EXPECT_EQ(sheetTitle(), kCheckoutTitle);
    EXPECT_TRUE(page()->commandRunning());
    // If either key got through, it would show below: F7 as a second sheet with another title, F6
    // as a second held cart and an empty cart.
    press(Qt::Key_F7);
    press(Qt::Key_F6);
    EXPECT_EQ(openSheets(), 1);
    EXPECT_EQ(sheetTitle(), kCheckoutTitle);
    EXPECT_EQ(vm->held().size(), 1);
    EXPECT_EQ(vm->cart().size(), 1);

    window->sheet()->dismiss();
    ShellWindow::settle();
    EXPECT_FALSE(page()->commandRunning());
    // The same F7 that did nothing over the checkout works once the sheet is closed, so it was the
    // running command that held it off.
    press(Qt::Key_F7);
    EXPECT_EQ(sheetTitle(), kHeldTitle);
}

// A product scanned while the F8 checkout shows its amount settles nothing, however long after
// it opened, and adds nothing to the cart under it: the sheet stays and says the scan was not used.
TEST_F(CashierPageTest, AScanWhileTheCheckoutShowsSettlesNothing) {
    StoreViewModel* vm = experienceStoreWith(store_data::snapshot());
    vm->add(store_data::p2);
    openCashier(vm);
    kit_testing::ManualSteadyClock clock;
    press(Qt::Key_F8);
    ASSERT_EQ(sheetTitle(), kCheckoutTitle);
    // Kept to show below that the very same sheet stays open, not a new one with the same title.
    Sheet* checkout = window->sheet();
    // Lets 1.5 seconds go by on the key clock, so the scan does not fall on the moment of opening.
    clock.advance(1500);
    kit_testing::scanThroughWindow(clock, QStringLiteral("6901234560011"));
    ShellWindow::settle();
    EXPECT_EQ(window->sheet(), checkout);
    EXPECT_EQ(fakeShop->settles.size(), 0u);
    // The cart counts lines: it holds only p2, and a scanned p1 would make it 2.
    EXPECT_EQ(vm->cart().size(), 1);
    EXPECT_EQ(checkout->scanRefusal(), kScanNotUsedText);
}

TEST_F(CashierPageTest, NothingStartsWhileASettlementIsHeld) {
    StoreViewModel* vm = experienceStoreWith(store_data::snapshot());
    vm->add(store_data::p2);
    openCashier(vm);
    // From here a command is sent but gets no answer until the test resolves its gate. That keeps
    // the view model busy for as long as the checks below need.
    fakeShop->holdCommands = true;
    press(Qt::Key_F8);
    auto* confirm = named<ActionButton>(QStringLiteral("checkout-confirm"), window->sheet());
    click(confirm);
    ASSERT_TRUE(vm->busy());
    EXPECT_TRUE(confirm->isLoading());
    window->sheet()->hide(); // out of the way, still open: the view model is what blocks now
    press(Qt::Key_F6);
    EXPECT_TRUE(vm->held().isEmpty());
    EXPECT_FALSE(card(QStringLiteral("p2"))->isEnabled());
    EXPECT_FALSE(named(QStringLiteral("cashier-scan"))->isEnabled());

    // Answers the waiting settlement. The shop has seen exactly one, so the keys pressed in
    // between sent no second one.
    fakeShop->commandGates.front()->resolve({});
    ShellWindow::settle();
    EXPECT_EQ(fakeShop->settles.size(), 1u);
    EXPECT_EQ(sheetTitle(), kDoneTitle);
    // The command lasts until the done sheet is closed, not just until the settlement is answered.
    EXPECT_TRUE(page()->commandRunning());
    window->sheet()->dismiss();
    ShellWindow::settle();
    EXPECT_FALSE(page()->commandRunning());
}

TEST_F(CashierPageTest, CashSettlesAsCashAndTheNextCheckoutStartsAtWeChat) {
    StoreViewModel* vm = experienceStore();
    vm->add(*productOf(vm, QStringLiteral("p1")));
    vm->selectCustomer(vm->snapshot()->customers.first(), std::nullopt);
    openCashier(vm);
    press(Qt::Key_F8);
    Sheet* sheet = window->sheet();
    // A member earns the discount on p1.
    const QStringList amounts = textsOf(sheet, QStringLiteral("money-row-amount"));
    // The sheet has three money rows, and the discount is the second. The checks ask only that it
    // is written as a deduction and is not zero, so they do not depend on p1's price or the
    // member's rate.
    ASSERT_EQ(amounts.size(), 3);
    EXPECT_NE(amounts[1], QStringLiteral("− ¥0.00"));
    EXPECT_TRUE(amounts[1].startsWith(QStringLiteral("− ¥")));
    EXPECT_TRUE(named<SelectionChip>(QStringLiteral("checkout-method-微信"), sheet)->isSelected());
    click(named(QStringLiteral("checkout-method-现金"), sheet));
    EXPECT_TRUE(named<SelectionChip>(QStringLiteral("checkout-method-现金"), sheet)->isSelected());
    // Orders are counted against this figure, so the number the demo shop starts with does not
    // matter.
    const int before = ordersOf(vm);
    click(named(QStringLiteral("checkout-confirm"), sheet));
    ASSERT_EQ(sheetTitle(), kDoneTitle);
    ASSERT_EQ(ordersOf(vm), before + 1);
    bool cash = false;
    // Finds the order by its content and not by its place in the list: paid in cash, with p1 as
    // its single line.
    for (const SaleOrder& order : vm->snapshot()->orders) {
        cash = cash || (order.paymentLabel.contains(kCash) && order.lines.size() == 1 && order.lines[0].product.id == QStringLiteral("p1"));
    }
    EXPECT_TRUE(cash);
    window->sheet()->dismiss();
    ShellWindow::settle();

    vm->add(*productOf(vm, QStringLiteral("p2")));
    // Takes the member out, so the second checkout has no discount to show.
    vm->selectCustomer(std::nullopt, std::nullopt);
    press(Qt::Key_F8);
    // The cash chosen for the last sale is not carried over to this one.
    EXPECT_TRUE(named<SelectionChip>(QStringLiteral("checkout-method-微信"), window->sheet())->isSelected());
    // Without a customer the discount row still shows, at nothing.
    EXPECT_EQ(textsOf(window->sheet(), QStringLiteral("money-row-amount"))[1], QStringLiteral("− ¥0.00"));
}

TEST_F(CashierPageTest, AnExpiredQuoteIsRefusedInTheSheetAndTheNextCheckoutBooksOneBill) {
    StoreViewModel* vm = experienceStore();
    vm->add(*productOf(vm, QStringLiteral("p4")));
    openCashier(vm);
    const int before = ordersOf(vm);
    press(Qt::Key_F8);
    // The quote was made when F8 opened the sheet. Moving the clock by 301 seconds lets it run out
    // before the confirmation.
    clock->advanceSeconds(301);
    click(named(QStringLiteral("checkout-confirm"), window->sheet()));
    ASSERT_EQ(sheetTitle(), kCheckoutTitle);
    auto* message = named<Note>(QStringLiteral("checkout-message"), window->sheet());
    ASSERT_TRUE(vm->message().has_value());
    EXPECT_TRUE(shows(message));
    // The sheet repeats the view model's own message, so the refusal is worded in one place.
    EXPECT_EQ(message->text(), *vm->message());
    // A refusal leaves everything as it was: no order is booked and the cart keeps its line, so
    // the sale can be tried again.
    EXPECT_EQ(ordersOf(vm), before);
    EXPECT_EQ(vm->cart().size(), 1);

    window->sheet()->dismiss();
    ShellWindow::settle();
    // Opening the checkout again gets a quote at the new time. The count then rises by exactly one
    // over both attempts.
    press(Qt::Key_F8);
    click(named(QStringLiteral("checkout-confirm"), window->sheet()));
    EXPECT_EQ(sheetTitle(), kDoneTitle);
    EXPECT_EQ(ordersOf(vm), before + 1);
    EXPECT_TRUE(vm->cart().isEmpty());

    // "查看药房任务" closes the done sheet and shows the pharmacy.
    click(named(QStringLiteral("checkout-to-pharmacy"), window->sheet()));
    EXPECT_EQ(openSheets(), 0);
    EXPECT_EQ(vm->module(), ModuleKey::pharmacy);
}

TEST_F(CashierPageTest, HoldingAndTakingHeldCarts) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm);
    // Both buttons are looked up once and read again after the cart changes, so the panel has to
    // update them in place and not build new ones.
    auto* hold = named<ActionButton>(QStringLiteral("cart-hold"));
    auto* take = named<ActionButton>(QStringLiteral("cart-take-held"));
    EXPECT_FALSE(hold->isEnabled());
    EXPECT_FALSE(named(QStringLiteral("cart-checkout"))->isEnabled());
    EXPECT_FALSE(named(QStringLiteral("cart-clear"))->isEnabled());
    EXPECT_FALSE(take->isEnabled());
    EXPECT_EQ(take->spec().label, QStringLiteral("取单 (0)"));

    const Customer member = vm->snapshot()->customers.first();
    vm->selectCustomer(member, std::nullopt);
    vm->add(*productOf(vm, QStringLiteral("p1")));
    click(hold);
    EXPECT_TRUE(vm->cart().isEmpty());
    // Holding empties the cart but leaves the customer chosen.
    EXPECT_EQ(vm->customer()->id, member.id);
    EXPECT_EQ(take->spec().label, QStringLiteral("取单 (1)"));

    // Taking a held cart over a filled one is refused; the picker closes and both carts stay.
    vm->add(*productOf(vm, QStringLiteral("p2")));
    click(take);
    ASSERT_EQ(sheetTitle(), kHeldTitle);
    auto* heldRow = named(QStringLiteral("held-cart-row"), window->sheet());
    // The name is made of the customer, the number of items and the time. One p1 was held, hence
    // 1项.
    EXPECT_EQ(heldRow->accessibleName(), member.name + QStringLiteral(" · 1项，10:00"));
    click(heldRow);
    EXPECT_EQ(openSheets(), 0);
    EXPECT_EQ(vm->message(), StoreText::kRestoreOverCart);
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p2")), 1);
    EXPECT_EQ(vm->held().size(), 1);

    // Cleared (after the confirmation), the cart takes it back.
    click(named(QStringLiteral("cart-clear")));
    // Clearing asks first, and the cart is emptied by the button in that sheet.
    click(named(QStringLiteral("confirm-action"), window->sheet()));
    EXPECT_TRUE(vm->cart().isEmpty());
    // F7 opens the same list as the button did. With the cart empty the row is accepted, and the
    // cart leaves the held list.
    press(Qt::Key_F7);
    click(named(QStringLiteral("held-cart-row"), window->sheet()));
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p1")), 1);
    EXPECT_TRUE(vm->held().isEmpty());
}

TEST_F(CashierPageTest, TheSearchTextSurvivesALayoutSwitchAndAModuleSwitch) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm);
    press(Qt::Key_F, Qt::ControlModifier);
    management_testing::typeText(searchEdit(), QStringLiteral("猫"));
    ShellWindow::settle();
    // Remembers the field itself, not just its text. The same QLineEdit has to serve both layouts,
    // since the focus belongs to the widget and a new field would lose it.
    const QLineEdit* edit = searchEdit();
    window->resize({600, 700});
    ASSERT_FALSE(page()->isWide());
    EXPECT_EQ(searchEdit(), edit);
    EXPECT_EQ(searchEdit()->text(), QStringLiteral("猫"));
    EXPECT_EQ(QApplication::focusWidget(), searchEdit());
    EXPECT_EQ(searchEdit()->placeholderText(), kMobileSearchHint);

    window->resize({1440, 900});
    ASSERT_TRUE(page()->isWide());
    // Leaves the module and comes back. The text must then stand in both the field and the view
    // model, or the field and the list could disagree.
    window->shell->navigate(ModuleKey::reports);
    ShellWindow::settle();
    window->shell->navigate(ModuleKey::cashier);
    ShellWindow::settle();
    EXPECT_EQ(searchEdit()->text(), QStringLiteral("猫"));
    EXPECT_EQ(vm->search(), QStringLiteral("猫"));
}

TEST_F(CashierPageTest, TheCartSheetClosesAfterASettledCheckoutOnly) {
    StoreViewModel* vm = experienceStore();
    vm->add(*productOf(vm, QStringLiteral("p1")));
    // At this size the cart is not docked: it is reached through the summary bar, which opens it
    // as a sheet.
    openCashier(vm, {600, 760});
    ASSERT_FALSE(page()->isWide());
    click(named(QStringLiteral("cart-summary-bar")));
    ASSERT_EQ(openSheets(), 1);
    Sheet* cartSheet = window->sheet();
    EXPECT_EQ(cartSheet->anchor(), Sheet::Anchor::bottom);
    ASSERT_TRUE(named<QWidget>(QStringLiteral("mobile-shopping-cart-panel"), cartSheet));

    // A cancelled checkout leaves the cart sheet open.
    click(named(QStringLiteral("cart-checkout"), cartSheet));
    ASSERT_EQ(sheetTitle(), kCheckoutTitle);
    window->sheet()->dismiss();
    ShellWindow::settle();
    EXPECT_EQ(window->sheet(), cartSheet);

    // The cart sheet is still the same object, so its button can start a second checkout.
    click(named(QStringLiteral("cart-checkout"), cartSheet));
    click(named(QStringLiteral("checkout-confirm"), window->sheet()));
    ASSERT_EQ(sheetTitle(), kDoneTitle);
    // The done sheet lies over the cart sheet, which waits below until the sale is acknowledged.
    EXPECT_EQ(openSheets(), 2);
    EXPECT_TRUE(page()->commandRunning()); // a checkout from a button holds the keys off too
    window->sheet()->dismiss();
    ShellWindow::settle();
    // One dismissal takes the count from 2 to 0: after a settled sale the cart sheet closes
    // together with the done sheet. After the cancelled checkout above it stayed.
    EXPECT_EQ(openSheets(), 0);
    EXPECT_FALSE(page()->commandRunning());
}

TEST_F(CashierPageTest, ThePickerHandsItsChoiceToTheViewModelAndClosesWhateverTheAnswer) {
    StoreViewModel* vm = experienceStore();
    const QList<Customer> customers = vm->snapshot()->customers;
    std::optional<Pet> firstPet;
    for (const Pet& pet : vm->snapshot()->pets) {
        // Takes the first pet that belongs to the first customer; the check on firstPet keeps
        // later matches from replacing it.
        if (!firstPet && pet.ownerId == customers[0].id) {
            firstPet = pet;
        }
    }
    ASSERT_TRUE(firstPet);
    vm->selectCustomer(customers[0], firstPet);
    // With s1 in the cart the view model will not change the customer and pet, which is the
    // refusal this test needs.
    vm->add(*productOf(vm, QStringLiteral("s1")));
    openCashier(vm);
    click(named<MemberSummaryRow>(MemberSummaryRow::kObjectName)->changeButton());
    ASSERT_EQ(sheetTitle(), kPickerTitle);
    auto* chip = named<SelectionChip>(QStringLiteral("picker-pet-") + firstPet->id, window->sheet());
    EXPECT_TRUE(chip->isSelected());
    click(named(QStringLiteral("picker-customer-") + customers[1].id, window->sheet()));
    // Choosing another customer deselects and hides the first one's pet. The chip is read after
    // the change, so the picker must hide such chips and not delete them.
    EXPECT_FALSE(chip->isSelected());
    EXPECT_FALSE(chip->isVisible());
    click(named(QStringLiteral("picker-confirm"), window->sheet()));
    // The picker closes although the choice was refused. The reason reaches the cashier as the
    // view model's message, and the customer stays as before.
    EXPECT_EQ(openSheets(), 0);
    EXPECT_EQ(vm->message(), StoreText::kKeepOwnerAndPet);
    EXPECT_EQ(vm->customer()->id, customers[0].id);

    // With a billing visit's charges in the cart even the bound choice is refused.
    vm->clearCart();
    vm->bringVisitToCashier(visitOf(vm, QStringLiteral("v1")));
    ASSERT_EQ(vm->sourceVisitId(), QStringLiteral("v1"));
    click(named<MemberSummaryRow>(MemberSummaryRow::kObjectName)->changeButton());
    click(named(QStringLiteral("picker-confirm"), window->sheet()));
    EXPECT_EQ(openSheets(), 0);
    EXPECT_EQ(vm->message(), StoreText::kSourceOwnerFixed);
}

TEST_F(CashierPageTest, TheNarrowCatalogueGivesRoomToTheKeyboard) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm, {610, 700});
    ASSERT_FALSE(page()->isWide());
    MobileCashierCatalog* mobile = page()->mobileCatalog();
    auto* customerRow = named<QWidget>(QStringLiteral("mobile-customer-row"));
    auto* bar = named<QWidget>(QStringLiteral("mobile-cart-bar"));
    // Checked against the rule and not a fixed answer, since the catalogue's own width decides and
    // may be less than the window's 610.
    EXPECT_EQ(mobile->searchInline(), mobile->width() >= 600);
    EXPECT_TRUE(customerRow->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(named(QStringLiteral("mobile-checkout"))->isEnabled());
    // Acts as if an on-screen keyboard covered 280 of the height. The search leaves the shared
    // row, and the customer row and cart bar make way until the inset is 0 again.
    mobile->setKeyboardInset(280);
    ShellWindow::settle();
    EXPECT_FALSE(mobile->searchInline());
    EXPECT_FALSE(customerRow->isVisible());
    EXPECT_FALSE(bar->isVisible());
    mobile->setKeyboardInset(0);
    ShellWindow::settle();
    EXPECT_TRUE(bar->isVisible());

    // Rows add and lower through the free line; the rail picks the category.
    QAbstractButton* p1 = row(QStringLiteral("p1"));
    ASSERT_TRUE(p1);
    // A click on the row adds the first unit, plus makes it 2 and minus brings it back to 1. The
    // row is held across these changes, so it must be updated in place.
    click(p1);
    click(p1->findChild<QAbstractButton*>(QStringLiteral("mobile-row-plus")));
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p1")), 2);
    click(p1->findChild<QAbstractButton*>(QStringLiteral("mobile-row-minus")));
    EXPECT_EQ(quantityOf(vm, QStringLiteral("p1")), 1);
    EXPECT_TRUE(named(QStringLiteral("mobile-checkout"))->isEnabled());
    click(named(QStringLiteral("mobile-category-美容洗护")));
    EXPECT_EQ(vm->category(), QStringLiteral("美容洗护"));
    EXPECT_EQ(named<ElidedLabel>(QStringLiteral("mobile-catalog-summary"))->text(), QStringLiteral("美容洗护 · 2项"));
}

TEST_F(CashierPageTest, OnlyTheTilesInViewExist) {
    auto data = std::make_shared<StoreSnapshot>();
    for (int i = 0; i < 10000; ++i) {
        data->products.append(store_data::product("x", ItemKind::retail, 20, "X"));
        // Every product is made with the same arguments, so each gets its own id here; card()
        // finds tiles by it.
        data->products.last().id = QStringLiteral("x%1").arg(i);
    }
    StoreViewModel* vm = experienceStoreWith(data);
    openCashier(vm);
    LazyTiles* grid = page()->grid();
    EXPECT_EQ(grid->columns(), 5);
    // 10000 products in 5 columns make 2000 rows, while 60 tiles would fill only 12. The bound
    // leaves room for some rows beyond the view but fails if tiles are made for the whole list.
    EXPECT_LT(grid->tiles().size(), 60);
    EXPECT_TRUE(card(QStringLiteral("x0")));
    QScrollBar* bar = page()->gridScroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ShellWindow::settle();
    EXPECT_TRUE(card(QStringLiteral("x9999")));
    // The first tile must be gone at the far end. Otherwise tiles would pile up while scrolling,
    // even if few were made at the start.
    EXPECT_FALSE(card(QStringLiteral("x0")));
    EXPECT_LT(grid->tiles().size(), 60);
    // The scroll position stays put while the cart changes.
    const int at = bar->value();
    vm->add(data->products.last());
    ShellWindow::settle();
    EXPECT_EQ(bar->value(), at);
    EXPECT_EQ(pill(card(QStringLiteral("x9999")), "product-tag")->text(), QStringLiteral("已选 1"));
}

TEST_F(CashierPageTest, TheNarrowListKeepsItsScrollPositionAcrossALayoutSwitch) {
    auto data = std::make_shared<StoreSnapshot>();
    for (int i = 0; i < 200; ++i) {
        data->products.append(store_data::product("y", ItemKind::retail, 20, "Y"));
        data->products.last().id = QStringLiteral("y%1").arg(i);
    }
    StoreViewModel* vm = experienceStoreWith(data);
    openCashier(vm, {600, 760});
    ASSERT_FALSE(page()->isWide());
    // The bar is taken once and read again after both switches, so the narrow list has to stay
    // alive while the wide layout shows.
    QScrollBar* bar = page()->mobileCatalog()->listScroll()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    ShellWindow::settle();
    const int at = bar->value();
    ASSERT_GT(at, 0);
    window->resize({1440, 900});
    ASSERT_TRUE(page()->isWide());
    // Changes the cart while the list is out of sight: the update must not send it back to the
    // top.
    vm->add(data->products.first());
    ShellWindow::settle();
    window->resize({600, 760});
    ASSERT_FALSE(page()->isWide());
    EXPECT_EQ(bar->value(), at);
}

TEST_F(CashierPageTest, TheCartSheetClosesOnEscAClickOutsideAndADownwardDragOfItsTopEdge) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm, {600, 760});
    const auto openCart = [this] {
        click(named(QStringLiteral("cart-summary-bar")));
        return window->sheet();
    };
    Sheet* sheet = openCart();
    ASSERT_TRUE(sheet);
    // The card stands on the window's bottom edge, no higher than 88 % of the height.
    const QRect card = sheet->card()->geometry();
    // QRect::bottom() is top + height - 1, so a card that touches the lower edge ends at height -
    // 1.
    EXPECT_EQ(card.bottom(), sheet->height() - 1);
    EXPECT_LE(card.height(), qFloor(sheet->height() * Sheet::kMaxHeightShare));
    QTest::keyClick(sheet, Qt::Key_Escape);
    ShellWindow::settle();
    EXPECT_EQ(openSheets(), 0);

    sheet = openCart();
    // The card takes at most 88 % of the height from the bottom, so a point 10 below the top lies
    // outside it.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 10));
    ShellWindow::settle();
    EXPECT_EQ(openSheets(), 0);

    sheet = openCart();
    QWidget* cardWidget = sheet->card();
    // The drag has to start at the card's top edge; this point is 8 below it, in the middle.
    const QPoint grip(cardWidget->width() / 2, 8);
    QTest::mousePress(cardWidget, Qt::LeftButton, {}, grip);
    QTest::mouseMove(cardWidget, grip + QPoint(0, 20));
    EXPECT_EQ(openSheets(), 1); // a short drag keeps it
    // Distances count from the press, so this is 80 in all and not 20 + 80. Letting go there
    // closes the sheet.
    QTest::mouseMove(cardWidget, grip + QPoint(0, 80));
    QTest::mouseRelease(cardWidget, Qt::LeftButton, {}, grip + QPoint(0, 80));
    ShellWindow::settle();
    EXPECT_EQ(openSheets(), 0);
}

TEST_F(CashierPageTest, TheDockedPanelScrollsEverythingTogetherWhenShort) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm, {1440, 900});
    auto* panel = named<QWidget>(QStringLiteral("shopping-cart-panel"));
    auto* header = named<QWidget>(QStringLiteral("cart-header"));
    auto* scrollBody = named<QWidget>(QStringLiteral("cart-scroll-body"));
    // The test starts from a panel of at least 360, where the header stands outside the scrolling
    // part.
    ASSERT_GE(panel->height(), 360);
    EXPECT_FALSE(scrollBody->isAncestorOf(header));
    // 359 is one below the limit: the header moves into the scroll body and scrolls with the rest.
    // At 360 it must move out again, so the change has to work in both directions.
    panel->setFixedHeight(359);
    ShellWindow::settle();
    EXPECT_TRUE(scrollBody->isAncestorOf(header));
    panel->setFixedHeight(360);
    ShellWindow::settle();
    EXPECT_FALSE(scrollBody->isAncestorOf(header));
}
