#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One line of a cashier order. No bound is set on its count or amount.
struct CashierLine {
    QString name;
    qint64 count = 0;
    qint64 payPriceCent = 0;
};

// A trade order that the back end holds, as the cashier sees it: created by the counter sale or
// looked up by its id, and collected on at the counter. Read strictly from one reply and never
// changed: a newer state of the order is a new CashierOrder.
struct CashierOrder {
    static constexpr qint64 kTradeClosed = 40;
    static constexpr qint64 kPayWaiting = 0;
    static constexpr qint64 kPayPaid = 10;
    static constexpr qint64 kPayRefunded = 20;
    static constexpr qint64 kPayClosed = 30;

    QString tradeOrderId;
    QString orderNo;                        // the number shown to people
    QString storeId;
    QString memberId;
    QString payOrderId;
    std::optional<QString> lastExtensionId; // the last payment attempt; none before the first
    qint64 priceCent = 0;                   // to pay, at least 0
    qint64 refundPriceCent = 0;             // refunded, 0 to priceCent
    qint64 tradeStatus = 0;
    qint64 payStatus = kPayWaiting;
    bool businessPaid = false;              // the payment is booked on the trade order
    bool canCollect = false;                // the back end accepts a collection now
    QStringList channels;                   // "wx_bar", "alipay_bar", "fubei_bar", "wx_native", "alipay_qr", ...
    QList<CashierLine> lines;

    // Paid, booked, nothing refunded and not closed.
    bool isComplete() const;
    // Something was refunded, or the pay order says so.
    bool isRefunded() const;
    // The trade order or the pay order is closed.
    bool isClosed() const;

    // The order's status text for the cashier.
    QString stateLabel() const;
};

using CashierOrderPtr = std::shared_ptr<const CashierOrder>;

// What a collection request left: the order as the back end has it now, and the content of a
// payment QR code for the customer to scan when the back end returned one.
struct CollectionResult {
    CashierOrderPtr order;
    std::optional<QString> displayContent;
};
