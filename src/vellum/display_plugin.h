#pragma once

#include "vellum/vellum_export.h"

#include <QObject>
#include <QSize>

#include <optional>

class PluginRegistrar;

// The primary display as the desktop sees it, in logical pixels.
struct DisplayInfo {
    QSize size;
    // Without the taskbar and docks; absent where the platform reports none.
    std::optional<QSize> visibleSize;
};

// The display plug-in: answers which display is the primary one and how large it is.
class VELLUM_EXPORT DisplayPlugin : public QObject {
    Q_OBJECT
public:
    explicit DisplayPlugin(QObject* parent = nullptr);

    virtual DisplayInfo primaryDisplay() const;
};

inline constexpr const char* kDisplayPluginName = "vellum/display";

// Registers the display plug-in with the engine's registrar for kDisplayPluginName.
VELLUM_EXPORT void DisplayPluginRegisterWithRegistrar(PluginRegistrar* registrar);
