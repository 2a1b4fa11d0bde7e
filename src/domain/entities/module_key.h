#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The fourteen modules of a store, in their fixed order. A module's `name` keys the snapshot's
// map of unavailable modules; how a module is shown (title, icon, artwork, navigation group)
// belongs to the presentation's module table (presentation/shared/module_key.h).
enum class ModuleKey {
    reception,
    cashier,
    appointments,
    customers,
    pharmacy,
    boarding,
    catalog,
    warehouse,
    orders,
    followups,
    team,
    shift,
    reports,
    settings,
};

// Every module in enumeration order (the order of the shell's kept workspace pages).
inline constexpr std::array<ModuleKey, 14> kModuleKeys{
    ModuleKey::reception, ModuleKey::cashier,   ModuleKey::appointments, ModuleKey::customers, ModuleKey::pharmacy,
    ModuleKey::boarding,  ModuleKey::catalog,   ModuleKey::warehouse,    ModuleKey::orders,    ModuleKey::followups,
    ModuleKey::team,      ModuleKey::shift,     ModuleKey::reports,      ModuleKey::settings};

// The value's name exactly as the enumeration spells it ("followups"): the key of
// StoreSnapshot::unavailable and the tail of the navigation entries' object names.
QString name(ModuleKey key);

// The module of a name; nothing for any other text.
std::optional<ModuleKey> moduleKeyNamed(QStringView name);
