#pragma once

#include "domain/entities/cashier_order.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Collection's way to the back end: read a trade order of the store, and ask the back end to
// collect on it. Failures are AppFailure (the texts say whether the call may be repeated);
// nothing is cached. Always owned by a std::shared_ptr.
class CashierRepository {
public:
    virtual ~CashierRepository() = default;

    // The order `tradeOrderId` of the store, as the back end has it now (a read).
    virtual QCoro::Task<CashierOrderPtr> lookup(QString storeId, QString tradeOrderId) = 0;

    // Asks the back end to collect on `order` through `channelCode`, with the customer's pay code
    // when there is one (a write). The order's amount and last payment attempt go along, so that
    // the back end refuses a collection on an order that moved on since the cashier saw it.
    virtual QCoro::Task<CollectionResult> collect(CashierOrderPtr order, QString channelCode,
                                                  std::optional<QString> authCode = std::nullopt) = 0;
};
