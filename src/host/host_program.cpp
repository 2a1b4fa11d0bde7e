#include "host/host_program.h"

#include "host/alipay_tap_edge.h"
#include "host/host_main.h"
#include "host/platform/platform.h"
#include "host/resources/version_info.h"
#include "host/vellum_window.h"

#include <QApplication>
#include <QThreadPool>

#include <memory>

int HostMain(EngineProject project, TapBridgeFactory bridge_factory) {
    // The window's destruction ends the loop, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    auto window = std::make_unique<VellumWindow>(std::move(project), std::move(bridge_factory));
    if (!window->CreateHostWindow(kHostWindowTitle, kHostWindowOrigin, kHostWindowSize)) {
        window.reset();
        return 1;
    }
    window->SetQuitWhenClosed(true);
    QApplication::exec();
    LeaveComApartment();
    window.reset();
    // Work the application left on the global pool (pictures drawn ahead of their paint) ends
    // while the toolkit is still there: QApplication's own wait comes after it has torn down.
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

int RunHostProgram(std::vector<std::string> launch_arguments) {
    // Qt reads no options from the user's command line: every argument belongs to the
    // application's entry point.
    static int qt_argc = 1;
    static char program_name[] = MOVIK_INTERNAL_NAME;
    static char* qt_argv[] = {program_name, nullptr};
    QApplication application(qt_argc, qt_argv);
    // The names of the version block: they place the application's data folder
    // (<application data>/com.movik/movik_pos).
    QApplication::setOrganizationName(QStringLiteral(MOVIK_COMPANY_NAME));
    QApplication::setApplicationName(QStringLiteral(MOVIK_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(MOVIK_VERSION_TEXT));

    EngineProject project(QStringLiteral("data"));
    project.entrypointArguments = std::move(launch_arguments);
    // The tap-reader bridge comes with the program on every platform; without the vendor's SDK
    // its "initialize" is refused.
    return HostMain(std::move(project), [](Messenger& messenger, QWidget* window) {
        return MakeAlipayTouchBridge(messenger, window);
    });
}
