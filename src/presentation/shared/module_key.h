#pragma once

#include "domain/entities/module_key.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// How the modules of a store (domain/entities/module_key.h) are shown: every list of modules
// (rail, drawer, mobile bar, module search, shortcuts, kept pages) comes from this table.

// The style of a Material Icons glyph as the brand names it. The icon font carries one style;
// the style stays with the icon so that a font with the outlined and rounded sets can follow.
enum class IconStyle { outlined, rounded };

// A Material Icons glyph: its published name, its code point in the icon font and its style.
struct ModuleIcon {
    QStringView name;
    char16_t codePoint = 0;
    IconStyle style = IconStyle::outlined;
};

// The module's Chinese title ("前台接待").
QString title(ModuleKey key);
ModuleIcon icon(ModuleKey key);
// The word that picks the module's artwork ("outpatient").
QString scene(ModuleKey key);
// "scenes/" + scene + "-idle": the artwork of the desktop module header.
QString sceneIdleArt(ModuleKey key);
// "scenes/" + scene + "-empty": the artwork of the module's empty states.
QString sceneEmptyArt(ModuleKey key);
// The label of the navigation group the module belongs to.
QString groupLabel(ModuleKey key);

// A navigation group: its label and its modules in the order they are offered.
struct ModuleGroup {
    QString label;
    QList<ModuleKey> modules;
};

inline const QString kStoreBusinessGroup = QStringLiteral("门店业务");
inline const QString kOperationsGroup = QStringLiteral("运营管理");

// The two groups in their order, every module included.
const QList<ModuleGroup>& moduleGroups();
// The groups as the rail, the drawer and the module search offer them: the warehouse module only
// when the session has a warehouse view model.
QList<ModuleGroup> offeredModuleGroups(bool showWarehouse);

// Ctrl+1 to Ctrl+6, in this order: the first group.
inline constexpr std::array<ModuleKey, 6> kShortcutModules{ModuleKey::cashier,   ModuleKey::reception,
                                                           ModuleKey::appointments, ModuleKey::customers,
                                                           ModuleKey::pharmacy,  ModuleKey::orders};

// One destination of the mobile bottom bar: a module with a short label, or (no module) the
// "more" entry, which opens the menu drawer.
struct MobileDestination {
    std::optional<ModuleKey> module;
    QString label;
    ModuleIcon icon;
};

// The four module destinations, then "更多".
const QList<MobileDestination>& mobileDestinations();
// The index in mobileDestinations() of the entry shown as selected for the current module: its
// own, or "更多" for a module that is not on the bar.
int mobileDestinationIndex(ModuleKey current);
