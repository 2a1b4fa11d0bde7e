#include "host/tap/alipay_touch_bridge.h"

#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

std::atomic<std::int32_t> next_request_id{1};

namespace {

// Every request that waits for its SDK completion, by id, with the bridge it belongs to. Made on
// first use and never destroyed: an SDK thread may still report a completion while the process
// ends, and must then find the registry alive.
class RequestRegistry {
public:
    static RequestRegistry& instance() {
        static RequestRegistry* const registry = new RequestRegistry();
        return *registry;
    }

    std::mutex mutex;
    std::map<std::int32_t, std::weak_ptr<AlipayTouchBridge::State>> requests;
};

using State = AlipayTouchBridge::State;

struct WorkerJob {
    std::shared_ptr<State> state;
    std::shared_ptr<Pending> pending;
    std::int32_t request_id = 0;
    std::string method;
    std::int32_t ticket = 0;
};

struct ShutdownPopJob {
    std::shared_ptr<State> state;
    std::string app_id;
    std::int32_t ticket = 0;
};

// Waits for `ticket`'s turn, runs `call` with turn_mutex held, and hands the turn on.
template <typename Call>
void InTurn(State& state, std::int32_t ticket, Call&& call) {
    std::unique_lock<std::mutex> turn(state.turn_mutex);
    state.turn_cv.wait(turn, [&state, ticket] { return state.now_serving == ticket; });
    call();
    ++state.now_serving;
    turn.unlock();
    state.turn_cv.notify_all();
}

// The body of a worker thread: the request's SDK call in its turn. It looks neither at `alive`
// nor at `pending`: a request that a "stop" ended, or whose bridge is gone, still makes its call,
// and its completion is then dropped.
void RunTapRequest(const WorkerJob& job) {
    InTurn(*job.state, job.ticket, [&job] {
        const TapSdkEntry entry = job.method == "initialize" ? job.state->sdk_init : job.state->sdk_start_service;
        entry(job.request_id, job.pending->app_id.c_str(), job.pending->service_arg.c_str(),
              job.pending->request_json.c_str(), 0, &OnTapSdkResult);
    });
}

// The body of the shutdown pop thread: asks the SDK to close its cashier page once every call
// accepted before has returned. Its completion (id 0) finds no registry entry and is dropped.
void PopCashierOnShutdown(const ShutdownPopJob& job) {
    InTurn(*job.state, job.ticket, [&job] {
        job.state->sdk_start_service(0, job.app_id.c_str(), kTapCashierService, kTapShutdownPopRequest, 0,
                                     &OnTapSdkResult);
    });
}

} // namespace

bool StartDetachedThread(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

AlipayTouchBridge::State::State(TapBridgeSeams seams)
    : window(std::move(seams.post_to_window)),
      open_sdk(std::move(seams.open_sdk)),
      start_thread(std::move(seams.start_thread)) {}

AlipayTouchBridge::AlipayTouchBridge(std::unique_ptr<TapCallChannel> channel, TapBridgeSeams seams)
    : state_(std::make_shared<State>(std::move(seams))), channel_(std::move(channel)) {
    channel_->SetCallHandler([state = state_](const TapCall& call, std::unique_ptr<TapMethodResult> result) {
        DispatchTapCall(state, call, std::move(result));
    });
}

AlipayTouchBridge::~AlipayTouchBridge() {
    channel_->SetCallHandler({});

    State& state = *state_;
    if (state.cashier_open && state.sdk_start_service != nullptr) {
        ShutdownPopJob job{state_, state.app_id, state.next_ticket};
        // The turn is taken only when the thread runs: a turn nobody serves would hold up every
        // later SDK call for good.
        if (state.start_thread([job = std::move(job)] { PopCashierOnShutdown(job); })) {
            ++state.next_ticket;
        }
    }

    std::map<std::int32_t, std::shared_ptr<Pending>> unanswered;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.alive = false;
        for (const auto& entry : state.pending) {
            ForgetRequest(entry.first);
        }
        unanswered.swap(state.pending);
        state.results.clear();
    }
    // The calls stay unanswered; their results go here, on the window thread, not with the last
    // worker that still holds the request.
    for (auto& entry : unanswered) {
        entry.second->result.reset();
    }

    channel_.reset();
    state_.reset();
}

void AlipayTouchBridge::DeliverQueuedResults() { ::DeliverQueuedResults(*state_); }

std::string StringArgument(const TapArgumentMap& arguments, const std::string& key) {
    const auto found = arguments.find(key);
    if (found == arguments.end() || !found->second.has_value()) {
        return {};
    }
    return *found->second;
}

bool LoadTapSdk(State& state, const std::string& utf8_path) {
    if (state.sdk_module != nullptr) {
        return true;
    }
    const std::optional<TapSdkLibrary> library = state.open_sdk ? state.open_sdk(utf8_path) : std::nullopt;
    if (!library || library->module == nullptr || library->init == nullptr || library->start_service == nullptr) {
        return false;
    }
    state.sdk_module = library->module;
    state.sdk_init = library->init;
    state.sdk_start_service = library->start_service;
    return true;
}

void DispatchTapCall(const std::shared_ptr<State>& shared_state, const TapCall& call,
                     std::unique_ptr<TapMethodResult> result) {
    State& state = *shared_state;
    const bool is_initialize = call.method == "initialize";
    const bool is_cashier = call.method == "cashier";
    const bool is_stop = call.method == "stop";
    if (!is_initialize && !is_cashier && !is_stop) {
        result->NotImplemented();
        return;
    }
    if (!call.arguments.has_value()) {
        result->Error(kTapInvalidArguments, kTapArgumentsMissingMessage);
        return;
    }
    const TapArgumentMap& arguments = *call.arguments;

    if (is_initialize && !LoadTapSdk(state, StringArgument(arguments, "dllPath"))) {
        result->Error(kTapSdkUnavailable, kTapInstallSdkMessage);
        return;
    }

    if (is_stop) {
        // A stop ends every open cashier request first, lower id first.
        std::vector<std::pair<std::int32_t, std::unique_ptr<TapMethodResult>>> ended;
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            for (auto entry = state.pending.begin(); entry != state.pending.end();) {
                if (entry->second->is_cashier) {
                    ended.emplace_back(entry->first, std::move(entry->second->result));
                    entry = state.pending.erase(entry);
                } else {
                    ++entry;
                }
            }
        }
        for (auto& [request_id, ended_result] : ended) {
            ForgetRequest(request_id);
            if (ended_result) {
                ended_result->SuccessWithoutValue();
            }
        }
        if (state.sdk_module == nullptr) {
            result->SuccessWithoutValue();
            return;
        }
    }

    if (state.sdk_module == nullptr) {
        result->Error(kTapSdkUnavailable, kTapInitializeFirstMessage);
        return;
    }

    auto pending = std::make_shared<Pending>();
    pending->app_id = StringArgument(arguments, "appId");
    pending->request_json = StringArgument(arguments, "requestJson");
    pending->service_arg = is_initialize ? StringArgument(arguments, "appVersion") : std::string(kTapCashierService);
    pending->is_cashier = is_cashier;
    pending->is_stop = is_stop;
    if (pending->app_id.empty() || pending->request_json.empty() || pending->service_arg.empty()) {
        result->Error(kTapInvalidArguments, kTapArgumentsMissingMessage);
        return;
    }

    // Accepted: the call is answered when its completion is delivered.
    pending->result = std::move(result);
    std::string earlier_app_id = std::exchange(state.app_id, pending->app_id);
    const bool earlier_cashier_open = state.cashier_open;
    if (is_cashier) {
        state.cashier_open = true;
    }
    const std::int32_t request_id = next_request_id.fetch_add(1);
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.pending.emplace(request_id, pending);
    }
    {
        RequestRegistry& registry = RequestRegistry::instance();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        registry.requests.emplace(request_id, shared_state);
    }

    // The worker runs with the current ticket; the next ticket is taken only once it runs, so
    // that a worker that could not start leaves no turn that nobody would ever serve.
    WorkerJob job{shared_state, pending, request_id, call.method, state.next_ticket};
    if (state.start_thread && state.start_thread([job = std::move(job)] { RunTapRequest(job); })) {
        ++state.next_ticket;
        return;
    }

    // No worker: the request leaves the bridge and its call is refused now.
    state.app_id = std::move(earlier_app_id);
    state.cashier_open = earlier_cashier_open;
    std::unique_ptr<TapMethodResult> refused;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        const auto entry = state.pending.find(request_id);
        if (entry != state.pending.end() && entry->second == pending) {
            state.pending.erase(entry);
        }
        refused = std::move(pending->result);
    }
    ForgetRequest(request_id);
    if (refused) {
        refused->Error(kTapSdkUnavailable, kTapNoWorkerMessage);
    }
}

extern "C" void OnTapSdkResult(std::int32_t request_id, std::int32_t code, std::intptr_t, std::intptr_t,
                               const char* text) {
    std::shared_ptr<State> state;
    {
        RequestRegistry& registry = RequestRegistry::instance();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        const auto entry = registry.requests.find(request_id);
        if (entry == registry.requests.end()) {
            return;
        }
        state = entry->second.lock();
        registry.requests.erase(entry);
    }
    if (!state) {
        return;
    }

    std::string copied;
    if (text != nullptr) {
        // Reads at most one byte beyond the limit.
        const std::size_t length = strnlen(text, kTapMaxResultText + 1);
        if (length <= kTapMaxResultText) {
            copied.assign(text, length);
        }
    }

    const std::lock_guard<std::mutex> lock(state->mutex);
    if (state->alive && state->pending.count(request_id) != 0) {
        state->results.push_back(TapResult{request_id, code, std::move(copied)});
        if (state->window) {
            state->window();
        }
    }
}

void ForgetRequest(std::int32_t request_id) {
    RequestRegistry& registry = RequestRegistry::instance();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.requests.erase(request_id);
}

void DeliverQueuedResults(State& state) {
    std::vector<TapResult> queued;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        queued.swap(state.results);
    }
    for (TapResult& completion : queued) {
        std::unique_ptr<TapMethodResult> answer;
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            const auto entry = state.pending.find(completion.request_id);
            if (entry == state.pending.end()) {
                continue;
            }
            const std::shared_ptr<Pending> pending = std::move(entry->second);
            state.pending.erase(entry);
            if (pending->is_stop && (completion.code == 0 || completion.code == 1000)) {
                state.cashier_open = false;
            }
            answer = std::move(pending->result);
        }
        if (answer) {
            answer->SuccessWithResult(completion.code, std::move(completion.text));
        }
    }
}
