/*
 * Looks up one order of a store, collects its payment by pay code, channel or tap reader, and
 * re-reads it on a timer while the payment is open. Lookups, collections and taps each take a new
 * number from generations_; after a suspension the coroutines check that the object still exists
 * and that their number still counts, so a superseded one leaves the state to its successor. The
 * order's id is stored before a collection request goes out and cleared once a read shows the
 * order settled; until then no other order can be collected. That id has to be restored first, so
 * lookup() and collect() await initialize() themselves. Results are left in the order, the QR
 * content and the error, and changed() announces them.
 */
#include "presentation/cashier/viewmodels/collection_view_model.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "domain/devices/alipay_tap_reader.h"
#include "domain/entities/scan_code.h"
#include "domain/repositories/cashier_repository.h"
#include "domain/repositories/payment_lookup_store.h"
#include "presentation/cashier/viewmodels/permission_failure.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <utility>

using namespace CollectionViewText;

namespace {

// Whether finding the order in this state settles a collection whose outcome was not confirmed.
bool settlesRecovery(const CashierOrder& order) {
    // A waiting order settles nothing, and neither does a paid one that is not yet complete: the
    // recovery id stays for both.
    return order.isComplete() || order.payStatus == CashierOrder::kPayRefunded ||
           order.payStatus == CashierOrder::kPayClosed;
}

// The microsecond clock gives repeated taps on one order different numbers: "A12" read one second
// after the epoch would become "A12_1000000".
QString tradeNumber(const QString& tradeOrderId) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return tradeOrderId + QLatin1Char('_') + QString::number(micros);
}

} // namespace

CollectionViewModel::CollectionViewModel(bool canQuery, std::shared_ptr<PaymentLookupStore> lookupStore,
                                         std::shared_ptr<CashierRepository> repository, QString storeId,
                                         std::shared_ptr<AlipayTapReader> reader, QString tenantId, QString server,
                                         std::chrono::milliseconds rereadDelay, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      lookupStore_(std::move(lookupStore)),
      reader_(std::move(reader)),
      storeId_(std::move(storeId)),
      tenantId_(std::move(tenantId)),
      server_(std::move(server)),
      rereadDelay_(rereadDelay),
      canQuery_(canQuery),
      timer_(new QTimer(this)),
      writes_(std::make_shared<SharedResult<>>()) {
    // The chain of writes begins with a finished link, so the first write() has nothing to wait
    // for.
    writes_->resolve({});
    // Single shot, because the next re-read is scheduled only after the previous answer has been
    // handled.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Counted when the timer fires, not when it is started, so a stopped timer uses up none of
        // the kMaxRereads.
        ++pollCount_;
        runDetached("collection re-read", reread(timerGeneration_));
    });
}

CollectionViewModel::~CollectionViewModel() = default;

// True only while the timer runs; once it has fired and the request is under way, this is false
// again.
bool CollectionViewModel::hasPendingReread() const { return timer_->isActive(); }

// A held recovery id blocks every order but its own: with "A1" held, order "A1" may be submitted
// again while "B2" may not.
bool CollectionViewModel::canSubmit() const {
    return restored_ && canQuery_ && !busy_ && !error_ && order_ && order_->canCollect &&
           (!recoveryId_ || *recoveryId_ == order_->tradeOrderId);
}

bool CollectionViewModel::tapConfigured() const {
    return reader_ && reader_->configuredFor(server_, storeId_, tenantId_);
}

// canSubmit() has to come first, as it proves that order_ is set before the channels are read.
bool CollectionViewModel::canTap() const {
    return canSubmit() && tapConfigured() && order_->channels.contains(CollectionChannel::kAlipayCode);
}

bool CollectionViewModel::holds(const CollectionTerms& terms) const {
    return canSubmit() && CollectionTerms::of(*order_) == terms;
}

// Without confirmed terms there is nothing to compare and the check passes; with terms but no
// order it fails. A failure sets error_, which keeps canSubmit() false until another lookup clears
// it.
bool CollectionViewModel::stillAsConfirmed(const std::optional<CollectionTerms>& confirmed) {
    if (!confirmed || (order_ && CollectionTerms::of(*order_) == *confirmed)) {
        return true;
    }
    error_ = kChangedSinceConfirmed;
    notify();
    return false;
}

void CollectionViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

// ---------------------------------------------------------------------------------------------
// Restore

QCoro::Task<void> CollectionViewModel::initialize() {
    // Callers that arrive while a restore is running wait for that same one. A failed restore does
    // not throw here: it shows in error_ and in restored_ staying false, so callers must test
    // restored_ afterwards.
    if (disposed_ || restored_) {
        co_return;
    }
    QPointer<CollectionViewModel> self(this);
    if (!restoring_) {
        restoring_ = std::make_shared<SharedResult<>>();
        runDetached("collection restore", restore(restoring_));
    }
    // The local copy keeps the result alive through the wait and tells this attempt from a later
    // one, so that only its own failed attempt is reset below.
    const std::shared_ptr<SharedResult<>> running = restoring_;
    try {
        co_await running->wait();
    } catch (...) {
    }
    if (self && restoring_ == running && !restored_) {
        restoring_.reset(); // the next call tries again
    }
}

// The shared result comes in as an argument so that it can be resolved even when the view model
// has gone in the meantime.
QCoro::Task<void> CollectionViewModel::restore(std::shared_ptr<SharedResult<>> running) {
    QPointer<CollectionViewModel> self(this);
    auto store = lookupStore_;
    std::optional<QString> loaded;
    bool failed = false;
    try {
        loaded = co_await store->load();
    } catch (...) {
        failed = true;
    }
    if (self && !disposed_) {
        if (failed) {
            error_ = kRestoreFailed;
        } else {
            // An id already chosen wins over the stored one. An empty store is a success too:
            // recoveryId_ stays empty and restored_ becomes true.
            if (!lookupId_) {
                lookupId_ = loaded;
            }
            recoveryId_ = loaded;
            restored_ = true;
            error_.reset();
        }
        notify();
    }
    // Reached on success, failure and disposal alike; otherwise everyone waiting in initialize()
    // would stay suspended.
    running->resolve({});
}

// ---------------------------------------------------------------------------------------------
// Lookup and the reads

QCoro::Task<void> CollectionViewModel::lookup(QString text) {
    if (disposed_ || busy_ || !canQuery_) {
        co_return;
    }
    QPointer<CollectionViewModel> self(this);
    co_await initialize();
    // The conditions are tested again because another call may have started work, or the page may
    // have closed, during the wait.
    if (!self || disposed_ || busy_ || !canQuery_ || !restored_) {
        co_return;
    }
    timer_->stop();

    QString id;
    try {
        const QString trimmed = text.trimmed();
        // Text with this prefix is parsed against this store, tenant and server; other text is
        // taken as the id itself, so " A12 " looks up "A12".
        if (trimmed.startsWith(QLatin1String("movik:"))) {
            id = DocumentCode::parse(trimmed, ScanPurpose::order, storeId_, tenantId_, server_).id;
        } else {
            id = trimmed;
        }
        if (!validDocumentId(id)) {
            throw AppFailure(kInvalidId);
        }
    } catch (...) {
        order_.reset();
        qrContent_.reset();
        error_ = failureMessage(std::current_exception());
        notify();
        co_return;
    }

    // reread() takes its id from here, and the new order starts with the full number of re-reads.
    lookupId_ = id;
    pollCount_ = 0;
    const quint64 generation = generations_.next();
    co_await read(id, generation);
}

// Guards against a reply for another order or another store, as well as an empty one; the callers
// turn the exception into the shown error.
void CollectionViewModel::validate(const CashierOrderPtr& order, const QString& id) const {
    if (!order || order->tradeOrderId != id || order->storeId != storeId_) {
        throw AppFailure(kMismatch);
    }
}

void CollectionViewModel::applyFailure(std::exception_ptr failure) {
    order_.reset();
    qrContent_.reset();
    error_ = failureMessage(failure);
    // Without the permission, canQuery_ closes lookup(), collect() and the tap as well, not just
    // this request.
    if (isPermissionFailure(failure)) {
        canQuery_ = false;
    }
}

QCoro::Task<void> CollectionViewModel::read(QString id, quint64 generation) {
    if (!counts(generation)) {
        co_return;
    }
    QPointer<CollectionViewModel> self(this);
    // The old order goes before the request starts, so nothing can be collected from it while the
    // new one loads.
    busy_ = true;
    error_.reset();
    order_.reset();
    qrContent_.reset();
    notify();

    std::exception_ptr failure;
    try {
        CashierOrderPtr found = co_await fetch(id, generation);
        // fetch() returns null only when it was superseded, since validate() throws for a missing
        // order. busy_ is left alone here because it now belongs to whatever took over.
        if (!found || !self || !counts(generation)) {
            co_return;
        }
        order_ = std::move(found);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !counts(generation)) {
        co_return;
    }
    finish(generation, failure);
}

QCoro::Task<CashierOrderPtr> CollectionViewModel::fetch(QString id, quint64 generation) {
    QPointer<CollectionViewModel> self(this);
    // The local copy keeps the repository alive while the request is suspended, even if the view
    // model is deleted.
    auto repository = repository_;
    CashierOrderPtr found = co_await repository->lookup(storeId_, id);
    if (!self || !counts(generation)) {
        co_return CashierOrderPtr();
    }
    // Validation comes before the recovery step, so that a wrong reply cannot clear the stored id.
    // If clearing fails, the exception makes the whole fetch fail and the id stays held.
    validate(found, id);
    co_await resolveRecovery(found);
    if (!self || !counts(generation)) {
        co_return CashierOrderPtr();
    }
    co_return found;
}

// The failure is applied first because scheduleReread() decides from order_ and error_: a failed
// operation has no order left and so starts no timer.
void CollectionViewModel::finish(quint64 generation, std::exception_ptr failure) {
    if (failure) {
        applyFailure(failure);
    }
    busy_ = false;
    scheduleReread(generation);
    notify();
}

// With pollCount_ at kMaxRereads - 1 one more timer is started; when it fires the count reaches
// kMaxRereads, and the next call stops here.
void CollectionViewModel::scheduleReread(quint64 generation) {
    if (!active_ || disposed_ || pollCount_ >= kMaxRereads || !order_ || error_) {
        return;
    }
    const CashierOrder& order = *order_;
    if (order.isComplete() || order.tradeStatus == CashierOrder::kTradeClosed) {
        return;
    }
    // Only a waiting payment, or a paid one whose order is not complete yet, can still be expected
    // to move on; the other states end the polling.
    if (order.payStatus != CashierOrder::kPayWaiting && order.payStatus != CashierOrder::kPayPaid) {
        return;
    }
    // An order that waits without any payment attempt is not read again.
    if (!order.lastExtensionId && order.payStatus == CashierOrder::kPayWaiting) {
        return;
    }
    // The re-read runs under the number of the operation that scheduled it, so any newer operation
    // makes it void.
    timerGeneration_ = generation;
    timer_->start(rereadDelay_);
}

// Unlike read(), this leaves busy_ alone and keeps the order in place while the request runs, so
// the page stays usable. A failure still removes the order through applyFailure().
QCoro::Task<void> CollectionViewModel::reread(quint64 generation) {
    if (!counts(generation) || !lookupId_) {
        co_return;
    }
    QPointer<CollectionViewModel> self(this);
    const QString id = *lookupId_;

    std::exception_ptr failure;
    try {
        CashierOrderPtr found = co_await fetch(id, generation);
        if (!found || !self || !counts(generation)) {
            co_return;
        }
        // The QR content is of use only while the payment waits, so it goes as soon as the order
        // is paid, closed or otherwise finished.
        if (found->isComplete() || found->payStatus != CashierOrder::kPayWaiting ||
            found->tradeStatus == CashierOrder::kTradeClosed) {
            qrContent_.reset();
        }
        order_ = std::move(found);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !counts(generation)) {
        co_return;
    }
    if (failure) {
        applyFailure(failure);
    }
    scheduleReread(generation);
    notify();
}

// ---------------------------------------------------------------------------------------------
// The recovery id and its writes

QCoro::Task<void> CollectionViewModel::write(bool save, QString id) {
    QPointer<CollectionViewModel> self(this);
    auto store = lookupStore_;
    // Taking the previous link and putting in the new one happens without a suspension between
    // them, so writes run one at a time in the order they were called.
    const std::shared_ptr<SharedResult<>> previous = writes_;
    auto mine = std::make_shared<SharedResult<>>();
    writes_ = mine;
    try {
        co_await previous->wait();
    } catch (...) {
    }
    std::exception_ptr failure;
    try {
        // A save runs in any case. A clear runs only if the id is still the one held when its turn
        // comes, so a late clear cannot wipe the id of a newer collection.
        if (save) {
            co_await store->save(id);
        } else if (self && recoveryId_ == id) {
            co_await store->clear();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Resolved before the rethrow, so a failed write does not hold up the next one and its error
    // reaches only its own caller.
    mine->resolve({});
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> CollectionViewModel::resolveRecovery(CashierOrderPtr order) {
    if (!recoveryId_ || *recoveryId_ != order->tradeOrderId || !settlesRecovery(*order)) {
        co_return;
    }
    QPointer<CollectionViewModel> self(this);
    const QString id = order->tradeOrderId;
    co_await write(false, id);
    // Memory is cleared only after the store has been; if the write throws, both keep the id. The
    // comparison is repeated because the id may have changed during the wait.
    if (self && !disposed_ && recoveryId_ == id) {
        recoveryId_.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Collection

QCoro::Task<void> CollectionViewModel::collect(std::optional<QString> payCode, std::optional<QString> channel,
                                              std::optional<CollectionTerms> confirmed) {
    QPointer<CollectionViewModel> self(this);
    co_await initialize();
    if (!self || disposed_ || !canQuery_ || busy_ || !order_ || !order_->canCollect || error_) {
        co_return;
    }
    // An unsettled "A1" stops the collection of "B2" here with a message, while "A1" itself may go
    // on.
    if (!restored_ || (recoveryId_ && *recoveryId_ != order_->tradeOrderId)) {
        error_ = kVerifyFirst;
        notify();
        co_return;
    }
    if (!stillAsConfirmed(confirmed)) {
        co_return;
    }

    timer_->stop();
    const quint64 generation = generations_.next();
    busy_ = true;
    error_.reset();
    qrContent_.reset();
    notify();

    // Holds the order the user acted on, since order_ may be replaced or reset during the waits
    // below.
    const CashierOrderPtr shown = order_;
    auto repository = repository_;
    std::exception_ptr failure;
    try {
        std::optional<QString> code;
        // A blank code counts as no code, so the channel alone then decides.
        if (payCode && !payCode->trimmed().isEmpty()) {
            code = payCode->trimmed();
        }
        payCode.reset();
        std::optional<QString> codeChannel;
        if (code) {
            codeChannel = paymentChannelForCode(*code);
        }
        // The cases: a code alone picks its own channel; a code with kFubeiCode goes to
        // kFubeiCode; a code with any other channel is refused. Without a code the given channel
        // is used, except kFubeiCode, which needs one. With neither, the choice stays empty and is
        // refused below as not offered.
        if (channel == CollectionChannel::kFubeiCode && !code) {
            throw AppFailure(kFubeiNeedsCode);
        }
        if (code && channel && *channel != CollectionChannel::kFubeiCode) {
            throw AppFailure(kCodeChannelMismatch);
        }
        QString chosen;
        if (channel == CollectionChannel::kFubeiCode) {
            chosen = CollectionChannel::kFubeiCode;
        } else if (codeChannel) {
            chosen = *codeChannel;
        } else {
            chosen = channel.value_or(QString());
        }
        if (chosen.isEmpty() || !shown->channels.contains(chosen)) {
            throw AppFailure(kChannelNotOffered);
        }

        // The id is on disk before the request leaves: a reply that is lost leaves it there, and
        // no other order is collected until this one has been verified.
        bool saved = true;
        try {
            co_await write(true, shown->tradeOrderId);
        } catch (...) {
            saved = false;
        }
        if (!self) {
            co_return;
        }
        // If the id could not be stored, the request is not sent, because a lost reply would leave
        // no trace of it.
        if (!saved) {
            throw AppFailure(kSaveFailed);
        }
        // Set before the generation check: the id is in the store by now, so memory has to match
        // it even if this collection has been superseded.
        recoveryId_ = shown->tradeOrderId;
        if (!counts(generation)) {
            co_return;
        }

        CollectionResult result = co_await repository->collect(shown, chosen, std::move(code));
        if (!self || !counts(generation)) {
            co_return;
        }
        validate(result.order, shown->tradeOrderId);
        // A reply tied to another payment order or member is refused. The recovery id stays held,
        // so the order must be looked up before a different one can be collected.
        if (result.order->payOrderId != shown->payOrderId || result.order->memberId != shown->memberId) {
            throw AppFailure(kLinkChanged);
        }
        order_ = result.order;
        co_await resolveRecovery(result.order);
        if (!self || !counts(generation)) {
            co_return;
        }
        // Content to display is kept only if the payment is still open after the reply; a payment
        // completed at once shows none.
        if (!result.order->isComplete() && result.order->payStatus == CashierOrder::kPayWaiting) {
            qrContent_ = result.displayContent;
        }
        pollCount_ = 0;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !counts(generation)) {
        co_return;
    }
    finish(generation, failure);
}

// ---------------------------------------------------------------------------------------------
// The tap reader

QCoro::Task<void> CollectionViewModel::collectWithTap(std::optional<CollectionTerms> confirmed) {
    // stillAsConfirmed() comes last because it sets an error; a tap refused for one of the other
    // reasons leaves error_ untouched.
    if (!canTap() || tapping_ || !active_ || !stillAsConfirmed(confirmed)) {
        co_return;
    }
    QPointer<CollectionViewModel> self(this);
    auto reader = reader_;
    auto repository = repository_;
    timer_->stop();
    const quint64 generation = generations_.next();
    tapping_ = true;
    busy_ = true;
    tapError_.reset();
    notify();

    const CashierOrderPtr before = order_;
    const qint64 price = before->priceCent;
    const QString tradeOrderId = before->tradeOrderId;
    // self is tested first, as the other conditions read members of an object that may be gone.
    const auto stillWanted = [&] { return self && counts(generation) && active_ && canQuery_; };

    std::optional<QString> code;
    bool useCode = false;
    std::exception_ptr failure;
    try {
        code = co_await reader->readCode(price, tradeNumber(tradeOrderId));
        // A reader that returns no code is not an error: the tap ends quietly and nothing is
        // collected.
        if (stillWanted() && code) {
            QString channel;
            try {
                channel = paymentChannelForCode(*code);
            } catch (...) {
            }
            // A code whose channel cannot be determined leaves the name empty and is refused here
            // with the same message.
            if (channel != CollectionChannel::kAlipayCode) {
                throw AppFailure(kTapNotAlipay);
            }
            CashierOrderPtr again = co_await repository->lookup(storeId_, tradeOrderId);
            if (stillWanted()) {
                // The customer saw the amount of the order shown: the code is used only on
                // that very order, unchanged.
                try {
                    validate(again, tradeOrderId);
                    if (!again->canCollect || again->priceCent != price || again->payOrderId != before->payOrderId ||
                        again->memberId != before->memberId || again->lastExtensionId != before->lastExtensionId) {
                        throw AppFailure(kChangedDuringTap);
                    }
                } catch (...) {
                    // An order that no longer matches is removed and explained in error_, and the
                    // rethrow puts the message in tapError_ too. If the lookup itself fails, only
                    // tapError_ is set and the order stays.
                    order_.reset();
                    qrContent_.reset();
                    error_ = failureMessage(std::current_exception());
                    throw;
                }
                order_ = std::move(again);
                useCode = true;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !counts(generation)) {
        co_return;
    }
    if (failure) {
        tapError_ = failureMessage(failure);
        if (isPermissionFailure(failure)) {
            canQuery_ = false;
        }
        useCode = false;
    }
    tapping_ = false;
    // Must be cleared before collect(), which returns at once while busy_ is set.
    busy_ = false;
    notify();
    if (useCode && active_ && canQuery_) {
        // No channel is passed, so collect() derives it from the code, and it takes a generation
        // of its own.
        co_await collect(std::move(code), std::nullopt);
    }
}

QCoro::Task<void> CollectionViewModel::cancelTap() {
    if (!tapping_) {
        co_return;
    }
    QPointer<CollectionViewModel> self(this);
    auto reader = reader_;
    // The new number is taken before the reader is asked to cancel, so the suspended
    // collectWithTap() leaves when it resumes and the flags are reset here instead.
    const quint64 generation = generations_.next();
    std::exception_ptr failure;
    try {
        co_await reader->cancel();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !counts(generation)) {
        co_return;
    }
    // A failed cancel is reported, but the tap still ends for the page.
    if (failure) {
        tapError_ = failureMessage(failure);
    }
    tapping_ = false;
    busy_ = false;
    notify();
}

QCoro::Task<void> CollectionViewModel::cancelDetached() {
    QPointer<CollectionViewModel> self(this);
    auto reader = reader_;
    try {
        co_await reader->cancel();
    } catch (...) {
        // No generation is checked, because deactivate() has already made the tap's number void;
        // the failure is shown as long as the view model has not been disposed.
        if (self && !disposed_) {
            tapError_ = failureMessage(std::current_exception());
            notify();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void CollectionViewModel::activate() {
    if (disposed_) {
        return;
    }
    // Only permits taps and timed re-reads; nothing is loaded here, and an order dropped by
    // deactivate() needs a new lookup.
    active_ = true;
}

void CollectionViewModel::deactivate() {
    active_ = false;
    timer_->stop();
    // Operations still suspended find their number void when they resume and leave without
    // touching the state reset below.
    generations_.invalidate();
    // Has to be tested before tapping_ is cleared, as the reader would otherwise go on waiting for
    // a tap.
    if (tapping_ && reader_) {
        runDetached("collection tap cancel", cancelDetached());
    }
    // busy_ without a tap means a read or a collection was cut off with its result unknown, so the
    // message stays for when the page returns.
    if (busy_ && !tapping_) {
        error_ = kUnconfirmed;
    }
    tapping_ = false;
    busy_ = false;
    order_.reset();
    qrContent_.reset();
}

void CollectionViewModel::dispose() {
    if (disposed_) {
        return;
    }
    // Set before deactivate(), so that notify() is already silent for whatever still resumes; the
    // early return above makes a second call harmless.
    disposed_ = true;
    deactivate();
    disconnect(this, &CollectionViewModel::changed, nullptr, nullptr);
    // Deletion waits for the event loop, so a caller further up the stack can still return through
    // this object; later the QPointers in suspended coroutines read null.
    deleteLater();
}
