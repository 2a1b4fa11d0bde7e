#include "vellum/view_controller.h"

#include "vellum/engine.h"
#include "vellum/startup_trace.h"

#include <QLibrary>
#include <QWidget>

ViewController::ViewController(int width, int height, EngineProject project) {
    const QString modulePath = EngineProject::resolve(project.applicationModulePath);
    // The module stays loaded for the whole run: a QLibrary that has loaded never unloads when it
    // is destroyed, and the hint keeps it so even if someone calls unload().
    QLibrary module(modulePath);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    if (!module.load()) {
        loadError_ = module.errorString();
        return;
    }
    const std::string entryName = project.entrypoint.empty() ? std::string(kDefaultEntryPointName) : project.entrypoint;
    auto entryPoint = reinterpret_cast<AppEntryPoint>(module.resolve(entryName.c_str()));
    if (entryPoint == nullptr) {
        loadError_ = module.errorString();
        return;
    }
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("vellumView"));
    view->resize(width, height);
    // It holds the keyboard for the application when the window gives it the focus; Tab goes
    // through the application's controls and never stops on it.
    view->setFocusPolicy(Qt::ClickFocus);
    view_ = view;
    engine_ = std::make_unique<Engine>(std::move(project), entryPoint, view);
    watchFirstFrame(view);
    engine_->runQueued();
}

ViewController::~ViewController() {
    // The application's widgets go first, while the engine and its plug-ins still exist for
    // whatever they do on their way out; then the engine.
    delete view_.data();
    engine_.reset();
}

QWidget* ViewController::view() const { return view_.data(); }

void ViewController::forceRedraw() {
    if (!view_.isNull()) {
        view_->update();
    }
}

bool ViewController::handleTopLevelWindowEvent(QWidget* window, QEvent* event) {
    return engine_ != nullptr && engine_->handleTopLevelWindowEvent(window, event);
}
