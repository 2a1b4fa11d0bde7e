/*
 * Runs the tap reader's path through a real host window down to a fake SDK library. A method call
 * goes over the messenger to the bridge on the window's engine, which calls the SDK; the answer
 * comes back through the window's message, so a test has to spin the event loop to receive it. The
 * fake takes its scripted behaviours in the order they were pushed and records the calls it gets,
 * which is what the tests compare. Two further tests need no window and use a bare messenger.
 */
#include "host/alipay_tap_edge.h"
#include "host/host_program.h"
#include "host/vellum_window.h"

#include "app/messenger_alipay_tap_channel.h"
#include "data/devices/alipay_tap_protocol.h"
#include "data/devices/alipay_tap_texts.h"
#include "data/devices/tap_host_fixture.h"
#include "support/fake_tap_sdk.h"
#include "support/run_task.h"
#include "vellum/engine.h"
#include "vellum/messenger.h"
#include "vellum/test_modules.h"
#include "vellum/view_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using testing_support::FakeTapSdk;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// The host window with the tap bridge on its engine, and the fake SDK.
class TapEdgeTest : public ::testing::Test {
protected:
    // The bridge is made by the callback that the window is given, so it gets the engine's
    // messenger and the host widget as in the program. The messenger pointer is only borrowed from
    // the engine and must not be used once the window is gone.
    void SetUp() override {
        window = std::make_unique<VellumWindow>(testProject(), [](Messenger& messenger, QWidget* host) {
            return MakeAlipayTouchBridge(messenger, host);
        });
        ASSERT_TRUE(window->CreateHostWindow(kHostWindowTitle, kHostWindowOrigin, kHostWindowSize));
        messenger = window->viewController()->engine()->messenger();
    }
    // The order matters. Blocked SDK calls are let go first, so that no worker stays stuck in the
    // fake; then the window goes, which may send one more SDK call; last comes the wait for the
    // calls recorded by then.
    void TearDown() override {
        for (int i = 0; i < 4; ++i) {
            sdk.release();
        }
        window.reset();
        sdk.waitForCalls(static_cast<int>(sdk.calls().size()), true);
    }

    // Calls the channel as the application does and waits for the answer.
    std::optional<MethodReply> call(const std::string& method, MethodValue arguments) {
        // The slot is shared with the callback, because an answer may still arrive after the wait
        // below has given up and this function has returned.
        auto reply = std::make_shared<std::optional<MethodReply>>();
        MethodChannel(messenger, kTapChannelName).invokeMethod(method, std::move(arguments), [reply](const MethodReply& answer) {
            *reply = answer;
        });
        // Spinning instead of sleeping keeps the event loop running, without which the answer
        // could not be delivered to this thread. An empty result means no answer within five
        // seconds.
        if (!spinUntil([reply] { return reply->has_value(); }, std::chrono::seconds(5))) {
            return std::nullopt;
        }
        return *reply;
    }
    MethodValue initializeArguments() const {
        return MethodValue::Map{{"dllPath", sdk.path()}, {"appId", "app-1"}, {"appVersion", "1.0"}, {"requestJson", "{}"}};
    }

    // Declared before the window and so destroyed after it: members go in reverse order, and the
    // bridge may still call the SDK while the window closes.
    FakeTapSdk sdk;
    std::unique_ptr<VellumWindow> window;
    Messenger* messenger = nullptr;
};

} // namespace

TEST_F(TapEdgeTest, ServesTheChannelWithTheCodecsValuesAndPassesTheSdksBytesOn) {
    // Method names are case-sensitive, so the capital letter makes this an unknown method and not
    // a badly called one.
    const auto unknown = call("Initialize", {});
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->kind, MethodReply::Kind::notImplemented);

    // Arguments that are not a map, and texts given as numbers.
    const auto listed = call("cashier", MethodValue::List{MethodValue("app-1")});
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->kind, MethodReply::Kind::error);
    EXPECT_EQ(listed->errorCode, "invalid_arguments");
    EXPECT_EQ(listed->errorMessage, "Touch service arguments missing");
    EXPECT_TRUE(listed->value.isNull());
    const auto numericPath =
        call("initialize", MethodValue::Map{{"dllPath", MethodValue(std::int32_t(7))}, {"appId", "a"}, {"appVersion", "1"}, {"requestJson", "{}"}});
    // The number counts as no path at all. The failure is therefore reported as an SDK that cannot
    // be loaded, not as missing arguments.
    ASSERT_TRUE(numericPath.has_value());
    EXPECT_EQ(numericPath->errorMessage, "Install the matching BPaaS SDK");

    // An accepted call is answered through the window's message, with the SDK's bytes unchanged.
    const std::string bytes = "\xff\xfe not UTF-8 \xe7\xa2\xb0";
    sdk.push(fake_bpaas_thread, -3, bytes);
    const auto initialized = call("initialize", initializeArguments());
    ASSERT_TRUE(initialized.has_value());
    ASSERT_EQ(initialized->kind, MethodReply::Kind::success);
    EXPECT_EQ(initialized->value, MethodValue(MethodValue::Map{{"code", MethodValue(std::int32_t(-3))}, {"result", MethodValue(bytes)}}));

    // A stop while nothing is open: the SDK's answer; a stop before any SDK: no value.
    const auto stopped = call("stop", MethodValue::Map{{"appId", "app-1"}, {"requestJson", "{}"}});
    // Nothing was scripted for this call, so the map is the fake's own default answer. It shows
    // that the stop reached the SDK, since a stop without a loaded SDK has no value.
    ASSERT_TRUE(stopped.has_value());
    EXPECT_TRUE(stopped->value.is<MethodValue::Map>());
}

TEST_F(TapEdgeTest, ClosingTheWindowLeavesWaitingCallsUnansweredAndClosesTheCashierPage) {
    sdk.push(fake_bpaas_inside, 1000, "{}");
    // This cashier call never completes, so it is still waiting when the window closes.
    sdk.push(fake_bpaas_never, 0, "");
    ASSERT_TRUE(call("initialize", initializeArguments()).has_value());
    auto answered = std::make_shared<bool>(false);
    MethodChannel(messenger, kTapChannelName).invokeMethod("cashier", MethodValue::Map{{"appId", "app-1"}, {"requestJson", "{}"}},
                                                           [answered](const MethodReply&) { *answered = true; });
    // Two calls are the initialize and the cashier. Closing before the second had reached the SDK
    // would test a different case.
    ASSERT_TRUE(spinUntil([&] { return sdk.calls().size() == 2; }));
    ASSERT_TRUE(sdk.waitForCalls(2, true));

    window->DestroyHostWindow();
    EXPECT_EQ(window->tapBridge(), nullptr);
    // The third call is the one that closes the cashier page. It has request id 0, which sets it
    // apart from the calls the application made.
    ASSERT_TRUE(sdk.waitForCalls(3, true));
    EXPECT_EQ(sdk.calls().back().requestId, 0);
    // Gives a late answer time to turn up; checked at once, the flag would be false in any case.
    testing_support::spinFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(*answered);
}

// A handler left on the messenger would outlive the bridge it belongs to, so the bridge's
// destructor has to take it off.
TEST(TapEdge, ABridgeTakesItsHandlerOffTheChannelWhenItGoes) {
    Messenger messenger;
    QWidget window;
    std::unique_ptr<TapBridge> bridge = MakeAlipayTouchBridge(messenger, &window);
    EXPECT_TRUE(messenger.hasCallHandler(kTapChannelName));
    bridge.reset();
    EXPECT_FALSE(messenger.hasCallHandler(kTapChannelName));
}

TEST_F(TapEdgeTest, TheReaderReadsAPayCodeThroughTheMessengerTheBridgeAndTheSdk) {
    QMap<QString, QString> environment = tap_reader_testing::configuredEnvironment();
    environment.insert(QStringLiteral("MOVIK_ALIPAY_TAP_DLL_PATH"), QString::fromStdString(sdk.path()));
    auto reader = std::make_shared<WindowsAlipayTapReader>(environment, std::make_shared<MessengerAlipayTapChannel>(messenger),
                                                           &paymentChannelForCode);
    // One scripted answer for each step of a single reading: initialize, the cashier request that
    // yields the code, and the pop that closes the page.
    sdk.push(fake_bpaas_inside, 1000, R"({"ready":true})");
    sdk.push(fake_bpaas_thread, 1000,
             tap_reader_testing::cashierResult(QStringLiteral("T-42"), tap_reader_testing::kAlipayCode).toStdString());
    sdk.push(fake_bpaas_inside, 0, "{}");

    EXPECT_EQ(runTask(reader->readCode(12345, QStringLiteral("T-42"))), std::optional<QString>(tap_reader_testing::kAlipayCode));

    const auto calls = sdk.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].isInit);
    EXPECT_EQ(calls[0].appId, "app-9");
    EXPECT_EQ(calls[0].service, "3.2.1");
    // The amount 12345 and the trade number must arrive as the very text that alipayTapRequest
    // builds, with nothing rewritten on the way through the codec.
    EXPECT_EQ(calls[1].requestJson, alipayTapRequest(12345, QStringLiteral("T-42")).toStdString());
    EXPECT_EQ(calls[2].requestJson, R"({"page":"cashier","operateType":"pop","bpaasExecutor":"nfc","__bpaas_ipc_timeout__":5000})");
    EXPECT_EQ(sdk.maxRunning(), 1);
}

// With no handler on the messenger the call comes back as not implemented, and the reader has to
// turn that into its own failure text instead of waiting or returning no code.
TEST(TapEdge, WithoutAHostHandlerEveryCallReadsAsNotImplemented) {
    Messenger bare;
    auto reader = std::make_shared<WindowsAlipayTapReader>(tap_reader_testing::configuredEnvironment(),
                                                           std::make_shared<MessengerAlipayTapChannel>(&bare),
                                                           &paymentChannelForCode);
    EXPECT_EQ(testing_support::failureOf(reader->readCode(1, QStringLiteral("T1"))).message(), kTapNoAdapterText);
}
