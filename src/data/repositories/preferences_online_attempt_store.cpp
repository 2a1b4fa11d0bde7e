/*
 * Keeps an unfinished online print request as JSON text under one preferences key, so that it can
 * be found again later. Saving serialises the attempt, loading turns the text back into one, and
 * acknowledging removes it; they meet on the same record because each builds its key from the
 * scope fixed at construction plus store, order and scene. A refused write surfaces as
 * PrintAttemptNotSaved, while preferences errors from loading and acknowledging reach the caller
 * unchanged.
 */
#include "data/repositories/preferences_online_attempt_store.h"

#include "data/dto/contract_json.h"
#include "data/repositories/preferences_store.h"

#include <QStringList>
#include <QUrl>

#include <utility>

const QString PreferencesOnlineAttemptStore::kKeyPrefix = QStringLiteral("movik.online.print.");

PreferencesOnlineAttemptStore::PreferencesOnlineAttemptStore(std::shared_ptr<PreferencesStore> preferences,
                                                             QString scope)
    : preferences_(std::move(preferences)), scope_(std::move(scope)) {}

QString PreferencesOnlineAttemptStore::scopeFor(const QString& baseUrl, const QString& tenantId,
                                                const QString& userId) {
    return QStringList{baseUrl, tenantId, userId}.join(QLatin1Char('|'));
}

QString PreferencesOnlineAttemptStore::keyFor(const QString& scope, const QString& storeId, const QString& orderId,
                                              const QString& scene) {
    // URI component encoding: letters, digits and -_.!~*'() stay, everything else is %XX of UTF-8.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(scope, QByteArrayLiteral("!*'()")));
    return kKeyPrefix + encoded + QLatin1Char('.') + storeId + QLatin1Char('.') + orderId + QLatin1Char('.') + scene;
}

// The field names must match those load reads. Invalid UTF-8 comes out as U+FFFD, because the
// replace handler keeps dump from throwing. The store id is not in the value, only in the key.
QString PreferencesOnlineAttemptStore::valueOf(const OnlinePrintAttempt& attempt) {
    Json object = Json::object();
    object["requestKey"] = utf8(attempt.requestKey);
    object["orderId"] = utf8(attempt.orderId);
    object["deviceId"] = utf8(attempt.deviceId);
    object["templateId"] = utf8(attempt.templateId);
    object["scene"] = utf8(attempt.scene);
    object["reason"] = utf8(attempt.reason);
    // Compact; only what JSON requires is escaped ("/" and text outside ASCII stay as they are).
    return fromUtf8(object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString PreferencesOnlineAttemptStore::key(const QString& storeId, const QString& orderId,
                                           const QString& scene) const {
    return keyFor(scope_, storeId, orderId, scene);
}

QCoro::Task<std::optional<OnlinePrintAttempt>> PreferencesOnlineAttemptStore::load(QString storeId, QString orderId,
                                                                                    QString scene) {
    // The local copy keeps the preferences store alive while the coroutine is suspended; after the
    // await only locals are used, no members.
    const std::shared_ptr<PreferencesStore> preferences = preferences_;
    QCoro::Task<std::optional<QString>> reading = preferences->read(key(storeId, orderId, scene));
    const std::optional<QString> stored = co_await std::move(reading);
    if (!stored) {
        co_return std::nullopt;
    }
    // Text that is no JSON fails with the reader's own error, which is not an AppFailure.
    const Json value = decodeContract(stored->toStdString());
    const Json& object = objectValue(value);
    OnlinePrintAttempt attempt;
    attempt.requestKey = textValue(object, "requestKey");
    attempt.orderId = textValue(object, "orderId");
    attempt.deviceId = textValue(object, "deviceId");
    attempt.templateId = textValue(object, "templateId");
    attempt.scene = textValue(object, "scene");
    attempt.reason = textValue(object, "reason");
    co_return attempt;
}

QCoro::Task<void> PreferencesOnlineAttemptStore::save(QString storeId, OnlinePrintAttempt attempt) {
    const std::shared_ptr<PreferencesStore> preferences = preferences_;
    // Order and scene come from the attempt itself, so a second save for the same store, order and
    // scene replaces the first.
    const QString where = key(storeId, attempt.orderId, attempt.scene);
    bool failed = false;
    try {
        QCoro::Task<void> writing = preferences->write(where, valueOf(attempt));
        co_await std::move(writing);
    } catch (const PreferencesStoreError&) {
        // Only the preferences store's own error is translated; other exceptions pass through as
        // they are.
        failed = true;
    }
    if (failed) {
        throw PrintAttemptNotSaved();
    }
}

QCoro::Task<void> PreferencesOnlineAttemptStore::acknowledge(QString storeId, QString orderId, QString scene) {
    const std::shared_ptr<PreferencesStore> preferences = preferences_;
    QCoro::Task<void> removing = preferences->remove(key(storeId, orderId, scene));
    co_await std::move(removing);
}
