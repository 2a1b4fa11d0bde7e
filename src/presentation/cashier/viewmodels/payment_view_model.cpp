/*
 * Checks a payment order by id and repeats the read while the order waits for payment. verify()
 * stores the id and hands it to read(), which publishes the outcome and may start timer_, whose
 * timeout calls read() again with the same id and generation. Each await is followed by a check
 * that the object still exists and is not disposed, and verify() and read() also drop results of
 * an older generation. Re-reads are planned only after activate().
 */
#include "presentation/cashier/viewmodels/payment_view_model.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "domain/repositories/payment_lookup_store.h"
#include "domain/repositories/payment_repository.h"
#include "presentation/cashier/viewmodels/permission_failure.h"

#include <QPointer>
#include <QTimer>

#include <exception>
#include <utility>

PaymentViewModel::PaymentViewModel(std::shared_ptr<PaymentRepository> repository,
                                   std::shared_ptr<PaymentLookupStore> lookupStore, bool canVerify,
                                   std::chrono::milliseconds retryDelay, std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      lookupStore_(std::move(lookupStore)),
      retryDelay_(retryDelay),
      clock_(clock ? std::move(clock) : Clock::system()),
      canVerify_(canVerify),
      timer_(new QTimer(this)) {
    // Single-shot, because each read decides for itself whether another follows.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        runDetached("payment re-read", read(timerId_, timerGeneration_));
    });
}

PaymentViewModel::~PaymentViewModel() = default;

bool PaymentViewModel::hasPendingRead() const { return timer_->isActive(); }

void PaymentViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

QCoro::Task<void> PaymentViewModel::initialize() {
    if (!canVerify_ || disposed_ || initializing_) {
        co_return;
    }
    QPointer<PaymentViewModel> self(this);
    auto store = lookupStore_;
    initializing_ = true;
    const quint64 generation = generations_.current();
    notify();

    std::optional<QString> loaded;
    bool failed = false;
    try {
        loaded = co_await store->load();
    } catch (...) {
        failed = true;
    }
    if (!self || disposed_) {
        co_return;
    }
    // A verification or deactivation during the load has moved the generation on, and the loaded
    // id must not then replace a newer input. initializing_ is cleared either way, or initialize()
    // would stay refused.
    if (generations_.isCurrent(generation)) {
        if (failed) {
            notice_ = PaymentViewText::kRestoreFailed;
        } else {
            inputId_ = loaded;
        }
    }
    initializing_ = false;
    notify();
}

QCoro::Task<void> PaymentViewModel::verify(QString text) {
    if (disposed_ || !canVerify_ || reading_) {
        co_return;
    }
    const QString id = text.trimmed();
    // Stopped before the id is checked, so even an invalid input ends the re-reads of the previous
    // order.
    timer_->stop();
    if (!validPaymentId(id)) {
        error_ = PaymentViewText::kInvalidId;
        order_.reset();
        checkedAt_.reset();
        notify();
        co_return;
    }

    QPointer<PaymentViewModel> self(this);
    auto store = lookupStore_;
    const quint64 generation = generations_.next();
    currentId_ = id;
    inputId_ = id;
    order_.reset();
    checkedAt_.reset();
    error_.reset();
    notice_.reset();
    // Set before the save is awaited, so a second verify() is refused during the save as well as
    // during the read.
    reading_ = true;
    readCount_ = 0;
    notify();

    // The id is on disk before anything is read: a cashier who must restart finds it again.
    bool saved = true;
    try {
        co_await store->save(id);
    } catch (...) {
        saved = false;
    }
    if (!self || !counts(generation)) {
        co_return;
    }
    // A failed save only leaves a notice, and the order is still read.
    if (!saved) {
        notice_ = PaymentViewText::kSaveFailed;
    }
    co_await read(id, generation);
}

QCoro::Task<void> PaymentViewModel::read(QString id, quint64 generation) {
    if (!counts(generation)) {
        co_return;
    }
    QPointer<PaymentViewModel> self(this);
    auto repository = repository_;
    reading_ = true;
    error_.reset();
    ++readCount_;
    notify();

    std::optional<PaymentOrder> found;
    std::exception_ptr failure;
    try {
        found = co_await repository->readOrder(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !counts(generation)) {
        co_return;
    }

    // An order with another id is turned into a failure, so it takes the same path as a failed
    // read and is never shown.
    if (!failure && found && found->id != id) {
        failure = std::make_exception_ptr(AppFailure(PaymentViewText::kMismatch));
    }
    if (failure) {
        order_.reset();
        checkedAt_.reset();
        error_ = failureMessage(failure);
        if (isPermissionFailure(failure)) {
            canVerify_ = false;
        }
    } else if (!found) {
        order_.reset();
        checkedAt_.reset();
        error_ = PaymentViewText::kNotFound;
    } else {
        order_ = std::move(found);
        checkedAt_ = clock_->now();
    }

    reading_ = false;
    // readCount_ already includes this read: after the first and second a waiting order is read
    // again, after the third it is not. An error ends the cycle too.
    if (active_ && !error_ && order_ && order_->status == PaymentOrder::kWaiting && readCount_ < kMaxReads) {
        timerId_ = id;
        timerGeneration_ = generation;
        timer_->start(retryDelay_);
    }
    notify();
}

void PaymentViewModel::activate() {
    if (disposed_) {
        return;
    }
    active_ = true;
}

// The flag, timer and generation are dealt with even after disposal, the shown state only before
// it.
void PaymentViewModel::deactivate() {
    active_ = false;
    timer_->stop();
    generations_.invalidate();
    if (disposed_) {
        return;
    }
    order_.reset();
    checkedAt_.reset();
    // The read in flight will return at its generation check without clearing reading_, so it is
    // cleared here. Otherwise verify() would be refused from then on.
    if (reading_) {
        reading_ = false;
        error_ = PaymentViewText::kInterrupted;
    }
}

void PaymentViewModel::dispose() {
    if (disposed_) {
        return;
    }
    // Runs while disposed_ is still false, because deactivate() would otherwise return before
    // clearing the order.
    deactivate();
    disposed_ = true;
    disconnect(this, &PaymentViewModel::changed, nullptr, nullptr);
    deleteLater();
}
