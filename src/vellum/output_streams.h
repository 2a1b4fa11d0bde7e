#pragma once

// The engine's standard output streams, for a host that has just bound a new console to the
// process. Free of Qt: the Windows host's console code includes it.

#include "vellum/vellum_export.h"

extern "C" {
// Re-binds the engine's own output streams to the process's current standard handles.
VELLUM_EXPORT void VellumResyncOutputStreams(void);
}
