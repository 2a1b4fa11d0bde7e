// The screens' room in the desktop window at the sizes people use: the counter sale and the
// platform orders keep their work in view at the 760 x 600 minimum, and the live cart keeps what
// the cashier just chose in view.

#include "app_window.h"
#include "live_store.h"
#include "retail_catalogue.h"

#include "data/repositories/backend_paths.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/orders/views/mall_pickup_page.h"
#include "presentation/orders/views/online_orders_page.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/elided_label.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/kit/note.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/status_pill.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/workspace_pages.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

using namespace app_testing;
using kit_testing::shownRect;
using kit_testing::shownWhole;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The rows of `list` drawn whole (their whole height) in the window.
int wholeRows(const QListView* list) {
    const QRect view = shownRect(list->viewport());
    const QPoint origin = list->viewport()->mapTo(list->window(), QPoint(0, 0));
    int whole = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QRect item = list->visualRect(list->model()->index(row, 0)).translated(origin);
        // The cards span the row's width whatever their item says: their height decides.
        whole += item.isValid() && item.top() >= view.top() && item.bottom() <= view.bottom() ? 1 : 0;
    }
    return whole;
}

class MovikAppLayout : public WindowedApp<MovikAppTest> {
protected:
    StoreShell* shell() const { return home<StoreShell>(); }
    RetailViewModel* sale() const { return shell()->inputs().retailViewModel; }
    RetailWorkspace* workspace() const {
        return qobject_cast<RetailWorkspace*>(shell()->workspace()->page(ModuleKey::cashier));
    }
    RetailCartPanel* cart() const { return static_cast<RetailCartPanel*>(workspace()->cartSlot()); }

    void resizeTo(QSize size) {
        window.resize(size);
        settle();
        kit_testing::settleLayouts();
    }

    // The live counter sale on the catalogue of `scriptRetailCatalogue`.
    void openSale(const char* nickname = "团子妈妈") {
        scriptRetailCatalogue(backend, nickname);
        openWindow();
        signIn({QStringLiteral("*:*:*")}, 1);
        state().store()->navigate(ModuleKey::cashier);
        settle();
        ASSERT_NE(workspace(), nullptr);
        ASSERT_TRUE(spinUntil([&] { return sale()->initialized() && !sale()->busy() && !sale()->loadingProducts(); }));
    }
    // Product `index` of the page into the cart as one SKU of its own.
    void addProduct(int index) {
        RetailProduct product = sale()->products().at(index);
        product.skus = {RetailSku{QStringLiteral("S-%1").arg(index), QStringLiteral("规格: 标准装"), QString(),
                                  product.price, 20}};
        sale()->add(product, product.skus.front());
        settle();
        kit_testing::settleLayouts();
    }
};

} // namespace

// At every size the catalogue shows its search field and a whole product card (picture, name,
// price and stock) at once; at the smallest window the page scrolls as a whole to give it room.
TEST_F(MovikAppLayout, TheCounterSaleShowsItsSearchAndAWholeRowOfCardsAtEverySize) {
    openSale();
    for (const QSize size : {QSize(1440, 900), QSize(1080, 760), QSize(760, 600)}) {
        resizeTo(size);
        EXPECT_TRUE(shownWhole(workspace()->searchField())) << sizeText(size);
        int whole = 0;
        for (QWidget* card : workspace()->productTiles()->tiles()) {
            whole += shownWhole(card) ? 1 : 0;
        }
        EXPECT_GE(whole, 1) << sizeText(size) << ": no whole product card beside the search";
    }
    // The narrow catalogue still switches to the cart and back.
    ASSERT_TRUE(shownWhole(workspace()->narrowToggle()));
    workspace()->narrowToggle()->click();
    kit_testing::settleLayouts();
    EXPECT_TRUE(workspace()->narrowShowsCart());
    EXPECT_TRUE(shownWhole(cart()->mobileField()));
    workspace()->narrowToggle()->click();
    kit_testing::settleLayouts();
    EXPECT_TRUE(shownWhole(workspace()->searchField()));
}

TEST_F(MovikAppLayout, ThePlatformOrdersShowTwoWholeCardsAtTheSmallestWindow) {
    Json list = Json::array();
    for (int i = 0; i < 5; ++i) {
        list.push_back(Json{{"id", std::to_string(1001 + i)},
                            {"externalOrderId", "MT-2026-" + std::to_string(1001 + i)},
                            {"channel", "MEITUAN"},
                            {"status", "PAID"},
                            {"syncState", "OK"},
                            {"paidAt", "2026-03-02 10:05:12"},
                            {"paidCent", 4590},
                            {"refundCent", 0},
                            {"version", 3},
                            {"deliveryMode", "MERCHANT"}});
    }
    backend.script(QString::fromLatin1(BackendPath::kOnlineOrders), {FakeReply::data(Json{{"list", list}, {"total", 45}})});
    backend.script(QString::fromLatin1(BackendPath::kOnlineDevices), {FakeReply::data(Json::array())});
    backend.script(QString::fromLatin1(BackendPath::kOnlineTemplates), {FakeReply::data(Json::array())});
    openWindow();
    signIn({QStringLiteral("*:*:*")}, 1);
    state().store()->navigate(ModuleKey::orders);
    settle();
    auto* orders = window.findChild<MallPickupWorkspace*>();
    ASSERT_NE(orders, nullptr);
    orders->tabBar()->setCurrentIndex(orders->tabBar()->count() - 1);
    auto* page = window.findChild<OnlineOrdersPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(spinUntil([&] { return page->orderList()->model()->rowCount() == 5; }));
    for (const QSize size : {QSize(1440, 900), QSize(1080, 760), QSize(760, 600)}) {
        resizeTo(size);
        EXPECT_GE(wholeRows(page->orderList()), 2) << sizeText(size);
        EXPECT_TRUE(shownWhole(page->channelBox())) << sizeText(size);
        EXPECT_TRUE(shownWhole(page->nextButton())) << sizeText(size);
    }
}

// 1080 x 760: the cart scrolls as one list; finding the member leaves the heading and the member
// row where they were, and the member's name wraps onto a second line instead of being cut.
TEST_F(MovikAppLayout, FindingTheMemberKeepsTheCartHeadingAndTheMemberInView) {
    openSale("团子妈妈和她的三只小猫咪");
    resizeTo({1080, 760});
    for (int i = 1; i <= 3; ++i) {
        addProduct(i);
    }
    ASSERT_TRUE(cart()->scrollsAll());
    QScrollBar* bar = cart()->scroll()->verticalScrollBar();
    bar->setValue(0);
    ASSERT_GT(bar->maximum(), 0);

    cart()->mobileField()->setFocus();
    QTest::keyClicks(cart()->mobileField(), kRetailMobile);
    QTest::keyClick(cart()->mobileField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return sale()->member().has_value() && !sale()->busy(); }));
    settle();
    kit_testing::settleLayouts();

    EXPECT_EQ(bar->value(), 0) << "the list stays where the cashier had it";
    EXPECT_TRUE(shownWhole(cart()->countPill())) << "the cart's heading";
    MemberSummaryRow* member = cart()->memberRow();
    EXPECT_TRUE(shownWhole(member));
    EXPECT_FALSE(member->summaryLabel()->isElided()) << member->summaryLabel()->shownText().toStdString();
    EXPECT_EQ(member->summaryLabel()->shownLines().size(), 2);
    EXPECT_EQ(member->height(), MemberSummaryRow::rowHeight(2));
}

// A line added or changed from the catalogue is brought into view; a line's own buttons leave the
// list where it is.
TEST_F(MovikAppLayout, TheCartRevealsALineAddedFromTheCatalogueButNotOneStepped) {
    openSale();
    resizeTo({1080, 760});
    for (int i = 1; i <= 5; ++i) {
        addProduct(i);
    }
    QScrollBar* bar = cart()->scroll()->verticalScrollBar();
    bar->setValue(0);
    settle();
    addProduct(6);
    QWidget* added = cart()->line(QStringLiteral("S-6"));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(shownWhole(added)) << "the new line";

    bar->setValue(0);
    settle();
    addProduct(5); // one more of a line out of view
    EXPECT_TRUE(shownWhole(cart()->line(QStringLiteral("S-5")))) << "the changed line";

    // Stepped by its own plus, a line half out of view leaves the list where it is.
    QWidget* first = cart()->line(QStringLiteral("S-1"));
    bar->setValue(first->mapTo(cart()->scroll()->widget(), QPoint(0, 0)).y() + first->height() / 2);
    settle();
    const int before = bar->value();
    auto* plus = first->findChild<QAbstractButton*>(QStringLiteral("retail-plus-S-1"));
    ASSERT_NE(plus, nullptr);
    plus->click();
    settle();
    kit_testing::settleLayouts();
    EXPECT_EQ(sale()->lines().front().count, 2);
    EXPECT_EQ(bar->value(), before);

    // Back on the cashier after another module, the sale's cart opens at its top.
    shell()->navigate(ModuleKey::settings);
    settle();
    shell()->navigate(ModuleKey::cashier);
    settle();
    kit_testing::settleLayouts();
    EXPECT_EQ(cart()->scroll()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(shownWhole(cart()->countPill()));
}

// 1080 x 760, a cart long enough to scroll, scrolled down to its button, nothing filled in: a
// press of "核对报价" is refused, and the refusal shows whole right above the button that was
// pressed, which stays under the pointer; nothing is put at the top of the list out of view.
TEST_F(MovikAppLayout, ARefusedQuoteAnswersAtTheButtonAndTheButtonStaysUnderThePointer) {
    openSale();
    resizeTo({1080, 760});
    for (int i = 1; i <= 5; ++i) {
        addProduct(i);
    }
    ASSERT_TRUE(cart()->scrollsAll());
    QScrollBar* bar = cart()->scroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "a cart that scrolls";
    bar->setValue(bar->maximum());
    settle();
    kit_testing::settleLayouts();
    QAbstractButton* button = cart()->checkoutButton();
    ASSERT_TRUE(shownWhole(button)) << "scrolled down to the button";
    const QPoint pointer = button->rect().center();
    const QPoint before = button->mapTo(button->window(), pointer);

    QTest::mouseClick(button, Qt::LeftButton, {}, pointer);
    settle();
    kit_testing::settleLayouts();

    const QString refusal = QStringLiteral("请选择商品、真实会员，补齐联系人、手机和开单用途后报价。");
    ASSERT_EQ(sale()->error(), refusal);
    EXPECT_EQ(button->mapTo(button->window(), pointer), before) << "the button moved from under the pointer";
    // The refusal shows once, whole, next to the button.
    QList<Note*> shown;
    for (Note* note : cart()->findChildren<Note*>()) {
        if (note->isVisible() && note->text() == refusal) {
            shown.append(note);
        }
    }
    ASSERT_EQ(shown.size(), 1);
    Note* answer = shown.front();
    EXPECT_TRUE(shownWhole(answer)) << "the refusal is in view";
    const QRect answerRect(answer->mapTo(answer->window(), QPoint(0, 0)), answer->size());
    const QRect buttonRect(button->mapTo(button->window(), QPoint(0, 0)), button->size());
    EXPECT_LE(answerRect.bottom(), buttonRect.top());
    EXPECT_LE(buttonRect.top() - answerRect.bottom(), 24) << "right above the button";

    // Answered elsewhere, a message goes back to the top; the button still stands where it was.
    cart()->mobileField()->setFocus();
    QTest::keyClicks(cart()->mobileField(), QStringLiteral("138"));
    QTest::keyClick(cart()->mobileField(), Qt::Key_Return);
    settle();
    kit_testing::settleLayouts();
    ASSERT_EQ(sale()->error(), QStringLiteral("请输入完整的会员手机号。"));
    EXPECT_FALSE(answer->isVisible());
    for (Note* note : cart()->findChildren<Note*>()) {
        EXPECT_FALSE(note->isVisible() && note->text() == refusal) << "the refusal is gone";
    }
}

// A create refused by the back end, confirmed by keys, at 1440 x 900 and at 1080 x 760 with the
// cart scrolled down to its button: the refusal shows right above the greyed button, which stays
// where it stood; 查证本次开单 shows whole and has the focus, never the shell. One more Enter
// verifies the sale (nothing was created: it may be quoted again) and creates nothing.
TEST_F(MovikAppLayout, ARefusedCreateAnswersAtTheButtonAndItsVerifyHasTheFocus) {
    kit_testing::ManualSteadyClock steady;
    openSale();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Json items = Json::array();
    qint64 total = 0;
    for (int i = 1; i <= 5; ++i) {
        addProduct(i);
        items.push_back(Json{{"skuId", QStringLiteral("S-%1").arg(i).toStdString()}, {"count", 1}});
        total += sale()->products().at(i).price;
    }
    backend.script(kRetailQuote, {FakeReply::data(Json{{"priceCent", total},
                                                       {"price", {{"payPrice", total}, {"totalPrice", total},
                                                                  {"discountPrice", 0}, {"deliveryPrice", 0},
                                                                  {"couponPrice", 0}, {"pointPrice", 0}, {"vipPrice", 0}}},
                                                       {"items", items}})});
    const QString refusal = QStringLiteral("库存不足，请调整后再开单");
    backend.script(kRetailCreate, {FakeReply::envelope(1008009, refusal)});
    backend.script(kRetailCreation, {FakeReply::envelope(RetailViewModel::kNothingCreatedCode, QStringLiteral("未找到订单"))});
    const QList<RetailMember> members = runTask(sale()->findMembers(kRetailMobile));
    ASSERT_EQ(members.size(), 1);
    sale()->chooseMember(members.front());
    sale()->contact(kRetailMobile, QStringLiteral("王女士"), QStringLiteral("到店自提"));
    // A person's Enter, a while after the one before.
    const auto press = [this, &steady] {
        steady.advance(1000);
        kit_testing::enterAt(steady);
        settle();
    };
    int creates = 0;
    for (const QSize size : {QSize(1440, 900), QSize(1080, 760)}) {
        SCOPED_TRACE(sizeText(size));
        resizeTo(size);
        runTask(sale()->quote());
        ASSERT_TRUE(sale()->canCreate()) << sale()->error().value_or(QString()).toStdString();
        settle();
        kit_testing::settleLayouts();
        QScrollBar* bar = cart()->scroll()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
        ActionButton* button = cart()->checkoutButton();
        ASSERT_TRUE(shownWhole(button));
        const QPoint before = button->mapTo(&window, QPoint(0, 0));
        button->setFocus(Qt::TabFocusReason);
        press();
        Sheet* confirm = SheetHost::find(workspace())->top();
        ASSERT_NE(confirm, nullptr);
        confirm->repaint(); // seen
        steady.advance(Sheet::kEnterGuardMs);
        press();
        ASSERT_TRUE(spinUntil([&] { return backend.countOf(kRetailCreate) == creates + 1 && !sale()->busy(); }));
        ++creates;
        settle();
        kit_testing::settleLayouts();
        settle();

        ASSERT_TRUE(sale()->pendingCreation());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->mapTo(&window, QPoint(0, 0)), before) << "the button moved";
        EXPECT_TRUE(shownWhole(button));
        Note* answer = cart()->checkoutAnswerNote();
        ASSERT_TRUE(answer->isVisible());
        EXPECT_TRUE(answer->text().startsWith(refusal)) << answer->text().toStdString();
        EXPECT_TRUE(shownWhole(answer));
        const QRect answerRect(answer->mapTo(&window, QPoint(0, 0)), answer->size());
        EXPECT_LE(answerRect.bottom(), before.y());
        EXPECT_LE(before.y() - answerRect.bottom(), 24) << "right above the button";
        ActionButton* verify = cart()->recoverButton();
        EXPECT_TRUE(shownWhole(verify)) << "查证本次开单 in view";
        EXPECT_TRUE(verify->hasFocus()) << "focused: "
                                        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                                        : std::string("(nothing)"));
        shoot(QStringLiteral("app-retail-refused-create-%1x%2").arg(size.width()).arg(size.height()), size);

        press();
        ASSERT_TRUE(spinUntil([&] { return !sale()->pendingCreation() && !sale()->busy(); }));
        EXPECT_EQ(backend.countOf(kRetailCreate), creates);
        EXPECT_EQ(SheetHost::find(workspace())->top(), nullptr);
    }
}

// Categories too many for the rail at 1080 wide: no scroll bar, but the kit's hints at the ends
// where more chips lie, as on the experience cashier.
TEST_F(MovikAppLayout, CutCategoryChipsShowTheKitsHints) {
    Json categories = Json::array();
    const char* names[] = {"主粮", "零食冻干", "保健营养", "清洁用品", "出行用品", "猫砂猫厕所", "玩具逗猫棒", "服饰配件", "驱虫药品", "洗护美容"};
    for (int i = 0; i < 10; ++i) {
        categories.push_back(Json{{"id", 3 + i}, {"parentId", 0}, {"name", names[i]}});
    }
    openSale();
    backend.script(kRetailCategories, {FakeReply::data(categories)});
    runTask(sale()->loadCategories());
    resizeTo({1080, 760});
    auto* rail = workspace()->findChild<QScrollArea*>(QStringLiteral("retail-category-rail"));
    ASSERT_NE(rail, nullptr);
    ASSERT_GT(rail->horizontalScrollBar()->maximum(), 0) << "the chips do not all fit";
    EXPECT_FALSE(rail->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(rail->findChild<QWidget*>(QStringLiteral("retail-category-rail-before"))->isVisible());
    auto* after = rail->findChild<QAbstractButton*>(QStringLiteral("retail-category-rail-after"));
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->isVisible());
    after->click();
    EXPECT_GT(rail->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(rail->findChild<QWidget*>(QStringLiteral("retail-category-rail-before"))->isVisible());
    shoot(QStringLiteral("app-layout-sale-categories-1080x760"), {1080, 760});
}

// 1440 x 900: the header, the member field and the footer leave the empty cart little height; its
// picture gives way rather than its title.
TEST_F(MovikAppLayout, TheEmptyCartShowsItsTitleAndTextWhole) {
    openSale();
    resizeTo({1440, 900});
    ASSERT_TRUE(workspace()->wide());
    ASSERT_FALSE(cart()->scrollsAll());
    auto* empty = cart()->findChild<QWidget*>(QStringLiteral("retail-cart-empty"));
    ASSERT_NE(empty, nullptr);
    int texts = 0;
    for (QLabel* text : empty->findChildren<QLabel*>()) {
        texts += text->isVisible() ? 1 : 0;
        EXPECT_TRUE(shownWhole(text)) << text->text().toStdString();
    }
    EXPECT_EQ(texts, 2);
    for (QWidget* part : empty->findChildren<QWidget*>()) {
        EXPECT_TRUE(!part->isVisible() || shownWhole(part)) << "a part of it is cut";
    }
}

namespace {

// Pictures of every module at the 760 x 600 minimum, the live store on a back end with a few of
// everything and the experience store on its demo data, under <build>/gallery/.
class MovikAppLayoutGallery : public MovikAppLayout {
protected:
    // Every module, and each tab of the orders workspace.
    void shootModules(const QString& store) {
        for (ModuleKey module : kModuleKeys) {
            shell()->navigate(module); // as the rail does: the appointments are read on entry
            settle();
            testing_support::spinFor(std::chrono::milliseconds(150));
            const QString name = QStringLiteral("app-%1-module-%2-760x600").arg(store, ::name(module));
            WarehouseViewModel* warehouse = shell()->inputs().warehouseViewModel;
            if (module == ModuleKey::warehouse && warehouse) {
                runTask(warehouse->selectWarehouse(QStringLiteral("W-1"))); // its documents
            }
            shoot(name, {760, 600});
            if (auto* orders = qobject_cast<MallPickupWorkspace*>(shell()->workspace()->currentPage());
                orders && orders->tabBar()) {
                for (int tab = 1; tab < orders->tabBar()->count(); ++tab) {
                    orders->tabBar()->setCurrentIndex(tab);
                    testing_support::spinFor(std::chrono::milliseconds(150));
                    shoot(name + QStringLiteral("-tab%1").arg(tab), {760, 600});
                }
            }
        }
    }
};

} // namespace

TEST_F(MovikAppLayoutGallery, EveryModuleOfTheLiveStoreAt760x600) {
    scriptLiveStore(backend);
    openWindow();
    signIn({QStringLiteral("*:*:*")}, 1);
    ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading(); }));
    shootModules(QStringLiteral("live"));
}

TEST_F(MovikAppLayoutGallery, EveryModuleOfTheExperienceStoreAt760x600) {
    openWindow();
    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading() && state().store()->snapshot(); }));
    shootModules(QStringLiteral("experience"));
}

TEST_F(MovikAppLayoutGallery, TheCounterSaleAndItsCart) {
    openSale("团子妈妈和她的三只小猫咪");
    shoot(QStringLiteral("app-layout-sale-empty-cart-1440x900"), {1440, 900});
    resizeTo({1080, 760});
    for (int i = 1; i <= 3; ++i) {
        addProduct(i);
    }
    cart()->scroll()->verticalScrollBar()->setValue(0);
    cart()->mobileField()->setFocus();
    QTest::keyClicks(cart()->mobileField(), kRetailMobile);
    QTest::keyClick(cart()->mobileField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return sale()->member().has_value() && !sale()->busy(); }));
    shoot(QStringLiteral("app-layout-sale-member-1080x760"), {1080, 760});
    shoot(QStringLiteral("app-layout-sale-760x600"), {760, 600});
    workspace()->narrowToggle()->click();
    shoot(QStringLiteral("app-layout-sale-cart-760x600"), {760, 600});
}

TEST_F(MovikAppLayoutGallery, TheCounterSaleWithLargeText) {
    const ScopedTextScale large(1.6);
    openSale();
    addProduct(1);
    for (const QSize size : {QSize(760, 600), QSize(1080, 760), QSize(1440, 900)}) {
        shoot(QStringLiteral("app-layout-sale-large-%1x%2").arg(size.width()).arg(size.height()), size);
    }
    resizeTo({760, 600});
    QScrollBar* page = workspace()->catalogueScroll()->verticalScrollBar();
    page->setValue(page->maximum() / 4); // the catalogue scrolls as a whole
    shoot(QStringLiteral("app-layout-sale-large-scrolled-760x600"), {760, 600});
}
