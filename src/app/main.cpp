// The application module's entry point: prepares the desktop window, runs the application root
// (MovikApp, whose screens all lie inside the window's frame) and shows the window once its first
// frame is ready.

#include "app/movik_app.h"
#include "core/desktop/desktop_window_native.h"
#include "vellum/app_entry.h"
#include "vellum/engine.h"
#include "vellum/window_manager_plugin.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

VELLUM_APP_ENTRY_POINT(vellum_app_main) {
    try {
        startMovikApp(engine);
    } catch (const std::exception& error) {
        // Start-up cannot go on. Rather than leave a hidden window running with nobody able to
        // see or close it, say why and close the window, which ends the program.
        std::fprintf(stderr, "movik_pos: start-up failed: %s\n", error.what());
        DesktopWindowNative::runWindowAction("close after failed start-up", [engine]() {
            auto* window = engine->plugin<WindowManagerPlugin>(QString::fromLatin1(kWindowManagerPluginName));
            if (window != nullptr && window->window() != nullptr) {
                window->close();
            } else {
                QCoreApplication::quit();
            }
        });
    }
}
