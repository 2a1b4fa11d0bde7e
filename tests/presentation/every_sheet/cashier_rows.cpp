// The table's rows for the cashier's sheets: the experience cashier, the live collection and the
// counter sale.
#include "presentation/every_sheet/every_sheet_fixture.h"

#include "presentation/cashier/collection_fixture.h"
#include "presentation/cashier/retail_fixture.h"
#include "presentation/printing/receipt_print_fixture.h"

#include "presentation/cashier/views/cashier_texts.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/printing/views/receipt_print_sheet.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/kit/text_button.h"

#include <QPlainTextEdit>

namespace every_sheet {

namespace {

using collection_testing::OrderReply;
using testing_support::FakeReply;
namespace collection_text = CollectionPageText;

// Live collection on the fake back end: the view model, restored, with a tap reader the test
// answers.
struct LiveCollection {
    // Leaves the rig ready for use: a client with tokens, a payment lookup store kept in the
    // temporary folder, and a view model whose initialisation has finished. Page tests can
    // therefore show a page on `vm` at once.
    LiveCollection() {
        using namespace collection_testing;
        // The tokens go in before the repository and the view model are built on this client, so
        // nothing that uses it starts without a session.
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        auto preferences = std::make_shared<PreferencesStore>(folder.path());
        // The lookup store is keyed by back end address, operator, tenant and store. The view
        // model below is given the same address, tenant and store, and the two sets of values have
        // to agree for it to find its own entries.
        auto lookup = std::make_shared<PreferencesPaymentLookupStore>(preferences, backend.baseUrl(), kOperator, kTenant,
                                                                      PreferencesPaymentLookupStore::kCollectionPurpose, kStore);
        vm = new CollectionViewModel(true, lookup, std::make_shared<TarnelCashierRepository>(client), kStore, reader, kTenant,
                                     backend.baseUrl(), std::chrono::milliseconds(40));
        // Runs the initialisation to its end instead of leaving it pending. An order looked up
        // straight after construction would otherwise compete with it.
        testing_support::runTask(vm->initialize());
    }
    // The destructor's body runs before the members are destroyed, so the view model is disposed
    // of while the client, the reader and the fake back end still exist. The short spin lets work
    // already queued on the event loop finish before they go.
    ~LiveCollection() {
        // `vm` is a QPointer: it turns null if the object has already been destroyed, and
        // dispose() is then skipped.
        if (vm) {
            vm->dispose();
        }
        testing_support::spinFor(std::chrono::milliseconds(5));
    }
    // Shows `order` as looked up.
    void show(const OrderReply& order) {
        // The reply has to be scripted before the lookup asks for it. runTask then waits for the
        // lookup, so the order has been read when show() returns, and each call adds one to
        // reads().
        backend.script(collection_testing::kOrderPath, {order.reply()});
        testing_support::runTask(vm->lookup(order.id));
    }
    // Both counters look at requests that reached the fake back end, not at view model state. A
    // count of 0 here is how the cases prove that no money was asked for.
    int collects() const { return backend.countOf(collection_testing::kCollectPath); }
    int reads() const { return backend.countOf(collection_testing::kOrderPath); }

    QTemporaryDir folder;
    // Declaration order matters: `client` is initialised from backend.baseUrl(), so `backend` has
    // to stand above it. Members are destroyed in reverse, which takes the client down before its
    // back end and leaves the folder until last.
    testing_support::FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), std::chrono::seconds(2));
    std::shared_ptr<collection_testing::ScriptedTapReader> reader = std::make_shared<collection_testing::ScriptedTapReader>();
    QPointer<CollectionViewModel> vm;
};

// The collection page, on a live order offering `channels` unless `order` is false.
CollectionPage* collectionPage(EverySheetTest& t, QStringList channels = {}, bool order = true) {
    // The cases ask for this rig again in their opening and checking steps and rely on getting the
    // same instance, with its scripts, counts and view model.
    LiveCollection& live = t.rig<LiveCollection>();
    // The page is shown before the order is looked up, so the order reaches a page that is already
    // on screen, as it does at the counter.
    auto* page = t.show<CollectionPage>([&live] { return new CollectionPage(live.vm, nullptr); });
    if (order) {
        OrderReply shown;
        // The given list replaces whatever channels OrderReply starts with. Leaving `channels` out
        // while `order` is true therefore shows an order that offers none.
        shown.channels = std::move(channels);
        live.show(shown);
    }
    // Callers click a channel's button as soon as they have the page, so the layout for the new
    // order has to be finished first.
    ShellWindow::settle();
    return page;
}

// A counter sale on the fake back end, and its workspace.
struct CounterSale {
    CounterSale() { vm = sale.make(); }

    // Shows the workspace and waits until the view model is initialised, idle and done loading
    // products. Replies that this start-up needs must be scripted before the call. The wait uses
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    RetailWorkspace* open(EverySheetTest& t) {
        page = t.show<RetailWorkspace>([this] { return new RetailWorkspace(vm, nullptr); });
        EXPECT_TRUE(spinUntil([this] { return vm->initialized() && !vm->busy() && !vm->loadingProducts(); }));
        return page;
    }
    // Needs open() or quoted() first, since `page` is null until then. The cast is unchecked and
    // relies on the workspace keeping a RetailCartPanel in its cart slot.
    RetailCartPanel* cart() const { return static_cast<RetailCartPanel*>(page->cartSlot()); }
    // The workspace on a sale quoted for one member.
    RetailWorkspace* quoted(EverySheetTest& t) {
        open(t);
        // The sale is quoted through the view model, not by clicking, and after open() has seen
        // the start-up finish. The settle that follows lets the cart panel catch up before a case
        // clicks in it.
        retail_testing::Sale::quoted(vm);
        ShellWindow::settle();
        return page;
    }

    retail_testing::Sale sale;
    RetailViewModel* vm = nullptr;
    RetailWorkspace* page = nullptr;
};

} // namespace

// Each row gives a name, the step that opens the sheet, where focus must land, the focused
// widget's object name, text to type, and a check. The check runs after one Enter: the clear cart
// row, for instance, expects an empty cart without pressing anything itself. Rows with
// Focus::sheet name no widget, because nothing in them is waiting to be confirmed.
QList<SheetCase> cashierSheets() {
    using T = EverySheetTest;
    return {
        // The experience cashier.
        {"checkout",
         [](T& t) {
             t.store = t.experienceStore();
             // The product is dereferenced without a test, so "p1" has to exist in the experience
             // data. It goes into the cart before the page opens, so F8 meets a cart that is not
             // empty.
             t.store->add(*t.productOf(t.store, QStringLiteral("p1")));
             t.openCashier(t.store);
             t.press(Qt::Key_F8);
         },
         Focus::defaultButton, QStringLiteral("checkout-confirm"), {},
         [](T& t) {
             // One Enter has already been pressed, and the title shows that it did not collect.
             // The next Enter, sent once the guard time is over, reaches the done sheet, whose
             // focused button leads on to the pharmacy.
             EXPECT_EQ(t.sheet()->title(), CashierText::kCheckoutTitle) << "it collects: not on the Enter that opened it";
             t.enterAfterGuard();
             // Stops the case here if the sheet has gone, because the next line dereferences it.
             ASSERT_NE(t.sheet(), nullptr);
             EXPECT_EQ(t.sheet()->title(), CashierText::kDoneTitle);
             EXPECT_EQ(T::focusedName(), QStringLiteral("checkout-to-pharmacy"));
             T::enter();
             EXPECT_EQ(t.store->module(), ModuleKey::pharmacy);
         }},
        {"customer picker",
         [](T& t) {
             t.store = t.experienceStore();
             // A customer is chosen before the page opens, so the cart has a member row with a
             // change button to click.
             t.store->selectCustomer(t.store->snapshot()->customers.first(), std::nullopt);
             t.openCashier(t.store);
             click(t.named<MemberSummaryRow>(MemberSummaryRow::kObjectName)->changeButton());
         },
         Focus::defaultButton, QStringLiteral("picker-confirm"), {},
         [](T& t) {
             EXPECT_EQ(t.sheet(), nullptr);
             // Nothing is moved in the picker, so confirming gives back the customer who was
             // already chosen, the first in the snapshot.
             EXPECT_EQ(t.store->customer()->id, t.store->snapshot()->customers.first().id);
         }},
        {"customer profile from the cart",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->selectCustomer(t.store->snapshot()->customers.first(), std::nullopt);
             t.openCashier(t.store);
             // Same member row as in the picker case, but its details button, which opens the
             // profile instead.
             click(t.named<MemberSummaryRow>(MemberSummaryRow::kObjectName)->detailsButton());
         },
         Focus::sheet, {}, {}, [](T& t) {
             ASSERT_NE(t.sheet(), nullptr) << "nothing to confirm: it stays";
             EXPECT_EQ(t.sheet()->title(), kCustomerProfileTitle);
         }},
        {"held carts",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->add(*t.productOf(t.store, QStringLiteral("p1")));
             // The cart is held before the page opens, so F7 has one held cart to list.
             t.store->holdCart();
             t.openCashier(t.store);
             t.press(Qt::Key_F7);
         },
         Focus::sheet, {}, {}, [](T& t) {
             EXPECT_NE(t.sheet(), nullptr);
             // Enter must not take a cart back by itself: the one that was held is still there
             // afterwards.
             EXPECT_EQ(t.store->held().size(), 1);
         }},
        {"clear cart confirmation",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->add(*t.productOf(t.store, QStringLiteral("p1")));
             t.openCashier(t.store);
             // Unlike the checkout, this confirmation acts on the first Enter: the check finds the
             // cart empty without waiting for a guard.
             click(t.named(QStringLiteral("cart-clear")));
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) { EXPECT_TRUE(t.store->cart().isEmpty()); }},
        {"product scan",
         [](T& t) {
             t.store = t.experienceStore();
             t.openCashier(t.store);
             click(t.named(QStringLiteral("cashier-scan")));
         },
         Focus::field, QStringLiteral("scan-field"), QStringLiteral("6901234560011"),
         [](T& t) {
             EXPECT_EQ(t.sheet(), nullptr);
             // The cart starts empty here, so a count of 1 can come only from the scanned code,
             // and a code handled twice would show as 2.
             EXPECT_EQ(t.store->units(), 1) << "one unit of the scanned product";
         }},
        // The narrow cashier's cart, a sheet along the bottom edge: Enter starts the checkout.
        {"mobile cart sheet",
         [](T& t) {
             t.store = t.experienceStore();
             t.store->add(*t.productOf(t.store, QStringLiteral("p1")));
             // The window size is passed to get the narrow layout, where the cart is reached
             // through its summary bar. The other rows leave the size at its default.
             t.openCashier(t.store, {600, 760});
             click(t.named(QStringLiteral("cart-summary-bar")));
         },
         Focus::defaultButton, QStringLiteral("cart-checkout"), {},
         [](T& t) { EXPECT_TRUE(t.sheetTitled(CashierText::kCheckoutTitle)); }},

        // Live collection: both confirmations guard money.
        {"collection amount confirmation",
         [](T& t) {
             CollectionPage* page = collectionPage(t, {QStringLiteral("wx_native")});
             // The collect reply is scripted although the sheet is only being opened here: the
             // request goes out later, in the check, and needs an answer waiting for it.
             t.rig<LiveCollection>().backend.script(collection_testing::kCollectPath,
                                                    {OrderReply{}.collected(QStringLiteral("weixin://wxpay/q1"))});
             click(page->wideActions()->wechatQrButton());
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             LiveCollection& live = t.rig<LiveCollection>();
             // Requests are asynchronous, so a count read at once could be 0 merely because a
             // request was still on its way. Spinning for 30 ms gives a wrongly sent one time to
             // arrive.
             testing_support::spinFor(std::chrono::milliseconds(30));
             EXPECT_EQ(live.collects(), 0) << "too soon after it showed";
             t.enterAfterGuard();
             EXPECT_TRUE(spinUntil([&live] { return live.collects() == 1; }));
         }},
        {"collection tap confirmation",
         [](T& t) { click(collectionPage(t, {QStringLiteral("alipay_bar")})->wideActions()->tapButton()); },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             LiveCollection& live = t.rig<LiveCollection>();
             EXPECT_EQ(live.reader->reads, 0) << "too soon after it showed";
             t.enterAfterGuard();
             // ASSERT, not EXPECT: the steps below stop a read in progress and make no sense
             // unless one has started.
             ASSERT_TRUE(spinUntil([&live] { return live.reader->reads == 1; }));
             // The customer never taps: the cashier stops the read.
             auto* page = qobject_cast<CollectionPage*>(t.pageWindow->page.data());
             // The stop button is waited for because it shows after the read has begun. Clicking
             // it ends the read, so the case does not finish with the reader still waiting.
             ASSERT_TRUE(spinUntil([page] { return page->wideActions()->stopTapButton()->isVisible(); }));
             click(page->wideActions()->stopTapButton());
             EXPECT_TRUE(spinUntil([&live] { return !live.reader->waiting(); }));
         }},
        // A collected order's receipt printed again on a cloud printer: the printer first.
        {"cashier receipt reprint",
         [](T& t) {
             LiveCollection& live = t.rig<LiveCollection>();
             ReceiptPrintViewModel* receipt = t.rig<receipt_print_testing::ReceiptPrintBackend>().vm;
             // The page is built here and not by collectionPage(), which passes no receipt view
             // model. Two rigs work together: the collection's for the order and the receipt
             // printer's for the reprint sheet.
             auto* page = t.show<CollectionPage>([&live, receipt] { return new CollectionPage(live.vm, receipt); });
             offerCashierReprint(page);
             // A paid order is shown, since it is a collected order whose receipt is printed
             // again. The reprint offer is already in place when it arrives.
             live.show(OrderReply{}.paid());
             ShellWindow::settle();
             click(page->wideActions()->reprintButton());
         },
         Focus::field, QStringLiteral("receipt-print-device"), {},
         [](T& t) {
             EXPECT_EQ(t.sheet()->title(), collection_text::kReprint);
             EXPECT_EQ(T::focusedName(), QStringLiteral("receipt-print-template")) << "Enter moves on to the template";
         }},
        {"pay code scan",
         [](T& t) { click(collectionPage(t, {QStringLiteral("wx_bar")})->wideActions()->scanButton()); },
         Focus::field, QStringLiteral("scan-field"), collection_testing::kWechatCode,
         [](T& t) {
             EXPECT_TRUE(t.sheetTitled(collection_text::kConfirmTitle)) << "the amount to confirm next";
             // Scanning a pay code must not collect by itself. It leads to the confirmation of the
             // amount, and no collect request has been sent by then.
             EXPECT_EQ(t.rig<LiveCollection>().collects(), 0);
         }},
        {"order scan",
         [](T& t) {
             // The page is opened without an order, so the one found at the end can come only from
             // the scan. Its reply is scripted before the scan sheet opens.
             collectionPage(t, {}, false);
             t.rig<LiveCollection>().backend.script(collection_testing::kOrderPath, {OrderReply{}.reply()});
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("collection-scan-order")));
         },
         Focus::field, QStringLiteral("scan-field"), collection_testing::kOrderA,
         [](T& t) {
             LiveCollection& live = t.rig<LiveCollection>();
             EXPECT_EQ(t.sheet(), nullptr);
             // The sheet closes at once, while the lookup goes on in the background, so the order
             // is waited for and not read directly.
             EXPECT_TRUE(spinUntil([&live] { return live.vm->order() != nullptr; })) << "the scanned order looked up";
         }},
        // Paid through the customer's own QR while the pay code was being scanned: nothing can
        // be collected, and Enter verifies the order.
        {"order changed confirmation",
         [](T& t) {
             CollectionPage* page = collectionPage(t, {QStringLiteral("wx_bar")});
             click(page->wideActions()->scanButton());
             ASSERT_TRUE(t.sheetTitled(collection_text::kScanPayTitle));
             // The scan field is remembered before the order changes underneath it. The code is
             // then typed into that same widget, whatever the new order does to the focus.
             QWidget* field = QApplication::focusWidget();
             t.rig<LiveCollection>().show(OrderReply{}.paid());
             typeText(field, collection_testing::kWechatCode);
             QTest::keyClick(field, Qt::Key_Return);
             // The same code and Enter lead to the amount confirmation in the pay code scan row.
             // Here the order is paid by then, so the sheet that follows has to be the one saying
             // that the order changed.
             ASSERT_TRUE(t.sheetTitled(collection_text::kChangedTitle));
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             LiveCollection& live = t.rig<LiveCollection>();
             EXPECT_EQ(t.sheet(), nullptr);
             // The three reads are the lookup by collectionPage(), the one by show() with the paid
             // order, and the one that Enter starts from this sheet. A count of 2 would mean that
             // the order was not verified.
             EXPECT_TRUE(spinUntil([&live] { return live.reads() == 3 && !live.vm->busy(); })) << "the order verified";
             EXPECT_EQ(live.collects(), 0);
         }},

        // The counter sale.
        {"member chooser",
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             // The second member is a copy of the first with another id and nickname. Two rows for
             // one mobile number leave a choice to make, which is what brings up the chooser.
             Json other = retail_testing::memberRow();
             other["id"] = 502;
             other["nickname"] = "豆豆爸爸";
             sale.sale.backend.script(retail_testing::kMembers,
                                      {FakeReply::data({{"list", Json::array({retail_testing::memberRow(), other})}})});
             sale.open(t);
             typeText(sale.cart()->mobileField(), retail_testing::kMobile);
             QTest::keyClick(sale.cart()->mobileField(), Qt::Key_Return);
         },
         Focus::sheet, {}, {},
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             EXPECT_NE(t.sheet(), nullptr) << "no member is chosen for the cashier";
             // The second member is reached by keyboard alone. Choosing 502 and not the first row
             // shows that Enter takes the focused option.
             ASSERT_TRUE(T::tabTo(QStringLiteral("retail-member-option-502")));
             T::enter();
             // The member is optional, so it is checked before it is dereferenced. The id sent as
             // the number 502 comes back as the text "502".
             ASSERT_TRUE(sale.vm->member().has_value());
             EXPECT_EQ(sale.vm->member()->id, QStringLiteral("502"));
         }},
        // Name, Enter, mobile, Enter, the purpose (Enter is a line break there), Ctrl+Enter saves.
        {"contact",
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             sale.open(t);
             click(sale.cart()->contactButton());
         },
         Focus::field, QStringLiteral("retail-contact-name"), QStringLiteral("王女士"),
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             // The name has been typed and one Enter pressed, which must have moved focus to the
             // mobile field. Each later step types into whatever has focus, so a wrong stop ends
             // the case.
             ASSERT_EQ(T::focusedName(), QStringLiteral("retail-contact-mobile"));
             T::type(retail_testing::kMobile);
             T::enter();
             ASSERT_EQ(T::focusedName(), QStringLiteral("retail-contact-remark")) << "on to the purpose";
             EXPECT_EQ(t.hintUnder(QStringLiteral("retail-contact-remark")), QStringLiteral("按 Ctrl+Enter 保存"));
             T::type(QStringLiteral("到店自提"));
             // This Enter adds a line break and must not save. The two pieces of text around it
             // are expected at the end as one purpose of two lines.
             T::enter();
             T::type(QStringLiteral("代客开单"));
             // Tab leaves the purpose (it types no tab there), Shift+Tab comes back.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             EXPECT_NE(T::focusedName(), QStringLiteral("retail-contact-remark"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
             ASSERT_EQ(T::focusedName(), QStringLiteral("retail-contact-remark"));
             EXPECT_NE(t.sheet(), nullptr);
             T::enter(Qt::ControlModifier);
             EXPECT_EQ(t.sheet(), nullptr);
             EXPECT_EQ(sale.vm->contactName(), QStringLiteral("王女士"));
             EXPECT_EQ(sale.vm->contactMobile(), retail_testing::kMobile);
             EXPECT_EQ(sale.vm->purpose(), QStringLiteral("到店自提\n代客开单"));
         }},
        {"create order confirmation",
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             sale.quoted(t);
             click(sale.cart()->checkoutButton());
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             // As with the collection, the spin gives an order request sent too early time to be
             // counted before 0 is accepted.
             testing_support::spinFor(std::chrono::milliseconds(30));
             EXPECT_EQ(sale.sale.backend.countOf(retail_testing::kCreate), 0) << "too soon after it showed";
             t.enterAfterGuard();
             EXPECT_TRUE(spinUntil([&sale] { return sale.vm->createdOrder() != nullptr; }));
             // Counted again after the order exists: the early Enter and the later one together
             // must create one order, not two.
             EXPECT_EQ(sale.sale.backend.countOf(retail_testing::kCreate), 1);
         }},
        {"next sale confirmation",
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             sale.quoted(t);
             // The order is created through the view model, which skips the create confirmation
             // that has a row of its own. The settle lets the cart panel offer the next sale.
             testing_support::runTask(sale.vm->create());
             ShellWindow::settle();
             click(sale.cart()->nextSaleButton());
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             // Both conditions are needed: the created order is gone and the view model has
             // finished the work of starting afresh.
             EXPECT_TRUE(spinUntil([&sale] { return sale.vm->createdOrder() == nullptr && !sale.vm->busy(); }));
         }},
        {"member profile",
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             sale.quoted(t);
             click(sale.cart()->memberRow()->detailsButton());
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr) << "nothing to confirm: it stays"; }},
        {"product choice",
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             sale.sale.backend.script(retail_testing::kProducts,
                                      {FakeReply::data({{"list", Json::array({retail_testing::catalogueRow(32)})}, {"total", 1}})});
             using retail_testing::skuRow;
             // The detail reply gives product 32 two SKUs, S-2 and S-3, so there is something to
             // choose. Focus must start on S-2, and Enter then puts that one in the cart.
             sale.sale.backend.script(retail_testing::kDetail,
                                      {FakeReply::data(retail_testing::detailOf(
                                          retail_testing::catalogueRow(32),
                                          Json::array({skuRow("S-2", 4, "2kg"), skuRow("S-3", 0, "5kg")})))});
             sale.open(t);
             QTest::mouseClick(sale.page->productCard(QStringLiteral("32")), Qt::LeftButton);
         },
         Focus::choice, QStringLiteral("retail-sku-S-2"), {},
         [](T& t) {
             CounterSale& sale = t.rig<CounterSale>();
             EXPECT_TRUE(spinUntil([&sale] { return sale.vm->itemCount() == 1; })) << "Enter chose the SKU";
             EXPECT_EQ(sale.vm->lines().front().sku.id, QStringLiteral("S-2"));
             EXPECT_EQ(t.sheet(), nullptr);
         }},
    };
}

} // namespace every_sheet
