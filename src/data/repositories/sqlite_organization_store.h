#pragma once

#include "data/storage/durable_folders.h"
#include "domain/repositories/organization_store.h"

#include <QString>

#include <memory>

class QThreadPool;

// Failure texts of the remembered organisation store.
namespace OrganizationStoreText {
inline const QString kNoDataFolder = QStringLiteral("找不到本机应用数据目录，组织账号无法读写。");
inline const QString kFolderNotCreated = QStringLiteral("无法创建本机数据目录，组织账号无法读写。");
inline const QString kOpenFailed = QStringLiteral("无法打开本机组织账号数据库。");
inline const QString kReadFailed = QStringLiteral("无法读取本机组织账号数据库。");
inline const QString kWriteFailed = QStringLiteral("无法写入本机组织账号数据库。");
} // namespace OrganizationStoreText

// The organisation store on SQLite: "movik/login_preferences.sqlite" in the application-data
// folder, one table `organization_preferences` (server, organization_account). The store's file
// work runs on one worker thread of its own, one operation at a time in the order issued (of two
// writes in flight the later one wins). Every operation opens its own connection there, runs its
// one statement with bound parameters and closes the database before the result comes back;
// nothing stays open between calls.
class SqliteOrganizationStore final : public OrganizationStore,
                                      public std::enable_shared_from_this<SqliteOrganizationStore> {
public:
    // `dataFolder`: the application-data folder (a temporary folder in tests); the database lies
    // in its sub-folder "movik", made when missing (see DurableFolders::make: the folders of the
    // program's run unless `syncFolder` is given, then folders of the store's own that sync with
    // it; `root`: the root of the program's own folders on the way, empty: `dataFolder` itself).
    // An empty folder fails every operation.
    explicit SqliteOrganizationStore(QString dataFolder, DurableFolders::Sync syncFolder = {}, QString root = {});
    // Waits for the file work still queued.
    ~SqliteOrganizationStore() override;

    // The full path of the database file; empty when there is no data folder.
    QString databasePath() const;

    QCoro::Task<std::optional<QString>> read(QString server) override;
    QCoro::Task<void> write(QString server, QString organizationAccount) override;

private:
    QString dataFolder_;
    QString root_;
    std::shared_ptr<DurableFolders> folders_;
    // Runs the file work: at most one thread, taking the operations in the order they came.
    std::unique_ptr<QThreadPool> worker_;
};

// The store of this platform: the SQLite store in the running program's application-data folder
// (QStandardPaths::AppDataLocation, named after the application's organisation and name), whose
// own folders start at DurableFolders::programRoot of it.
std::shared_ptr<OrganizationStore> createOrganizationStore();
