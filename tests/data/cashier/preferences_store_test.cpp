// The preferences store on real files: values come back as written, keys keep apart what
// QSettings would merge, work is done in the order it was started, and a refused or unreadable
// file fails the operation instead of passing for "nothing stored".
#include "core/foundation/app_failure.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "data/repositories/preferences_payment_lookup_store.h"
#include "data/repositories/preferences_retail_request_store.h"
#include "data/repositories/preferences_store.h"
#include "data/storage/folder_sync_log.h"
#include "domain/entities/online_order.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

std::shared_ptr<PreferencesStore> storeIn(const QString& folder) { return std::make_shared<PreferencesStore>(folder); }

// Whether the task fails with a storage error (and not with an AppFailure).
template <typename T>
bool failsWithStorageError(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const PreferencesStoreError&) {
        return true;
    } catch (const AppFailure&) {
        ADD_FAILURE() << "a storage failure must not read as an AppFailure";
        return false;
    }
    return false;
}

} // namespace

TEST(PreferencesStore, ValuesAndKeysComeBackExactlyFromAFreshStoreOnTheSameFile) {
    QTemporaryDir folder;
    auto store = storeIn(folder.path());
    EXPECT_EQ(store->filePath(), QDir(folder.path()).filePath(QStringLiteral("preferences.ini")));
    EXPECT_EQ(runTask(store->read(QStringLiteral("absent"))), std::nullopt);

    // Keys QSettings would split into groups or, on Windows, fold by case; values it would read
    // as lists, variants or trimmed text if they were not escaped.
    const std::vector<std::pair<QString, QString>> entries{
        {QStringLiteral("movik.payment.lookup.v1.WyJodHRw"), QStringLiteral("1001")},
        {QStringLiteral("movik.payment.lookup.v1.wyjodhrw"), QStringLiteral("lower case key")},
        {QStringLiteral("a/b"), QStringLiteral("slash")},
        {QStringLiteral("a\\b"), QStringLiteral("backslash")},
        {QStringLiteral("门店/键"), QStringLiteral("中文，值")},
        {QStringLiteral("list"), QStringLiteral("a, b; c = d")},
        {QStringLiteral("spaces"), QStringLiteral("  both ends  ")},
        {QStringLiteral("variant"), QStringLiteral("@Variant(x)")},
        {QStringLiteral("lines"), QStringLiteral("one\ntwo\t\"three\"")},
        {QStringLiteral("empty"), QString()},
    };
    for (const auto& [key, value] : entries) {
        runTask(store->write(key, value));
    }

    auto fresh = storeIn(folder.path());
    for (const auto& [key, value] : entries) {
        const auto read = runTask(fresh->read(key));
        ASSERT_TRUE(read.has_value()) << key.toStdString();
        EXPECT_EQ(*read, value) << key.toStdString();
    }

    // Every key sits in one section, in a form without capitals or separators.
    QFile file(store->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int sections = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith('[')) {
            ++sections;
            continue;
        }
        const QByteArray key = line.left(line.indexOf('='));
        EXPECT_EQ(key, key.toLower()) << line.constData();
        EXPECT_FALSE(key.contains('/') || key.contains('\\') || key.contains('%')) << line.constData();
    }
    EXPECT_EQ(sections, 1);

    runTask(store->remove(QStringLiteral("a/b")));
    runTask(store->remove(QStringLiteral("never there")));
    EXPECT_EQ(runTask(fresh->read(QStringLiteral("a/b"))), std::nullopt);
    EXPECT_EQ(runTask(fresh->read(QStringLiteral("a\\b"))), QStringLiteral("backslash"));
}

TEST(PreferencesStore, OperationsTakeEffectInTheOrderTheyWereStarted) {
    QTemporaryDir folder;
    auto store = storeIn(folder.path());
    const QString key = QStringLiteral("movik.retail.request.k");
    std::vector<QCoro::Task<void>> started;
    for (int i = 0; i < 40; ++i) {
        started.push_back(i == 20 ? store->remove(key) : store->write(key, QString::number(i)));
    }
    QCoro::Task<std::optional<QString>> reading = store->read(key);
    for (auto& task : started) {
        runTask(std::move(task));
    }
    EXPECT_EQ(runTask(std::move(reading)), QStringLiteral("39")) << "the read started last sees the last write";
    EXPECT_EQ(runTask(storeIn(folder.path())->read(key)), QStringLiteral("39"));
}

TEST(PreferencesStore, AFolderThatCannotBeMadeRefusesEveryOperation) {
    QTemporaryDir folder;
    // Tests run as root, for whom no folder is read-only: the parent is a regular file instead.
    const QString blocker = folder.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto store = storeIn(blocker + QStringLiteral("/movik"));

    EXPECT_TRUE(failsWithStorageError(store->write(QStringLiteral("k"), QStringLiteral("1"))));
    // "Not a folder" on the way is no proof that nothing is stored.
    EXPECT_TRUE(failsWithStorageError(store->read(QStringLiteral("k"))));
    EXPECT_TRUE(failsWithStorageError(store->remove(QStringLiteral("k"))));
}

namespace {

// Takes away root's right to ignore permission bits while it lives (tests run as root): the
// effective user becomes "nobody" for every thread of the process, the store's worker included.
class WithoutRootRights {
  public:
    WithoutRootRights() : switched_(::geteuid() == 0 && ::seteuid(65534) == 0) {}
    ~WithoutRootRights() {
        if (switched_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

  private:
    bool switched_;
};

} // namespace

// Only a file the file system says does not exist reads as "nothing stored". When the check
// itself fails (no search permission on the folder, a link that leads nowhere or to itself),
// reads, writes and removals fail, and the records on disk stay as they were.
TEST(PreferencesStore, OnlyAFileThatDoesNotExistReadsAsNothingStored) {
    enum class Setup { NoFile, UnsearchableFolder, LinkToNothing, FolderLinkLoop };
    for (const Setup setup : {Setup::NoFile, Setup::UnsearchableFolder, Setup::LinkToNothing, Setup::FolderLinkLoop}) {
        SCOPED_TRACE(static_cast<int>(setup));
        QTemporaryDir root;
        const QString folder = root.filePath(setup == Setup::FolderLinkLoop ? QStringLiteral("loop") : QStringLiteral("movik"));
        if (setup == Setup::UnsearchableFolder) {
            auto keeping = storeIn(folder);
            for (const char* key : {"movik.a", "movik.b", "movik.c"}) {
                runTask(keeping->write(QString::fromLatin1(key), QStringLiteral("kept")));
            }
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0600), 0);
        } else if (setup == Setup::LinkToNothing) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::link(QStringLiteral("gone.ini"), QDir(folder).filePath(PreferencesStore::kFileName)));
        } else if (setup == Setup::FolderLinkLoop) {
            ASSERT_TRUE(QFile::link(QStringLiteral("loop"), folder));
        }

        auto store = storeIn(folder);
        {
            std::optional<WithoutRootRights> unprivileged;
            if (setup == Setup::UnsearchableFolder) {
                unprivileged.emplace();
            }
            if (setup == Setup::NoFile) {
                EXPECT_EQ(runTask(store->read(QStringLiteral("movik.a"))), std::nullopt);
                runTask(store->remove(QStringLiteral("movik.a")));
                runTask(store->write(QStringLiteral("movik.new"), QStringLiteral("1")));
            } else {
                EXPECT_TRUE(failsWithStorageError(store->read(QStringLiteral("movik.a"))));
                EXPECT_TRUE(failsWithStorageError(store->remove(QStringLiteral("movik.a"))));
                EXPECT_TRUE(failsWithStorageError(store->write(QStringLiteral("movik.new"), QStringLiteral("1"))));
            }
        }

        if (setup == Setup::UnsearchableFolder) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
            auto fresh = storeIn(folder);
            for (const char* key : {"movik.a", "movik.b", "movik.c"}) {
                EXPECT_EQ(runTask(fresh->read(QString::fromLatin1(key))), QStringLiteral("kept")) << key;
            }
            EXPECT_EQ(runTask(fresh->read(QStringLiteral("movik.new"))), std::nullopt);
        }
    }
}

// A write counts once the rename is durable: the folder is synced after the file is in place,
// and a folder that cannot be synced fails the write like any other write failure.
TEST(PreferencesStore, AWriteSyncsTheFolderAfterTheFileIsInPlaceAndFailsWithTheSync) {
    QTemporaryDir folder;
    const QString own = QDir(folder.path()).absolutePath();
    struct Seen {
        std::mutex mutex;
        QStringList folders;
        QStringList texts; // the file as it stood when its folder was synced
        bool fail = false;
    };
    auto seen = std::make_shared<Seen>();
    // Every folder counts as the program's own here, so the first write syncs the whole way.
    auto store = std::make_shared<PreferencesStore>(folder.path(), [seen, own](const QString& synced) {
        std::lock_guard lock(seen->mutex);
        seen->folders += synced;
        if (synced == own) {
            QFile file(QDir(synced).filePath(PreferencesStore::kFileName));
            seen->texts += file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }
        return !seen->fail;
    }, QDir::rootPath());

    runTask(store->write(QStringLiteral("movik.a"), QStringLiteral("first")));
    runTask(store->remove(QStringLiteral("movik.a")));
    runTask(store->remove(QStringLiteral("movik.a"))); // nothing to remove: nothing written
    {
        std::lock_guard lock(seen->mutex);
        // Before the first write of the run the way to the folder is synced (see
        // AFolderWhoseParentSyncFailedIsSyncedByTheNextWrite).
        EXPECT_EQ(lines(seen->folders), lines(parentsDownTo(own) + QStringList({own, own})));
        ASSERT_EQ(seen->texts.size(), 2);
        EXPECT_TRUE(seen->texts[0].contains(QStringLiteral("movik.a=first"))) << seen->texts[0].toStdString();
        EXPECT_FALSE(seen->texts[1].contains(QStringLiteral("movik.a"))) << seen->texts[1].toStdString();
        seen->fail = true;
    }
    EXPECT_TRUE(failsWithStorageError(store->write(QStringLiteral("movik.b"), QStringLiteral("second"))));
}

// A folder the write had to make is an entry in its parent, and survives a power cut only once
// that parent is synced: each parent that gained a folder is synced, outermost first, before the
// file's own folder.
TEST(PreferencesStore, AWriteSyncsTheParentOfEveryFolderItMade) {
    QTemporaryDir root;
    const QString top = QDir(root.path()).absolutePath();
    FolderSyncLog log;
    // Every folder counts as the program's own here, so the first write syncs the whole way.
    auto store =
        std::make_shared<PreferencesStore>(top + QStringLiteral("/movik/a/b"), log.sync(), QDir::rootPath());

    runTask(store->write(QStringLiteral("movik.k"), QStringLiteral("1")));
    runTask(store->write(QStringLiteral("movik.k"), QStringLiteral("2")));
    EXPECT_EQ(lines(log.synced()),
              lines(parentsDownTo(top) + QStringList({top, top + QStringLiteral("/movik"), top + QStringLiteral("/movik/a"),
                                                      top + QStringLiteral("/movik/a/b"), top + QStringLiteral("/movik/a/b")})));

    // A parent that cannot be synced fails the write, like the file's own folder.
    log.setFailing(top, true);
    auto elsewhere = std::make_shared<PreferencesStore>(top + QStringLiteral("/other/b"), log.sync());
    EXPECT_TRUE(failsWithStorageError(elsewhere->write(QStringLiteral("movik.k"), QStringLiteral("1"))));
}

// When the sync of a new folder's parent fails, the write fails but the folder stays made (as it
// does when a run is killed between the two). The next write syncs that parent before it
// reports success, and the first write of the next run syncs the whole way to its folder.
TEST(PreferencesStore, AFolderWhoseParentSyncFailedIsSyncedByTheNextWrite) {
    QTemporaryDir root;
    const QString top = QDir(root.path()).absolutePath();
    const QString folder = top + QStringLiteral("/movik/a");
    FolderSyncLog log;
    auto store = std::make_shared<PreferencesStore>(folder, log.sync());
    log.setFailing(top + QStringLiteral("/movik"), true);
    EXPECT_TRUE(failsWithStorageError(store->write(QStringLiteral("movik.k"), QStringLiteral("1"))));
    ASSERT_TRUE(QFileInfo(folder).isDir());

    log.setFailing(top + QStringLiteral("/movik"), false);
    log.clear();
    runTask(store->write(QStringLiteral("movik.k"), QStringLiteral("2")));
    EXPECT_EQ(lines(log.synced()), lines({top + QStringLiteral("/movik"), folder}));
    log.clear();
    runTask(store->write(QStringLiteral("movik.k"), QStringLiteral("3")));
    EXPECT_EQ(lines(log.synced()), lines({folder})) << "known synced in this run";

    // Every folder counts as the program's own in the next run, which syncs the whole way.
    FolderSyncLog nextRun;
    runTask(std::make_shared<PreferencesStore>(folder, nextRun.sync(), QDir::rootPath())
                ->write(QStringLiteral("movik.k"), QStringLiteral("4")));
    EXPECT_EQ(lines(nextRun.synced()), lines(parentsDownTo(folder) + QStringList({folder})));
    EXPECT_EQ(runTask(storeIn(folder)->read(QStringLiteral("movik.k"))), QStringLiteral("4"));
}

// A home whose parent others may pass through but not list (mode 0711) cannot be opened for
// reading, so that parent cannot be synced. Nothing needs it: a write syncs the folders it made,
// each into its parent, and its own folder, but never a folder above the first one it found
// standing outside its own. The next run finds its folder standing and syncs it into its parent
// once, as a killed run may have left that undone.
TEST(PreferencesStore, AFolderAboveTheFirstOneFoundStandingIsNeverSynced) {
    QTemporaryDir root;
    const QString home = QDir(root.path()).absolutePath() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkdir(home));
    const QString company = home + QStringLiteral("/.local/share/com.movik");
    const QString folder = company + QStringLiteral("/movik_pos");
    FolderSyncLog log;
    log.setFailingFrom(root.path());
    auto store = std::make_shared<PreferencesStore>(folder, log.sync());
    runTask(store->write(QStringLiteral("movik.k"), QStringLiteral("1")));
    EXPECT_EQ(lines(log.synced()), lines({home, home + QStringLiteral("/.local"), home + QStringLiteral("/.local/share"),
                                          company, folder}));

    FolderSyncLog nextRun;
    nextRun.setFailingFrom(root.path());
    auto again = std::make_shared<PreferencesStore>(folder, nextRun.sync());
    runTask(again->write(QStringLiteral("movik.k"), QStringLiteral("2")));
    runTask(again->write(QStringLiteral("movik.k"), QStringLiteral("3")));
    EXPECT_EQ(lines(nextRun.synced()), lines({company, folder, folder}));

    // Given the root of the program's folders, as the program's own store is, the store syncs
    // each of its folders found standing into its parent, up to that root.
    FolderSyncLog withRoot;
    withRoot.setFailingFrom(root.path());
    runTask(std::make_shared<PreferencesStore>(folder, withRoot.sync(), company)
                ->write(QStringLiteral("movik.k"), QStringLiteral("4")));
    EXPECT_EQ(lines(withRoot.synced()), lines({home + QStringLiteral("/.local/share"), company, folder}));
    EXPECT_EQ(runTask(storeIn(folder)->read(QStringLiteral("movik.k"))), QStringLiteral("4"));
}

// A kill between writing the temporary file and the rename leaves the temporary file behind. The
// first write of a run removes those of processes that have ended, and nothing else: not a live
// process's, and no file whose name is not exactly the temporary name of the preferences file.
TEST(PreferencesStore, TheFirstWriteRemovesTemporaryFilesOfEndedProcessesOnly) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const QString dead = QString::number(ended);
    const QString running = QString::number(::getppid());
    const QString own = QString::number(::getpid());

    QTemporaryDir folder;
    const auto plant = [&folder](const QString& name) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("[General]\nmovik.k=half written");
    };
    const QString abandoned = QStringLiteral("preferences.ini.tmp-") + dead + QStringLiteral("-81234567-1");
    const QStringList kept{
        QStringLiteral("preferences.ini.tmp-") + running + QStringLiteral("-81234567-1"),
        QStringLiteral("preferences.ini.tmp-") + own + QStringLiteral("-81234567-2"),
        QStringLiteral("preferences.ini.tmp-") + dead + QStringLiteral("-81234567"),
        QStringLiteral("preferences.ini.tmp-") + dead + QStringLiteral("-81234567-1.bak"),
        QStringLiteral("preferences.ini.tmp-") + dead + QStringLiteral("-081234567-1"),
        QStringLiteral("preferences.ini.tmp-+") + dead + QStringLiteral("-81234567-1"),
        QStringLiteral("preferences.ini.tmp-x") + dead + QStringLiteral("-81234567-1"),
        QStringLiteral("preferences.ini.tmp--81234567-1"),
        QStringLiteral("preferences.ini.tmp-0-81234567-1"),
        QStringLiteral("preferences.ini.tmp-99999999999999999999999-1-1"),
        QStringLiteral("other.ini.tmp-") + dead + QStringLiteral("-81234567-1"),
        QStringLiteral("xpreferences.ini.tmp-") + dead + QStringLiteral("-81234567-1"),
    };
    plant(abandoned);
    for (const QString& name : kept) {
        plant(name);
    }
    // A folder of the right name is not a temporary file either.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("preferences.ini.tmp-") + dead + QStringLiteral("-81234567-3")));

    auto store = storeIn(folder.path());
    runTask(store->write(QStringLiteral("movik.k"), QStringLiteral("1")));
    QStringList expected = kept;
    expected += QStringLiteral("preferences.ini.tmp-") + dead + QStringLiteral("-81234567-3");
    expected += QStringLiteral("preferences.ini");
    QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.removeAll(QStringLiteral("preferences.ini.lock")); // QLockFile's, gone or not
    left.sort();
    expected.sort();
    EXPECT_EQ(left.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(runTask(storeIn(folder.path())->read(QStringLiteral("movik.k"))), QStringLiteral("1"));

    // Only the first write of a run looks.
    plant(abandoned);
    runTask(store->write(QStringLiteral("movik.k"), QStringLiteral("2")));
    EXPECT_TRUE(QFile::exists(folder.filePath(abandoned)));
}

TEST(PreferencesStore, AFileThatCannotBeReadFailsReadsAndIsNeverWrittenOver) {
    QTemporaryDir folder;
    auto store = storeIn(folder.path());
    // Where the file should be stands a folder holding something: unreadable as a file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("preferences.ini/inside")));

    EXPECT_TRUE(failsWithStorageError(store->read(QStringLiteral("k"))));
    EXPECT_TRUE(failsWithStorageError(store->write(QStringLiteral("k"), QStringLiteral("1"))));
    EXPECT_TRUE(failsWithStorageError(store->remove(QStringLiteral("k"))));
    EXPECT_TRUE(QDir(store->filePath()).exists(QStringLiteral("inside")));
}

namespace {

// The kinds of record that share the preferences file, each saving and reading its n-th record
// (another operator or store for each n) through its own store.
enum class RecordKind { Plain, RetailRequest, PaymentLookup, PrintAttempt };

const QString kBaseUrl = QStringLiteral("https://api.movik.cn/admin-api");

QString operatorOf(int n) { return QString::number(1001 + n % 2); }
QString storeOf(int n) { return QStringLiteral("门店") + QString::number(n / 2); }
QString recordOf(int n) { return QString::number(90001 + n); }

OnlinePrintAttempt attemptOf(int n) {
    return OnlinePrintAttempt{QStringLiteral("pos-receipt-") + recordOf(n), recordOf(n), QStringLiteral("D-1"),
                              QStringLiteral("T-1"), QStringLiteral("CASHIER"), QStringLiteral("补打")};
}

QCoro::Task<void> saveRecord(RecordKind kind, std::shared_ptr<PreferencesStore> preferences, int n) {
    switch (kind) {
    case RecordKind::Plain: {
        QCoro::Task<void> writing = preferences->write(QStringLiteral("record/") + QString::number(n), recordOf(n));
        co_await std::move(writing);
        break;
    }
    case RecordKind::RetailRequest: {
        auto store = std::make_shared<PreferencesRetailRequestStore>(
            preferences, PreferencesRetailRequestStore::scopeFor(kBaseUrl, QStringLiteral("1"), operatorOf(n), storeOf(n)));
        QCoro::Task<void> writing = store->save(recordOf(n));
        co_await std::move(writing);
        break;
    }
    case RecordKind::PaymentLookup: {
        auto store = std::make_shared<PreferencesPaymentLookupStore>(
            preferences, kBaseUrl, operatorOf(n), QStringLiteral("1"), PreferencesPaymentLookupStore::kCollectionPurpose,
            storeOf(n));
        QCoro::Task<void> writing = store->save(recordOf(n));
        co_await std::move(writing);
        break;
    }
    case RecordKind::PrintAttempt: {
        auto store = std::make_shared<PreferencesOnlineAttemptStore>(
            preferences, PreferencesOnlineAttemptStore::scopeFor(kBaseUrl, QStringLiteral("1"), operatorOf(n)));
        QCoro::Task<void> writing = store->save(storeOf(n), attemptOf(n));
        co_await std::move(writing);
        break;
    }
    }
}

// The record as its store reads it back: the stored id, or the print attempt's request key.
QCoro::Task<std::optional<QString>> loadRecord(RecordKind kind, std::shared_ptr<PreferencesStore> preferences, int n) {
    switch (kind) {
    case RecordKind::Plain: {
        QCoro::Task<std::optional<QString>> reading = preferences->read(QStringLiteral("record/") + QString::number(n));
        co_return co_await std::move(reading);
    }
    case RecordKind::RetailRequest: {
        auto store = std::make_shared<PreferencesRetailRequestStore>(
            preferences, PreferencesRetailRequestStore::scopeFor(kBaseUrl, QStringLiteral("1"), operatorOf(n), storeOf(n)));
        QCoro::Task<std::optional<QString>> reading = store->load();
        co_return co_await std::move(reading);
    }
    case RecordKind::PaymentLookup: {
        auto store = std::make_shared<PreferencesPaymentLookupStore>(
            preferences, kBaseUrl, operatorOf(n), QStringLiteral("1"), PreferencesPaymentLookupStore::kCollectionPurpose,
            storeOf(n));
        QCoro::Task<std::optional<QString>> reading = store->load();
        co_return co_await std::move(reading);
    }
    case RecordKind::PrintAttempt: {
        auto store = std::make_shared<PreferencesOnlineAttemptStore>(
            preferences, PreferencesOnlineAttemptStore::scopeFor(kBaseUrl, QStringLiteral("1"), operatorOf(n)));
        QCoro::Task<std::optional<OnlinePrintAttempt>> reading =
            store->load(storeOf(n), recordOf(n), QStringLiteral("CASHIER"));
        const std::optional<OnlinePrintAttempt> attempt = co_await std::move(reading);
        co_return attempt ? std::optional<QString>(attempt->requestKey) : std::nullopt;
    }
    }
    co_return std::nullopt;
}

std::string expectedOf(RecordKind kind, int n) {
    return (kind == RecordKind::PrintAttempt ? attemptOf(n).requestKey : recordOf(n)).toStdString();
}

// What a read gave, readable in a failure message.
std::string shown(const std::optional<QString>& value) { return value ? value->toStdString() : "(none)"; }

} // namespace

// The file cannot be read for one operation (a folder stands where it was), then comes back
// unchanged: same bytes, size and modification time. Every record on disk must read again, and
// the next write must keep them all.
TEST(PreferencesStore, RecordsSurviveAFileThatWasUnreadableForOneOperation) {
    for (const RecordKind kind :
         {RecordKind::Plain, RecordKind::RetailRequest, RecordKind::PaymentLookup, RecordKind::PrintAttempt}) {
        SCOPED_TRACE(static_cast<int>(kind));
        QTemporaryDir folder;
        auto preferences = storeIn(folder.path());
        for (int n = 0; n < 3; ++n) {
            runTask(saveRecord(kind, preferences, n));
        }

        const QString path = preferences->filePath();
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        const QDateTime modified = QFileInfo(path).lastModified();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir(folder.path()).mkpath(PreferencesStore::kFileName + QStringLiteral("/inside")));
        EXPECT_ANY_THROW(runTask(loadRecord(kind, preferences, 0)));

        ASSERT_TRUE(QDir(path).removeRecursively());
        QFile restored(path);
        ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
        ASSERT_EQ(restored.write(bytes), bytes.size());
        ASSERT_TRUE(restored.flush());
        ASSERT_TRUE(restored.setFileTime(modified, QFileDevice::FileModificationTime));
        restored.close();
        ASSERT_EQ(QFileInfo(path).lastModified(), modified);

        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(shown(runTask(loadRecord(kind, preferences, n))), expectedOf(kind, n)) << n;
        }
        runTask(saveRecord(kind, preferences, 3));
        auto fresh = storeIn(folder.path());
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(shown(runTask(loadRecord(kind, fresh, n))), expectedOf(kind, n)) << n;
        }
    }
}

// The child half of the crash test below: saves an id, says so at once and waits to be killed.
TEST(PreferencesStoreCrash, ChildSavesAndWaitsToBeKilled) {
    const QString folder = qEnvironmentVariable("MOVIK_PREFERENCES_CHILD_FOLDER");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "runs only as the child of WriteSurvivesAKillRightAfterSaveReturns";
    }
    auto lookup = std::make_shared<PreferencesPaymentLookupStore>(
        storeIn(folder), QStringLiteral("https://api.movik.cn/admin-api"), QStringLiteral("1001"), QStringLiteral("1"));
    runTask(lookup->save(QStringLiteral("9223372036854775807")));
    std::fputs("preferences-saved\n", stdout);
    std::fflush(stdout);
    QThread::sleep(60);
    FAIL() << "should have been killed";
}

TEST(PreferencesStoreCrash, WriteSurvivesAKillRightAfterSaveReturns) {
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOVIK_PREFERENCES_CHILD_FOLDER"), folder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PreferencesStoreCrash.ChildSavesAndWaitsToBeKilled")});
    ASSERT_TRUE(child.waitForStarted(10000));

    QByteArray output;
    while (!output.contains("preferences-saved\n")) {
        ASSERT_TRUE(child.waitForReadyRead(20000)) << output.constData();
        output += child.readAllStandardOutput();
    }
    child.kill(); // SIGKILL: no destructor, no flush, no clean exit
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    auto lookup = std::make_shared<PreferencesPaymentLookupStore>(
        storeIn(folder.path()), QStringLiteral("https://api.movik.cn/admin-api"), QStringLiteral("1001"),
        QStringLiteral("1"));
    EXPECT_EQ(runTask(lookup->load()), QStringLiteral("9223372036854775807"));
}
