// The store shell's decisions as tables: layout thresholds, page precedence by mode, the overlay,
// the keep rule, the module header and the refresh; and the module search's matching.

#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/store_shell_rules.h"

#include <gtest/gtest.h>

namespace {

// Joins the names with single blanks in list order, so one string comparison checks the order as
// well as the members. An empty list gives an empty string.
std::string names(const QList<ModuleKey>& modules) {
    QStringList list;
    for (ModuleKey module : modules) {
        list << name(module);
    }
    return list.join(' ').toStdString();
}

} // namespace

TEST(StoreShellRules, LayoutThresholdsAreInclusive) {
    // One window size and text scale with the four answers expected for it. The last one is
    // compared with moduleHeaderRoom, which speaks of the window's size only and not of the module
    // shown.
    struct Case {
        QSize size;
        qreal scale;
        bool desktop;
        bool keyboardHelp;
        bool date;
        bool moduleHeader;
    };
    // Rows sit on both sides of an edge. Desktop needs 700 x 500 and a scale of at most 1.5: 699
    // or 499 fails, and so does 1.6. The date needs a width of 1000 in either layout. Keyboard
    // help needs desktop and 1280. The header needs desktop and a height of 640, whatever the
    // width.
    const std::vector<Case> cases{
        {{700, 500}, 1.0, true, false, false, false},
        {{700, 500}, 1.5, true, false, false, false},
        {{699, 500}, 1.0, false, false, false, false},
        {{700, 499}, 1.0, false, false, false, false},
        {{1440, 900}, 1.6, false, false, true, false}, // large text alone makes it compact
        {{1279, 900}, 1.0, true, false, true, true},
        {{1280, 900}, 1.0, true, true, true, true},
        {{999, 900}, 1.0, true, false, false, true},
        {{1000, 900}, 1.0, true, false, true, true},
        {{1000, 480}, 1.0, false, false, true, false}, // the date also in the compact layout
        {{1300, 480}, 1.0, false, false, true, false}, // no keyboard help in the compact layout
        {{1440, 640}, 1.0, true, true, true, true},
        {{1440, 639}, 1.0, true, true, true, false}, // the title moves into the top bar
        {{758, 554}, 1.0, true, false, false, false}, // the smallest window, inside its frame
    };
    for (const Case& c : cases) {
        const StoreShellLayout layout = storeShellLayout(c.size, c.scale);
        const std::string label = std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + "@" +
                                  std::to_string(c.scale);
        EXPECT_EQ(layout.desktop, c.desktop) << label;
        EXPECT_EQ(layout.keyboardHelp, c.keyboardHelp) << label;
        EXPECT_EQ(layout.date, c.date) << label;
        EXPECT_EQ(layout.moduleHeaderRoom, c.moduleHeader) << label;
    }
}

TEST(StoreShellRules, PagePrecedenceByModeAndViewModels) {
    // The live store starts with six unavailable entries. Reception is among them on purpose: its
    // row expects the normal page all the same, while catalog with the same kind of entry is
    // blocked.
    ShellPageContext live;
    live.live = true;
    live.unavailable.insert(QStringLiteral("cashier"), QStringLiteral("x"));
    live.unavailable.insert(QStringLiteral("catalog"), QStringLiteral("x"));
    live.unavailable.insert(QStringLiteral("pharmacy"), QStringLiteral("x"));
    live.unavailable.insert(QStringLiteral("appointments"), QStringLiteral("x"));
    live.unavailable.insert(QStringLiteral("reception"), QStringLiteral("x"));
    live.unavailable.insert(QStringLiteral("warehouse"), QStringLiteral("x"));

    // Copies the unavailable entries along with the mode, so its rows prove that a view model's
    // page is chosen although the module is marked unavailable.
    ShellPageContext allLive = live;
    allLive.appointments = allLive.payments = allLive.collection = allLive.retail = allLive.prescriptions = true;
    allLive.warehouse = true;

    // The live flag is not set here. The one entry shows that an unavailable module is blocked in
    // this mode too, appointments included, while a live store shows appointments on the reception
    // page instead.
    ShellPageContext experience;
    experience.unavailable.insert(QStringLiteral("appointments"), QStringLiteral("x"));

    ShellPageContext experienceWithWarehouse = experience;
    experienceWithWarehouse.warehouse = true;

    // A live store whose orders section failed, with and without the workspaces beside the order
    // records.
    ShellPageContext ordersFailed = live;
    // Orders are not in the shared live context, so that the plain live row can show the store
    // page and this one the failure.
    ordersFailed.unavailable.insert(QStringLiteral("orders"), QStringLiteral("x"));
    ShellPageContext ordersWithPickup = ordersFailed;
    ordersWithPickup.mallPickup = true;
    ShellPageContext ordersWithPlatform = ordersFailed;
    ordersWithPlatform.onlineOrders = true;
    ShellPageContext experienceWithPickup = experience;
    experienceWithPickup.mallPickup = true;

    // With all flags set the counter sale takes the cashier, which would hide these two pages;
    // each gets a context in which its flag stands alone.
    ShellPageContext collectionOnly = live;
    collectionOnly.collection = true;
    ShellPageContext paymentsOnly = live;
    paymentsOnly.payments = true;

    // The context is held by pointer: rows share the locals above, which outlive the table.
    struct Case {
        const char* label;
        ModuleKey module;
        const ShellPageContext* context;
        ShellPage page;
    };
    // Read by module, the rows give the order of choice. Warehouse: its view model, then an
    // unavailable entry, then the empty page. Live cashier: the counter sale before the other two
    // pages, and the unavailable page when no view model is there. Orders: either mall pick-up or
    // platform orders opens the workspace, even over a failed section; without them the entry
    // decides between the unavailable page and the store page.
    const std::vector<Case> cases{
        {"warehouse view model wins over an unavailable entry", ModuleKey::warehouse, &allLive, ShellPage::warehouseWorkspace},
        {"warehouse view model in experience mode", ModuleKey::warehouse, &experienceWithWarehouse, ShellPage::warehouseWorkspace},
        {"warehouse without its view model", ModuleKey::warehouse, &experience, ShellPage::warehouseEmpty},
        {"live warehouse without its view model, marked unavailable", ModuleKey::warehouse, &live, ShellPage::unavailable},
        {"live cashier with collection and counter sale", ModuleKey::cashier, &allLive, ShellPage::retailWorkspace},
        {"live cashier with collection alone", ModuleKey::cashier, &collectionOnly, ShellPage::collectionPage},
        {"live cashier with payment verification alone", ModuleKey::cashier, &paymentsOnly, ShellPage::paymentVerification},
        {"live cashier without view models", ModuleKey::cashier, &live, ShellPage::unavailable},
        {"live pharmacy with prescriptions", ModuleKey::pharmacy, &allLive, ShellPage::prescriptionWorkbench},
        {"live pharmacy without", ModuleKey::pharmacy, &live, ShellPage::unavailable},
        {"live appointments with its view model", ModuleKey::appointments, &allLive, ShellPage::appointmentWorkbench},
        {"live appointments, failed section, no view model", ModuleKey::appointments, &live, ShellPage::receptionAppointments},
        {"live reception is never unavailable", ModuleKey::reception, &live, ShellPage::reception},
        {"live catalog", ModuleKey::catalog, &live, ShellPage::unavailable},
        {"live reports", ModuleKey::reports, &live, ShellPage::storePage},
        {"experience appointments entry", ModuleKey::appointments, &experience, ShellPage::unavailable},
        {"experience cashier", ModuleKey::cashier, &experience, ShellPage::storePage},
        {"experience pharmacy", ModuleKey::pharmacy, &experience, ShellPage::pharmacyDashboard},
        {"experience reception", ModuleKey::reception, &experience, ShellPage::reception},
        {"live orders alone, failed section", ModuleKey::orders, &ordersFailed, ShellPage::unavailable},
        {"live orders alone", ModuleKey::orders, &live, ShellPage::storePage},
        {"failed orders beside mall pick-up", ModuleKey::orders, &ordersWithPickup, ShellPage::ordersWorkspace},
        {"failed orders beside platform orders", ModuleKey::orders, &ordersWithPlatform, ShellPage::ordersWorkspace},
        {"experience orders beside mall pick-up", ModuleKey::orders, &experienceWithPickup, ShellPage::ordersWorkspace},
        {"mall pick-up changes no other module", ModuleKey::catalog, &ordersWithPickup, ShellPage::unavailable},
        {"experience orders and customers", ModuleKey::customers, &experience, ShellPage::storePage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shellPageFor(c.module, *c.context), c.page) << c.label;
    }
}

TEST(StoreShellRules, OverlayKeepHeaderAndRefresh) {
    // Pages on view models of their own are never covered; the others while loading or failed.
    EXPECT_EQ(shellOverlayFor(ShellPage::retailWorkspace, true, true), ShellOverlay::none);
    // The second argument is the loading state and the third the failure. This page stays
    // uncovered even while the store loads.
    EXPECT_EQ(shellOverlayFor(ShellPage::appointmentWorkbench, true, false), ShellOverlay::none);
    // With both flags set loading wins, so a reload after a failure shows progress and not the old
    // failure. The unavailable page is covered like any store page.
    EXPECT_EQ(shellOverlayFor(ShellPage::unavailable, true, true), ShellOverlay::loading);
    EXPECT_EQ(shellOverlayFor(ShellPage::storePage, false, true), ShellOverlay::failure);
    // Neither flag, no overlay, also for a page that could be covered.
    EXPECT_EQ(shellOverlayFor(ShellPage::warehouseEmpty, false, false), ShellOverlay::none);
    // The orders workspace shows the store's state inside its tab.
    EXPECT_EQ(shellOverlayFor(ShellPage::ordersWorkspace, true, false), ShellOverlay::none);
    EXPECT_EQ(shellOverlayFor(ShellPage::ordersWorkspace, false, true), ShellOverlay::none);

    // The second argument is the live mode. The cashier page is kept in experience mode and
    // rebuilt in a live store; warehouse is rebuilt even outside live mode, and orders are kept
    // even in it.
    EXPECT_TRUE(shellKeepsPage(ModuleKey::cashier, false));
    EXPECT_FALSE(shellKeepsPage(ModuleKey::cashier, true));
    EXPECT_FALSE(shellKeepsPage(ModuleKey::pharmacy, true));
    EXPECT_FALSE(shellKeepsPage(ModuleKey::warehouse, false));
    EXPECT_TRUE(shellKeepsPage(ModuleKey::orders, true));

    // Pharmacy hides the header only when all three flags are false; the next three lines set one
    // flag at a time to show that each is enough. Reports need none of them.
    EXPECT_FALSE(shellShowsModuleHeader(ModuleKey::pharmacy, false, false, false));
    EXPECT_TRUE(shellShowsModuleHeader(ModuleKey::pharmacy, true, false, false));
    EXPECT_TRUE(shellShowsModuleHeader(ModuleKey::pharmacy, false, true, false));
    EXPECT_TRUE(shellShowsModuleHeader(ModuleKey::pharmacy, false, false, true));
    EXPECT_TRUE(shellShowsModuleHeader(ModuleKey::reports, false, false, false));

    ShellPageContext live;
    live.live = true;
    // Retail is left out: the cashier row below shows that collection alone already leads to the
    // cashier's own refresh. Payments are set too, and collection goes before them.
    ShellPageContext full = live;
    full.appointments = full.collection = full.prescriptions = full.warehouse = full.payments = true;
    ShellPageContext paymentsOnly = live;
    paymentsOnly.payments = true;
    // Busy and loading are passed straight to shellRefreshFor; the expected value says which view
    // model reloads, or that the request is dropped.
    struct Case {
        ModuleKey module;
        const ShellPageContext* context;
        bool busy;
        bool loading;
        ShellRefresh refresh;
    };
    // The appointments view model is refreshed even with both flags set, while the same module
    // without it falls under the store's rule and is dropped during a load. A busy cashier drops
    // the request as well. Without a matching view model the module refreshes the store, as the
    // last row shows for a live cashier.
    const std::vector<Case> cases{
        {ModuleKey::appointments, &full, true, true, ShellRefresh::appointments}, // no other condition
        {ModuleKey::appointments, &live, false, true, ShellRefresh::dropped},
        {ModuleKey::cashier, &full, true, false, ShellRefresh::dropped},
        {ModuleKey::cashier, &full, false, false, ShellRefresh::cashier},
        {ModuleKey::cashier, &paymentsOnly, false, false, ShellRefresh::payments},
        {ModuleKey::pharmacy, &full, false, false, ShellRefresh::prescriptions},
        {ModuleKey::warehouse, &full, false, false, ShellRefresh::warehouse},
        {ModuleKey::reports, &full, false, false, ShellRefresh::store},
        {ModuleKey::cashier, &live, false, false, ShellRefresh::store},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shellRefreshFor(c.module, *c.context, c.busy, c.loading), c.refresh) << name(c.module).toStdString();
    }
}

// Each query is matched against the candidates with and without the warehouse. The expected string
// also fixes the order, which is that of the candidates and not of how well they match.
TEST(StoreModuleSearch, MatchesTrimmedQueryInCandidateOrder) {
    struct Case {
        QString query;
        bool warehouse;
        std::string matches;
    };
    // A null query matches everything: 13 modules, or 14 with the warehouse, which then stands
    // between catalog and boarding. Blanks around a query are cut, so the third row finds the same
    // modules as the bare word would. The warehouse is found only if it is a candidate at all.
    const std::vector<Case> cases{
        {QString(), false,
         "cashier reception appointments customers pharmacy orders catalog boarding followups team shift reports settings"},
        {QString(), true,
         "cashier reception appointments customers pharmacy orders catalog warehouse boarding followups team shift reports "
         "settings"},
        {QStringLiteral(" 收银 "), false, "cashier shift"},
        {QStringLiteral("会员"), false, "followups"}, // customers is "客户与宠物", though the bar calls it 会员
        {QStringLiteral("仓库"), false, ""},
        {QStringLiteral("仓库"), true, "warehouse"},
        {QStringLiteral("收 银"), false, ""}, // inner blanks are part of the query
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(storeModuleSearchMatches(c.query, c.warehouse)), c.matches) << c.query.toStdString();
    }
}
