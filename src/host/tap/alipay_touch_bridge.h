#pragma once

// The tap-reader bridge: serves the application's calls on the channel "cn.tarnel/alipay_tap"
// with the vendor's BPaaS SDK. A call is refused at once when its method, its arguments or the
// SDK's state are wrong; otherwise it is accepted without an answer, its SDK call runs on a
// worker thread of its own, strictly one at a time in the order of acceptance, and the call is
// answered on the window thread when the SDK reports completion.
//
// Plain C++ free of Qt: the channel, the method results, the post to the window, the SDK loader
// and the thread starter come in through the seams below. The host's Qt edge supplies them.
//
// Threads: the window thread runs dispatch, delivery and the destructor and is the only one that
// answers calls; one worker per accepted request; at most one shutdown pop thread; the SDK's own
// threads run OnTapSdkResult. Locks, always in this order: a State's turn_mutex, its mutex, the
// request registry's mutex. The window thread never takes turn_mutex, so an SDK call that
// blocks never blocks the window.

#include "host/tap/tap_bridge.h"
#include "host/tap/tap_sdk.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kTapChannelName = "cn.tarnel/alipay_tap";

// The refusals, as the application receives them (English, without details).
inline constexpr const char* kTapInvalidArguments = "invalid_arguments";
inline constexpr const char* kTapArgumentsMissingMessage = "Touch service arguments missing";
inline constexpr const char* kTapSdkUnavailable = "sdk_unavailable";
inline constexpr const char* kTapInstallSdkMessage = "Install the matching BPaaS SDK";
inline constexpr const char* kTapInitializeFirstMessage = "Initialize BPaaS first";
inline constexpr const char* kTapNoWorkerMessage = "Touch service could not start the SDK call";

// The request with which the bridge asks the SDK to close its cashier page when the window
// closes while one may be open; it goes with request id 0, which no call is ever given.
inline constexpr const char* kTapShutdownPopRequest =
    R"({"page":"cashier","operateType":"pop","bpaasExecutor":"nfc","__bpaas_ipc_timeout__":5000})";
inline constexpr const char* kTapCashierService = "BPaaSCashier";

// A call's arguments as the bridge reads them: every entry of the argument map, with the text of
// those whose value is a text and nothing for any other kind of value.
using TapArgumentMap = std::map<std::string, std::optional<std::string>>;

// One call on the channel. `arguments` is empty when the call has none or they are not a map.
struct TapCall {
    std::string method;
    std::optional<TapArgumentMap> arguments;
};

// The handle through which one call is answered, exactly once, on the window thread. One that is
// destroyed unanswered sends nothing.
class TapMethodResult {
public:
    virtual ~TapMethodResult() = default;
    // Success with the map {"code": code, "result": text}.
    virtual void SuccessWithResult(std::int32_t code, std::string text) = 0;
    virtual void SuccessWithoutValue() = 0;
    virtual void Error(const std::string& code, const std::string& message) = 0;
    virtual void NotImplemented() = 0;
};

// The channel the bridge serves. The handler runs on the window thread; an empty one removes it.
class TapCallChannel {
public:
    using Handler = std::function<void(const TapCall& call, std::unique_ptr<TapMethodResult> result)>;
    virtual ~TapCallChannel() = default;
    virtual void SetCallHandler(Handler handler) = 0;
};

// Starts `body` on a thread of its own and lets it run detached; false when no thread could be
// started (nothing of `body` then runs).
using TapThreadStarter = std::function<bool(std::function<void()> body)>;
bool StartDetachedThread(std::function<void()> body);

using TapSdkOpener = std::function<std::optional<TapSdkLibrary>(const std::string& utf8_path)>;

// What the bridge takes from its surroundings.
struct TapBridgeSeams {
    // Posts kTapResultMessage to the top-level window; called on any thread.
    std::function<void()> post_to_window;
    TapSdkOpener open_sdk = OpenTapSdkLibrary;
    TapThreadStarter start_thread = StartDetachedThread;
};

// One accepted request, shared between `pending` and the request's worker thread. The worker
// reads only the texts; `result` is touched on the window thread alone.
struct Pending {
    std::unique_ptr<TapMethodResult> result;
    std::string app_id;
    // "appVersion" for "initialize", "BPaaSCashier" for "cashier" and "stop".
    std::string service_arg;
    std::string request_json;
    bool is_cashier = false;
    bool is_stop = false;
};

// One SDK completion waiting for the window thread.
struct TapResult {
    std::int32_t request_id = 0;
    std::int32_t code = 0;
    std::string text;
};

// The next request id; the first is 1. Refused calls take none; 0 is the shutdown pop's.
extern std::atomic<std::int32_t> next_request_id;

class AlipayTouchBridge final : public TapBridge {
public:
    // Shared by the bridge, the channel's handler, every worker thread and the shutdown pop
    // thread; the request registry holds weak references.
    struct State {
        explicit State(TapBridgeSeams seams);

        // Posts kTapResultMessage to the top-level window.
        const std::function<void()> window;
        const TapSdkOpener open_sdk;
        const TapThreadStarter start_thread;

        // Set once on the window thread, before any worker that reads them starts; never freed.
        void* sdk_module = nullptr;
        TapSdkEntry sdk_init = nullptr;
        TapSdkEntry sdk_start_service = nullptr;

        // Guards pending, results and alive, and cashier_open where delivery clears it.
        std::mutex mutex;
        // Held around every SDK call; guards now_serving.
        std::mutex turn_mutex;
        std::condition_variable turn_cv;
        // The window thread's alone.
        std::int32_t next_ticket = 0;
        std::int32_t now_serving = 0;
        std::map<std::int32_t, std::shared_ptr<Pending>> pending;
        std::vector<TapResult> results;
        bool alive = true;
        // A cashier page may be open in the SDK: true with every accepted "cashier", false when
        // a "stop" completes with 0 or 1000. Decides the shutdown pop.
        bool cashier_open = false;
        // "appId" of the last accepted request of any method.
        std::string app_id;
    };

    AlipayTouchBridge(std::unique_ptr<TapCallChannel> channel, TapBridgeSeams seams);
    // Stops serving: later calls no longer reach the bridge, completions are no longer queued,
    // waiting calls are left unanswered and, when a cashier page may be open, the SDK is asked to
    // close it once every SDK call accepted before has returned, without waiting for it.
    ~AlipayTouchBridge() override;
    AlipayTouchBridge(const AlipayTouchBridge&) = delete;
    AlipayTouchBridge& operator=(const AlipayTouchBridge&) = delete;

    void DeliverQueuedResults() override;

    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<TapCallChannel> channel_;
};

// The channel's handler, on the window thread: refuses the call at once or accepts it.
void DispatchTapCall(const std::shared_ptr<AlipayTouchBridge::State>& state, const TapCall& call,
                     std::unique_ptr<TapMethodResult> result);
// The value under `key` when it is a text, else "" (missing, null, a number, anything else).
std::string StringArgument(const TapArgumentMap& arguments, const std::string& key);
// Loads the SDK from `utf8_path` unless one is loaded already (the path is then not looked at);
// true when an SDK is loaded afterwards.
bool LoadTapSdk(AlipayTouchBridge::State& state, const std::string& utf8_path);
// The completion callback handed to the SDK, on any thread.
extern "C" void OnTapSdkResult(std::int32_t request_id, std::int32_t code, std::intptr_t, std::intptr_t,
                               const char* text);
// Takes the request id out of the process-wide registry of requests waiting for a completion.
void ForgetRequest(std::int32_t request_id);
// Answers, on the window thread, every call whose completion was queued.
void DeliverQueuedResults(AlipayTouchBridge::State& state);

// The longest completion text delivered; a longer one arrives as "" with its code.
inline constexpr std::size_t kTapMaxResultText = 65536;
