// The main of the X11 tests under an input method: a virtual X server of their own, a D-Bus
// session bus and IBus's daemon for it, and the application on the X server through Qt's X11
// platform with Qt's IBus input context, in the brand's theme (which puts the kit's input filters
// on, as in the program). IBus is part of the machine's set-up (scripts/deps.sh): when it does not
// start, the run fails and says why.
#include "ibus_session.h"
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
    const IbusSession ibus(server.display());
    if (!ibus.error().empty()) {
        std::fprintf(stderr, "IBus did not start for the input method tests: %s\nWhat the daemons said:\n%s\n",
                     ibus.error().c_str(), ibus.log().c_str());
        return 1;
    }
    // Never the session's display, nor its credentials, nor its message bus: the ones started here.
    qputenv("DISPLAY", server.display().c_str());
    qputenv("XAUTHORITY", "/dev/null");
    qputenv("DBUS_SESSION_BUS_ADDRESS", ibus.busAddress().c_str());
    qputenv("IBUS_ADDRESS_FILE", ibus.addressFile().c_str());
    qputenv("QT_IM_MODULE", "ibus");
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
