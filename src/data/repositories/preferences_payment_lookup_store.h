#pragma once

#include "domain/repositories/payment_lookup_store.h"

#include <QString>

#include <memory>
#include <optional>

class PreferencesStore;

// The saved lookup id in the preferences store. The key names the purpose and the scope:
// "movik." + purpose + ".v1." + the base64url text (with "=" padding) of the compact JSON array
// [base URL, tenant id, user id] (the store id added as a fourth element when given), so that a
// value belongs to one back end, one tenant, one operator and, for collection, one store. The
// value is the id as decimal text. Nothing is cached: every operation goes to the file.
class PreferencesPaymentLookupStore final : public PaymentLookupStore,
                                            public std::enable_shared_from_this<PreferencesPaymentLookupStore> {
public:
    static const QString kDefaultPurpose; // "payment.lookup": payment verification
    static const QString kCollectionPurpose; // "cashier.original-order": collection, with a store id

    // `baseUrl` is the back end's configured base URL (ending "/admin-api"), `userId` the
    // operator's id and `tenantId` the back-end client's current tenant id.
    PreferencesPaymentLookupStore(std::shared_ptr<PreferencesStore> preferences, QString baseUrl, QString userId,
                                  QString tenantId, QString purpose = kDefaultPurpose,
                                  std::optional<QString> storeId = std::nullopt);

    // The preference key, fixed when the store is made.
    const QString& key() const { return key_; }

    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<void> save(QString id) override;
    QCoro::Task<void> clear() override;

    // The key for a purpose and scope.
    static QString keyFor(const QString& purpose, const QString& baseUrl, const QString& tenantId,
                          const QString& userId, const std::optional<QString>& storeId);

private:
    std::shared_ptr<PreferencesStore> preferences_;
    QString key_;
};
