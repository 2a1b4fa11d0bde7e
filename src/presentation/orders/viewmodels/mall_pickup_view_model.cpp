/*
 * Carries one store's pick-up from the scanned code to the recorded hand-over. `scan` checks the
 * code and stores it, `reload` looks its order up, and `confirm` records the hand-over of exactly
 * that order. Both repository calls go through `ask`, which turns exceptions into a value, and
 * `busy_` keeps them from overlapping. An unproven confirmation sets `outcomeUncertain_`, which
 * blocks `canConfirm` until a lookup finds the order finished. After each wait the object is
 * tested through a QPointer before its members are used.
 */
#include "presentation/orders/viewmodels/mall_pickup_view_model.h"

#include "core/foundation/app_failure.h"

#include <QPointer>

#include <utility>

MallPickupViewModel::MallPickupViewModel(bool canQuery, std::shared_ptr<MallPickupRepository> repository,
                                         QString storeId, QString tenantId, QString apiBaseUrl, QObject* parent)
    : QObject(parent), canQuery_(canQuery), repository_(std::move(repository)), storeId_(std::move(storeId)),
      tenantId_(std::move(tenantId)), apiBaseUrl_(std::move(apiBaseUrl)) {}

MallPickupViewModel::~MallPickupViewModel() = default;

void MallPickupViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

// The uncertainty lock counts here even if the order on screen still allows pick-up, so a lost
// reply cannot lead to a second hand-over.
bool MallPickupViewModel::canConfirm() const {
    return !disposed_ && canQuery_ && !busy_ && !outcomeUncertain_ && order_ && order_->canPickUp && reference_;
}

QCoro::Task<void> MallPickupViewModel::scan(QString text) {
    if (disposed_ || busy_ || !canQuery_) {
        co_return;
    }
    PickupReference parsed;
    std::exception_ptr failure;
    try {
        parsed = PickupReference::parse(text, tenantId_, apiBaseUrl_);
        // While a hand-over is unproven only its own order may be looked up.
        if (outcomeUncertain_ && (!reference_ || parsed.tradeOrderId != reference_->tradeOrderId)) {
            // With order A unproven, a new scan of A passes and is looked up, while a code for B
            // throws. The catch below takes it, so it is shown in the same way as an unreadable
            // code.
            throw AppFailure(MallPickupViewText::kLocked);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Takes the previous order off the screen, so it cannot be confirmed on the strength of a
        // rejected code. `reference_` stays, and `reload` can still query the earlier order.
        order_.reset();
        error_ = failureMessage(failure);
        notify();
        co_return;
    }
    reference_ = std::move(parsed);
    co_await reload();
}

// Static and with its arguments by value, so the coroutine frame owns all it needs if the view
// model goes away meanwhile. The call is made inside the `try`, which also catches a throw before
// the first suspension.
QCoro::Task<MallPickupViewModel::Outcome> MallPickupViewModel::ask(std::shared_ptr<MallPickupRepository> repository,
                                                                   Call call, QString storeId,
                                                                   PickupReference reference) {
    Outcome outcome;
    try {
        QCoro::Task<PickupOrder> asking = call == Call::lookup ? repository->lookup(storeId, reference)
                                                               : repository->confirm(storeId, reference);
        PickupOrder order = co_await std::move(asking);
        outcome.order = std::make_shared<const PickupOrder>(std::move(order));
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

QCoro::Task<void> MallPickupViewModel::reload() {
    if (disposed_ || busy_ || !reference_ || !canQuery_) {
        co_return;
    }
    busy_ = true;
    error_.reset();
    // Cleared before the request leaves, so a failed lookup ends with no order to confirm.
    order_.reset();
    notify();

    QPointer<MallPickupViewModel> self(this);
    QCoro::Task<Outcome> asking = ask(repository_, Call::lookup, storeId_, *reference_);
    const Outcome outcome = co_await std::move(asking);
    if (!self || disposed_) {
        co_return;
    }
    if (outcome.failure) {
        error_ = failureMessage(outcome.failure);
    } else {
        order_ = outcome.order;
        // A lookup that fails, or that shows the order still open, leaves the lock as it was.
        if (order_->finished()) {
            outcomeUncertain_ = false;
        }
    }
    busy_ = false;
    notify();
}

bool MallPickupViewModel::outcomeUnknown(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppFailure& appFailure) {
        // The client's time-out, a lost connection, an HTTP status of 500 or above, an unreadable
        // or unexpected reply: no code. A server failure in the envelope: 500, 502 or 504. Every
        // other code (503 included) is a definite refusal.
        const auto& code = appFailure.code();
        return !code || *code == 500 || *code == 502 || *code == 504;
    } catch (...) {
        // An exception of another kind says nothing about what the back end recorded, so it counts
        // as unknown.
        return true;
    }
}

// Compares pointers: an order held from before a newer lookup is refused even if its contents are
// equal.
QCoro::Task<void> MallPickupViewModel::confirm(PickupOrderPtr order) {
    if (!canConfirm() || order != order_) {
        co_return;
    }
    busy_ = true;
    error_.reset();
    notify();

    QPointer<MallPickupViewModel> self(this);
    QCoro::Task<Outcome> asking = ask(repository_, Call::confirm, storeId_, *reference_);
    const Outcome outcome = co_await std::move(asking);
    if (!self || disposed_) {
        co_return;
    }
    if (outcome.failure) {
        // Dropped after a refusal too, so another attempt first needs a fresh lookup.
        order_.reset();
        if (outcomeUnknown(outcome.failure)) {
            outcomeUncertain_ = true;
            error_ = MallPickupViewText::kUncertain;
        } else {
            outcomeUncertain_ = false;
            error_ = failureMessage(outcome.failure);
        }
    } else {
        order_ = outcome.order;
        // Only "picked up, and no longer allowed" proves the hand-over.
        if (order_->tradeStatus != PickupOrder::kPickedUp || order_->canPickUp) {
            outcomeUncertain_ = true;
            error_ = MallPickupViewText::kUncertain;
        }
    }
    busy_ = false;
    notify();
}

// A second call does nothing. Deletion waits for the event loop, and an operation still pending
// stops at its check of `self` and `disposed_`.
void MallPickupViewModel::dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    order_.reset();
    reference_.reset();
    deleteLater();
}
