/*
 * Checks that a saved request number is filed under a key made from back end, tenant, operator and
 * store, so that none of them reads another's, and that storage trouble does not surface as an
 * AppFailure. Both tests put the store on top of a real PreferencesStore in a temporary folder and
 * run its coroutines with runTask.
 */
#include "data/repositories/preferences_retail_request_store.h"
#include "data/repositories/preferences_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace testing_support;

TEST(PreferencesRetailRequestStore, EachBackEndTenantOperatorAndStoreKeepsItsOwnKey) {
    const QString scope = PreferencesRetailRequestStore::scopeFor(
        QStringLiteral("https://api.movik.cn/admin-api"), QStringLiteral("1"), QStringLiteral("1001"),
        QStringLiteral("门店 9"));
    EXPECT_EQ(scope, QStringLiteral("https://api.movik.cn/admin-api|1|1001|门店 9"));
    EXPECT_EQ(PreferencesRetailRequestStore::keyFor(scope),
              QStringLiteral("movik.retail.request.https%3A%2F%2Fapi.movik.cn%2Fadmin-api%7C1%7C1001%7C"
                             "%E9%97%A8%E5%BA%97%209"));
    // This punctuation stays as it is, while the colon, slash, bar, space and Chinese text above
    // are percent-encoded as UTF-8. Another escape set would change the keys and lose sight of
    // values already stored.
    EXPECT_EQ(PreferencesRetailRequestStore::keyFor(QStringLiteral("a-_.!~*'()b")),
              QStringLiteral("movik.retail.request.a-_.!~*'()b"));

    QTemporaryDir folder;
    auto preferences = std::make_shared<PreferencesStore>(folder.path());
    const auto storeFor = [&preferences](const char* store, const char* user) {
        return std::make_shared<PreferencesRetailRequestStore>(
            preferences, PreferencesRetailRequestStore::scopeFor(QStringLiteral("https://a/admin-api"),
                                                                 QStringLiteral("1"), QString::fromLatin1(user),
                                                                 QString::fromLatin1(store)));
    };
    auto first = storeFor("Ab", "1001");
    runTask(first->save(QStringLiteral("pos-1-2")));
    // Each neighbour differs in one part only: letter case, operator, or a trailing bar in the
    // store.
    for (const auto& other : {storeFor("ab", "1001"), storeFor("Ab", "1002"), storeFor("Ab|", "1001")}) {
        EXPECT_EQ(runTask(other->load()), std::nullopt);
    }
    EXPECT_EQ(runTask(first->load()), QStringLiteral("pos-1-2"));
    runTask(first->clear());
    EXPECT_EQ(runTask(first->load()), std::nullopt);
    runTask(first->clear()); // nothing stored: no failure
}

TEST(PreferencesRetailRequestStore, StorageFailuresAreNotAppFailures) {
    QTemporaryDir folder;
    auto preferences = std::make_shared<PreferencesStore>(folder.path());
    PreferencesRetailRequestStore store(preferences, QStringLiteral("scope"));
    // A folder standing where the preferences file belongs makes reads and writes fail without
    // changing permissions.
    ASSERT_TRUE(QDir(folder.path()).mkpath(PreferencesStore::kFileName + QStringLiteral("/inside")));

    // AppFailure is caught first, so it is reported as itself and not by its text.
    const auto messageOf = [](QCoro::Task<void> task) -> std::string {
        try {
            runTask(std::move(task));
        } catch (const AppFailure&) {
            return "an AppFailure";
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no failure";
    };
    EXPECT_EQ(messageOf(store.save(QStringLiteral("pos-1-2"))), "无法保存开单请求编号");
    EXPECT_EQ(messageOf(store.clear()), "无法确认开单记录");
    EXPECT_THROW(runTask(store.load()), PreferencesStoreError);
}
