// The counter-sale workspace over a live sale on the fake back end: its layout limits, the cart
// panel's states and the pictures of both.

#include "retail_fixture.h"

#include "presentation/cashier/views/member_profile_panel.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/selection_chip.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "core/foundation/detached_task.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace retail_testing;

namespace {

class RetailWorkspaceTest : public kit_testing::ThemedTest {
protected:
    // GoogleTest builds a new fixture object for each test, so every test begins with its own
    // scripted back end and preferences folder. A page declared in a test body is destroyed before
    // this member is, while the sale it shows still exists.
    Sale sale;
};

} // namespace

TEST(RetailLayout, TheLimitsOfTheWorkspaceCartAndProfile) {
    struct Case {
        QSize space;
        qreal scale;
        bool wide;
    };
    // Each limit is tried on both sides with the other values held fixed. Width 849 fails and 850
    // passes, and height 480 passes where 479 fails. At 1440x900 there is room enough, so only the
    // text scale decides: 1.5 is still wide and 1.6 is not.
    for (const Case& c : std::vector<Case>{{{849, 480}, 1.0, false},
                                           {{850, 480}, 1.0, true},
                                           {{850, 479}, 1.0, false},
                                           {{1440, 900}, 1.6, false},
                                           {{1440, 900}, 1.5, true}}) {
        EXPECT_EQ(RetailWorkspace::prefersWide(c.space, c.scale), c.wide) << c.space.width() << "x" << c.space.height();
    }
    // The cart has two fixed widths rather than a share of the space: 330 up to a workspace width
    // of 1099, and 370 from 1100 on.
    EXPECT_EQ(RetailWorkspace::cartWidth(850), 330);
    EXPECT_EQ(RetailWorkspace::cartWidth(1099), 330);
    EXPECT_EQ(RetailWorkspace::cartWidth(1100), 370);
    // Either a low panel or large text is enough here: 599 scrolls as one at normal text, 600 does
    // not, yet 900 does at scale 1.6.
    EXPECT_TRUE(RetailCartPanel::scrollsAsOne(599, 1.0));
    EXPECT_FALSE(RetailCartPanel::scrollsAsOne(600, 1.0));
    EXPECT_TRUE(RetailCartPanel::scrollsAsOne(900, 1.6));
    EXPECT_FALSE(MemberProfilePanel::factsBeside(279));
    EXPECT_TRUE(MemberProfilePanel::factsBeside(280));
    EXPECT_FALSE(MemberProfilePanel::tilesPaired(299));
    EXPECT_TRUE(MemberProfilePanel::tilesPaired(300));
    // These totals fit pages of 24: two pages hold 48 products, so a total of 48 ends on page 2
    // and the 49th needs a page 3.
    EXPECT_FALSE(RetailWorkspace::hasNextPage(2, 48));
    EXPECT_TRUE(RetailWorkspace::hasNextPage(2, 49));
}

TEST_F(RetailWorkspaceTest, TheWorkspaceStartsTheSaleAndTheCollectionTabLivesOnlyWhileShown) {
    Json rows = Json::array();
    for (int i = 1; i <= 24; ++i) {
        // Two rows differ from the rest: product 2 has a stock of 0 and product 3 has its last
        // flag false. The checks on the cards below depend on these two ids.
        rows.push_back(catalogueRow(i, i == 2 ? 0 : 12, i != 3));
    }
    // Scripted before the view model is made, so the first catalogue query already gets these
    // rows. The total of 49 exceeds the 24 rows sent, which is what enables the next button.
    sale.backend.script(kProducts, {FakeReply::data({{"list", rows}, {"total", 49}})});
    RetailViewModel* vm = sale.make();
    RetailWorkspace page(vm, nullptr);
    page.resize(1440, 860);
    page.show();
    // Both conditions are needed, because the sale may be initialized while its products are still
    // on the way, and the paging and card checks read the finished catalogue.
    ASSERT_TRUE(testing_support::spinUntil([&] { return vm->initialized() && !vm->loadingProducts(); }));
    EXPECT_TRUE(page.wide());
    // 1440 is past the limit of 1100, so the wider cart is expected.
    EXPECT_EQ(page.cartSlot()->width(), 370);
    EXPECT_EQ(page.pagingText(), QStringLiteral("第 1 页 · 共 49 款"));
    EXPECT_FALSE(page.previousButton()->isEnabled());
    EXPECT_TRUE(page.nextButton()->isEnabled());
    ASSERT_NE(page.productCard(QStringLiteral("1")), nullptr);
    EXPECT_TRUE(page.productCard(QStringLiteral("1"))->isEnabled());
    EXPECT_FALSE(page.productCard(QStringLiteral("2"))->isEnabled()) << "no stock";
    EXPECT_FALSE(page.productCard(QStringLiteral("3"))->isEnabled()) << "no store pick-up";

    page.showCollectionTab(true);
    EXPECT_TRUE(page.collectionChip()->isSelected());
    EXPECT_NE(page.collectionPage(), nullptr);
    page.showCollectionTab(false);
    // Gives the event loop a turn, so that a page whose deletion is put off until then is gone
    // before the check.
    testing_support::spinFor(std::chrono::milliseconds(10));
    EXPECT_EQ(page.collectionPage(), nullptr) << "leaving the tab destroys the collection page";

    // Only the width falls below its limit, by one pixel; the height of 860 is well over 480.
    page.resize(849, 860);
    EXPECT_FALSE(page.wide());
    EXPECT_EQ(page.narrowToggle()->text(), QStringLiteral("查看购物车（0 件）"));
}

// While the last create key cannot be read the sale is locked, and its catalogue says why it
// shows no products instead of saying the store has none; read again, the products come.
TEST_F(RetailWorkspaceTest, ALockedSaleSaysWhyItsCatalogueShowsNoProducts) {
    sale.backend.script(kProducts, {FakeReply::data({{"list", Json::array({catalogueRow(31)})}, {"total", 1}})});
    const QString file = QDir(sale.folder.path()).filePath(PreferencesStore::kFileName);
    // mkpath creates every missing parent, so the path of the preferences file itself becomes a
    // folder with another inside it. This is done before the view model is made, so that its first
    // read already fails.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside"))); // a folder where the file should be
    RetailViewModel* vm = sale.make();
    RetailWorkspace page(vm, nullptr);
    page.resize(1440, 860);
    page.show();
    // Waits for the error, not for initialized(), which does not come true while the sale is
    // locked.
    ASSERT_TRUE(testing_support::spinUntil([&] { return vm->error().has_value() && !vm->busy(); }));
    kit_testing::settleLayouts();
    EXPECT_FALSE(page.findChild<EmptyState*>(QStringLiteral("retail-products-empty"))->isVisible())
        << "not 没有可售商品, as if the store had none";
    auto* locked = page.findChild<EmptyState*>(QStringLiteral("retail-products-locked"));
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->isVisible());
    EXPECT_EQ(locked->title(), QStringLiteral("暂不显示商品"));
    // The first size gives the wide layout and the second the narrow one, as 800 is under 850. The
    // size goes into the picture's name, as in retail-locked-800x560.
    for (const QSize size : {QSize(1440, 860), QSize(800, 560)}) {
        page.resize(size);
        testing_support::spinFor(std::chrono::milliseconds(20));
        kit_testing::shoot(&page, QStringLiteral("retail-locked-%1x%2").arg(size.width()).arg(size.height()));
    }

    page.resize(1440, 860);
    // With the folder gone the path is free again, and a missing file, unlike a folder in its
    // place, does not lock the sale. The same page and view model must recover through the retry
    // button.
    ASSERT_TRUE(QDir(file).removeRecursively());
    page.findChild<ActionButton*>(QStringLiteral("retail-retry-restore"))->click();
    ASSERT_TRUE(testing_support::spinUntil([&] { return vm->initialized() && !vm->loadingProducts(); }));
    kit_testing::settleLayouts();
    // The pointer found before the retry is used again, so the page has to hide this widget and
    // not delete it.
    EXPECT_FALSE(locked->isVisible());
    EXPECT_NE(page.productCard(QStringLiteral("31")), nullptr);
}

// While the last create key cannot be read (a preferences file edited by hand into something
// unreadable) nothing is asked of the back end, whatever is searched, and the cart says which file
// cannot be read and that the sale stays locked until it can. Once it reads, the catalogue follows
// the search field as it stands then.
TEST_F(RetailWorkspaceTest, ALockedSaleQueriesNothingAndSaysWhichFileToMend) {
    sale.backend.script(kProducts, {FakeReply::data({{"list", Json::array({catalogueRow(31)})}, {"total", 1}})});
    const QString file = QDir(sale.folder.path()).filePath(PreferencesStore::kFileName);
    // The QFile is closed when the lambda returns, so the text is on disk before the next step
    // reads it. Truncate makes each call replace the whole content.
    const auto writeFile = [&file](const QByteArray& text) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    writeFile("[General]\nmovik.retail.request.x\n"); // a line without "=": QSettings calls it malformed
    RetailViewModel* vm = sale.make();
    RetailWorkspace page(vm, nullptr);
    page.resize(1440, 860);
    page.show();
    ASSERT_TRUE(testing_support::spinUntil([&] { return vm->error().has_value() && !vm->busy(); }));
    ASSERT_FALSE(vm->initialized());
    // A copy, because the retry below sets the error anew and its text is compared with this one.
    const QString said = *vm->error();
    // The message shows the path as the platform writes it, with backslashes on Windows, so the
    // expected path is converted before it is looked for.
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(file))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("偏好设置文件"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("锁定"))) << said.toStdString();

    struct Row {
        const char* typed;   // searched while locked
        const char* leftIn;  // what the field holds once the file reads again
    };
    // The order of the rows matters. The first leaves the field empty and retries while the file
    // is still malformed; the second leaves 冻干 in the field, which is the keyword expected after
    // the file is mended.
    for (const Row row : {Row{"6900201010000", ""}, Row{"6900201010000", "冻干"}}) {
        SCOPED_TRACE(row.leftIn);
        QLineEdit* field = page.searchField()->lineEdit();
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(row.typed));
        QTest::keyClick(field, Qt::Key_Return);
        // Enter and the search button are both tried, since each is a way to start a search and
        // neither may reach the back end.
        page.findChild<IconButton*>(QStringLiteral("retail-search-button"))->click();
        testing_support::spinFor(std::chrono::milliseconds(100));
        EXPECT_EQ(sale.backend.countOf(kProducts), 0) << "queried while locked";
        EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("retail-paging"))->isVisible())
            << "a page count under 暂不显示商品";
        // setText replaces the typed number without pressing Enter or the button, so the later
        // query must take its term from the field and not from the last search made.
        field->setText(QString::fromUtf8(row.leftIn));
        if (QString::fromUtf8(row.leftIn).isEmpty()) {
            page.findChild<ActionButton*>(QStringLiteral("retail-retry-restore"))->click();
            testing_support::spinFor(std::chrono::milliseconds(100));
            EXPECT_EQ(*vm->error(), said) << "the retry says the same while the file stays unreadable";
            EXPECT_EQ(sale.backend.countOf(kProducts), 0);
        }
    }
    // A group header without keys is well-formed, so the file now reads and simply holds no create
    // key.
    writeFile("[General]\n");
    page.findChild<ActionButton*>(QStringLiteral("retail-retry-restore"))->click();
    ASSERT_TRUE(testing_support::spinUntil([&] { return vm->initialized() && !vm->loadingProducts(); }));
    // A query for the field's text may start just after the sale is initialized. The pause lets it
    // begin and the second wait lets it end, so that the last request is the one examined.
    testing_support::spinFor(std::chrono::milliseconds(50));
    ASSERT_TRUE(testing_support::spinUntil([&] { return !vm->loadingProducts() && sale.backend.countOf(kProducts) > 0; }));
    // A request without a keyword counts as an empty string here, so it fails the comparison
    // instead of reading an empty optional.
    EXPECT_EQ(sale.backend.requestsTo(kProducts).back().queryValue(QStringLiteral("keyword")).value_or(QString()),
              QStringLiteral("冻干"));
    EXPECT_EQ(vm->term(), QStringLiteral("冻干"));
}

TEST_F(RetailWorkspaceTest, PicturesOfTheSaleEditingAndCreated) {
    Json rows = Json::array();
    for (int i = 1; i <= 24; ++i) {
        rows.push_back(catalogueRow(i));
    }
    sale.backend.script(kProducts, {FakeReply::data({{"list", rows}, {"total", 49}})});
    Json quote = quoteReply(5400);
    quote["price"]["couponPrice"] = 500;
    sale.backend.script(kQuote, {FakeReply::data(quote)});
    RetailViewModel* vm = sale.make();
    RetailWorkspace page(vm, nullptr);
    page.resize(1440, 860);
    page.show();
    Sale::quoted(vm);
    ASSERT_TRUE(testing_support::spinUntil([&] { return !vm->loadingProducts() && !vm->busy(); }));
    // cartSlot() is used as a plain widget elsewhere, and this cast is unchecked, so the slot
    // itself must remain the RetailCartPanel and not become a container around it.
    auto* cart = static_cast<RetailCartPanel*>(page.cartSlot());
    cart->setDiscountsUnfolded(true);
    // One picture for each form of the layout: 1440 is wide with a cart of 370, 1024 is wide with
    // a cart of 330, and 800 is narrow. The checks after the loop therefore run on the narrow
    // page.
    for (const QSize size : {QSize(1440, 860), QSize(1024, 700), QSize(800, 560)}) {
        page.resize(size);
        testing_support::spinFor(std::chrono::milliseconds(20));
        kit_testing::shoot(&page, QStringLiteral("retail-quoted-%1x%2").arg(size.width()).arg(size.height()));
    }
    EXPECT_EQ(cart->checkoutButton()->spec().label, QStringLiteral("确认开单并收款"));
    EXPECT_TRUE(cart->checkoutButton()->isEnabled());
}

namespace {

// Presses the action of the sheet on top (the confirmation's "确认").
void confirmTop(QWidget* page) {
    // The ASSERT and FAIL macros return from the function they stand in, so this helper has to
    // return void.
    SheetHost* host = SheetHost::find(page);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->top(), nullptr);
    for (ActionButton* button : host->top()->findChildren<ActionButton*>()) {
        // The button is found by its label, as the sheet may hold others. Returning straight after
        // the click matters too, because the click can close the sheet whose buttons are being
        // walked.
        if (button->spec().label == kConfirmDefaultAction) {
            button->click();
            return;
        }
    }
    FAIL() << "no confirmation open";
}

} // namespace

TEST_F(RetailWorkspaceTest, AnOrderIsCreatedOnlyForTheQuoteTheConfirmationShowedAndOnlyOnce) {
    RetailViewModel* vm = sale.make();
    QWidget window;
    window.resize(1440, 860);
    // The page is a child of the window, which deletes it. The window has no layout, so the page
    // is sized by hand.
    auto* page = new RetailWorkspace(vm, nullptr, nullptr, &window);
    page->resize(window.size());
    window.show();
    // Must come before createOrder(), because confirmTop looks for the confirmation in the host
    // installed here.
    SheetHost::install(page);
    Sale::quoted(vm);
    auto* cart = static_cast<RetailCartPanel*>(page->cartSlot());

    // Quoted again while the confirmation is open: confirming creates nothing.
    runDetached("create", cart->createOrder());
    testing_support::spinFor(std::chrono::milliseconds(20));
    // Runs to its end before the click, so the open confirmation still stands for the earlier
    // quote when it is confirmed.
    runTask(vm->quote());
    confirmTop(page);
    testing_support::spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(sale.backend.countOf(kCreate), 0);
    EXPECT_FALSE(vm->createdOrder());

    // Pressed twice: one confirmation, one create; then the collection tab.
    runDetached("create", cart->createOrder());
    // The second press comes before the event loop turns, so it meets the first one still
    // unanswered and must not open a sheet of its own.
    runDetached("create again", cart->createOrder());
    testing_support::spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(SheetHost::find(page)->sheets().size(), 1);
    confirmTop(page);
    ASSERT_TRUE(testing_support::spinUntil([&] { return vm->createdOrder() != nullptr; }));
    // The count covers the whole test, so it also shows again that the first confirmation sent
    // nothing.
    EXPECT_EQ(sale.backend.countOf(kCreate), 1);
    EXPECT_TRUE(page->showsCollection());
}
