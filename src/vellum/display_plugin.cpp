/*
 * Reads the primary screen's full and usable size afresh on each call, and hands the plug-in
 * object to its registrar.
 */
#include "vellum/display_plugin.h"

#include "vellum/plugin_registrar.h"

#include <QGuiApplication>
#include <QScreen>

DisplayPlugin::DisplayPlugin(QObject* parent) : QObject(parent) {}

DisplayInfo DisplayPlugin::primaryDisplay() const {
    DisplayInfo display;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        // The size is then still a default QSize, -1 by -1, for which isValid() is false.
        return display;
    }
    display.size = screen->geometry().size();
    const QSize available = screen->availableGeometry().size();
    if (available.isValid() && !available.isEmpty()) {
        display.visibleSize = available;
    }
    return display;
}

void DisplayPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    if (registrar != nullptr) {
        registrar->setPlugin(new DisplayPlugin());
    }
}
