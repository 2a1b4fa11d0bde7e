#pragma once

#include "vellum/vellum_export.h"

class Engine;

// The application module's entry point: the engine calls it once, queued after the host has
// registered its plug-ins, with the engine whose view the application fills. It must not throw.
using AppEntryPoint = void (*)(Engine* engine);

// The name the engine looks up when the project names no entry point.
inline constexpr const char* kDefaultEntryPointName = "vellum_app_main";

// Declares a module's entry point: VELLUM_APP_ENTRY_POINT(vellum_app_main) { ... engine ... }
#define VELLUM_APP_ENTRY_POINT(name) extern "C" VELLUM_MODULE_EXPORT void name(Engine* engine)
