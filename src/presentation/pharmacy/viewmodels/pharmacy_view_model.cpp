/*
 * Sorts the pharmacy's tasks into stages and answers the dashboard's filtered, searched and
 * expiring views of them. Each read goes through index(), which rebuilds the cached Index when the
 * store hands out a different snapshot pointer, and then works from that index's counts, stages
 * and lower-case texts. Rows are positions in the snapshot's task list, so an index must be used
 * with the list it was built from. The setters change the filter, search text or selected id and
 * emit changed(), and the store's own changed() is relayed through the same signal until disposal.
 */
#include "presentation/pharmacy/viewmodels/pharmacy_view_model.h"

#include "presentation/shell/viewmodels/store_view_model.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

QString label(PharmacyFilter filter) {
    switch (filter) {
    case PharmacyFilter::all:
        return QStringLiteral("全部任务");
    case PharmacyFilter::review:
        return QStringLiteral("待审核");
    case PharmacyFilter::settlement:
        return QStringLiteral("待结算");
    case PharmacyFilter::dispense:
        return QStringLiteral("待发药");
    case PharmacyFilter::completed:
        return QStringLiteral("已发药");
    case PharmacyFilter::refunded:
        return QStringLiteral("已退费");
    }
    // Reached only by a number cast to the enum that matches none of its values; the caller then
    // gets a null string.
    return {};
}

QString name(PharmacyFilter filter) {
    switch (filter) {
    case PharmacyFilter::all:
        return QStringLiteral("all");
    case PharmacyFilter::review:
        return QStringLiteral("review");
    case PharmacyFilter::settlement:
        return QStringLiteral("settlement");
    case PharmacyFilter::dispense:
        return QStringLiteral("dispense");
    case PharmacyFilter::completed:
        return QStringLiteral("completed");
    case PharmacyFilter::refunded:
        return QStringLiteral("refunded");
    }
    return {};
}

QString toString(PharmacyFilter filter) { return QStringLiteral("PharmacyFilter.") + name(filter); }

// What the reads need from one snapshot, worked out once: the orders with a refund, the species
// of each visit (the first visit of an id wins), and per task its stage and its searchable
// fields in lower case.
struct PharmacyViewModel::Index {
    StoreSnapshotPtr snapshot; // held, so its address cannot be taken by another snapshot
    QSet<QString> refundedOrders;
    QHash<QString, QString> species;
    // Entry i of `stages` and of `haystacks` describes task i of the snapshot, so both must be
    // filled in snapshot order.
    std::vector<PharmacyFilter> stages;
    std::vector<std::array<QString, 6>> haystacks;
    // Indexed by the enum's numeric value, from `all` = 0 to `refunded` = 5; another enumerator
    // needs a larger array.
    std::array<int, 6> counts{};

    bool refunded(const PharmacyTask& task) const {
        return task.orderId && refundedOrders.contains(*task.orderId);
    }
    PharmacyFilter stage(const PharmacyTask& task) const {
        // The order of the tests decides the stage. A refund outranks everything, so a task that
        // was dispensed and whose order was then refunded is `refunded`, not `completed`.
        if (refunded(task)) {
            return PharmacyFilter::refunded;
        }
        if (task.dispensedAt) {
            return PharmacyFilter::completed;
        }
        // Review comes before settlement: a task that already has an order but is not reviewed
        // still stands in `review`.
        if (!task.reviewed) {
            return PharmacyFilter::review;
        }
        if (!task.orderId) {
            return PharmacyFilter::settlement;
        }
        return PharmacyFilter::dispense;
    }

    explicit Index(StoreSnapshotPtr from) : snapshot(std::move(from)) {
        for (const SaleOrder& order : snapshot->orders) {
            // One refund amount above zero moves all tasks linked to the order to the refunded
            // stage, however small the amount is. This set must be complete before the task loop
            // below, because stage() looks it up.
            if (order.refundPrice > 0) {
                refundedOrders.insert(order.id);
            }
        }
        for (const Visit& visit : snapshot->visits) {
            if (!species.contains(visit.id)) {
                species.insert(visit.id, visit.species);
            }
        }
        const auto& tasks = snapshot->pharmacyTasks;
        stages.reserve(size_t(tasks.size()));
        haystacks.reserve(size_t(tasks.size()));
        // stage() never returns `all`, so the loop leaves this slot alone and the other five add
        // up to it: 2 in review, 1 to dispense and 3 completed give 6 here.
        counts[size_t(PharmacyFilter::all)] = int(tasks.size());
        for (const PharmacyTask& task : tasks) {
            const PharmacyFilter taskStage = stage(task);
            stages.push_back(taskStage);
            ++counts[size_t(taskStage)];
            haystacks.push_back({task.id.toLower(), task.petName.toLower(), task.ownerName.toLower(),
                                 task.prescriber.toLower(), task.title.toLower(), task.drugCode.toLower()});
        }
    }
};

PharmacyViewModel::PharmacyViewModel(StoreViewModel* store, QObject* parent) : QObject(parent), store_(store) {
    if (store_) {
        relay_ = connect(store_, &StoreViewModel::changed, this, [this] {
            if (!disposed_) {
                emit changed();
            }
        });
    }
}

PharmacyViewModel::~PharmacyViewModel() { disconnect(relay_); }

// The returned reference lives until a later call meets another snapshot and replaces index_, so
// callers keep it for one read and do not store it.
const PharmacyViewModel::Index& PharmacyViewModel::index() const {
    StoreSnapshotPtr snapshot = store_ ? store_->snapshot() : nullptr;
    if (!snapshot) {
        // One shared empty snapshot, so that without a store the pointer comparison below finds
        // the same snapshot each time and keeps the index.
        static const StoreSnapshotPtr empty = emptyStoreSnapshot();
        snapshot = empty;
    }
    if (!index_ || index_->snapshot != snapshot) {
        index_ = std::make_shared<const Index>(std::move(snapshot));
    }
    return *index_;
}

QList<PharmacyTask> PharmacyViewModel::tasks() const { return index().snapshot->pharmacyTasks; }

bool PharmacyViewModel::isRefunded(const PharmacyTask& task) const { return index().refunded(task); }

PharmacyFilter PharmacyViewModel::stageOf(const PharmacyTask& task) const { return index().stage(task); }

// Counts ignore the search text, so the numbers on the tabs and in the menu stay the same while
// the user types.
int PharmacyViewModel::count(PharmacyFilter filter) const { return index().counts[size_t(filter)]; }

QList<int> PharmacyViewModel::visibleRows() const {
    const Index& data = index();
    // Trimmed for matching only; search_ keeps the spaces the user typed. " AB " is looked up as
    // "ab" and finds a drug code "xAb1", stored in the index as "xab1".
    const QString q = search_.trimmed().toLower();
    QList<int> rows;
    const int total = int(data.stages.size());
    for (int row = 0; row < total; ++row) {
        if (filter_ != PharmacyFilter::all && data.stages[size_t(row)] != filter_) {
            continue;
        }
        if (!q.isEmpty()) {
            const auto& fields = data.haystacks[size_t(row)];
            if (std::none_of(fields.begin(), fields.end(), [&q](const QString& field) { return field.contains(q); })) {
                continue;
            }
        }
        rows.append(row);
    }
    return rows;
}

QList<PharmacyTask> PharmacyViewModel::visibleTasks() const {
    // The row numbers from visibleRows() fit `all` only while both calls to index() see the same
    // snapshot.
    const auto& all = index().snapshot->pharmacyTasks;
    QList<PharmacyTask> result;
    const QList<int> rows = visibleRows();
    result.reserve(rows.size());
    for (int row : rows) {
        result.append(all[row]);
    }
    return result;
}

std::optional<PharmacyTask> PharmacyViewModel::selected() const {
    const auto& all = index().snapshot->pharmacyTasks;
    const QList<int> rows = visibleRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    // A chosen task that the filter or search hides is passed over for the first visible row, but
    // its id is kept, so it is selected again once it reappears.
    if (selectedId_) {
        for (int row : rows) {
            if (all[row].id == *selectedId_) {
                return all[row];
            }
        }
    }
    return all[rows.first()];
}

QList<PharmacyTask> PharmacyViewModel::expiringTasks(const QDateTime& now) const {
    const Index& data = index();
    // The horizon counts from the start of the day, so the result does not depend on the hour of
    // `now`. 2678400 / 86400 = 31 days: on 10 January at 15:00 the horizon is 10 February 00:00,
    // with no clock change between; a batch expiring at 23:59 on 9 February is listed, one
    // expiring at the horizon itself is not.
    QDateTime midnight = now;
    midnight.setTime(QTime(0, 0));
    const QDateTime horizon = midnight.addSecs(kExpiryHorizonSeconds);
    QList<PharmacyTask> result;
    for (const PharmacyTask& task : data.snapshot->pharmacyTasks) {
        if (!task.dispensedAt && !data.refunded(task) && task.expiresAt < horizon) {
            result.append(task);
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const PharmacyTask& a, const PharmacyTask& b) { return a.expiresAt < b.expiresAt; });
    return result;
}

std::optional<QString> PharmacyViewModel::speciesOf(const PharmacyTask& task) const {
    const Index& data = index();
    const auto found = data.species.constFind(task.visitId);
    if (found == data.species.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void PharmacyViewModel::selectFilter(PharmacyFilter filter) {
    // The value is stored even after disposal; only the signal is withheld. The other two setters
    // do the same.
    filter_ = filter;
    if (!disposed_) {
        emit changed();
    }
}

void PharmacyViewModel::setSearch(const QString& text) {
    search_ = text;
    if (!disposed_) {
        emit changed();
    }
}

void PharmacyViewModel::selectTask(const PharmacyTask& task) {
    // Only the id is kept, so after a reload selected() returns the task's new data and not the
    // copy passed in here.
    selectedId_ = task.id;
    if (!disposed_) {
        emit changed();
    }
}

void PharmacyViewModel::dispose() {
    if (disposed_) {
        return;
    }
    disconnect(relay_);
    disposed_ = true;
    // Deletion waits for the event loop, so the caller, possibly a slot of this object, can still
    // return through it.
    deleteLater();
}
