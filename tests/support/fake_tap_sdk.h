#pragma once

// The fake BPaaS tap SDK from a test's side: loads the library (the same one the bridge then
// loads from the same path), resets it, and offers its control exports. Free of Qt.
//
// FAKE_TAP_SDK_PATH and FAKE_TAP_SDK_WITHOUT_START_SERVICE_PATH are the absolute paths of the
// two builds of the fake (set by the build).

#include "support/fake_tap_sdk/fake_bpaas_control.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct FakeSdkCall {
    std::int32_t requestId = 0;
    bool isInit = false;
    std::string appId;
    std::string service;
    std::string requestJson;
    std::intptr_t reserved = 0;
};

class FakeTapSdk {
public:
    explicit FakeTapSdk(std::string path = FAKE_TAP_SDK_PATH) : path_(std::move(path)) {
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            throw std::runtime_error("the fake tap SDK did not load: " + path_);
        }
        reset_ = symbol<FakeBpaasResetFn>("fake_bpaas_reset");
        push_ = symbol<FakeBpaasPushFn>("fake_bpaas_push");
        callCount_ = symbol<FakeBpaasCallCountFn>("fake_bpaas_call_count");
        callAt_ = symbol<FakeBpaasCallAtFn>("fake_bpaas_call_at");
        maxRunning_ = symbol<FakeBpaasMaxRunningFn>("fake_bpaas_max_running");
        wait_ = symbol<FakeBpaasWaitFn>("fake_bpaas_wait");
        release_ = symbol<FakeBpaasReleaseFn>("fake_bpaas_release");
        complete_ = symbol<FakeBpaasCompleteFn>("fake_bpaas_complete");
        reset_();
    }
    ~FakeTapSdk() { reset_(); } // the library itself stays loaded, as the bridge leaves it
    FakeTapSdk(const FakeTapSdk&) = delete;
    FakeTapSdk& operator=(const FakeTapSdk&) = delete;

    const std::string& path() const { return path_; }
    // Forgets the script, the log and the counters.
    void reset() { reset_(); }

    // Scripts the next unscripted call.
    void push(FakeBpaasMode mode, std::int32_t code, const std::string& text) { push_(mode, code, text.c_str()); }
    void pushWithoutText(FakeBpaasMode mode, std::int32_t code) { push_(mode, code, nullptr); }

    std::vector<FakeSdkCall> calls() const {
        std::vector<FakeSdkCall> calls;
        const std::int32_t count = callCount_();
        for (std::int32_t index = 0; index < count; ++index) {
            FakeBpaasCall call{};
            if (callAt_(index, &call) != 0) {
                calls.push_back(FakeSdkCall{call.request_id, call.is_init != 0, call.app_id, call.service,
                                            call.request_json, call.reserved});
            }
        }
        return calls;
    }
    int maxRunning() const { return maxRunning_(); }
    // Waits until `count` calls have begun (and, with `returned`, returned).
    bool waitForCalls(int count, bool returned = false, int timeoutMs = 5000) const {
        return wait_(count, returned ? 1 : 0, timeoutMs) != 0;
    }
    void release() { release_(); }
    void complete(std::int32_t requestId, std::int32_t code, const std::string& text) {
        complete_(requestId, code, text.c_str());
    }

private:
    template <typename Fn>
    Fn symbol(const char* name) {
        void* address = dlsym(handle_, name);
        if (address == nullptr) {
            throw std::runtime_error(std::string("the fake tap SDK lacks ") + name);
        }
        return reinterpret_cast<Fn>(address);
    }

    std::string path_;
    void* handle_ = nullptr;
    FakeBpaasResetFn reset_ = nullptr;
    FakeBpaasPushFn push_ = nullptr;
    FakeBpaasCallCountFn callCount_ = nullptr;
    FakeBpaasCallAtFn callAt_ = nullptr;
    FakeBpaasMaxRunningFn maxRunning_ = nullptr;
    FakeBpaasWaitFn wait_ = nullptr;
    FakeBpaasReleaseFn release_ = nullptr;
    FakeBpaasCompleteFn complete_ = nullptr;
};

} // namespace testing_support
