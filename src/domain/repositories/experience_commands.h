#pragma once

#include "domain/entities/cart_line.h"
#include "domain/entities/customer.h"
#include "domain/entities/pet.h"
#include "domain/entities/product.h"
#include "domain/entities/quoted_bill.h"
#include "domain/entities/sale_order.h"
#include "domain/entities/staff_member.h"
#include "domain/entities/visit.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A settlement of an experience cart, keyed by `operationId`: the same id with the same content
// gives the bill booked the first time.
struct SettleRequest {
    std::optional<Customer> customer;
    QList<CartLine> lines; // a copy of the cart, in its order
    QString paymentMethod; // "微信", "支付宝" or "现金"
    QString operationId;   // the settlement's idempotency key
    std::optional<Pet> pet;
    QuotedBill quote;                     // the quote the cashier confirmed
    std::optional<QString> sourceVisitId; // the visit whose charges are in the cart
};

// A grooming booking.
struct ScheduleRequest {
    Customer customer;
    QString note;
    Pet pet;
    Product product; // the service
    StaffMember staff;
    QDateTime time; // the start
};

// Handing out a prescribed medicine.
struct DispenseRequest {
    QString drugCode; // the scanned code
    QString batchNo;
    QString operatorId; // the signed-in operator's id
    int quantity = 0;
    QString role;   // the experience role chosen in the settings
    QString taskId; // the PharmacyTask id
};

// The experience store's commands. Each refuses with an AppFailure whose fixed text says why, and
// each finishes without waiting on anything outside the process. Always owned by a std::shared_ptr.
class ExperienceCommands {
  public:
    virtual ~ExperienceCommands() = default;

    virtual QCoro::Task<SaleOrder> settle(SettleRequest request) = 0;
    virtual QCoro::Task<SaleOrder> refund(QString orderId) = 0;
    virtual QCoro::Task<Visit> transition(QString visitId, qint64 expectedVersion, VisitStage stage) = 0;
    virtual QCoro::Task<Visit> schedule(ScheduleRequest request) = 0;
    virtual QCoro::Task<void> dispense(DispenseRequest request) = 0;
    virtual QCoro::Task<void> completeFollowUp(QString id, QString result) = 0;
};
