// The application module's entry point: prepares the desktop window, runs the application root
// inside the window's frame and shows the window once its first frame is ready.

#include "placeholder_page.h"

#include "core/config/app_config.h"
#include "core/desktop/desktop_frame.h"
#include "core/desktop/desktop_window_native.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "vellum/app_entry.h"
#include "vellum/display_plugin.h"
#include "vellum/engine.h"
#include "vellum/window_manager_plugin.h"

#include <QApplication>
#include <QFont>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <exception>

namespace {

// The application's widgets fill the engine's view.
QWidget* mountRoot(Engine* engine, QWidget* root) {
    QWidget* view = engine->view();
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(root);
    return root;
}

void startApplication(Engine* engine) {
    // 1. The UI binding: the application's font and icon.
    QApplication::setFont(Brand::font(Brand::kBodyPixelSize));
    QApplication::setWindowIcon(BrandIcons::appIcon());

    // 2. The window, prepared while it is still hidden.
    DesktopWindowNative* desktop = DesktopWindowNative::install(std::make_unique<DesktopWindowNative>(
        engine->plugin<WindowManagerPlugin>(QString::fromLatin1(kWindowManagerPluginName)),
        engine->plugin<DisplayPlugin>(QString::fromLatin1(kDisplayPluginName))));
    desktop->prepareDesktopWindow();

    // 3. The application root with the build's configuration. Until the composition root takes
    // over, the frame holds a plain page.
    const AppConfig config = AppConfig::fromBuild();
    Q_UNUSED(config);
    auto* frame = new DesktopFrame(new PlaceholderPage(), false, desktop);
    mountRoot(engine, frame);

    // 4. Shown and focused once the first frame is ready.
    desktop->showAfterFirstFrame(frame);
}

} // namespace

VELLUM_APP_ENTRY_POINT(vellum_app_main) {
    try {
        startApplication(engine);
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
