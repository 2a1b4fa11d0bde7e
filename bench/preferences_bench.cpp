// Saving a lookup id through the preferences store: the time until `save` has completed (the
// file written back with sync and read without error), in a file that holds 200 other keys,
// and the longest stall of the UI thread's event loop meanwhile (a 1 ms timer keeps ticking
// there; the file work runs on the store's worker).
#include "support/loop_watch.h"

#include "data/repositories/preferences_payment_lookup_store.h"
#include "data/repositories/preferences_store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QCoreApplication& application() { return bench_support::coreApplication("bench_preferences"); }

using bench_support::runWatchingTheLoop;

} // namespace

static void BM_LookupSaveWith200OtherKeys(benchmark::State& state) {
    application();
    QTemporaryDir folder;
    auto preferences = std::make_shared<PreferencesStore>(folder.path());
    for (int i = 0; i < 200; ++i) {
        runWatchingTheLoop(preferences->write(QStringLiteral("movik.retail.request.v1.key-%1").arg(i),
                                              QStringLiteral("b9c6a1f0-%1-4c1e-9a51-0d6f2f1a%2").arg(i).arg(i * 7919)));
    }
    auto lookup = std::make_shared<PreferencesPaymentLookupStore>(
        preferences, QStringLiteral("https://api.movik.cn/admin-api"), QStringLiteral("1001"), QStringLiteral("1"));

    std::vector<qint64> stalls;
    qint64 id = 1880000000000000001LL;
    for (auto _ : state) {
        stalls.push_back(runWatchingTheLoop(lookup->save(QString::number(id++))));
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["ui_stall_median_ms"] = double(stalls[stalls.size() / 2]) / 1e6;
    state.counters["ui_stall_p99_ms"] = double(stalls[stalls.size() * 99 / 100]) / 1e6;
    state.counters["ui_stall_max_ms"] = double(stalls.back()) / 1e6;
}
BENCHMARK(BM_LookupSaveWith200OtherKeys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

BENCHMARK_MAIN();
