/*
 * Holds one constant table with a row per module, and answers questions about a module's title,
 * icon, artwork and group by reading its row. The navigation lists are written out by hand below
 * it, because their order differs from the table's. They are built once, on first use, and handed
 * out by reference; offeredModuleGroups() returns a changed copy instead.
 */
#include "presentation/shared/module_key.h"

#include <cstddef>

namespace {

struct ModuleRow {
    ModuleKey key;
    QStringView title;
    ModuleIcon icon;
    QStringView scene;
    bool storeBusiness; // group "门店业务", else "运营管理"
};

// Indexed by the enumeration value.
constexpr std::array<ModuleRow, 14> kRows{{
    {ModuleKey::reception, u"前台接待", {u"space_dashboard", 0xE66B, IconStyle::outlined}, u"outpatient", true},
    {ModuleKey::cashier, u"收银结算", {u"point_of_sale", 0xF17E, IconStyle::rounded}, u"finance", true},
    {ModuleKey::appointments, u"预约排班", {u"calendar_month", 0xEBCC, IconStyle::outlined}, u"appointment", true},
    {ModuleKey::customers, u"客户与宠物", {u"pets", 0xE91D, IconStyle::outlined}, u"membership", true},
    {ModuleKey::pharmacy, u"药房驾驶舱", {u"medication", 0xF033, IconStyle::outlined}, u"pharmacy", true},
    {ModuleKey::boarding, u"住院与寄养", {u"cottage", 0xE587, IconStyle::outlined}, u"inpatient", false},
    {ModuleKey::catalog, u"商品与库存", {u"inventory_2", 0xE1A1, IconStyle::outlined}, u"inventory", false},
    {ModuleKey::warehouse, u"仓库作业", {u"warehouse", 0xEBB8, IconStyle::outlined}, u"inventory", false},
    {ModuleKey::orders, u"订单与售后", {u"receipt_long", 0xEF6E, IconStyle::outlined}, u"commerce", true},
    {ModuleKey::followups, u"会员与回访", {u"favorite_border", 0xE87E, IconStyle::rounded}, u"membership", false},
    {ModuleKey::team, u"部门与员工", {u"badge", 0xEA67, IconStyle::outlined}, u"system", false},
    {ModuleKey::shift, u"收银交班", {u"swap_horiz", 0xE8D4, IconStyle::rounded}, u"finance", false},
    {ModuleKey::reports, u"经营概览", {u"bar_chart", 0xE26B, IconStyle::rounded}, u"operations", false},
    {ModuleKey::settings, u"门店设置", {u"settings", 0xE8B8, IconStyle::outlined}, u"system", false},
}};

// The key is used as an index and is not compared with the row's own key, so rows must stand in
// enumeration order or a module shows another one's title and icon. A value of 14 or more makes
// at() throw.
const ModuleRow& row(ModuleKey key) { return kRows.at(static_cast<std::size_t>(key)); }

} // namespace

QString title(ModuleKey key) { return row(key).title.toString(); }
ModuleIcon icon(ModuleKey key) { return row(key).icon; }
QString scene(ModuleKey key) { return row(key).scene.toString(); }
QString sceneIdleArt(ModuleKey key) { return QStringLiteral("scenes/") + scene(key) + QStringLiteral("-idle"); }
QString sceneEmptyArt(ModuleKey key) { return QStringLiteral("scenes/") + scene(key) + QStringLiteral("-empty"); }
QString groupLabel(ModuleKey key) { return row(key).storeBusiness ? kStoreBusinessGroup : kOperationsGroup; }

// Group membership is stated twice, here and in the table's storeBusiness flag that groupLabel()
// reads. A module that moves or is added must be changed in both places.
const QList<ModuleGroup>& moduleGroups() {
    static const QList<ModuleGroup> groups{
        {kStoreBusinessGroup,
         {ModuleKey::cashier, ModuleKey::reception, ModuleKey::appointments, ModuleKey::customers, ModuleKey::pharmacy,
          ModuleKey::orders}},
        {kOperationsGroup,
         {ModuleKey::catalog, ModuleKey::warehouse, ModuleKey::boarding, ModuleKey::followups, ModuleKey::team,
          ModuleKey::shift, ModuleKey::reports, ModuleKey::settings}},
    };
    return groups;
}

QList<ModuleGroup> offeredModuleGroups(bool showWarehouse) {
    // A copy, so that removing the warehouse leaves the shared static list whole for later
    // callers.
    QList<ModuleGroup> groups = moduleGroups();
    if (!showWarehouse) {
        for (ModuleGroup& group : groups) {
            group.modules.removeAll(ModuleKey::warehouse);
        }
    }
    return groups;
}

// The entry without a module must stay last, since mobileDestinationIndex() falls back to the last
// position.
const QList<MobileDestination>& mobileDestinations() {
    static const QList<MobileDestination> destinations{
        {ModuleKey::cashier, QStringLiteral("收银"), icon(ModuleKey::cashier)},
        {ModuleKey::reception, QStringLiteral("接待"), icon(ModuleKey::reception)},
        {ModuleKey::appointments, QStringLiteral("预约"), icon(ModuleKey::appointments)},
        {ModuleKey::customers, QStringLiteral("会员"), icon(ModuleKey::customers)},
        {std::nullopt, QStringLiteral("更多"), {u"grid_view", 0xE9B0, IconStyle::rounded}},
    };
    return destinations;
}

int mobileDestinationIndex(ModuleKey current) {
    const QList<MobileDestination>& destinations = mobileDestinations();
    for (int index = 0; index < destinations.size(); ++index) {
        // An empty optional equals no key, so the "更多" entry cannot match here. Customers gives 3;
        // pharmacy matches nothing and gets 4 from the fallback.
        if (destinations.at(index).module == current) {
            return index;
        }
    }
    return static_cast<int>(destinations.size()) - 1;
}
