// The store pages inside the store shell: which page each module shows, the role switch seen by
// the shell, and the catalogue's Ctrl+F.

#include "management_fixture.h"

#include "presentation/customers/views/customers_page.h"
#include "presentation/management/views/boarding_page.h"
#include "presentation/management/views/management_pages.h"
#include "presentation/management/views/management_texts.h"
#include "presentation/management/views/reports_page.h"
#include "presentation/management/views/settings_page.h"
#include "presentation/management/views/team_page.h"
#include "presentation/shell/views/module_placeholder_page.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QLineEdit>

using namespace management_testing;

namespace {

// Opens the store shell over a store view model, moves it between modules and checks which page
// widget the workspace then holds. current() asks the workspace afresh at every call, so a page
// pointer taken before a navigation says nothing about the page after it. The loops therefore
// navigate, let the window settle, and only then read the page. Tests about a single page navigate
// the view model before open(), so the shell comes up on that page.
class StorePagesInShellTest : public PageTest {
protected:
    QWidget* current() const { return window->shell->workspace()->currentPage(); }
};

} // namespace

TEST_F(StorePagesInShellTest, EachStoreModuleShowsItsPage) {
    StoreViewModel* vm = experienceStore();
    open(vm);
    // Names a page by its class, and by its object name when none of the classes match, as for the
    // reception, pharmacy and cashier pages. One class serves both reports and shift, so isShift()
    // has to tell them apart. A null page passes through all the casts as null and ends as "none".
    const auto kindOf = [](QWidget* page) -> std::string {
        if (auto* reports = qobject_cast<ReportsPage*>(page)) {
            return reports->isShift() ? "shift" : "reports";
        }
        if (qobject_cast<SettingsPage*>(page)) return "settings";
        if (qobject_cast<TeamPage*>(page)) return "team";
        if (qobject_cast<BoardingPage*>(page)) return "boarding";
        if (qobject_cast<FollowUpsPage*>(page)) return "followups";
        if (qobject_cast<CatalogPage*>(page)) return "catalog";
        if (qobject_cast<CustomersPage*>(page)) return "customers";
        if (qobject_cast<OrdersPage*>(page)) return "orders";
        if (qobject_cast<ModulePlaceholderPage*>(page)) return "placeholder";
        return page ? page->objectName().toStdString() : "none";
    };
    // Reception and appointments expect the same object name. No module expects "placeholder", so
    // one that falls back to the placeholder page fails with that word in the message.
    const std::vector<std::pair<ModuleKey, std::string>> cases{
        {ModuleKey::reports, "reports"},     {ModuleKey::shift, "shift"},   {ModuleKey::settings, "settings"},
        {ModuleKey::team, "team"},           {ModuleKey::boarding, "boarding"}, {ModuleKey::followups, "followups"},
        {ModuleKey::catalog, "catalog"},     {ModuleKey::customers, "customers"},
        {ModuleKey::orders, "orders"},       {ModuleKey::reception, "reception-page"},
        {ModuleKey::appointments, "reception-page"}, {ModuleKey::pharmacy, "pharmacy-page"}, {ModuleKey::cashier, "cashier-page"},
    };
    for (const auto& [module, kind] : cases) {
        window->shell->navigate(module);
        ShellWindow::settle();
        EXPECT_EQ(kindOf(current()), kind) << name(module).toStdString();
    }
    // The settings page has the shell's back-end address.
    window->shell->navigate(ModuleKey::settings);
    EXPECT_EQ(textsOf(current(), QStringLiteral("settings-server")), QStringList{"https://api.example.cn/admin-api"});
}

TEST_F(StorePagesInShellTest, ALiveStoreShowsOnlyItsOpenPagesAndTheLoadersReasonsElsewhere) {
    // The snapshot is default-constructed: the reasons expected below must appear without any
    // records set up here.
    StoreViewModel* vm = liveStoreWith(std::make_shared<StoreSnapshot>());
    open(vm);
    struct Case {
        ModuleKey module;
        const char* page; // the page's class, or the reason of the unavailable state
    };
    const std::vector<Case> cases{
        {ModuleKey::orders, "orders"},
        {ModuleKey::reports, "reports"},
        {ModuleKey::team, "team"},
        {ModuleKey::settings, "settings"},
        {ModuleKey::cashier, "门店收款服务尚未开通，请联系管理员完成配置。"},
        {ModuleKey::customers, "客户与宠物的门店访问范围尚未开通。"},
        {ModuleKey::catalog, "当前门店尚未配置可售商品与服务项目。"},
    };
    for (const Case& c : cases) {
        window->shell->navigate(c.module);
        ShellWindow::settle();
        QWidget* page = current();
        // The object name is only the starting value. A page of an unexpected class keeps it, so
        // the failure message says what was really there; the unavailable state replaces it with
        // the reason shown to the user.
        std::string shown = page ? page->objectName().toStdString() : "none";
        if (qobject_cast<OrdersPage*>(page)) shown = "orders";
        if (qobject_cast<ReportsPage*>(page)) shown = "reports";
        if (qobject_cast<TeamPage*>(page)) shown = "team";
        if (qobject_cast<SettingsPage*>(page)) shown = "settings";
        if (page && page->objectName() == QStringLiteral("shell-unavailable")) {
            shown = page->findChild<EmptyState*>()->text().toStdString();
        }
        EXPECT_EQ(shown, c.page) << name(c.module).toStdString();
    }
    // The loop ended on the catalogue, so the orders page is fetched by its key and not through
    // current(). With no pick-up view model given to the shell, it is a bare OrdersPage without
    // tabs around it.
    auto* orders = qobject_cast<OrdersPage*>(window->shell->workspace()->page(ModuleKey::orders));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->heading()->subtitle(), OrdersText::kLiveSubtitle);
}

TEST_F(StorePagesInShellTest, ChoosingThePharmacistRoleChangesTheShellsPillAndDispensingAtOnce) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::settings);
    open(vm);
    auto* page = qobject_cast<SettingsPage*>(current());
    ASSERT_TRUE(page);
    auto* shellPill = window->part<StatusPill>(QStringLiteral("shell-role"));
    // The state before the click is checked too, so that the later values can only come from the
    // choice of role.
    EXPECT_EQ(shellPill->text(), QStringLiteral("前台收银"));
    EXPECT_FALSE(vm->canDispense());
    // Chips are picked by position: index 1 must stay the pharmacist, or this test chooses another
    // role.
    click(page->roleChips()[1]);
    EXPECT_EQ(page->rolePill()->text(), QStringLiteral("药房药师"));
    EXPECT_EQ(shellPill->text(), QStringLiteral("药房药师"));
    EXPECT_TRUE(vm->canDispense());
}

TEST_F(StorePagesInShellTest, SigningOutFromTheSettingsPageGoesThroughTheShell) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::settings);
    open(vm);
    auto* logout = current()->findChild<QAbstractButton*>(QStringLiteral("settings-logout"));
    // The button only opens the confirmation; the counter rises once the sheet's action is
    // pressed.
    click(logout);
    click(window->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-action")));
    EXPECT_EQ(logouts, 1);

    // The composition root lets go of the shell while the confirmation is open: the
    // confirmation goes with it, unanswered.
    click(logout);
    ASSERT_NE(window->sheet(), nullptr);
    window->shell->detach();
    ShellWindow::settle();
    EXPECT_EQ(window->sheet(), nullptr);
    // Still the one sign-out from the first round: closing the sheet by detaching counts neither
    // as a yes nor as a second request.
    EXPECT_EQ(logouts, 1);
}

TEST_F(StorePagesInShellTest, CtrlFSearchesTheCatalogueAndNothingElsewhere) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::catalog);
    open(vm);
    auto* catalog = qobject_cast<CatalogPage*>(current());
    ASSERT_TRUE(catalog);
    // Focus starts on the shell itself, so the search field can only have received it from the
    // shortcut.
    window->shell->setFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), catalog->searchField()->lineEdit());

    window->shell->navigate(ModuleKey::team);
    ShellWindow::settle();
    window->shell->setFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->shell.data()) << "the shell's own Ctrl+F moves no focus";
}
