// A counter sale from sign-in to the money, through MovikApp on the fake back end and the
// workspace's own controls: search, product, member, contact, quote, create, collection by a
// scanned pay code until the order reads paid. The same run with the keyboard and a scanner alone,
// from the login page to the printed receipt. And the sale closed while its create request was
// under way: reopened on the same preferences folder it shows the order, created once.

#include "app_fixture.h"

#include "retail_paths.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/cashier_page.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/collection_page_parts.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/printing/viewmodels/receipt_print_view_model.h"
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

namespace {

const QString kBarcode = QStringLiteral("6901234567892");
const QString kOnlineDevices = QString::fromLatin1(BackendPath::kOnlineDevices);
const QString kOnlineTemplates = QString::fromLatin1(BackendPath::kOnlineTemplates);
const QString kOnlinePrint = QString::fromLatin1(BackendPath::kOnlinePrint);

// Keys as the keyboard and the scanner send them: to the widget with the focus, or to the active
// window when none has it.
QWidget* keyTarget() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : QApplication::activeWindow();
}
void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = keyTarget();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, pressed, modifiers);
    settle();
}
// Text as typed: a key per character, or, for a Chinese one, what the input method hands over.
void type(const QString& text) {
    for (const QChar ch : text) {
        QWidget* target = keyTarget();
        ASSERT_NE(target, nullptr) << "no window has the keyboard";
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(target, QString(ch));
        } else {
            for (const QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent typed(kind, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(target, &typed);
            }
        }
    }
    settle();
}
QString focusedName() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? QString::fromLatin1(focused->metaObject()->className()) + QLatin1Char(' ') + focused->objectName()
                   : QStringLiteral("nothing");
}
// Tab until `reached` holds, at most `most` times; the number of Tabs it took, or -1.
int tabUntil(const std::function<bool()>& reached, int most = 30) {
    for (int tabs = 0; tabs <= most; ++tabs) {
        if (reached()) {
            return tabs;
        }
        key(Qt::Key_Tab);
    }
    return -1;
}

} // namespace

// The whole run with the keyboard and a scanner, not once the mouse: the login page, the store,
// the product's barcode scanned into the counter sale's search, its SKU chosen, the member found
// by phone, the sale's contact and purpose, the quote, the order, the customer's pay code scanned,
// and the receipt printed.
TEST_F(MovikAppRetailFlowTest, TheWholeSaleByKeysAloneFromTheLoginPageToThePrintedReceipt) {
    kit_testing::ManualSteadyClock steady;
    scriptAccount(backend, {QStringLiteral("*:*:*")}, 2);
    scriptSale(0ms);
    // The barcode finds the one product; it has two SKUs, and the second is sold.
    Json detail = product(true);
    detail["skus"] = Json::array({{{"id", "S-1"}, {"picUrl", ""}, {"price", 5900}, {"stock", 5},
                                   {"properties", Json::array({{{"propertyName", "规格"}, {"valueName", "500g"}}})}},
                                  {{"id", "S-2"}, {"picUrl", ""}, {"price", 5900}, {"stock", 3},
                                   {"properties", Json::array({{{"propertyName", "规格"}, {"valueName", "1kg"}}})}}});
    backend.script(kRetailDetail, {FakeReply::data(detail)});
    backend.script(kRetailQuote, {FakeReply::data(Json{
                                   {"priceCent", 5900},
                                   {"price", {{"payPrice", 5900}, {"totalPrice", 5900}, {"discountPrice", 0}, {"deliveryPrice", 0},
                                              {"couponPrice", 0}, {"pointPrice", 0}, {"vipPrice", 0}}},
                                   {"items", Json::array({{{"skuId", "S-2"}, {"count", 1}}})}})});
    backend.script(kOnlineDevices, {FakeReply::data(Json::array({{{"id", "D-80"}, {"name", "前台小票机"}, {"provider", "FEIE"},
                                                                  {"paperWidth", 80}, {"enabled", true}, {"status", "BOUND"}}}))});
    backend.script(kOnlineTemplates, {FakeReply::data(Json::array({{{"id", "T-80"}, {"name", "收银小票 80"}, {"scene", "CASHIER"},
                                                                    {"paperWidth", 80}, {"enabled", true}}}))});
    backend.on(kOnlinePrint, [](const testing_support::RecordedRequest& request) {
        return FakeReply::data(Json{{"id", "77"}, {"state", "PENDING"}, {"description", "已推送到厂商"},
                                    {"requestKey", request.json().at("requestKey")}});
    });

    start();
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));

    // Sign in: the login page has its first empty field focused; Enter goes from field to field
    // and, in the password, signs in.
    auto* login = home<LoginPage>();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(spinUntil([&] { return login->organizationField()->hasFocus(); }))
        << "the login page focuses its first empty field; focused: " << focusedName().toStdString();
    type(QStringLiteral("棠栖宠物"));
    key(Qt::Key_Return);
    type(QStringLiteral("staff01"));
    key(Qt::Key_Return);
    type(QStringLiteral("pw-1234"));
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return app->home() == MovikApp::Home::storeChooser; }));

    // The store: the chooser has its first store focused.
    auto* chooser = home<StoreChooser>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(spinUntil([&] { return chooser->storeButtons().at(0)->hasFocus(); }))
        << "the store chooser focuses its first store; focused: " << focusedName().toStdString();
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return app->home() == MovikApp::Home::storeShell && shell(); }));
    ASSERT_EQ(state().store()->store().id, QStringLiteral("11"));

    // The store opens on the counter sale, its search field focused for the scanner.
    ASSERT_EQ(state().store()->module(), ModuleKey::cashier);
    ASSERT_NE(workspace(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return retail()->initialized() && !retail()->busy() && !retail()->loadingProducts(); }));
    QLineEdit* search = workspace()->searchField()->lineEdit();
    ASSERT_TRUE(spinUntil([&] { return search->hasFocus(); })) << "focused: " << focusedName().toStdString();

    // The product's barcode: Ctrl+F, then the code and its CR LF as the scanner types them.
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(search->hasFocus());
    kit_testing::scanCode(steady, kBarcode);
    ASSERT_TRUE(spinUntil([&] { return retail()->term() == kBarcode && !retail()->loadingProducts(); }));
    EXPECT_EQ(backend.requestsTo(kRetailProducts).back().queryValue(QStringLiteral("keyword")), kBarcode);

    // Tab to the cards; Enter on the product: its SKUs; Down to the second, Enter.
    LazyTiles* cards = workspace()->productTiles();
    ASSERT_GE(tabUntil([&] { return cards->hasFocus(); }), 0) << "focused: " << focusedName().toStdString();
    EXPECT_TRUE(cards->showsMark());
    key(Qt::Key_Return);
    Sheet* skus = waitForSheet(QStringLiteral("鸡肉冻干 猫犬通用"));
    ASSERT_NE(skus, nullptr);
    EXPECT_TRUE(focusedName().endsWith(QStringLiteral(" retail-sku-S-1"))) << "focused: " << focusedName().toStdString();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return retail()->itemCount() == 1; }));
    EXPECT_EQ(retail()->lines().front().sku.id, QStringLiteral("S-2"));
    ASSERT_TRUE(spinUntil([&] { return topSheet() == nullptr; }));

    // The member by phone: Tab to the member field, the number, Enter.
    ASSERT_GE(tabUntil([&] { return cart()->mobileField()->hasFocus(); }), 0) << "focused: " << focusedName().toStdString();
    type(kMobile);
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return retail()->member().has_value() && !retail()->busy(); }));

    // 开单信息 (the member found, its button has the focus): Enter; the member's name and mobile
    // stand as the contact, Enter past each; the purpose, Ctrl+Enter.
    ASSERT_GE(tabUntil([&] { return cart()->contactButton()->hasFocus(); }), 0)
        << "focused: " << focusedName().toStdString();
    key(Qt::Key_Return);
    ASSERT_NE(waitForSheet(QStringLiteral("开单信息")), nullptr);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type(QStringLiteral("到店自提"));
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(spinUntil([&] { return retail()->purpose() == QStringLiteral("到店自提") && topSheet() == nullptr; }));
    EXPECT_EQ(retail()->contactName(), QStringLiteral("团子妈妈"));
    EXPECT_EQ(retail()->contactMobile(), kMobile);

    // The quote: Tab to "核对报价", Enter. The button now creates the order ("确认开单并收款"), so
    // the reply leaves the focus in the page's search field, not on it; Tab goes back to it.
    ActionButton* checkout = cart()->checkoutButton();
    ASSERT_GE(tabUntil([&] { return checkout->hasFocus(); }), 0) << "focused: " << focusedName().toStdString();
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return retail()->canCreate(); })) << retail()->error().value_or(QString()).toStdString();
    settle();
    EXPECT_EQ(checkout->spec().label, QStringLiteral("确认开单并收款"));
    EXPECT_TRUE(search->hasFocus()) << "focused: " << focusedName().toStdString();
    ASSERT_GE(tabUntil([&] { return checkout->hasFocus(); }, 60), 0) << "focused: " << focusedName().toStdString();

    // The order: Enter, and Enter on the confirmation once it has been seen.
    key(Qt::Key_Return);
    ASSERT_NE(waitForSheet(QStringLiteral("确认创建待付款订单")), nullptr);
    settle();
    steady.advance(Sheet::kEnterGuardMs);
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return retail()->createdOrder() != nullptr && workspace()->showsCollection(); }));
    CollectionViewModel* collection = shell()->inputs().collectionViewModel;
    ASSERT_TRUE(spinUntil([&] { return collection->order() && !collection->busy(); }));
    CollectionPage* page = workspace()->collectionPage();
    ASSERT_NE(page, nullptr);
    settle();

    // The customer's pay code: Tab to "扫描顾客付款码", Enter, the code scanned, the amount
    // confirmed with Enter once it has been seen.
    backend.script(kCashierCollectPath, {FakeReply::data(Json{{"order", order(true)}})});
    backend.script(kCashierOrderPath, {FakeReply::data(order(true, true))});
    QAbstractButton* scan = page->actions()->scanButton();
    ASSERT_GE(tabUntil([&] { return scan->hasFocus(); }), 0) << "focused: " << focusedName().toStdString();
    key(Qt::Key_Return);
    ASSERT_NE(waitForSheet(CollectionPageText::kScanPayTitle), nullptr);
    kit_testing::scanCode(steady, kPayCode);
    ASSERT_NE(waitForSheet(CollectionPageText::kConfirmTitle), nullptr);
    EXPECT_EQ(backend.countOf(kCashierCollectPath), 0) << "the scanner's second Enter confirms nothing";
    key(Qt::Key_Return);
    ASSERT_TRUE(backend.waitForRequests(kCashierCollectPath, 1));
    EXPECT_EQ(backend.requestsTo(kCashierCollectPath).back().json()["authCode"], kPayCode.toStdString());
    ASSERT_TRUE(spinUntil([&] { return collection->order() && collection->order()->payStatus == 10; }, 8s))
        << collection->error().value_or(QString()).toStdString();
    settle();

    // The receipt: Tab to "补打收银小票", Enter; the printer and the template typed, Enter after
    // each, the reason as offered, Enter.
    ActionButton* reprint = page->actions()->reprintButton();
    ASSERT_TRUE(spinUntil([&] { return reprint->isVisible() && reprint->isEnabled(); }));
    ASSERT_GE(tabUntil([&] { return reprint->hasFocus(); }), 0) << "focused: " << focusedName().toStdString();
    key(Qt::Key_Return);
    ReceiptPrintViewModel* receipt = shell()->inputs().receiptPrintViewModel;
    ASSERT_NE(receipt, nullptr);
    ASSERT_NE(waitForSheet(CollectionPageText::kReprint), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !receipt->busy() && focusedName().endsWith(QStringLiteral("receipt-print-device")); }))
        << "focused: " << focusedName().toStdString();
    type(QStringLiteral("前"));
    key(Qt::Key_Return);
    ASSERT_TRUE(focusedName().endsWith(QStringLiteral("receipt-print-template"))) << focusedName().toStdString();
    type(QStringLiteral("收"));
    key(Qt::Key_Return);
    ASSERT_TRUE(focusedName().endsWith(QStringLiteral("receipt-print-reason"))) << focusedName().toStdString();
    key(Qt::Key_Return);
    ASSERT_TRUE(backend.waitForRequests(kOnlinePrint, 1));
    const Json sent = backend.requestsTo(kOnlinePrint).front().json();
    EXPECT_EQ(sent.at("deviceId"), "D-80");
    EXPECT_EQ(sent.at("templateId"), "T-80");
    EXPECT_EQ(receipt->orderId(), kTradeOrderId);
    EXPECT_EQ(receipt->scene(), PrintScene::kCashier);
    EXPECT_EQ(backend.countOf(kRetailCreate), 1);
    EXPECT_EQ(backend.countOf(kCashierCollectPath), 1);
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
