#pragma once

#include "data/dto/contract_json.h"
#include "domain/entities/cashier_order.h"

#include <QString>

// Texts of the cashier order's own checks.
namespace CashierOrderText {
inline const QString kPaymentStateIncomplete = QStringLiteral("原订单支付状态不完整，请查证原单。");
inline const QString kAmountAbnormal = QStringLiteral("原订单金额异常，请核对主站。");
} // namespace CashierOrderText

// Reads a cashier order from the back end's JSON object, strictly and in a fixed order of checks
// (the first that fails decides the text): the two flags, the two amounts and their range, the
// ids, the order number, the last payment attempt, the two statuses, the channels and the lines.
// Fails with AppFailure without a code; extra keys are ignored. Used by collection and by the
// counter sale's order creation.
CashierOrder cashierOrderFromJson(const Json& json);
