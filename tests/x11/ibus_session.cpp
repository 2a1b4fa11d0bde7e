/*
 * Runs a private D-Bus session bus and an IBus daemon for one test run, with their files in a
 * temporary folder. The bus comes first, since its address goes into the environment that IBus is
 * started with. A step that fails leaves its reason in `error_` and stops the start. The
 * destructor ends both process groups before it removes the folder they write to.
 */
#include "ibus_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// For IBus this bounds the whole wait. For the bus it bounds the wait for each next character of
// the address.
constexpr auto kStartTimeout = std::chrono::seconds(15);

// A file that does not exist yet reads as an empty string, so callers can poll for it.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether `pid`, a child of this process, has ended (it is then reaped).
bool ended(pid_t pid) {
    int status = 0;
    // waitpid gives 0 while the child runs and its pid once, when it is reaped. Later calls give
    // -1 and so false, which is why callers drop the pid after a true.
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

IbusSession::IbusSession(const std::string& display) : display_(display) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/movik-ibus-XXXXXX";
    if (!mkdtemp(pattern)) {
        error_ = std::string("no folder for the input method: ") + std::strerror(errno);
        return;
    }
    dir_ = pattern;
    addressFile_ = dir_ + "/ibus-address";
    logFile_ = dir_ + "/daemons.log";
    if (startBus()) {
        startIbus();
    }
}

IbusSession::~IbusSession() {
    end(ibus_);
    end(bus_);
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::string IbusSession::log() const {
    return logFile_.empty() ? std::string() : readFile(logFile_);
}

std::vector<std::string> IbusSession::environment() const {
    const std::vector<std::pair<std::string, std::string>> own = {
        {"DISPLAY", display_},
        {"XAUTHORITY", "/dev/null"},
        {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
        {"IBUS_ADDRESS_FILE", addressFile_},
        // Its settings and caches in the run's own folder, never the user's; no settings service.
        {"XDG_CONFIG_HOME", dir_ + "/config"},
        {"XDG_CACHE_HOME", dir_ + "/cache"},
        {"GSETTINGS_BACKEND", "memory"},
    };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Cut at the first "=", so "A=b=c" has the name "A".
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [ownName, value] : own) {
            replaced = replaced || name == ownName;
        }
        if (!replaced) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : own) {
        // An empty value leaves the variable out altogether. While the bus itself is being started
        // `busAddress_` is still empty, so the bus inherits no session address from the user's
        // environment.
        if (!value.empty()) {
            entries.push_back(name + "=" + value);
        }
    }
    return entries;
}

pid_t IbusSession::spawn(const std::vector<std::string>& argv, int closeInChild) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // Kept in a local because `envp` only points into its strings, which must live until the
    // process has been started.
    const std::vector<std::string> env = environment();
    std::vector<char*> envp;
    for (const std::string& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added. The child gives up the end of the
    // pipe that only the parent reads.
    if (closeInChild >= 0) {
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Appending lets both daemons share one log. Standard output must be opened before the next
    // line copies it to standard error.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: what it starts in turn ends with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is what lets `end` signal
    // the group through that pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args.front(), &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // posix_spawnp returns the error number itself, so errno is not consulted.
        error_ = argv.front() + " could not be started: " + std::strerror(spawned);
        return -1;
    }
    return pid;
}

bool IbusSession::startBus() {
    int pipeFds[2];
    // A plain pipe stays open across the start of a program, so the daemon can be told the number
    // of the write end.
    if (pipe(pipeFds) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // A session bus that starts no service when a name is asked for (IBus asks for its portal,
    // which has nothing to do here), listening in the run's folder.
    const std::string config = dir_ + "/session-bus.conf";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // daemon reads the file.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             "  \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir="
                          << dir_
                          << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    // The daemon writes its address to the descriptor it is given, once it accepts connections.
    bus_ = spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                  "--print-address=" + std::to_string(pipeFds[1])},
                 pipeFds[0]);
    // With the parent's copy of the write end closed, a daemon that dies gives end of file below
    // instead of a wait until the timeout.
    close(pipeFds[1]);
    std::string address;
    pollfd readable{pipeFds[0], POLLIN, 0};
    const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(kStartTimeout).count());
    while (bus_ > 0 && poll(&readable, 1, waitMs) > 0) {
        char c = 0;
        // Ends at the newline after the address, or at end of file or a read error.
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        address += c;
    }
    close(pipeFds[0]);
    // When the start itself failed, the reason set by `spawn` is kept.
    if (bus_ > 0 && address.empty()) {
        error_ = "dbus-daemon did not say its address";
    }
    busAddress_ = address;
    return !address.empty();
}

bool IbusSession::startIbus() {
    // No panel, no settings service, no emoji picker, no XIM server: the daemon alone, which Qt
    // talks to directly.
    ibus_ = spawn({"ibus-daemon", "--single", "--panel=disable", "--config=disable", "--emoji-extension=disable",
                   "--cache=none"},
                  -1);
    if (ibus_ <= 0) {
        return false;
    }
    // The pid ties the address to the daemon just started. Both texts must be there, so a file
    // still being written is simply read again.
    const std::string pidLine = "IBUS_DAEMON_PID=" + std::to_string(ibus_);
    const auto until = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < until) {
        const std::string written = readFile(addressFile_);
        if (written.find("IBUS_ADDRESS=") != std::string::npos && written.find(pidLine) != std::string::npos) {
            return true;
        }
        if (ended(ibus_)) {
            // The daemon has been reaped and its pid may be given to another process, so `end`
            // must not signal it.
            ibus_ = -1;
            error_ = "ibus-daemon ended before it wrote its address";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "ibus-daemon wrote no address to " + addressFile_ + " within 15 s";
    return false;
}

void IbusSession::end(pid_t& group) {
    // Also guards the kill below: negating 0 would signal this process's own group, and negating
    // -1 would signal process 1.
    if (group <= 0) {
        return;
    }
    // A negative number addresses the whole group, so helpers the daemon started get the signal
    // too.
    kill(-group, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!ended(group)) {
        if (std::chrono::steady_clock::now() > until) {
            kill(-group, SIGKILL);
            int status = 0;
            // SIGKILL cannot be ignored, so this may block until the child is reaped. A wait
            // interrupted by a signal is taken up again.
            while (waitpid(group, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The caller's own variable is reset, so ending the same group twice does nothing.
    group = -1;
}
