#pragma once

// The decisions of durable_file that do not depend on the platform: how a temporary file is
// named and who wrote it, and how long a refused move is tried again. Both halves (POSIX and
// Windows) take them from here, and the tests run them on any platform; the calls into the
// operating system stay in durable_file_posix.cpp and durable_file_win32.cpp.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace durable_file {

// The temporary file replaceFile writes beside `target` (a path or a bare file name):
// "<target>.tmp-<process id>-<stamp>-<count>", the three numbers in decimal.
std::string temporaryName(std::string_view target, std::uint64_t process, std::uint64_t stamp, std::uint64_t count);
std::wstring temporaryName(std::wstring_view target, std::uint64_t process, std::uint64_t stamp, std::uint64_t count);

// The process id in `name` when `name` is exactly a temporary name of `target` as
// temporaryName makes it (three numbers of decimal digits, without sign or leading zero, that
// fit 64 bits; a process id above zero); nothing for any other name.
std::optional<std::uint64_t> temporaryOwner(std::string_view name, std::string_view target);
std::optional<std::uint64_t> temporaryOwner(std::wstring_view name, std::wstring_view target);

// How one attempt to move the temporary file over the target ended.
enum class MoveResult {
    Done,
    Sharing,      // another process holds the target open without delete sharing, or locks it
    AccessDenied, // refused: a read-only target, or one a scanner or indexer holds for a moment
    Failed,       // anything else: not tried again
};

// The steps of a move that may meet a file someone else holds for a moment (virus scanners,
// backup and indexing tools open a file that just changed). Each is one call into the system.
struct MoveSteps {
    std::function<MoveResult()> move;
    std::function<bool()> targetIsReadOnly;
    // Sets (true) or clears (false) the target's read-only attribute; false when that failed.
    std::function<bool(bool readOnly)> setTargetReadOnly;
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<std::chrono::steady_clock::time_point()> now;
};

// How long a move refused by sharing or access is tried again, from its first refusal; the
// waits between tries start at kMoveFirstWait and double up to kMoveLongestWait.
constexpr std::chrono::milliseconds kMoveRetryLimit{2000};
constexpr std::chrono::milliseconds kMoveFirstWait{5};
constexpr std::chrono::milliseconds kMoveLongestWait{100};

// Moves, trying again while the move is refused by sharing or access, for at most
// kMoveRetryLimit. A target refused because it is read-only has the attribute cleared and the
// move tried at once; when the move still fails, the attribute is set again, so that a failed
// replace leaves the old file as it was. True when the move was done.
bool moveRetrying(const MoveSteps& steps);

} // namespace durable_file
