#pragma once

// The steps both cloud print flows (the receipt sheet and the platform orders) take with one
// print request: saved before it leaves, sent exactly as stored, a queued task submitted at
// once; and how they tell a refusal and find the task the back end holds under a request key.

#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class OnlineAttemptStore;
class OnlineOrderRepository;

namespace PrintRequest {

// Where a flow keeps what the steps bring. `current` says whether the flow still takes results
// (not disposed, not superseded); each of the others is called only while it does.
struct Sink {
    std::function<bool()> current;
    std::function<void()> saved;                 // the request is on disk and now the flow's own
    std::function<void()> refused;               // the back end refused it outright: no task
    std::function<void(OnlinePrintTask)> task;   // the task to show
};

// Saves `request` (a failed write sends nothing), sends it, and submits a queued task; every
// failure passes on to the caller, the request staying stored.
QCoro::Task<void> send(std::shared_ptr<OnlineAttemptStore> store, std::shared_ptr<OnlineOrderRepository> repository,
                       QString storeId, OnlinePrintAttempt request, Sink sink);

// A failure of the print call that is a refusal: the back end answered with a code that is
// neither 401 (the login ended) nor 5xx (it failed itself and may yet have made the task). Time-
// outs, lost connections and unreadable replies carry no code and are no refusal.
bool isRefusal(std::exception_ptr failure);

// The task the back end holds under `requestKey`, from the store's task list; none when it holds
// none. A refusal was the back end's word on one call; its task list has the last word.
QCoro::Task<std::optional<OnlinePrintTask>> taskOf(std::shared_ptr<OnlineOrderRepository> repository, QString storeId,
                                                   QString requestKey);

} // namespace PrintRequest
