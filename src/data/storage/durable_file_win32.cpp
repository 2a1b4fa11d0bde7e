/*
 * Replaces whole files on Windows, tells what stands at a path and clears temporary files left
 * behind. replaceFile writes and closes a temporary file, then hands moveRetrying the calls it
 * needs: moveOnce, isReadOnly and setReadOnly. The process id in the temporary's name is what
 * removeAbandonedTemporaries later reads back to decide whether the file may go. The one piece of
 * shared state is the atomic counter behind those names.
 */
#ifdef _WIN32

#include "data/storage/durable_file.h"
#include "data/storage/durable_file_rules.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace durable_file {

Presence presenceOf(const NativePath& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return Presence::Present;
    }
    const DWORD error = GetLastError();
    // Two codes mean absent: the last name is missing, or a folder on the way to it is. Any other
    // error stays Unknown, so that a failed check is not taken for a missing file.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Presence::Absent
                                                                          : Presence::Unknown;
}

bool syncFolder(const NativePath&) {
    return true;
}

namespace {

// A name beside `path` that no other writer of this process or another one takes.
NativePath temporaryNameFor(const NativePath& path) {
    static std::atomic<std::uint64_t> counter{0};
    // The tick count is too coarse to tell apart two calls made close together; the counter does
    // that within the process, and the process id does it between processes.
    return temporaryName(path, GetCurrentProcessId(), GetTickCount64(), ++counter);
}

// Whether the process `process` has surely ended: there is no such process, or it has an exit
// code. One that cannot be opened for another reason (another user's) counts as running, and
// so does one whose exit code reads STILL_ACTIVE.
bool processEnded(std::uint64_t process) {
    // A larger number would be cut by the cast below and name some other process: 4294967297 would
    // become 1. This process counts as running because another of its threads may be writing the
    // file.
    if (process > 0xFFFFFFFFu || process == GetCurrentProcessId()) {
        return false;
    }
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr) {
        // This is the error OpenProcess gives for an id that no process has; others, such as
        // access denied, prove nothing about its end.
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(handle, &code) && code != STILL_ACTIVE;
    CloseHandle(handle);
    return ended;
}

MoveResult moveOnce(const NativePath& from, const NativePath& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return MoveResult::Done;
    }
    // Sorts the error for moveRetrying: Sharing and AccessDenied are tried again, and only
    // AccessDenied leads to a look at the read-only attribute. An error moved to the default case
    // would end the replace at its first refusal.
    switch (GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return MoveResult::Sharing;
    case ERROR_ACCESS_DENIED:
        return MoveResult::AccessDenied;
    default:
        return MoveResult::Failed;
    }
}

// False for a folder and for a path whose attributes cannot be read, so moveRetrying never clears
// the attribute on either.
bool isReadOnly(const NativePath& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool setReadOnly(const NativePath& path, bool readOnly) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    // Changes one bit of the attributes just read, so that others, such as hidden, survive both
    // the clearing and the setting again.
    DWORD changed = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    // FILE_ATTRIBUTE_NORMAL stands alone: it is what no other attribute left means.
    changed &= ~DWORD(FILE_ATTRIBUTE_NORMAL);
    return SetFileAttributesW(path.c_str(), changed == 0 ? FILE_ATTRIBUTE_NORMAL : changed) != 0;
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length, so larger data goes in pieces of at most 256 MiB: 600
        // MiB is written as 256, 256 and 88. Empty data writes nothing and succeeds.
        const DWORD chunk = bytes.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        // A successful call that wrote nothing counts as failure, since the loop would otherwise
        // never end.
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

bool replaceFile(const NativePath& path, std::string_view bytes) {
    const NativePath temporary = temporaryNameFor(path);
    // CREATE_NEW fails when the name is already taken, so another writer's file is not
    // overwritten. The zero share mode keeps others from opening the file while it is half
    // written.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool written = writeAll(file, bytes) && FlushFileBuffers(file);
    // Closed whether or not the writing worked, and before the move: the open handle shares
    // nothing, so Windows would refuse to rename the file.
    const bool closed = CloseHandle(file) != 0;
    if (written && closed) {
        const MoveSteps steps{
            [&] { return moveOnce(temporary, path); },
            [&] { return isReadOnly(path); },
            [&](bool readOnly) { return setReadOnly(path, readOnly); },
            [](std::chrono::milliseconds wait) { Sleep(static_cast<DWORD>(wait.count())); },
            [] { return std::chrono::steady_clock::now(); },
        };
        if (moveRetrying(steps)) {
            return true;
        }
    }
    // Reached after a failed write, flush, close or move. The temporary is this call's own by now,
    // because a failed CreateFileW has returned earlier.
    DeleteFileW(temporary.c_str());
    return false;
}

void removeAbandonedTemporaries(const NativePath& path) {
    const size_t separator = path.find_last_of(L"\\/");
    // The search gives bare file names, so the path is split: "C:\data\a.json" becomes folder
    // "C:\data" and target "a.json". A path without a separator is looked for in the current
    // folder.
    const NativePath folder = separator == NativePath::npos ? NativePath(L".") : path.substr(0, separator);
    const NativePath target = separator == NativePath::npos ? path : path.substr(separator + 1);
    WIN32_FIND_DATAW entry{};
    HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        // Folders and links are passed over even when their names match; continue still goes
        // through FindNextFileW in the loop's condition.
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
            continue;
        }
        const std::optional<std::uint64_t> owner = temporaryOwner(std::wstring_view(entry.cFileName), target);
        if (owner && processEnded(*owner)) {
            DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
        }
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

} // namespace durable_file

#endif
