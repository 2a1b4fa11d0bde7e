#ifndef _WIN32

#include "data/storage/durable_file.h"
#include "data/storage/durable_file_rules.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace durable_file {

namespace {

template <typename Call> auto retryInterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

// A name beside `path` that no other writer of this process or another one takes.
NativePath temporaryNameFor(const NativePath& path) {
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return temporaryName(path, static_cast<std::uint64_t>(::getpid()), static_cast<std::uint64_t>(now), ++counter);
}

// Whether the process `process` has surely ended: kill() with no signal finds no such process.
// One that runs under another user (EPERM), or any other answer, counts as running.
bool processEnded(std::uint64_t process) {
    if (process > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    const auto id = static_cast<pid_t>(process);
    return id != ::getpid() && ::kill(id, 0) != 0 && errno == ESRCH;
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written =
            retryInterrupted([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

Presence presenceOf(const NativePath& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        return Presence::Present;
    }
    return errno == ENOENT ? Presence::Absent : Presence::Unknown;
}

bool replaceFile(const NativePath& path, std::string_view bytes) {
    // A file already there keeps its permissions; a new one gets what the umask leaves of 0666.
    struct stat existing {};
    const bool replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const NativePath temporary = temporaryNameFor(path);
    const int descriptor = retryInterrupted([&] {
        return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    });
    if (descriptor < 0) {
        return false;
    }
    bool done = (!replacing || ::fchmod(descriptor, existing.st_mode & 07777) == 0) &&
                writeAll(descriptor, bytes) && retryInterrupted([&] { return ::fsync(descriptor); }) == 0;
    done = ::close(descriptor) == 0 && done;
    if (done && ::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

void removeAbandonedTemporaries(const NativePath& path) {
    const size_t slash = path.rfind('/');
    const NativePath folder = slash == NativePath::npos ? NativePath(".") : path.substr(0, slash == 0 ? 1 : slash);
    const NativePath target = slash == NativePath::npos ? path : path.substr(slash + 1);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing) {
        return;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::optional<std::uint64_t> owner = temporaryOwner(std::string_view(entry->d_name), target);
        if (!owner || !processEnded(*owner)) {
            continue;
        }
        const NativePath temporary = folder + "/" + entry->d_name;
        struct stat status {};
        if (::lstat(temporary.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            ::unlink(temporary.c_str());
        }
    }
}

bool syncFolder(const NativePath& folder) {
    const int descriptor =
        retryInterrupted([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (descriptor < 0) {
        return false;
    }
    const int result = retryInterrupted([&] { return ::fsync(descriptor); });
    // A file system that cannot sync a folder at all (EINVAL) has no more durable rename to give.
    const bool synced = result == 0 || errno == EINVAL;
    ::close(descriptor);
    return synced;
}

} // namespace durable_file

#endif
