/*
 * Keeps one payment id per purpose and scope in the preferences. The key is computed once at
 * construction, and loading, saving and clearing all work on it. The id is checked in both
 * directions, before it is written and after it is read, and a bad one fails with an AppFailure;
 * errors of the preferences store itself pass through unchanged.
 */
#include "data/repositories/preferences_payment_lookup_store.h"

#include "core/foundation/app_failure.h"
#include "data/dto/contract_json.h"
#include "data/repositories/preferences_store.h"
#include "domain/entities/payment_order.h"

#include <QByteArray>

#include <utility>

const QString PreferencesPaymentLookupStore::kDefaultPurpose = QStringLiteral("payment.lookup");
const QString PreferencesPaymentLookupStore::kCollectionPurpose = QStringLiteral("cashier.original-order");

PreferencesPaymentLookupStore::PreferencesPaymentLookupStore(std::shared_ptr<PreferencesStore> preferences,
                                                             QString baseUrl, QString userId, QString tenantId,
                                                             QString purpose, std::optional<QString> storeId)
    : preferences_(std::move(preferences)), key_(keyFor(purpose, baseUrl, tenantId, userId, storeId)) {}

QString PreferencesPaymentLookupStore::keyFor(const QString& purpose, const QString& baseUrl, const QString& tenantId,
                                              const QString& userId, const std::optional<QString>& storeId) {
    // The JSON quoting keeps the parts apart whatever characters they hold. For "a", "1" and "7"
    // the text is ["a","1","7"] and the token WyJhIiwiMSIsIjciXQ==.
    Json scope = Json::array({utf8(baseUrl), utf8(tenantId), utf8(userId)});
    if (storeId) {
        scope.push_back(utf8(*storeId));
    }
    // Compact, escaped only where JSON requires it: "/" and non-ASCII text are written as they are.
    const std::string text = scope.dump();
    const QByteArray token =
        QByteArray::fromStdString(text).toBase64(QByteArray::Base64UrlEncoding | QByteArray::KeepTrailingEquals);
    return QStringLiteral("movik.") + purpose + QStringLiteral(".v1.") + QString::fromLatin1(token);
}

QCoro::Task<std::optional<QString>> PreferencesPaymentLookupStore::load() {
    // Holds this object until the coroutine ends, which requires that a shared_ptr already owns
    // it.
    auto self = shared_from_this();
    auto preferences = preferences_;
    std::optional<QString> stored = co_await preferences->read(key_);
    // An absent record is not an error: it skips the check and is returned as nothing.
    if (stored && !validPaymentId(*stored)) {
        // Left in place: a later save or clear replaces it.
        throw AppFailure(PaymentLookupText::kUnreadable);
    }
    co_return stored;
}

QCoro::Task<void> PreferencesPaymentLookupStore::save(QString id) {
    auto self = shared_from_this();
    // Checked before the preferences are touched, so a rejected id leaves the earlier one stored.
    if (!validPaymentId(id)) {
        throw AppFailure(PaymentLookupText::kInvalidId);
    }
    auto preferences = preferences_;
    co_await preferences->write(key_, std::move(id));
}

QCoro::Task<void> PreferencesPaymentLookupStore::clear() {
    auto self = shared_from_this();
    auto preferences = preferences_;
    co_await preferences->remove(key_);
}
