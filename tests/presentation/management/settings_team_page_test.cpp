/*
 * Checks which account, role and device texts the settings page shows, when its role chips and
 * sign-out act, and how the team page lists staff. Settings tests drive the page by clicks and
 * read the result from both the widgets and the store, since a role change has to reach the two
 * together. Sign-out goes through a callback that counts calls, so a test can tell a confirmed
 * exit from a dropped one. The team tests compare a store with staff to one reloaded without any.
 */
#include "management_fixture.h"

#include "presentation/management/views/settings_page.h"
#include "presentation/management/views/team_page.h"

using namespace management_testing;

namespace {

class SettingsPageTest : public PageTest {
protected:
    SettingsPage* showSettings(StoreViewModel* vm, QSize size = {1440, 900}) {
        return show<SettingsPage>(
            [this, vm] {
                // The server address is handed in and must show unchanged on the page. The
                // callback captures the fixture, so the page may call it only while the fixture
                // lives.
                return new SettingsPage(vm, QStringLiteral("https://api.example.cn/admin-api"), [this] { ++logouts; });
            },
            size);
    }
    // Writes each chip as its text, with "*" if selected and "(off)" if disabled. A selected chip
    // that cannot be used reads "前台收银*(off)", so one comparison covers choice, state and order.
    static QStringList chipStates(const SettingsPage* page) {
        QStringList states;
        for (const SelectionChip* chip : page->roleChips()) {
            states << chip->text() + (chip->isSelected() ? QStringLiteral("*") : QString()) +
                          (chip->isEnabled() ? QString() : QStringLiteral("(off)"));
        }
        return states;
    }
};

using TeamPageTest = PageTest;

} // namespace

TEST_F(SettingsPageTest, ExperienceRoleChipsSwitchTheRoleEverywhereAtOnce) {
    StoreViewModel* vm = experienceStore();
    SettingsPage* page = showSettings(vm);
    EXPECT_EQ(textsOf(page, QStringLiteral("settings-mode-pill")), QStringList{"隔离体验"});
    EXPECT_EQ(textsOf(page, QStringLiteral("settings-operator-pill")), QStringList{"宋小米"});
    EXPECT_EQ(chipStates(page), QStringList({"前台收银*", "药房药师", "店长"}));
    EXPECT_EQ(page->rolePill()->text(), QStringLiteral("前台收银"));
    EXPECT_EQ(shownText(page->findChild<QWidget*>(QStringLiteral("settings-server"))),
              QStringLiteral("https://api.example.cn/admin-api"));
    EXPECT_EQ(textsOf(page, QStringLiteral("settings-printers-note")),
              QStringList{"体验模式不绑定真实云打印机，请登录主站账号配置。"});

    // Chip 1 is the pharmacist. The pill, the chips and the store's right to dispense must all
    // change with this one click, without a reload.
    click(page->roleChips()[1]);
    EXPECT_EQ(page->rolePill()->text(), QStringLiteral("药房药师"));
    EXPECT_EQ(chipStates(page), QStringList({"前台收银", "药房药师*", "店长"}));
    EXPECT_TRUE(vm->canDispense());
    click(page->roleChips()[1]); // a second tap keeps the role
    EXPECT_EQ(vm->experienceRole(), QStringLiteral("药房药师"));
    click(page->roleChips()[2]);
    // Changing to the manager takes the right to dispense away again; it belongs to the role now
    // chosen and does not stay from the earlier one.
    EXPECT_FALSE(vm->canDispense());
}

TEST_F(SettingsPageTest, RoleChipsWaitWhileACommandRuns) {
    StoreViewModel* vm = experienceStoreWith(store_data::snapshot());
    SettingsPage* page = showSettings(vm);

    // Holding must be on before the refund starts, so that the store stays busy while the chips
    // are examined.
    fakeShop->holdCommands = true;
    // The task is stored rather than run to its end, which leaves the refund waiting until its
    // gate is resolved.
    QCoro::Task<bool> refunding = vm->refund(vm->snapshot()->orders.first());
    ShellWindow::settle();
    ASSERT_TRUE(vm->busy());
    EXPECT_EQ(chipStates(page), QStringList({"前台收银*(off)", "药房药师(off)", "店长(off)"}));
    // A disabled button ignores click(), so the role in the store must stay at the front desk.
    page->roleChips()[1]->click();
    EXPECT_EQ(vm->experienceRole(), QStringLiteral("前台收银"));

    fakeShop->commandGates.front()->resolve({});
    // Finishing the stored task shows that the refund itself succeeded; after that the chips are
    // free again and the selection is as before.
    EXPECT_TRUE(testing_support::runTask(std::move(refunding)));
    ShellWindow::settle();
    EXPECT_EQ(chipStates(page), QStringList({"前台收银*", "药房药师", "店长"}));
}

TEST_F(SettingsPageTest, ALiveStoreShowsTheAccountWithoutRoleChips) {
    StoreViewModel* vm = liveStore();
    SettingsPage* page = showSettings(vm);
    EXPECT_TRUE(page->roleChips().isEmpty());
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("settings-experience-role")));
    EXPECT_EQ(textsOf(page, QStringLiteral("settings-mode-pill")), QStringList{"主站已登录"});
    EXPECT_EQ(page->rolePill()->text(), QStringLiteral("门店员工"));
    EXPECT_EQ(textsOf(page, QStringLiteral("settings-store-name")), QStringList{"长宁旗舰店"});
    EXPECT_EQ(textsOf(page, QStringLiteral("settings-printers-note")),
              QStringList{"云打印机配置需要渠道查询权限，请联系管理员授权。"});
    EXPECT_EQ(textsOf(page, QStringLiteral("settings-device-title")),
              QStringList({"条码扫描枪", "云小票打印机", "钱箱与客显", "检验与影像设备"}));
    // Setting an experience role must not touch what a live store shows: the pill keeps the role
    // of the signed-in account.
    vm->setExperienceRole(QStringLiteral("药房药师"));
    EXPECT_EQ(page->rolePill()->text(), QStringLiteral("门店员工"));
}

TEST_F(SettingsPageTest, SignOutRunsOnlyWhenConfirmedWhileThePageIsShown) {
    StoreViewModel* vm = experienceStore();
    SettingsPage* page = showSettings(vm);
    auto* logout = page->findChild<QAbstractButton*>(QStringLiteral("settings-logout"));

    click(logout);
    Sheet* sheet = pageWindow->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("退出当前账号"));
    click(sheet->findChild<QAbstractButton*>(QStringLiteral("confirm-cancel")));
    EXPECT_EQ(logouts, 0);

    click(logout);
    // Escape counts as a refusal, just like the cancel button.
    QTest::keyClick(pageWindow->sheet(), Qt::Key_Escape);
    ShellWindow::settle();
    EXPECT_EQ(logouts, 0);

    click(logout);
    // Confirming now must do nothing, because the page is checked again when the answer comes, not
    // only when the question is asked.
    page->hide(); // the user left the page while the question stood
    click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-action")));
    EXPECT_EQ(logouts, 0);

    // With the page visible again the same steps do sign out, which shows that hiding the page was
    // what stopped it before.
    page->show();
    click(logout);
    // The button is looked up as ActionButton to read its spec; the label and the danger style are
    // part of what warns the user.
    auto* confirm = pageWindow->sheet()->findChild<ActionButton*>(QStringLiteral("confirm-action"));
    EXPECT_EQ(confirm->spec().label, QStringLiteral("退出工作台"));
    EXPECT_EQ(confirm->spec().style, ActionStyle::danger);
    click(confirm);
    EXPECT_EQ(logouts, 1);
}

TEST_F(TeamPageTest, ExperienceStaffAreAllOnDuty) {
    StoreViewModel* vm = experienceStore();
    auto* page = show<TeamPage>([vm] { return new TeamPage(vm); });
    ASSERT_EQ(page->cards().size(), 4);
    for (QWidget* card : page->cards()) {
        // The status is found inside its own card, so every one of the four is checked and not the
        // first one four times.
        auto* status = card->findChild<StatusPill*>(QStringLiteral("staff-status"));
        EXPECT_EQ(status->text(), QStringLiteral("在岗"));
        EXPECT_EQ(status->color(), KitColors::success());
    }
    // The empty state exists even while staff are listed and is merely hidden, so the check is for
    // visibility and not for nullptr.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("team-empty"))->isVisibleTo(page));
}

TEST_F(TeamPageTest, LiveRowsShowTheAccountAndAStoppedStatusInAmber) {
    auto data = std::make_shared<StoreSnapshot>();
    // The fourth and fifth values end up in the role line as "— · store_admin", and the stopped
    // status turns the pill amber. The empty list at the end means no tags, so no tag widget may
    // appear.
    data->staff = {StaffMember{QStringLiteral("9"), QStringLiteral("1001"), QStringLiteral("账号 1001"),
                               QStringLiteral("store_admin"), QStringLiteral("—"), QStringLiteral("停用"), {}}};
    StoreViewModel* vm = liveStoreWith(data);
    auto* page = show<TeamPage>([vm] { return new TeamPage(vm); });
    ASSERT_EQ(page->cards().size(), 1);
    QWidget* card = page->cards().first();
    EXPECT_EQ(textsOf(card, QStringLiteral("staff-name")), QStringList{"账号 1001"});
    EXPECT_EQ(textsOf(card, QStringLiteral("staff-role")), QStringList{"— · store_admin"});
    EXPECT_EQ(textsOf(card, QStringLiteral("staff-account")), QStringList{"账号 1001"});
    EXPECT_EQ(card->findChild<StatusPill*>(QStringLiteral("staff-status"))->color(), KitColors::amber());
    EXPECT_TRUE(textsOf(card, QStringLiteral("staff-tag")).isEmpty());
    auto* account = card->findChild<QLabel*>(QStringLiteral("staff-account"));
    // The account text must stay selectable, so that it can be copied from the card.
    EXPECT_TRUE(account->textInteractionFlags() & Qt::TextSelectableByMouse);

    // A reload without staff shows the empty state in place of the cards.
    shop->next = std::make_shared<StoreSnapshot>();
    testing_support::runTask(vm->initialize());
    ShellWindow::settle();
    EXPECT_TRUE(page->cards().isEmpty());
    auto* empty = page->findChild<EmptyState*>(QStringLiteral("team-empty"));
    EXPECT_TRUE(empty->isVisibleTo(page));
    EXPECT_EQ(empty->title(), QStringLiteral("当前门店没有可显示的员工"));
}
