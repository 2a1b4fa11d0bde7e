#pragma once

#include "domain/repositories/warehouse_repository.h"

#include <memory>

class TarnelClient;

// The warehouse workspace over the main back-end client. The three reads renew an expired login
// once; the two writes are never repeated, so a lost reply comes back as the client's text for a
// write whose result is not confirmed. A reply with one bad element fails as a whole.
//
// Always owned by a std::shared_ptr: a call keeps it alive.
class TarnelWarehouseRepository final : public WarehouseRepository,
                                        public std::enable_shared_from_this<TarnelWarehouseRepository> {
public:
    explicit TarnelWarehouseRepository(std::shared_ptr<TarnelClient> client);

    static std::shared_ptr<TarnelWarehouseRepository> create(std::shared_ptr<TarnelClient> client) {
        return std::make_shared<TarnelWarehouseRepository>(std::move(client));
    }

    QCoro::Task<WarehouseCatalog> catalog() override;
    QCoro::Task<QList<WarehouseDocument>> documents(QString warehouseId) override;
    QCoro::Task<WarehouseDetail> detail(QString id) override;
    QCoro::Task<void> execute(WarehouseCommand command) override;
    QCoro::Task<void> approve(QString documentId, QString taskId, bool approve, QString reason) override;

private:
    std::shared_ptr<TarnelClient> client_;
};
