/*
 * The constructor spawns the server with the write end of a pipe and blocks until a display number
 * comes back through it, so a non-empty display name means clients can connect. Each failure
 * leaves the name empty and sets the error text instead. The destructor ends the child and reaps
 * it.
 */
#include "xvfb_server.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kStartTimeoutMs = 20000;

} // namespace

XvfbServer::XvfbServer() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Xvfb writes the number of the display it took to the descriptor it is given, once it
    // accepts connections.
    const std::string fd = std::to_string(pipeFds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                          "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy left open, a child that exits early would give no end of file, and the read
    // below would wait out the timeout.
    close(pipeFds[1]);
    if (spawned != 0) {
        // The destructor signals only a positive pid, and a failed spawn leaves the value
        // unspecified.
        pid_ = -1;
        close(pipeFds[0]);
        // posix_spawnp returns its error code, so errno is not used here.
        error_ = std::string("Xvfb could not be started: ") + std::strerror(spawned);
        return;
    }
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    while (poll(&readable, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not say which display it took";
        return;
    }
    // The bytes "99\n" become ":99".
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // A signal can interrupt the wait, so it is retried until the child is reaped.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}
