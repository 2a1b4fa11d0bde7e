/*
 * Combines the application's state with the state of one widget's window and emits stateChanged
 * only when the result differs from the last. Changes arrive by two ways, Qt's
 * applicationStateChanged signal and an event filter, and both end in update(), which works the
 * state out afresh.
 */
#include "presentation/shared/app_lifecycle.h"

#include <QEvent>
#include <QGuiApplication>

AppLifecycle::AppLifecycle(QWidget* watched, QObject* parent)
    : QObject(parent), watched_(watched), state_(AppLifecycleState::resumed) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::update);
    if (watched_) {
        watched_->installEventFilter(this);
    }
    // Has to come before the state is computed, because windowAway reads window_.
    watchWindow();
    // The state as it stands, without a signal: a page starts in the foreground.
    state_ = stateFor(QGuiApplication::applicationState(), windowAway());
}

AppLifecycle::~AppLifecycle() {
    if (window_) {
        window_->removeEventFilter(this);
    }
    if (watched_) {
        watched_->removeEventFilter(this);
    }
}

// The order of the tests sets the priority: suspended beats everything, and a window that is away
// beats the focus, so an active application with a minimised window is hidden, not resumed.
AppLifecycleState AppLifecycle::stateFor(Qt::ApplicationState application, bool windowAway) {
    if (application == Qt::ApplicationSuspended) {
        return AppLifecycleState::paused;
    }
    if (windowAway || application == Qt::ApplicationHidden) {
        return AppLifecycleState::hidden;
    }
    return application == Qt::ApplicationActive ? AppLifecycleState::resumed : AppLifecycleState::inactive;
}

// A window not yet shown counts as away; having no window at all does not.
bool AppLifecycle::windowAway() const { return window_ && (window_->isMinimized() || !window_->isVisible()); }

void AppLifecycle::watchWindow() {
    QWidget* window = watched_ ? watched_->window() : nullptr;
    if (window == window_) {
        return;
    }
    if (window_) {
        window_->removeEventFilter(this);
    }
    window_ = window;
    if (window_ && window_ != watched_) {
        window_->installEventFilter(this);
    }
}

bool AppLifecycle::eventFilter(QObject* object, QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        if (object == watched_) {
            watchWindow();
        }
        break;
    case QEvent::Show:
        if (object == watched_) {
            watchWindow();
        }
        // Tested after the lookup above, so a newly found window is compared, not the former one.
        if (object == window_) {
            update();
        }
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        if (object == window_) {
            update();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(object, event);
}

void AppLifecycle::update() {
    const AppLifecycleState next = stateFor(QGuiApplication::applicationState(), windowAway());
    if (next == state_) {
        return;
    }
    // Stored before the signal, so a slot that calls state() reads the new value.
    state_ = next;
    emit stateChanged(next);
}
