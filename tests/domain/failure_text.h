#pragma once

// Small helpers for tests of rules that refuse with an AppFailure.

#include "core/foundation/app_failure.h"

#include <QString>

#include <ostream>

// Lets GoogleTest show a QString as its text in a failure message.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The message of the AppFailure that `work` throws; empty when it succeeds. Any other error passes.
template <typename Work> QString failureText(Work&& work) {
    try {
        work();
    } catch (const AppFailure& failure) {
        return failure.message();
    }
    return {};
}
