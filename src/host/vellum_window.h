#pragma once

#include "host/tap_bridge_hook.h"
#include "host/win32_window.h"
#include "vellum/engine_project.h"

#include <memory>

class Engine;
class ViewController;

// The top-level window that hosts the engine. Once the window exists it starts the engine for
// its project, registers the display and window-manager plug-ins, makes the tap-reader bridge,
// makes the engine's view its content and lets the engine see every window event. Events of
// type kTapResultMessage go to the bridge. When the window is destroyed the bridge goes first,
// then the engine.
class VellumWindow : public Win32Window {
    Q_OBJECT
public:
    explicit VellumWindow(EngineProject project, TapBridgeFactory bridge_factory = {});
    ~VellumWindow() override;

    ViewController* viewController() const { return view_controller.get(); }
    TapBridge* tapBridge() const { return tap_bridge.get(); }

protected:
    bool HandleWindowMessage(QEvent* event) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;
    void OnSystemFontsChanged() override;

private:
    EngineProject engine_project;
    TapBridgeFactory bridge_factory;
    std::unique_ptr<TapBridge> tap_bridge;
    std::unique_ptr<ViewController> view_controller;
};

// Registers the host's plug-ins with the engine: the display plug-in, then the window manager.
void RegisterHostPlugins(Engine* engine);
