/*
 * Keeps a single request key per scope in the preferences, as plain text that is neither checked
 * nor reshaped on the way in or out. The preference key is derived from the scope at construction
 * and shared by loading, saving and clearing. When saving or clearing is refused, the error keeps
 * its type but carries a fixed message; a failed load passes on the original error.
 */
#include "data/repositories/preferences_retail_request_store.h"

#include "data/repositories/preferences_store.h"

#include <QDir>
#include <QUrl>

#include <utility>

const QString PreferencesRetailRequestStore::kKeyPrefix = QStringLiteral("movik.retail.request.");
const QString PreferencesRetailRequestStore::kSaveFailed = QStringLiteral("无法保存开单请求编号");
const QString PreferencesRetailRequestStore::kClearFailed = QStringLiteral("无法确认开单记录");

PreferencesRetailRequestStore::PreferencesRetailRequestStore(std::shared_ptr<PreferencesStore> preferences,
                                                             QString scope)
    : preferences_(std::move(preferences)), key_(keyFor(scope)) {}

QString PreferencesRetailRequestStore::scopeFor(const QString& baseUrl, const QString& tenantId,
                                                const QString& userId, const QString& storeId) {
    return QStringList{baseUrl, tenantId, userId, storeId}.join(QLatin1Char('|'));
}

// The "|" between the scope's parts becomes "%7C" here, and PreferencesStore::storedKey encodes
// that once more for the file, as "_257_43".
QString PreferencesRetailRequestStore::keyFor(const QString& scope) {
    // URI component encoding: letters, digits and -_.!~*'() stay, everything else is %XX of UTF-8.
    return kKeyPrefix + QString::fromLatin1(QUrl::toPercentEncoding(scope, QByteArrayLiteral("!*'()")));
}

QString PreferencesRetailRequestStore::location() const {
    return QDir::toNativeSeparators(preferences_->filePath());
}

QCoro::Task<std::optional<QString>> PreferencesRetailRequestStore::load() {
    const std::shared_ptr<PreferencesStore> preferences = preferences_;
    QCoro::Task<std::optional<QString>> reading = preferences->read(key_);
    co_return co_await std::move(reading);
}

QCoro::Task<void> PreferencesRetailRequestStore::save(QString requestKey) {
    const std::shared_ptr<PreferencesStore> preferences = preferences_;
    bool failed = false;
    try {
        QCoro::Task<void> writing = preferences->write(key_, std::move(requestKey));
        co_await std::move(writing);
    } catch (const PreferencesStoreError&) {
        failed = true;
    }
    // Same exception type as the one caught, so handlers for PreferencesStoreError still match;
    // only the text differs. toStdString gives UTF-8, so what() must be decoded as such.
    if (failed) {
        throw PreferencesStoreError(kSaveFailed.toStdString());
    }
}

QCoro::Task<void> PreferencesRetailRequestStore::clear() {
    const std::shared_ptr<PreferencesStore> preferences = preferences_;
    bool failed = false;
    try {
        QCoro::Task<void> removing = preferences->remove(key_);
        // Clearing when nothing is stored succeeds, since removing an absent key is no failure.
        co_await std::move(removing);
    } catch (const PreferencesStoreError&) {
        failed = true;
    }
    if (failed) {
        throw PreferencesStoreError(kClearFailed.toStdString());
    }
}
