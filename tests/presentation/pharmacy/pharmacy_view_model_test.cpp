// The pharmacy task view model over a scripted experience store: stages and counts, the search,
// the selection that falls back and comes back, the expiry horizon and the relay of the store's
// notifications.

#include "pharmacy_fixture.h"

#include <QSignalSpy>

using namespace pharmacy_testing;

namespace {

// Reduces tasks to their ids in list order, so one comparison against a QStringList checks both
// which tasks came back and how they are sorted.
QStringList idsOf(const QList<PharmacyTask>& tasks) {
    QStringList ids;
    for (const PharmacyTask& task : tasks) {
        ids << task.id;
    }
    return ids;
}

class PharmacyViewModelTest : public PharmacyTest {
protected:
    // Hands out a raw pointer and keeps the ownership in `owned`, so a test may make a view model
    // inline and forget it. A test that calls dispose() must not use this: dispose() deletes the
    // object later, and the unique_ptr would delete it a second time.
    PharmacyViewModel* model(StoreViewModel* store) {
        auto* vm = new PharmacyViewModel(store);
        owned.emplace_back(vm);
        return vm;
    }
    std::vector<std::unique_ptr<PharmacyViewModel>> owned;
};

TEST(PharmacyFilterTest, LabelsAndTextForms) {
    const QStringList labels{"全部任务", "待审核", "待结算", "待发药", "已发药", "已退费"};
    const QStringList texts{"PharmacyFilter.all",      "PharmacyFilter.review",    "PharmacyFilter.settlement",
                            "PharmacyFilter.dispense", "PharmacyFilter.completed", "PharmacyFilter.refunded"};
    // One index ties together the position in kPharmacyFilters, the enum's numeric value and both
    // text tables. Reordering the enum without the array fails the last check.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(label(kPharmacyFilters[i]), labels[i]);
        EXPECT_EQ(toString(kPharmacyFilters[i]), texts[i]);
        EXPECT_EQ(int(kPharmacyFilters[i]), i);
    }
}

TEST_F(PharmacyViewModelTest, StagePrecedenceAndCounts) {
    const QDateTime dispensed = kToday.addSecs(-3600);
    struct Case {
        PharmacyTask task;
        PharmacyFilter stage;
        bool refunded;
    };
    // S1 is reviewed without a link and waits for settlement; D1 differs only in its order link
    // and is ready for dispense. What makes an order refunded is the second argument given to
    // order() below: O-refunded carries 100, O-paid nothing.
    const std::vector<Case> cases{
        // A refund wins over everything, also after the dispense.
        {task("R1", true, QStringLiteral("O-refunded"), dispensed), PharmacyFilter::refunded, true},
        {task("R2", false, QStringLiteral("O-refunded")), PharmacyFilter::refunded, true},
        {task("C1", true, QStringLiteral("O-paid"), dispensed), PharmacyFilter::completed, false},
        // Not reviewed is review even with an order linked.
        {task("V1", false, QStringLiteral("O-paid")), PharmacyFilter::review, false},
        {task("V2", false), PharmacyFilter::review, false},
        {task("S1", true), PharmacyFilter::settlement, false},
        {task("D1", true, QStringLiteral("O-paid")), PharmacyFilter::dispense, false},
        // An order the snapshot does not hold is not refunded.
        {task("D2", true, QStringLiteral("O-missing")), PharmacyFilter::dispense, false},
    };
    QList<PharmacyTask> tasks;
    for (const Case& c : cases) {
        tasks << c.task;
    }
    StoreViewModel* store = experienceStoreWith(
        snapshotWith(tasks, {order(QStringLiteral("O-paid")), order(QStringLiteral("O-refunded"), 100)}));
    PharmacyViewModel* vm = model(store);
    for (const Case& c : cases) {
        EXPECT_EQ(vm->stageOf(c.task), c.stage) << c.task.id.toStdString();
        EXPECT_EQ(vm->isRefunded(c.task), c.refunded) << c.task.id.toStdString();
    }
    // Eight tasks, each in one stage: V1 and V2, S1, D1 and D2, C1, R1 and R2, so 2 + 1 + 2 + 1 +
    // 2 = 8.
    const std::vector<std::pair<PharmacyFilter, int>> counts{
        {PharmacyFilter::all, 8},        {PharmacyFilter::review, 2},    {PharmacyFilter::settlement, 1},
        {PharmacyFilter::dispense, 2},   {PharmacyFilter::completed, 1}, {PharmacyFilter::refunded, 2}};
    // The search is set first to show that the counts run over the whole store: the list is empty
    // while the numbers stay.
    vm->setSearch(QStringLiteral("nothing matches this"));
    EXPECT_TRUE(vm->visibleTasks().isEmpty());
    for (const auto& [filter, expected] : counts) {
        EXPECT_EQ(vm->count(filter), expected) << toString(filter).toStdString();
    }
    vm->setSearch(QString());
    vm->selectFilter(PharmacyFilter::refunded);
    EXPECT_EQ(idsOf(vm->visibleTasks()), (QStringList{"R1", "R2"}));

    // The order's refund arriving with a reload moves a dispense task to refunded.
    reload(store, snapshotWith(tasks, {order(QStringLiteral("O-paid"), 1), order(QStringLiteral("O-refunded"), 100)}));
    // Three tasks link O-paid: D1, C1 and V1. Once its order has a refund of 1, they all join R1
    // and R2, giving 5, and D2 is left alone in dispense.
    EXPECT_EQ(vm->count(PharmacyFilter::dispense), 1);
    EXPECT_EQ(vm->count(PharmacyFilter::refunded), 5);
}

TEST_F(PharmacyViewModelTest, EmptyStore) {
    PharmacyViewModel* vm = model(experienceStoreWith(snapshotWith({})));
    for (PharmacyFilter filter : kPharmacyFilters) {
        EXPECT_EQ(vm->count(filter), 0);
    }
    EXPECT_TRUE(vm->visibleTasks().isEmpty());
    EXPECT_FALSE(vm->selected().has_value());
    EXPECT_TRUE(vm->expiringTasks(kToday).isEmpty());
}

TEST_F(PharmacyViewModelTest, SearchIgnoresCaseAndSurroundingBlanksOverItsSixFields) {
    PharmacyTask byOwner = task("A2");
    byOwner.ownerName = QStringLiteral("Gu Qinghe");
    PharmacyTask unrelated = task("A3");
    unrelated.visitId = QStringLiteral("drug-a1"); // the visit, batch and order are not searched
    unrelated.batchNo = QStringLiteral("drug-a1");
    unrelated.orderId = QStringLiteral("drug-a1");
    PharmacyViewModel* vm = model(experienceStoreWith(snapshotWith({task("A1"), byOwner, unrelated})));
    // The first text has its blanks cut off and its case ignored, leaving drug-a1, which finds A1.
    // A3 holds the same text in three unsearched fields and would turn up here if one of them were
    // added to the search. A text of blanks alone filters nothing.
    const std::vector<std::pair<QString, QStringList>> cases{
        {QStringLiteral("  DRUG-A1 \t"), {"A1"}},
        {QStringLiteral("qINGHE"), {"A2"}},
        {QStringLiteral("宠物A3"), {"A3"}},
        {QStringLiteral("韩景明"), {"A1", "A2", "A3"}},
        {QStringLiteral("a1"), {"A1"}},
        {QStringLiteral("   "), {"A1", "A2", "A3"}},
    };
    for (const auto& [text, ids] : cases) {
        vm->setSearch(text);
        EXPECT_EQ(vm->search(), text); // kept as typed
        EXPECT_EQ(idsOf(vm->visibleTasks()), ids) << text.toStdString();
    }
}

TEST_F(PharmacyViewModelTest, SelectionFallsBackToTheFirstVisibleTaskAndComesBack) {
    StoreViewModel* store = experienceStoreWith(snapshotWith({task("S1"), task("D1", true, QStringLiteral("O1")),
                                                              task("D2", true, QStringLiteral("O1"))},
                                                             {order(QStringLiteral("O1"))}));
    PharmacyViewModel* vm = model(store);
    EXPECT_EQ(vm->selected()->id, QStringLiteral("S1")); // nothing chosen: the first one
    vm->selectTask(vm->visibleTasks()[2]);
    EXPECT_EQ(vm->selected()->id, QStringLiteral("D2"));
    vm->selectFilter(PharmacyFilter::settlement);
    EXPECT_EQ(vm->selected()->id, QStringLiteral("S1"));
    // selected() is worked out from the visible list, while selectedId() keeps what was chosen.
    // The filter hides D2, so S1 stands in; the id stays D2 and the choice returns with the
    // filter.
    EXPECT_EQ(vm->selectedId(), QStringLiteral("D2"));
    vm->selectFilter(PharmacyFilter::all);
    EXPECT_EQ(vm->selected()->id, QStringLiteral("D2"));
    // A reload without the task, then with it again.
    reload(store, snapshotWith({task("S1")}));
    // D2 is gone from the store here, not merely filtered out, and the choice still outlasts it.
    EXPECT_EQ(vm->selected()->id, QStringLiteral("S1"));
    reload(store, snapshotWith({task("S1"), task("D2", true, QStringLiteral("O1"))}, {order(QStringLiteral("O1"))}));
    EXPECT_EQ(vm->selected()->id, QStringLiteral("D2"));
    // The fallback needs a visible task. With an empty list there is no value, so callers have to
    // check before they dereference.
    vm->setSearch(QStringLiteral("no such task"));
    EXPECT_FALSE(vm->selected().has_value());
}

TEST_F(PharmacyViewModelTest, ExpiryHorizonIsTheStartOfTheThirtyFirstDay) {
    const QDateTime midnight(kToday.date(), QTime(0, 0));
    const QDateTime horizon = midnight.addSecs(PharmacyViewModel::kExpiryHorizonSeconds);
    ASSERT_EQ(horizon, QDateTime(QDate(2026, 4, 2), QTime(0, 0)));
    auto expiring = [](const char* id, QDateTime at, bool reviewed = true, std::optional<QString> orderId = {},
                       std::optional<QDateTime> dispensedAt = {}) {
        PharmacyTask t = task(QString::fromLatin1(id), reviewed, std::move(orderId), std::move(dispensedAt));
        t.expiresAt = std::move(at);
        return t;
    };
    // The horizon is exclusive: AT-HORIZON, at 00:00 on 2 April, is out, while DAY-30, a minute
    // earlier, is in. An expiry already past does not drop a task, so YESTERDAY counts, and
    // without a review too. DISPENSED and REFUNDED lie well inside the range and are dropped for
    // their stage.
    const QList<PharmacyTask> tasks{
        expiring("AT-HORIZON", horizon),
        expiring("DAY-30", horizon.addSecs(-60)),
        expiring("YESTERDAY", midnight.addSecs(-3600), false),
        expiring("SAME-A", QDateTime(QDate(2026, 3, 10), QTime(8, 0))),
        expiring("SAME-B", QDateTime(QDate(2026, 3, 10), QTime(8, 0)), true, QStringLiteral("O1")),
        expiring("DISPENSED", midnight, true, QStringLiteral("O1"), kToday),
        expiring("REFUNDED", midnight, true, QStringLiteral("O2")),
    };
    PharmacyViewModel* vm =
        model(experienceStoreWith(snapshotWith(tasks, {order(QStringLiteral("O1")), order(QStringLiteral("O2"), 10)})));
    // Soonest expiry first. SAME-A and SAME-B share 08:00 on 10 March and keep the order they have
    // in the store.
    const QStringList expected{"YESTERDAY", "SAME-A", "SAME-B", "DAY-30"};
    EXPECT_EQ(idsOf(vm->expiringTasks(kToday)), expected);
    // The time of day does not move the horizon.
    EXPECT_EQ(idsOf(vm->expiringTasks(QDateTime(kToday.date(), QTime(23, 59, 59)))), expected);
}

TEST_F(PharmacyViewModelTest, SpeciesFollowsTheTasksVisit) {
    // The snapshot has a visit for C and none for X. A missing visit gives no value rather than a
    // default species.
    PharmacyViewModel* vm = model(experienceStoreWith(snapshotWith(
        {task("C"), task("X")}, {}, {visitOf(QStringLiteral("C"), QStringLiteral("CAT"))})));
    EXPECT_EQ(vm->speciesOf(task("C")), QStringLiteral("CAT"));
    EXPECT_FALSE(vm->speciesOf(task("X")).has_value());
}

TEST_F(PharmacyViewModelTest, SettersAndStoreNotifyUntilDisposed) {
    StoreViewModel* store = experienceStoreWith(snapshotWith({task("A")}));
    auto* vm = new PharmacyViewModel(store);
    QPointer<PharmacyViewModel> alive(vm);
    QSignalSpy spy(vm, &PharmacyViewModel::changed);
    vm->selectFilter(PharmacyFilter::all);
    vm->setSearch(QString());
    vm->selectTask(task("A"));
    vm->selectTask(task("A"));
    EXPECT_EQ(spy.count(), 4); // also when nothing changes
    store->clearMessage();
    const int relayed = spy.count();
    EXPECT_GT(relayed, 4);
    // The relay has to be cut here, not at the deletion, which waits for the event loop; a reload
    // in between must not reach the spy.
    vm->dispose();
    reload(store, snapshotWith({task("B")}));
    EXPECT_EQ(spy.count(), relayed);
    // Runs the event loop so that the deferred deletion takes place; the QPointer turns null with
    // it.
    ShellWindow::settle();
    EXPECT_TRUE(alive.isNull()); // deleted later
}

} // namespace
