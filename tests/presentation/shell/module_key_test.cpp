/*
 * Pins down the fixed tables that describe the shell's modules: their names, titles, scenes and
 * icons, their grouping in the navigation, and the mobile bar. The tests share no state and call
 * the lookup functions directly. Lists are compared whole and in order, so adding, removing or
 * moving a module means updating the expected lists and counts here. The last test checks the
 * icons of both the modules and the mobile bar against the icon font.
 */
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/module_key.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>
#include <QSet>

namespace {

// Names keep the order of the modules, so comparing them checks order as well as membership, and a
// failure prints readable text.
QStringList namesOf(const QList<ModuleKey>& modules) {
    QStringList names;
    for (ModuleKey module : modules) {
        names << name(module);
    }
    return names;
}

} // namespace

TEST(ModuleTable, NamesTitlesAndScenes) {
    QStringList names;
    QSet<QString> scenes;
    for (ModuleKey module : kModuleKeys) {
        names << name(module);
        scenes.insert(scene(module));
        // The round trip also proves the names distinct: if two modules shared one, at least one
        // of them would come back as the other.
        EXPECT_EQ(moduleKeyNamed(name(module)), module) << name(module).toStdString();
        EXPECT_FALSE(title(module).isEmpty());
    }
    EXPECT_EQ(names, (QStringList{"reception", "cashier", "appointments", "customers", "pharmacy", "boarding", "catalog",
                                  "warehouse", "orders", "followups", "team", "shift", "reports", "settings"}));
    // Fourteen modules use ten scenes, so some share one.
    EXPECT_EQ(scenes.size(), 10);
    // The lookup is case-sensitive: "reception" is found, "Reception" is not.
    EXPECT_FALSE(moduleKeyNamed(u"Reception").has_value());
    EXPECT_EQ(title(ModuleKey::pharmacy), QStringLiteral("药房驾驶舱"));
    EXPECT_EQ(title(ModuleKey::followups), QStringLiteral("会员与回访"));
    // Art is named after the scene, not the module: reception leads to outpatient and warehouse to
    // inventory.
    EXPECT_EQ(sceneIdleArt(ModuleKey::reception), QStringLiteral("scenes/outpatient-idle"));
    EXPECT_EQ(sceneEmptyArt(ModuleKey::warehouse), QStringLiteral("scenes/inventory-empty"));
    EXPECT_EQ(groupLabel(ModuleKey::orders), QStringLiteral("门店业务"));
    EXPECT_EQ(groupLabel(ModuleKey::boarding), QStringLiteral("运营管理"));
    EXPECT_EQ(icon(ModuleKey::cashier).name, u"point_of_sale");
    EXPECT_EQ(icon(ModuleKey::cashier).style, IconStyle::rounded);
}

TEST(ModuleTable, GroupsOfferCashierFirstAndWarehouseOnlyWhenThere) {
    const QList<ModuleGroup> all = offeredModuleGroups(true);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).label, QStringLiteral("门店业务"));
    EXPECT_EQ(namesOf(all.at(0).modules),
              (QStringList{"cashier", "reception", "appointments", "customers", "pharmacy", "orders"}));
    EXPECT_EQ(namesOf(all.at(1).modules), (QStringList{"catalog", "warehouse", "boarding", "followups", "team",
                                                       "shift", "reports", "settings"}));
    QSet<ModuleKey> offered;
    for (const ModuleGroup& group : all) {
        for (ModuleKey module : group.modules) {
            offered.insert(module);
            // The label looked up for a module must agree with the group that offers it, so a
            // module listed in both groups would fail in one of them.
            EXPECT_EQ(groupLabel(module), group.label);
        }
    }
    // The set drops duplicates, so 6 and 8 entries adding up to 14 means that no module is left
    // out.
    EXPECT_EQ(offered.size(), 14);

    const QList<ModuleGroup> withoutWarehouse = offeredModuleGroups(false);
    EXPECT_EQ(namesOf(withoutWarehouse.at(1).modules),
              (QStringList{"catalog", "boarding", "followups", "team", "shift", "reports", "settings"}));
    // Leaving out the warehouse shortens the second group from 8 to 7 and must not disturb the
    // first.
    EXPECT_EQ(withoutWarehouse.at(0).modules, all.at(0).modules);

    EXPECT_EQ(namesOf(QList<ModuleKey>(kShortcutModules.begin(), kShortcutModules.end())),
              namesOf(all.at(0).modules));
}

TEST(ModuleTable, MobileBarSelectsMoreForModulesNotOnIt) {
    const QList<MobileDestination>& bar = mobileDestinations();
    ASSERT_EQ(bar.size(), 5);
    EXPECT_EQ(bar.at(0).label, QStringLiteral("收银"));
    EXPECT_EQ(bar.at(3).label, QStringLiteral("会员"));
    // The last entry stands for no module. Modules without a place of their own, such as orders
    // and warehouse, select its index, 4.
    EXPECT_FALSE(bar.at(4).module.has_value());
    EXPECT_EQ(bar.at(4).label, QStringLiteral("更多"));
    EXPECT_EQ(mobileDestinationIndex(ModuleKey::cashier), 0);
    EXPECT_EQ(mobileDestinationIndex(ModuleKey::customers), 3);
    EXPECT_EQ(mobileDestinationIndex(ModuleKey::orders), 4);
    EXPECT_EQ(mobileDestinationIndex(ModuleKey::warehouse), 4);
}

// Every code point names a glyph of the bundled icon font.
TEST(ModuleTable, IconsExistInTheIconFont) {
    QFont font(BrandIcons::fontFamily());
    // A raw font is one physical font without fallback, so a missing glyph cannot be hidden by
    // another font that has it.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    QList<ModuleIcon> icons;
    for (ModuleKey module : kModuleKeys) {
        icons << icon(module);
    }
    for (const MobileDestination& destination : mobileDestinations()) {
        icons << destination.icon;
    }
    for (const ModuleIcon& glyph : icons) {
        // QChar holds a single UTF-16 unit, so this check suits code points up to U+FFFF.
        EXPECT_TRUE(raw.supportsCharacter(QChar(glyph.codePoint))) << glyph.name.toString().toStdString();
    }
}
