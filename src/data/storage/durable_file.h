#pragma once

// The few file-system calls a write-ahead store needs beyond Qt's: telling "there is no such
// file" apart from "the file system could not say", and making a replaced file survive a power
// cut. Plain C++ over the platform's own calls (the Windows half is compile-checked with MinGW).

#include <string>
#include <string_view>

namespace durable_file {

#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string; // the bytes of the path, as the file system takes them
#endif

enum class Presence {
    Present, // something stands at the path (a file, a folder, a link: whether it can be read is another
             // question)
    Absent,  // the file system says there is nothing: the path or a folder on its way does not exist
    Unknown, // the check itself failed (no search permission, a link loop, an I/O error, ...)
};

// What stands at `path`; a link is not followed (a link that leads nowhere is Present).
Presence presenceOf(const NativePath& path);

// Replaces the file at `path` with `bytes`, whole: a temporary file beside it (see
// temporaryName), written and synced to disk, then renamed over it, so that a kill at any moment
// leaves the old file or the new one (and perhaps the temporary file: see
// removeAbandonedTemporaries). A link at `path` is replaced, not followed. False, with the old
// file untouched, on any failure.
//
// On POSIX a file already there keeps its permission bits; a new one gets what the umask leaves
// of 0666.
//
// On Windows the data and the move are written through (FILE_FLAG_WRITE_THROUGH,
// MOVEFILE_WRITE_THROUGH). A move refused because another process holds the file for a moment
// (virus scanners, backup and indexing tools) is tried again for a short while (moveRetrying),
// and a read-only attribute on the file is cleared for the move. The new file does not take over
// the old one's attributes or security: it has what a new file in its folder gets (the folder's
// inherited permissions), as a file the program made afresh would.
bool replaceFile(const NativePath& path, std::string_view bytes);

// Removes the temporary files replaceFile left beside `path` when its process was killed
// between writing one and renaming it. Only a file whose name is exactly such a name for `path`
// is taken, and only when the process that the name gives has ended: a file of a running process
// (it may be writing it now), of a process whose state cannot be told, or with any other name
// stays. Best effort: a file that cannot be removed is left.
void removeAbandonedTemporaries(const NativePath& path);

// Makes the renames done in `folder` durable: on POSIX a rename is on disk only once its folder
// is, so the folder is opened and synced. On Windows replaceFile wrote the move through already
// and there is nothing to do. False when the sync failed.
bool syncFolder(const NativePath& folder);

} // namespace durable_file
