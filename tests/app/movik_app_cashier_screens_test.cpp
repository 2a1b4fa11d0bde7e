// The cashier's screens in the desktop window at the sizes people use (1440 x 900, 1080 x 760 and
// the 760 x 600 minimum): every amount of the carts and the collection drawn whole, and the
// experience cart keeping a whole line and its footer in view at the smallest window.

#include "app_fixture.h"
#include "app_window.h"

#include "core/foundation/money.h"
#include "domain/entities/payment_order.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/cashier_page.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/kit/amount_checks.h"
#include "presentation/shared/kit/qr_code_view.h"
#include "presentation/shared/kit/text_button.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/workspace_pages.h"
#include "retail_paths.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QSet>

using namespace app_testing;
using kit_testing::drawnWhole;
using kit_testing::shownWhole;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Drives the cashier module in a resizable window and measures what is really painted. The fixture
// opens either the experience store or a signed-in live store with scripted replies, fills a cart,
// and walks the window sizes; the amounts shown are then overwritten with short and long values
// and checked for clipping. The collection helpers continue from an open counter sale, so that
// sale has to be opened first. The tests share these steps and differ in text scale and in what
// they measure, and the gallery class reuses them to save pictures.
const QList<QSize> kWindowSizes{{1440, 900}, {1080, 760}, {760, 600}};
const QString kMobile = QStringLiteral("13800000001");

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Scrolls every list that `widget` lies in so that it is in view.
void scrollIntoView(QWidget* widget) {
    // The walk goes from the nearest parent outwards, so with nested scroll areas the inner one is
    // moved first and the outer ones then follow to the widget's new position. Stopping at the
    // first area could leave the widget outside an outer one.
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            scroll->ensureWidgetVisible(widget, 0, 0);
        }
    }
    kit_testing::settleLayouts();
}

// The label beside an amount: the row's or the checkout box's own label.
QString labelOf(const AmountText* text) {
    // Only direct children of the amount's parent are searched, so a label deeper inside the row
    // is not taken by mistake. An amount without such a label gives an empty string.
    const auto* label = text->parentWidget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return label ? label->text() : QString();
}

// An order whose refund is the only part that varies: 2000 gives a refund of 2000 out of 23400,
// and 0 gives an order with none. The single line costs the same 23400 as the order.
Json order(qint64 refundCent) {
    return Json{{"tradeOrderId", "1880000000000000002"},
                {"orderNo", "TQ202603020002"},
                {"storeId", "11"},
                {"memberId", "7001"},
                {"payOrderId", "9001"},
                {"lastExtensionId", nullptr},
                {"priceCent", 23400},
                {"refundPriceCent", refundCent},
                {"tradeStatus", 10},
                {"payStatus", 0},
                {"businessPaid", false},
                {"canCollect", true},
                {"channels", Json::array({"wx_bar", "wx_native"})},
                {"lines", Json::array({{{"name", "冻干鸡肉粒 500g"}, {"count", 1}, {"payPriceCent", 23400}}})}};
}

class MovikAppCashierScreens : public WindowedApp<MovikAppTest> {
protected:
    StoreShell* shell() const { return home<StoreShell>(); }
    QWidget* cashierPage() const { return shell()->workspace()->page(ModuleKey::cashier); }
    SheetHost* sheets() const { return SheetHost::find(cashierPage()); }

    void resizeTo(QSize size) {
        window.resize(size);
        settle();
        kit_testing::settleLayouts();
    }
    // Does nothing but settle when there is no host or no open sheet, so the size loop can call it
    // after the docked cart as well as after the cart in a sheet.
    void dismissSheet() {
        if (sheets() && sheets()->top()) {
            sheets()->top()->dismiss();
        }
        settle();
    }

    StoreViewModel* openExperienceCashier() {
        openWindow();
        home<LoginPage>()->experienceButton()->click();
        settle();
        StoreViewModel* store = state().store();
        // The snapshot arrives later than the click, and the cart is filled by looping over it, so
        // the wait has to end before this method returns the store.
        EXPECT_TRUE(spinUntil([&] { return store && !store->loading() && store->snapshot(); }));
        store->navigate(ModuleKey::cashier);
        settle();
        return store;
    }

    // A visit's locked charges, then two units of a retail product, for the customer of the visit.
    static void fillExperienceCart(StoreViewModel* store) {
        for (const Visit& visit : store->snapshot()->visits) {
            if (visit.id == QStringLiteral("v1")) {
                store->bringVisitToCashier(visit);
            }
        }
        // The same product is added twice in a row to reach two units. Visit and product are
        // picked by id, so a snapshot without "v1" or "p3" would leave the cart shorter without
        // failing here.
        for (const Product& product : store->snapshot()->products) {
            if (product.id == QStringLiteral("p3")) {
                store->add(product);
                store->add(product);
            }
        }
        store->clearMessage();
    }

    // Sets each amount of the table, one after another, into every amount shown under `root`,
    // and checks each one drawn whole; gives the labels of the amounts found.
    QSet<QString> expectAmountsWhole(QWidget* root, const std::string& where) {
        // The visible amounts and their labels are gathered before a text is changed. Hidden ones
        // are left out, since they cannot be scrolled into view and would fail the drawing check.
        QList<AmountText*> shown;
        QSet<QString> labels;
        for (AmountText* text : root->findChildren<AmountText*>()) {
            if (text->isVisible()) {
                shown.append(text);
                labels.insert(labelOf(text));
            }
        }
        // The amounts are in fen and run from zero up to the payment order's maximum; 1234567, for
        // example, is 12345.67 yuan. The long values show whether a row gives its amount enough
        // width.
        for (const qint64 fen : {qint64(0), qint64(1800), qint64(18900), qint64(1234567), PaymentOrder::kMaxPrice}) {
            // The whole panel gets the new value before anything is measured, so amounts that
            // share a row or a column compete for space at their widest together. Setting and
            // checking them one by one would miss that.
            for (AmountText* text : shown) {
                text->setText(money(fen));
            }
            kit_testing::settleLayouts();
            for (AmountText* text : shown) {
                scrollIntoView(text);
                EXPECT_TRUE(drawnWhole(text, money(fen))) << where << ", " << labelOf(text).toStdString() << " "
                                                          << money(fen).toStdString();
            }
        }
        // The last value stays in the widgets, as nothing here puts the old texts back. Callers
        // should use the returned labels and not read the amounts afterwards.
        return labels;
    }

    // The experience cart, docked or in its sheet, at each window size.
    void checkExperienceAmounts(const std::string& scale) {
        StoreViewModel* store = openExperienceCashier();
        fillExperienceCart(store);
        for (const QSize size : kWindowSizes) {
            resizeTo(size);
            auto* page = qobject_cast<CashierPage*>(cashierPage());
            ASSERT_NE(page, nullptr);
            // A page that is not wide has no docked cart: the summary bar opens it in a sheet,
            // where the panel has another object name. Both are looked up from the window, not
            // from the page, so the search reaches the sheet too.
            if (!page->isWide()) {
                page->findChild<QAbstractButton*>(QStringLiteral("cart-summary-bar"))->click();
                settle();
                kit_testing::settleLayouts();
            }
            QWidget* cart = window.findChild<QWidget*>(page->isWide() ? QStringLiteral("shopping-cart-panel")
                                                                      : QStringLiteral("mobile-shopping-cart-panel"));
            ASSERT_NE(cart, nullptr) << sizeText(size);
            const QSet<QString> labels = expectAmountsWhole(cart, "experience cart " + sizeText(size) + " at " + scale);
            // Without this check the size would pass even if no amount had been found, because the
            // loops over an empty list test nothing.
            EXPECT_TRUE(labels.contains(QStringLiteral("待核对金额"))) << sizeText(size);
            // Closes the sheet before the next resize, so the next size starts from the plain page
            // and its click on the summary bar opens a new one.
            dismissSheet();
        }
    }

    // The live counter sale with a member, one line and the contact; nullptr when it failed.
    RetailWorkspace* openLiveSale() {
        // The replies are set before the window opens and the sign-in runs, so they are in place
        // whichever of the later steps first asks for them.
        backend.script(kRetailCategories, {FakeReply::data(Json::array({{{"id", 3}, {"parentId", 0}, {"name", "主粮"}}}))});
        backend.script(kRetailProducts, {FakeReply::data(Json{{"list", Json::array()}, {"total", 0}})});
        backend.script(kRetailMembers, {FakeReply::data(Json{{"list", Json::array({{{"id", 501},
                                                                                   {"nickname", "团子妈妈"},
                                                                                   {"mobile", kMobile.toStdString()},
                                                                                   {"status", 0}}})}})});
        // The quoted figures agree with each other: a total of 19900 less a discount of 1000 gives
        // the 18900 to pay, which priceCent repeats. The item is one unit of S-1, the same SKU and
        // count that go into the cart below.
        Json quote{{"priceCent", 18900},
                   {"price", {{"payPrice", 18900}, {"totalPrice", 19900}, {"discountPrice", 1000}, {"deliveryPrice", 0},
                              {"couponPrice", 0}, {"pointPrice", 0}, {"vipPrice", 0}}},
                   {"items", Json::array({{{"skuId", "S-1"}, {"count", 1}}})}};
        backend.script(kRetailQuote, {FakeReply::data(quote)});
        openWindow();
        signIn({QStringLiteral("*:*:*")}, 1);
        state().store()->navigate(ModuleKey::cashier);
        settle();
        auto* workspace = qobject_cast<RetailWorkspace*>(cashierPage());
        RetailViewModel* sale = shell()->inputs().retailViewModel;
        // The null checks come first, so the wait never runs on a missing view model. Failures are
        // recorded with ADD_FAILURE and a null return because the ASSERT macros need a function
        // that returns void; callers assert on the result.
        if (!workspace || !sale ||
            !spinUntil([&] { return sale->initialized() && !sale->busy() && !sale->loadingProducts(); })) {
            ADD_FAILURE() << "no counter sale";
            return nullptr;
        }
        const QList<RetailMember> members = runTask(sale->findMembers(kMobile));
        // Exactly one member must be found, since the next step takes the front of the list, which
        // would be undefined on an empty one.
        if (members.size() != 1) {
            ADD_FAILURE() << "no member";
            return nullptr;
        }
        sale->chooseMember(members.front());
        // The SKU's price of 19900 is the total before discount in the scripted quote, so the cart
        // and the quote describe the same sale.
        const RetailSku sku{QStringLiteral("S-1"), QStringLiteral("规格: 标准装"), QString(), 19900, 20};
        sale->add(RetailProduct{QStringLiteral("31"), QStringLiteral("鲜肉主食冻干"), QString(), 19900, 20, true, {sku}}, sku);
        sale->contact(kMobile, QStringLiteral("王女士"), QStringLiteral("到店自提"));
        return workspace;
    }

    // The collection tab on an order with a refund.
    CollectionViewModel* openCollection(RetailWorkspace* workspace) {
        workspace->showCollectionTab(true);
        settle();
        CollectionViewModel* collection = shell()->inputs().collectionViewModel;
        // The lookup waits until the view model has finished restoring, so that a restore still
        // running cannot mix with the order asked for here.
        EXPECT_TRUE(spinUntil([&] { return collection->restored(); }));
        backend.script(kCashierOrderPath, {FakeReply::data(order(2000))});
        runTask(collection->lookup(QStringLiteral("1880000000000000002")));
        return collection;
    }

    // The order looked up afresh and a payment QR asked for it (the `n`-th: each one a new code),
    // with the re-read after the collection held back.
    void showPaymentQr(CollectionViewModel* collection, int n) {
        // The lookup needs its own reply before the collect reply is set. Asking for the order
        // again puts an unpaid one without refund on the page, ready for a new code.
        backend.script(kCashierOrderPath, {FakeReply::data(order(0))});
        runTask(collection->lookup(QStringLiteral("1880000000000000002")));
        // The number goes at the end of the content, so n = 1 ends in "Xq8b3Zk1" and n = 2 in
        // "Xq8b3Zk2". A code left over from the previous size therefore cannot pass for the new
        // one.
        Json collected{{"order", order(0)},
                       {"displayMode", "qr_code"},
                       {"displayContent", "weixin://wxpay/bizpayurl?pr=Xq8b3Zk" + std::to_string(n)}};
        backend.script(kCashierCollectPath, {FakeReply::data(collected)});
        // Sixty seconds is far longer than the checks take, so the answer to the re-read does not
        // reach the page while the code is being measured or photographed.
        backend.script(kCashierOrderPath, {FakeReply::data(order(0)).after(std::chrono::seconds(60))});
        runTask(collection->collect(std::nullopt, QStringLiteral("wx_native")));
    }

    // The live counter sale's cart, before and after the quote, then the collection's refund line.
    void checkLiveAmounts(const std::string& scale) {
        RetailWorkspace* workspace = openLiveSale();
        ASSERT_NE(workspace, nullptr);
        RetailViewModel* sale = shell()->inputs().retailViewModel;

        // Runs the same walk over the sizes for both stages of the sale; the caller gives the
        // labels that the stage must show. It captures by reference, so it may only be called
        // while this method runs.
        auto checkCart = [&](const QStringList& expected, const std::string& what) {
            for (const QSize size : kWindowSizes) {
                resizeTo(size);
                // In the narrow layout one click on the toggle brings up the cart and a second one
                // after the checks takes it away again. Leaving out the second click would make
                // the next narrow size hide the cart instead of showing it.
                if (!workspace->wide()) {
                    workspace->narrowToggle()->click();
                    kit_testing::settleLayouts();
                }
                const QSet<QString> labels =
                    expectAmountsWhole(workspace->cartSlot(), what + " " + sizeText(size) + " at " + scale);
                for (const QString& label : expected) {
                    EXPECT_TRUE(labels.contains(label)) << label.toStdString() << " " << sizeText(size);
                }
                if (!workspace->wide()) {
                    workspace->narrowToggle()->click();
                    settle();
                }
            }
        };
        checkCart({QStringLiteral("商品参考金额"), QStringLiteral("参考合计")}, "counter sale");
        // The quote turns the reference amounts into the official ones, so the second round
        // expects other labels. If the sale cannot be created after it, the test stops here and
        // prints the sale's error instead of reporting missing labels.
        runTask(sale->quote());
        ASSERT_TRUE(sale->canCreate()) << sale->error().value_or(QString()).toStdString();
        checkCart({QStringLiteral("商品总额"), QStringLiteral("主站应收")}, "quoted sale");

        // Opened once, before the loop: the order with its refund of 2000 stays on the page while
        // the window goes through the sizes.
        openCollection(workspace);
        for (const QSize size : kWindowSizes) {
            resizeTo(size);
            const QSet<QString> labels =
                expectAmountsWhole(workspace->collectionPage(), "collection " + sizeText(size) + " at " + scale);
            // Proves that the refund line was among the amounts measured; it appears in this test
            // because the scripted order has a refund above zero.
            EXPECT_TRUE(labels.contains(QStringLiteral("已退款"))) << sizeText(size);
        }
    }
};

} // namespace

TEST_F(MovikAppCashierScreens, EveryAmountOfTheExperienceCartIsDrawnWhole) {
    checkExperienceAmounts("1.0");
}

TEST_F(MovikAppCashierScreens, EveryAmountOfTheExperienceCartIsDrawnWholeWithLargeText) {
    // Set before the application is built, so the widgets are created at the larger scale. The
    // object needs its name: an unnamed temporary would be destroyed at the end of this statement.
    const ScopedTextScale large(1.6);
    checkExperienceAmounts("1.6");
}

TEST_F(MovikAppCashierScreens, EveryAmountOfTheCounterSaleAndCollectionIsDrawnWhole) {
    checkLiveAmounts("1.0");
}

TEST_F(MovikAppCashierScreens, EveryAmountOfTheCounterSaleAndCollectionIsDrawnWholeWithLargeText) {
    const ScopedTextScale large(1.6);
    checkLiveAmounts("1.6");
}

// At the smallest window the docked cart keeps its footer readable and room for a whole cart
// line, or for the whole empty-cart text, and the catalogue keeps the rest of the width.
TEST_F(MovikAppCashierScreens, TheExperienceCartAtTheSmallestWindowShowsAWholeLineAndItsFooter) {
    StoreViewModel* store = openExperienceCashier();
    resizeTo({760, 600});
    auto* page = qobject_cast<CashierPage*>(cashierPage());
    ASSERT_NE(page, nullptr);
    // The checks below look for the docked panel by its own object name. In the narrow layout the
    // cart would be in a sheet under another name, so the test stops here with a clear reason.
    ASSERT_TRUE(page->isWide());
    QWidget* cart = window.findChild<QWidget*>(QStringLiteral("shopping-cart-panel"));
    ASSERT_NE(cart, nullptr);
    const QStringList footer{QStringLiteral("cart-review-amount"), QStringLiteral("cart-checkout"),
                             QStringLiteral("cart-hold"), QStringLiteral("cart-take-held")};
    // An ASSERT inside a lambda leaves only the lambda. A missing footer part is reported and ends
    // this round, but the test itself goes on.
    auto expectFooter = [&](const char* when) {
        for (const QString& name : footer) {
            QWidget* part = cart->findChild<QWidget*>(name);
            ASSERT_NE(part, nullptr) << name.toStdString();
            EXPECT_TRUE(shownWhole(part)) << name.toStdString() << ", " << when;
        }
    };

    QWidget* empty = cart->findChild<QWidget*>(QStringLiteral("cart-empty"));
    ASSERT_NE(empty, nullptr);
    for (QLabel* text : empty->findChildren<QLabel*>()) {
        EXPECT_TRUE(shownWhole(text)) << text->text().toStdString();
    }
    expectFooter("empty");

    fillExperienceCart(store);
    kit_testing::settleLayouts();
    expectFooter("filled");
    // Scrolled to each line in turn, every line shows whole between the header and the footer.
    auto* scroll = cart->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    int lines = 0;
    for (QWidget* line : cart->findChildren<QWidget*>(QStringLiteral("cart-line"))) {
        if (!line->isVisible()) {
            // Hidden lines are neither measured nor counted. They still cannot slip through,
            // because the number of visible lines must equal the size of the cart at the end.
            continue;
        }
        ++lines;
        // With margins of 0 the area scrolls just as far as the line needs, which puts it right at
        // the edge of the view, where a clipped row would show.
        scroll->ensureWidgetVisible(line, 0, 0);
        kit_testing::settleLayouts();
        EXPECT_TRUE(shownWhole(line)) << "line " << lines;
    }
    EXPECT_EQ(lines, static_cast<int>(store->cart().size()));
    // Two columns at 140 px each make 280 px, the least the product grid may keep beside the
    // docked cart.
    EXPECT_GE(page->grid()->width(), 2 * 140) << "the catalogue keeps two columns of products";
}

// With a payment QR in the wide collection panel, the action buttons that follow the code show
// whole or not at all: never a sliver of one at the panel's lower edge.
TEST_F(MovikAppCashierScreens, ThePaymentQrLeavesNoSliverOfAButtonBelowIt) {
    RetailWorkspace* workspace = openLiveSale();
    ASSERT_NE(workspace, nullptr);
    CollectionViewModel* collection = openCollection(workspace);
    int shown = 0;
    // The smallest window is left out because this rule concerns the wide layout, which is
    // asserted for each size below.
    for (const QSize size : {QSize(1440, 900), QSize(1080, 760)}) {
        resizeTo(size);
        showPaymentQr(collection, ++shown);
        settle();
        kit_testing::settleLayouts();
        CollectionPage* page = workspace->collectionPage();
        ASSERT_EQ(page->layout(), CollectionPage::Layout::wide) << sizeText(size);
        EXPECT_TRUE(shownWhole(page->qrView())) << sizeText(size);
        // An empty list would make the loop below pass without looking at a single button, so it
        // is ruled out first.
        const QList<QWidget*> parts = page->wideActions()->shownParts();
        ASSERT_FALSE(parts.isEmpty());
        for (QWidget* part : parts) {
            // A button 40 px high passes with 40 px showing or with none, and fails with 12. The
            // message gives both heights to make such a sliver easy to find.
            EXPECT_TRUE(shownWhole(part) || kit_testing::shownRect(part).isEmpty())
                << sizeText(size) << ": " << kit_testing::shownRect(part).height() << " of " << part->height()
                << " px of " << part->metaObject()->className() << " show";
        }
    }
}

// Pictures of the three screens at the three sizes, and with large text, under <build>/gallery/.
class MovikAppCashierScreensGallery : public MovikAppCashierScreens {
protected:
    // The size becomes part of the file name, as in "app-cashier-qr-1080x760". The name is filled
    // in first, so it must not contain place markers such as %2 itself.
    void shootSizes(const QString& name, const QList<QSize>& sizes = kWindowSizes) {
        for (const QSize size : sizes) {
            shoot(QStringLiteral("app-cashier-%1-%2x%3").arg(name).arg(size.width()).arg(size.height()), size);
        }
    }
    // The collection's payment QR, shown anew at each size.
    void shootQr(RetailWorkspace* workspace, const QString& name, const QList<QSize>& sizes = kWindowSizes) {
        CollectionViewModel* collection = openCollection(workspace);
        int shown = 0;
        for (const QSize size : sizes) {
            // The resize comes before the code is asked for, so the code is laid out for this size
            // from the start. The picture is then taken through shootSizes with a list of this one
            // size.
            resizeTo(size);
            showPaymentQr(collection, ++shown);
            shootSizes(name, {size});
        }
    }
};

TEST_F(MovikAppCashierScreensGallery, ExperienceCart) {
    StoreViewModel* store = openExperienceCashier();
    // The empty cart has to be photographed before it is filled, and only the smallest window is
    // used for it.
    shootSizes(QStringLiteral("experience-empty"), {{760, 600}});
    fillExperienceCart(store);
    shootSizes(QStringLiteral("experience"));
}

TEST_F(MovikAppCashierScreensGallery, CounterSaleAndItsQr) {
    RetailWorkspace* workspace = openLiveSale();
    ASSERT_NE(workspace, nullptr);
    runTask(shell()->inputs().retailViewModel->quote());
    shootSizes(QStringLiteral("sale-quoted"));
    shootQr(workspace, QStringLiteral("qr"));
}

TEST_F(MovikAppCashierScreensGallery, LargeText) {
    const ScopedTextScale large(1.6);
    RetailWorkspace* workspace = openLiveSale();
    ASSERT_NE(workspace, nullptr);
    runTask(shell()->inputs().retailViewModel->quote());
    // Clicked once and not undone, so both pictures of the sale below are taken with the toggle in
    // the same state.
    workspace->narrowToggle()->click();
    shootSizes(QStringLiteral("sale-quoted-large"), {{1440, 900}, {1080, 760}});
    shootQr(workspace, QStringLiteral("qr-large"), {{1440, 900}, {1080, 760}});
}
