#pragma once

#include "domain/repositories/retail_request_store.h"

#include <QString>

#include <memory>

class PreferencesStore;

// The counter sale's request key in the preferences store, under
// "movik.retail.request." + the percent-encoded scope (URI component encoding), the scope being
// base URL, tenant id, operator id and store id joined by "|": each back end, tenant, operator
// and store keeps its own key. Nothing is cached: every operation goes to the file.
class PreferencesRetailRequestStore final : public RetailRequestStore {
public:
    static const QString kKeyPrefix;
    static const QString kSaveFailed;  // "无法保存开单请求编号"
    static const QString kClearFailed; // "无法确认开单记录"

    PreferencesRetailRequestStore(std::shared_ptr<PreferencesStore> preferences, QString scope);

    // "base URL|tenant id|operator id|store id".
    static QString scopeFor(const QString& baseUrl, const QString& tenantId, const QString& userId,
                            const QString& storeId);
    static QString keyFor(const QString& scope);

    const QString& key() const noexcept { return key_; }

    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<void> save(QString requestKey) override;
    QCoro::Task<void> clear() override;
    QString location() const override;

private:
    std::shared_ptr<PreferencesStore> preferences_;
    QString key_;
};
