/*
 * Checks how the catalogue page filters products and how it changes between a table and tiles.
 * Each test loads a small made-up catalogue through the fake shop, shows the page at a chosen
 * window size and then types, clicks or resizes. The kept products are compared with what the
 * current layout shows, so filter and view cannot drift apart unnoticed. Later tests keep one page
 * alive across resizes and reloads, to see that the search text, the focus and the table model
 * survive.
 */
#include "management_fixture.h"

#include "presentation/management/views/management_pages.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shared/kit/workspace_table.h"

#include <QLineEdit>
#include <QSignalSpy>

using namespace management_testing;

namespace {

// Only the name is set on top of what store_data::product builds. The price of ¥10.00 expected
// further down comes from there, so a change to that helper shows up in these tests.
Product item(const char* id, const char* name, const char* barcode, std::optional<int> stock,
             ItemKind kind = ItemKind::retail) {
    Product product = store_data::product(id, kind, stock, barcode);
    product.name = QString::fromUtf8(name);
    return product;
}

// Stock 9 is low, 10 is not, a service keeps no stock.
std::shared_ptr<StoreSnapshot> catalogue(int dogFoodStock = 10) {
    auto data = std::make_shared<StoreSnapshot>();
    // Both retail barcodes contain "6900", so that search keeps two products, and the capital S in
    // "S-001" serves the case-sensitive search. The dog food stock can be changed to play a sale
    // between two loads.
    data->products = {item("p1", "低尘猫砂", "690009", 9), item("p2", "鸡肉犬粮", "690010", dogFoodStock),
                      item("s1", "精致洗护", "S-001", std::nullopt, ItemKind::grooming)};
    return data;
}

class CatalogPageTest : public PageTest {
protected:
    CatalogPage* showCatalog(StoreViewModel* vm, QSize size) {
        return show<CatalogPage>([vm] { return new CatalogPage(vm); }, size);
    }
    // Reads the page's filter result, independent of the layout that shows it.
    static QStringList keptNames(const CatalogPage* page) {
        QStringList names;
        for (const Product& product : page->keptProducts()) {
            names << product.name;
        }
        return names;
    }
    // The names on the tiles the narrow layout shows.
    static QStringList tileNames(const CatalogPage* page) {
        QStringList names;
        for (QWidget* tile : page->tiles()->children()) {
            // Tiles the filter has dropped may still be children of the container, so hidden ones
            // are skipped. isHidden() reads the tile's own flag and works even when the container
            // is not on screen.
            if (!tile->isHidden()) {
                names << tile->accessibleName();
            }
        }
        return names;
    }
};

// One run of the filter test: window, text scale, typed text and chip are the input, wide and kept
// the expected outcome. The name appears in the failure trace.
struct FilterCase {
    const char* name;
    QSize window;
    qreal scale;
    QString typed;
    bool lowStockOnly;
    bool wide;
    QStringList kept;
};

} // namespace

TEST_F(CatalogPageTest, FilterAndLayoutFollowTheWindowTheTextAndTheSearch) {
    // The wide limit is tested from both sides: 1280 is wide and 1279 narrow at scale 1.0, while
    // 1280 at 1.6 is narrow again. " 6900" finds two products in the wide layout, which trims it,
    // and none in the narrow one, which looks for the blank as well.
    const std::vector<FilterCase> cases{
        {"everything, wide", {1440, 900}, 1.0, "", false, true, {"低尘猫砂", "鸡肉犬粮", "精致洗护"}},
        {"low stock: 9 yes, 10 and services no", {1440, 900}, 1.0, "", true, true, {"低尘猫砂"}},
        {"wide trims a leading blank", {1440, 900}, 1.0, " 6900", false, true, {"低尘猫砂", "鸡肉犬粮"}},
        {"narrow searches the blank too", {1279, 900}, 1.0, " 6900", false, false, {}},
        {"narrow below 1280", {1279, 900}, 1.0, "犬粮", false, false, {"鸡肉犬粮"}},
        {"1280 wide at normal text is wide", {1280, 900}, 1.0, "", false, true, {"低尘猫砂", "鸡肉犬粮", "精致洗护"}},
        {"1280 wide at large text is narrow", {1280, 900}, 1.6, "", true, false, {"低尘猫砂"}},
        {"case-sensitive barcode", {1440, 900}, 1.0, "s-001", false, true, {}},
        {"no match, wide", {1440, 900}, 1.0, "没有这个", false, true, {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the page is made, so the first layout already uses this scale.
        ScopedTextScale scale(c.scale);
        StoreViewModel* vm = experienceStoreWith(catalogue());
        CatalogPage* page = showCatalog(vm, c.window);
        // The branches below depend on the layout. A failure here leaves the whole test, so later
        // cases do not run.
        ASSERT_EQ(page->isWide(), c.wide);
        typeText(page->searchField()->lineEdit(), c.typed);
        if (c.lowStockOnly) {
            click(page->lowStockChip());
        }
        ShellWindow::settle();
        EXPECT_EQ(page->lowStockOnly(), c.lowStockOnly);
        EXPECT_TRUE(page->lowStockChip()->isSelected() == c.lowStockOnly);
        EXPECT_EQ(keptNames(page), c.kept);
        if (c.wide) {
            EXPECT_TRUE(page->table()->isVisibleTo(page));
            EXPECT_EQ(page->table()->objectName(), QStringLiteral("desktop-catalog-table"));
            EXPECT_EQ(page->countLabel()->text(), QString::number(c.kept.size()) + QStringLiteral(" 项"));
            EXPECT_EQ(page->table()->model()->rowCount(), c.kept.size());
            EXPECT_EQ(page->table()->showsEmpty(), c.kept.isEmpty());
        } else {
            EXPECT_FALSE(page->countLabel()->isVisibleTo(page));
            EXPECT_FALSE(page->table()->isVisibleTo(page));
            EXPECT_EQ(tileNames(page), c.kept);
            EXPECT_EQ(page->narrowEmpty()->isVisibleTo(page), c.kept.isEmpty());
        }
        // Closes this window before the text scale goes back and before the next case. show()
        // builds the new window before it drops the old one, so two would otherwise stand open
        // together.
        pageWindow.reset();
    }
}

TEST_F(CatalogPageTest, StockShowsInAmberWhenLowInBothLayouts) {
    StoreViewModel* vm = experienceStoreWith(catalogue());
    CatalogPage* page = showCatalog(vm, {1440, 900});
    WorkspaceTableModel* model = page->table()->model();
    const auto stock = [&](int row) {
        const WorkspaceCell cell = model->cell(row, 4);
        // "green" here means any colour other than amber.
        return cell.text + (cell.color == KitColors::amber() ? QStringLiteral(" amber") : QStringLiteral(" green"));
    };
    EXPECT_EQ(stock(0), QStringLiteral("9 amber"));
    EXPECT_EQ(stock(1), QStringLiteral("10 green"));
    EXPECT_EQ(stock(2), QStringLiteral("服务项目 green"));
    EXPECT_EQ(model->cell(1, 3).text, QStringLiteral("¥10.00"));
    EXPECT_EQ(model->cell(2, 2).text, QStringLiteral("美容洗护"));

    // The same page is resized, so the tiles must show the same stock and colours as the table
    // just did.
    pageWindow->resize({1000, 800});
    ASSERT_FALSE(page->isWide());
    QStringList pills;
    for (QWidget* tile : page->tiles()->children()) {
        auto* pill = tile->findChild<StatusPill*>(QStringLiteral("catalog-tile-stock"));
        pills << pill->text() + (pill->color() == KitColors::amber() ? QStringLiteral(" amber") : QStringLiteral(" green"));
    }
    EXPECT_EQ(pills, QStringList({"可售 9 amber", "可售 10 green", "服务项目 green"}));
}

TEST_F(CatalogPageTest, OneSearchTextServesBothLayouts) {
    StoreViewModel* vm = experienceStoreWith(catalogue());
    CatalogPage* page = showCatalog(vm, {1440, 900});
    QLineEdit* field = page->searchField()->lineEdit();
    // typeText() needs no focus, as it sends keys straight to the field. The focus is set so that
    // its survival of the resize can be checked.
    field->setFocus();
    typeText(field, QStringLiteral(" 6900"));
    EXPECT_EQ(page->query(), QStringLiteral("6900"));

    pageWindow->resize({1100, 800});
    ASSERT_FALSE(page->isWide());
    EXPECT_EQ(page->searchField()->lineEdit(), field);
    EXPECT_EQ(field->text(), QStringLiteral(" 6900"));
    EXPECT_EQ(page->query(), QStringLiteral("6900")); // what the last edit made of it
    EXPECT_EQ(tileNames(page), QStringList({"低尘猫砂", "鸡肉犬粮"}));
    EXPECT_TRUE(field->hasFocus());

    // The new character makes the field " 69009". This edit happens in the narrow layout, so the
    // query now takes the text with its blank, where the edit in the wide layout had dropped it.
    typeText(field, QStringLiteral("9"));
    EXPECT_EQ(page->query(), QStringLiteral(" 69009"));
    EXPECT_TRUE(tileNames(page).isEmpty());

    pageWindow->resize({1440, 900});
    ASSERT_TRUE(page->isWide());
    EXPECT_EQ(field->text(), QStringLiteral(" 69009"));
    EXPECT_TRUE(page->countLabel()->isVisibleTo(page));
    EXPECT_EQ(page->countLabel()->text(), QStringLiteral("0 项"));
}

TEST_F(CatalogPageTest, TheTableResetsOnlyWhenTheFilterChanges) {
    StoreViewModel* vm = experienceStoreWith(catalogue());
    CatalogPage* page = showCatalog(vm, {1440, 900});
    // The spies are attached once the page stands, so resets from building it are not counted.
    QSignalSpy resets(page->table()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy refreshed(page->table()->model(), &QAbstractItemModel::dataChanged);

    typeText(page->searchField()->lineEdit(), QStringLiteral(" "));
    EXPECT_EQ(resets.count(), 0); // the trimmed search is the same

    fakeShop->next = catalogue(12); // a sale moved the stock
    // Loading again brings the same products in the same order with one new stock figure. The rows
    // must be refreshed in place, without the reset that would lose a view's selection.
    testing_support::runTask(vm->initialize());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(refreshed.count(), 1);
    EXPECT_EQ(page->table()->model()->cell(1, 4).text, QStringLiteral("12"));

    // The field now holds " 犬", trimmed to "犬". That keeps the dog food alone, so the rows change
    // and exactly one reset is due.
    typeText(page->searchField()->lineEdit(), QStringLiteral("犬"));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(page->table()->model()->rowCount(), 1);
}
