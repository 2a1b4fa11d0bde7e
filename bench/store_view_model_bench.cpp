// The experience cashier over a large catalogue: a scan or a quantity change reaching the cart, and
// the catalogue filtered by category and search text, with 10,000 products in the snapshot.
// Each must stay well inside one frame (16 ms).
#include "support/bench_support.h"

#include "presentation/shell/viewmodels/store_view_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

constexpr int kProducts = 10000;

// A shop whose load ends at once with a catalogue of `kProducts` items in 20 categories.
class CatalogueShop final : public ShopRepository {
public:
    CatalogueShop()
        : snapshot_(bench_support::largeCatalogue(kProducts, [](Product& product, int) { product.stock = 100000; })) {}
    QCoro::Task<StoreSnapshotPtr> load(StoreIdentity, std::optional<QString>) override { co_return snapshot_; }

private:
    StoreSnapshotPtr snapshot_;
};

struct Cashier {
    std::shared_ptr<CatalogueShop> shop = std::make_shared<CatalogueShop>();
    StoreViewModel model{nullptr, shop,
                         std::make_shared<const Session>(SessionMode::experience, OperatorIdentity{},
                                                         QList<StoreIdentity>{}, QSet<QString>{}),
                         StoreIdentity{}};
    Cashier() {
        // The load ends without waiting: the snapshot is in place when initialize returns.
        QCoro::Task<void> loading = model.initialize();
        Q_UNUSED(loading);
    }
};

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "bench_store_view_model";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace

// A scan: the barcode is looked up over the whole catalogue and the product added to the cart.
static void BM_ScanIntoCart(benchmark::State& state) {
    application();
    Cashier cashier;
    const QString code = QStringLiteral("69%1").arg(kProducts - 1, 11, 10, QLatin1Char('0'));
    for (auto _ : state) {
        benchmark::DoNotOptimize(cashier.model.addBarcode(code));
        state.PauseTiming();
        cashier.model.clearCart();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScanIntoCart)->Unit(benchmark::kMicrosecond);

// A quantity step on a cart of 50 lines (every step replaces the cart's list).
static void BM_QuantityStepOnFullCart(benchmark::State& state) {
    application();
    Cashier cashier;
    for (const Product& product : cashier.model.visibleProducts()) {
        if (product.kind == ItemKind::retail && cashier.model.cart().size() < 50) {
            cashier.model.add(product);
        }
    }
    int delta = 1;
    for (auto _ : state) {
        cashier.model.changeQuantity(25, delta);
        delta = -delta;
    }
}
BENCHMARK(BM_QuantityStepOnFullCart)->Unit(benchmark::kMicrosecond);

// A keystroke in the search field: the search text changes and the visible catalogue is read.
static void BM_FilterCatalogue(benchmark::State& state) {
    application();
    Cashier cashier;
    const QString searches[] = {QStringLiteral("猫粮 99"), QStringLiteral("鸡肉"), QStringLiteral("6900000")};
    int turn = 0;
    for (auto _ : state) {
        cashier.model.setSearch(searches[turn++ % 3]);
        benchmark::DoNotOptimize(cashier.model.visibleProducts());
    }
}
BENCHMARK(BM_FilterCatalogue)->Unit(benchmark::kMicrosecond);

// A category chip: the category changes, the chips and the visible catalogue are read.
static void BM_SelectCategory(benchmark::State& state) {
    application();
    Cashier cashier;
    cashier.model.setSearch(QString());
    int turn = 0;
    for (auto _ : state) {
        cashier.model.selectCategory(QStringLiteral("分类%1").arg(turn++ % 20));
        benchmark::DoNotOptimize(cashier.model.categories());
        benchmark::DoNotOptimize(cashier.model.visibleProducts());
    }
}
BENCHMARK(BM_SelectCategory)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
