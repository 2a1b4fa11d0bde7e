#pragma once

#include "core/foundation/app_failure.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// One result, many waiters. Any number of coroutines `co_await result.wait()`; each is resumed
// exactly once, on the event loop (never inside resolve/fail), with a copy of the value or with
// the failure. A waiter that arrives after completion gets the stored outcome at once. When the
// object is destroyed unfinished, every waiter fails with `AppFailure(abandonedText)`.
//
// Used for the token renewal, the tap reader's start-up and the result of a sheet.
template <typename T = std::monostate>
class SharedResult {
    struct State {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
        bool await_ready() const noexcept { return state_->done; }
        void await_suspend(std::coroutine_handle<> handle) { state_->waiters.push_back(handle); }
        T await_resume() const {
            if (state_->error) {
                std::rethrow_exception(state_->error);
            }
            return *state_->value;
        }

    private:
        std::shared_ptr<State> state_;
    };

    explicit SharedResult(QString abandonedText = kGenericFailureText)
        : state_(std::make_shared<State>()), abandonedText_(std::move(abandonedText)) {}
    SharedResult(const SharedResult&) = delete;
    SharedResult& operator=(const SharedResult&) = delete;
    ~SharedResult() {
        if (!state_->done) {
            fail(std::make_exception_ptr(AppFailure(abandonedText_)));
        }
    }

    bool isDone() const noexcept { return state_->done; }
    std::size_t waiterCount() const noexcept { return state_->waiters.size(); }

    // The first completion wins; later ones are ignored.
    void resolve(T value) {
        if (state_->done) {
            return;
        }
        state_->value.emplace(std::move(value));
        finish();
    }
    void fail(std::exception_ptr error) {
        if (state_->done) {
            return;
        }
        state_->error = error ? error : std::make_exception_ptr(AppFailure(abandonedText_));
        finish();
    }

    Awaiter wait() const { return Awaiter(state_); }

private:
    void finish() {
        state_->done = true;
        auto waiters = std::exchange(state_->waiters, {});
        for (auto handle : waiters) {
            // Resume from the event loop: the caller of resolve/fail may still be on the stack
            // with state of its own that a waiter could otherwise tear down.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle, keep = state_] { handle.resume(); },
                Qt::QueuedConnection);
        }
    }

    std::shared_ptr<State> state_;
    QString abandonedText_;
};
