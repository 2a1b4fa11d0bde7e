#pragma once

// Platform (delivery channel) orders that the back end keeps per store, and the cloud print
// requests made for them and for cashier receipts. All are immutable values; a status or channel
// code that the tables below do not know is shown as its own text.

#include <QList>
#include <QString>

#include <optional>

// The print scenes: a platform order's new-order and cancellation receipts, a cashier receipt of
// a back-end trade order, and a test print of a printer and template.
namespace PrintScene {
inline const QString kNew = QStringLiteral("NEW");
inline const QString kCancel = QStringLiteral("CANCEL");
inline const QString kCashier = QStringLiteral("CASHIER");
inline const QString kTest = QStringLiteral("TEST");
} // namespace PrintScene

// The order id a test print is made for (its scene is "TEST" too).
inline const QString kTestPrintOrderId = QStringLiteral("TEST");

namespace PrintTaskState {
inline const QString kQueued = QStringLiteral("QUEUED");
inline const QString kPrinted = QStringLiteral("PRINTED");
inline const QString kFailed = QStringLiteral("FAILED");
inline const QString kCancelled = QStringLiteral("CANCELLED");

// PRINTED, FAILED and CANCELLED: the task will not change any more.
bool isFinal(const QString& state);
} // namespace PrintTaskState

// The status table shared by orders and print tasks ("PAID" -> "待发货", ...); an unknown code
// is its own text.
QString onlineStatusLabel(const QString& code);
// The channel table ("MEITUAN" -> "美团闪购零售", ...); an unknown code is its own text.
QString onlineChannelLabel(const QString& code);

// One platform order.
struct ChannelOrder {
    QString id;              // back-end order id
    QString externalOrderId; // the platform's own order number
    QString channel;
    QString status;
    QString paidAt;          // as sent
    qint64 paidCent = 0;     // >= 0
    qint64 refundCent = 0;   // 0 ..= paidCent
    qint64 version = 0;      // sent back with a ship
    QString deliveryMode;

    QString statusLabel() const { return onlineStatusLabel(status); }
    QString channelLabel() const { return onlineChannelLabel(channel); }
    bool operator==(const ChannelOrder&) const = default;
};

// One line of a platform order.
struct ChannelLine {
    QString name;
    QString specification;          // empty when the platform gave none
    QString quantity;               // the platform's text
    std::optional<qint64> paidCent; // none: the platform gave no line amount

    bool operator==(const ChannelLine&) const = default;
};

struct ChannelOrderDetail {
    ChannelOrder order;
    QList<ChannelLine> items;
    bool canShip = false;
    QString integrationState; // only "AUTHORIZED" lets staff synchronise the order

    bool operator==(const ChannelOrderDetail&) const = default;
};

// One page of the order list.
struct ChannelOrderPage {
    QList<ChannelOrder> orders;
    qint64 total = 0; // orders matching the filter

    bool operator==(const ChannelOrderPage&) const = default;
};

// One channel's figures in the collection report.
struct ChannelMetric {
    QString channel;
    qint64 paidOrders = 0;
    qint64 paidCent = 0;
    qint64 lifetimeRefundCent = 0;
    qint64 orderNetCent = 0;

    bool operator==(const ChannelMetric&) const = default;
};

// Courier data sent with a ship, as typed (trimmed).
struct DeliveryCourier {
    QString providerCode;
    QString name;
    QString phone;
    QString latitude;
    QString longitude;

    bool operator==(const DeliveryCourier&) const = default;
};

// A cloud printer offered for printing (enabled and bound).
struct OnlinePrintDevice {
    QString id;
    QString name;
    QString provider;      // "FEIE" or another vendor code
    qint64 paperWidth = 0; // millimetres

    bool operator==(const OnlinePrintDevice&) const = default;
};

// A receipt template (enabled).
struct OnlinePrintTemplate {
    QString id;
    QString name;
    QString scene;         // one of PrintScene
    qint64 paperWidth = 0; // millimetres

    bool operator==(const OnlinePrintTemplate&) const = default;
};

// The back end's cloud print task.
struct OnlinePrintTask {
    QString id;
    QString state;       // a code of the status table
    QString description; // the back end's own wording, shown as it is
    QString requestKey;  // of the print request that made the task

    bool operator==(const OnlinePrintTask&) const = default;
};

// One print request, as it is sent and as it is kept on the PC until its task is seen final.
// Made once with a fresh request key; a repeat sends it unchanged.
struct OnlinePrintAttempt {
    QString requestKey;
    QString orderId;    // platform order id (NEW, CANCEL), trade order id (CASHIER), "TEST"
    QString deviceId;
    QString templateId;
    QString scene;
    QString reason;

    bool operator==(const OnlinePrintAttempt&) const = default;
};
