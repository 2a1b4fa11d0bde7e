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

    // Queues a press and a release of each key of `text` (lower-case letters and digits), and of
    // Return. Nothing is sent before flush().
    void type(const std::string& text);
    void tapReturn();
    // Sends what is queued and waits until the server has made the events.
    void flush();

private:
    void tap(unsigned long keysym);

    _XDisplay* display_ = nullptr;
    std::string error_;
};
