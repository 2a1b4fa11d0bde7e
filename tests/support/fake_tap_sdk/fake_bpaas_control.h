#pragma once

// The fake BPaaS tap SDK: a shared library with the SDK's two exports, `abcp_init` and
// `abcp_start_service`, and control exports through which a test scripts how each call ends
// and reads what the SDK was asked. Tests reach the control exports through FakeTapSdk
// (support/fake_tap_sdk.h), from the same loaded library the bridge uses.

#include <cstdint>

// How one SDK call ends.
enum FakeBpaasMode : std::int32_t {
    // The completion is reported inside the call.
    fake_bpaas_inside = 0,
    // From a thread of the fake's own, which may run before or after the call returns.
    fake_bpaas_thread = 1,
    // Twice inside the call for the same id: first with the scripted code and text, then with
    // the same code and the text "duplicate".
    fake_bpaas_twice = 2,
    // Never (a test may still report it later with fake_bpaas_complete).
    fake_bpaas_never = 3,
    // The call blocks until fake_bpaas_release, then reports inside the call.
    fake_bpaas_block = 4,
};

// One call the SDK received. The texts stay valid until fake_bpaas_reset.
struct FakeBpaasCall {
    std::int32_t request_id;
    std::int32_t is_init; // 1: abcp_init, 0: abcp_start_service
    const char* app_id;
    const char* service;
    const char* request_json;
    std::intptr_t reserved;
};

extern "C" {
// Forgets the script, the log and the counters; waits for the fake's own threads first.
using FakeBpaasResetFn = void (*)();
// Scripts the next call that has no script yet. `text` null: the completion carries no text.
// Calls beyond the script end inside the call with code 1000 and the text "{}".
using FakeBpaasPushFn = void (*)(std::int32_t mode, std::int32_t code, const char* text);
using FakeBpaasCallCountFn = std::int32_t (*)();
// Copies call `index` (in the order the calls began) into `out`; 0 when there is no such call.
using FakeBpaasCallAtFn = std::int32_t (*)(std::int32_t index, FakeBpaasCall* out);
// The most calls that ever ran at once.
using FakeBpaasMaxRunningFn = std::int32_t (*)();
// Waits until at least `count` calls have begun and, with `returned`, returned; 1 when they did
// within `timeout_ms`.
using FakeBpaasWaitFn = std::int32_t (*)(std::int32_t count, std::int32_t returned, std::int32_t timeout_ms);
// Lets one blocked call (the first to block of those still blocked) go on.
using FakeBpaasReleaseFn = void (*)();
// Reports a completion now, on the calling thread, through the callback of the last call.
using FakeBpaasCompleteFn = void (*)(std::int32_t request_id, std::int32_t code, const char* text);
}
