#pragma once

#include "host/tap_bridge_hook.h"
#include "vellum/engine_project.h"

#include <QPoint>
#include <QSize>
#include <QString>

// The window the host asks for; the application then sizes, centres and shows it.
inline const QString kHostWindowTitle = QStringLiteral("棠栖 · 门店工作台");
inline constexpr QPoint kHostWindowOrigin{10, 10};
inline constexpr QSize kHostWindowSize{1440, 900};

// Opens the host window for `project` and runs the event loop until it is closed, on the running
// QApplication. Returns 1 when the window or the engine could not be created (nothing is shown),
// 0 after a normal close.
int HostMain(EngineProject project, TapBridgeFactory bridge_factory = {});
