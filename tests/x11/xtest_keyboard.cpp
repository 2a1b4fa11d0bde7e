#include "xtest_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XTestKeyboard::XTestKeyboard(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) {
        error_ = "cannot connect to the X server " + display;
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        error_ = "the X server has no XTest extension";
    }
}

XTestKeyboard::~XTestKeyboard() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

void XTestKeyboard::tap(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    // No delay: the server makes each event as soon as it reads the request.
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
}

void XTestKeyboard::type(const std::string& text) {
    for (const char c : text) {
        // The keysyms of the lower-case letters and the digits are their ASCII codes.
        tap(static_cast<unsigned char>(c));
    }
}

void XTestKeyboard::tapReturn() {
    tap(XK_Return);
}

void XTestKeyboard::hold(unsigned long keysym, unsigned long milliseconds) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, 0);
    // The server reads no further request of this connection until the delay has passed.
    XTestFakeKeyEvent(display_, code, False, milliseconds);
}

void XTestKeyboard::flush() {
    XSync(display_, False);
}

void XTestKeyboard::flushWithoutWaiting() {
    XFlush(display_);
}

bool XTestKeyboard::repeatKeys() {
    XAutoRepeatOn(display_);
    XKeyboardState state{};
    XGetKeyboardControl(display_, &state);
    return state.global_auto_repeat == AutoRepeatModeOn;
}
