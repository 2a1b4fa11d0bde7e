#pragma once

#include "domain/entities/mall_pickup.h"

#include <QCoroTask>
#include <QString>

// Mall self pick-up at the back end: look an order up by its pick-up code, and record its
// hand-over. Both answer with the order as it then stands, checked against the code and the
// store. Failures are AppFailure (or, rarely, another error). Always owned by a std::shared_ptr.
class MallPickupRepository {
public:
    virtual ~MallPickupRepository() = default;

    // Reads the order; changes nothing.
    virtual QCoro::Task<PickupOrder> lookup(QString storeId, PickupReference reference) = 0;
    // Records the hand-over of the order to the customer.
    virtual QCoro::Task<PickupOrder> confirm(QString storeId, PickupReference reference) = 0;
};
