/*
 * Carries one print request from disk to the back end and tells the calling flow about each stage
 * through its sink. The order is save, print, then submit if the task came back queued, with the
 * sink's `current` asked again after each await that returns normally. Separate helpers classify a
 * failed print call and look a task up by its request key.
 */
#include "presentation/printing/viewmodels/print_request.h"

#include "core/foundation/app_failure.h"
#include "domain/repositories/online_attempt_store.h"
#include "domain/repositories/online_order_repository.h"

#include <utility>

namespace PrintRequest {

QCoro::Task<void> send(std::shared_ptr<OnlineAttemptStore> store, std::shared_ptr<OnlineOrderRepository> repository,
                       QString storeId, OnlinePrintAttempt request, Sink sink) {
    QCoro::Task<void> saving = store->save(storeId, request);
    co_await std::move(saving);
    if (!sink.current()) {
        co_return; // stored, and sent on the next try
    }
    // Reported before the print call, so the flow already holds the request if that call fails.
    sink.saved();

    OnlinePrintTask task;
    std::exception_ptr printFailure;
    try {
        QCoro::Task<OnlinePrintTask> printing = repository->print(storeId, request);
        task = co_await std::move(printing);
    } catch (...) {
        printFailure = std::current_exception();
    }
    if (printFailure) {
        // The flow learns of a refusal first; the failure is then rethrown in either case, so the
        // caller can still show it.
        if (sink.current() && isRefusal(printFailure)) {
            sink.refused();
        }
        std::rethrow_exception(printFailure);
    }
    if (!sink.current()) {
        co_return;
    }
    // Handed over before submitting: if submitTask throws, the flow still has the queued task.
    sink.task(task);

    if (task.state == PrintTaskState::kQueued) {
        QCoro::Task<OnlinePrintTask> submitting = repository->submitTask(storeId, task.id);
        OnlinePrintTask submitted = co_await std::move(submitting);
        if (sink.current()) {
            sink.task(std::move(submitted));
        }
    }
}

bool isRefusal(std::exception_ptr failure) {
    try {
        // Rethrowing is how the stored type is examined; `failure` must not be null.
        std::rethrow_exception(failure);
    } catch (const AppFailure& appFailure) {
        const std::optional<qint64>& code = appFailure.code();
        // 409 is a refusal; 401, 503 and a failure without a code are not.
        return code && *code != 401 && !(*code >= 500 && *code <= 599);
    } catch (...) {
        return false;
    }
}

QCoro::Task<std::optional<OnlinePrintTask>> taskOf(std::shared_ptr<OnlineOrderRepository> repository, QString storeId,
                                                   QString requestKey) {
    QCoro::Task<QList<OnlinePrintTask>> reading = repository->tasks(storeId);
    const QList<OnlinePrintTask> tasks = co_await std::move(reading);
    for (const OnlinePrintTask& task : tasks) {
        // The first exact match wins.
        if (task.requestKey == requestKey) {
            co_return task;
        }
    }
    co_return std::nullopt;
}

} // namespace PrintRequest
