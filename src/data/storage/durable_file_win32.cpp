#ifdef _WIN32

#include "data/storage/durable_file.h"
#include "data/storage/durable_file_rules.h"

#include <windows.h>

#include <atomic>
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
    return temporaryName(path, GetCurrentProcessId(), GetTickCount64(), ++counter);
}

// Whether the process `process` has surely ended: there is no such process, or it has an exit
// code. One that cannot be opened for another reason (another user's) counts as running, and
// so does one whose exit code reads STILL_ACTIVE.
bool processEnded(std::uint64_t process) {
    if (process > 0xFFFFFFFFu || process == GetCurrentProcessId()) {
        return false;
    }
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(handle, &code) && code != STILL_ACTIVE;
    CloseHandle(handle);
    return ended;
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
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
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool written = writeAll(file, bytes) && FlushFileBuffers(file);
    const bool closed = CloseHandle(file) != 0;
    if (written && closed &&
        MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

void removeAbandonedTemporaries(const NativePath& path) {
    const size_t separator = path.find_last_of(L"\\/");
    const NativePath folder = separator == NativePath::npos ? NativePath(L".") : path.substr(0, separator);
    const NativePath target = separator == NativePath::npos ? path : path.substr(separator + 1);
    WIN32_FIND_DATAW entry{};
    HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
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
