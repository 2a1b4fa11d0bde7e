// Pictures of the counter sale in the live shell, inside the desktop window's frame, under
// <build>/gallery/: `tests_app --gtest_filter='MovikAppRetailGallery*'`.

#include "app_fixture.h"
#include "app_window.h"

#include "core/foundation/detached_task.h"
#include "retail_catalogue.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/text_button.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace app_testing;
using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

const QString kMobile = kRetailMobile;

// Builds one SKU of a product detail. The price grows with the id, 12800 + 21 = 12821 for SKU 21,
// so rows with different ids show different prices. The value becomes the single property by which
// the row is told apart.
Json skuRow(int id, qint64 stock, const char* value) {
    return Json{{"id", id},
                {"picUrl", ""},
                {"price", 12800 + id},
                {"stock", stock},
                {"properties", Json::array({{{"propertyName", "规格"}, {"valueName", value}}})}};
}

// The detail of product 2 with three SKUs, the second out of stock.
Json threeSkus() {
    // Starts from the catalogue row of the same product and adds what the detail needs on top, so
    // the two replies agree in the fields they share.
    Json detail = retailProductRow(2);
    detail["status"] = 1;
    detail["skus"] = Json::array(
        {skuRow(21, 8, "1.8kg"), skuRow(22, 0, "5.4kg（缺货）"), skuRow(23, 3, "11.4kg 家庭装 附赠储粮桶")});
    return detail;
}

// One past order of the member, refunded by the given amount. The last digit of the number follows
// the day: n = 1 gives T20260221, created on 21 February. Keep n between 1 and 8, because 20 + n =
// 29 is no valid day in February 2026.
Json purchase(int n, qint64 refund = 0) {
    // The instant is fixed in UTC, so the reply carries the same milliseconds on machines in
    // different time zones.
    const qint64 base = QDateTime(QDate(2026, 2, 20 + n), QTime(3, 5), QTimeZone::utc()).toMSecsSinceEpoch();
    return Json{{"id", 700 + n},
                {"no", "T2026022" + std::to_string(n)},
                {"userId", 501},
                {"pickUpStoreId", "11"},
                {"status", 30},
                {"payStatus", true},
                {"payPrice", 25800 + n * 100},
                {"refundPrice", refund},
                {"createTime", base},
                {"items", Json::array({{{"spuId", 31}, {"spuName", kRetailNames[1]}, {"count", 2}},
                                       {{"spuId", 32}, {"spuName", kRetailNames[2]}, {"count", 1}}})}};
}

// Signs in, opens the counter sale and fills it through the view model, while the pictures are
// taken of the real window. The accessors look the objects up on each call instead of keeping
// pointers. They dereference the shell unchecked, so call them after a sign-in that leads to the
// store shell.
class MovikAppRetailGallery : public WindowedApp<MovikAppTest> {
protected:
    void SetUp() override {
        WindowedApp<MovikAppTest>::SetUp();
        scriptRetailCatalogue(backend);
        // The amounts add up: 53430 total, less 500 discount, 500 coupon and 300 VIP, is 52130 to
        // pay. The items repeat the SKUs and counts that quote() puts into the cart; change both
        // together.
        Json quote{{"priceCent", 52130},
                   {"price", {{"payPrice", 52130}, {"totalPrice", 53430}, {"discountPrice", 500}, {"deliveryPrice", 0},
                              {"couponPrice", 500}, {"pointPrice", 0}, {"vipPrice", 300}}},
                   {"items", Json::array({{{"skuId", "S-1"}, {"count", 1}},
                                          {{"skuId", "S-2"}, {"count", 3}},
                                          {{"skuId", "S-3"}, {"count", 1}}})}};
        backend.script(kRetailQuote, {FakeReply::data(quote)});
        // Three orders are listed while the total says 12, so the history stands for a first page
        // with more to come. The second order is partly refunded: 25900 of 26000.
        backend.script(kPurchasesPath,
                       {FakeReply::data(Json{{"list", Json::array({purchase(1), purchase(2, 25900), purchase(3)})},
                                             {"total", 12}})});
    }

    StoreShell* shell() const { return home<StoreShell>(); }
    RetailViewModel* retail() const { return shell()->inputs().retailViewModel; }
    // Null when the cashier page is not a RetailWorkspace, which is why openSale() asserts it
    // before anything else uses it.
    RetailWorkspace* workspace() const {
        return qobject_cast<RetailWorkspace*>(shell()->workspace()->page(ModuleKey::cashier));
    }
    // An unchecked cast: it holds as long as the cart slot is filled with a RetailCartPanel.
    RetailCartPanel* cart() const { return static_cast<RetailCartPanel*>(workspace()->cartSlot()); }
    // Can be null, so callers test the host before they ask for its top sheet.
    SheetHost* sheets() const { return SheetHost::find(workspace()); }

    // Brings the app to an idle counter sale with the given permissions, all of them by default.
    // Signing in with one store leads straight to the shell, without the store chooser.
    void openSale(const QStringList& permissions = {QStringLiteral("*:*:*")}) {
        openWindow();
        signIn(permissions, 1);
        state().store()->navigate(ModuleKey::cashier);
        settle();
        ASSERT_NE(workspace(), nullptr);
        // The sale, its product list and the store load separately. The tests read products by
        // index right after this, so all three have to be idle first.
        spinUntil([&] { return !retail()->busy() && !retail()->loadingProducts() && !state().store()->loading(); });
    }
    // Member, three lines, contact and the quote.
    void quote() {
        const QList<RetailMember> members = runTask(retail()->findMembers(kMobile));
        ASSERT_EQ(members.size(), 1);
        retail()->chooseMember(members.front());
        // Takes products 1 to 3 and leaves out index 0, so the catalogue must hold at least four.
        // Their SKUs are replaced by S-1 to S-3, the ids the scripted quote answers for.
        for (int i = 1; i <= 3; ++i) {
            RetailProduct product = retail()->products().at(i);
            product.skus = {RetailSku{QStringLiteral("S-%1").arg(i), QStringLiteral("规格: 标准装"), QString(),
                                      product.price, 20}};
            retail()->add(product, product.skus.front());
        }
        // Makes five units over three lines, as in the scripted quote, and stays below the stock
        // of 20.
        retail()->quantity(QStringLiteral("S-2"), 3);
        retail()->contact(kMobile, QStringLiteral("王女士"), QStringLiteral("到店自提，顺便咨询驱虫"));
        // Comes last, after member, lines and contact are set, so that the request covers the
        // whole cart.
        runTask(retail()->quote());
        ASSERT_TRUE(retail()->canCreate()) << retail()->error().value_or(QString()).toStdString();
    }
    // Does nothing but settle when no sheet is open, so it may be called without a check.
    void dismissSheet() {
        if (sheets() && sheets()->top()) {
            sheets()->top()->dismiss();
        }
        settle();
    }
};

} // namespace

TEST_F(MovikAppRetailGallery, EditingCreatedAndTheSheets) {
    openSale();
    quote();
    // Unfolded before the first picture, so that the quoted cart is shown with its discounts.
    cart()->setDiscountsUnfolded(true);
    shoot(QStringLiteral("app-retail-quoted-1440x900"), {1440, 900});
    shoot(QStringLiteral("app-retail-quoted-1024x768"), {1024, 768});
    EXPECT_EQ(workspace()->cartSlot()->width(), RetailWorkspace::kNarrowCartWidth);
    shoot(QStringLiteral("app-retail-catalogue-800x600"), {800, 600});
    // At this width the catalogue and the cart no longer stand side by side; the toggle switches
    // between them. The second click below returns to the catalogue.
    EXPECT_FALSE(workspace()->wide());
    EXPECT_LE(workspace()->geometry().bottom(), shell()->height()) << "the page fits the window";
    workspace()->narrowToggle()->click();
    shoot(QStringLiteral("app-retail-cart-800x600"), {800, 600});
    workspace()->narrowToggle()->click();

    // The SKU chooser.
    window.resize(1440, 900);
    settle();
    backend.script(kRetailDetail, {FakeReply::data(threeSkus())});
    // The task is started detached because the test must go on while the chooser is open: it waits
    // for the sheet, takes the picture and dismisses it. The detail reply is scripted beforehand,
    // as choosing a product asks for it.
    runDetached("sku chooser", workspace()->select(retail()->products().at(1)));
    ASSERT_TRUE(spinUntil([&] { return sheets() && sheets()->top(); }));
    shoot(QStringLiteral("app-retail-sku-chooser-1440x900"), {1440, 900});
    dismissSheet();

    // The member profile with a history.
    runDetached("profile", workspace()->profile());
    ASSERT_TRUE(spinUntil([&] { return sheets() && sheets()->top(); }));
    // The count tells that the history was requested, not that its rows are drawn. The short spin
    // after it leaves time for the reply to reach the sheet.
    spinUntil([&] { return backend.countOf(kPurchasesPath) == 1; });
    testing_support::spinFor(100ms);
    shoot(QStringLiteral("app-retail-profile-1440x900"), {1440, 900});
    dismissSheet();

    // Created.
    backend.script(kRetailCreate, {FakeReply::data(Json{
                                {"tradeOrderId", "1880000000000000088"}, {"orderNo", "TQ202603020088"},
                                {"storeId", "11"}, {"memberId", "501"}, {"payOrderId", "9001"},
                                {"lastExtensionId", nullptr}, {"priceCent", 52130}, {"refundPriceCent", 0},
                                {"tradeStatus", 10}, {"payStatus", 0}, {"businessPaid", false},
                                {"canCollect", true}, {"channels", Json::array({"wx_bar"})},
                                {"lines", Json::array()}})});
    runTask(retail()->create());
    ASSERT_TRUE(retail()->createdOrder());
    shoot(QStringLiteral("app-retail-created-1440x900"), {1440, 900});
}

// By keys: the current card with its focus mark, the SKU chooser with a row chosen by the arrows,
// and at 1080 x 760 a refused quote answered above the button.
TEST_F(MovikAppRetailGallery, ByKeysAndARefusedQuote) {
    openSale();
    LazyTiles* cards = workspace()->productTiles();
    // Key events below go to the focused widget, and QApplication::focusWidget() is null while no
    // window of the application is active.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The tab reason makes the focus arrive as it does from the keyboard, and the arrow key then
    // moves on to the card whose mark is asserted.
    cards->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cards, Qt::Key_Right);
    ASSERT_TRUE(cards->showsMark());
    shoot(QStringLiteral("app-retail-keys-card-1440x900"), {1440, 900});

    backend.script(kRetailDetail, {FakeReply::data(threeSkus())});
    QTest::keyClick(cards, Qt::Key_Return);
    // Waits for a focused widget as well as for the sheet, because the next key is sent to that
    // widget and a null one cannot take it.
    ASSERT_TRUE(spinUntil([&] { return sheets() && sheets()->top() && QApplication::focusWidget(); }));
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    shoot(QStringLiteral("app-retail-keys-sku-chooser-1440x900"), {1440, 900});
    dismissSheet();

    window.resize(1080, 760);
    settle();
    // Five lines, from products 1 to 5, so the catalogue must hold at least six. No member,
    // contact or quote is set in this test.
    for (int i = 1; i <= 5; ++i) {
        RetailProduct product = retail()->products().at(i);
        product.skus = {RetailSku{QStringLiteral("S-%1").arg(i), QStringLiteral("规格: 标准装"), QString(),
                                  product.price, 20}};
        retail()->add(product, product.skus.front());
    }
    settle();
    // The scroll bar's maximum depends on the laid-out height of the new lines. Reading it earlier
    // would scroll to an old end.
    kit_testing::settleLayouts();
    QScrollBar* bar = cart()->scroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    QTest::mouseClick(cart()->checkoutButton(), Qt::LeftButton);
    // Asserted directly after the click, with no wait: the refusal has to be there once the click
    // is handled.
    ASSERT_TRUE(retail()->error().has_value());
    shoot(QStringLiteral("app-retail-refused-quote-1080x760"), {1080, 760});
    shoot(QStringLiteral("app-retail-refused-quote-1440x900"), {1440, 900});
    window.resize(760, 600);
    settle();
    // In the narrow layout the cart, and the message with it, lies behind the toggle.
    workspace()->narrowToggle()->click();
    shoot(QStringLiteral("app-retail-refused-quote-760x600"), {760, 600});
}

TEST_F(MovikAppRetailGallery, PendingWithItsRequestKey) {
    // The connection drops on the create request, so the app cannot tell whether the order was
    // made. The sale then stays pending, and the disabled checkout button keeps a second order
    // from being started.
    backend.script(kRetailCreate, {FakeReply::dropped()});
    openSale();
    quote();
    runTask(retail()->create());
    ASSERT_TRUE(retail()->pendingCreation());
    EXPECT_FALSE(cart()->checkoutButton()->isEnabled());
    shoot(QStringLiteral("app-retail-pending-1440x900"), {1440, 900});
}

TEST_F(MovikAppRetailGallery, NotRestored) {
    // The preferences file cannot be read: the stored request key cannot be checked.
    const QString file = QDir(preferencesFolder.path()).filePath(PreferencesStore::kFileName);
    // The file has to go first, since mkpath cannot create a folder where a file of that name
    // exists.
    QFile::remove(file);
    // A folder now stands at the file's path, so opening it as a file fails. The inner folder
    // keeps it non-empty, so it cannot simply be removed either. This must be in place before the
    // app starts.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
    openWindow();
    signIn({QStringLiteral("*:*:*")}, 1);
    state().store()->navigate(ModuleKey::cashier);
    settle();
    ASSERT_NE(workspace(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !retail()->busy() && !retail()->loadingProducts(); }));
    // The start has ended, as the wait above shows, yet the sale does not count as initialized.
    EXPECT_FALSE(retail()->initialized());
    shoot(QStringLiteral("app-retail-not-restored-1440x900"), {1440, 900});
}

TEST_F(MovikAppRetailGallery, WithoutTheSellingPermission) {
    // The permissions to look up products, members and the cashier are there, but not
    // movik:cashier:order-create, and without it the sale may not sell.
    openSale({QStringLiteral("product:spu:query"), QStringLiteral("member:user:query"),
              QStringLiteral("movik:cashier:query")});
    EXPECT_FALSE(retail()->canSell());
    shoot(QStringLiteral("app-retail-denied-1440x900"), {1440, 900});
}

TEST_F(MovikAppRetailGallery, ProfileWithoutTheTradeOrderPermission) {
    // Everything selling needs, but not trade:order:query. The member can be found and the profile
    // opens, while the purchase history must not even be requested.
    openSale({QStringLiteral("product:spu:query"), QStringLiteral("member:user:query"),
              QStringLiteral("movik:cashier:query"), QStringLiteral("movik:cashier:order-create")});
    const QList<RetailMember> members = runTask(retail()->findMembers(kMobile));
    ASSERT_EQ(members.size(), 1);
    retail()->chooseMember(members.front());
    runDetached("profile", workspace()->profile());
    ASSERT_TRUE(spinUntil([&] { return sheets() && sheets()->top(); }));
    shoot(QStringLiteral("app-retail-profile-denied-1440x900"), {1440, 900});
    EXPECT_EQ(backend.countOf(kPurchasesPath), 0);
    dismissSheet();
}

TEST_F(MovikAppRetailGallery, LargeText) {
    // Set before the window is built, so the views are laid out at this scale from the start. It
    // lasts until the end of the test.
    ScopedTextScale large(1.6);
    openSale();
    quote();
    shoot(QStringLiteral("app-retail-scale16-1440x900"), {1440, 900});
    // The text scale counts as well as the width: at 1440 pixels, where the other pictures need no
    // toggle, the page is narrow here.
    EXPECT_FALSE(workspace()->wide());
    workspace()->narrowToggle()->click();
    shoot(QStringLiteral("app-retail-scale16-cart-1440x900"), {1440, 900});
}
