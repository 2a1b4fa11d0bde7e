/*
 * Ties the lifetime of engine and bridge to the window. OnWindowCreated builds the view
 * controller, the plug-ins, the bridge and the content in that order, since the bridge needs the
 * running engine's messenger. Events then go to the bridge, the engine and the base window in
 * turn, until one of them handles them.
 */
#include "host/vellum_window.h"

#include "vellum/display_plugin.h"
#include "vellum/engine.h"
#include "vellum/view_controller.h"
#include "vellum/window_manager_plugin.h"

#include <QEvent>

VellumWindow::VellumWindow(EngineProject project, TapBridgeFactory factory)
    : engine_project(std::move(project)), bridge_factory(std::move(factory)) {}

// Needed beside OnWindowDestroyed: once this destructor has run, the base destructor's virtual
// call reaches only the base version.
VellumWindow::~VellumWindow() {
    // Bridge, then engine; after a normal close both are gone already.
    tap_bridge.reset();
    view_controller.reset();
}

bool VellumWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated()) {
        return false;
    }
    const QRect client = ClientRect();
    view_controller = std::make_unique<ViewController>(client.width(), client.height(), engine_project);
    if (view_controller->engine() == nullptr || view_controller->view() == nullptr) {
        return false;
    }
    RegisterHostPlugins(view_controller->engine());
    if (bridge_factory) {
        tap_bridge = bridge_factory(*view_controller->engine()->messenger(), WindowHandle());
    }
    AttachContentWindow(view_controller->view());
    view_controller->forceRedraw();
    return true;
}

void VellumWindow::OnWindowDestroyed() {
    // Moved out first, so tapBridge() is already null while the bridge is being destroyed.
    // Repeated calls find null pointers and do nothing, which matters because DestroyHostWindow
    // can run this twice.
    std::unique_ptr<TapBridge> bridge = std::move(tap_bridge);
    bridge.reset();
    std::unique_ptr<ViewController> controller = std::move(view_controller);
    controller.reset();
    Win32Window::OnWindowDestroyed();
}

bool VellumWindow::HandleWindowMessage(QEvent* event) {
    if (event->type() == kTapResultMessage && tap_bridge != nullptr) {
        tap_bridge->DeliverQueuedResults();
        return true;
    }
    // An event the engine handles never reaches the base, which resizes the content and handles
    // closing.
    if (view_controller != nullptr && view_controller->handleTopLevelWindowEvent(this, event)) {
        return true;
    }
    return Win32Window::HandleWindowMessage(event);
}

void VellumWindow::OnSystemFontsChanged() {
    if (view_controller != nullptr && view_controller->engine() != nullptr) {
        view_controller->engine()->reloadSystemFonts();
    }
}

void RegisterHostPlugins(Engine* engine) {
    DisplayPluginRegisterWithRegistrar(engine->registrarForPlugin(QString::fromLatin1(kDisplayPluginName)));
    WindowManagerPluginRegisterWithRegistrar(engine->registrarForPlugin(QString::fromLatin1(kWindowManagerPluginName)));
}
