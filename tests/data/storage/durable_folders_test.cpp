// The program's folders: made with every folder on the way, each of its own synced into its
// parent once in a run, and made and synced again when it has gone; above its root only the
// folders it made are synced, and nothing above the first folder it found standing there.
#include "data/storage/durable_folders.h"
#include "data/storage/folder_sync_log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace testing_support;

// Every folder counts as the program's own here (its root is the root of the file system).
TEST(DurableFolders, EachFolderIsSyncedIntoItsParentOnceInARunAndAgainWhenMadeAgain) {
    QTemporaryDir root;
    const QString top = QDir(root.path()).absolutePath();
    const QString all = QDir::rootPath();
    FolderSyncLog log;
    DurableFolders folders(log.sync());

    ASSERT_TRUE(folders.make(top + QStringLiteral("/a/b"), all));
    EXPECT_TRUE(QFileInfo(top + QStringLiteral("/a/b")).isDir());
    EXPECT_EQ(lines(log.synced()), lines(parentsDownTo(top + QStringLiteral("/a/b"))));

    // A folder beside it: only the new one is synced into its parent, which is known synced.
    log.clear();
    ASSERT_TRUE(folders.make(top + QStringLiteral("/a/c/"), all));
    EXPECT_EQ(lines(log.synced()), lines({top + QStringLiteral("/a")}));
    log.clear();
    ASSERT_TRUE(folders.make(top + QStringLiteral("/a/b"), all));
    EXPECT_EQ(lines(log.synced()), "");

    // Removed by someone else: made again, and synced again.
    ASSERT_TRUE(QDir(top + QStringLiteral("/a")).removeRecursively());
    ASSERT_TRUE(folders.make(top + QStringLiteral("/a/b"), all));
    EXPECT_EQ(lines(log.synced()), lines({top, top + QStringLiteral("/a")}));

    // A file in the way is no folder.
    QFile blocker(top + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(folders.make(blocker.fileName(), all));
    EXPECT_FALSE(folders.make(blocker.fileName() + QStringLiteral("/b"), all));
    EXPECT_FALSE(folders.make(QString(), all));
}

namespace {

// The program's folders in a home that stands already, whose parent (and everything above it)
// cannot be opened for reading, so cannot be synced: a parent of the home that others may pass
// through but not list.
class DurableFoldersInAHome : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkdir(home));
        log.setFailingFrom(temporary.path());
    }

    QTemporaryDir temporary;
    const QString home = QDir(temporary.path()).absolutePath() + QStringLiteral("/home");
    const QString local = home + QStringLiteral("/.local");
    const QString share = local + QStringLiteral("/share");
    const QString root = share + QStringLiteral("/com.movik"); // the program's own from here down
    const QString data = root + QStringLiteral("/movik_pos");
    FolderSyncLog log;
};

} // namespace

// Each folder made is synced into its parent, the home that was found only as the parent of the
// folder made in it. The next run finds them all standing: the program's own are synced into
// their parents once (a killed run may have left that undone), and the folders above its root,
// which it did not make, are not.
TEST_F(DurableFoldersInAHome, AboveTheRootOnlyTheFoldersMadeAreSyncedAndTheProgramsOwnOnceInARun) {
    DurableFolders folders(log.sync());
    ASSERT_TRUE(folders.make(data + QStringLiteral("/movik"), root));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/movik")).isDir());
    EXPECT_EQ(lines(log.synced()), lines({home, local, share, root, data}));

    log.clear();
    DurableFolders nextRun(log.sync());
    ASSERT_TRUE(nextRun.make(data + QStringLiteral("/movik"), root));
    ASSERT_TRUE(nextRun.make(data + QStringLiteral("/movik"), root));
    ASSERT_TRUE(nextRun.make(data, root));
    EXPECT_EQ(lines(log.synced()), lines({share, root, data}));

    // A root that does not hold the folder counts as the folder itself.
    log.clear();
    DurableFolders elsewhere(log.sync());
    ASSERT_TRUE(elsewhere.make(data, home + QStringLiteral("/other")));
    EXPECT_EQ(lines(log.synced()), lines({root}));
}

// A folder this run made above the root, whose parent could not be synced, is synced by the
// next call, though that call finds it standing; what the failed call synced is not synced again.
TEST_F(DurableFoldersInAHome, AFolderMadeAboveTheRootWhoseParentSyncFailedIsSyncedByTheNextCall) {
    DurableFolders folders(log.sync());
    log.setFailing(local, true);
    EXPECT_FALSE(folders.make(data, root));
    EXPECT_TRUE(QFileInfo(share).isDir());
    EXPECT_FALSE(QFileInfo::exists(root));

    log.setFailing(local, false);
    log.clear();
    ASSERT_TRUE(folders.make(data, root));
    EXPECT_EQ(lines(log.synced()), lines({local, share, root}));
}

TEST(DurableFolders, TheProgramsRootIsTheOrganisationsFolderThatHoldsItsDataFolder) {
    const QString organisation = QCoreApplication::organizationName();
    ASSERT_FALSE(organisation.isEmpty());
    const QString base = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/nowhere");
    const QString company = base + QLatin1Char('/') + organisation;
    const struct {
        QString dataFolder;
        QString root;
    } cases[] = {
        {company + QStringLiteral("/movik_pos"), company},
        {company + QStringLiteral("/movik_pos/"), company},
        {company, company}, // an application without a name of its own
        {base + QStringLiteral("/other/movik_pos"), base + QStringLiteral("/other/movik_pos")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DurableFolders::programRoot(c.dataFolder), c.root) << c.dataFolder.toStdString();
    }

    // Where this platform puts the application's data.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(DurableFolders::programRoot(appData), QFileInfo(appData).absolutePath()) << appData.toStdString();
}
