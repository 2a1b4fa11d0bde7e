#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Where the counter sale keeps the request key of its current sale, so that a create whose reply
// was lost, or that a restart interrupted, is asked about under the same key and never made twice.
// One per back end, tenant, operator and store. Always owned by a std::shared_ptr.
class RetailRequestStore {
public:
    virtual ~RetailRequestStore() = default;

    // The stored key, or none. A store that cannot be read fails (never "nothing stored").
    virtual QCoro::Task<std::optional<QString>> load() = 0;
    // Stores the key; done only once it is on disk. Fails with a storage error, not an AppFailure.
    virtual QCoro::Task<void> save(QString requestKey) = 0;
    // Removes the key; fails with a storage error, not an AppFailure.
    virtual QCoro::Task<void> clear() = 0;
    // Where the key is kept (a file's path, as the platform writes it), for the cashier to be told
    // what to mend when it cannot be read.
    virtual QString location() const = 0;
};
