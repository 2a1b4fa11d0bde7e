// Renders the store pages in the store shell to PNG files under <build>/gallery/ for a person to
// look at: `tests_presentation --gtest_filter='ManagementGallery*'`.

#include "management_fixture.h"

#include "presentation/management/views/management_pages.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/workspace_pages.h"

using namespace management_testing;

namespace {

const std::vector<std::pair<ModuleKey, const char*>> kPages{
    {ModuleKey::reports, "reports"}, {ModuleKey::shift, "shift"},         {ModuleKey::settings, "settings"},
    {ModuleKey::team, "team"},       {ModuleKey::boarding, "boarding"},   {ModuleKey::followups, "followups"},
    {ModuleKey::catalog, "catalog"},
};

class ManagementGallery : public PageTest {
protected:
    void shootShell(const QString& name) {
        ShellWindow::settle();
        EXPECT_TRUE(window->window.grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }
    void shootPages(const QString& suffix) {
        for (const auto& [module, name] : kPages) {
            window->shell->navigate(module);
            shootShell(QStringLiteral("store-page-%1-%2").arg(QString::fromLatin1(name), suffix));
        }
    }
};

} // namespace

TEST_F(ManagementGallery, ExperiencePagesAtBothSizes) {
    StoreViewModel* vm = experienceStore();
    open(vm, {1440, 900});
    shootPages(QStringLiteral("1440x900"));

    window->shell->navigate(ModuleKey::shift);
    ShellWindow::settle();
    click(window->shell->workspace()->currentPage()->findChild<QAbstractButton*>(QStringLiteral("shift-check-handover")));
    shootShell(QStringLiteral("store-sheet-handover-1440x900"));
    window->sheet()->dismiss();

    window->shell->navigate(ModuleKey::followups);
    ShellWindow::settle();
    click(window->shell->workspace()->currentPage()->findChild<QAbstractButton*>(QStringLiteral("follow-up-record")));
    click(window->sheet()->findChild<QAbstractButton*>(QStringLiteral("follow-up-save")));
    shootShell(QStringLiteral("store-sheet-follow-up-refused-1440x900"));
    window->sheet()->dismiss();

    window->shell->navigate(ModuleKey::catalog);
    window->resize({1280, 860});
    shootShell(QStringLiteral("store-page-catalog-1280x860"));
    window->resize({1279, 860});
    shootShell(QStringLiteral("store-page-catalog-1279x860"));
}

TEST_F(ManagementGallery, ExperiencePagesInTheCompactLayout) {
    ScopedTextScale large(1.6);
    StoreViewModel* vm = experienceStore();
    open(vm, {1080, 760});
    shootPages(QStringLiteral("compact-1080x760"));
}

TEST_F(ManagementGallery, LiveSettingsAndReports) {
    auto data = std::make_shared<StoreSnapshot>();
    data->paidAmount = 56800;
    data->paidOrders = 7;
    data->metricDescription = QStringLiteral("今日实收，按支付时间统计");
    StoreViewModel* vm = liveStoreWith(data);
    open(vm, {1440, 900});
    window->shell->navigate(ModuleKey::reports);
    shootShell(QStringLiteral("store-page-live-reports-1440x900"));
    window->shell->navigate(ModuleKey::settings);
    shootShell(QStringLiteral("store-page-live-settings-1440x900"));
}
