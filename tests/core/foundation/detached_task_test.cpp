/*
 * Checks what happens to a task that nobody awaits: a failure becomes a single log line and a
 * success leaves none. The helpers finish only after a short timer, so the outcome arrives after
 * `runDetached` has returned. The log is therefore checked once at once, and again after the event
 * loop has run.
 */
#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "support/run_task.h"
#include "support/task_log.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// Throws what it is given once the event loop has run: after the caller has moved on.
template <typename Failure>
QCoro::Task<int> failLater(Failure failure) {
    // The timer lives in the coroutine frame, so it survives the suspension until it fires.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(5ms);
    co_await timer;
    throw failure;
}

QCoro::Task<void> finishLater(bool* finished) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(5ms);
    co_await timer;
    *finished = true;
}

} // namespace

TEST(RunDetached, FailuresEndInTheLogWithoutTheirSecrets) {
    struct Case {
        const char* label;
        std::function<QCoro::Task<int>()> start;
        QString expected;
        QString secret; // must not appear
    };
    // An AppFailure without a code is logged with its text; one with a code, such as 1002, shows
    // only the code, since its words came from the back end. The expected texts are beginnings of
    // the line, not whole lines.
    const std::vector<Case> cases = {
        {"fixed text", [] { return failLater(AppFailure(QStringLiteral("连接主站超时"))); },
         QStringLiteral("ticket poll failed: AppFailure \"连接主站超时\""), QString()},
        {"back end's words",
         [] { return failLater(AppFailure(QStringLiteral("token abc123 rejected"), 1002)); },
         QStringLiteral("ticket poll failed: AppFailure with code 1002"), QStringLiteral("abc123")},
        {"other exception",
         [] { return failLater(std::runtime_error("parse error near 'Bearer s3cr3t'")); },
         QStringLiteral("ticket poll failed: "), QStringLiteral("s3cr3t")},
        {"not an exception", [] { return failLater(42); },
         QStringLiteral("ticket poll failed: an exception of unknown type"), QString()},
    };
    // Each case has its own TaskLog, and its task is started only inside the loop, so no line can
    // come from an earlier case.
    for (const Case& c : cases) {
        TaskLog log;
        EXPECT_NO_THROW(runDetached("ticket poll", c.start())) << c.label;
        EXPECT_TRUE(TaskLog::lines().isEmpty()) << c.label << ": the failure comes later";
        ASSERT_TRUE(spinUntil([] { return !TaskLog::lines().isEmpty(); }, 2s)) << c.label;
        ASSERT_EQ(TaskLog::lines().size(), 1) << c.label;
        const QString line = TaskLog::lines().front();
        EXPECT_TRUE(line.startsWith(c.expected)) << c.label << ": " << line.toStdString();
        if (!c.secret.isEmpty()) {
            EXPECT_FALSE(line.contains(c.secret)) << c.label << ": " << line.toStdString();
        }
    }
}

TEST(RunDetached, ATaskThatSucceedsRunsToItsEndSilently) {
    TaskLog log;
    bool finished = false;
    runDetached("refresh", finishLater(&finished));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(spinUntil([&] { return finished; }, 2s));
    // Gives a stray log line time to appear before the log is declared empty.
    spinFor(10ms);
    EXPECT_TRUE(TaskLog::lines().isEmpty());
}
