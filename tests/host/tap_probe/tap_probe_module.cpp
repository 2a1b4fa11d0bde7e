// A stand-in for the application module that asks the host's tap-reader bridge for a "stop",
// prints what kind of answer came back ("tap-channel: success", "... not-implemented", ...) and
// closes the window, which ends the program.

#include "vellum/app_entry.h"
#include "vellum/engine.h"
#include "vellum/messenger.h"
#include "vellum/window_manager_plugin.h"

#include <cstdio>

VELLUM_APP_ENTRY_POINT(vellum_app_main) {
    MethodChannel(engine->messenger(), "cn.tarnel/alipay_tap")
        .invokeMethod("stop", MethodValue::Map{{"appId", "probe"}, {"requestJson", "{}"}}, [engine](const MethodReply& reply) {
            const char* kind = reply.kind == MethodReply::Kind::success          ? "success"
                               : reply.kind == MethodReply::Kind::notImplemented ? "not-implemented"
                                                                                 : "error";
            std::printf("tap-channel: %s\n", kind);
            std::fflush(stdout);
            if (auto* window = engine->plugin<WindowManagerPlugin>(QString::fromLatin1(kWindowManagerPluginName))) {
                window->close();
            }
        });
}
