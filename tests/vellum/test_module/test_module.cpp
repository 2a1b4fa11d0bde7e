// A stand-in for the application module: its entry points leave traces the tests can read.

#include "vellum/app_entry.h"
#include "vellum/engine.h"
#include "vellum/messenger.h"
#include "vellum/window_manager_plugin.h"

#include <QByteArrayList>
#include <QVariant>
#include <QWidget>

// The arguments as it received them (raw bytes) and that it ran, on the engine's view; calls on
// "test/echo" are answered with their arguments.
VELLUM_APP_ENTRY_POINT(vellum_app_main) {
    QByteArrayList arguments;
    for (const std::string& argument : engine->entrypointArguments()) {
        arguments << QByteArray(argument.data(), qsizetype(argument.size()));
    }
    engine->view()->setProperty("entryArguments", QVariant::fromValue(arguments));
    engine->view()->setProperty("entryPoint", QStringLiteral("vellum_app_main"));
    engine->view()->setProperty("windowVisibleAtEntry", engine->view()->window()->isVisible());
    MethodChannel(engine->messenger(), "test/echo").setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        result->success(call.arguments);
    });
}

VELLUM_APP_ENTRY_POINT(vellum_test_custom_entry) { engine->view()->setProperty("entryPoint", QStringLiteral("vellum_test_custom_entry")); }

// Closes the window at once through the window-manager plug-in.
VELLUM_APP_ENTRY_POINT(vellum_test_close_at_start) {
    if (auto* window = engine->plugin<WindowManagerPlugin>(QString::fromLatin1(kWindowManagerPluginName))) {
        window->close();
    }
}
