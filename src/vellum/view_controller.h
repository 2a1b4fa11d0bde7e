#pragma once

#include "vellum/engine_project.h"
#include "vellum/vellum_export.h"

#include <QPointer>
#include <QString>

#include <memory>

class Engine;
class QEvent;
class QWidget;

// Loads the application module of a project, resolves its entry point and owns the engine and
// the engine's view. When the module cannot be loaded or lacks the entry point there is neither
// engine nor view, and the host gives up. The module is never unloaded: code of it may still be
// referenced (queued calls, plug-in callbacks) until the process ends.
class VELLUM_EXPORT ViewController {
public:
    ViewController(int width, int height, EngineProject project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return engine_.get(); }
    QWidget* view() const;
    // Why there is no engine (empty when there is one).
    const QString& loadError() const { return loadError_; }

    // Repaints the whole view now.
    void forceRedraw();
    // The engine's look at an event of the host's top-level window; true when it handled it.
    bool handleTopLevelWindowEvent(QWidget* window, QEvent* event);

private:
    std::unique_ptr<Engine> engine_;
    QPointer<QWidget> view_;
    QString loadError_;
};
