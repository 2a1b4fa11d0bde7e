// A counter sale from sign-in to the money, through MovikApp on the fake back end and the
// workspace's own controls: search, product, member, contact, quote, create, collection by a
// scanned pay code until the order reads paid. And the sale closed while its create request was
// under way: reopened on the same preferences folder it shows the order, created once.

#include "app_fixture.h"

#include "retail_paths.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/cashier_page.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/collection_page_parts.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/kit/text_button.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/views/shortcut_dispatcher.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace app_testing;
using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

const QString kTradeOrderId = QStringLiteral("1880000000000000088");
const QString kMobile = QStringLiteral("13800000001");
const QString kPayCode = QStringLiteral("134567890123456789");

Json product(bool detail) {
    Json row{{"id", 31},     {"name", "鸡肉冻干 猫犬通用"}, {"picUrl", ""},
             {"price", 5900}, {"stock", 12},              {"deliveryTypes", Json::array({2})}};
    if (detail) {
        row["status"] = 1;
        row["skus"] = Json::array({{{"id", "S-1"}, {"picUrl", ""}, {"price", 5900}, {"stock", 5}}});
    }
    return row;
}

// The order the sale creates in store 11 for member 501: waiting, with a pay attempt, or paid.
Json order(bool attempted = false, bool paid = false) {
    return Json{{"tradeOrderId", kTradeOrderId.toStdString()},
                {"orderNo", "NO-88"},
                {"storeId", "11"},
                {"memberId", "501"},
                {"payOrderId", "9001"},
                {"lastExtensionId", attempted || paid ? Json("601") : Json(nullptr)},
                {"priceCent", 5900},
                {"refundPriceCent", 0},
                {"tradeStatus", 10},
                {"payStatus", paid ? 10 : 0},
                {"businessPaid", paid},
                {"canCollect", !paid},
                {"channels", Json::array({"wx_bar", "alipay_bar"})},
                {"lines", Json::array({{{"name", "鸡肉冻干 猫犬通用"}, {"count", 1}, {"payPriceCent", 5900}}})}};
}

class MovikAppRetailFlowTest : public MovikAppTest {
protected:
    void scriptSale(std::chrono::milliseconds createDelay) {
        backend.script(kRetailCategories, {FakeReply::data(Json::array({{{"id", 3}, {"parentId", 0}, {"name", "主粮"}}}))});
        backend.script(kRetailProducts, {FakeReply::data(Json{{"list", Json::array({product(false)})}, {"total", 1}})});
        backend.script(kRetailDetail, {FakeReply::data(product(true))});
        backend.script(kRetailMembers, {FakeReply::data(Json{
                                     {"list", Json::array({{{"id", 501}, {"nickname", "团子妈妈"}, {"mobile", kMobile.toStdString()}, {"status", 0}}})}})});
        backend.script(kRetailQuote, {FakeReply::data(Json{
                                   {"priceCent", 5900},
                                   {"price", {{"payPrice", 5900}, {"totalPrice", 5900}, {"discountPrice", 0}, {"deliveryPrice", 0},
                                              {"couponPrice", 0}, {"pointPrice", 0}, {"vipPrice", 0}}},
                                   {"items", Json::array({{{"skuId", "S-1"}, {"count", 1}}})}})});
        backend.script(kRetailCreate, {FakeReply::data(order()).after(createDelay)});
        backend.script(kRetailCreation, {FakeReply::data(order())});
        backend.script(kCashierOrderPath, {FakeReply::data(order())});
    }
    StoreShell* shell() const { return home<StoreShell>(); }
    RetailViewModel* retail() const { return shell()->inputs().retailViewModel; }
    RetailWorkspace* workspace() const {
        return qobject_cast<RetailWorkspace*>(shell()->workspace()->page(ModuleKey::cashier));
    }
    RetailCartPanel* cart() const { return static_cast<RetailCartPanel*>(workspace()->cartSlot()); }
    Sheet* topSheet() const {
        SheetHost* host = SheetHost::find(workspace());
        return host ? host->top() : nullptr;
    }
    Sheet* waitForSheet(const QString& title) const {
        spinUntil([&] { return topSheet() && topSheet()->title() == title; }, 3s);
        return topSheet() && topSheet()->title() == title ? topSheet() : nullptr;
    }
    void confirm(const QString& title) {
        Sheet* sheet = waitForSheet(title);
        ASSERT_NE(sheet, nullptr) << title.toStdString();
        for (ActionButton* button : sheet->findChildren<ActionButton*>()) {
            if (button->spec().label == kConfirmDefaultAction) {
                button->click();
                return;
            }
        }
        FAIL() << "no confirmation";
    }
    // Signed in with every right in the one store, on the cashier module's sale tab.
    void openSale() {
        signIn({QStringLiteral("*:*:*")}, 1);
        state().store()->navigate(ModuleKey::cashier);
        settle();
        ASSERT_NE(workspace(), nullptr);
        ASSERT_TRUE(spinUntil([&] { return retail()->initialized() && !retail()->busy() && !retail()->loadingProducts(); }));
        ASSERT_TRUE(spinUntil([&] { return !state().store()->loading(); }));
    }
    // Search, product, member, contact and quote, all through the page.
    void quoteThroughThePage() {
        QLineEdit* search = workspace()->searchField()->lineEdit();
        search->setText(QStringLiteral("冻干"));
        QTest::keyClick(search, Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return retail()->term() == QStringLiteral("冻干") && !retail()->loadingProducts(); }));
        QWidget* card = workspace()->productCard(QStringLiteral("31"));
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card, Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return retail()->itemCount() == 1; }));

        QTest::keyClicks(cart()->mobileField(), kMobile);
        QTest::keyClick(cart()->mobileField(), Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return retail()->member().has_value(); }));

        cart()->contactButton()->click();
        Sheet* contact = waitForSheet(QStringLiteral("开单信息"));
        ASSERT_NE(contact, nullptr);
        contact->findChild<QLineEdit*>(QStringLiteral("retail-contact-name"))->setText(QStringLiteral("王女士"));
        contact->findChild<QLineEdit*>(QStringLiteral("retail-contact-mobile"))->setText(kMobile);
        contact->findChild<QPlainTextEdit*>(QStringLiteral("retail-contact-remark"))->setPlainText(QStringLiteral("到店自提"));
        contact->findChild<ActionButton*>(QStringLiteral("retail-contact-save"))->click();
        ASSERT_TRUE(spinUntil([&] { return retail()->purpose() == QStringLiteral("到店自提"); }));

        cart()->checkoutButton()->click();
        ASSERT_TRUE(spinUntil([&] { return retail()->canCreate(); })) << retail()->error().value_or(QString()).toStdString();
    }
    // "确认开单并收款", confirmed, until the create request has arrived.
    void confirmCreate() {
        cart()->checkoutButton()->click();
        confirm(QStringLiteral("确认创建待付款订单"));
        ASSERT_TRUE(backend.waitForRequests(kRetailCreate, 1));
    }
    int requestsBesideCreate() const {
        return backend.countOf(kRetailCategories) + backend.countOf(kRetailProducts) + backend.countOf(kCashierOrderPath) +
               backend.countOf(kRetailCreation);
    }
};

} // namespace

TEST_F(MovikAppRetailFlowTest, SignInSellCreateOnceAndCollectByAScannedPayCodeUntilPaid) {
    scriptSale(600ms);
    start();
    openSale();
    quoteThroughThePage();

    // Create; F5 while the create runs sends nothing.
    confirmCreate();
    ASSERT_TRUE(retail()->busy());
    const int others = requestsBesideCreate();
    EXPECT_TRUE(shell()->dispatcher()->dispatch(shell(), QKeyCombination(Qt::Key_F5)));
    spinFor(100ms);
    EXPECT_EQ(requestsBesideCreate(), others);

    // Created: the collection tab looks the order up once.
    ASSERT_TRUE(spinUntil([&] { return retail()->createdOrder() != nullptr; }));
    EXPECT_EQ(backend.countOf(kRetailCreate), 1);
    EXPECT_TRUE(workspace()->showsCollection());
    CollectionViewModel* collection = shell()->inputs().collectionViewModel;
    ASSERT_TRUE(spinUntil([&] { return collection->order() && !collection->busy(); }));
    EXPECT_EQ(backend.countOf(kCashierOrderPath), 1);
    CollectionPage* page = workspace()->collectionPage();
    ASSERT_NE(page, nullptr);
    settle();

    // The pay code scanned; the collect reply still waits, the re-read finds it paid.
    backend.script(kCashierCollectPath, {FakeReply::data(Json{{"order", order(true)}})});
    backend.script(kCashierOrderPath, {FakeReply::data(order(true, true))});
    page->actions()->scanButton()->click();
    Sheet* scan = waitForSheet(QStringLiteral("扫描顾客付款码"));
    ASSERT_NE(scan, nullptr);
    auto* dialog = qobject_cast<ScanInputDialog*>(scan->content());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field(), kPayCode);
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    confirm(CollectionPageText::kConfirmTitle);
    ASSERT_TRUE(backend.waitForRequests(kCashierCollectPath, 1));
    EXPECT_EQ(backend.requestsTo(kCashierCollectPath).back().json()["authCode"], kPayCode.toStdString());
    ASSERT_TRUE(spinUntil([&] { return collection->order() && collection->order()->payStatus == 10; }, 8s))
        << collection->error().value_or(QString()).toStdString() << " reads " << backend.countOf(kCashierOrderPath);
    settle();
    EXPECT_EQ(page->actions()->shown(), collection_detail::CollectionActions::Shown::complete);
    EXPECT_TRUE(page->actions()->shownTexts().join(QLatin1Char('|')).contains(QStringLiteral("收款完成")));
    EXPECT_EQ(backend.countOf(kCashierCollectPath), 1);
    EXPECT_EQ(backend.countOf(kRetailCreate), 1);
}

TEST_F(MovikAppRetailFlowTest, ClosedWhileTheCreateRequestRanTheSaleReopensOnTheCreatedOrder) {
    scriptSale(3s);
    start();
    openSale();
    quoteThroughThePage();
    confirmCreate();
    const QString sentKey =
        QString::fromStdString(backend.requestsTo(kRetailCreate).front().json().at("requestKey").get<std::string>());

    // Closed before the reply; reopened on the same folder by a fresh preferences store.
    app.reset();
    settle();
    preferences = std::make_shared<PreferencesStore>(preferencesFolder.path());
    start();
    openSale();
    ASSERT_TRUE(spinUntil([&] { return retail()->createdOrder() != nullptr; }));
    EXPECT_EQ(retail()->requestKey(), sentKey);
    EXPECT_EQ(backend.requestsTo(kRetailCreation).back().queryValue(QStringLiteral("requestKey")), sentKey);
    settle();
    EXPECT_TRUE(cart()->createdText().contains(QStringLiteral("NO-88")));
    EXPECT_TRUE(cart()->collectButton()->isVisibleTo(workspace()));
    EXPECT_FALSE(cart()->checkoutButton()->isVisibleTo(workspace()));
    spinFor(100ms);
    EXPECT_EQ(backend.countOf(kRetailCreate), 1) << "never a second create";
}

TEST_F(MovikAppRetailFlowTest, AnExperienceSessionSellsOnTheExperienceCashierPage) {
    start();
    home<LoginPage>()->experienceButton()->click();
    settle();
    state().store()->navigate(ModuleKey::cashier);
    settle();
    EXPECT_EQ(shell()->inputs().retailViewModel, nullptr);
    EXPECT_EQ(shell()->inputs().collectionViewModel, nullptr);
    EXPECT_EQ(shell()->inputs().paymentViewModel, nullptr);
    EXPECT_NE(qobject_cast<CashierPage*>(shell()->workspace()->page(ModuleKey::cashier)), nullptr);
}
