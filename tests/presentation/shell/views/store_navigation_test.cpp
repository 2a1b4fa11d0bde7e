// The navigation parts on their own: the rail's two forms, the warehouse entry, and the bottom
// bar's selection.

#include "shell_fixture.h"

#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/nav_entry_button.h"
#include "presentation/shell/views/store_navigation.h"

#include <QLabel>
#include <QScrollArea>

using namespace shell_testing;

namespace {

class StoreNavigationTest : public kit_testing::ThemedTest {};

} // namespace

TEST_F(StoreNavigationTest, TheRailStartsCollapsedAndItsToggleExpandsIt) {
    QList<ModuleKey> chosen;
    int searches = 0;
    DesktopStoreNavigation rail(ModuleKey::orders, [&chosen](ModuleKey module) { chosen << module; },
                                [&searches] { ++searches; }, false);
    rail.resize(rail.sizeHint().width(), 800);
    rail.show();
    ShellWindow::settle();
    EXPECT_EQ(rail.findChild<QWidget*>(QStringLiteral("store-navigation-width"))->width(), 64);
    EXPECT_TRUE(rail.groupLabels().isEmpty());
    EXPECT_EQ(rail.toggleButton()->toolTip(), StoreNavigationText::kExpand);
    EXPECT_EQ(rail.searchButton()->toolTip(), StoreNavigationText::kSearch);
    EXPECT_EQ(rail.entry(ModuleKey::cashier)->toolTip(), title(ModuleKey::cashier));
    EXPECT_TRUE(rail.entry(ModuleKey::orders)->isSelected());

    rail.toggleButton()->click();
    ShellWindow::settle();
    EXPECT_EQ(rail.findChild<QWidget*>(QStringLiteral("store-navigation-width"))->width(), 192);
    EXPECT_EQ(rail.groupLabels(), (QStringList{kStoreBusinessGroup, kOperationsGroup}));
    EXPECT_EQ(rail.toggleButton()->toolTip(), StoreNavigationText::kCollapse);
    EXPECT_TRUE(rail.entry(ModuleKey::orders)->isSelected()) << "the selection survives the toggle";

    rail.entry(ModuleKey::orders)->click(); // the current one too
    rail.searchButton()->click();
    EXPECT_EQ(chosen, QList<ModuleKey>{ModuleKey::orders});
    EXPECT_EQ(searches, 1);
}

TEST_F(StoreNavigationTest, TheWarehouseIsOfferedOnlyWithItsViewModel) {
    for (bool showWarehouse : {false, true}) {
        DesktopStoreNavigation rail(ModuleKey::cashier, {}, {}, showWarehouse);
        StoreMenuDrawer drawer(300, showWarehouse, ModuleKey::cashier, QStringLiteral("店"), QStringLiteral("林晓"),
                               QStringLiteral("门店员工"), {}, {});
        EXPECT_EQ(rail.entry(ModuleKey::warehouse) != nullptr, showWarehouse);
        EXPECT_EQ(drawer.row(ModuleKey::warehouse) != nullptr, showWarehouse);
        EXPECT_NE(drawer.row(ModuleKey::settings), nullptr);
    }
    DesktopStoreNavigation rail(ModuleKey::cashier, {}, {}, false);
    rail.setShowWarehouse(true);
    EXPECT_NE(rail.entry(ModuleKey::warehouse), nullptr);
}

TEST_F(StoreNavigationTest, TheBottomBarSelectsMoreForModulesOffTheBar) {
    QList<ModuleKey> chosen;
    int more = 0;
    StoreMobileNavigation bar(ModuleKey::customers, [&chosen](ModuleKey module) { chosen << module; },
                              [&more] { ++more; });
    auto selectedOf = [&bar] {
        QStringList names;
        for (detail::MobileDestination* entry : bar.destinations()) {
            if (entry->isSelected()) {
                names << entry->label();
            }
        }
        return names;
    };
    EXPECT_EQ(selectedOf(), QStringList{QStringLiteral("会员")});
    bar.setSelected(ModuleKey::orders);
    EXPECT_EQ(selectedOf(), QStringList{QStringLiteral("更多")});
    for (detail::MobileDestination* entry : bar.destinations()) {
        EXPECT_EQ(entry->accessibleName(), entry->label());
        entry->click();
    }
    EXPECT_EQ(chosen, (QList<ModuleKey>{ModuleKey::cashier, ModuleKey::reception, ModuleKey::appointments,
                                        ModuleKey::customers}));
    EXPECT_EQ(more, 1);
}

// A rail lower than its list keeps the current module in view: when the module changes, when
// the window is made lower, and after the rail is expanded or collapsed.
TEST_F(StoreNavigationTest, TheCurrentModuleIsScrolledIntoView) {
    DesktopStoreNavigation rail(ModuleKey::cashier, {}, {}, true);
    rail.resize(rail.sizeHint().width(), 760);
    rail.show();
    ShellWindow::settle();
    const auto inView = [&rail](ModuleKey module) {
        ShellWindow::settle();
        NavEntryButton* entry = rail.entry(module);
        auto* scroll = entry ? qobject_cast<QScrollArea*>(entry->parentWidget()->parentWidget()->parentWidget()) : nullptr;
        if (!scroll) {
            return false;
        }
        const QRect box(entry->mapTo(scroll->viewport(), QPoint(0, 0)), entry->size());
        return scroll->viewport()->rect().contains(box);
    };
    ASSERT_TRUE(inView(ModuleKey::cashier));
    ASSERT_FALSE(inView(ModuleKey::settings)) << "the list is longer than the rail";

    rail.setSelected(ModuleKey::settings);
    EXPECT_TRUE(inView(ModuleKey::settings));
    rail.setSelected(ModuleKey::cashier);
    EXPECT_TRUE(inView(ModuleKey::cashier));

    rail.setSelected(ModuleKey::warehouse);
    rail.resize(rail.width(), 480);
    EXPECT_TRUE(inView(ModuleKey::warehouse));
    rail.toggleButton()->click();
    EXPECT_TRUE(inView(ModuleKey::warehouse)) << "expanded";
    rail.resize(rail.width(), 360);
    EXPECT_TRUE(inView(ModuleKey::warehouse));
}
