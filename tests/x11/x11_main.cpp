// The main of the X11 tests: a virtual X server of their own, the application on it through Qt's
// X11 platform, in the brand's theme (which puts the kit's input filters on, as in the program).
#include "presentation/shared/brand_ui.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const XvfbServer server;
    if (server.display().empty()) {
        std::fprintf(stderr, "no X server for the X11 tests: %s\n", server.error().c_str());
        return 1;
    }
    // Never the session's display, nor its credentials (the server has no access control of its
    // own, and a cookie read for another server would only be refused), nor its message bus.
    qputenv("DISPLAY", server.display().c_str());
    qputenv("XAUTHORITY", "/dev/null");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    int result = 0;
    {
        QApplication app(argc, argv);
        Brand::apply(app);
        result = RUN_ALL_TESTS();
    }
    return result;
}
