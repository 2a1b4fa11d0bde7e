#pragma once

#include "vellum/app_entry.h"
#include "vellum/engine_project.h"
#include "vellum/plugin_registrar.h"
#include "vellum/vellum_export.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <vector>

class Messenger;
class QWidget;

// A running application module: its project, its messenger, the plug-ins registered with it and
// the view the application draws into. Made and owned by the ViewController.
class VELLUM_EXPORT Engine : public QObject {
    Q_OBJECT
public:
    Engine(EngineProject project, AppEntryPoint entryPoint, QWidget* view);
    ~Engine() override;

    const EngineProject& project() const { return project_; }
    const std::vector<std::string>& entrypointArguments() const { return project_.entrypointArguments; }
    Messenger* messenger() const { return messenger_; }
    QWidget* view() const;

    // The registrar of a plug-in name, made on first use and kept for the engine's life.
    PluginRegistrar* registrarForPlugin(const QString& pluginName);
    // The object a plug-in registered under `pluginName`, or null.
    QObject* plugin(const QString& pluginName) const;
    template <typename T>
    T* plugin(const QString& pluginName) const {
        return qobject_cast<T*>(plugin(pluginName));
    }

    // Offers an event of the top-level window to every hook, in the order they were added;
    // the first that handles it ends the round.
    bool handleTopLevelWindowEvent(QWidget* window, QEvent* event);
    void addTopLevelWindowHook(QObject* owner, TopLevelWindowHook hook);

    // The system's fonts changed: every widget of the view re-measures its text.
    void reloadSystemFonts();

    // Runs the module's entry point on the next pass of the event loop (once).
    void runQueued();

private:
    struct Hook {
        QPointer<QObject> owner;
        TopLevelWindowHook hook;
    };

    EngineProject project_;
    AppEntryPoint entryPoint_;
    QPointer<QWidget> view_;
    Messenger* messenger_;
    std::map<QString, PluginRegistrar*> registrars_;
    std::vector<Hook> hooks_;
    bool started_ = false;
};
