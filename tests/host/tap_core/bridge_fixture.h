#pragma once

// The tap-reader bridge's core with the fake SDK, without Qt: the test thread plays the window
// thread (it dispatches the calls and delivers the queued completions), a counter stands in for
// the window message, and every answer is written down with the thread it came on.

#include "host/tap/alipay_touch_bridge.h"
#include "support/fake_tap_sdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tap_testing {

using testing_support::FakeSdkCall;
using testing_support::FakeTapSdk;

struct Answer {
    enum class Kind { result, noValue, error, notImplemented };
    std::string label;
    Kind kind = Kind::notImplemented;
    std::int32_t code = 0;
    std::string text;
    std::string errorCode;
    std::string errorMessage;
};

// What happened to the calls' results. Touched on the test thread only, unless the bridge
// answers or drops a result elsewhere, which `wrongThread` then records.
struct AnswerLog {
    std::thread::id windowThread = std::this_thread::get_id();
    std::vector<Answer> answers;
    int dropped = 0;
    bool wrongThread = false;

    const Answer* find(const std::string& label) const {
        for (const Answer& answer : answers) {
            if (answer.label == label) {
                return &answer;
            }
        }
        return nullptr;
    }
    int countOf(const std::string& label) const {
        int count = 0;
        for (const Answer& answer : answers) {
            count += answer.label == label ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> order() const {
        std::vector<std::string> labels;
        for (const Answer& answer : answers) {
            labels.push_back(answer.label);
        }
        return labels;
    }
};

class RecordingResult final : public TapMethodResult {
public:
    RecordingResult(std::shared_ptr<AnswerLog> log, std::string label) : log_(std::move(log)), label_(std::move(label)) {}
    ~RecordingResult() override {
        checkThread();
        if (!answered_) {
            log_->dropped += 1;
        }
    }
    void SuccessWithResult(std::int32_t code, std::string text) override {
        record(Answer{label_, Answer::Kind::result, code, std::move(text), {}, {}});
    }
    void SuccessWithoutValue() override { record(Answer{label_, Answer::Kind::noValue, 0, {}, {}, {}}); }
    void Error(const std::string& code, const std::string& message) override {
        record(Answer{label_, Answer::Kind::error, 0, {}, code, message});
    }
    void NotImplemented() override { record(Answer{label_, Answer::Kind::notImplemented, 0, {}, {}, {}}); }

private:
    void checkThread() {
        if (std::this_thread::get_id() != log_->windowThread) {
            log_->wrongThread = true;
        }
    }
    void record(Answer answer) {
        checkThread();
        answered_ = true;
        log_->answers.push_back(std::move(answer));
    }

    std::shared_ptr<AnswerLog> log_;
    std::string label_;
    bool answered_ = false;
};

class TestChannel final : public TapCallChannel {
public:
    void SetCallHandler(Handler handler) override { handler_ = std::move(handler); }
    bool hasHandler() const { return static_cast<bool>(handler_); }
    void call(std::shared_ptr<AnswerLog> log, const std::string& label, const std::string& method,
              std::optional<TapArgumentMap> arguments) {
        auto result = std::make_unique<RecordingResult>(std::move(log), label);
        if (!handler_) {
            result->NotImplemented();
            return;
        }
        // A copy, as the engine's messenger does: the handler may go while it runs.
        const Handler handler = handler_;
        handler(TapCall{method, std::move(arguments)}, std::move(result));
    }

private:
    Handler handler_;
};

// Stands in for kTapResultMessage: counts the posts and wakes the test thread.
struct WindowMessages {
    std::mutex mutex;
    std::condition_variable posted;
    int count = 0;

    void post() {
        const std::lock_guard<std::mutex> lock(mutex);
        count += 1;
        posted.notify_all();
    }
    int waitBeyond(int seen, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex);
        posted.wait_for(lock, timeout, [&] { return count > seen; });
        return count;
    }
};

inline TapArgumentMap cashierArguments(const std::string& appId = "app-1", const std::string& requestJson = R"({"page":"cashier"})") {
    return TapArgumentMap{{"appId", appId}, {"requestJson", requestJson}};
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { bridge = makeBridge(); }

    void TearDown() override {
        // Let every blocked SDK call go, so that no worker outlives the test waiting.
        for (int i = 0; i < 8; ++i) {
            sdk.release();
        }
        if (bridge) {
            awaitBridgeGone();
        }
        EXPECT_FALSE(log->wrongThread) << "a result was answered or dropped off the window thread";
    }

    std::unique_ptr<AlipayTouchBridge> makeBridge(TapThreadStarter starter = StartDetachedThread) {
        auto testChannel = std::make_unique<TestChannel>();
        channel = testChannel.get();
        TapBridgeSeams seams;
        seams.post_to_window = [messages = messages] { messages->post(); };
        seams.start_thread = std::move(starter);
        return std::make_unique<AlipayTouchBridge>(std::move(testChannel), std::move(seams));
    }

    // Destroys the bridge and waits until its last worker and its shutdown pop have finished, so
    // that nothing of this test reaches the SDK during the next.
    void awaitBridgeGone() {
        std::weak_ptr<AlipayTouchBridge::State> state = bridge->state();
        bridge.reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!state.expired() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(state.expired()) << "a worker of the bridge is still running";
    }

    void call(const std::string& label, const std::string& method, std::optional<TapArgumentMap> arguments) {
        channel->call(log, label, method, std::move(arguments));
    }
    void initialize(const std::string& label = "init", const std::string& path = {}) {
        call(label, "initialize",
             TapArgumentMap{{"dllPath", path.empty() ? sdk.path() : path},
                            {"appId", "app-1"},
                            {"appVersion", "2.1.0"},
                            {"requestJson", R"({"bpaasSign":"s","encode_sys_ansi":0})"}});
    }
    void cashier(const std::string& label, const std::string& appId = "app-1") {
        call(label, "cashier", cashierArguments(appId));
    }
    void stop(const std::string& label) {
        call(label, "stop",
             TapArgumentMap{{"appId", "app-1"},
                            {"requestJson", R"({"page":"cashier","operateType":"pop","bpaasExecutor":"nfc","__bpaas_ipc_timeout__":5000})"}});
    }

    // Delivers what the SDK completed, as the window does on each message, until `label` has
    // its answer or the deadline passes.
    const Answer* awaitAnswer(const std::string& label, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int seen = 0;
        while (true) {
            bridge->DeliverQueuedResults();
            if (const Answer* answer = log->find(label)) {
                return answer;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                return nullptr;
            }
            seen = messages->waitBeyond(seen, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        }
    }

    FakeTapSdk sdk;
    std::shared_ptr<AnswerLog> log = std::make_shared<AnswerLog>();
    std::shared_ptr<WindowMessages> messages = std::make_shared<WindowMessages>();
    TestChannel* channel = nullptr;
    std::unique_ptr<AlipayTouchBridge> bridge;
};

} // namespace tap_testing
