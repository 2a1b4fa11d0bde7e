#pragma once

// The experience pharmacy's tests: tasks, orders and visits for a scripted experience store, and
// the demo shop for the whole flow. Everything stands on 2026-03-02, 10:00.

#include "presentation/management/management_fixture.h"

#include "presentation/pharmacy/viewmodels/pharmacy_view_model.h"

#include <QDateTime>

namespace pharmacy_testing {

using namespace management_testing;

inline const QDateTime kToday(QDate(2026, 3, 2), QTime(10, 0));

// A reviewed task still to settle, expiring a year on; `id` also names its visit "v-<id>".
inline PharmacyTask task(const QString& id, bool reviewed = true, std::optional<QString> orderId = std::nullopt,
                         std::optional<QDateTime> dispensedAt = std::nullopt) {
    PharmacyTask task;
    task.id = id;
    task.visitId = QStringLiteral("v-") + id;
    task.petName = QStringLiteral("宠物") + id;
    task.ownerName = QStringLiteral("宠主") + id;
    task.prescriber = QStringLiteral("韩景明");
    task.title = QStringLiteral("阿莫西林片 ") + id;
    task.drugCode = QStringLiteral("drug-") + id.toLower();
    task.batchNo = QStringLiteral("B") + id;
    task.expiresAt = kToday.addDays(365);
    task.quantity = 2;
    task.reviewed = reviewed;
    task.orderId = std::move(orderId);
    task.dispensedAt = std::move(dispensedAt);
    if (task.dispensedAt) {
        task.dispensedBy = QStringLiteral("药房药师");
    }
    return task;
}

inline SaleOrder order(const QString& id, qint64 refundPrice = 0) {
    SaleOrder order;
    order.id = id;
    order.no = id;
    order.payPrice = 5000;
    order.refundPrice = refundPrice;
    return order;
}

inline Visit visitOf(const QString& taskId, const QString& species) {
    Visit visit;
    visit.id = QStringLiteral("v-") + taskId;
    visit.species = species;
    return visit;
}

inline std::shared_ptr<StoreSnapshot> snapshotWith(QList<PharmacyTask> tasks, QList<SaleOrder> orders = {},
                                                   QList<Visit> visits = {}) {
    auto data = std::make_shared<StoreSnapshot>();
    data->pharmacyTasks = std::move(tasks);
    data->orders = std::move(orders);
    data->visits = std::move(visits);
    return data;
}

class PharmacyTest : public PageTest {
protected:
    PharmacyTest() { clock->set(kToday); }

    // Loads `snapshot` into `store` again, as a command's reload does.
    void reload(StoreViewModel* store, StoreSnapshotPtr snapshot) {
        fakeShop->next = std::move(snapshot);
        testing_support::runTask(store->initialize());
    }
};

} // namespace pharmacy_testing
