/*
 * Remembers one organisation account per server in a SQLite file, with the disk work moved off the
 * calling thread. `read` and `write` resolve the path, queue a closure on the store's
 * single-thread pool and await an Outcome. The closure makes the folder, opens a fresh connection,
 * prepares the table if needed and runs one statement. Failures travel back as text in the Outcome
 * and become an AppFailure only in the awaiting coroutine. The closures hold copies of the path,
 * root, folders pointer and arguments, so they touch no member of the store.
 */
#include "data/repositories/sqlite_organization_store.h"

#include "core/foundation/app_failure.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <functional>
#include <utility>

namespace {

const QString kFolderName = QStringLiteral("movik");
const QString kFileName = QStringLiteral("login_preferences.sqlite");
// Must stay non-zero: a new SQLite file reports 0, which is how prepareSchema recognises it.
constexpr int kSchemaVersion = 1;

// What a worker hands back: no exception crosses the thread.
struct Outcome {
    // Empty after a failure and also for a server without a row; `failure` tells the two apart.
    std::optional<QString> account;
    QString failure; // empty: success
};

// Qt keeps connections in a process-wide registry by name, and adding a name in use replaces the
// older connection. The static atomic counter keeps names distinct across stores and threads: the
// first call gives "movik.organization.1".
QString uniqueConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("movik.organization.%1").arg(++counter);
}

// Makes the table when the database is new (version 0); a database of another version is left
// as it is. Done under a write lock so that two first operations do not race.
bool prepareSchema(QSqlDatabase& database) {
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        return false;
    }
    if (query.value(0).toInt() != 0) {
        return true;
    }
    query.finish();
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    // The version was read before the lock was taken, so another connection may have made the
    // table meanwhile. IF NOT EXISTS and writing the same version again make that second pass
    // harmless. Table and version commit together, so neither appears without the other.
    const bool created =
        query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS organization_preferences ("
                                  "server TEXT NOT NULL PRIMARY KEY, "
                                  "organization_account TEXT NOT NULL)")) &&
        query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) &&
        query.exec(QStringLiteral("COMMIT"));
    if (!created) {
        // Also reached when COMMIT itself fails, which can leave the transaction open.
        query.exec(QStringLiteral("ROLLBACK"));
    }
    return created;
}

// Opens the database at `path` on a connection of this thread, runs `statement` and closes the
// database again, whatever happened.
template <typename Statement>
Outcome withDatabase(const QString& path, const QString& root, DurableFolders& folders, Statement statement) {
    if (path.isEmpty()) {
        return {std::nullopt, OrganizationStoreText::kNoDataFolder};
    }
    // SQLite creates a missing database file, but not a missing folder.
    if (!folders.make(QFileInfo(path).absolutePath(), root)) {
        return {std::nullopt, OrganizationStoreText::kFolderNotCreated};
    }
    const QString name = uniqueConnectionName();
    Outcome outcome;
    {
        // The inner scope destroys this handle before removeDatabase, because Qt wants no live
        // QSqlDatabase or QSqlQuery on a connection being removed. The queries are locals of
        // prepareSchema and `statement`, so they are gone by then too.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        // A statement that meets another connection's lock waits up to 3000 ms before it fails as
        // busy.
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!database.open() || !prepareSchema(database)) {
            outcome.failure = OrganizationStoreText::kOpenFailed;
        } else {
            outcome = statement(database);
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return outcome;
}

// A server without a row is a success with no account, not a failure. The lambda may capture by
// reference because withDatabase runs it before returning.
Outcome readAccount(const QString& path, const QString& root, DurableFolders& folders, const QString& server) {
    return withDatabase(path, root, folders, [&server](QSqlDatabase& database) {
        QSqlQuery query(database);
        query.prepare(QStringLiteral("SELECT organization_account FROM organization_preferences "
                                     "WHERE server = ? LIMIT 1"));
        query.addBindValue(server);
        if (!query.exec()) {
            return Outcome{std::nullopt, OrganizationStoreText::kReadFailed};
        }
        if (!query.next()) {
            return Outcome{};
        }
        return Outcome{query.value(0).toString(), {}};
    });
}

// `server` is the primary key, so writing "A" and then "B" for one server leaves a single row
// holding "B". No transaction is opened here: the statement commits by itself.
Outcome writeAccount(const QString& path, const QString& root, DurableFolders& folders, const QString& server,
                     const QString& account) {
    return withDatabase(path, root, folders, [&server, &account](QSqlDatabase& database) {
        QSqlQuery query(database);
        query.prepare(QStringLiteral("INSERT OR REPLACE INTO organization_preferences "
                                     "(server, organization_account) VALUES (?, ?)"));
        query.addBindValue(server);
        query.addBindValue(account);
        if (!query.exec()) {
            return Outcome{std::nullopt, OrganizationStoreText::kWriteFailed};
        }
        return Outcome{};
    });
}

// Starts a database operation on the store's worker.
QFuture<Outcome> startOffThread(QThreadPool* worker, std::function<Outcome()> work, QString fallbackFailure) {
    return QtConcurrent::run(worker, [work = std::move(work), fallbackFailure]() -> Outcome {
        try {
            return work();
        } catch (...) {
            // The caller's text stands in for whatever was thrown, so a read and a write still
            // fail with their own messages.
            return {std::nullopt, fallbackFailure};
        }
    });
}

} // namespace

// `root_` reads the member `dataFolder_`, not the moved-from parameter; this relies on
// `dataFolder_` being declared first in the class.
SqliteOrganizationStore::SqliteOrganizationStore(QString dataFolder, DurableFolders::Sync syncFolder, QString root)
    : dataFolder_(std::move(dataFolder)), root_(root.isEmpty() ? dataFolder_ : std::move(root)),
      folders_(syncFolder ? std::make_shared<DurableFolders>(std::move(syncFolder)) : DurableFolders::ofThisRun()),
      worker_(std::make_unique<QThreadPool>()) {
    worker_->setMaxThreadCount(1);
}

SqliteOrganizationStore::~SqliteOrganizationStore() { worker_->waitForDone(); }

QString SqliteOrganizationStore::databasePath() const {
    if (dataFolder_.isEmpty()) {
        return {};
    }
    return QDir(dataFolder_).filePath(kFolderName + QLatin1Char('/') + kFileName);
}

// `self` keeps the store, and with it the pool, alive while the coroutine is suspended. An unknown
// server yields nullopt; only a failure text throws.
QCoro::Task<std::optional<QString>> SqliteOrganizationStore::read(QString server) {
    auto self = shared_from_this();
    const QString path = databasePath();
    // Started apart from the co_await: GCC 12 destroys a closure temporary of a co_await
    // expression twice.
    QFuture<Outcome> pending = startOffThread(
        worker_.get(),
        [path, root = root_, folders = folders_, server] { return readAccount(path, root, *folders, server); },
        OrganizationStoreText::kReadFailed);
    const Outcome outcome = co_await pending;
    if (!outcome.failure.isEmpty()) {
        throw AppFailure(outcome.failure);
    }
    co_return outcome.account;
}

QCoro::Task<void> SqliteOrganizationStore::write(QString server, QString organizationAccount) {
    auto self = shared_from_this();
    const QString path = databasePath();
    QFuture<Outcome> pending = startOffThread(
        worker_.get(),
        [path, root = root_, folders = folders_, server, organizationAccount] {
            return writeAccount(path, root, *folders, server, organizationAccount);
        },
        OrganizationStoreText::kWriteFailed);
    const Outcome outcome = co_await pending;
    if (!outcome.failure.isEmpty()) {
        throw AppFailure(outcome.failure);
    }
}

std::shared_ptr<OrganizationStore> createOrganizationStore() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The empty Sync makes the constructor take the folders of this run. An empty `folder` is not
    // refused here; each operation then fails with kNoDataFolder.
    return std::make_shared<SqliteOrganizationStore>(folder, DurableFolders::Sync{},
                                                     DurableFolders::programRoot(folder));
}
