/*
 * Checks method calls that travel over a named channel of a messenger and the replies that come
 * back. Calls and replies are delivered from the event loop, so each messenger test sends first,
 * then spins until the effect shows, and looks at the recorded replies last. Where a reply must
 * not come, the loop runs a little longer before the count is checked.
 */
#include "vellum/messenger.h"
#include "vellum/method_value.h"

#include "support/run_task.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace testing_support;

// Each number is stored under one exact type, and a read under another type gives null rather than
// a converted value.
TEST(MethodValue, ReadsStrictlyByType) {
    const MethodValue::Map map{{"text", "7"}, {"small", std::int32_t(7)}, {"large", std::int64_t(7)}, {"none", MethodValue()}};
    const MethodValue value(map);

    // Fatal on failure, because the next line dereferences the result.
    ASSERT_NE(value.find("text"), nullptr);
    EXPECT_NE(value.find("text")->get<std::string>(), nullptr);
    EXPECT_EQ(value.find("small")->get<std::string>(), nullptr); // a number is never a text
    EXPECT_EQ(value.find("small")->get<std::int64_t>(), nullptr); // nor an int32 an int64
    EXPECT_EQ(*value.find("large")->get<std::int64_t>(), 7);
    EXPECT_TRUE(value.find("none")->isNull());
    EXPECT_EQ(value.find("missing"), nullptr);      // absent, not null
    EXPECT_EQ(MethodValue("x").find("text"), nullptr); // not a map
}

namespace {
// Held through a shared pointer by the test and by each handler made from it, so a reply can be
// stored for as long as its handler exists.
struct Recorded {
    std::vector<MethodReply> replies;
};

MethodReplyHandler record(std::shared_ptr<Recorded> recorded) {
    return [recorded](const MethodReply& reply) { recorded->replies.push_back(reply); };
}
} // namespace

TEST(Messenger, DeliversCallsAndRepliesQueuedAndAnswersOnce) {
    Messenger messenger;
    MethodChannel channel(&messenger, "test/channel");
    std::vector<std::string> seen;
    channel.setMethodCallHandler([&seen](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        seen.push_back(call.method);
        result->success(MethodValue::Map{{"code", std::int32_t(0)}});
        result->error("late", "ignored"); // only the first answer counts
    });
    auto recorded = std::make_shared<Recorded>();

    channel.invokeMethod("cashier", MethodValue::Map{{"appId", "a"}}, record(recorded));
    EXPECT_TRUE(seen.empty()); // never inside the caller

    ASSERT_TRUE(spinUntil([&] { return !recorded->replies.empty(); }));
    // The wait above ends at the first reply. These 20 ms give a wrongly sent second one time to
    // arrive, without which the count of 1 would prove little.
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(seen, std::vector<std::string>{"cashier"});
    ASSERT_EQ(recorded->replies.size(), 1u);
    EXPECT_EQ(recorded->replies[0].kind, MethodReply::Kind::success);
    EXPECT_EQ(*recorded->replies[0].value.find("code")->get<std::int32_t>(), 0);
}

TEST(Messenger, WithoutHandlerAnswersNotImplemented) {
    Messenger messenger;
    MethodChannel channel(&messenger, "test/channel");
    channel.setMethodCallHandler([](const MethodCall&, std::unique_ptr<MethodResult> result) { result->success(); });
    channel.setMethodCallHandler({}); // removed again
    auto recorded = std::make_shared<Recorded>();

    channel.invokeMethod("stop", {}, record(recorded));
    // The channel is a temporary that is gone at the end of this statement, yet its call must
    // still be answered.
    MethodChannel(&messenger, "test/other").invokeMethod("initialize", {}, record(recorded));

    ASSERT_TRUE(spinUntil([&] { return recorded->replies.size() == 2; }));
    EXPECT_EQ(recorded->replies[0].kind, MethodReply::Kind::notImplemented);
    EXPECT_EQ(recorded->replies[1].kind, MethodReply::Kind::notImplemented);
}

TEST(Messenger, LaterAnswersErrorsAndUnansweredResults) {
    Messenger messenger;
    MethodChannel channel(&messenger, "test/channel");
    // Keeping the result objects lets the test answer after the handler has returned, and in an
    // order of its own.
    std::vector<std::unique_ptr<MethodResult>> held;
    channel.setMethodCallHandler([&held](const MethodCall&, std::unique_ptr<MethodResult> result) { held.push_back(std::move(result)); });
    auto recorded = std::make_shared<Recorded>();

    channel.invokeMethod("first", {}, record(recorded));
    channel.invokeMethod("second", {}, record(recorded));
    ASSERT_TRUE(spinUntil([&] { return held.size() == 2; }));

    // The second call is answered while the first is still open, so a reply does not wait for
    // earlier calls.
    held[1]->error("invalid_arguments", "Touch service arguments missing");
    held[0].reset(); // dropped unanswered: nothing is sent
    ASSERT_TRUE(spinUntil([&] { return !recorded->replies.empty(); }));
    spinFor(std::chrono::milliseconds(20));

    ASSERT_EQ(recorded->replies.size(), 1u);
    EXPECT_EQ(recorded->replies[0].kind, MethodReply::Kind::error);
    EXPECT_EQ(recorded->replies[0].errorCode, "invalid_arguments");
    EXPECT_EQ(recorded->replies[0].errorMessage, "Touch service arguments missing");
}

TEST(Messenger, NothingArrivesOnceTheMessengerIsGone) {
    auto recorded = std::make_shared<Recorded>();
    // Declared outside the block so that the result outlives the messenger it came from.
    std::unique_ptr<MethodResult> held;
    {
        Messenger messenger;
        MethodChannel channel(&messenger, "test/channel");
        channel.setMethodCallHandler([&held](const MethodCall&, std::unique_ptr<MethodResult> result) { held = std::move(result); });
        channel.invokeMethod("cashier", {}, record(recorded));
        // The call must have reached the handler before the block ends, or `held` would still be
        // null when it is answered below.
        ASSERT_TRUE(spinUntil([&] { return held != nullptr; }));
    }
    held->success("late");
    // A channel without a messenger accepts the call and drops it, with no reply of any kind.
    MethodChannel orphan(nullptr, "test/channel");
    orphan.invokeMethod("cashier", {}, record(recorded));
    spinFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(recorded->replies.empty());
}
