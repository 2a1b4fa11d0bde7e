// A counter sale driven through the workspace's own controls, with collection on the same fake
// back end: paging, product choice, the member and contact, the hand-over to collection, the
// next sale, and the keys (Enter submits, Esc closes every dialog without an effect).

#include "collection_fixture.h"
#include "retail_fixture.h"

#include "presentation/cashier/viewmodels/member_profile_view_model.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/collection_page_parts.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/member_profile_panel.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/kit/window_keys.h"
#include "presentation/kit/shell_stand_in.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/selection_chip.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/kit/text_button.h"
#include "presentation/shared/sheet_host.h"
#include "core/foundation/detached_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace retail_testing;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

const QString kOrderPath = collection_testing::kOrderPath;
const QString kTradeOrderId = QStringLiteral("1880000000000000088");

// The created order, under an id collection can look up.
Json createdOrder() {
    Json order = orderJson();
    order["tradeOrderId"] = kTradeOrderId.toStdString();
    return order;
}

class RetailSaleFlowTest : public kit_testing::ThemedTest {
protected:
    void SetUp() override {
        ThemedTest::SetUp();
        sale.backend.script(kCreate, {FakeReply::data(createdOrder())});
        sale.backend.script(kCreation, {FakeReply::data(createdOrder())});
        sale.backend.script(kOrderPath, {FakeReply::data(createdOrder())});
    }
    void TearDown() override {
        delete window;
        if (collection) {
            collection->dispose();
        }
        spinFor(std::chrono::milliseconds(10));
        ThemedTest::TearDown();
    }

    // The workspace over a started sale (and collection), shown with a sheet host.
    RetailWorkspace* open() {
        vm = sale.make();
        auto preferences = std::make_shared<PreferencesStore>(sale.folder.path());
        auto lookup = std::make_shared<PreferencesPaymentLookupStore>(
            preferences, kBaseUrl, QStringLiteral("1001"), QStringLiteral("1"),
            PreferencesPaymentLookupStore::kCollectionPurpose, QStringLiteral("9"));
        collection = new CollectionViewModel(true, lookup, std::make_shared<TarnelCashierRepository>(sale.client),
                                             QStringLiteral("9"), reader, QStringLiteral("1"), kBaseUrl);
        runTask(collection->initialize());
        window = new QWidget();
        window->resize(1440, 860);
        // As the shell holds it: in its focus scope.
        shell.emplace(window);
        page = new RetailWorkspace(vm, collection, nullptr, window);
        shell->pageColumn()->addWidget(page);
        window->show();
        SheetHost::install(page);
        EXPECT_TRUE(spinUntil([&] { return vm->initialized() && !vm->busy() && !vm->loadingProducts(); }));
        return page;
    }
    RetailCartPanel* cart() const { return static_cast<RetailCartPanel*>(page->cartSlot()); }
    Sheet* topSheet() const { return SheetHost::find(page)->top(); }
    Sheet* waitForSheet() const {
        spinUntil([&] { return topSheet() != nullptr; }, std::chrono::seconds(3));
        return topSheet();
    }
    void press(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }
    // Queued work and deferred deletions run.
    static void settleFor() {
        spinFor(std::chrono::milliseconds(20));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pressAction(const QString& label) {
        Sheet* sheet = waitForSheet();
        ASSERT_NE(sheet, nullptr);
        for (ActionButton* button : sheet->findChildren<ActionButton*>()) {
            if (button->spec().label == label) {
                button->click();
                return;
            }
        }
        FAIL() << "no action " << label.toStdString();
    }
    // The window active, so that the focus is the application's.
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        settleFor();
    }
    // A quoted sale confirmed, its create answering late (600 ms), and the cashier on the
    // collection tab meanwhile: the tab's order field, focused.
    QLineEdit* collectionTabWhileTheCreateRuns() {
        FakeReply slow = FakeReply::data(createdOrder());
        slow.delay = std::chrono::milliseconds(600);
        sale.backend.script(kCreate, {slow});
        open();
        activate();
        Sale::quoted(vm);
        settleFor();
        cart()->checkoutButton()->click();
        pressAction(kConfirmDefaultAction);
        EXPECT_TRUE(sale.backend.waitForRequests(kCreate, 1));
        page->collectionChip()->click();
        settleFor();
        QLineEdit* field = page->collectionPage()->orderField();
        EXPECT_TRUE(spinUntil([&] { return field->hasFocus(); }));
        return field;
    }
    void clickCard(const QString& productId) {
        QWidget* card = page->productCard(productId);
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card, Qt::LeftButton);
    }

    Sale sale;
    std::shared_ptr<collection_testing::ScriptedTapReader> reader =
        std::make_shared<collection_testing::ScriptedTapReader>();
    RetailViewModel* vm = nullptr;
    QPointer<CollectionViewModel> collection;
    QWidget* window = nullptr;
    std::optional<kit_testing::ShellStandIn> shell;
    RetailWorkspace* page = nullptr;
};

} // namespace

TEST_F(RetailSaleFlowTest, NextPageOnPageTwoNeedsMoreThanFortyEightProducts) {
    open();
    for (const auto& [total, more] : std::vector<std::pair<int, bool>>{{48, false}, {49, true}}) {
        sale.backend.script(kProducts,
                            {FakeReply::data({{"list", Json::array({catalogueRow(25)})}, {"total", total}})});
        runTask(vm->loadProducts(2, QStringLiteral("冻干")));
        EXPECT_EQ(page->pagingText(), QStringLiteral("第 2 页 · 共 %1 款").arg(total));
        EXPECT_TRUE(page->previousButton()->isEnabled());
        EXPECT_EQ(page->nextButton()->isEnabled(), more) << total;
    }
    // Paging keeps the term and the category.
    runTask(vm->selectCategory(QStringLiteral("1")));
    runTask(vm->loadProducts(2, QStringLiteral("冻干")));
    const int reads = sale.backend.countOf(kProducts);
    page->nextButton()->click();
    ASSERT_TRUE(sale.backend.waitForRequests(kProducts, reads + 1));
    const RecordedRequest next = sale.backend.requestsTo(kProducts).back();
    EXPECT_EQ(next.queryValue(QStringLiteral("pageNo")), QStringLiteral("3"));
    EXPECT_EQ(next.queryValue(QStringLiteral("keyword")), QStringLiteral("冻干"));
    EXPECT_EQ(next.queryValue(QStringLiteral("categoryId")), QStringLiteral("1"));
}

TEST_F(RetailSaleFlowTest, AOneSkuProductGoesStraightIntoTheCartAndTheChooserAddsOnlyWhatIsChosen) {
    sale.backend.script(kProducts,
                        {FakeReply::data({{"list", Json::array({catalogueRow(31), catalogueRow(32)})}, {"total", 2}})});
    open();

    sale.backend.script(kDetail, {FakeReply::data(detailOf(catalogueRow(31), Json::array({skuRow("S-1", 5, "1kg")})))});
    clickCard(QStringLiteral("31"));
    ASSERT_TRUE(spinUntil([&] { return vm->itemCount() == 1; }));
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(topSheet(), nullptr) << "no chooser for one SKU";

    sale.backend.script(kDetail, {FakeReply::data(detailOf(
                                     catalogueRow(32), Json::array({skuRow("S-2", 4, "2kg"), skuRow("S-3", 0, "5kg")})))});
    // "返回", then Esc: nothing added either time.
    for (const bool byKey : {false, true}) {
        clickCard(QStringLiteral("32"));
        Sheet* chooser = waitForSheet();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->title(), QStringLiteral("鸡肉冻干 猫犬通用 营养零食 32 号"));
        EXPECT_TRUE(chooser->findChild<QWidget*>(QStringLiteral("retail-sku-S-2"))->isEnabled());
        EXPECT_FALSE(chooser->findChild<QWidget*>(QStringLiteral("retail-sku-S-3"))->isEnabled()) << "no stock";
        if (byKey) {
            press(chooser, Qt::Key_Escape);
        } else {
            pressAction(QStringLiteral("返回"));
        }
        ASSERT_TRUE(spinUntil([&] { return topSheet() == nullptr; }));
        spinFor(std::chrono::milliseconds(20));
        EXPECT_EQ(vm->itemCount(), 1);
    }
    clickCard(QStringLiteral("32"));
    ASSERT_NE(waitForSheet(), nullptr);
    topSheet()->findChild<IconButton*>(QStringLiteral("retail-sku-add-S-2"))->click();
    ASSERT_TRUE(spinUntil([&] { return vm->itemCount() == 2; }));
    EXPECT_EQ(vm->lines().back().sku.name, QStringLiteral("规格: 2kg"));
}

// The cards without a mouse: one Tab stop, the arrows between the cards (the grid follows the
// current one, which wears the focus mark), Enter or Space doing what a tap does, refusals and
// all; in the SKU chooser the arrows and Enter choose a row.
TEST_F(RetailSaleFlowTest, TheCardsTakeTheKeysAndEnterOrSpaceDoesWhatATapDoes) {
    // 24 cards: 31 of one SKU with one unit left, 32 of three SKUs, 33 out of stock, 34 without
    // store pick-up.
    Json rows = Json::array();
    for (int id = 31; id < 31 + 24; ++id) {
        rows.push_back(catalogueRow(id, id == 33 ? 0 : 12, id != 34));
    }
    sale.backend.script(kProducts, {FakeReply::data({{"list", rows}, {"total", 24}})});
    open();
    activate();
    LazyTiles* tiles = page->productTiles();
    const auto card = [this](int id) { return page->productCard(QString::number(id)); };
    const auto current = [tiles] { return tiles->currentIndex(); };

    // Tab from the search field into the grid: the first card is current and marked.
    ASSERT_TRUE(spinUntil([&] { return page->searchField()->lineEdit()->hasFocus(); }));
    for (int i = 0; i < 6 && !tiles->hasFocus(); ++i) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_TRUE(tiles->hasFocus()) << "focus: " << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(tiles->showsMark());
    const QImage marked = card(31)->grab().toImage();

    // The arrows move the current card, the grid scrolls to it, the mark goes with it.
    const int columns = tiles->columns();
    ASSERT_GE(columns, 2);
    press(tiles, Qt::Key_Right);
    EXPECT_EQ(current(), 1);
    EXPECT_NE(card(31)->grab().toImage(), marked) << "the mark left the first card";
    press(tiles, Qt::Key_Down);
    EXPECT_EQ(current(), 1 + columns);
    press(tiles, Qt::Key_Up);
    EXPECT_EQ(current(), 1);
    press(tiles, Qt::Key_End);
    settleFor();
    EXPECT_EQ(current(), 23);
    ASSERT_NE(card(54), nullptr);
    EXPECT_TRUE(kit_testing::shownWhole(card(54))) << "the grid scrolled to the last card";
    press(tiles, Qt::Key_Home);
    settleFor();
    EXPECT_EQ(current(), 0);
    ASSERT_NE(card(31), nullptr);
    EXPECT_TRUE(kit_testing::shownWhole(card(31)));
    EXPECT_EQ(card(31)->grab().toImage(), marked);

    // Enter on a card of one SKU: into the cart at once; again, the refusal a tap gets.
    sale.backend.script(kDetail, {FakeReply::data(detailOf(catalogueRow(31), Json::array({skuRow("S-1", 1, "1kg")})))});
    press(tiles, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->itemCount() == 1 && !vm->busy(); }));
    EXPECT_EQ(topSheet(), nullptr) << "no chooser for one SKU";
    press(tiles, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->error().has_value() && !vm->busy(); }));
    const std::optional<QString> byKey = vm->error();
    EXPECT_EQ(byKey, QStringLiteral("数量超过可售库存或开单上限，请调整购物车。"));
    EXPECT_EQ(vm->itemCount(), 1);
    clickCard(QStringLiteral("31"));
    ASSERT_TRUE(spinUntil([&] { return !vm->busy() && sale.backend.countOf(kDetail) == 3; }));
    EXPECT_EQ(vm->error(), byKey) << "a tap is refused the same way";
    EXPECT_EQ(current(), 0);

    // Cards a tap does nothing on: Enter and Space do nothing either.
    for (const int id : {33, 34}) {
        tiles->setFocus(Qt::TabFocusReason);
        tiles->setCurrentIndex(id - 31);
        const int reads = sale.backend.countOf(kDetail);
        press(tiles, Qt::Key_Return);
        press(tiles, Qt::Key_Space);
        clickCard(QString::number(id));
        settleFor();
        EXPECT_EQ(sale.backend.countOf(kDetail), reads) << id;
        EXPECT_EQ(topSheet(), nullptr) << id;
    }

    // Space on a card of three SKUs: the chooser, its first SKU in stock focused; the arrows pass
    // over the one without stock; Enter chooses.
    sale.backend.script(kDetail, {FakeReply::data(detailOf(
                                     catalogueRow(32), Json::array({skuRow("S-2", 4, "2kg"), skuRow("S-3", 0, "5kg"),
                                                                    skuRow("S-4", 2, "10kg")})))});
    tiles->setFocus(Qt::TabFocusReason);
    press(tiles, Qt::Key_Home);
    press(tiles, Qt::Key_Right);
    press(tiles, Qt::Key_Space);
    Sheet* chooser = waitForSheet();
    ASSERT_NE(chooser, nullptr);
    settleFor();
    const auto focusedName = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    EXPECT_EQ(focusedName(), QStringLiteral("retail-sku-S-2"));
    press(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedName(), QStringLiteral("retail-sku-S-4"));
    press(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focusedName(), QStringLiteral("retail-sku-S-2"));
    press(QApplication::focusWidget(), Qt::Key_Down);
    press(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->itemCount() == 2; }));
    EXPECT_EQ(vm->lines().back().sku.id, QStringLiteral("S-4"));
    settleFor();
    EXPECT_EQ(topSheet(), nullptr);
    EXPECT_TRUE(page->searchField()->lineEdit()->hasFocus()) << "back in the search, for the next scan";
    EXPECT_EQ(current(), 1);

    // Tab goes on past the cards, and the mark goes with the focus.
    tiles->setFocus(Qt::TabFocusReason);
    press(tiles, Qt::Key_Tab);
    EXPECT_FALSE(tiles->hasFocus());
    EXPECT_FALSE(tiles->showsMark());

    // A reload keeps the current card; another page starts again from its first.
    tiles->setCurrentIndex(5);
    runTask(vm->loadProducts(1, vm->term()));
    settleFor();
    EXPECT_EQ(current(), 5);
    runTask(vm->loadProducts(1, QStringLiteral("冻干")));
    settleFor();
    EXPECT_EQ(current(), 0);
}

// Tab or Shift+Tab out of the cards leaves the grid where it stands, the current card in view.
TEST_F(RetailSaleFlowTest, LeavingTheCardsByTabLeavesTheGridWhereItStands) {
    Json rows = Json::array();
    for (int id = 31; id < 31 + 24; ++id) {
        rows.push_back(catalogueRow(id));
    }
    sale.backend.script(kProducts, {FakeReply::data({{"list", rows}, {"total", 24}})});
    open();
    activate();
    kit_testing::ManualSteadyClock clock;
    LazyTiles* tiles = page->productTiles();
    QScrollBar* bar = page->findChild<QScrollArea*>(QStringLiteral("retail-product-grid"))->verticalScrollBar();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        tiles->setFocus(Qt::TabFocusReason);
        const int current = 2 * tiles->columns() + 1;
        tiles->setCurrentIndex(current); // the third row: the grid scrolls down to it
        settleFor();
        const int at = bar->value();
        ASSERT_GT(at, 0);
        kit_testing::keyAt(clock.now(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        settleFor();
        EXPECT_FALSE(tiles->hasFocus()) << key;
        EXPECT_EQ(bar->value(), at) << key;
        ASSERT_NE(tiles->tileAt(current), nullptr) << key;
        EXPECT_TRUE(kit_testing::shownWhole(tiles->tileAt(current))) << key;
    }
}

// A scanner's code reaches the search field whatever was done on the cards before it, every key
// through the window: after a tap, after Enter on a card, while the cards have the focus, after
// another scan, right behind a tap. It only searches the catalogue: the cart and the product reads stay as they were.
TEST_F(RetailSaleFlowTest, AScanAfterTheCardsOnlySearchesAndNeverTapsACardAgain) {
    sale.backend.script(kProducts,
                        {FakeReply::data({{"list", Json::array({catalogueRow(31), catalogueRow(32)})}, {"total", 2}})});
    sale.backend.script(kDetail, {FakeReply::data(detailOf(catalogueRow(31), Json::array({skuRow("S-1", 5, "1kg")})))});
    open();
    window->setFocusPolicy(Qt::ClickFocus); // as the shell's page scope: a click's focus stops there
    activate();
    kit_testing::ManualSteadyClock clock;
    QLineEdit* search = page->searchField()->lineEdit();
    LazyTiles* tiles = page->productTiles();
    ASSERT_TRUE(spinUntil([&] { return search->hasFocus(); }));
    const auto tabIntoCards = [&] {
        for (int i = 0; i < 8 && !tiles->hasFocus(); ++i) {
            kit_testing::keyAt(clock.now(), Qt::Key_Tab);
        }
        ASSERT_TRUE(tiles->hasFocus());
    };

    qint64 units = 0;
    int details = 0;
    const auto scan = [&](const QString& code, const char* after) {
        const int reads = sale.backend.countOf(kProducts);
        kit_testing::scanThroughWindow(clock, code);
        settleFor();
        EXPECT_TRUE(spinUntil([&] { return !vm->loadingProducts() && !vm->busy(); })) << after;
        EXPECT_GT(sale.backend.countOf(kProducts), reads) << after;
        EXPECT_EQ(search->text(), code) << after;
        EXPECT_TRUE(search->hasFocus()) << after;
        EXPECT_EQ(search->selectedText(), code) << after << ": the next scan replaces it";
        EXPECT_EQ(vm->term(), code) << after;
        const std::vector<RecordedRequest> sent = sale.backend.requestsTo(kProducts);
        for (auto read = sent.begin() + reads; read != sent.end(); ++read) {
            EXPECT_EQ(read->queryValue(QStringLiteral("keyword")), code) << after;
        }
        EXPECT_EQ(vm->itemCount(), units) << after;
        EXPECT_EQ(sale.backend.countOf(kDetail), details) << after;
        EXPECT_EQ(topSheet(), nullptr) << after;
    };

    clickCard(QStringLiteral("31"));
    ASSERT_TRUE(spinUntil([&] { return vm->itemCount() == 1 && !vm->busy(); }));
    units = 1;
    details = 1;
    settleFor();
    EXPECT_TRUE(search->hasFocus()) << "a tap leaves the focus in the search";
    scan(QStringLiteral("6900201010000"), "a tap");

    tabIntoCards();
    kit_testing::enterAt(clock.now());
    clock.advance(400);
    ASSERT_TRUE(spinUntil([&] { return vm->itemCount() == 2 && !vm->busy(); }));
    units = 2;
    details = 2;
    settleFor();
    EXPECT_TRUE(search->hasFocus()) << "back from the cards once the product is in the cart";
    EXPECT_EQ(search->selectedText(), QStringLiteral("6900201010000"));
    scan(QStringLiteral("6900203010000"), "Enter on a card");

    tabIntoCards();
    scan(QStringLiteral("6900201010000"), "the cards having the focus");
    scan(QStringLiteral("6900203010000"), "another scan");

    // A scan right behind a tap, while the card's product is still being read: the tap adds one.
    clickCard(QStringLiteral("31"));
    units = 3;
    details = 3;
    scan(QStringLiteral("6900201010000"), "a scan right behind a tap");
}

// The window widened while the narrow layout's cart toggle (查看购物车, or 继续选购 with the cart
// shown) has the focus: the toggle goes, the focus stays in the page on a control that creates
// nothing, never in the shell.
TEST_F(RetailSaleFlowTest, WideningTheWindowUnderTheCartToggleKeepsTheFocusInThePage) {
    open();
    activate();
    for (const bool cartShown : {false, true}) {
        SCOPED_TRACE(cartShown ? "继续选购" : "查看购物车");
        window->resize(760, 520); // low too: the toggle stands in the row of tabs
        settleFor();
        auto* toggle = page->findChild<QAbstractButton*>(QStringLiteral("retail-narrow-toggle"));
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(toggle->isVisible());
        if (cartShown) {
            toggle->click();
            settleFor();
        }
        toggle->setFocus(Qt::TabFocusReason);
        window->resize(1440, 860);
        settleFor();
        ASSERT_FALSE(toggle->isVisible());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(page->isAncestorOf(focused)) << focused->objectName().toStdString();
        EXPECT_FALSE(decides(focused)) << focused->objectName().toStdString();
        EXPECT_EQ(qobject_cast<QScrollArea*>(focused), nullptr) << "a frame, no control";
        EXPECT_TRUE(focused->isVisible());
    }
}

// The sale tab gives its search field the focus, its text selected for the next scan, when it
// comes into view and after each sale; the order made, its collection's order field has it, never
// a way to collect.
TEST_F(RetailSaleFlowTest, TheSaleTabPutsTheFocusInItsSearchFieldWhenItOpensAndAfterASale) {
    open();
    activate();
    QLineEdit* search = page->searchField()->lineEdit();
    ASSERT_TRUE(spinUntil([&] { return search->hasFocus(); })) << "when the page opens";

    search->setText(QStringLiteral("冻干"));
    cart()->mobileField()->setFocus();
    page->collectionChip()->click();
    settleFor();
    page->saleChip()->click();
    ASSERT_TRUE(spinUntil([&] { return search->hasFocus(); })) << "back on the sale tab";
    EXPECT_EQ(search->selectedText(), QStringLiteral("冻干"));

    cart()->mobileField()->setFocus();
    page->hide();
    settleFor();
    page->show();
    ASSERT_TRUE(spinUntil([&] { return search->hasFocus(); })) << "the page shown again";

    // A sale: created (the collection tab), then the next one begun on the sale tab.
    Sale::quoted(vm);
    settleFor();
    cart()->checkoutButton()->click();
    pressAction(kConfirmDefaultAction);
    ASSERT_TRUE(spinUntil([&] { return vm->createdOrder() != nullptr && page->showsCollection(); }));
    // Its collection: the order field has the focus; Enter there collects nothing.
    ASSERT_TRUE(spinUntil([&] {
        return page->collectionPage() && page->collectionPage()->orderField()->hasFocus();
    })) << "focused: " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    page->saleChip()->click();
    settleFor();
    cart()->nextSaleButton()->setFocus();
    cart()->nextSaleButton()->click();
    pressAction(kConfirmDefaultAction);
    ASSERT_TRUE(spinUntil([&] { return vm->createdOrder() == nullptr && !vm->busy(); }));
    ASSERT_TRUE(spinUntil([&] { return search->hasFocus(); })) << "after the sale";
    EXPECT_EQ(search->selectedText(), QStringLiteral("冻干"));
}

// 原单收款 opens with the focus in its order field, by a tap on its chip as by the keys.
TEST_F(RetailSaleFlowTest, TheCollectionTabOpensWithTheFocusInItsOrderField) {
    open();
    activate();
    kit_testing::ManualSteadyClock clock;
    for (const bool byKeys : {false, true}) {
        page->saleChip()->click();
        settleFor();
        if (byKeys) {
            page->collectionChip()->setFocus(Qt::TabFocusReason);
            kit_testing::enterAt(clock.now());
            clock.advance(400);
        } else {
            QTest::mouseClick(page->collectionChip(), Qt::LeftButton);
        }
        settleFor();
        ASSERT_NE(page->collectionPage(), nullptr) << byKeys;
        EXPECT_TRUE(spinUntil([&] { return page->collectionPage()->orderField()->hasFocus(); }, std::chrono::seconds(1)))
            << "by keys: " << byKeys;
    }
    kit_testing::shoot(window, QStringLiteral("retail-collection-tab-opened"));
}

TEST_F(RetailSaleFlowTest, ASaleTypedThroughThePanelIsCollectedOnceAndTheNextSaleKeepsTheCatalogue) {
    sale.backend.script(kProducts, {FakeReply::data({{"list", Json::array({catalogueRow(31)})}, {"total", 30}})});
    open();
    // Enter in the search field: page 1 of the term; then a category and page 2.
    QLineEdit* search = page->searchField()->lineEdit();
    search->setText(QStringLiteral("冻干"));
    press(search, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->term() == QStringLiteral("冻干") && !vm->loadingProducts(); }));
    runTask(vm->selectCategory(QStringLiteral("1")));
    runTask(vm->loadProducts(2, vm->term()));

    // Enter in the member field: one member found is chosen and the field goes away.
    QLineEdit* mobile = cart()->mobileField();
    QTest::keyClicks(mobile, kMobile);
    press(mobile, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->member().has_value(); }));
    EXPECT_FALSE(mobile->isVisibleTo(cart()));

    sale.backend.script(kDetail, {FakeReply::data(detailOf(catalogueRow(31), Json::array({skuRow("S-1", 5, "1kg")})))});
    runDetached("select", page->select(product()));
    ASSERT_TRUE(spinUntil([&] { return vm->itemCount() == 1; }));
    vm->contact(kMobile, QStringLiteral("王女士"), QStringLiteral("到店自提"));
    cart()->checkoutButton()->click();
    ASSERT_TRUE(spinUntil([&] { return vm->canCreate(); }));

    // Create: the collection tab opens and looks the order up once, after the next frame.
    cart()->checkoutButton()->click();
    pressAction(kConfirmDefaultAction);
    ASSERT_TRUE(spinUntil([&] { return vm->createdOrder() != nullptr; }));
    EXPECT_TRUE(page->showsCollection());
    EXPECT_TRUE(page->collectionChip()->isSelected());
    ASSERT_TRUE(spinUntil([&] { return collection->order() != nullptr && !collection->busy(); }));
    EXPECT_EQ(sale.backend.countOf(kOrderPath), 1);
    EXPECT_EQ(sale.backend.requestsTo(kOrderPath).back().queryValue(QStringLiteral("tradeOrderId")), kTradeOrderId);

    // The chips never look it up again; the sale tab shows the created sale.
    page->saleChip()->click();
    settleFor();
    EXPECT_TRUE(cart()->collectButton()->isVisibleTo(page));
    EXPECT_TRUE(cart()->nextSaleButton()->isVisibleTo(page));
    EXPECT_TRUE(cart()->createdText().contains(QStringLiteral("NO-88")));
    page->collectionChip()->click();
    settleFor();
    EXPECT_EQ(sale.backend.countOf(kOrderPath), 1);
    // Enter in the order field looks up what was typed there.
    QLineEdit* orderField = page->collectionPage()->orderField();
    ASSERT_NE(orderField, nullptr);
    orderField->clear();
    QTest::keyClicks(orderField, kTradeOrderId);
    press(orderField, Qt::Key_Return);
    ASSERT_TRUE(sale.backend.waitForRequests(kOrderPath, 2));
    ASSERT_TRUE(spinUntil([&] { return !collection->busy(); }));
    page->saleChip()->click();
    settleFor();
    EXPECT_EQ(sale.backend.countOf(kOrderPath), 2);

    // "开始下一单": Esc keeps the sale; confirmed, the sale empties and the catalogue stays.
    cart()->nextSaleButton()->click();
    ASSERT_NE(waitForSheet(), nullptr);
    press(topSheet(), Qt::Key_Escape);
    settleFor();
    EXPECT_NE(vm->createdOrder(), nullptr);
    cart()->nextSaleButton()->click();
    pressAction(kConfirmDefaultAction);
    ASSERT_TRUE(spinUntil([&] { return vm->createdOrder() == nullptr && !vm->busy(); }));
    settleFor();
    EXPECT_EQ(vm->itemCount(), 0);
    EXPECT_FALSE(vm->member());
    EXPECT_TRUE(vm->contactName().isEmpty());
    EXPECT_TRUE(vm->purpose().isEmpty());
    EXPECT_TRUE(mobile->isVisibleTo(cart()));
    EXPECT_TRUE(mobile->text().isEmpty());
    EXPECT_EQ(vm->pageNo(), 2);
    EXPECT_EQ(vm->term(), QStringLiteral("冻干"));
    EXPECT_EQ(vm->selectedCategoryId(), QStringLiteral("1"));
    EXPECT_EQ(search->text(), QStringLiteral("冻干"));
    EXPECT_EQ(sale.backend.countOf(kCreate), 1);
}

// The create's reply comes while the cashier types another order into 原单收款: the typed number
// stays and nothing is read for it; the created order is announced there, one tap away.
TEST_F(RetailSaleFlowTest, ACreateReplyLeavesWhatWasTypedMeanwhileAndOffersItsOrder) {
    kit_testing::ManualSteadyClock clock;
    QLineEdit* field = collectionTabWhileTheCreateRuns();
    ASSERT_TRUE(field && field->hasFocus());
    kit_testing::typeAt(clock.now(), QStringLiteral("7001"));

    ASSERT_TRUE(spinUntil([&] { return vm->createdOrder() != nullptr && !vm->busy(); }));
    settleFor();
    EXPECT_EQ(field->text(), QStringLiteral("7001"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(sale.backend.countOf(kOrderPath), 0);
    auto* notice = page->findChild<QLabel*>(QStringLiteral("retail-created-notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("本次开单已创建订单 NO-88"));
    kit_testing::shoot(window, QStringLiteral("retail-created-while-typing"));

    page->findChild<QAbstractButton*>(QStringLiteral("retail-created-open"))->click();
    ASSERT_TRUE(sale.backend.waitForRequests(kOrderPath, 1));
    ASSERT_TRUE(spinUntil([&] { return collection->order() != nullptr && !collection->busy(); }));
    settleFor();
    EXPECT_EQ(sale.backend.requestsTo(kOrderPath).back().queryValue(QStringLiteral("tradeOrderId")), kTradeOrderId);
    EXPECT_EQ(page->collectionPage()->orderField()->text(), kTradeOrderId);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(RetailSaleFlowTest, EscClosesTheMemberContactConfirmationAndProfileDialogsWithoutAnEffect) {
    Json other = memberRow();
    other["id"] = 502;
    other["nickname"] = "豆豆爸爸";
    sale.backend.script(kMembers, {FakeReply::data({{"list", Json::array({memberRow(), other})}})});
    open();
    // Two members: the chooser; Esc chooses none.
    QTest::keyClicks(cart()->mobileField(), kMobile);
    press(cart()->mobileField(), Qt::Key_Return);
    Sheet* chooser = waitForSheet();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title(), QStringLiteral("选择会员"));
    press(chooser, Qt::Key_Escape);
    settleFor();
    EXPECT_EQ(topSheet(), nullptr);
    EXPECT_FALSE(vm->member());

    sale.backend.script(kMembers, {FakeReply::data({{"list", Json::array({memberRow()})}})});
    Sale::quoted(vm);
    settleFor();

    // The contact dialog: Esc keeps the contact as it was.
    cart()->contactButton()->click();
    Sheet* contact = waitForSheet();
    ASSERT_NE(contact, nullptr);
    contact->findChild<QLineEdit*>(QStringLiteral("retail-contact-name"))->setText(QStringLiteral("别人"));
    kit_testing::shoot(window, QStringLiteral("retail-contact-dialog"));
    press(contact, Qt::Key_Escape);
    settleFor();
    EXPECT_EQ(vm->contactName(), QStringLiteral("王女士"));
    EXPECT_TRUE(vm->canCreate()) << "the quote stands";

    // The create confirmation: Esc creates nothing.
    cart()->checkoutButton()->click();
    ASSERT_NE(waitForSheet(), nullptr);
    EXPECT_EQ(topSheet()->title(), QStringLiteral("确认创建待付款订单"));
    press(topSheet(), Qt::Key_Escape);
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(sale.backend.countOf(kCreate), 0);

    // The profile sheet: Esc closes it and its view model goes with it.
    runDetached("profile", page->profile());
    Sheet* profile = waitForSheet();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->title(), QStringLiteral("会员详情与消费画像"));
    auto* panel = profile->findChild<MemberProfilePanel*>();
    ASSERT_NE(panel, nullptr);
    QPointer<MemberProfileViewModel> profileModel = panel->viewModel();
    press(profile, Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return topSheet() == nullptr && profileModel.isNull(); }));
    EXPECT_FALSE(SheetHost::isSheetOpen(page));
}

TEST_F(RetailSaleFlowTest, TheCheckoutButtonIsEnabledOnlyWhileItsStepMayRun) {
    sale.backend.script(kCreate, {FakeReply::dropped()});
    open();
    EXPECT_TRUE(cart()->checkoutButton()->isEnabled()) << "核对报价 while the sale is editable";
    Sale::quoted(vm);
    settleFor();
    EXPECT_EQ(cart()->checkoutButton()->spec().label, QStringLiteral("确认开单并收款"));
    EXPECT_TRUE(cart()->checkoutButton()->isEnabled());
    runTask(vm->create());
    ASSERT_TRUE(vm->pendingCreation());
    settleFor();
    EXPECT_FALSE(cart()->checkoutButton()->isEnabled()) << "pending: only 查证本次开单 goes on";
    EXPECT_TRUE(cart()->recoverButton()->isEnabled());
}

// A code scanned into the search field with a CR LF runs the catalogue query once: the LF shares
// the CR's stamp, or comes marked as a repeat of it, as Qt's X11 layer marks it.
TEST_F(RetailSaleFlowTest, AScannersCrLfInTheSearchFieldQueriesTheCatalogueOnce) {
    using kit_testing::Press;
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    kit_testing::ManualSteadyClock clock;
    QLineEdit* search = page->searchField()->lineEdit();
    for (const Press lf : {Press::fresh, Press::markedRepeat}) {
        SCOPED_TRACE(lf == Press::fresh ? "LF with the CR's stamp" : "LF marked a repeat");
        search->clear();
        search->setFocus(Qt::OtherFocusReason);
        const int before = sale.backend.countOf(kProducts);
        kit_testing::scanCode(clock, QStringLiteral("6900201010000"), 0, lf);
        ASSERT_TRUE(spinUntil([&] { return !vm->loadingProducts(); }));
        spinFor(std::chrono::milliseconds(50));
        EXPECT_EQ(sale.backend.countOf(kProducts) - before, 1);
        EXPECT_EQ(vm->term(), QStringLiteral("6900201010000"));
    }
}

// A code scanned while a product's SKU chooser is open chooses nothing: the chooser gives way and
// the code searches the catalogue, the cart as it was.
TEST_F(RetailSaleFlowTest, AScanWhileTheSkuChooserIsOpenClosesItAndOnlySearches) {
    sale.backend.script(kProducts,
                        {FakeReply::data({{"list", Json::array({catalogueRow(31), catalogueRow(32)})}, {"total", 2}})});
    sale.backend.script(kDetail, {FakeReply::data(detailOf(
                                     catalogueRow(32), Json::array({skuRow("S-2", 4, "2kg"), skuRow("S-4", 4, "5kg")})))});
    open();
    activate();
    kit_testing::ManualSteadyClock clock;
    QLineEdit* search = page->searchField()->lineEdit();
    const QString code = QStringLiteral("6900203010000");
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        clickCard(QStringLiteral("32"));
        ASSERT_NE(waitForSheet(), nullptr);
        const int reads = sale.backend.countOf(kProducts);
        clock.advance(800);
        kit_testing::scanThroughWindow(clock, code);
        settleFor();
        EXPECT_TRUE(spinUntil([&] { return topSheet() == nullptr; })) << "the chooser still open";
        EXPECT_TRUE(spinUntil([&] { return sale.backend.countOf(kProducts) == reads + 1 && !vm->loadingProducts(); }));
        EXPECT_EQ(vm->itemCount(), 0) << "a SKU was chosen";
        EXPECT_EQ(search->text(), code);
        EXPECT_EQ(vm->term(), code);
        clock.advance(400);
    }
}

// A code scanned while 确认创建待付款订单 shows creates nothing, whenever it comes: the sheet stays
// as it was and says the scan was not used. The cashier's own Enter then creates the order once.
TEST_F(RetailSaleFlowTest, AScanWhileTheCreateIsConfirmedCreatesNothing) {
    open();
    activate();
    kit_testing::ManualSteadyClock clock;
    Sale::quoted(vm);
    settleFor();
    cart()->checkoutButton()->click();
    Sheet* confirmation = waitForSheet();
    ASSERT_NE(confirmation, nullptr);
    const QString title = confirmation->title();
    for (const QString& code : {QStringLiteral("6900201010000"), QStringLiteral("6900203010000")}) {
        clock.advance(1500);
        kit_testing::scanThroughWindow(clock, code);
        settleFor();
        EXPECT_EQ(topSheet(), confirmation) << code.toStdString();
        EXPECT_EQ(sale.backend.countOf(kCreate), 0) << code.toStdString();
    }
    EXPECT_EQ(confirmation->scanRefusal(), kScanNotUsedText);
    clock.advance(400);
    kit_testing::enterAt(clock);
    ASSERT_TRUE(spinUntil([&] { return vm->createdOrder() != nullptr; }));
    EXPECT_EQ(sale.backend.countOf(kCreate), 1);
}

// Order ids scanned one after another on the collection tab are each looked up on their own: a
// scan replaces what the order field held, wherever the focus stands on the tab (the field after a
// lookup, the 原单收款 chip, the order's own buttons).
TEST_F(RetailSaleFlowTest, OrderIdsScannedInTurnAreEachLookedUpWhereverTheFocusStands) {
    open();
    activate();
    kit_testing::ManualSteadyClock clock;
    page->collectionChip()->click();
    ASSERT_TRUE(spinUntil([&] { return page->showsCollection() && page->collectionPage(); }));
    CollectionPage* collectionPage = page->collectionPage();
    struct Row {
        const char* id;
        std::function<void()> focus;
    };
    const Row rows[] = {
        {"9998", [] {}},
        {"7001", [] {}},
        {"9997", [this] { page->collectionChip()->setFocus(Qt::TabFocusReason); }},
        {"7002", [collectionPage] {
             if (QWidget* button = collectionPage->findChild<ActionButton*>()) {
                 button->setFocus(Qt::TabFocusReason);
             }
         }},
        {"7003", [collectionPage] {
             collectionPage->orderField()->setFocus(Qt::MouseFocusReason);
             collectionPage->orderField()->deselect();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        row.focus();
        const int reads = sale.backend.countOf(kOrderPath);
        kit_testing::scanThroughWindow(clock, QString::fromLatin1(row.id));
        ASSERT_TRUE(spinUntil([&] { return sale.backend.countOf(kOrderPath) > reads && !collection->busy(); }));
        settleFor();
        EXPECT_EQ(sale.backend.countOf(kOrderPath), reads + 1);
        EXPECT_EQ(sale.backend.requestsTo(kOrderPath).back().queryValue(QStringLiteral("tradeOrderId")),
                  QString::fromLatin1(row.id));
        EXPECT_EQ(collectionPage->orderField()->text(), QString::fromLatin1(row.id));
        clock.advance(600);
    }
}

// A collect whose reply is lost, on an order typed on the collection tab while the sale's created
// order is offered beside the tabs: the focus waits through the collect and then stands on
// 查证原单, the way forward, never on 去收款 (its Enter would replace the typed order with the
// created one) nor on the tab's chip. One more Enter verifies the typed order.
TEST_F(RetailSaleFlowTest, AfterALostCollectReplyTheFocusIsOnVerifyNotOnTheCreatedOrdersLink) {
    using namespace CollectionPageText;
    collection_testing::OrderReply typed;
    typed.id = QStringLiteral("7001");
    typed.storeId = QStringLiteral("9");
    sale.backend.script(kOrderPath, {typed.reply()});
    sale.backend.script(collection_testing::kCollectPath, {FakeReply::dropped()});
    kit_testing::ManualSteadyClock clock;
    QLineEdit* field = collectionTabWhileTheCreateRuns();
    ASSERT_TRUE(field && field->hasFocus());
    CollectionPage* collecting = page->collectionPage();
    kit_testing::personTypes(clock, typed.id);
    ASSERT_TRUE(spinUntil([&] { return vm->createdOrder() != nullptr && !vm->busy(); }));
    settleFor();
    auto* createdOpen = page->findChild<QAbstractButton*>(QStringLiteral("retail-created-open"));
    ASSERT_TRUE(createdOpen->isVisible());
    kit_testing::personKey(clock, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return collection->order() && !collection->busy(); }));
    settleFor();

    // The pay code button by keys, the code scanned, the amount confirmed; the reply is lost.
    collecting->wideActions()->scanButton()->setFocus(Qt::TabFocusReason);
    kit_testing::personKey(clock, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return topSheet() && topSheet()->title() == kScanPayTitle; }));
    kit_testing::scanThroughWindow(clock, collection_testing::kWechatCode);
    ASSERT_TRUE(spinUntil([&] { return topSheet() && topSheet()->title() == kConfirmTitle; }));
    clock.advance(400);
    kit_testing::enterAt(clock);
    ASSERT_TRUE(spinUntil([&] {
        return sale.backend.countOf(collection_testing::kCollectPath) == 1 && !collection->busy() && !topSheet();
    }));
    settleFor();
    ASSERT_EQ(collection->recoveryId(), typed.id);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(focused, collecting->verifyButton())
        << "focused: " << (focused ? focused->objectName().toStdString() : std::string("(nothing)"));
    kit_testing::shoot(window, QStringLiteral("retail-lost-collect-reply"));

    const int reads = sale.backend.countOf(kOrderPath);
    kit_testing::personKey(clock, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return sale.backend.countOf(kOrderPath) > reads && !collection->busy(); }));
    settleFor();
    EXPECT_EQ(sale.backend.requestsTo(kOrderPath).back().queryValue(QStringLiteral("tradeOrderId")), typed.id);
    EXPECT_EQ(field->text(), typed.id);
    EXPECT_TRUE(createdOpen->isVisible()) << "the created order is still offered";
    EXPECT_EQ(sale.backend.countOf(collection_testing::kCollectPath), 1);
    EXPECT_EQ(shell->searchPresses(), 0);
}

// A resize that changes the layout takes the focus from a control the new layout leaves out to
// its counterpart there, here none: the page's search field, never the cart beside it (a quoted
// sale, whose checkout decides). Narrowing with the cart's 增加数量 focused, and widening with
// 继续选购 focused: one more Enter adds nothing.
TEST_F(RetailSaleFlowTest, AControlALayoutLeavesOutHandsTheFocusToTheSearchNeverToTheCart) {
    open();
    activate();
    Sale::quoted(vm);
    settleFor();
    ASSERT_EQ(vm->itemCount(), 1);
    kit_testing::ManualSteadyClock clock;
    QLineEdit* search = page->searchField()->lineEdit();
    const auto focusedName = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName().toStdString() : std::string("(nothing)");
    };
    const auto enterAddsNothing = [&] {
        kit_testing::personKey(clock, Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return !vm->busy() && !vm->loadingProducts(); }));
        settleFor();
        EXPECT_EQ(vm->itemCount(), 1);
        EXPECT_EQ(topSheet(), nullptr);
        EXPECT_EQ(shell->searchPresses(), 0);
    };

    auto* plus = page->findChild<QWidget*>(QStringLiteral("retail-plus-S-1"));
    ASSERT_NE(plus, nullptr);
    plus->setFocus(Qt::TabFocusReason);
    window->resize(760, 860);
    settleFor();
    ASSERT_FALSE(page->wide());
    ASSERT_FALSE(page->narrowShowsCart());
    EXPECT_EQ(QApplication::focusWidget(), search) << focusedName();
    enterAddsNothing();

    page->narrowToggle()->setFocus(Qt::TabFocusReason);
    if (!page->narrowShowsCart()) {
        kit_testing::personKey(clock, Qt::Key_Return); // 查看购物车
        settleFor();
    }
    ASSERT_TRUE(page->narrowShowsCart());
    ASSERT_EQ(QApplication::focusWidget(), page->narrowToggle());
    ASSERT_EQ(page->narrowToggle()->text(), QStringLiteral("继续选购"));
    window->resize(1440, 860);
    settleFor();
    ASSERT_TRUE(page->wide());
    EXPECT_EQ(QApplication::focusWidget(), search) << focusedName();
    kit_testing::shoot(window, QStringLiteral("retail-widened-from-the-narrow-cart"));
    enterAddsNothing();
}
