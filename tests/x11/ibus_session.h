#pragma once

// An input method for the length of a test run: a D-Bus session bus of its own and IBus's daemon
// on it, for the X server the test started (no panel, no settings service, no engine: every key
// goes through IBus and comes back unchanged, later, as it does at a counter whose input method
// is switched to Latin letters). Both run in process groups of their own, ended with this.
//
// Qt's IBus input context finds the daemon through IBUS_ADDRESS_FILE, the file the daemon wrote
// its address to; the program sets it, with QT_IM_MODULE=ibus, before it makes its QApplication.

#include <string>
#include <vector>

#include <sys/types.h>

class IbusSession {
public:
    explicit IbusSession(const std::string& display);
    ~IbusSession();
    IbusSession(const IbusSession&) = delete;
    IbusSession& operator=(const IbusSession&) = delete;

    // Empty once the daemon has written its address; else why it did not.
    const std::string& error() const { return error_; }
    // The session bus's address (DBUS_SESSION_BUS_ADDRESS).
    const std::string& busAddress() const { return busAddress_; }
    // The file IBus's daemon wrote its own address to (IBUS_ADDRESS_FILE).
    const std::string& addressFile() const { return addressFile_; }
    // What the two daemons printed, for a report when something went wrong.
    std::string log() const;

private:
    bool startBus();
    bool startIbus();
    // The daemons' environment: this process's, with the display, the bus and folders of their own.
    std::vector<std::string> environment() const;
    // Starts `argv` in a process group of its own, its output into the log; `closeInChild` is a
    // descriptor of ours it must not keep (-1: none).
    pid_t spawn(const std::vector<std::string>& argv, int closeInChild);
    // Ends the process group that `group` leads: SIGTERM, then SIGKILL if it is still there after 3 s.
    static void end(pid_t& group);

    std::string dir_;
    std::string display_;
    std::string busAddress_;
    std::string addressFile_;
    std::string logFile_;
    pid_t bus_ = -1;
    pid_t ibus_ = -1;
    std::string error_;
};
