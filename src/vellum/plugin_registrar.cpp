/*
 * Gives a plug-in its way to the engine; once the engine is gone, the accessors answer null and
 * adding a hook does nothing.
 */
#include "vellum/plugin_registrar.h"

#include "vellum/engine.h"

PluginRegistrar::PluginRegistrar(Engine* engine, QString pluginName)
    : QObject(engine), engine_(engine), pluginName_(std::move(pluginName)) {}

Messenger* PluginRegistrar::messenger() const { return engine_.isNull() ? nullptr : engine_->messenger(); }

QWidget* PluginRegistrar::view() const { return engine_.isNull() ? nullptr : engine_->view(); }

void PluginRegistrar::addTopLevelWindowHook(TopLevelWindowHook hook) {
    if (!engine_.isNull()) {
        engine_->addTopLevelWindowHook(this, std::move(hook));
    }
}

void PluginRegistrar::setPlugin(QObject* plugin) {
    // Setting the same object again must not delete it; a different earlier plug-in is destroyed
    // first.
    if (plugin_ != nullptr && plugin_ != plugin) {
        delete plugin_.data();
    }
    plugin_ = plugin;
    if (plugin != nullptr) {
        plugin->setParent(this);
    }
}
