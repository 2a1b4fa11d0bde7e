#pragma once

#include "domain/entities/session.h"
#include "domain/entities/store_snapshot.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Loads the store snapshot of one store. The live implementation reads the back end; the
// experience shop builds it from its demo data. Always owned by a std::shared_ptr.
class ShopRepository {
  public:
    virtual ~ShopRepository() = default;

    // A new snapshot of `store`. `receptionDay` (a dayKey text) is the day of the appointment and
    // visit sections; today when absent. Fails with AppFailure, or with any other error, which the
    // caller shows as its fallback text.
    virtual QCoro::Task<StoreSnapshotPtr> load(StoreIdentity store,
                                               std::optional<QString> receptionDay = std::nullopt) = 0;
};
