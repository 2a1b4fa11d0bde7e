/*
 * Turns one decoded reply object into a CashierOrder through the shared contract readers. Each of
 * them throws on a bad field, so an order is returned only when everything read has passed, and a
 * partly filled one is dropped. No state is kept between calls.
 */
#include "data/dto/cashier_order_json.h"

#include "core/foundation/app_failure.h"

CashierOrder cashierOrderFromJson(const Json& json) {
    const Json& businessPaid = fieldOf(json, "businessPaid");
    const Json& canCollect = fieldOf(json, "canCollect");
    // An absent flag comes back from fieldOf as null, and 1 or "true" are no booleans either, so
    // they all fail here.
    if (!businessPaid.is_boolean() || !canCollect.is_boolean()) {
        throw AppFailure(CashierOrderText::kPaymentStateIncomplete);
    }

    CashierOrder order;
    order.businessPaid = businessPaid.get<bool>();
    order.canCollect = canCollect.get<bool>();
    // Read signed: a negative amount fails with the order's own text below.
    order.priceCent = signedAmountValue(json, "priceCent");
    order.refundPriceCent = signedAmountValue(json, "refundPriceCent");
    // Equal amounts pass: with a price of 300, a refund of 300 is accepted and 301 throws.
    if (order.priceCent < 0 || order.refundPriceCent < 0 || order.refundPriceCent > order.priceCent) {
        throw AppFailure(CashierOrderText::kAmountAbnormal);
    }

    order.tradeOrderId = idValue(json, "tradeOrderId");
    order.orderNo = textValue(json, "orderNo");
    order.storeId = idValue(json, "storeId");
    order.memberId = idValue(json, "memberId");
    order.payOrderId = idValue(json, "payOrderId");
    // Absent and null both skip this; an empty string does not, and idValue then throws.
    if (const Json& lastExtension = fieldOf(json, "lastExtensionId"); !lastExtension.is_null()) {
        order.lastExtensionId = idValue(lastExtension);
    }

    order.tradeStatus = intValue(json, "tradeStatus");
    order.payStatus = intValue(json, "payStatus");

    for (const Json& channel : listValue(json, "channels")) {
        order.channels << textValue(channel);
    }
    for (const Json& element : listValue(json, "lines")) {
        const Json& line = objectValue(element);
        CashierLine read;
        read.name = textValue(line, "name");
        read.count = intValue(line, "count");
        read.payPriceCent = signedAmountValue(line, "payPriceCent"); // a line's sign is not checked
        order.lines << std::move(read);
    }
    return order;
}
