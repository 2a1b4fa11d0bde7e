#pragma once

#include "data/dto/contract_json.h"
#include "domain/repositories/payment_repository.h"

#include <QString>

#include <memory>
#include <stdexcept>

class TarnelClient;

// Texts of reading a pay order.
namespace PaymentReadText {
inline const QString kInvalidId = QStringLiteral("请输入有效的支付单 ID。");
inline const QString kMismatch = QStringLiteral("返回的支付单不一致，请重新查证。");
inline const QString kAmountUnverifiable = QStringLiteral("支付金额无法核实，请在主站检查原单。");
inline const QString kUnverifiable = QStringLiteral("原支付单无法核实，请在主站检查。");
inline const QString kRelationChanged = QStringLiteral("原支付单关联发生变化，请在主站检查。");
} // namespace PaymentReadText

// A payment time beyond what a date can hold (±8,640,000,000,000,000 ms). Not an AppFailure:
// the view shows its fallback text.
class PaymentTimeRangeError : public std::range_error {
public:
    using std::range_error::range_error;
};

// Reads pay orders over the main back-end client: GET "/pay/order/get" with the id and
// "sync" = "false"; an order still waiting for payment is read a second time with "sync" =
// "true", which has the back end ask the payment channel first. Always owned by a
// std::shared_ptr: a read keeps it alive.
class TarnelPaymentRepository final : public PaymentRepository,
                                      public std::enable_shared_from_this<TarnelPaymentRepository> {
public:
    explicit TarnelPaymentRepository(std::shared_ptr<TarnelClient> client);

    QCoro::Task<std::optional<PaymentOrder>> readOrder(QString id) override;

    // The pay order `id` from the reply's data, checked field by field.
    static PaymentOrder decode(const Json& data, const QString& id);

private:
    QCoro::Task<Json> fetch(QString id, bool sync);

    std::shared_ptr<TarnelClient> client_;
};
