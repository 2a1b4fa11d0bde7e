// The saved lookup ids: one id per purpose and scope, kept as decimal text under a key built
// from the scope, in a real preferences file.
#include "data/repositories/preferences_payment_lookup_store.h"
#include "data/repositories/preferences_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace testing_support;

namespace {

// Has no trailing slash, and that matters: the same address with a slash at the end counts as
// another scope below, so the base URL goes into the key exactly as given.
const QString kBase = QStringLiteral("https://api.movik.cn/admin-api");

class LookupStoreTest : public ::testing::Test {
protected:
    // Takes the user before the tenant, while the key's scope array holds the tenant before the
    // user. Without a store id the array has three elements rather than four. Each call builds a
    // new object over the same preferences, so two results can share a value only through that
    // storage.
    std::shared_ptr<PreferencesPaymentLookupStore> store(QString baseUrl = kBase, QString user = QStringLiteral("1001"),
                                                         QString tenant = QStringLiteral("1"),
                                                         QString purpose = PreferencesPaymentLookupStore::kDefaultPurpose,
                                                         std::optional<QString> storeId = std::nullopt) {
        return std::make_shared<PreferencesPaymentLookupStore>(preferences, std::move(baseUrl), std::move(user),
                                                               std::move(tenant), std::move(purpose),
                                                               std::move(storeId));
    }

    QTemporaryDir folder;
    // Must stay declared after the folder: members are initialised in declaration order, and this
    // one needs the folder's path. Googletest builds a new fixture for each test, so no saved id
    // leaks from one test into the next.
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<PreferencesStore>(folder.path());
};

} // namespace

// The expected keys are written out as literals because a change in the encoding would leave ids
// that are already saved under keys nobody looks up. The first array is 45 bytes, a multiple of 3,
// so its Base64 has no padding; the store id adds 5 bytes, and 50 leaves a remainder of 2, hence
// the single "=".
TEST_F(LookupStoreTest, KeyIsThePurposeAndTheBase64UrlOfTheCompactScopeArray) {
    // ["https://api.movik.cn/admin-api","1","1001"]
    EXPECT_EQ(store()->key(), QStringLiteral("movik.payment.lookup.v1.WyJodHRwczovL2FwaS5tb3Zpay5jbi9hZG1pbi1hcGkiLCIxIiwiMTAwMSJd"));
    // ["https://api.movik.cn/admin-api","7","1001","12"]: the padding stays.
    EXPECT_EQ(store(kBase, QStringLiteral("1001"), QStringLiteral("7"), PreferencesPaymentLookupStore::kCollectionPurpose,
                    QStringLiteral("12"))
                  ->key(),
              QStringLiteral("movik.cashier.original-order.v1."
                             "WyJodHRwczovL2FwaS5tb3Zpay5jbi9hZG1pbi1hcGkiLCI3IiwiMTAwMSIsIjEyIl0="));
    // ["https://门店.example/admin-api","t\"1\\","u/1"]: only the quote and the backslash are
    // escaped, and the URL-safe alphabet shows ("-" for "+").
    EXPECT_EQ(store(QStringLiteral("https://门店.example/admin-api"), QStringLiteral("u/1"), QStringLiteral("t\"1\\"))->key(),
              QStringLiteral("movik.payment.lookup.v1.WyJodHRwczovL-mXqOW6ly5leGFtcGxlL2FkbWluLWFwaSIsInRcIjFcXCIsInUvMSJd"));
}

TEST_F(LookupStoreTest, SavesLoadsAndClearsOneIdPerScope) {
    auto lookup = store();
    EXPECT_EQ(runTask(lookup->load()), std::nullopt);
    runTask(lookup->clear()); // nothing to clear is no failure

    // The largest signed 64-bit value, 2^63 - 1, is still a valid id and comes back digit for
    // digit.
    runTask(lookup->save(QStringLiteral("9223372036854775807")));
    EXPECT_EQ(runTask(store()->load()), QStringLiteral("9223372036854775807")) << "the same scope shares the value";
    // Reading past the lookup store shows that the text is stored bare, with no quotes or wrapper.
    EXPECT_EQ(runTask(preferences->read(lookup->key())), QStringLiteral("9223372036854775807"));

    // Another base URL, tenant, operator, purpose or store: another key, and the first value stays.
    const std::shared_ptr<PreferencesPaymentLookupStore> others[] = {
        store(QStringLiteral("https://api.movik.cn/admin-api/")),
        store(kBase, QStringLiteral("1002")),
        store(kBase, QStringLiteral("1001"), QStringLiteral("2")),
        store(kBase, QStringLiteral("1001"), QStringLiteral("1"), PreferencesPaymentLookupStore::kCollectionPurpose),
        store(kBase, QStringLiteral("1001"), QStringLiteral("1"), PreferencesPaymentLookupStore::kCollectionPurpose,
              QStringLiteral("12")),
    };
    for (const auto& other : others) {
        EXPECT_NE(other->key(), lookup->key());
        // Loading before saving shows that the first scope's id is not visible here. The save and
        // clear that follow must then leave that id alone, which the load after the loop confirms.
        EXPECT_EQ(runTask(other->load()), std::nullopt) << other->key().toStdString();
        runTask(other->save(QStringLiteral("5")));
        runTask(other->clear());
    }
    EXPECT_EQ(runTask(lookup->load()), QStringLiteral("9223372036854775807"));

    runTask(lookup->clear());
    EXPECT_EQ(runTask(lookup->load()), std::nullopt);
}

TEST_F(LookupStoreTest, AnInvalidIdIsNeverWrittenAndAStoredNonIdFailsEveryLoadUntilReplaced) {
    auto lookup = store();
    runTask(lookup->save(QStringLiteral("42")));
    // Zero is below the range, the leading space shows that input is not trimmed, and the last
    // value is 2^63, one above the largest accepted id.
    for (const QString& bad : {QStringLiteral("0"), QStringLiteral(" 42"), QStringLiteral("9223372036854775808")}) {
        const AppFailure failure = failureOf(lookup->save(bad));
        EXPECT_EQ(failure.message(), QStringLiteral("支付单 ID 无效。"));
        EXPECT_FALSE(failure.code());
    }
    // A rejected save leaves the earlier id as it was.
    EXPECT_EQ(runTask(lookup->load()), QStringLiteral("42"));

    // Written by hand or by an older build.
    runTask(preferences->write(lookup->key(), QStringLiteral("０４２")));
    // The stored text uses full-width digits, which QChar::isDigit accepts, so a check built on
    // that would let them through. The second pass shows that a failed load neither clears nor
    // repairs the value.
    for (int i = 0; i < 2; ++i) {
        const AppFailure failure = failureOf(lookup->load());
        EXPECT_EQ(failure.message(), QStringLiteral("上次查证记录无法读取，请输入原支付单 ID。"));
        EXPECT_FALSE(failure.code());
    }
    EXPECT_EQ(runTask(preferences->read(lookup->key())), QStringLiteral("０４２")) << "the value stays in place";
    // Saving does not depend on the old value being readable, so entering a new id is the way out
    // of the failed state.
    runTask(lookup->save(QStringLiteral("43")));
    EXPECT_EQ(runTask(lookup->load()), QStringLiteral("43"));
}

TEST_F(LookupStoreTest, StorageFailuresReachTheCallerUnchanged) {
    // A regular file stands where a parent folder is needed, so "blocker/x" cannot be created.
    // Unlike removed permissions, this also stops a privileged user.
    const QString blocker = folder.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto lookup = std::make_shared<PreferencesPaymentLookupStore>(std::make_shared<PreferencesStore>(blocker + "/x"),
                                                                  kBase, QStringLiteral("1001"), QStringLiteral("1"));
    // The storage error keeps its own type here, whereas a bad id surfaces as an AppFailure.
    EXPECT_THROW(runTask(lookup->save(QStringLiteral("1"))), PreferencesStoreError);
    // A folder on the way that is a file: whether an id is stored cannot be told.
    EXPECT_THROW(runTask(lookup->load()), PreferencesStoreError);
}
