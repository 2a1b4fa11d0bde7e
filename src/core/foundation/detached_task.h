#pragma once

#include <QCoroTask>
#include <QLoggingCategory>

#include <exception>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(detachedTaskLog)

// Starts an operation that nobody awaits (a button's action, a timer's tick, a background
// renewal). The operation keeps its own failures; whatever still escapes it ends here and is
// logged under "movik.tasks" with the operation's name, never lost and never thrown into the
// event loop:
//
//     runDetached("sign-in", viewModel->login(username, password, organization));
//
// `operation` is a fixed name (a string literal): it is kept until the task ends.
template <typename T>
void runDetached(const char* operation, QCoro::Task<T> task);

// Logs a failure that escaped a detached operation. Only what cannot hold a secret is written:
// the operation's name, the kind of failure, an AppFailure's code, and an AppFailure's message
// only when it has no code (then it is one of the program's own fixed texts; a message with a
// code may be the back end's own words). Never a URL, a body or another exception's what().
void reportDetachedFailure(const char* operation, std::exception_ptr failure);

namespace detail {
template <typename T>
QCoro::Task<void> finishDetached(const char* operation, QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportDetachedFailure(operation, std::current_exception());
    }
}
} // namespace detail

template <typename T>
void runDetached(const char* operation, QCoro::Task<T> task) {
    // The started task runs to its end without an owner.
    detail::finishDetached<T>(operation, std::move(task));
}
