#pragma once

// A stand-in for the host's window in tests of the window service: a top-level widget whose
// child is the engine's view and whose every event goes through the window-manager plug-in's
// hook first, as the host's window does.

#include "vellum/display_plugin.h"
#include "vellum/window_manager_plugin.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

class FixtureWindow : public QWidget {
public:
    FixtureWindow() {
        setAttribute(Qt::WA_QuitOnClose, false);
        view = new QWidget(this);
        windowManager = new WindowManagerPlugin(view, this);
        resize(1000, 700);
    }

    QWidget* view;
    QPointer<WindowManagerPlugin> windowManager;

protected:
    bool event(QEvent* event) override {
        if (!windowManager.isNull()) {
            windowManager->handleTopLevelEvent(this, event);
        }
        if (event->type() == QEvent::Resize) {
            view->setGeometry(rect());
        }
        return QWidget::event(event);
    }
};

// A display of a chosen size.
class FixtureDisplay : public DisplayPlugin {
public:
    explicit FixtureDisplay(DisplayInfo info) : info(std::move(info)) {}
    DisplayInfo primaryDisplay() const override { return info; }
    DisplayInfo info;
};
