// The pharmacy dashboard over a scripted experience store: the detail of a refunded task, the
// dock by role, the empty and no-match queue, the tabs and the filter menu, and the layouts.

#include "pharmacy_fixture.h"

#include "presentation/pharmacy/views/pharmacy_dashboard.h"
#include "presentation/pharmacy/views/pharmacy_dashboard_parts.h"
#include "presentation/shared/text_scale.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>
#include <QTest>

using namespace pharmacy_testing;
using pharmacy_detail::TaskListModel;

namespace {

// Shows the dashboard in a page window and turns what is visible into short strings, so a test can
// compare a whole queue, tab strip or trace in one line. The tests act through clicks and typing
// where they can and read the view model to see what arrived.
class PharmacyDashboardTest : public PharmacyTest {
protected:
    PharmacyDashboard* showDashboard(StoreViewModel* store, QSize size = {1440, 900}) {
        // A second dashboard in one test replaces the first: its view model goes with it.
        QPointer<PharmacyViewModel> previous = vm;
        vm = new PharmacyViewModel(store);
        // The builder captures this copy and not the member, so the page is tied to its own view
        // model even though vm is set anew by the next call.
        PharmacyViewModel* model = vm;
        auto* dashboard = show<PharmacyDashboard>(
            [this, model] {
                return new PharmacyDashboard(
                    model,
                    [this](PharmacyTask task) -> QCoro::Task<void> {
                        dispenseAsked << task.id;
                        co_return;
                    },
                    clock);
            },
            size);
        // The old view model is disposed after the new page is shown, not before, so the page that
        // used it is not left working on a disposed model while it is being replaced.
        if (previous) {
            previous->dispose();
        }
        return dashboard;
    }
    // The base class tears down first and the view model follows. The check is needed because a
    // test may not have shown a dashboard; settle() then lets pending events run before the next
    // test.
    void TearDown() override {
        PharmacyTest::TearDown();
        if (vm) {
            vm->dispose();
        }
        ShellWindow::settle();
    }

    // Treats a hidden widget like a missing one: both give null, so a comparison with nullptr
    // means "the user does not see it". Visibility is taken relative to the page, so a part inside
    // a hidden parent counts as hidden too. Callers that use the result directly need the part to
    // be shown.
    template <typename T = QWidget>
    T* part(const QString& name) const {
        T* found = pageWindow->part<T>(name);
        return found && found->isVisibleTo(pageWindow->page) ? found : nullptr;
    }
    QString text(const QString& name) const { return shownText(part(name)); }
    // Reads the step's properties, since the tick is not part of its text: a finished review
    // becomes "已审核 ✓", an open step ends in " ○".
    QStringList steps() const {
        QStringList result;
        for (QWidget* step : pageWindow->page->findChildren<QWidget*>(QStringLiteral("pharmacy-workflow-step"))) {
            result << step->property("text").toString() + (step->property("done").toBool() ? " ✓" : " ○");
        }
        return result;
    }
    // Joins the row's label with the text its value widget shows, which gives lines such as "来源处方:
    // R1".
    QStringList trace() const {
        QStringList result;
        for (QWidget* row : pageWindow->page->findChildren<QWidget*>(QStringLiteral("pharmacy-trace-row"))) {
            result << row->property("label").toString() + ": " +
                          shownText(row->findChild<QWidget*>(QStringLiteral("pharmacy-trace-value")));
        }
        return result;
    }
    // A star marks the checked tab, so "全部 1*" checks the text, the count and the selection at
    // once.
    QStringList tabTexts() const {
        QStringList result;
        for (auto* tab : pageWindow->page->findChildren<pharmacy_detail::StatusTab*>()) {
            result << tab->shownText() + (tab->isChecked() ? "*" : "");
        }
        return result;
    }
    // The rows of a list view are painted and not widgets, so they are read through the model's
    // roles. A star marks the selected row. A hidden or missing list gives no rows, the same as an
    // empty one.
    QStringList rows() const {
        QStringList result;
        auto* list = part<QListView>(QStringLiteral("pharmacy-task-list"));
        if (!list) {
            return result;
        }
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            result << index.data(TaskListModel::KeyRole).toString() + " " +
                          index.data(TaskListModel::StageLabelRole).toString() +
                          (index.data(TaskListModel::SelectedRole).toBool() ? "*" : "");
        }
        return result;
    }
    ActionButton* button(const QString& name) const { return part<ActionButton>(name); }
    // visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
    // list. The ASSERT leaves this helper alone; the test that called it runs on.
    void clickRow(int row) {
        auto* list = part<QListView>(QStringLiteral("pharmacy-task-list"));
        ASSERT_NE(list, nullptr);
        const QRect box = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        ShellWindow::settle();
    }

    // A guarded pointer: it turns null if the view model is deleted, which is what the checks
    // before dispose() rely on.
    QPointer<PharmacyViewModel> vm;
    QStringList dispenseAsked;
};

TEST_F(PharmacyDashboardTest, ADispensedTaskWhoseOrderWasRefunded) {
    // The task was dispensed 1800 seconds, half an hour, before kToday; the trace below shows that
    // moment as 09:30.
    PharmacyTask done = task("R1", true, QStringLiteral("O1"), kToday.addSecs(-1800));
    // The second value given to the order is what makes it refunded. With O1 and no such value,
    // the dock test gets a task that is ready to dispense; in the menu test a value of 1 is
    // enough.
    StoreViewModel* store = experienceStoreWith(snapshotWith({done}, {order(QStringLiteral("O1"), 5000)}));
    // The pharmacist is the role that may dispense, so the missing buttons below come from the
    // refund and not from the role.
    store->setExperienceRole(StoreText::kPharmacistRole);
    showDashboard(store);
    EXPECT_EQ(text("pharmacy-detail-stage"), QStringLiteral("已退费"));
    EXPECT_EQ(part<StatusPill>(QStringLiteral("pharmacy-detail-stage"))->color(), QColor(0xB6, 0x6A, 0x0B));
    // The steps do not build on one another: the middle one falls back to open after the refund,
    // while the dispensing after it stays done.
    EXPECT_EQ(steps(), (QStringList{"已审核 ✓", "账单已退费 ○", "已发药 ✓"}));
    EXPECT_EQ(trace(), (QStringList{"来源处方: R1", "原就诊单: v-R1", "关联收款单: O1", "发药记录: 09:30 · 药房药师"}));
    EXPECT_EQ(text("pharmacy-refund-warning"), QStringLiteral("账单已退费。已发药品需另行验收，当前未执行退药回库。"));
    EXPECT_EQ(text("pharmacy-dock-hint"), QStringLiteral("账单已退费，禁止继续发药"));
    // findChildren also returns hidden widgets, so this shows that the dock has no action button
    // at all, not just none in view.
    EXPECT_EQ(part<QWidget>(QStringLiteral("pharmacy-action-dock"))->findChildren<ActionButton*>().size(), 0);
    EXPECT_EQ(rows(), (QStringList{"pharmacy-task-R1 已退费*"}));
    // Only the filter menu reaches the refunded tasks; its entry shows their count.
    EXPECT_EQ(tabTexts(), (QStringList{"全部 1*", "待审核 0", "待结算 0", "待发药 0", "已发药 0"}));
}

TEST_F(PharmacyDashboardTest, TheDockFollowsTheStageAndTheRole) {
    PharmacyTask noOperator = task("C1", true, QStringLiteral("O1"), kToday);
    noOperator.dispensedBy.reset();
    // The arguments of a task pick its stage: false leaves it waiting for review, no order for
    // settlement, an order for dispensing, and a time as well makes it dispensed. The rows clicked
    // below count on this order: 0 is D1, 1 is V1, 2 is S1 and 3 is C1. Only S1 has a visit.
    StoreViewModel* store = experienceStoreWith(snapshotWith(
        {task("D1", true, QStringLiteral("O1")), task("V1", false), task("S1"), noOperator},
        {order(QStringLiteral("O1"))}, {visitOf(QStringLiteral("S1"), QStringLiteral("DOG"))}));
    showDashboard(store);

    // The front desk on a dispense task: it may only switch roles.
    EXPECT_EQ(text("pharmacy-dock-hint"), QStringLiteral("需切换药房药师岗位后核对发药"));
    ASSERT_NE(button(QStringLiteral("pharmacy-dispense")), nullptr);
    // The button stays in view but disabled, so the front desk sees the next step along with the
    // role switch that leads to it.
    EXPECT_FALSE(button(QStringLiteral("pharmacy-dispense"))->isEnabled());
    ASSERT_NE(button(QStringLiteral("pharmacy-switch-role")), nullptr);
    EXPECT_TRUE(part<QWidget>(QStringLiteral("pharmacy-generic-avatar")) != nullptr); // its visit is missing

    // A review task: the waiting hint and the role switch alone.
    clickRow(1);
    EXPECT_EQ(text("pharmacy-dock-hint"), QStringLiteral("等待医生与审方人员处理，前台不能代审"));
    EXPECT_EQ(textsOf(part(QStringLiteral("pharmacy-action-dock")), QStringLiteral("pharmacy-switch-role")),
              QStringList{"切换体验岗位"});
    EXPECT_EQ(button(QStringLiteral("pharmacy-dispense")), nullptr);

    // A settlement task: the cashier, and the role switch.
    clickRow(2);
    EXPECT_EQ(text("pharmacy-dock-hint"), QStringLiteral("请先完成原业务单据的结算"));
    EXPECT_TRUE(button(QStringLiteral("pharmacy-to-cashier"))->isEnabled());
    // S1 has a visit with a species, so the pet's own avatar replaces the generic one seen for D1.
    EXPECT_NE(part(QStringLiteral("pharmacy-avatar")), nullptr);
    // The name of the detail's scroll area ends in the task's id, so finding it proves that the
    // detail belongs to the clicked row.
    EXPECT_EQ(part(QStringLiteral("pharmacy-detail-scroll-S1"))->objectName(), QStringLiteral("pharmacy-detail-scroll-S1"));

    // A dispensed task without its operator, for the front desk: no button at all.
    clickRow(3);
    EXPECT_EQ(text("pharmacy-dock-hint"), QStringLiteral("发药已留痕，退费后仍须单独办理退药"));
    EXPECT_NE(part(QStringLiteral("pharmacy-dock-verified")), nullptr);
    EXPECT_TRUE(trace().last().endsWith(QStringLiteral(" · 未返回操作人"))) << trace().last().toStdString();
    EXPECT_EQ(part<QWidget>(QStringLiteral("pharmacy-action-dock"))->findChildren<ActionButton*>().size(), 0);

    // The pharmacist on the dispense task: the dispense opens the form, no role switch.
    store->setExperienceRole(StoreText::kPharmacistRole);
    // Row 3 was selected last, so the dispense task has to be clicked again after the role has
    // changed.
    clickRow(0);
    EXPECT_EQ(text("pharmacy-dock-hint"), QStringLiteral("核对实物条码、批号与数量后发药"));
    EXPECT_EQ(button(QStringLiteral("pharmacy-switch-role")), nullptr);
    click(button(QStringLiteral("pharmacy-dispense")));
    EXPECT_EQ(dispenseAsked, QStringList{"D1"});

    // While the store runs a command, the dispense waits.
    fakeShop->holdCommands = true;
    // The coroutine starts at the call, so the refund is under way before anything waits for it.
    // The task is kept so that it can be run to its end below.
    QCoro::Task<bool> running = store->refund(order(QStringLiteral("O9")));
    ShellWindow::settle();
    EXPECT_FALSE(button(QStringLiteral("pharmacy-dispense"))->isEnabled());
    // The gate has to be resolved before the task is run: runTask waits for the command, which
    // would otherwise not come back.
    fakeShop->commandGates.front()->resolve({});
    testing_support::runTask(std::move(running));
    ShellWindow::settle();
    EXPECT_TRUE(button(QStringLiteral("pharmacy-dispense"))->isEnabled());

    // The front desk's role switch leads to the settings.
    store->setExperienceRole(StoreText::kFrontDeskRole);
    ShellWindow::settle();
    click(button(QStringLiteral("pharmacy-switch-role")));
    EXPECT_EQ(store->module(), ModuleKey::settings);
}

TEST_F(PharmacyDashboardTest, NoTasksAndASearchThatHidesAll) {
    StoreViewModel* empty = experienceStoreWith(snapshotWith({}));
    showDashboard(empty);
    EXPECT_EQ(text("pharmacy-queue-empty-title"), QStringLiteral("暂无处方任务"));
    EXPECT_EQ(text("pharmacy-queue-empty-text"), QStringLiteral("处方确认后将在这里显示"));
    EXPECT_EQ(part<EmptyState>(QStringLiteral("pharmacy-detail-empty"))->text(),
              QStringLiteral("当前没有处方任务，后续任务将在左侧队列显示。"));
    EXPECT_EQ(part<pharmacy_detail::ExpirySummary>(QStringLiteral("pharmacy-expiry-summary"))->text(),
              QStringLiteral("暂无任务批次"));
    // With no tasks the tabs stay and show zeros, while the list itself gives way to the empty
    // text.
    EXPECT_EQ(tabTexts(), (QStringList{"全部 0*", "待审核 0", "待结算 0", "待发药 0", "已发药 0"}));
    EXPECT_EQ(part(QStringLiteral("pharmacy-task-list")), nullptr);

    PharmacyTask soon = task("S1");
    // Three days ahead lies within the 30 days that the tooltip names, so the task counts as close
    // to expiry and the summary turns into a warning.
    soon.expiresAt = kToday.addDays(3);
    StoreViewModel* store = experienceStoreWith(snapshotWith({soon, task("V1", false)}));
    showDashboard(store);
    auto* summary = part<pharmacy_detail::ExpirySummary>(QStringLiteral("pharmacy-expiry-summary"));
    EXPECT_EQ(summary->text(), QStringLiteral("1 笔临期或过期任务"));
    EXPECT_TRUE(summary->isWarning());
    EXPECT_EQ(summary->toolTip(), QStringLiteral("仅检查当前待发任务中的批次，临期范围为30天；不是全药库库存统计。"));
    // Taken before the search, to show that the counts on the tabs follow the tasks and not the
    // search text: the queue goes empty while the tabs stay as they were.
    const QStringList before = tabTexts();
    // The text is typed into the field and not set on the view model, so the link from the field
    // to the search is covered as well.
    typeText(part<SearchField>(QStringLiteral("pharmacy-search"))->lineEdit(), QStringLiteral("没有这个"));
    ShellWindow::settle();
    EXPECT_EQ(vm->search(), QStringLiteral("没有这个"));
    EXPECT_EQ(text("pharmacy-queue-empty-title"), QStringLiteral("没有匹配的处方"));
    EXPECT_EQ(text("pharmacy-queue-empty-text"), QStringLiteral("试试其他状态或搜索条件"));
    EXPECT_EQ(part<EmptyState>(QStringLiteral("pharmacy-detail-empty"))->text(),
              QStringLiteral("当前筛选没有匹配任务，调整条件后选择一笔处方。"));
    EXPECT_EQ(tabTexts(), before);
}

TEST_F(PharmacyDashboardTest, TabsMenuAndClearButton) {
    // One task each for settlement, review and refund. The refunded one counts in the total of 3
    // but under none of the stage tabs, so the filter menu is the way to it.
    StoreViewModel* store = experienceStoreWith(snapshotWith(
        {task("S1"), task("V1", false), task("R1", true, QStringLiteral("O2"))}, {order(QStringLiteral("O2"), 1)}));
    auto* dashboard = showDashboard(store);
    auto* review = part<pharmacy_detail::StatusTab>(QStringLiteral("pharmacy-filter-review"));
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->accessibleName(), QStringLiteral("待审核 1 笔，筛选任务"));
    EXPECT_EQ(part(QStringLiteral("pharmacy-filter-all"))->accessibleName(), QStringLiteral("全部任务 3 笔，筛选任务"));
    EXPECT_GE(review->height(), 44);
    // Nothing is filtered yet, so there is nothing to clear; the button appears once the review
    // tab is chosen.
    EXPECT_EQ(part(QStringLiteral("pharmacy-clear-filter")), nullptr);
    EXPECT_EQ(part(QStringLiteral("pharmacy-filter-refunded")), nullptr);

    click(review);
    EXPECT_EQ(vm->filter(), PharmacyFilter::review);
    // The filter also moves the selection: with V1 the one row left, it is the one that is
    // selected.
    EXPECT_EQ(rows(), QStringList{"pharmacy-task-V1 待审核*"});
    EXPECT_EQ(part(QStringLiteral("pharmacy-clear-filter"))->toolTip(), QStringLiteral("显示全部处方"));
    click(review); // a second tap clears the filter
    EXPECT_EQ(vm->filter(), PharmacyFilter::all);

    // The menu is opened after the filter has been cleared, so its first entry carries the check
    // mark.
    click(part<QAbstractButton>(QStringLiteral("pharmacy-filter-menu-button")));
    QMenu* menu = dashboard->filterMenu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries << action->text() + (action->isChecked() ? "*" : "");
    }
    EXPECT_EQ(entries, (QStringList{"全部任务 · 3*", "待审核 · 1", "待结算 · 1", "待发药 · 0", "已发药 · 0", "已退费 · 1"}));
    // The last entry is the refunded one. trigger() runs the action without a mouse click and
    // leaves the popup open, so the menu is closed by hand.
    menu->actions().last()->trigger();
    menu->close();
    ShellWindow::settle();
    EXPECT_EQ(vm->filter(), PharmacyFilter::refunded);
    EXPECT_EQ(rows(), QStringList{"pharmacy-task-R1 已退费*"});
    click(part<QAbstractButton>(QStringLiteral("pharmacy-clear-filter")));
    EXPECT_EQ(vm->filter(), PharmacyFilter::all);
}

// The search hint is never cut to "处方号 / 宠物 / ···": the whole hint where the queue is wide
// enough, a tighter one where it is not, with the whole hint in the tooltip.
TEST_F(PharmacyDashboardTest, TheSearchHintFitsItsField) {
    StoreViewModel* store = experienceStoreWith(snapshotWith({task("S1")}));
    showDashboard(store);
    struct Case {
        QSize size; // what the shell leaves the page in a window of 1440x900, 1080x760 and 760x600
        QString hint;
    };
    const QString whole = QStringLiteral("处方号 / 宠物 / 宠主");
    for (const Case& c : std::vector<Case>{{{1376, 780}, whole}, {{1016, 640}, whole},
                                           {{696, 480}, QStringLiteral("处方号/宠物/宠主")}}) {
        SCOPED_TRACE(c.size.width());
        // The same dashboard is resized from case to case, so the hint has to be chosen anew at
        // each width and not once when the page is built.
        pageWindow->resize(c.size);
        auto* edit = part<SearchField>(QStringLiteral("pharmacy-search"))->lineEdit();
        // Where QLineEdit draws its placeholder.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        option.state |= QStyle::State_Sunken;
        const QMargins margins = edit->textMargins();
        // What is left for text is the contents area less the text margins and the 2 pixels
        // QLineEdit keeps free on either side. Contents 200 wide with margins of 30 and 10 leave
        // 156.
        const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
                         margins.left() - margins.right() - 4;
        EXPECT_EQ(edit->placeholderText(), c.hint);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->placeholderText()), room);
        // The accessible name stays whole at every width, also where the visible hint is the
        // tighter one.
        EXPECT_EQ(edit->accessibleName(), whole);
    }
}

TEST_F(PharmacyDashboardTest, LayoutByWidthHeightAndTextScale) {
    StoreViewModel* store = experienceStoreWith(snapshotWith({task("S1")}));
    auto* dashboard = showDashboard(store, {620, 400});
    struct Case {
        QSize size;
        bool twoPane;
        int queue;
    };
    // The sizes stand on both sides of the limits. 619 wide fails on width alone and 399 high on
    // height alone, while 620x400 just holds two panes. The queue is 236 wide at 620, 264 from 800
    // to 999 and 280 at 1000. The 0 of a one-pane case is not read.
    for (const Case& c : std::vector<Case>{{{620, 400}, true, 236},
                                           {{619, 900}, false, 0},
                                           {{900, 399}, false, 0},
                                           {{800, 640}, true, 264},
                                           {{999, 640}, true, 264},
                                           {{1000, 640}, true, 280}}) {
        pageWindow->resize(c.size);
        SCOPED_TRACE(c.size.width());
        EXPECT_EQ(dashboard->twoPane(), c.twoPane);
        if (c.twoPane) {
            EXPECT_EQ(part(QStringLiteral("pharmacy-queue-panel"))->width(), c.queue);
            EXPECT_NE(part(QStringLiteral("pharmacy-detail-scroll-S1")), nullptr);
            // The dock stands at the foot of the detail pane; the trace labels fit their column.
            QWidget* pane = part(QStringLiteral("pharmacy-detail-panel"));
            QWidget* dock = part(QStringLiteral("pharmacy-action-dock"));
            // The dock's lower edge in the pane's coordinates may lie at most 24 pixels above the
            // pane's foot and not below it: in a pane 600 high, between 576 and 600.
            const int dockBottom = dock->mapTo(pane, QPoint(0, dock->height())).y();
            EXPECT_GE(dockBottom, pane->height() - 24);
            EXPECT_LE(dockBottom, pane->height());
            for (auto* label : pane->findChildren<QLabel*>(QStringLiteral("pharmacy-trace-label"))) {
                EXPECT_EQ(label->width(), 94);
                // The column has a fixed width, so a longer label would be cut; the text is
                // measured against it.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), 94) << label->text().toStdString();
            }
        } else {
            EXPECT_EQ(part(QStringLiteral("pharmacy-detail-scroll-S1")), nullptr);
        }
        // The picture shows from a page width of 900, and below that where the toolbar has left
        // its wide form. The check compares both sides as a yes or no, so a picture that shows
        // when it should not fails too.
        EXPECT_EQ(part(QStringLiteral("pharmacy-art")) != nullptr, c.size.width() >= 900 || !dashboard->wideToolbar());
    }
    // Too narrow for the tabs: they scroll sideways, whole, and the wheel moves them.
    {
        // The scale holds for this block, so the dashboard has to be built inside it, and
        // pageWindow is reset before the block ends so that the page does not outlive the scale it
        // was laid out for.
        ScopedTextScale larger(1.4);
        // Uses show() directly to keep the current view model; showDashboard would make a new one
        // and dispose this one. The dispense callback is empty because nothing here presses that
        // button.
        show<PharmacyDashboard>([this] { return new PharmacyDashboard(vm, {}, clock); }, {440, 700});
        auto* strip = part<QScrollArea>(QStringLiteral("pharmacy-tabs"));
        ASSERT_NE(strip, nullptr);
        QWidget* completed = part(QStringLiteral("pharmacy-filter-completed"));
        EXPECT_GT(strip->widget()->width(), strip->viewport()->width());
        // The last tab keeps the width it asks for: too little room makes the strip scroll and
        // does not squeeze the tabs.
        EXPECT_EQ(completed->width(), completed->sizeHint().width());
        // The wheel turns vertically, two notches of 120 downwards, and has to come out as a
        // sideways move. It goes to the viewport, where a scroll area receives its wheel events.
        QWheelEvent wheel(QPointF(10, 10), strip->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip->viewport(), &wheel);
        EXPECT_GT(strip->horizontalScrollBar()->value(), 0);
        pageWindow->shoot(QStringLiteral("pharmacy-narrow-tabs"));
        pageWindow.reset();
    }
    {
        ScopedTextScale large(1.6);
        // The size is large enough for two panes at the normal text scale, so the single pane and
        // the narrow toolbar here come from the text scale alone.
        show<PharmacyDashboard>([this] { return new PharmacyDashboard(vm, {}, clock); }, {1440, 900});
        auto* big = static_cast<PharmacyDashboard*>(pageWindow->page.data());
        EXPECT_FALSE(big->twoPane());
        EXPECT_FALSE(big->wideToolbar());
        pageWindow.reset();
    }
}

} // namespace
