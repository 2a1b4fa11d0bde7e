#pragma once

#include "data/storage/durable_folders.h"

#include <QCoroTask>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QThreadPool;

// A read, write or removal that the file system refused. Deliberately not an AppFailure: the
// caller decides what the user is told.
class PreferencesStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key-value preferences of the application: text values under text keys, in one INI file
// in the folder it is given (the application-data folder; a temporary folder in tests), in the
// form QSettings reads and writes (see PreferencesIni). Every write-ahead store of the
// application stands on it, so a write counts only once it is on disk.
//
// The file work runs on one worker thread of the store's own, one operation after the other in
// the order they were started, and the caller awaits it; the UI thread never touches the file.
// Every operation reads the file from disk: nothing is cached, so a file that could not be read
// a moment ago is read again as soon as it is back. A write or removal changes only the lines of
// its key and replaces the file whole (a temporary file synced and renamed over it, then the
// folder synced, and before all that the folder made and synced into its parent, with the
// folders on the way to it that the program made or owns: see DurableFolders::make), so a kill
// leaves the old file or the new one and a write that returned survives a power cut. The first
// change of a store removes the temporary files that runs killed mid-write left behind (only
// those of processes that have ended). Only a file the file system says does not exist reads as
// "nothing stored": one that cannot be read, that QSettings would find malformed (a leading
// UTF-8 byte order mark aside: see PreferencesIni::parse), or whose existence cannot be checked
// fails the operation (nothing is written over it).
//
// Keys are stored in an encoded form that holds only lower-case letters, digits, ".", "-" and
// "_": "/" and "\" never act as group separators, and keys that differ only in letter case stay
// apart on Windows, where the INI keys of QSettings ignore case.
//
// One instance per run of the program; always owned by a std::shared_ptr (each operation keeps
// the store alive until its file work is done).
class PreferencesStore : public std::enable_shared_from_this<PreferencesStore> {
public:
    static const QString kFileName;

    // Makes the entries made in a folder durable: the file's folder after a rename, and the
    // parents of the folders on the way to it (see DurableFolders::make). Unless one is given, the
    // store makes and syncs its folder with the folders of the program's run; given one, with
    // folders of its own that sync with it. False fails the write.
    using FolderSync = DurableFolders::Sync;

    // `root`: the root of the program's own folders on the way to `folder` (see
    // DurableFolders::make); empty: `folder` itself.
    explicit PreferencesStore(QString folder, FolderSync syncFolder = {}, QString root = {});
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The store of this platform, in the running program's application-data folder, whose own
    // folders start at DurableFolders::programRoot of it.
    static std::shared_ptr<PreferencesStore> createDefault();

    QString filePath() const { return filePath_; }

    // The value under `key`, or nothing when none is stored.
    QCoro::Task<std::optional<QString>> read(QString key);
    // Stores `value` under `key`, replacing any earlier value.
    QCoro::Task<void> write(QString key, QString value);
    // Removes `key`; removing an absent key is no failure.
    QCoro::Task<void> remove(QString key);

    // The form `key` takes in the file: lower-case ASCII letters, digits, "." and "-" as they are,
    // every other byte of its UTF-8 as "_" and two lower-case hex digits.
    static QString storedKey(const QString& key);

private:
    QString filePath_;
    QString root_;
    std::shared_ptr<DurableFolders> folders_;
    // Set once the first change of this store has cleared away abandoned temporary files.
    std::shared_ptr<std::atomic_bool> swept_;
    std::unique_ptr<QThreadPool> worker_;
};
