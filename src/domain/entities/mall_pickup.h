#pragma once

// Mall self pick-up: the customer's pick-up code and the order the back end reports for it.

#include <QList>
#include <QString>

#include <memory>

namespace MallPickupText {
inline const QString kCodeRefused = QStringLiteral("请扫描当前主站、当前租户的商城提货码。");
inline const QString kIdentityOrStatus = QStringLiteral("自提订单身份或状态不完整，请核对原单。");
inline const QString kLineAmount = QStringLiteral("自提商品数量或金额异常，请核对原单。");
} // namespace MallPickupText

// A parsed pick-up code:
//     movik://v1/pickup?orderId=…&pickUpStoreId=…&verifyCode=…&tenantId=…&issuer=…
// with the five keys in any order.
struct PickupReference {
    QString tradeOrderId;  // the mall order id (a document id)
    QString pickUpStoreId; // the store chosen for the pick-up (a document id)
    QString verifyCode;    // exactly 8 decimal digits

    // Reads a pick-up code of the tenant `tenantId` issued by the back end at `apiBaseUrl`, whose
    // origin (scheme, host and a port that is not the scheme's default; no path) the code's
    // issuer must be. Query values are percent-decoded; "+" stays "+". Blanks around the text
    // are ignored. Every refusal throws AppFailure(MallPickupText::kCodeRefused). The code's
    // store is not compared with the selected store here: the back end's reply is.
    static PickupReference parse(const QString& text, const QString& tenantId, const QString& apiBaseUrl);

    // The origin of a base URL: scheme "://" host, and ":" port only for a port that is not
    // the scheme's default.
    static QString issuerOf(const QString& apiBaseUrl);

    bool operator==(const PickupReference&) const = default;
};

// One article of a pick-up order.
struct PickupLine {
    QString name;
    QString specification; // the chosen variant; may be empty
    qint64 count = 0;       // above 0
    qint64 payPriceCent = 0; // at least 0
};

// The order as the back end reports it. `canPickUp` implies `businessPaid` and status 10.
struct PickupOrder {
    static constexpr qint64 kUnpaid = 0;
    static constexpr qint64 kAwaitingPickup = 10;
    static constexpr qint64 kPickedUp = 30;
    static constexpr qint64 kCancelled = 40;

    QString orderNo;
    QString storeName;
    QString receiverName;
    QString receiverMobileMasked; // masked by the back end
    qint64 priceCent = 0;
    qint64 tradeStatus = 0; // 0, 10, 30, 40; other values are possible
    bool businessPaid = false;
    bool canPickUp = false;
    QList<PickupLine> lines; // in reply order

    // Picked up (30) or cancelled (40): the hand-over can no longer happen.
    bool finished() const { return tradeStatus == kPickedUp || tradeStatus == kCancelled; }
};

// An order on screen; compared by identity, never by value.
using PickupOrderPtr = std::shared_ptr<const PickupOrder>;
