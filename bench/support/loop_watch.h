#pragma once

// For benchmarks of work that must not hold up the event loop: one QCoreApplication and a runner
// that measures the longest stall of the loop while a task runs.
#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace bench_support {

inline QCoreApplication& coreApplication(const char* name) {
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

namespace detail {
inline QCoro::Task<void> finish(QCoro::Task<void> task, bool* done, QEventLoop* loop) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Runs `task` on the event loop; returns the longest gap (ns) between two ticks of a 1 ms timer.
inline qint64 runWatchingTheLoop(QCoro::Task<void> task) {
    QEventLoop loop;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    tick.start(1);
    detail::finish(std::move(task), &done, &loop);
    if (!done) {
        loop.exec();
    }
    longest = qMax(longest, clock.nsecsElapsed() - last);
    return longest;
}

} // namespace bench_support
