/*
 * Checks how print attempts are kept in the preferences file: under which key, in what text, and
 * what a caller learns when a record or the file is bad. The stores in a test share one
 * preferences object and differ only in their scope, so records written through one can be looked
 * for through another. Some tests go round the attempt store to read or plant the raw text.
 * Throughout, "nothing stored" has to stay distinct from "could not be read".
 */
#include "data/dto/contract_json.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "data/repositories/preferences_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

using namespace testing_support;

namespace {

const QString kBaseUrl = QStringLiteral("https://api.movik.cn:8443/admin-api");

OnlinePrintAttempt attempt(const QString& orderId = QStringLiteral("1001"), const QString& scene = PrintScene::kCashier) {
    return OnlinePrintAttempt{QStringLiteral("pos-receipt-00ff00ff00ff00ff"), orderId, QStringLiteral("D-1"),
                              QStringLiteral("T-1"), scene, QStringLiteral("核对原交易后补打收银小票")};
}

class AttemptStoreTest : public ::testing::Test {
protected:
    // Gives a new store on each call over the same preferences. Two calls with the same operator
    // therefore reach the same records, and another operator changes the scope and nothing else.
    std::shared_ptr<PreferencesOnlineAttemptStore> storeFor(const char* operatorId) {
        return std::make_shared<PreferencesOnlineAttemptStore>(
            preferences, PreferencesOnlineAttemptStore::scopeFor(kBaseUrl, QStringLiteral("1"),
                                                                 QString::fromLatin1(operatorId)));
    }
    // The raw value under `key`, as the file holds it.
    QString rawValue(const QString& key) const {
        // Opens the file with its own QSettings, so the text is checked without the attempt
        // store's reader. The key is first turned into the form in which the preferences keep it.
        QSettings settings(preferences->filePath(), QSettings::IniFormat);
        return settings.value(PreferencesStore::storedKey(key)).toString();
    }
    // Writes through the preferences but past the attempt store, which lets a test plant text that
    // is no proper attempt.
    void writeRaw(const QString& key, const QString& value) {
        runTask(preferences->write(key, value));
    }

    // Declared before the preferences, which need its path, and so destroyed after them, when the
    // folder is deleted.
    QTemporaryDir folder;
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<PreferencesStore>(folder.path());
};

} // namespace

TEST_F(AttemptStoreTest, KeyIsTheEncodedScopeThenStoreOrderAndScene) {
    const QString scope = PreferencesOnlineAttemptStore::scopeFor(kBaseUrl, QStringLiteral("1"), QStringLiteral("42"));
    EXPECT_EQ(scope, QStringLiteral("https://api.movik.cn:8443/admin-api|1|42"));
    // The scope is percent-encoded: a colon becomes %3A, a slash %2F and the bar between its parts
    // %7C. Store, order and scene follow, separated by dots. In the second key the space becomes
    // %20 and the Chinese character its three UTF-8 bytes, %E9%97%A8.
    EXPECT_EQ(PreferencesOnlineAttemptStore::keyFor(scope, QStringLiteral("7"), QStringLiteral("1001"),
                                                    PrintScene::kCashier),
              QStringLiteral("movik.online.print.https%3A%2F%2Fapi.movik.cn%3A8443%2Fadmin-api%7C1%7C42.7.1001.CASHIER"));
    // The marks URI component encoding keeps, and a space and Chinese text encoded.
    EXPECT_EQ(PreferencesOnlineAttemptStore::keyFor(QStringLiteral("a-_.!~*'()b 门"), QStringLiteral("S"),
                                                    QStringLiteral("TEST"), PrintScene::kTest),
              QStringLiteral("movik.online.print.a-_.!~*'()b%20%E9%97%A8.S.TEST.TEST"));
}

TEST_F(AttemptStoreTest, RoundTripKeepsEveryFieldAndWritesCompactOrderedJson) {
    auto store = storeFor("42");
    OnlinePrintAttempt saved = attempt();
    // Covers the characters JSON has to escape, namely quotes, a line break and a backslash, along
    // with a slash and Chinese text, which are expected to stay as they are.
    saved.reason = QStringLiteral("顾客说 \"再打一张\"\n第二行 / 斜杠 \\ 反斜杠");
    saved.orderId = QStringLiteral("a/b\\c"); // never makes a group in the file
    runTask(store->save(QStringLiteral("7"), saved));

    EXPECT_EQ(runTask(store->load(QStringLiteral("7"), saved.orderId, PrintScene::kCashier)), saved);
    const QString key = PreferencesOnlineAttemptStore::keyFor(store->scope(), QStringLiteral("7"), saved.orderId,
                                                              PrintScene::kCashier);
    // Exact text is compared, so the field order and the lack of spaces are part of what is kept.
    // The backslash in the order id is doubled, while its slash is not escaped.
    EXPECT_EQ(rawValue(key),
              QStringLiteral("{\"requestKey\":\"pos-receipt-00ff00ff00ff00ff\",\"orderId\":\"a/b\\\\c\",\"deviceId\":"
                             "\"D-1\",\"templateId\":\"T-1\",\"scene\":\"CASHIER\",\"reason\":\"顾客说 \\\"再打一张\\\"\\n"
                             "第二行 / 斜杠 \\\\ 反斜杠\"}"));
    QSettings settings(preferences->filePath(), QSettings::IniFormat);
    // QSettings takes a slash in a key as a group separator, so the order id a/b\c would show up
    // as a group here if the stored key did not escape it.
    EXPECT_TRUE(settings.childGroups().isEmpty());

    // Scenes keep separate records; a second save replaces the first.
    EXPECT_EQ(runTask(store->load(QStringLiteral("7"), saved.orderId, PrintScene::kTest)), std::nullopt);
    OnlinePrintAttempt replaced = saved;
    replaced.requestKey = QStringLiteral("pos-receipt-0000000000000001");
    runTask(store->save(QStringLiteral("7"), replaced));
    EXPECT_EQ(runTask(store->load(QStringLiteral("7"), saved.orderId, PrintScene::kCashier)), replaced);

    // A second store of the same scope sees it at once, and its acknowledge removes it for both.
    auto twin = storeFor("42");
    EXPECT_EQ(runTask(twin->load(QStringLiteral("7"), saved.orderId, PrintScene::kCashier)), replaced);
    runTask(twin->acknowledge(QStringLiteral("7"), saved.orderId, PrintScene::kCashier));
    // The removal went through the twin, so this store would still find the attempt if it kept a
    // copy of its own.
    EXPECT_EQ(runTask(store->load(QStringLiteral("7"), saved.orderId, PrintScene::kCashier)), std::nullopt);
    runTask(store->acknowledge(QStringLiteral("7"), saved.orderId, PrintScene::kCashier)); // absent: no failure
}

TEST_F(AttemptStoreTest, AnotherOperatorStoreOrLetterCaseSeesNoRecord) {
    runTask(storeFor("42")->save(QStringLiteral("7"), attempt()));
    // Changes one part of the key at a time: first the operator, then the store, then the letter
    // case of the order.
    EXPECT_EQ(runTask(storeFor("43")->load(QStringLiteral("7"), QStringLiteral("1001"), PrintScene::kCashier)),
              std::nullopt);
    EXPECT_EQ(runTask(storeFor("42")->load(QStringLiteral("8"), QStringLiteral("1001"), PrintScene::kCashier)),
              std::nullopt);
    // Some QSettings backends ignore the case of keys, so the stored form must keep Ab and ab
    // apart, or one order would answer for the other.
    OnlinePrintAttempt upper = attempt(QStringLiteral("Ab"));
    runTask(storeFor("42")->save(QStringLiteral("7"), upper));
    EXPECT_EQ(runTask(storeFor("42")->load(QStringLiteral("7"), QStringLiteral("ab"), PrintScene::kCashier)),
              std::nullopt);
    // The first attempt is still there unchanged, so the save for the other order did not
    // overwrite it.
    EXPECT_EQ(runTask(storeFor("42")->load(QStringLiteral("7"), QStringLiteral("1001"), PrintScene::kCashier)),
              attempt());
}

TEST_F(AttemptStoreTest, CorruptRecordsFailTheirLoad) {
    auto store = storeFor("42");
    const QString key = PreferencesOnlineAttemptStore::keyFor(store->scope(), QStringLiteral("7"),
                                                              QStringLiteral("1001"), PrintScene::kCashier);
    struct Case {
        const char* name;
        QString stored;
        QString text;
    };
    // The first two rows are valid JSON but no object. In the others a field is missing, a number
    // or null, and all three give the same text: each field must be present as a text, with no
    // default and no conversion.
    const std::vector<Case> cases{
        {"an array", QStringLiteral("[]"), kContractNotObject},
        {"a text", QStringLiteral("\"x\""), kContractNotObject},
        {"no reason", QStringLiteral("{\"requestKey\":\"k\",\"orderId\":\"1001\",\"deviceId\":\"D\",\"templateId\":\"T\","
                                     "\"scene\":\"CASHIER\"}"),
         kContractTextMissing},
        {"a number as deviceId", QStringLiteral("{\"requestKey\":\"k\",\"orderId\":\"1001\",\"deviceId\":5,"
                                                "\"templateId\":\"T\",\"scene\":\"CASHIER\",\"reason\":\"r\"}"),
         kContractTextMissing},
        {"a null reason", QStringLiteral("{\"requestKey\":\"k\",\"orderId\":\"1001\",\"deviceId\":\"D\","
                                         "\"templateId\":\"T\",\"scene\":\"CASHIER\",\"reason\":null}"),
         kContractTextMissing},
    };
    for (const Case& c : cases) {
        // Every row overwrites the same key, so each load sees only the text of its own row.
        writeRaw(key, c.stored);
        EXPECT_EQ(failureOf(store->load(QStringLiteral("7"), QStringLiteral("1001"), PrintScene::kCashier)).message(),
                  c.text)
            << c.name;
    }
    // Other keys are ignored, and the stored order and scene are not compared with the key's.
    writeRaw(key, QStringLiteral("{\"requestKey\":\"k\",\"orderId\":\"9\",\"deviceId\":\"D\",\"templateId\":\"T\","
                                 "\"scene\":\"TEST\",\"reason\":\"r\",\"extra\":1}"));
    // Asked for order 1001 at the cashier, the load returns order 9 with scene TEST. A caller that
    // needs them to agree has to compare them itself.
    EXPECT_EQ(runTask(store->load(QStringLiteral("7"), QStringLiteral("1001"), PrintScene::kCashier)),
              (OnlinePrintAttempt{"k", "9", "D", "T", "TEST", "r"}));

    // Text that is no JSON fails with the reader's own error, never as "nothing stored".
    writeRaw(key, QStringLiteral("{not json"));
    EXPECT_THROW(runTask(store->load(QStringLiteral("7"), QStringLiteral("1001"), PrintScene::kCashier)),
                 ContractFormatError);
    // A later save replaces the corrupt record.
    runTask(store->save(QStringLiteral("7"), attempt()));
    // Saving must not depend on reading the old text first, or one bad record would block its key
    // for good.
    EXPECT_EQ(runTask(store->load(QStringLiteral("7"), QStringLiteral("1001"), PrintScene::kCashier)), attempt());
}

TEST_F(AttemptStoreTest, FailedWritesAndUnreadableFilesAreNotTakenForSuccessOrNothing) {
    // A folder under a regular file: nothing can be written there.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    // The file has to exist before the store is used, because a regular file in the path is what
    // stops a folder from being made below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto blocked = std::make_shared<PreferencesOnlineAttemptStore>(
        std::make_shared<PreferencesStore>(folder.filePath(QStringLiteral("blocker/movik"))), QStringLiteral("s"));
    // Written out instead of using EXPECT_THROW because the type matters in two ways. The
    // AppFailure handler stands first, so a PrintAttemptNotSaved that derived from it would be
    // caught there and reported.
    try {
        runTask(blocked->save(QStringLiteral("7"), attempt()));
        ADD_FAILURE() << "the save succeeded";
    } catch (const AppFailure&) {
        ADD_FAILURE() << "a failed write is no AppFailure";
    } catch (const PrintAttemptNotSaved& failure) {
        EXPECT_EQ(QString::fromUtf8(failure.what()), QStringLiteral("打印请求未能保存，尚未提交云端。"));
    }
    // Whether an attempt is stored there cannot be told; the failed save left no copy anywhere.
    EXPECT_THROW(runTask(blocked->load(QStringLiteral("7"), QStringLiteral("1001"), PrintScene::kCashier)),
                 PreferencesStoreError);
    // The listing must come before the next step, which adds a folder here. Only the blocker may
    // be present, and its size of 0 shows that nothing was written into it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("blocker")});
    EXPECT_EQ(QFileInfo(blocker).size(), 0);

    // A preferences file that cannot be read (a folder in its place) fails the load.
    ASSERT_TRUE(QDir(folder.path()).mkpath(PreferencesStore::kFileName + QStringLiteral("/inside")));
    // Uses the fixture's own preferences, whose file name is now taken by a folder. The load must
    // throw instead of returning an empty result, which a caller would take for "no earlier
    // attempt".
    auto store = storeFor("42");
    EXPECT_THROW(runTask(store->load(QStringLiteral("7"), QStringLiteral("1001"), PrintScene::kCashier)),
                 PreferencesStoreError);
    // Saving over the unreadable file gives the same failure type as the blocked path above, so a
    // caller handles both in one place.
    EXPECT_THROW(runTask(store->save(QStringLiteral("7"), attempt())), PrintAttemptNotSaved);
}
