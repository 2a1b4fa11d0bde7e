#pragma once

#include "data/dto/contract_json.h"
#include "domain/repositories/mall_pickup_repository.h"

#include <memory>

class TarnelClient;

// Mall self pick-up under /movik/mall-pickup/ on the main back-end client. The lookup is a POST
// that only reads (worded as a read, repeated once after a renewed login); the confirmation is a
// write. Every reply must be the order of the code asked about, at the selected store and the
// code's pick-up store, and may allow the hand-over only while paid and waiting (status 10).
class TarnelMallPickupRepository final : public MallPickupRepository,
                                         public std::enable_shared_from_this<TarnelMallPickupRepository> {
public:
    explicit TarnelMallPickupRepository(std::shared_ptr<TarnelClient> client);

    static std::shared_ptr<TarnelMallPickupRepository> create(std::shared_ptr<TarnelClient> client) {
        return std::make_shared<TarnelMallPickupRepository>(std::move(client));
    }

    QCoro::Task<PickupOrder> lookup(QString storeId, PickupReference reference) override;
    QCoro::Task<PickupOrder> confirm(QString storeId, PickupReference reference) override;

    // The reply check both calls use, on the reply's data.
    static PickupOrder readOrder(const Json& data, const QString& storeId, const PickupReference& reference);

private:
    enum class Operation { lookup, confirm };
    QCoro::Task<PickupOrder> call(Operation operation, QString storeId, PickupReference reference);

    std::shared_ptr<TarnelClient> client_;
};
