// The collection page with an order of 500 lines: a re-read of the order (a new order object
// from the back end) reaching the page, updated in place, laid out and painted. A re-read must
// stay inside one frame (16 ms), in both layouts.
#include "domain/repositories/cashier_repository.h"
#include "domain/repositories/payment_lookup_store.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/shared/brand_ui.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <memory>

namespace {

constexpr int kLines = 500;
const QString kOrderId = QStringLiteral("1880000000000000001");

// Answers at once with a new order object on every read: waiting for a payment attempt, so that
// it is read again.
class LargeOrders final : public CashierRepository {
public:
    QCoro::Task<CashierOrderPtr> lookup(QString storeId, QString tradeOrderId) override {
        auto order = std::make_shared<CashierOrder>();
        order->tradeOrderId = tradeOrderId;
        order->orderNo = QStringLiteral("TQ202603020001");
        order->storeId = storeId;
        order->memberId = QStringLiteral("7001");
        order->payOrderId = QStringLiteral("9001");
        order->lastExtensionId = QStringLiteral("501");
        order->priceCent = 0;
        order->canCollect = true;
        order->channels = {QStringLiteral("wx_bar"), QStringLiteral("alipay_bar"), QStringLiteral("wx_native")};
        order->lines.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            order->lines.append(CashierLine{QStringLiteral("冻干鸡肉粒 500g · 第 %1 号口味").arg(i), i % 5 + 1, 3900 + i});
            order->priceCent += 3900 + i;
        }
        co_return order;
    }
    QCoro::Task<CollectionResult> collect(CashierOrderPtr order, QString, std::optional<QString>) override {
        co_return CollectionResult{std::move(order), std::nullopt};
    }
};

class NothingSaved final : public PaymentLookupStore {
public:
    QCoro::Task<std::optional<QString>> load() override { co_return std::nullopt; }
    QCoro::Task<void> save(QString) override { co_return; }
    QCoro::Task<void> clear() override { co_return; }
};

QApplication& application() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "bench_collection_page";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static const bool themed = [] {
        Brand::apply(app);
        return true;
    }();
    Q_UNUSED(themed);
    return app;
}

struct Counter {
    CollectionViewModel* model =
        new CollectionViewModel(true, std::make_shared<NothingSaved>(), std::make_shared<LargeOrders>(),
                                QStringLiteral("11"), nullptr, QStringLiteral("7"), QStringLiteral("https://example.invalid/admin-api"),
                                std::chrono::milliseconds(0));
    CollectionPage page{model};

    explicit Counter(QSize size) {
        page.resize(size);
        page.show();
        QCoro::Task<void> restoring = model->initialize();
        Q_UNUSED(restoring);
        QCoreApplication::processEvents();
    }
    ~Counter() { model->dispose(); }

    // A lookup, which re-reads at once (not timed by the caller).
    void lookUp() {
        QCoro::Task<void> reading = model->lookup(kOrderId);
        Q_UNUSED(reading);
        QCoreApplication::processEvents();
    }
};

void rereadOn(benchmark::State& state, QSize size) {
    application();
    Counter counter(size);
    for (auto _ : state) {
        state.PauseTiming();
        counter.lookUp(); // the order shown, its re-read pending
        state.ResumeTiming();
        const int before = counter.model->pollCount();
        while (counter.model->pollCount() == before) {
            QCoreApplication::processEvents(); // the re-read, the page's update and its paint
        }
        QCoreApplication::processEvents();
    }
}

} // namespace

static void BM_RereadWide(benchmark::State& state) { rereadOn(state, {1440, 900}); }
BENCHMARK(BM_RereadWide)->Unit(benchmark::kMillisecond);

static void BM_RereadMobile(benchmark::State& state) { rereadOn(state, {800, 600}); }
BENCHMARK(BM_RereadMobile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
