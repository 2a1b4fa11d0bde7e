#pragma once

#include <QtGlobal>

// Numbers asynchronous operations so that a result whose number has moved on (a newer load,
// a store switch, disposal) is dropped:
//
//     const auto ticket = loads_.next();
//     auto result = co_await repository->load();
//     if (!self || !loads_.isCurrent(ticket)) co_return;
class OperationCounter {
public:
    quint64 next() noexcept { return ++current_; }
    bool isCurrent(quint64 ticket) const noexcept { return ticket == current_; }
    // Makes every operation in flight stale without starting a new one.
    void invalidate() noexcept { ++current_; }
    quint64 current() const noexcept { return current_; }

private:
    quint64 current_ = 0;
};
