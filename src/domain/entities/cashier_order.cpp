/*
 * Derives an order's state from its amounts and status codes on every call, storing nothing.
 */
#include "domain/entities/cashier_order.h"

bool CashierOrder::isComplete() const {
    return businessPaid && payStatus == kPayPaid && refundPriceCent == 0 && tradeStatus != kTradeClosed;
}

bool CashierOrder::isRefunded() const { return refundPriceCent > 0 || payStatus == kPayRefunded; }

bool CashierOrder::isClosed() const { return tradeStatus == kTradeClosed || payStatus == kPayClosed; }

QString CashierOrder::stateLabel() const {
    // The order of tests decides: a paid order with 500 fen refunded shows the refund text, even
    // if closed.
    if (isRefunded()) {
        return QStringLiteral("有退款 · 请核对");
    }
    if (isClosed()) {
        return QStringLiteral("已关闭");
    }
    if (isComplete()) {
        return QStringLiteral("收款完成");
    }
    // Only businessPaid can be missing here, since refunds and closures returned above.
    if (payStatus == kPayPaid) {
        return QStringLiteral("支付成功 · 业务入账待核实");
    }
    if (!lastExtensionId) {
        return QStringLiteral("待收款");
    }
    return QStringLiteral("支付结果待核实");
}
