// Renders the store pages to PNG files under <build>/gallery/ for a person to look at:
// `tests_presentation --gtest_filter='ManagementGallery*'`.

#include "management_fixture.h"

#include "presentation/management/views/boarding_page.h"
#include "presentation/management/views/management_pages.h"
#include "presentation/management/views/reports_page.h"
#include "presentation/management/views/settings_page.h"
#include "presentation/management/views/team_page.h"
#include "presentation/shared/text_scale.h"

using namespace management_testing;

namespace {

class ManagementGallery : public PageTest {};

} // namespace

TEST_F(ManagementGallery, PagesOnTheirOwn) {
    StoreViewModel* vm = experienceStore();
    std::shared_ptr<Clock> pageClock = clock;
    show<ReportsPage>([vm, pageClock] { return new ReportsPage(vm, false, pageClock); }, {1200, 900});
    pageWindow->shoot(QStringLiteral("page-reports-1200x900"));
    show<ReportsPage>([vm, pageClock] { return new ReportsPage(vm, true, pageClock); }, {1200, 900});
    pageWindow->shoot(QStringLiteral("page-shift-1200x900"));
    show<SettingsPage>([vm] { return new SettingsPage(vm, QStringLiteral("https://api.movik.cn/admin-api"), [] {}); },
                       {1200, 1100});
    pageWindow->shoot(QStringLiteral("page-settings-1200x1100"));
    show<TeamPage>([vm] { return new TeamPage(vm); }, {1200, 800});
    pageWindow->shoot(QStringLiteral("page-team-1200x800"));
    show<BoardingPage>([vm] { return new BoardingPage(vm); }, {1200, 900});
    pageWindow->shoot(QStringLiteral("page-boarding-1200x900"));
    show<FollowUpsPage>([vm] { return new FollowUpsPage(vm); }, {1200, 900});
    pageWindow->shoot(QStringLiteral("page-followups-1200x900"));
    show<CatalogPage>([vm] { return new CatalogPage(vm); }, {1440, 900});
    pageWindow->shoot(QStringLiteral("page-catalog-1440x900"));
    pageWindow->resize({1279, 900});
    pageWindow->shoot(QStringLiteral("page-catalog-1279x900"));
}
