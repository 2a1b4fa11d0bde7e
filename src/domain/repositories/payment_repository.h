#pragma once

#include "domain/entities/payment_order.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Payment verification's way to the back end. Always owned by a std::shared_ptr.
class PaymentRepository {
public:
    virtual ~PaymentRepository() = default;

    // The pay order `id` of the organisation, or nothing when the back end has no such order.
    // Fails with AppFailure; a value the program cannot hold (a payment time out of range)
    // fails with another error.
    virtual QCoro::Task<std::optional<PaymentOrder>> readOrder(QString id) = 0;
};
