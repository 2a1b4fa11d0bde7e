#pragma once

// The folders the program keeps its files in, made so that they outlive a power cut. A new
// folder is an entry in its parent and is on disk only once that parent is synced; a file
// renamed into a folder is on disk only once that folder is. Every store that makes a folder for
// its files makes it here.

#include "data/storage/durable_file.h"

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

    // The one instance of the running program, on durable_file::syncFolder.
    static std::shared_ptr<DurableFolders> ofThisRun();

    // Makes `folder`, with every folder on the way to it that is missing, and syncs each one it
    // made into its parent right after making it, outermost first: true once `folder` stands
    // and every folder made is synced. Safe to call from any thread.
    bool make(const QString& folder);

    // Makes durable what was renamed or made in `folder`.
    bool syncEntries(const QString& folder) const;

  private:
    Sync sync_;
    std::mutex mutex_;
};
