#pragma once

// Keys typed on an X server through its XTest extension: the server makes the key events and
// stamps them with its own clock, exactly as it does for a keyboard or a barcode scanner, and the
// program gets them through Qt's X11 layer. Its own connection, apart from the program's.

#include <string>

struct _XDisplay;

class XTestKeyboard {
public:
    explicit XTestKeyboard(const std::string& display);
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Empty when the keyboard can type; else why not.
    const std::string& error() const { return error_; }

    // Queue a press and a release of each key of `text` (lower-case letters and digits), of
    // Return, or of the key of `keysym`. Nothing is sent before flush().
    void type(const std::string& text);
    void tapReturn();
    void tap(unsigned long keysym);
    // Queues a press of `keysym` now and its release `milliseconds` later, timed by the server
    // itself (XTest's delay), whatever the program's thread is doing meanwhile: the keyboard
    // repeats the key in between as it repeats a key held down. Sent by flushWithoutWaiting();
    // flush() would wait for the release.
    void hold(unsigned long keysym, unsigned long milliseconds);
    // Sends what is queued and waits until the server has made the events.
    void flush();
    // Sends what is queued and returns at once.
    void flushWithoutWaiting();

    // Turns the server's key repeat on; whether it is on now.
    bool repeatKeys();

private:
    _XDisplay* display_ = nullptr;
    std::string error_;
};
