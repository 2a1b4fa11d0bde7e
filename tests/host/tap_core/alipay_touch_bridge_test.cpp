/*
 * Drives the bridge directly, without a window or a codec, against a fake SDK library loaded from
 * disk. A request is either refused at once or accepted, given the next id and handed to a worker;
 * accepted calls run in the SDK one at a time, and their completions are queued for the window
 * thread. The tests script the fake first, then send requests by label and look the answers up in
 * a log under the same label. Destroying the bridge is a step of its own, as it may send a last
 * call that closes an open cashier page.
 */
#include "tap_core/bridge_fixture.h"

#include <atomic>

using namespace tap_testing;

namespace {

using Kind = Answer::Kind;

// One row of the refusal table. An empty optional in place of the map means the call came without
// an argument map, while an empty value inside the map stands for an argument that is not text.
struct Refusal {
    const char* name;
    bool sdkLoaded;
    std::string method;
    std::optional<TapArgumentMap> arguments;
    Kind kind;
    std::string errorCode;
    std::string errorMessage;
};

// A library that lacks one needed function. Loading must fail as a whole, or the first cashier
// call would have nothing to call.
std::string withoutStartServicePath() { return FAKE_TAP_SDK_WITHOUT_START_SERVICE_PATH; }

} // namespace

TEST_F(BridgeTest, RefusesWrongCallsAtOnceAndGivesAcceptedRequestsConsecutiveIds) {
    const TapArgumentMap good = cashierArguments();
    const std::vector<Refusal> refusals = {
        {"capitalised method", false, "Initialize", std::nullopt, Kind::notImplemented, {}, {}},
        {"unknown method", false, "pay", good, Kind::notImplemented, {}, {}},
        {"cashier without arguments", false, "cashier", std::nullopt, Kind::error, "invalid_arguments", "Touch service arguments missing"},
        {"cashier before initialize", false, "cashier", good, Kind::error, "sdk_unavailable", "Initialize BPaaS first"},
        {"stop before initialize", false, "stop", good, Kind::noValue, {}, {}},
        {"numeric dllPath", false, "initialize",
         TapArgumentMap{{"dllPath", std::nullopt}, {"appId", "a"}, {"appVersion", "1"}, {"requestJson", "{}"}},
         Kind::error, "sdk_unavailable", "Install the matching BPaaS SDK"},
        {"relative dllPath", false, "initialize",
         TapArgumentMap{{"dllPath", "fake_bpaas.so"}, {"appId", "a"}, {"appVersion", "1"}, {"requestJson", "{}"}},
         Kind::error, "sdk_unavailable", "Install the matching BPaaS SDK"},
        {"dllPath with two slashes", false, "initialize",
         TapArgumentMap{{"dllPath", "/" + sdk.path()}, {"appId", "a"}, {"appVersion", "1"}, {"requestJson", "{}"}},
         Kind::error, "sdk_unavailable", "Install the matching BPaaS SDK"},
        {"library without abcp_start_service", false, "initialize",
         TapArgumentMap{{"dllPath", withoutStartServicePath()}, {"appId", "a"}, {"appVersion", "1"}, {"requestJson", "{}"}},
         Kind::error, "sdk_unavailable", "Install the matching BPaaS SDK"},
        {"cashier after a failed load", false, "cashier", good, Kind::error, "sdk_unavailable", "Initialize BPaaS first"},
        {"cashier with a numeric appId", true, "cashier", TapArgumentMap{{"appId", std::nullopt}, {"requestJson", "{}"}},
         Kind::error, "invalid_arguments", "Touch service arguments missing"},
        {"stop with an empty requestJson", true, "stop", TapArgumentMap{{"appId", "a"}, {"requestJson", ""}},
         Kind::error, "invalid_arguments", "Touch service arguments missing"},
        {"initialize with an empty appVersion", true, "initialize",
         TapArgumentMap{{"dllPath", sdk.path()}, {"appId", "a"}, {"appVersion", ""}, {"requestJson", "{}"}},
         Kind::error, "invalid_arguments", "Touch service arguments missing"},
    };

    bool loaded = false;
    // The row order counts: a library once loaded stays loaded, so the rows that need it absent
    // come first.
    for (const Refusal& refusal : refusals) {
        if (refusal.sdkLoaded && !loaded) {
            // A good path with an empty "appVersion": refused, but the SDK stays loaded.
            call("load", "initialize",
                 TapArgumentMap{{"dllPath", sdk.path()}, {"appId", "a"}, {"appVersion", ""}, {"requestJson", "{}"}});
            // The load itself ends in a refusal, so it reaches the SDK with no call and leaves the
            // count below at none.
            ASSERT_EQ(log->find("load")->errorCode, "invalid_arguments");
            loaded = true;
        }
        call(refusal.name, refusal.method, refusal.arguments);
        // Looked up without waiting: a refusal must be given inside the call itself, not through a
        // worker.
        const Answer* answer = log->find(refusal.name);
        ASSERT_NE(answer, nullptr) << refusal.name << " was not answered at once";
        EXPECT_EQ(answer->kind, refusal.kind) << refusal.name;
        EXPECT_EQ(answer->errorCode, refusal.errorCode) << refusal.name;
        EXPECT_EQ(answer->errorMessage, refusal.errorMessage) << refusal.name;
    }
    EXPECT_TRUE(sdk.calls().empty()) << "a refused call reached the SDK";

    // Accepted requests of any method take consecutive ids; the refusals in between took none.
    cashier("c1");
    call("refused", "cashier", TapArgumentMap{{"appId", ""}, {"requestJson", "{}"}});
    initialize("i2");
    ASSERT_NE(awaitAnswer("c1"), nullptr);
    ASSERT_NE(awaitAnswer("i2"), nullptr);
    const auto calls = sdk.calls();
    ASSERT_EQ(calls.size(), 2u);
    // A cashier request needs only the loaded library, not a completed initialize, so it may come
    // first here.
    EXPECT_FALSE(calls[0].isInit);
    EXPECT_TRUE(calls[1].isInit);
    // The refused call between the two took no id; otherwise the difference would be 2.
    EXPECT_EQ(calls[1].requestId, calls[0].requestId + 1);
    // Ids of requests stay above 0, because 0 marks the closing call that the bridge sends on its
    // own.
    EXPECT_GT(calls[0].requestId, 0);
}

TEST_F(BridgeTest, PassesTheCallsTextsToTheSdkUnchangedAndAnswersWithItsCodeAndText) {
    sdk.push(fake_bpaas_inside, 1000, "初始化完成");
    sdk.push(fake_bpaas_inside, 7, R"({"success":false})");
    initialize();
    // Has escaped quotes, a nested JSON text and a non-ASCII key, so parsing and writing it again
    // on the way would be likely to show as a difference.
    const std::string request = R"({"page":"cashier","params":"{\"amount\":\"0.01\"}","名":"碰一下"})";
    call("cashier", "cashier", cashierArguments("app-2", request));

    const Answer* init = awaitAnswer("init");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->kind, Kind::result);
    EXPECT_EQ(init->code, 1000);
    EXPECT_EQ(init->text, "初始化完成");
    const Answer* cashierAnswer = awaitAnswer("cashier");
    ASSERT_NE(cashierAnswer, nullptr);
    // A code such as 7 is still a result. The bridge hands it on and leaves its meaning to the
    // caller; its error answers are for calls it refused itself.
    EXPECT_EQ(cashierAnswer->code, 7);
    EXPECT_EQ(cashierAnswer->text, R"({"success":false})");

    const auto calls = sdk.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].isInit);
    EXPECT_EQ(calls[0].appId, "app-1");
    // An init call is recorded with "2.1.0" in this field, where a cashier call has the service
    // name.
    EXPECT_EQ(calls[0].service, "2.1.0");
    EXPECT_EQ(calls[0].requestJson, R"({"bpaasSign":"s","encode_sys_ansi":0})");
    EXPECT_EQ(calls[0].reserved, 0);
    EXPECT_FALSE(calls[1].isInit);
    EXPECT_EQ(calls[1].appId, "app-2");
    EXPECT_EQ(calls[1].service, "BPaaSCashier");
    EXPECT_EQ(calls[1].requestJson, request);
}

TEST_F(BridgeTest, RunsSdkCallsOneAtATimeInTheOrderOfAcceptance) {
    // The first call stays inside the SDK until release(), which holds the five cashier calls
    // behind it in the queue.
    sdk.push(fake_bpaas_block, 1000, "init");
    for (int i = 0; i < 5; ++i) {
        sdk.push(fake_bpaas_thread, 1000, "c" + std::to_string(i));
    }
    initialize();
    for (int i = 0; i < 5; ++i) {
        cashier("c" + std::to_string(i));
    }
    ASSERT_TRUE(sdk.waitForCalls(1));
    // The window thread goes on while the SDK blocks; nothing else reaches the SDK meanwhile.
    EXPECT_EQ(sdk.calls().size(), 1u);
    EXPECT_TRUE(log->answers.empty());
    sdk.release();

    // Each text carries its own number, so a completion matched to the wrong request would show up
    // here.
    for (int i = 0; i < 5; ++i) {
        const Answer* answer = awaitAnswer("c" + std::to_string(i));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->text, "c" + std::to_string(i));
    }
    const auto calls = sdk.calls();
    ASSERT_EQ(calls.size(), 6u);
    for (std::size_t i = 1; i < calls.size(); ++i) {
        // The SDK saw the ids in rising order without gaps, so the calls ran in the order in which
        // they were accepted.
        EXPECT_EQ(calls[i].requestId, calls[i - 1].requestId + 1);
    }
    // The highest number of calls the fake had running at once. It catches an overlap that the
    // recorded order alone would not show.
    EXPECT_EQ(sdk.maxRunning(), 1);
}

TEST_F(BridgeTest, DeliversOneCompletionPerRequestWhicheverWayTheSdkReportsIt) {
    // The longest text that is still passed on. One byte more and the text is dropped as a whole,
    // not cut, while the code is kept.
    const std::string longest(kTapMaxResultText, 'x');
    const std::string tooLong(kTapMaxResultText + 1, 'y');
    sdk.push(fake_bpaas_inside, 1000, "ok");
    sdk.push(fake_bpaas_inside, 0, "inside");
    sdk.push(fake_bpaas_thread, 1000, "from a thread");
    // The SDK reports this request twice, and only the first report may become an answer.
    sdk.push(fake_bpaas_twice, 1000, "first");
    sdk.push(fake_bpaas_inside, 1000, longest);
    sdk.push(fake_bpaas_inside, 4000, tooLong);
    sdk.pushWithoutText(fake_bpaas_inside, 6001);
    sdk.push(fake_bpaas_never, 0, "");
    initialize();
    // The labels stand in the order of the scripts above, because the fake uses up one script per
    // call.
    for (const char* label : {"inside", "thread", "twice", "longest", "too long", "no text", "never"}) {
        cashier(label);
    }

    struct Expected {
        const char* label;
        std::int32_t code;
        std::string text;
    };
    for (const Expected& expected : {Expected{"inside", 0, "inside"}, Expected{"thread", 1000, "from a thread"},
                                     Expected{"twice", 1000, "first"}, Expected{"longest", 1000, longest},
                                     Expected{"too long", 4000, ""}, Expected{"no text", 6001, ""}}) {
        const Answer* answer = awaitAnswer(expected.label);
        ASSERT_NE(answer, nullptr) << expected.label;
        EXPECT_EQ(answer->kind, Kind::result) << expected.label;
        EXPECT_EQ(answer->code, expected.code) << expected.label;
        // Compared as a plain truth value so that a failure prints the length and not the whole of
        // a very long text.
        EXPECT_TRUE(answer->text == expected.text) << expected.label << ": " << answer->text.size() << " bytes";
    }
    // One initialize and seven cashier calls. Waiting for them first means that a second report of
    // "twice" has been made before the answers are counted.
    ASSERT_TRUE(sdk.waitForCalls(8, true));
    // Empties the queue by hand, so a duplicate still lying there would be delivered and counted
    // now.
    bridge->DeliverQueuedResults();
    EXPECT_EQ(log->countOf("twice"), 1);
    EXPECT_EQ(log->find("never"), nullptr);
}

// A stop does two separate things: it ends the open cashier requests for the application at once,
// and it queues its own call behind theirs. Ending a request does not take its SDK call back.
TEST_F(BridgeTest, StopAnswersTheOpenCashiersFirstYetTheirSdkCallsStillRunInTurn) {
    sdk.push(fake_bpaas_inside, 1000, "init");
    sdk.push(fake_bpaas_block, 1000, "c1 done");
    sdk.push(fake_bpaas_inside, 1000, "c2 done");
    sdk.push(fake_bpaas_inside, 1000, "stopped");
    initialize();
    ASSERT_NE(awaitAnswer("init"), nullptr);
    cashier("c1");
    cashier("c2");
    // The two calls are the initialize and c1. The request c2 is accepted but still waits for its
    // turn.
    ASSERT_TRUE(sdk.waitForCalls(2));

    // A stop without an argument map is refused and ends nothing.
    call("bad stop", "stop", std::nullopt);
    EXPECT_EQ(log->find("bad stop")->errorCode, "invalid_arguments");
    EXPECT_EQ(log->find("c1"), nullptr);

    // While the SDK still blocks in the first cashier call, the stop ends both at once.
    stop("stop");
    // The cashiers are answered in the order in which they were opened and before the stop itself,
    // which has no answer yet.
    EXPECT_EQ(log->order(), (std::vector<std::string>{"init", "bad stop", "c1", "c2"}));
    EXPECT_EQ(log->find("c1")->kind, Kind::noValue);
    EXPECT_EQ(log->find("c2")->kind, Kind::noValue);
    // The stop's answer is the SDK's own, so it has to wait until the blocked call is let go.
    EXPECT_EQ(log->find("stop"), nullptr);

    sdk.release();
    const Answer* stopped = awaitAnswer("stop");
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->kind, Kind::result);
    EXPECT_EQ(stopped->text, "stopped");
    const auto calls = sdk.calls();
    // Initialize, c1, c2 and the stop: c2 still went to the SDK although it had been answered
    // before its turn came.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].requestJson.find("\"pop\"") != std::string::npos, true);
    EXPECT_EQ(calls[3].requestId, calls[2].requestId + 1);
    // The ended cashiers' completions were dropped: one answer each.
    EXPECT_EQ(log->countOf("c1"), 1);
    EXPECT_EQ(log->countOf("c2"), 1);
}

TEST_F(BridgeTest, ClosingWithACashierPageOpenLeavesCallsUnansweredAndSendsThePopLast) {
    sdk.push(fake_bpaas_inside, 1000, "init");
    sdk.push(fake_bpaas_block, 1000, "late");
    // c2 gets no completion from the fake, which leaves its id free for the late one sent by hand
    // below.
    sdk.push(fake_bpaas_never, 0, "");
    initialize();
    ASSERT_NE(awaitAnswer("init"), nullptr);
    cashier("c1", "app-7");
    call("c2", "cashier", cashierArguments("app-8"));
    ASSERT_TRUE(sdk.waitForCalls(2));
    // Index 0 is the initialize, so index 1 is c1. The id of c2 is the next number.
    const std::int32_t firstCashierId = sdk.calls()[1].requestId;

    // A weak pointer does not keep the state alive. It only shows when the last worker has let go
    // of it.
    std::weak_ptr<AlipayTouchBridge::State> state = bridge->state();
    // c1 is still blocked inside the SDK and is let go only afterwards, on this same thread. A
    // destructor that waited for the SDK would hang here.
    bridge.reset();
    EXPECT_EQ(log->dropped, 2); // both cashier calls went without an answer
    sdk.release();
    // Initialize, c1, c2 and the closing call. Work accepted before the close still runs, so the
    // page is closed after the last request that could open it.
    ASSERT_TRUE(sdk.waitForCalls(4, true));

    const auto calls = sdk.calls();
    ASSERT_EQ(calls.size(), 4u);
    const FakeSdkCall& pop = calls[3];
    EXPECT_EQ(pop.requestId, 0);
    EXPECT_FALSE(pop.isInit);
    // The closing call uses the app id of the latest cashier request, app-8, and not that of the
    // first.
    EXPECT_EQ(pop.appId, "app-8");
    EXPECT_EQ(pop.service, "BPaaSCashier");
    EXPECT_EQ(pop.requestJson, R"({"page":"cashier","operateType":"pop","bpaasExecutor":"nfc","__bpaas_ipc_timeout__":5000})");

    // A completion that outlives its bridge goes nowhere.
    sdk.complete(firstCashierId + 1, 1000, "after the close");
    // Only the initialize was ever answered; the late completion for c2 must not add to the log.
    EXPECT_EQ(log->answers.size(), 1u);
    // Workers may still hold the state for a moment after their last call, so it gets up to 500
    // short waits before the check.
    for (int i = 0; i < 500 && !state.expired(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(state.expired());
}

// A stop that ended with 0 or 1000 counts as having closed the page, so nothing more is sent.
// After 7 the page may still be open, and the shutdown sends a fourth call to close it.
TEST_F(BridgeTest, TheShutdownPopFollowsTheLastStopsCode) {
    struct Case {
        std::int32_t stopCode;
        bool pop;
    };
    for (const Case& tested : {Case{0, false}, Case{1000, false}, Case{7, true}}) {
        sdk.push(fake_bpaas_inside, 1000, "init");
        sdk.push(fake_bpaas_inside, 1000, "paid");
        sdk.push(fake_bpaas_inside, tested.stopCode, "stop");
        initialize();
        cashier("cashier");
        ASSERT_NE(awaitAnswer("cashier"), nullptr);
        // The cashier request is already answered here. It is the stop's code that decides, not
        // whether a request is still waiting.
        stop("stop");
        ASSERT_NE(awaitAnswer("stop"), nullptr);
        awaitBridgeGone();
        const auto calls = sdk.calls();
        EXPECT_EQ(calls.size(), tested.pop ? 4u : 3u) << "stop code " << tested.stopCode;
        if (tested.pop) {
            EXPECT_EQ(calls.back().requestId, 0);
        }
        // The next round needs a clean start: the fake forgets its calls, the labels are used
        // again in a new log, and the old bridge is already gone.
        sdk.reset();
        log = std::make_shared<AnswerLog>();
        bridge = makeBridge();
    }

    // Without a cashier request there is nothing to close.
    initialize();
    ASSERT_NE(awaitAnswer("init"), nullptr);
    awaitBridgeGone();
    EXPECT_EQ(sdk.calls().size(), 1u);
}

// The first library that loads is kept for the life of the bridge. A later initialize does not
// load again, but it is still passed to the SDK as a call of its own.
TEST_F(BridgeTest, ASecondInitializeKeepsTheFirstLibraryAndInitialisesAgain) {
    initialize("first");
    ASSERT_NE(awaitAnswer("first"), nullptr);
    // This path would be refused, were it looked at.
    initialize("second", withoutStartServicePath());
    const Answer* second = awaitAnswer("second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kind, Kind::result);
    const auto calls = sdk.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].isInit);
    EXPECT_TRUE(calls[1].isInit);
}

TEST_F(BridgeTest, ARequestWhoseWorkerCannotStartIsRefusedAndHoldsUpNothing) {
    // Shared, because the starter given to the bridge keeps its own hold on the flag while the
    // test sets it.
    auto refuseNext = std::make_shared<std::atomic<bool>>(false);
    bridge = makeBridge([refuseNext](std::function<void()> body) {
        // exchange() reads and clears the flag in one step, so exactly one start is refused and
        // later ones go through.
        if (refuseNext->exchange(false)) {
            return false;
        }
        return StartDetachedThread(std::move(body));
    });
    initialize();
    ASSERT_NE(awaitAnswer("init"), nullptr);

    sdk.push(fake_bpaas_inside, 1000, "open");
    cashier("c1");
    ASSERT_NE(awaitAnswer("c1"), nullptr);
    refuseNext->store(true);
    cashier("no worker");
    const Answer* refused = log->find("no worker");
    // With no worker there will be no completion, so the bridge has to answer the request itself
    // and move the queue on.
    ASSERT_NE(refused, nullptr) << "the request was not answered at once";
    EXPECT_EQ(refused->kind, Kind::error);
    EXPECT_EQ(refused->errorCode, "sdk_unavailable");

    // The next request and the shutdown pop still reach the SDK.
    sdk.push(fake_bpaas_inside, 1000, "next");
    cashier("c2");
    const Answer* next = awaitAnswer("c2");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text, "next");
    awaitBridgeGone();
    const auto calls = sdk.calls();
    // Initialize, c1, c2 and the closing call. The refused request never reached the SDK, and
    // since no stop was sent the page still counts as open.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back().requestId, 0);
}

TEST(TapSdkPath, WindowsDrivePathsAndPosixAbsolutePaths) {
    struct WindowsCase {
        std::u16string path;
        bool accepted;
    };
    // A drive letter, a colon and a slash of either kind are needed. "C:bpaas_api.dll" depends on
    // the drive's current folder and a path starting with two backslashes names a network share,
    // so both are refused.
    for (const WindowsCase& tested : {WindowsCase{u"C:\\opt\\ant-abcp\\bpaas_api.dll", true},
                                      WindowsCase{u"d:/sdk/bpaas_api.dll", true}, WindowsCase{u"C:\\", true},
                                      WindowsCase{u"bpaas_api.dll", false}, WindowsCase{u"C:bpaas_api.dll", false},
                                      WindowsCase{u"\\\\server\\share\\bpaas_api.dll", false},
                                      WindowsCase{u"C:", false}, WindowsCase{u"", false}}) {
        EXPECT_EQ(IsWindowsDrivePath(tested.path), tested.accepted);
    }
    struct PosixCase {
        std::string path;
        bool accepted;
    };
    // Exactly one leading slash with something after it is accepted. "/" names no file, and a path
    // with two leading slashes is refused.
    for (const PosixCase& tested : {PosixCase{"/opt/bpaas/libbpaas.so", true}, PosixCase{"/a", true},
                                    PosixCase{"libbpaas.so", false}, PosixCase{"./libbpaas.so", false},
                                    PosixCase{"//host/libbpaas.so", false}, PosixCase{"/", false},
                                    PosixCase{"", false}}) {
        EXPECT_EQ(IsPosixAbsolutePath(tested.path), tested.accepted) << tested.path;
    }
    // Text that is not UTF-8, or with a NUL inside, is refused before any load.
    EXPECT_FALSE(OpenTapSdkLibrary(std::string(FAKE_TAP_SDK_PATH) + "\xff").has_value());
    // A C string ends at the NUL, so a loader given this text would see only the good path in
    // front of it. The check has to look at the full length.
    EXPECT_FALSE(OpenTapSdkLibrary(std::string(FAKE_TAP_SDK_PATH) + std::string(1, '\0') + "x").has_value());
    // The same path without an addition loads, which shows that the two refusals above come from
    // the added bytes.
    EXPECT_TRUE(OpenTapSdkLibrary(FAKE_TAP_SDK_PATH).has_value());
}
