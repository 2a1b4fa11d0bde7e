/*
 * Checks three small building blocks: a result that many coroutines can await, a counter that
 * tells the newest operation from older ones, and a clock that tests can move. The coroutines
 * below wait on a shared result in different ways, which lets the tests control who owns it and
 * when it ends.
 */
#include "core/foundation/clock.h"
#include "core/foundation/operation_counter.h"
#include "core/foundation/shared_result.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// Holds a share of the result in the coroutine frame, so the result lives as long as someone
// waits.
QCoro::Task<int> waitFor(std::shared_ptr<SharedResult<int>> result) { co_return co_await result->wait(); }

// Owns nothing, so a test can destroy the result while this is waiting; `waitFor` would keep it
// alive.
QCoro::Task<int> waitOn(SharedResult<int>* result) { co_return co_await result->wait(); }

// Counts a wake-up whether it came by value or by failure.
QCoro::Task<void> countWhenDone(SharedResult<int>* result, int* resumed) {
    try {
        co_await result->wait();
    } catch (...) {
    }
    ++*resumed;
}
} // namespace

TEST(SharedResult, EveryWaiterGetsTheValueOnceAndLateWaitersAtOnce) {
    auto result = std::make_shared<SharedResult<int>>();
    auto first = waitFor(result);
    auto second = waitFor(result);
    // Both coroutines have already run up to their wait, before `runTask` touches them.
    EXPECT_EQ(result->waiterCount(), 2u);
    result->resolve(7);
    result->resolve(8); // ignored
    EXPECT_EQ(runTask(std::move(first)), 7);
    EXPECT_EQ(runTask(std::move(second)), 7);
    EXPECT_EQ(runTask(waitFor(result)), 7);
}

TEST(SharedResult, FailureReachesEveryWaiter) {
    auto result = std::make_shared<SharedResult<int>>();
    auto first = waitFor(result);
    auto second = waitFor(result);
    result->fail(std::make_exception_ptr(AppFailure(QStringLiteral("坏了"), 5)));
    EXPECT_EQ(failureOf(std::move(first)).message(), QStringLiteral("坏了"));
    const AppFailure failure = failureOf(std::move(second));
    EXPECT_EQ(failure.code(), 5);
}

TEST(SharedResult, ResumesWaitersFromTheEventLoopNotInsideResolve) {
    SharedResult<int> result;
    int resumed = 0;
    countWhenDone(&result, &resumed);
    result.resolve(1);
    EXPECT_EQ(resumed, 0);
    EXPECT_TRUE(spinUntil([&] { return resumed == 1; }));
}

TEST(SharedResult, DestroyedUnfinishedFailsItsWaiters) {
    auto result = std::make_unique<SharedResult<int>>(QStringLiteral("已取消"));
    auto waiter = waitOn(result.get());
    result.reset();
    EXPECT_EQ(failureOf(std::move(waiter)).message(), QStringLiteral("已取消"));
}

TEST(OperationCounter, OnlyTheNewestTicketIsCurrent) {
    OperationCounter counter;
    const auto first = counter.next();
    const auto second = counter.next();
    EXPECT_FALSE(counter.isCurrent(first));
    EXPECT_TRUE(counter.isCurrent(second));
    counter.invalidate();
    EXPECT_FALSE(counter.isCurrent(second));
}

TEST(Clock, FixedClockMovesOnlyWhenTold) {
    // 23:59 plus 120 seconds is 00:01 of the next day, so the date must change too.
    FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59)));
    EXPECT_EQ(clock.now(), clock.now());
    clock.advanceSeconds(120);
    EXPECT_EQ(clock.now().date(), QDate(2026, 3, 2));
    EXPECT_LE(qAbs(Clock::system()->now().secsTo(QDateTime::currentDateTime())), 1);
}
