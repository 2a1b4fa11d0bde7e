#pragma once

// Runs a coroutine to its end from a test, on a local event loop with a deadline. The task's
// exception is rethrown here; a task that does not finish in time fails with TaskDeadline
// (QCoro::waitFor would hang for good when the task throws).

#include "core/foundation/app_failure.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace testing_support {

struct TaskDeadline : std::runtime_error {
    TaskDeadline() : std::runtime_error("the task did not finish before its deadline") {}
};

template <typename T>
struct TaskOutcome {
    bool done = false;
    std::exception_ptr error;
    std::optional<T> value;
};
template <>
struct TaskOutcome<void> {
    bool done = false;
    std::exception_ptr error;
};

namespace detail {
template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome, std::shared_ptr<QEventLoop> loop) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    loop->quit();
}
} // namespace detail

// Spins the event loop until `done()` holds or the deadline passes; returns whether it holds.
inline bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!done()) {
        loop.exec();
    }
    return done();
}

// Lets the event loop run for a while (queued deliveries, timers).
inline void spinFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    auto loop = std::make_shared<QEventLoop>();
    detail::drive<T>(std::move(task), outcome, loop);
    if (!outcome->done) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, loop.get(), &QEventLoop::quit);
        timer.start(deadline);
        loop->exec();
    }
    if (!outcome->done) {
        throw TaskDeadline();
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*outcome->value);
    }
}

struct NoFailure : std::runtime_error {
    NoFailure() : std::runtime_error("the task succeeded where a failure was expected") {}
};

// The AppFailure a task ends with; throws NoFailure when it succeeds (any other error passes).
template <typename T>
AppFailure failureOf(QCoro::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
    try {
        runTask(std::move(task), deadline);
    } catch (const AppFailure& failure) {
        return failure;
    }
    throw NoFailure();
}

} // namespace testing_support
