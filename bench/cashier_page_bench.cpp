// The experience cashier over 10,000 products, in the wide layout with the grid and the docked
// cart: a keystroke in the search field until the grid is laid out and painted again, and a scan
// ended with Enter until the cart shows the new line. Each must stay inside one frame (16 ms).
#include "core/foundation/app_failure.h"
#include "presentation/cashier/views/cashier_page.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "support/widget_bench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kProducts = 10000;

QString barcodeOf(int i) {
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

// A shop of 10,000 products whose commands are never used here.
class BigShop final : public ShopRepository, public ExperienceCommands {
public:
    BigShop() {
        auto data = std::make_shared<StoreSnapshot>();
        data->products.reserve(kProducts);
        for (int i = 0; i < kProducts; ++i) {
            Product product;
            product.id = QStringLiteral("P%1").arg(i);
            product.name = QStringLiteral("鲜肉猫粮 %1 号").arg(i);
            product.category = QStringLiteral("分类%1").arg(i % 20);
            product.spec = QStringLiteral("鸡肉配方 · %1g").arg(100 + i % 900);
            product.barcode = barcodeOf(i);
            product.artKey = QStringLiteral("cat_food");
            product.badge = i % 7 == 0 ? QStringLiteral("门店热卖") : QString();
            product.price = 1000 + i;
            product.stock = 100 + i % 40;
            product.kind = ItemKind::retail;
            data->products.append(product);
        }
        snapshot_ = std::move(data);
    }
    QCoro::Task<StoreSnapshotPtr> load(StoreIdentity, std::optional<QString>) override { co_return snapshot_; }
    QCoro::Task<SaleOrder> settle(SettleRequest) override { throw AppFailure(QStringLiteral("unused")); }
    QCoro::Task<SaleOrder> refund(QString) override { throw AppFailure(QStringLiteral("unused")); }
    QCoro::Task<Visit> transition(QString, qint64, VisitStage) override { throw AppFailure(QStringLiteral("unused")); }
    QCoro::Task<Visit> schedule(ScheduleRequest) override { throw AppFailure(QStringLiteral("unused")); }
    QCoro::Task<void> dispense(DispenseRequest) override { throw AppFailure(QStringLiteral("unused")); }
    QCoro::Task<void> completeFollowUp(QString, QString) override { throw AppFailure(QStringLiteral("unused")); }

private:
    StoreSnapshotPtr snapshot_;
};

// The application lives in main, so that it goes before the exit handlers run (a static one
// outlives Qt's thread storage and crashes on its way out).
void ensureApplication() {
    if (!qApp) {
        qFatal("the benchmark's application is made in main");
    }
}

// The page in a window of 1440 x 900 over the big shop, loaded, with the focus in its search.
struct ApplicationReady {
    ApplicationReady() { ensureApplication(); }
};

struct Counter : ApplicationReady {
    Counter() {
        const SessionPtr session = std::make_shared<const Session>(
            SessionMode::experience, OperatorIdentity{}, QList<StoreIdentity>{StoreIdentity{}}, QSet<QString>{QStringLiteral("experience")});
        model = std::make_unique<StoreViewModel>(shop, shop, session, StoreIdentity{});
        QCoro::Task<void> loading = model->initialize(); // ends without waiting
        Q_UNUSED(loading);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        page = new CashierPage(model.get(), &window);
        column->addWidget(page);
        window.resize(1440, 900);
        window.show();
        QCoreApplication::processEvents();
        field = page->searchField()->lineEdit();
        field->setFocus();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<BigShop> shop = std::make_shared<BigShop>();
    std::unique_ptr<StoreViewModel> model;
    QWidget window;
    CashierPage* page = nullptr;
    QLineEdit* field = nullptr;
};

} // namespace

// One keystroke at a time, alternately narrowing the grid (a digit) and widening it again
// (Backspace); layout and the paint of what changed after each.
static void BM_CashierSearchKeystroke(benchmark::State& state) {
    Counter counter;
    if (!counter.page->isWide()) {
        state.SkipWithError("the cashier did not take the wide layout");
        return;
    }
    bool narrowing = true;
    const QString digits = QStringLiteral("123456789");
    int next = 0;
    for (auto _ : state) {
        if (narrowing) {
            const QString digit = digits.mid(next++ % digits.size(), 1);
            bench_support::pressKey(counter.field, Qt::Key(Qt::Key_0 + digit.toInt()), digit);
        } else {
            bench_support::pressKey(counter.field, Qt::Key_Backspace, QString());
        }
        narrowing = !narrowing;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(counter.page->grid()->count());
    }
    state.counters["tiles"] = counter.page->grid()->tiles().size();
}
BENCHMARK(BM_CashierSearchKeystroke)->Unit(benchmark::kMillisecond);

// A scanner's code is in the field (typed outside the timing); Enter adds the product, empties
// the field and the filter, and the grid and the cart panel show it, laid out and painted where
// they changed.
static void BM_CashierScanWithEnter(benchmark::State& state) {
    Counter counter;
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString code = barcodeOf((next++ * 7919) % kProducts);
        counter.field->setText(code);
        counter.model->setSearch(code);
        if (counter.model->cart().size() >= 20) {
            counter.model->clearCart();
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        bench_support::pressKey(counter.field, Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(counter.model->units());
    }
    state.counters["lines"] = counter.model->cart().size();
}
BENCHMARK(BM_CashierScanWithEnter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench_support::runWidgetBenchmarks(argc, argv);
}
