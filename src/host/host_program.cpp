#include "host/host_program.h"

#include "host/alipay_tap_edge.h"
#include "host/host_main.h"
#include "host/platform/platform.h"
#include "host/resources/version_info.h"
#include "host/vellum_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QThreadPool>

#include <memory>
#include <system_error>
#include <thread>

namespace {

// Reads the system's fonts into the toolkit's font database on a thread of its own while the
// window opens and the application module loads (QFontDatabase is thread-safe), so that the
// application's first text finds it ready; waits for it on the way out.
class FontDatabasePreparation {
public:
    FontDatabasePreparation() {
        try {
            thread_ = std::thread([] { QFontDatabase::families(); });
        } catch (const std::system_error&) {
            // No thread: the first text reads the fonts itself, as it always could.
        }
    }
    ~FontDatabasePreparation() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    FontDatabasePreparation(const FontDatabasePreparation&) = delete;
    FontDatabasePreparation& operator=(const FontDatabasePreparation&) = delete;

private:
    std::thread thread_;
};

} // namespace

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
    // The font configuration is read meanwhile: the toolkit's start spends most of its time
    // waiting for the display.
    StartPreparingFonts();
    QApplication application(qt_argc, qt_argv);
    FinishPreparingFonts();
    const FontDatabasePreparation fontDatabase;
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
