/*
 * Drives a store's online orders: the polled list, the chosen order with its shipping and cloud
 * print, the print tasks and the day's report. A user operation enters through `perform`, which
 * takes a run number from `begin`, awaits a coroutine of steps and closes with `finish`. `busy_`
 * admits one such operation at a time, and the steps test `current` after each wait before they
 * write state. The poll takes a run number but not `busy_`, so a user operation can overtake it
 * and its late result is dropped. A print request is also kept in the attempt store, so a repeat
 * goes out under the same key.
 */
#include "presentation/orders/viewmodels/online_orders_view_model.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "domain/repositories/online_attempt_store.h"
#include "domain/repositories/online_order_repository.h"
#include "presentation/printing/viewmodels/print_request.h"

#include <QRandomGenerator>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

const QString kReportTimeSuffix = QStringLiteral(" 00:00:00");

// Every status other than cancelled prints as a new order.
QString sceneFor(const ChannelOrder& order) {
    return order.status == OnlineOrderStatus::kCancelled ? PrintScene::kCancel : PrintScene::kNew;
}

} // namespace

// A null clock falls back to the system clock, so `clock_` can be used later without a test.
OnlineOrdersViewModel::OnlineOrdersViewModel(std::shared_ptr<OnlineAttemptStore> attemptStore, bool canPrint,
                                             bool canReport, std::shared_ptr<OnlineOrderRepository> repository,
                                             QString storeId, std::shared_ptr<Clock> clock,
                                             std::chrono::milliseconds pollInterval, QObject* parent)
    : QObject(parent), attemptStore_(std::move(attemptStore)), canPrint_(canPrint), canReport_(canReport),
      repository_(std::move(repository)), storeId_(std::move(storeId)),
      clock_(clock ? std::move(clock) : Clock::system()), pollInterval_(pollInterval) {}

OnlineOrdersViewModel::~OnlineOrdersViewModel() = default;

// False before `initialize` has made the timer and after `dispose` has stopped it.
bool OnlineOrdersViewModel::pollRunning() const {
    return timer_ && timer_->isActive();
}

// The refusal is tied to a request key, so one recorded for an earlier request does not count
// against the current attempt. A known task overrides it, since the request was evidently
// accepted.
bool OnlineOrdersViewModel::refused() const {
    return attempt_ && refusedKey_ && *refusedKey_ == attempt_->requestKey && !task_;
}

// Pads 64 random bits to 16 hexadecimal digits, so keys have equal length: the value 255 gives the
// prefix followed by 00000000000000ff.
QString OnlineOrdersViewModel::makeRequestKey() {
    const quint64 random = QRandomGenerator::system()->generate64();
    return kKeyPrefix + QStringLiteral("%1").arg(random, 16, 16, QLatin1Char('0'));
}

// For 28 February 2023 the pair is "2023-02-28 00:00:00" and "2023-03-01 00:00:00"; `addDays`
// takes care of the ends of months and years.
std::pair<QString, QString> OnlineOrdersViewModel::reportRange(QDate today) {
    // Calendar days: a day of 23 or 25 hours still ends at the next day's midnight.
    const QString format = QStringLiteral("yyyy-MM-dd");
    return {today.toString(format) + kReportTimeSuffix, today.addDays(1).toString(format) + kReportTimeSuffix};
}

void OnlineOrdersViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

// Hands out a run number, or nothing when the operation must be dropped. Calls are not queued: one
// made while another runs is lost.
std::optional<quint64> OnlineOrdersViewModel::begin() {
    if (busy_ || disposed_) {
        return std::nullopt;
    }
    // A poll still reading is superseded: its list comes back under an old number and is dropped.
    busy_ = true;
    // The overtaken poll leaves at its `current` check without clearing this flag, so it is
    // cleared here. `pollInFlight_` stays set until that read has really ended.
    polling_ = false;
    error_.reset();
    errorFromPoll_ = false;
    const quint64 run = generation_.next();
    notify();
    return run;
}

// A run that no longer counts changes nothing here, not even `busy_`. Otherwise `busy_` is cleared
// after success and failure alike, so a failed operation does not block the next one.
void OnlineOrdersViewModel::finish(Self self, quint64 run, std::exception_ptr failure) {
    if (!current(self, run)) {
        return;
    }
    if (failure) {
        self->error_ = failureMessage(failure, OnlineOrdersText::kUnconfirmed);
    }
    self->busy_ = false;
    self->notify();
}

// `begin` runs as an argument of this plain call, so `busy_` is already set when the steps start,
// and a second call made meanwhile gets no run number.
QCoro::Task<void> OnlineOrdersViewModel::perform(Action action) {
    return performSteps(Self(this), begin(), std::move(action));
}

// The one place where the exceptions of the steps end up. Steps report a problem by throwing,
// which puts a text in `error_`; a step that simply returns early ends the operation without one.
QCoro::Task<void> OnlineOrdersViewModel::performSteps(Self self, std::optional<quint64> run, Action action) {
    if (!run) {
        co_return; // dropped: another operation runs, or disposed
    }
    std::exception_ptr failure;
    try {
        QCoro::Task<void> steps = action(self, *run);
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    finish(self, *run, failure);
}

void OnlineOrdersViewModel::dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // Makes the run numbers already handed out stale, so replies still on their way fail `current`
    // and write nothing.
    generation_.invalidate();
    if (timer_) {
        // Deletion is deferred to the event loop, so the timer is stopped now instead of running
        // on until then.
        timer_->stop();
    }
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// The list and its poll.

QCoro::Task<void> OnlineOrdersViewModel::initialize() {
    // The timer starts after the first load has ended, whether or not it succeeded, because
    // `perform` keeps the failure in `error_`. A second call reloads the list but finds `timer_`
    // set and makes no second timer.
    const Self self(this);
    QCoro::Task<void> first = reload();
    co_await std::move(first);
    if (!self || self->disposed_ || self->timer_) {
        co_return;
    }
    self->timer_ = new QTimer(self.data());
    self->timer_->setInterval(self->pollInterval_);
    connect(self->timer_, &QTimer::timeout, self.data(), &OnlineOrdersViewModel::tick);
    self->timer_->start();
}

// A tick that comes at a bad moment is skipped, not made up for. If a read takes longer than the
// interval, `pollInFlight_` keeps a second one from starting beside it.
void OnlineOrdersViewModel::tick() {
    if (disposed_ || busy_ || pollInFlight_) {
        return;
    }
    runDetached("online-orders-poll", poll(Self(this)));
}

// Takes a run number without setting `busy_`, so the user can start an operation at any time.
// `tick` has checked that none is running, so the new number overtakes no user operation.
QCoro::Task<void> OnlineOrdersViewModel::poll(Self self) {
    self->pollInFlight_ = true;
    self->polling_ = true;
    const quint64 run = self->generation_.next();
    self->notify();
    // A copy of the shared pointer in the frame keeps the repository alive for the read even if
    // the view model is deleted.
    const auto repository = self->repository_;
    std::exception_ptr failure;
    ChannelOrderPage result;
    try {
        QCoro::Task<ChannelOrderPage> reading =
            repository->orders(self->storeId_, self->channelFilter_, self->page_, self->statusFilter_);
        result = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // Cleared before the `current` test, because a superseded poll has ended too; left set, it
    // would make `tick` skip every later poll.
    self->pollInFlight_ = false;
    if (!current(self, run)) {
        co_return; // superseded by a user operation or disposed
    }
    self->polling_ = false;
    if (failure) {
        // Never over a user operation's text.
        if (!self->error_ || self->errorFromPoll_) {
            self->error_ = failureMessage(failure, OnlineOrdersText::kUnconfirmed);
            // Marks the text as the poll's own, so the next successful poll may remove it. An
            // error from a user operation stays until another operation begins.
            self->errorFromPoll_ = true;
        }
    } else {
        self->orders_ = std::make_shared<const QList<ChannelOrder>>(std::move(result.orders));
        self->total_ = result.total;
        self->followList();
        if (self->errorFromPoll_) {
            self->error_.reset();
            self->errorFromPoll_ = false;
        }
    }
    self->notify();
}

QCoro::Task<void> OnlineOrdersViewModel::reload() {
    return perform(Action(&OnlineOrdersViewModel::reloadSteps));
}

// Reads with the same filters and page as the poll. A failure passes through to `performSteps`
// before anything is assigned, so the old list stays on screen.
QCoro::Task<void> OnlineOrdersViewModel::reloadSteps(Self self, quint64 run) {
    const auto repository = self->repository_;
    QCoro::Task<ChannelOrderPage> reading =
        repository->orders(self->storeId_, self->channelFilter_, self->page_, self->statusFilter_);
    ChannelOrderPage result = co_await std::move(reading);
    if (!current(self, run)) {
        co_return;
    }
    self->orders_ = std::make_shared<const QList<ChannelOrder>>(std::move(result.orders));
    self->total_ = result.total;
    self->followList();
}

// ---------------------------------------------------------------------------------------------
// The chosen order.

QCoro::Task<void> OnlineOrdersViewModel::select(ChannelOrder order) {
    return perform(Action([order = std::move(order)](Self self, quint64 run) {
        return selectSteps(self, run, order);
    }));
}

// The previous order stays chosen until the new detail has arrived. If the read fails, the
// selection, its ship key and its print state are all unchanged.
QCoro::Task<void> OnlineOrdersViewModel::selectSteps(Self self, quint64 run, ChannelOrder order) {
    const auto repository = self->repository_;
    QCoro::Task<ChannelOrderDetail> reading = repository->detail(self->storeId_, order.id);
    ChannelOrderDetail detail = co_await std::move(reading);
    if (!current(self, run)) {
        co_return;
    }
    self->selected_ = std::move(detail);
    self->showInList(self->selected_->order);
    self->shipRequestKey_ = makeRequestKey();
    self->notice_.reset();
    // The print state belongs to the order it was made for.
    self->attempt_.reset();
    self->task_.reset();
    self->refusedKey_.reset();
}

// Replaces the row in a copy and then swaps the pointer, so a list that a reader already holds
// does not change under it. An order that is not listed is not added.
void OnlineOrdersViewModel::showInList(const ChannelOrder& order) {
    for (qsizetype i = 0; orders_ && i < orders_->size(); ++i) {
        if (orders_->at(i).id == order.id) {
            auto next = std::make_shared<QList<ChannelOrder>>(*orders_);
            (*next)[i] = order;
            orders_ = std::move(next);
            return;
        }
    }
}

// The detail is read only when an order is chosen, synchronised or shipped, so it can be older
// than the list: a ship whose reply was lost but which went through shows in the next list as
// 配送中 while the detail would still offer the ship. The listed row is the newer word on the
// order. Whether it may be shipped is the back end's to say for the state it read, so when the
// row shows another status or version, the ship is no longer offered until the order's detail is
// read again (chosen or synchronised). An order the list does not show keeps its detail.
void OnlineOrdersViewModel::followList() {
    if (!selected_ || !orders_) {
        return;
    }
    for (const ChannelOrder& listed : *orders_) {
        if (listed.id != selected_->order.id) {
            continue;
        }
        // A detail read at version 3 with the ship offered loses the offer when the row shows
        // version 4. This function clears the flag but does not set it again: once the row has
        // been copied below, the next equal row passes this test and `canShip` stays false.
        if (listed.status != selected_->order.status || listed.version != selected_->order.version) {
            selected_->canShip = false;
        }
        selected_->order = listed;
        return;
    }
}

QCoro::Task<void> OnlineOrdersViewModel::syncOrder() {
    return perform(Action(&OnlineOrdersViewModel::syncSteps));
}

// Two steps: the back end synchronises the order, then the detail is read again to show the
// result. If the second fails, the old detail stays although the synchronisation went through.
QCoro::Task<void> OnlineOrdersViewModel::syncSteps(Self self, quint64 run) {
    if (!self->selected_) {
        co_return;
    }
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;
    const QString id = self->selected_->order.id;
    QCoro::Task<void> syncing = repository->syncOrder(storeId, id);
    co_await std::move(syncing);
    if (!current(self, run)) {
        co_return;
    }
    QCoro::Task<ChannelOrderDetail> reading = repository->detail(storeId, id);
    ChannelOrderDetail detail = co_await std::move(reading);
    if (!current(self, run)) {
        co_return;
    }
    self->selected_ = std::move(detail);
    self->showInList(self->selected_->order);
}

QCoro::Task<void> OnlineOrdersViewModel::ship(QString trackingNo, std::optional<DeliveryCourier> courier) {
    return perform(Action([trackingNo = std::move(trackingNo), courier = std::move(courier)](Self self, quint64 run) {
        return shipSteps(self, run, trackingNo, courier);
    }));
}

// Does nothing, and shows no error, unless the chosen order's detail offers the ship; `followList`
// may have withdrawn it since the detail was read.
QCoro::Task<void> OnlineOrdersViewModel::shipSteps(Self self, quint64 run, QString trackingNo,
                                                   std::optional<DeliveryCourier> courier) {
    if (!self->selected_ || !self->selected_->canShip) {
        co_return;
    }
    if (!self->shipRequestKey_) {
        self->shipRequestKey_ = makeRequestKey();
    }
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;
    // A copy of the order as last read goes out with the request and supplies the id for the
    // detail read afterwards.
    const ChannelOrder order = self->selected_->order;
    // Kept until the next successful select: a repeat after an unknown outcome is the same ship.
    const QString key = *self->shipRequestKey_;
    QCoro::Task<QString> shipping = repository->ship(storeId, order, key, trackingNo, courier);
    QString description = co_await std::move(shipping);
    if (!current(self, run)) {
        co_return;
    }
    // Set as soon as the ship is acknowledged. If the detail read below fails, the notice stays
    // beside the error, so the user can see that the ship itself went through.
    self->notice_ = std::move(description);
    QCoro::Task<ChannelOrderDetail> reading = repository->detail(storeId, order.id);
    ChannelOrderDetail detail = co_await std::move(reading);
    if (!current(self, run)) {
        co_return;
    }
    self->selected_ = std::move(detail);
    self->showInList(self->selected_->order);
}

// ---------------------------------------------------------------------------------------------
// The cloud print of the chosen order.

QCoro::Task<std::optional<OnlinePrintAttempt>> OnlineOrdersViewModel::loadStored(std::shared_ptr<OnlineAttemptStore> store,
                                                                                 QString storeId, ChannelOrder order) {
    // The new-order record is looked for first even when the order has been cancelled since, so a
    // request begun before the cancellation is found. A cancelled order without one is then
    // searched for a cancel record; other orders are not.
    QCoro::Task<std::optional<OnlinePrintAttempt>> loadingNew = store->load(storeId, order.id, PrintScene::kNew);
    std::optional<OnlinePrintAttempt> stored = co_await std::move(loadingNew);
    if (!stored && sceneFor(order) == PrintScene::kCancel) {
        QCoro::Task<std::optional<OnlinePrintAttempt>> loadingCancel =
            store->load(storeId, order.id, PrintScene::kCancel);
        stored = co_await std::move(loadingCancel);
    }
    co_return stored;
}

QCoro::Task<void> OnlineOrdersViewModel::preparePrint() {
    return perform(Action(&OnlineOrdersViewModel::prepareSteps));
}

// Collects the stored attempt, the devices and the templates in locals and assigns them together
// at the end. A failure in any of the three reads leaves the previous print state whole.
QCoro::Task<void> OnlineOrdersViewModel::prepareSteps(Self self, quint64 run) {
    if (!self->canPrint_) {
        throw AppFailure(OnlineOrdersText::kNoPrintRight);
    }
    if (!self->selected_) {
        co_return;
    }
    const auto store = self->attemptStore_;
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;
    QCoro::Task<std::optional<OnlinePrintAttempt>> loading = loadStored(store, storeId, self->selected_->order);
    std::optional<OnlinePrintAttempt> stored = co_await std::move(loading);
    if (!current(self, run)) {
        co_return;
    }
    QCoro::Task<QList<OnlinePrintDevice>> readingDevices = repository->devices(storeId);
    QList<OnlinePrintDevice> devices = co_await std::move(readingDevices);
    if (!current(self, run)) {
        co_return;
    }
    QCoro::Task<QList<OnlinePrintTemplate>> readingTemplates = repository->templates(storeId);
    QList<OnlinePrintTemplate> templates = co_await std::move(readingTemplates);
    if (!current(self, run)) {
        co_return;
    }
    self->attempt_ = std::move(stored);
    self->devices_ = std::move(devices);
    self->templates_ = std::move(templates);
    // Even a stored attempt starts without a task here; its state becomes known through a later
    // print or query.
    self->task_.reset();
    self->refusedKey_.reset();
}

QCoro::Task<void> OnlineOrdersViewModel::print(QString deviceId, QString templateId, QString reason) {
    return perform(Action([deviceId = std::move(deviceId), templateId = std::move(templateId),
                                    reason = std::move(reason)](Self self, quint64 run) {
        return printSteps(self, run, deviceId, templateId, reason);
    }));
}

// Sends the request for the chosen order, either the stored one or a new one made from the
// arguments. Without the print right it throws, so the user sees a text; without a chosen order it
// just ends.
QCoro::Task<void> OnlineOrdersViewModel::printSteps(Self self, quint64 run, QString deviceId, QString templateId,
                                                    QString reason) {
    if (!self->canPrint_) {
        throw AppFailure(OnlineOrdersText::kNoPrintRight);
    }
    if (!self->selected_) {
        co_return;
    }
    const auto store = self->attemptStore_;
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;
    const ChannelOrder order = self->selected_->order;

    // What is on disk wins over the sheet: a request once made goes out again unchanged.
    QCoro::Task<std::optional<OnlinePrintAttempt>> loading = loadStored(store, storeId, order);
    const std::optional<OnlinePrintAttempt> stored = co_await std::move(loading);
    if (!current(self, run)) {
        co_return;
    }
    // If the stored request names device A and the user now picks B, A is used again with the old
    // key, template and reason. The arguments count only when nothing is stored.
    const OnlinePrintAttempt request =
        stored ? *stored
               : OnlinePrintAttempt{makeRequestKey(), order.id, deviceId, templateId, sceneFor(order), reason};
    // Forgets the earlier refusal before the new try; the sink's `refused` callback records it
    // again if need be.
    self->refusedKey_.reset();

    // On disk before it leaves; a failed write sends nothing.
    PrintRequest::Sink sink{
        .current = [self, run] { return current(self, run); },
        .saved = [self, request] { self->attempt_ = request; },
        .refused = [self, key = request.requestKey] { self->refusedKey_ = key; },
        .task = [self](OnlinePrintTask task) { self->task_ = std::move(task); },
    };
    // The sink's writing callbacks use `self` without a test of their own, so `current` has to be
    // asked after a wait before one of them is called.
    QCoro::Task<void> sending = PrintRequest::send(store, repository, storeId, request, std::move(sink));
    co_await std::move(sending);
}

QCoro::Task<void> OnlineOrdersViewModel::queryTask(OnlinePrintTask task) {
    return perform(Action([task = std::move(task)](Self self, quint64 run) {
        return querySteps(self, run, task);
    }));
}

// Puts the refreshed task on show without touching `attempt_`. The task may belong to another
// request, which is why `acknowledgeSteps` compares the request keys.
QCoro::Task<void> OnlineOrdersViewModel::querySteps(Self self, quint64 run, OnlinePrintTask task) {
    const auto repository = self->repository_;
    QCoro::Task<OnlinePrintTask> refreshing = repository->refreshTask(self->storeId_, task.id);
    OnlinePrintTask refreshed = co_await std::move(refreshing);
    if (!current(self, run)) {
        co_return;
    }
    self->task_ = std::move(refreshed);
}

QCoro::Task<void> OnlineOrdersViewModel::acknowledgePrint() {
    return perform(Action(&OnlineOrdersViewModel::acknowledgeSteps));
}

// Ends a print whose task has reached a final state. The task must carry the key of the current
// attempt; otherwise finishing one request could erase the record of another.
QCoro::Task<void> OnlineOrdersViewModel::acknowledgeSteps(Self self, quint64 run) {
    const auto& task = self->task_;
    const auto& attempt = self->attempt_;
    if (!self->selected_ || !task || !attempt || task->requestKey != attempt->requestKey ||
        !PrintTaskState::isFinal(task->state)) {
        throw AppFailure(OnlineOrdersText::kNotFinal);
    }
    // The record of the request itself, whichever order is on screen.
    const auto store = self->attemptStore_;
    // The stored record goes first and the state in memory after it, so a failed removal leaves
    // the attempt on show and the user can acknowledge it again.
    QCoro::Task<void> removing = store->acknowledge(self->storeId_, attempt->orderId, attempt->scene);
    co_await std::move(removing);
    if (!current(self, run)) {
        co_return;
    }
    self->attempt_.reset();
    self->task_.reset();
    self->refusedKey_.reset();
    self->notice_ = OnlineOrdersText::kAcknowledged;
}

QCoro::Task<void> OnlineOrdersViewModel::discardPrint() {
    return perform(Action(&OnlineOrdersViewModel::discardSteps));
}

// Gives up a refused request, but first asks whether a task exists for its key after all. If that
// question fails, the exception ends the steps and the record stays: not knowing is not taken as
// no task.
QCoro::Task<void> OnlineOrdersViewModel::discardSteps(Self self, quint64 run) {
    if (!self->refused()) {
        co_return;
    }
    const auto store = self->attemptStore_;
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;
    const OnlinePrintAttempt attempt = *self->attempt_;

    QCoro::Task<std::optional<OnlinePrintTask>> reading =
        PrintRequest::taskOf(repository, storeId, attempt.requestKey);
    std::optional<OnlinePrintTask> made = co_await std::move(reading);
    if (!current(self, run)) {
        co_return;
    }
    if (made) {
        // The request did produce a task, so the attempt is kept and followed like any other, up
        // to its acknowledgement. Setting the task also makes `refused` false.
        self->task_ = std::move(made);
        self->refusedKey_.reset();
        co_return;
    }
    // No task was found under this key, so the record can go. A later print for the order is then
    // free to use a new key and other choices.
    QCoro::Task<void> removing = store->acknowledge(storeId, attempt.orderId, attempt.scene);
    co_await std::move(removing);
    if (!current(self, run)) {
        co_return;
    }
    self->attempt_.reset();
    self->task_.reset();
    self->refusedKey_.reset();
}

// ---------------------------------------------------------------------------------------------
// The task list and the report.

QCoro::Task<void> OnlineOrdersViewModel::loadTasks() {
    return perform(Action(&OnlineOrdersViewModel::tasksSteps));
}

// Fills the list of tasks only; `task_`, the one belonging to the print in progress, is left
// alone.
QCoro::Task<void> OnlineOrdersViewModel::tasksSteps(Self self, quint64 run) {
    const auto repository = self->repository_;
    QCoro::Task<QList<OnlinePrintTask>> reading = repository->tasks(self->storeId_);
    QList<OnlinePrintTask> tasks = co_await std::move(reading);
    if (!current(self, run)) {
        co_return;
    }
    self->tasks_ = std::move(tasks);
}

QCoro::Task<void> OnlineOrdersViewModel::loadMetrics() {
    return perform(Action(&OnlineOrdersViewModel::metricsSteps));
}

// Throws without the report right, so the user gets a text instead of an empty report. The day is
// taken from `clock_` at each call, so a load after midnight covers the new day.
QCoro::Task<void> OnlineOrdersViewModel::metricsSteps(Self self, quint64 run) {
    if (!self->canReport_) {
        throw AppFailure(OnlineOrdersText::kNoReportRight);
    }
    const auto repository = self->repository_;
    const auto [from, to] = reportRange(self->clock_->now().date());
    QCoro::Task<QList<ChannelMetric>> reading = repository->metrics(self->storeId_, from, to);
    QList<ChannelMetric> metrics = co_await std::move(reading);
    if (!current(self, run)) {
        co_return;
    }
    self->metrics_ = std::move(metrics);
}
