// The warehouse page with a large warehouse: a new list of 5,000 documents applied to the page
// (the view model's read, the tiles' model, the layout and the paint of what is on screen), and
// a document of 300 lines opened. Applying a new list must stay inside one frame (16 ms).
#include "support/bench_support.h"

#include "domain/repositories/warehouse_repository.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"
#include "presentation/warehouse/views/warehouse_page.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

constexpr int kDocuments = 5000;
constexpr int kLines = 300;

// Answers at once: every read ends before initialize or open returns. Each list is a new one.
class LargeWarehouse final : public WarehouseRepository {
public:
    QCoro::Task<WarehouseCatalog> catalog() override {
        co_return WarehouseCatalog{{WarehouseIdentity{QStringLiteral("W-1"), QStringLiteral("城东中心仓")}},
                                   {QStringLiteral("operate"), QStringLiteral("verify"), QStringLiteral("approve")}};
    }
    QCoro::Task<QList<WarehouseDocument>> documents(QString) override {
        QList<WarehouseDocument> list;
        list.reserve(kDocuments);
        ++round_;
        for (int i = 0; i < kDocuments; ++i) {
            list.append(WarehouseDocument{QStringLiteral("D-%1").arg(i), i % 2 ? QStringLiteral("MOVE") : QStringLiteral("SHIP"),
                                          QStringLiteral("READY"),
                                          QStringLiteral("门店补货第 %1 轮，第 %2 单，请按批次先进先出拣货").arg(round_).arg(i), 1});
        }
        co_return list;
    }
    QCoro::Task<WarehouseDetail> detail(QString id) override {
        WarehouseDetail result;
        result.document = WarehouseDocument{id, QStringLiteral("MOVE"), QStringLiteral("READY"), QStringLiteral("移库"), 1};
        for (int i = 0; i < kLines; ++i) {
            result.lines.append(WarehouseLine{QStringLiteral("L-%1").arg(i), QString::number(500 + i),
                                              QStringLiteral("全价猫粮 2kg 第 %1 号").arg(i), QStringLiteral("6901234567890"),
                                              QStringLiteral("A-01-02-03"), QStringLiteral("B20260301"), QStringLiteral("12"),
                                              QStringLiteral("B-09-09-09"), QStringLiteral("2027-03-01"), std::nullopt});
        }
        co_return result;
    }
    QCoro::Task<void> execute(WarehouseCommand) override { co_return; }
    QCoro::Task<void> approve(QString, QString, bool, QString) override { co_return; }

private:
    int round_ = 0;
};

QApplication& application() { return bench_support::application("bench_warehouse_page"); }

struct Workspace {
    WarehouseViewModel* model = new WarehouseViewModel(std::make_shared<LargeWarehouse>());
    WarehousePage page{model};

    Workspace() {
        page.resize(1440, 900);
        page.show();
        QCoro::Task<void> choosing = model->selectWarehouse(QStringLiteral("W-1"));
        Q_UNUSED(choosing);
        QCoreApplication::processEvents();
    }
    ~Workspace() { delete model; }
};

} // namespace

// F5 on a warehouse of 5,000 documents: a new list reaches the tiles, laid out and painted.
static void BM_ApplyNewDocumentList(benchmark::State& state) {
    application();
    Workspace workspace;
    for (auto _ : state) {
        QCoro::Task<void> reading = workspace.model->initialize();
        Q_UNUSED(reading);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ApplyNewDocumentList)->Unit(benchmark::kMillisecond);

// Opening a document of 300 lines and going back to the list.
static void BM_OpenLargeDocument(benchmark::State& state) {
    application();
    Workspace workspace;
    for (auto _ : state) {
        QCoro::Task<void> opening = workspace.model->open(QStringLiteral("D-1"));
        Q_UNUSED(opening);
        QCoreApplication::processEvents();
        state.PauseTiming();
        QCoro::Task<void> closing = workspace.model->closeDetail();
        Q_UNUSED(closing);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargeDocument)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
