#ifndef _WIN32

#include "data/storage/durable_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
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
    static std::atomic<unsigned long long> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(now) + "-" +
           std::to_string(++counter);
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
