#include "data/repositories/sqlite_organization_store.h"
#include "data/storage/folder_sync_log.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace testing_support;

namespace {

const QString kServer = QStringLiteral("https://api.movik.cn/admin-api");
const QString kOtherServer = QStringLiteral("http://127.0.0.1:48080/admin-api");

// Reads the file directly, as an outsider would.
struct Inspection {
    int userVersion = -1;
    QStringList columns;
    int rows = -1;
};

Inspection inspect(const QString& path) {
    Inspection result;
    const QString name = QStringLiteral("organization-store-test");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next()) {
                result.userVersion = query.value(0).toInt();
            }
            if (query.exec(QStringLiteral("PRAGMA table_info(organization_preferences)"))) {
                while (query.next()) {
                    result.columns << QStringLiteral("%1 %2%3%4")
                                          .arg(query.value(1).toString(), query.value(2).toString(),
                                               query.value(3).toBool() ? QStringLiteral(" NOT NULL") : QString(),
                                               query.value(5).toInt() ? QStringLiteral(" PRIMARY KEY") : QString());
                }
            }
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM organization_preferences")) && query.next()) {
                result.rows = query.value(0).toInt();
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

class OrganizationStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::shared_ptr<SqliteOrganizationStore> store = std::make_shared<SqliteOrganizationStore>(folder.path());

    std::optional<QString> read(const std::shared_ptr<SqliteOrganizationStore>& from, const QString& server) {
        return runTask(from->read(server));
    }
};

} // namespace

TEST_F(OrganizationStoreTest, FirstStartMakesFolderAndFileAndRemembersNothing) {
    const QString path = folder.filePath(QStringLiteral("movik/login_preferences.sqlite"));
    EXPECT_EQ(store->databasePath(), path);
    ASSERT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("movik"))));

    EXPECT_EQ(read(store, kServer), std::nullopt);

    EXPECT_TRUE(QFileInfo(path).isFile());
    const Inspection file = inspect(path);
    EXPECT_EQ(file.userVersion, 1);
    EXPECT_EQ(file.columns, (QStringList{QStringLiteral("server TEXT NOT NULL PRIMARY KEY"),
                                         QStringLiteral("organization_account TEXT NOT NULL")}));
    EXPECT_EQ(file.rows, 0);
}

// In an empty home the store makes the whole way to its folder, even to read. Each folder it
// makes is an entry in its parent, on disk only once that parent is synced: every one is synced
// into its parent, outermost first (and the folders it found, whose making an earlier run may not
// have seen through, the first time in a run). Later operations know them synced.
TEST_F(OrganizationStoreTest, FoldersItMakesAreSyncedIntoTheirParents) {
    FolderSyncLog log;
    const QString home = QDir(folder.path()).absolutePath();
    const QString data = home + QStringLiteral("/.local/share/com.movik/movik_pos");
    // Every folder counts as the program's own here, so the whole way is synced.
    auto fresh = std::make_shared<SqliteOrganizationStore>(data, log.sync(), QDir::rootPath());

    EXPECT_EQ(read(fresh, kServer), std::nullopt);
    EXPECT_TRUE(QFileInfo(fresh->databasePath()).isFile());
    EXPECT_EQ(lines(log.synced()), lines(parentsDownTo(data + QStringLiteral("/movik"))));

    log.clear();
    runTask(fresh->write(kServer, QStringLiteral("棠栖")));
    EXPECT_EQ(read(fresh, kServer), QStringLiteral("棠栖"));
    EXPECT_EQ(lines(log.synced()), "");

    // A parent that cannot be synced fails the operation as a folder that cannot be made.
    log.setFailing(home, true);
    auto other = std::make_shared<SqliteOrganizationStore>(home + QStringLiteral("/other"), log.sync());
    EXPECT_EQ(failureOf(other->read(kServer)).message(), OrganizationStoreText::kFolderNotCreated);
}

// The sign-in page reads the remembered organisation before anything is written, and that read
// makes the store's folders. A folder above the first one it found standing (the parent of a
// home that others may pass through but not list) cannot be opened for reading, and is never
// synced: only the folders the store made, each into its parent, and the one it was given,
// which the next run finds standing and syncs into its parent once.
TEST_F(OrganizationStoreTest, AFolderAboveTheFirstOneFoundStandingIsNeverSynced) {
    const QString home = QDir(folder.path()).absolutePath() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkdir(home));
    const QString company = home + QStringLiteral("/.local/share/com.movik");
    const QString data = company + QStringLiteral("/movik_pos");
    FolderSyncLog log;
    log.setFailingFrom(folder.path());
    auto fresh = std::make_shared<SqliteOrganizationStore>(data, log.sync());
    EXPECT_EQ(read(fresh, kServer), std::nullopt);
    runTask(fresh->write(kServer, QStringLiteral("棠栖")));
    EXPECT_EQ(lines(log.synced()),
              lines({home, home + QStringLiteral("/.local"), home + QStringLiteral("/.local/share"), company, data}));

    FolderSyncLog nextRun;
    nextRun.setFailingFrom(folder.path());
    auto again = std::make_shared<SqliteOrganizationStore>(data, nextRun.sync());
    EXPECT_EQ(read(again, kServer), QStringLiteral("棠栖"));
    EXPECT_EQ(read(again, kServer), QStringLiteral("棠栖"));
    EXPECT_EQ(lines(nextRun.synced()), lines({company, data}));

    // Given the root of the program's folders, as the program's own store is, it syncs each of
    // its folders found standing into its parent, up to that root.
    FolderSyncLog withRoot;
    withRoot.setFailingFrom(folder.path());
    auto rooted = std::make_shared<SqliteOrganizationStore>(data, withRoot.sync(), company);
    EXPECT_EQ(read(rooted, kServer), QStringLiteral("棠栖"));
    EXPECT_EQ(lines(withRoot.synced()), lines({home + QStringLiteral("/.local/share"), company, data}));
}

TEST_F(OrganizationStoreTest, RemembersPerServerAndSurvivesReopening) {
    runTask(store->write(kServer, QStringLiteral("棠栖宠物")));
    runTask(store->write(kServer, QStringLiteral("棠栖宠物医院")));
    // Texts reach SQLite only as bound values.
    const QString odd = QStringLiteral("x'); DROP TABLE organization_preferences; --");
    runTask(store->write(kOtherServer, odd));

    auto reopened = std::make_shared<SqliteOrganizationStore>(folder.path());
    EXPECT_EQ(read(reopened, kServer), QStringLiteral("棠栖宠物医院"));
    EXPECT_EQ(read(reopened, kOtherServer), odd);
    EXPECT_EQ(read(reopened, kServer + QLatin1Char('/')), std::nullopt);
    EXPECT_EQ(read(reopened, QString()), std::nullopt);
    EXPECT_EQ(inspect(store->databasePath()).rows, 2) << "one row per server";
}

TEST_F(OrganizationStoreTest, WorkRunsOffTheUiThread) {
    auto pending = store->write(kServer, QStringLiteral("棠栖"));
    EXPECT_FALSE(pending.isReady()) << "the caller's thread is not held up by the database";
    runTask(std::move(pending));

    // Many first operations at once on a new database: none trips over the table's creation.
    QTemporaryDir fresh;
    auto other = std::make_shared<SqliteOrganizationStore>(fresh.path());
    std::vector<QCoro::Task<void>> writes;
    for (int i = 0; i < 8; ++i) {
        writes.push_back(other->write(QStringLiteral("server-%1").arg(i), QStringLiteral("org-%1").arg(i)));
    }
    for (auto& write : writes) {
        runTask(std::move(write));
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(read(other, QStringLiteral("server-%1").arg(i)), QStringLiteral("org-%1").arg(i));
    }
}

// Operations reach the file in the order they were issued: of two writes in flight the later
// one wins, and a read issued after a write sees it.
TEST_F(OrganizationStoreTest, OperationsInFlightTakeEffectInTheOrderIssued) {
    auto text = [](const std::optional<QString>& account) {
        return account.value_or(QStringLiteral("(none)")).toStdString();
    };
    for (int round = 0; round < 20; ++round) {
        const std::string expected = "later-" + std::to_string(round);
        auto earlier = store->write(kServer, QStringLiteral("earlier-%1").arg(round));
        auto later = store->write(kServer, QString::fromStdString(expected));
        auto seen = store->read(kServer);
        runTask(std::move(earlier));
        runTask(std::move(later));
        EXPECT_EQ(text(runTask(std::move(seen))), expected);
        EXPECT_EQ(text(read(store, kServer)), expected);
    }
}

TEST_F(OrganizationStoreTest, UnusableFolderOrFileIsReportedNotFatal) {
    // A folder whose parent is a regular file cannot be made (even as root).
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto blocked = std::make_shared<SqliteOrganizationStore>(blocker.fileName());
    EXPECT_EQ(failureOf(blocked->read(kServer)).message(), OrganizationStoreText::kFolderNotCreated);
    EXPECT_EQ(failureOf(blocked->write(kServer, QStringLiteral("棠栖"))).message(),
              OrganizationStoreText::kFolderNotCreated);

    auto nowhere = std::make_shared<SqliteOrganizationStore>(QString());
    EXPECT_EQ(failureOf(nowhere->read(kServer)).message(), OrganizationStoreText::kNoDataFolder);

    // A damaged file is reported and left alone.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("movik")));
    QFile damaged(store->databasePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    const QByteArray garbage(4096, 'x');
    damaged.write(garbage);
    damaged.close();
    EXPECT_EQ(failureOf(store->read(kServer)).message(), OrganizationStoreText::kOpenFailed);
    EXPECT_EQ(failureOf(store->write(kServer, QStringLiteral("棠栖"))).message(), OrganizationStoreText::kOpenFailed);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), garbage);
}
