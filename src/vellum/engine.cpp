/*
 * Keeps the application's plug-in registrars and window hooks, and starts its entry point from the
 * event loop. Registrars are made on demand and owned here; a hook stays listed but is skipped
 * once its owner is gone. The view is only watched, so it may be destroyed before the engine.
 */
#include "vellum/engine.h"

#include "vellum/messenger.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <exception>

Engine::Engine(EngineProject project, AppEntryPoint entryPoint, QWidget* view)
    : project_(std::move(project)), entryPoint_(entryPoint), view_(view), messenger_(new Messenger(this)) {}

// The messenger is a child object, deleted by the QObject base after this body, so it outlives the
// registrars.
Engine::~Engine() {
    hooks_.clear();
    // Plug-ins go before the messenger: a plug-in may still hold a channel on it.
    for (auto& [name, registrar] : registrars_) {
        delete registrar;
    }
    registrars_.clear();
}

QWidget* Engine::view() const { return view_.data(); }

PluginRegistrar* Engine::registrarForPlugin(const QString& pluginName) {
    auto found = registrars_.find(pluginName);
    if (found != registrars_.end()) {
        return found->second;
    }
    auto* registrar = new PluginRegistrar(this, pluginName);
    registrars_.emplace(pluginName, registrar);
    return registrar;
}

QObject* Engine::plugin(const QString& pluginName) const {
    const auto found = registrars_.find(pluginName);
    return found == registrars_.end() ? nullptr : found->second->plugin();
}

void Engine::addTopLevelWindowHook(QObject* owner, TopLevelWindowHook hook) {
    hooks_.push_back(Hook{QPointer<QObject>(owner), std::move(hook)});
}

bool Engine::handleTopLevelWindowEvent(QWidget* window, QEvent* event) {
    // By index and on copies: a hook may add hooks while it runs.
    for (std::size_t index = 0; index < hooks_.size(); ++index) {
        // The size is read again on every pass: with two hooks, a third added by the first is
        // offered this same event at index 2.
        if (hooks_[index].owner.isNull()) {
            continue;
        }
        const TopLevelWindowHook hook = hooks_[index].hook;
        if (hook(window, event)) {
            return true;
        }
    }
    return false;
}

void Engine::reloadSystemFonts() {
    if (view_.isNull()) {
        return;
    }
    // Widgets cache their font metrics; a font change event makes every one re-measure and the
    // layouts re-run.
    QEvent fontChange(QEvent::FontChange);
    QApplication::sendEvent(view_.data(), &fontChange);
    const auto children = view_->findChildren<QWidget*>();
    for (QWidget* child : children) {
        QApplication::sendEvent(child, &fontChange);
    }
    view_->update();
}

void Engine::runQueued() {
    if (started_) {
        return;
    }
    // Set before queuing, so a second call made before the timer fires cannot queue the entry
    // point again.
    started_ = true;
    // With the engine as context object, Qt drops the call if the engine is destroyed first.
    QTimer::singleShot(0, this, [this]() {
        try {
            entryPoint_(this);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vellum: the application's entry point failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "vellum: the application's entry point failed\n");
        }
    });
}
