#pragma once

#include "domain/repositories/cashier_repository.h"

#include <memory>

class TarnelClient;

// Collection over the main back-end client: GET "/movik/cashier/order" reads an order of the
// store (always the back end's live state: "sync" = "true"), POST "/movik/cashier/collect" asks
// the back end to collect on it. Ids go back as the texts they were read as (an id the back end
// sent as a JSON integer returns as a JSON string); the repository checks nothing of the reply
// against the request. Always owned by a std::shared_ptr: a call keeps it alive.
class TarnelCashierRepository final : public CashierRepository,
                                      public std::enable_shared_from_this<TarnelCashierRepository> {
public:
    explicit TarnelCashierRepository(std::shared_ptr<TarnelClient> client);

    QCoro::Task<CashierOrderPtr> lookup(QString storeId, QString tradeOrderId) override;
    QCoro::Task<CollectionResult> collect(CashierOrderPtr order, QString channelCode,
                                          std::optional<QString> authCode = std::nullopt) override;

private:
    std::shared_ptr<TarnelClient> client_;
};
