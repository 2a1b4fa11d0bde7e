#pragma once

// The folders the program keeps its files in, made so that they outlive a power cut. A new
// folder is an entry in its parent and is on disk only once that parent is synced; a file
// renamed into a folder is on disk only once that folder is. Every store that makes a folder for
// its files makes it here.

#include "data/storage/durable_file.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace durable_file {

// `path` in the form the calls of durable_file take.
NativePath nativePath(const QString& path);

} // namespace durable_file

class DurableFolders {
  public:
    // Makes the entries of one folder durable (durable_file::syncFolder unless given); false when
    // that failed.
    using Sync = std::function<bool(const QString& folder)>;

    explicit DurableFolders(Sync sync = {});
    DurableFolders(const DurableFolders&) = delete;
    DurableFolders& operator=(const DurableFolders&) = delete;

    // The one instance of the running program, on durable_file::syncFolder: the stores share
    // what it knows, so that a folder one store made and synced is not synced again for another.
    static std::shared_ptr<DurableFolders> ofThisRun();

    // Makes `folder`, with every folder on the way to it that is missing, and sees that each
    // folder on that way is synced into its parent, outermost first, each one right after it is
    // made: true once `folder` stands and all of them are. Which folders are synced is known for
    // this run only, so the way is walked up to the first folder known to be synced in this run
    // (the first call: up to the root); a folder found there already is synced into its parent
    // too, as an earlier run may have been killed, or an earlier call of this run have failed,
    // between making it and syncing its parent. A failed call leaves what it made unsynced, and
    // the next call syncs it. Safe to call from any thread.
    bool make(const QString& folder);

    // Makes durable what was renamed or made in `folder`.
    bool syncEntries(const QString& folder) const;

  private:
    Sync sync_;
    std::mutex mutex_;
    QSet<QString> synced_; // folders whose entry in their parent was synced in this run
};
