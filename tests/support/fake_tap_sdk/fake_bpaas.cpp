// The fake BPaaS tap SDK (see fake_bpaas_control.h). Built twice: with both SDK exports, and
// with FAKE_BPAAS_WITHOUT_START_SERVICE, as a library that lacks `abcp_start_service`.

#include "fake_bpaas_control.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#define FAKE_BPAAS_EXPORT extern "C" __attribute__((visibility("default")))

using Callback = void (*)(std::int32_t, std::int32_t, std::intptr_t, std::intptr_t, const char*);

namespace {

// The defaults are what a call gets when nothing is queued, so they must match the ending promised
// for calls beyond the script.
struct Script {
    std::int32_t mode = fake_bpaas_inside;
    std::int32_t code = 1000;
    std::optional<std::string> text = std::string("{}");
};

struct LoggedCall {
    std::int32_t request_id = 0;
    bool is_init = false;
    std::string app_id;
    std::string service;
    std::string request_json;
    std::intptr_t reserved = 0;
};

// The state shared by SDK calls and control exports, guarded by `mutex`. `changed` is signalled
// whenever a call begins, a call returns or a release is given, the three events that waiters test
// for.
struct Fake {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Script> script;
    // A deque keeps its elements in place when more are appended, so text pointers handed out by
    // fake_bpaas_call_at survive later calls.
    std::deque<LoggedCall> calls;
    std::int32_t returned = 0;
    std::int32_t running = 0;
    std::int32_t max_running = 0;
    std::int32_t blocks_begun = 0;
    std::int32_t releases = 0;
    Callback last_callback = nullptr;
    std::vector<std::thread> threads;
};

// Never destroyed, on purpose: destroying a std::thread that has not been joined ends the process,
// and at exit `threads` may still hold some.
Fake& fake() {
    static Fake* const instance = new Fake();
    return *instance;
}

// The pointer reaches into the script's own string, so it is good only while that script lives; a
// callback that needs the text for longer must copy it.
const char* textOf(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// Runs one SDK call: logs it and takes its script under the lock, reports the completion without
// the lock, then counts the call as returned. Since callbacks run unlocked, they may call any SDK
// or control export that does not itself wait for this call to finish.
void serve(bool is_init, std::int32_t request_id, const char* app_id, const char* service, const char* request_json,
           std::intptr_t reserved, Callback callback) {
    Fake& state = fake();
    Script script;
    std::int32_t block_index = -1;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        // Null texts are logged as empty strings, because a std::string cannot be built from a
        // null pointer.
        state.calls.push_back(LoggedCall{request_id, is_init, app_id ? app_id : "", service ? service : "",
                                         request_json ? request_json : "", reserved});
        state.last_callback = callback;
        state.running += 1;
        state.max_running = std::max(state.max_running, state.running);
        // Taken under the same lock that logged the call, so scripts are handed out in the order
        // of the log even when calls compete.
        if (!state.script.empty()) {
            script = state.script.front();
            state.script.pop_front();
        }
        if (script.mode == fake_bpaas_block) {
            // A ticket for the blocked calls: the first gets 0 and the second 1. Ticket 0 passes
            // once `releases` is 1, ticket 1 once it is 2, so blocked calls go on in order. A
            // release given beforehand is kept and lets a later blocking call straight through.
            block_index = state.blocks_begun++;
        }
        state.changed.notify_all();
    }
    // Give a competing call every chance to overlap, were the caller to let it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

    switch (script.mode) {
    case fake_bpaas_block: {
        std::unique_lock<std::mutex> lock(state.mutex);
        state.changed.wait(lock, [&] { return state.releases > block_index; });
        lock.unlock();
        callback(request_id, script.code, 0, 0, textOf(script.text));
        break;
    }
    case fake_bpaas_thread: {
        const std::lock_guard<std::mutex> lock(state.mutex);
        // The lambda copies the script, as the local one may be gone before the thread runs. The
        // thread is added under the lock because a reset may be swapping the list out.
        state.threads.emplace_back([callback, request_id, script] { callback(request_id, script.code, 0, 0, textOf(script.text)); });
        break;
    }
    case fake_bpaas_twice:
        callback(request_id, script.code, 0, 0, textOf(script.text));
        callback(request_id, script.code, 0, 0, "duplicate");
        break;
    case fake_bpaas_never:
        break;
    // Covers fake_bpaas_inside and also any mode number without a case, since the mode arrives as
    // a plain integer.
    default:
        callback(request_id, script.code, 0, 0, textOf(script.text));
        break;
    }

    const std::lock_guard<std::mutex> lock(state.mutex);
    // Lowered only after the callback, so a call started from inside a callback counts as
    // overlapping: `max_running` then reaches 2.
    state.running -= 1;
    state.returned += 1;
    state.changed.notify_all();
}

} // namespace

FAKE_BPAAS_EXPORT void abcp_init(std::int32_t request_id, const char* app_id, const char* service,
                                 const char* request_json, std::intptr_t reserved, Callback callback) {
    serve(true, request_id, app_id, service, request_json, reserved, callback);
}

#if !defined(FAKE_BPAAS_WITHOUT_START_SERVICE)
FAKE_BPAAS_EXPORT void abcp_start_service(std::int32_t request_id, const char* app_id, const char* service,
                                          const char* request_json, std::intptr_t reserved, Callback callback) {
    serve(false, request_id, app_id, service, request_json, reserved, callback);
}
#endif

FAKE_BPAAS_EXPORT void fake_bpaas_reset() {
    Fake& state = fake();
    std::vector<std::thread> threads;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        // Moves the threads out and joins them unlocked: a callback still running on one may need
        // the mutex, and joining while holding it would deadlock. The log is cleared only
        // afterwards, so those callbacks finish against the old state.
        threads.swap(state.threads);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.script.clear();
    state.calls.clear();
    state.returned = 0;
    state.running = 0;
    state.max_running = 0;
    state.blocks_begun = 0;
    state.releases = 0;
}

FAKE_BPAAS_EXPORT void fake_bpaas_push(std::int32_t mode, std::int32_t code, const char* text) {
    Fake& state = fake();
    const std::lock_guard<std::mutex> lock(state.mutex);
    // A null text becomes nullopt and later reaches the callback as null, whereas an empty text
    // arrives as an empty string.
    state.script.push_back(Script{mode, code, text ? std::optional<std::string>(text) : std::nullopt});
}

FAKE_BPAAS_EXPORT std::int32_t fake_bpaas_call_count() {
    Fake& state = fake();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<std::int32_t>(state.calls.size());
}

FAKE_BPAAS_EXPORT std::int32_t fake_bpaas_call_at(std::int32_t index, FakeBpaasCall* out) {
    Fake& state = fake();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= state.calls.size() || out == nullptr) {
        return 0;
    }
    const LoggedCall& call = state.calls[static_cast<std::size_t>(index)];
    *out = FakeBpaasCall{call.request_id, call.is_init ? 1 : 0, call.app_id.c_str(), call.service.c_str(),
                         call.request_json.c_str(), call.reserved};
    return 1;
}

FAKE_BPAAS_EXPORT std::int32_t fake_bpaas_max_running() {
    Fake& state = fake();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.max_running;
}

FAKE_BPAAS_EXPORT std::int32_t fake_bpaas_wait(std::int32_t count, std::int32_t returned, std::int32_t timeout_ms) {
    Fake& state = fake();
    std::unique_lock<std::mutex> lock(state.mutex);
    // Returns the condition's value at the end, so 0 means the time ran out. `returned` counts
    // finished calls, whichever they are: with count 2, three begun and two finished are enough.
    return state.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        return static_cast<std::int32_t>(state.calls.size()) >= count && (returned == 0 || state.returned >= count);
    }) ? 1 : 0;
}

FAKE_BPAAS_EXPORT void fake_bpaas_release() {
    Fake& state = fake();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.releases += 1;
    state.changed.notify_all();
}

FAKE_BPAAS_EXPORT void fake_bpaas_complete(std::int32_t request_id, std::int32_t code, const char* text) {
    Callback callback = nullptr;
    {
        Fake& state = fake();
        const std::lock_guard<std::mutex> lock(state.mutex);
        // Copied under the lock but called outside it, so the callback may use the exports. It
        // stays null until a first call has begun, and then nothing is reported.
        callback = state.last_callback;
    }
    if (callback != nullptr) {
        callback(request_id, code, 0, 0, text);
    }
}
