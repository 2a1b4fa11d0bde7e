/*
 * Drives one receipt print through its life: prepare picks the order and scene and loads any
 * stored request, submit sends it, query refreshes its task, and acknowledge or discard removes
 * the record. Each public operation passes begin, awaits its static steps and gives any exception
 * to finish, which stores the message and ends the busy state. The current request, its task and
 * the refused key together decide what is allowed next: a final task may be acknowledged, a
 * refused request without a task may be discarded. As the object can go away during an await,
 * steps check it before they store.
 */
#include "presentation/printing/viewmodels/receipt_print_view_model.h"

#include "core/foundation/app_failure.h"
#include "domain/repositories/online_attempt_store.h"
#include "domain/repositories/online_order_repository.h"
#include "presentation/printing/viewmodels/print_request.h"

#include <QRandomGenerator>

#include <utility>

ReceiptPrintViewModel::ReceiptPrintViewModel(std::shared_ptr<OnlineAttemptStore> attemptStore,
                                             std::shared_ptr<OnlineOrderRepository> repository, QString storeId,
                                             QObject* parent)
    : QObject(parent), attemptStore_(std::move(attemptStore)), repository_(std::move(repository)),
      storeId_(std::move(storeId)) {}

ReceiptPrintViewModel::~ReceiptPrintViewModel() = default;

bool ReceiptPrintViewModel::resolved() const {
    // Without a task the answer is false, so a request whose outcome is unknown cannot be cleared
    // through acknowledge.
    return task_ && PrintTaskState::isFinal(task_->state);
}

bool ReceiptPrintViewModel::refused() const {
    // The refused key must be that of the current request, and a known task overrides the refusal.
    // True therefore implies that attempt_ is set, which discardSteps relies on.
    return attempt_ && refusedKey_ && *refusedKey_ == attempt_->requestKey && !task_;
}

QString ReceiptPrintViewModel::makeRequestKey() {
    const quint64 random = QRandomGenerator::system()->generate64();
    // Padded with zeros to a fixed width: a random value of 255 gives
    // "pos-receipt-00000000000000ff".
    return kKeyPrefix + QStringLiteral("%1").arg(random, 16, 16, QLatin1Char('0'));
}

void ReceiptPrintViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

bool ReceiptPrintViewModel::begin() {
    if (busy_ || disposed_) {
        return false;
    }
    // Raised before the signal, so a listener calling back into an operation is dropped. The last
    // error goes here too, even if the new operation then finds nothing to do.
    busy_ = true;
    error_.reset();
    notify();
    return true;
}

void ReceiptPrintViewModel::finish(Self self, std::exception_ptr failure) {
    // Static and given a QPointer, so it can be called after the object is gone; then the failure
    // is dropped with it.
    if (!alive(self)) {
        return;
    }
    if (failure) {
        self->error_ = failureMessage(failure, kGenericFailureText);
    }
    // Freed before the signal, so a listener can start the next operation at once.
    self->busy_ = false;
    self->notify();
}

void ReceiptPrintViewModel::dispose() {
    if (disposed_) {
        return;
    }
    // Marked before the deferred deletion, which lets steps that resume in between stop without
    // storing.
    disposed_ = true;
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// The operations: each runs alone, and its steps stop storing once the view model is disposed.

QCoro::Task<void> ReceiptPrintViewModel::prepare(QString orderId, QString scene) {
    if (!begin()) {
        co_return;
    }
    const Self self(this);
    std::exception_ptr failure;
    try {
        // The steps are awaited inside the try, so whatever they throw is caught here and finish
        // runs on both paths.
        QCoro::Task<void> steps = prepareSteps(self, std::move(orderId), std::move(scene));
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    finish(self, failure);
}

QCoro::Task<void> ReceiptPrintViewModel::prepareSteps(Self self, QString orderId, QString scene) {
    // Order, scene and the three resets come before the first await. If loading fails, no request
    // or task of the previous order is left to be sent or acknowledged under the new one.
    self->orderId_ = orderId;
    self->scene_ = scene;
    self->task_.reset();
    self->attempt_.reset();
    // A refusal is remembered in memory alone. A stored request loaded again after one counts as
    // not refused until it is sent and refused anew.
    self->refusedKey_.reset();
    const auto store = self->attemptStore_;
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;

    // A request found here stays current even when the lists below fail to load: a submit then
    // resumes it rather than making a second one under a new key.
    QCoro::Task<std::optional<OnlinePrintAttempt>> loading = store->load(storeId, orderId, scene);
    std::optional<OnlinePrintAttempt> stored = co_await std::move(loading);
    if (!alive(self)) {
        co_return;
    }
    // May be empty, meaning the next submit makes a new request. A loaded request comes without
    // its task, so resolved stays false until a task arrives.
    self->attempt_ = std::move(stored);

    QCoro::Task<QList<OnlinePrintDevice>> readingDevices = repository->devices(storeId);
    QList<OnlinePrintDevice> devices = co_await std::move(readingDevices);
    if (!alive(self)) {
        co_return;
    }
    // Stored as soon as read, so a failing template read still leaves the new printers; the
    // templates then remain the earlier ones.
    self->devices_ = std::move(devices);

    QCoro::Task<QList<OnlinePrintTemplate>> readingTemplates = repository->templates(storeId);
    QList<OnlinePrintTemplate> templates = co_await std::move(readingTemplates);
    if (!alive(self)) {
        co_return;
    }
    self->templates_ = std::move(templates);
}

QCoro::Task<void> ReceiptPrintViewModel::submit(QString deviceId, QString templateId, QString reason) {
    if (!begin()) {
        co_return;
    }
    const Self self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> steps = submitSteps(self, std::move(deviceId), std::move(templateId), std::move(reason));
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    finish(self, failure);
}

QCoro::Task<void> ReceiptPrintViewModel::submitSteps(Self self, QString deviceId, QString templateId, QString reason) {
    // Both are set by prepare; submitting before it is refused.
    if (!self->orderId_ || !self->scene_) {
        throw AppFailure(ReceiptPrintText::kNoOrder);
    }
    const auto store = self->attemptStore_;
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;
    // With a current request the arguments are ignored: if it names printer A and the caller now
    // picks B, A is sent again under the old key. Just a new request takes the choices, with the
    // reason trimmed.
    const OnlinePrintAttempt request =
        self->attempt_ ? *self->attempt_
                       : OnlinePrintAttempt{makeRequestKey(), *self->orderId_, deviceId, templateId, *self->scene_,
                                            reason.trimmed()};
    // Whatever answer the last send had, this one decides anew.
    self->refusedKey_.reset();

    // On disk before it leaves; a failed write sends nothing and leaves the form as it was.
    PrintRequest::Sink sink{
        .current = [self] { return alive(self); },
        .saved = [self, request] { self->attempt_ = request; },
        .refused = [self, key = request.requestKey] { self->refusedKey_ = key; },
        .task = [self](OnlinePrintTask task) { self->task_ = std::move(task); },
    };
    // The sink's callbacks write through the QPointer after `current` has said yes. Once saved,
    // the request stays current if sending throws, so the next submit repeats the same key.
    QCoro::Task<void> sending = PrintRequest::send(store, repository, storeId, request, std::move(sink));
    co_await std::move(sending);
}

QCoro::Task<void> ReceiptPrintViewModel::query() {
    if (!begin()) {
        co_return;
    }
    const Self self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> steps = querySteps(self);
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    finish(self, failure);
}

QCoro::Task<void> ReceiptPrintViewModel::querySteps(Self self) {
    // Nothing to ask without a task; the call ends quietly and raises no error.
    if (!self->task_) {
        co_return;
    }
    const auto repository = self->repository_;
    QCoro::Task<OnlinePrintTask> refreshing = repository->refreshTask(self->storeId_, self->task_->id);
    OnlinePrintTask refreshed = co_await std::move(refreshing);
    if (!alive(self)) {
        co_return;
    }
    // Replaces the task whole, so its new state decides whether resolved turns true.
    self->task_ = std::move(refreshed);
}

QCoro::Task<void> ReceiptPrintViewModel::acknowledge() {
    if (!begin()) {
        co_return;
    }
    const Self self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> steps = acknowledgeSteps(self);
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    finish(self, failure);
}

QCoro::Task<void> ReceiptPrintViewModel::acknowledgeSteps(Self self) {
    // An unfinished task is refused with an error: clearing its record would let the next submit
    // print under a new key while the first may still come out.
    if (!self->resolved() || !self->orderId_ || !self->scene_) {
        throw AppFailure(ReceiptPrintText::kNotResolved);
    }
    const auto store = self->attemptStore_;
    // The record goes first. If removal fails, the request and task below stay current and
    // acknowledge can be tried again.
    QCoro::Task<void> removing = store->acknowledge(self->storeId_, *self->orderId_, *self->scene_);
    co_await std::move(removing);
    if (!alive(self)) {
        co_return;
    }
    // Order and scene are kept, so another submit can follow without a new prepare.
    self->task_.reset();
    self->attempt_.reset();
    self->refusedKey_.reset();
}

QCoro::Task<void> ReceiptPrintViewModel::discard() {
    if (!begin()) {
        co_return;
    }
    const Self self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> steps = discardSteps(self);
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    finish(self, failure);
}

QCoro::Task<void> ReceiptPrintViewModel::discardSteps(Self self) {
    // Unlike acknowledge, a call that does not apply returns without an error.
    if (!self->refused() || !self->orderId_ || !self->scene_) {
        co_return;
    }
    const auto store = self->attemptStore_;
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;
    const QString orderId = *self->orderId_;
    const QString scene = *self->scene_;
    const QString requestKey = self->attempt_->requestKey;

    // The task list is asked before anything is removed; if reading it fails, the exception leaves
    // record and refusal untouched.
    QCoro::Task<std::optional<OnlinePrintTask>> reading = PrintRequest::taskOf(repository, storeId, requestKey);
    std::optional<OnlinePrintTask> made = co_await std::move(reading);
    if (!alive(self)) {
        co_return;
    }
    // A task found under the key ends the refused state, and the flow goes on with query and
    // acknowledge as after a normal send.
    if (made) {
        self->task_ = std::move(made);
        self->refusedKey_.reset();
        co_return;
    }

    // Reached when the list holds no task under this key. A failed removal keeps the request
    // refused, so discard can be repeated.
    QCoro::Task<void> removing = store->acknowledge(storeId, orderId, scene);
    co_await std::move(removing);
    if (!alive(self)) {
        co_return;
    }
    // With no current request left, the next submit draws a fresh key and uses the choices it is
    // given.
    self->attempt_.reset();
    self->task_.reset();
    self->refusedKey_.reset();
}
