#pragma once

#include "domain/repositories/online_attempt_store.h"

#include <QString>

#include <memory>

class PreferencesStore;

// The unfinished print requests in the preferences store. One record per store, order and scene
// under "movik.online.print." + the percent-encoded scope (URI component encoding) + "." store
// id + "." order id + "." scene, the last three as given (the preferences store escapes what the
// file cannot hold). The scope is base URL, tenant id and operator id joined by "|", so another
// back end, tenant or operator never sees the record. The value is the compact JSON object
// {requestKey, orderId, deviceId, templateId, scene, reason}, in this order, text outside ASCII
// as it is. Nothing is cached: every operation goes to the file, so two stores of one scope see
// each other's records at once.
class PreferencesOnlineAttemptStore final : public OnlineAttemptStore {
public:
    static const QString kKeyPrefix; // "movik.online.print."

    PreferencesOnlineAttemptStore(std::shared_ptr<PreferencesStore> preferences, QString scope);

    // "base URL|tenant id|operator id".
    static QString scopeFor(const QString& baseUrl, const QString& tenantId, const QString& userId);
    static QString keyFor(const QString& scope, const QString& storeId, const QString& orderId, const QString& scene);
    // The stored form of `attempt`.
    static QString valueOf(const OnlinePrintAttempt& attempt);

    const QString& scope() const noexcept { return scope_; }

    QCoro::Task<std::optional<OnlinePrintAttempt>> load(QString storeId, QString orderId, QString scene) override;
    QCoro::Task<void> save(QString storeId, OnlinePrintAttempt attempt) override;
    QCoro::Task<void> acknowledge(QString storeId, QString orderId, QString scene) override;

private:
    QString key(const QString& storeId, const QString& orderId, const QString& scene) const;

    std::shared_ptr<PreferencesStore> preferences_;
    QString scope_;
};
