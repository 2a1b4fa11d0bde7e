// Saving a print request through the print attempt store in a preferences file that already
// holds 1,000 of them: the time until `save` has completed (the file written back with sync and
// read without error), and the longest stall of the UI thread's event loop meanwhile (a 1 ms
// timer keeps ticking there; the file work runs on the store's worker).
#include "support/loop_watch.h"

#include "data/repositories/preferences_online_attempt_store.h"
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

QCoreApplication& application() { return bench_support::coreApplication("bench_online_attempt_store"); }

using bench_support::runWatchingTheLoop;

OnlinePrintAttempt attempt(int order, int key) {
    return OnlinePrintAttempt{QStringLiteral("pos-receipt-%1").arg(quint64(key) * 2654435761u, 16, 16, QLatin1Char('0')),
                              QString::number(1880000000000000000LL + order), QStringLiteral("1001"),
                              QStringLiteral("2002"), PrintScene::kCashier,
                              QStringLiteral("核对原交易后补打收银小票 \"顾客要求\"")};
}

} // namespace

static void BM_PrintAttemptSaveWith1000Records(benchmark::State& state) {
    application();
    QTemporaryDir folder;
    auto preferences = std::make_shared<PreferencesStore>(folder.path());
    auto store = std::make_shared<PreferencesOnlineAttemptStore>(
        preferences, PreferencesOnlineAttemptStore::scopeFor(QStringLiteral("https://api.movik.cn/admin-api"),
                                                             QStringLiteral("1"), QStringLiteral("42")));
    for (int i = 0; i < 1000; ++i) {
        runWatchingTheLoop(store->save(QStringLiteral("7"), attempt(i, i)));
    }

    std::vector<qint64> stalls;
    int key = 1000;
    for (auto _ : state) {
        // A new request for an order in the middle of the file, replacing its record.
        stalls.push_back(runWatchingTheLoop(store->save(QStringLiteral("7"), attempt(500, key++))));
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["ui_stall_median_ms"] = double(stalls[stalls.size() / 2]) / 1e6;
    state.counters["ui_stall_max_ms"] = double(stalls.back()) / 1e6;
}
BENCHMARK(BM_PrintAttemptSaveWith1000Records)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

BENCHMARK_MAIN();
