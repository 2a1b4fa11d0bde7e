#include "vellum/view_controller.h"

#include "vellum/engine.h"
#include "vellum/startup_trace.h"

#include <QLibrary>
#include <QWidget>

ViewController::ViewController(int width, int height, EngineProject project) {
    const QString modulePath = EngineProject::resolve(project.applicationModulePath);
    // Deliberately leaked: the module stays loaded for the whole run.
    auto* module = new QLibrary(modulePath);
    if (!module->load()) {
        loadError_ = module->errorString();
        delete module;
        return;
    }
    const std::string entryName = project.entrypoint.empty() ? std::string(kDefaultEntryPointName) : project.entrypoint;
    auto entryPoint = reinterpret_cast<AppEntryPoint>(module->resolve(entryName.c_str()));
    if (entryPoint == nullptr) {
        loadError_ = module->errorString();
        return;
    }
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("vellumView"));
    view->resize(width, height);
    view->setFocusPolicy(Qt::StrongFocus);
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
