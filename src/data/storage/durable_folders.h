#pragma once

// The folders the program keeps its files in, made so that they outlive a power cut. A new
// folder is an entry in its parent and is on disk only once that parent is synced; a file
// renamed into a folder is on disk only once that folder is. Every store that makes a folder for
// its files makes it here.
//
// Which folders are synced into their parents:
// - The program's own folders, the ones at and below its root (the organisation's folder that
//   holds the application-data folder: see programRoot; for a store kept elsewhere, the folder
//   it was given). Each one on the way to a folder is synced into its parent once in a run,
//   whether this run made it or found it standing: a run killed between making a folder and
//   syncing its parent, or a call that failed there, left it unsynced.
// - Above the root, only the folders this run made. The way up ends at the first folder there
//   that this run did not make: that folder is synced only as the parent of a folder made in
//   it, and nothing above it is ever opened. Those folders are the user's or the system's; one
//   may not even be readable (a parent of the home that others may pass through but not list),
//   and a folder the program did not make is no entry the program has to make durable.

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

    // The root of the program's own folders for its application-data folder `dataFolder`: the
    // folder named after the application's organisation that holds it (as QStandardPaths
    // places it), or `dataFolder` itself when it lies in no such folder.
    static QString programRoot(const QString& dataFolder);

    // Makes `folder`, with every folder on the way to it that is missing, and syncs the folders
    // on that way into their parents as the rule above says, outermost first, each right after
    // it is made: true once `folder` stands and all of them are synced. `root` is the root of
    // the program's own folders on that way: `folder` itself or a folder that holds it (empty,
    // or any other folder: `folder` itself). Which folders are synced is known for this run
    // only. A failed call leaves what it made unsynced, and the next call syncs it (above the
    // root too: the run remembers which folders it made). Safe to call from any thread.
    bool make(const QString& folder, const QString& root);

    // Makes durable what was renamed or made in `folder`.
    bool syncEntries(const QString& folder) const;

  private:
    Sync sync_;
    std::mutex mutex_;
    QSet<QString> synced_;   // folders whose entry in their parent was synced in this run
    QSet<QString> unsynced_; // folders this run made whose entry in their parent is not synced yet
};
