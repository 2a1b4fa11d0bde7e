#pragma once

#include "domain/entities/warehouse.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The warehouse workspace's back-end access. Always owned by a std::shared_ptr; every operation
// fails with AppFailure.
class WarehouseRepository {
public:
    virtual ~WarehouseRepository() = default;

    // The warehouses and capabilities of the signed-in account.
    virtual QCoro::Task<WarehouseCatalog> catalog() = 0;
    // The documents of one warehouse.
    virtual QCoro::Task<QList<WarehouseDocument>> documents(QString warehouseId) = 0;
    // One document with its lines and approval tasks.
    virtual QCoro::Task<WarehouseDetail> detail(QString id) = 0;
    // Sends one action exactly as given.
    virtual QCoro::Task<void> execute(WarehouseCommand command) = 0;
    // Approves (approve true) or rejects one approval task.
    virtual QCoro::Task<void> approve(QString documentId, QString taskId, bool approve, QString reason) = 0;
};
