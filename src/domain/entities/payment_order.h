#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A pay order as the back end holds it for the whole organisation (tenant): what is to be paid,
// what was refunded and where the payment stands. Read strictly, never changed once read.
struct PaymentOrder {
    // The pay order's status codes.
    static constexpr qint64 kWaiting = 0;
    static constexpr qint64 kPaid = 10;
    static constexpr qint64 kRefunded = 20;
    static constexpr qint64 kClosed = 30;
    // The largest amount the back end can state exactly: 2^53 - 1 fen.
    static constexpr qint64 kMaxPrice = 9007199254740991LL;

    QString id;                             // always the id that was asked for
    QString appId;                          // the paying application
    QString merchantOrderId;                // the merchant's order number
    QString subject;                        // the goods title
    qint64 price = 0;                       // fen, 0 to kMaxPrice
    qint64 refundPrice = 0;                 // fen, 0 to price
    qint64 status = kWaiting;               // any other integer is kept as it came
    std::optional<QString> channelCode;     // the payment channel
    std::optional<QString> channelOrderNo;  // the channel's serial number
    std::optional<QDateTime> successTime;   // when the payment succeeded, in local time

    // "等待支付", "支付成功", "发生退款", "支付关闭", or "未知状态（n）".
    QString statusLabel() const;
};

// Whether `text` is a pay-order or trade-order id as the back end issues them: 1 to 19 ASCII
// digits without a leading zero, at most 9223372036854775807 (2^63 - 1). Nothing is trimmed.
bool validPaymentId(const QString& text);
