// The experience pharmacy with 10,000 tasks, 10,000 orders and 10,000 visits: a keystroke in the
// queue's search (the notification, every tab and menu count, the visible tasks, the selection,
// the expiry summary and the detail's reads), and the same reads on the first pass after a reload
// (when the snapshot's index is built). Each must stay well inside one frame (16 ms).
#include "presentation/pharmacy/viewmodels/pharmacy_view_model.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

constexpr int kCount = 10000;
const QDateTime kNow(QDate(2026, 3, 2), QTime(10, 0));

StoreSnapshotPtr pharmacySnapshot() {
    auto data = std::make_shared<StoreSnapshot>();
    data->pharmacyTasks.reserve(kCount);
    data->orders.reserve(kCount);
    data->visits.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        SaleOrder order;
        order.id = QStringLiteral("EXP-ORDER-%1").arg(i);
        order.refundPrice = i % 7 == 0 ? 100 : 0;
        data->orders.append(order);
        Visit visit;
        visit.id = QStringLiteral("V%1").arg(i);
        visit.species = i % 2 ? QStringLiteral("CAT") : QStringLiteral("DOG");
        data->visits.append(visit);
        PharmacyTask task;
        task.id = QStringLiteral("EXP-RX-%1").arg(i);
        task.visitId = visit.id;
        task.petName = QStringLiteral("宠物%1").arg(i);
        task.ownerName = QStringLiteral("宠主%1").arg(i % 500);
        task.prescriber = QStringLiteral("医生%1").arg(i % 20);
        task.title = QStringLiteral("阿莫西林克拉维酸钾片 %1").arg(i % 300);
        task.drugCode = QStringLiteral("drug-%1").arg(i % 300);
        task.batchNo = QStringLiteral("B%1").arg(i);
        task.expiresAt = kNow.addDays(i % 400 - 20);
        task.quantity = 1 + i % 3;
        task.reviewed = i % 5 != 0;
        if (i % 3 != 0) {
            task.orderId = order.id;
        }
        if (i % 11 == 0) {
            task.dispensedAt = kNow;
        }
        data->pharmacyTasks.append(task);
    }
    return data;
}

// A shop that hands out its two equal snapshots in turn, so that each load is a new snapshot.
class PharmacyShop final : public ShopRepository {
public:
    StoreSnapshotPtr snapshots[2] = {pharmacySnapshot(), pharmacySnapshot()};
    int turn = 0;
    QCoro::Task<StoreSnapshotPtr> load(StoreIdentity, std::optional<QString>) override {
        co_return snapshots[turn++ % 2];
    }
};

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "bench_pharmacy_view_model";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct Pharmacy {
    std::shared_ptr<PharmacyShop> shop = std::make_shared<PharmacyShop>();
    StoreViewModel store{nullptr, shop,
                         std::make_shared<const Session>(SessionMode::experience, OperatorIdentity{},
                                                         QList<StoreIdentity>{}, QSet<QString>{}),
                         StoreIdentity{}};
    PharmacyViewModel model{&store};
    int notified = 0;
    Pharmacy() {
        QObject::connect(&model, &PharmacyViewModel::changed, [this] { ++notified; });
        reload();
    }
    // The load ends without waiting: the snapshot is in place when initialize returns.
    void reload() {
        QCoro::Task<void> loading = store.initialize();
        Q_UNUSED(loading);
    }
    // What the dashboard reads after a notification.
    void readAll() {
        for (PharmacyFilter filter : kPharmacyFilters) {
            benchmark::DoNotOptimize(model.count(filter));
        }
        const QList<PharmacyTask> visible = model.visibleTasks();
        for (const PharmacyTask& task : visible) {
            benchmark::DoNotOptimize(model.stageOf(task));
        }
        const std::optional<PharmacyTask> selected = model.selected();
        benchmark::DoNotOptimize(model.expiringTasks(kNow).size());
        if (selected) {
            benchmark::DoNotOptimize(model.stageOf(*selected));
            benchmark::DoNotOptimize(model.isRefunded(*selected));
            benchmark::DoNotOptimize(model.speciesOf(*selected));
        }
    }
};

} // namespace

// A keystroke in the search field, then every read the dashboard makes.
static void BM_SearchKeystroke(benchmark::State& state) {
    application();
    Pharmacy pharmacy;
    const QString searches[] = {QStringLiteral("宠主4"), QStringLiteral(" DRUG-29 "), QStringLiteral("exp-rx-99"),
                                QString()};
    int turn = 0;
    for (auto _ : state) {
        pharmacy.model.setSearch(searches[turn++ % 4]);
        pharmacy.readAll();
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

// The first reads after a reload, which build the new snapshot's index.
static void BM_FirstReadsAfterReload(benchmark::State& state) {
    application();
    Pharmacy pharmacy;
    pharmacy.model.setSearch(QStringLiteral("宠主4"));
    for (auto _ : state) {
        state.PauseTiming();
        pharmacy.reload();
        state.ResumeTiming();
        pharmacy.readAll();
    }
}
BENCHMARK(BM_FirstReadsAfterReload)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
