// The program's folders: made with every folder on the way, each synced into its parent once in
// a run, and made and synced again when it has gone.
#include "data/storage/durable_folders.h"
#include "data/storage/folder_sync_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace testing_support;

TEST(DurableFolders, EachFolderIsSyncedIntoItsParentOnceInARunAndAgainWhenMadeAgain) {
    QTemporaryDir root;
    const QString top = QDir(root.path()).absolutePath();
    FolderSyncLog log;
    DurableFolders folders(log.sync());

    ASSERT_TRUE(folders.make(top + QStringLiteral("/a/b")));
    EXPECT_TRUE(QFileInfo(top + QStringLiteral("/a/b")).isDir());
    EXPECT_EQ(lines(log.synced()), lines(parentsDownTo(top + QStringLiteral("/a/b"))));

    // A folder beside it: only the new one is synced into its parent, which is known synced.
    log.clear();
    ASSERT_TRUE(folders.make(top + QStringLiteral("/a/c/")));
    EXPECT_EQ(lines(log.synced()), lines({top + QStringLiteral("/a")}));
    log.clear();
    ASSERT_TRUE(folders.make(top + QStringLiteral("/a/b")));
    EXPECT_EQ(lines(log.synced()), "");

    // Removed by someone else: made again, and synced again.
    ASSERT_TRUE(QDir(top + QStringLiteral("/a")).removeRecursively());
    ASSERT_TRUE(folders.make(top + QStringLiteral("/a/b")));
    EXPECT_EQ(lines(log.synced()), lines({top, top + QStringLiteral("/a")}));

    // A file in the way is no folder.
    QFile blocker(top + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(folders.make(blocker.fileName()));
    EXPECT_FALSE(folders.make(blocker.fileName() + QStringLiteral("/b")));
    EXPECT_FALSE(folders.make(QString()));
}
