#pragma once

#include "domain/repositories/online_order_repository.h"

#include <memory>

class TarnelClient;

// Platform orders and cloud print calls over the main back-end client, all under
// /movik/online/. The reads (GETs, and the report and task refresh as read-only POSTs) renew an
// expired login once; the writes (sync, ship, print, task submit) are never repeated, so a lost
// reply comes back as the client's text for a write whose result is not confirmed. A reply with
// one bad element fails as a whole: there are no partial lists.
//
// Always owned by a std::shared_ptr: a call keeps it alive.
class TarnelOnlineOrderRepository final : public OnlineOrderRepository,
                                          public std::enable_shared_from_this<TarnelOnlineOrderRepository> {
public:
    explicit TarnelOnlineOrderRepository(std::shared_ptr<TarnelClient> client);

    static std::shared_ptr<TarnelOnlineOrderRepository> create(std::shared_ptr<TarnelClient> client) {
        return std::make_shared<TarnelOnlineOrderRepository>(std::move(client));
    }

    QCoro::Task<ChannelOrderPage> orders(QString storeId, QString channel, int page, QString status) override;
    QCoro::Task<ChannelOrderDetail> detail(QString storeId, QString id) override;
    QCoro::Task<void> syncOrder(QString storeId, QString id) override;
    QCoro::Task<QString> ship(QString storeId, ChannelOrder order, QString requestKey, QString trackingNo,
                              std::optional<DeliveryCourier> courier) override;
    QCoro::Task<QList<ChannelMetric>> metrics(QString storeId, QString begin, QString end) override;
    QCoro::Task<QList<OnlinePrintTask>> tasks(QString storeId) override;
    QCoro::Task<QList<OnlinePrintDevice>> devices(QString storeId) override;
    QCoro::Task<QList<OnlinePrintTemplate>> templates(QString storeId) override;
    QCoro::Task<OnlinePrintTask> print(QString storeId, OnlinePrintAttempt attempt) override;
    QCoro::Task<OnlinePrintTask> submitTask(QString storeId, QString id) override;
    QCoro::Task<OnlinePrintTask> refreshTask(QString storeId, QString id) override;

private:
    std::shared_ptr<TarnelClient> client_;
};
