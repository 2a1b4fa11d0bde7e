#pragma once

#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// Texts of a platform-order reply that breaks the order rules.
namespace OnlineOrderText {
inline const QString kAmountsIncomplete = QStringLiteral("平台订单金额不完整，请核对原单。");
inline const QString kShipCapabilityIncomplete = QStringLiteral("平台履约能力响应不完整。");
inline const QString kIdentityMismatch = QStringLiteral("平台订单身份不匹配。");
} // namespace OnlineOrderText

// The store's platform orders and cloud print calls on the back end. Every operation is one
// request; it fails with AppFailure (the client's own texts pass through unchanged) and keeps
// nothing from a failed call. Always owned by a std::shared_ptr.
class OnlineOrderRepository {
public:
    virtual ~OnlineOrderRepository() = default;

    // One page (from 1) of the list; an empty channel or status filters nothing.
    virtual QCoro::Task<ChannelOrderPage> orders(QString storeId, QString channel, int page, QString status) = 0;
    virtual QCoro::Task<ChannelOrderDetail> detail(QString storeId, QString id) = 0;
    virtual QCoro::Task<void> syncOrder(QString storeId, QString id) = 0;
    // Ships `order` under `requestKey`; the back end's description of the result.
    virtual QCoro::Task<QString> ship(QString storeId, ChannelOrder order, QString requestKey, QString trackingNo,
                                      std::optional<DeliveryCourier> courier) = 0;
    // The channel report of [begin, end) ("yyyy-MM-dd 00:00:00" texts, passed on unchanged).
    virtual QCoro::Task<QList<ChannelMetric>> metrics(QString storeId, QString begin, QString end) = 0;
    virtual QCoro::Task<QList<OnlinePrintTask>> tasks(QString storeId) = 0;
    // The printers offered for printing: enabled and bound.
    virtual QCoro::Task<QList<OnlinePrintDevice>> devices(QString storeId) = 0;
    // The enabled templates.
    virtual QCoro::Task<QList<OnlinePrintTemplate>> templates(QString storeId) = 0;
    // Sends the print request exactly as `attempt` holds it.
    virtual QCoro::Task<OnlinePrintTask> print(QString storeId, OnlinePrintAttempt attempt) = 0;
    virtual QCoro::Task<OnlinePrintTask> submitTask(QString storeId, QString id) = 0;
    virtual QCoro::Task<OnlinePrintTask> refreshTask(QString storeId, QString id) = 0;
};
