#include "domain/entities/payment_order.h"

#include <QRegularExpression>

QString PaymentOrder::statusLabel() const {
    switch (status) {
    case kWaiting:
        return QStringLiteral("等待支付");
    case kPaid:
        return QStringLiteral("支付成功");
    case kRefunded:
        return QStringLiteral("发生退款");
    case kClosed:
        return QStringLiteral("支付关闭");
    default:
        return QStringLiteral("未知状态（%1）").arg(status);
    }
}

bool validPaymentId(const QString& text) {
    // [0-9], not \d: full-width and other non-ASCII digits are no id.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,18}")));
    if (!pattern.match(text).hasMatch()) {
        return false;
    }
    // Nineteen digits may still exceed 2^63 - 1; texts of equal length compare like their values.
    static const QString largest = QStringLiteral("9223372036854775807");
    return text.size() < largest.size() || text <= largest;
}
