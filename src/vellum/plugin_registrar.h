#pragma once

#include "vellum/vellum_export.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Engine;
class Messenger;
class QEvent;
class QWidget;

// Sees every event of the host's top-level window before the window handles it; returning true
// means handled, and the window then does nothing more with it.
using TopLevelWindowHook = std::function<bool(QWidget* window, QEvent* event)>;

// What the engine hands a plug-in when it registers under its name: the messenger, the engine's
// view, the top-level window hook, and a place to keep the plug-in object (owned from then on).
class VELLUM_EXPORT PluginRegistrar : public QObject {
    Q_OBJECT
public:
    PluginRegistrar(Engine* engine, QString pluginName);

    const QString& pluginName() const { return pluginName_; }
    Messenger* messenger() const;
    // The engine's view; its top-level window is the host's window once the host attached it.
    QWidget* view() const;

    // Adds a hook for the top-level window's events; it lives as long as this registrar.
    void addTopLevelWindowHook(TopLevelWindowHook hook);

    // Keeps the plug-in object (takes ownership) so that the application can find it by name.
    void setPlugin(QObject* plugin);
    QObject* plugin() const { return plugin_; }

private:
    QPointer<Engine> engine_;
    QString pluginName_;
    QPointer<QObject> plugin_;
};
