/*
 * Lets the application drive the host's top-level window and hear what happens to it. Operations
 * look the window up afresh through the view, since the view may be moved into another window or
 * destroyed, and then change the plain Qt widget. News flows the other way: the registration
 * function hooks handleTopLevelEvent into the window's events, which turns them into windowEvent
 * signals without consuming them. The state setters therefore emit nothing themselves; listeners
 * hear of a change when the window's own event arrives.
 */
#include "vellum/window_manager_plugin.h"

#include "vellum/plugin_registrar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

WindowManagerPlugin::WindowManagerPlugin(QWidget* view, QObject* parent) : QObject(parent), view_(view) {}

QWidget* WindowManagerPlugin::window() const { return view_.isNull() ? nullptr : view_->window(); }

// Shared gate of the operations: it turns a missing window into WindowServiceError, so callers may
// use the result without a null check. The event hook uses window() instead, because there a
// missing window is an ordinary answer.
QWidget* WindowManagerPlugin::requireWindow() const {
    QWidget* top = window();
    if (top == nullptr) {
        throw WindowServiceError("the window is gone");
    }
    return top;
}

void WindowManagerPlugin::ensureInitialized() { requireWindow(); }

void WindowManagerPlugin::waitUntilReadyToShow() {
    // winId() creates the native window (still hidden) when it does not exist yet.
    requireWindow()->winId();
}

void WindowManagerPlugin::setWindowFlagKeepingVisibility(Qt::WindowType flag, bool on) {
    QWidget* top = requireWindow();
    // Returning early spares an unchanged window the hide and show that a flag change costs.
    if (top->windowFlags().testFlag(flag) == on) {
        return;
    }
    // Changing a top-level window's flags hides it; a shown window is shown again.
    const bool wasVisible = top->isVisible();
    top->setWindowFlag(flag, on);
    if (wasVisible) {
        top->show();
    }
}

void WindowManagerPlugin::setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility) {
    // Qt has no caption of its own to hide apart from the frame: a hidden title bar (and with it
    // the native window buttons) is a frameless window.
    Q_UNUSED(windowButtonVisibility);
    setWindowFlagKeepingVisibility(Qt::FramelessWindowHint, style == TitleBarStyle::hidden);
}

void WindowManagerPlugin::setAsFrameless() { setWindowFlagKeepingVisibility(Qt::FramelessWindowHint, true); }

bool WindowManagerPlugin::isFrameless() const {
    return requireWindow()->windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool WindowManagerPlugin::isFullScreen() const { return requireWindow()->windowState().testFlag(Qt::WindowFullScreen); }

void WindowManagerPlugin::setFullScreen(bool fullScreen) {
    QWidget* top = requireWindow();
    // Only the full-screen bit is touched: a maximized window that enters full screen keeps its
    // maximized bit and comes back maximized.
    top->setWindowState(fullScreen ? (top->windowState() | Qt::WindowFullScreen) : (top->windowState() & ~Qt::WindowFullScreen));
}

bool WindowManagerPlugin::isMaximized() const { return requireWindow()->windowState().testFlag(Qt::WindowMaximized); }

void WindowManagerPlugin::maximize() {
    QWidget* top = requireWindow();
    // The minimized bit has to go as well, or the window would be marked maximized yet stay
    // minimized.
    top->setWindowState((top->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void WindowManagerPlugin::unmaximize() {
    QWidget* top = requireWindow();
    top->setWindowState(top->windowState() & ~Qt::WindowMaximized);
}

bool WindowManagerPlugin::isMinimized() const { return requireWindow()->windowState().testFlag(Qt::WindowMinimized); }

void WindowManagerPlugin::minimize() {
    QWidget* top = requireWindow();
    top->setWindowState(top->windowState() | Qt::WindowMinimized);
}

// Clears nothing but the minimized bit, so a window that was maximized before minimize() returns
// maximized; unmaximize() is the call that undoes that.
void WindowManagerPlugin::restore() {
    QWidget* top = requireWindow();
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
}

void WindowManagerPlugin::setMinimumSize(QSize size) { requireWindow()->setMinimumSize(size); }

void WindowManagerPlugin::setBackgroundColor(const QColor& color) {
    QWidget* top = requireWindow();
    QPalette palette = top->palette();
    palette.setColor(QPalette::Window, color);
    top->setPalette(palette);
    top->setAutoFillBackground(true);
}

void WindowManagerPlugin::setSkipTaskbar(bool skip) { setWindowFlagKeepingVisibility(Qt::Tool, skip); }

void WindowManagerPlugin::setTitle(const QString& title) { requireWindow()->setWindowTitle(title); }

void WindowManagerPlugin::setSize(QSize size) { requireWindow()->resize(size); }

QSize WindowManagerPlugin::size() const { return requireWindow()->size(); }

void WindowManagerPlugin::center() {
    QWidget* top = requireWindow();
    const QScreen* screen = top->screen() != nullptr ? top->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // The frame geometry counts the native frame too, and move() places that outer frame, so the
    // two agree.
    const QRect frame = top->frameGeometry();
    // A window larger than the area keeps its top-left corner inside it: the title bar (the
    // only handle of a frameless window) stays reachable.
    const int x = std::max(area.left(), area.left() + (area.width() - frame.width()) / 2);
    // On an area of 1920x1040 at (0, 0), a 1440x900 frame lands at (240, 70). A frame 2000 wide
    // would give x = -40, which max lifts to 0.
    const int y = std::max(area.top(), area.top() + (area.height() - frame.height()) / 2);
    top->move(x, y);
}

bool WindowManagerPlugin::isVisible() const { return requireWindow()->isVisible(); }

void WindowManagerPlugin::show() { requireWindow()->show(); }

void WindowManagerPlugin::focus() {
    QWidget* top = requireWindow();
    top->raise();
    top->activateWindow();
}

void WindowManagerPlugin::close() {
    QPointer<QWidget> top = requireWindow();
    // Queued on the window itself, which outlives the engine: closing tears the engine (and this
    // plug-in) down, which must not happen under the caller's feet.
    QMetaObject::invokeMethod(
        top.data(),
        [top]() {
            if (!top.isNull()) {
                top->close();
            }
        },
        Qt::QueuedConnection);
}

bool WindowManagerPlugin::startDragging() {
    // There is no window handle until the native window exists; the answer is then false rather
    // than an error.
    QWindow* handle = requireWindow()->windowHandle();
    return handle != nullptr && handle->startSystemMove();
}

bool WindowManagerPlugin::startResizing(Qt::Edges edges) {
    QWindow* handle = requireWindow()->windowHandle();
    return handle != nullptr && handle->startSystemResize(edges);
}

bool WindowManagerPlugin::handleTopLevelEvent(QWidget* window, QEvent* event) {
    // Events of any other window, or events that come after the view is gone, are ignored.
    if (window == nullptr || window != this->window()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::WindowStateChange: {
        // The widget already carries the new state when this event arrives, so the event's old
        // state is the other half of the comparison. One event can change several bits and then
        // emits several signals: going from minimized to maximized emits maximize, then restore.
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = window->windowState();
        const auto changed = [&](Qt::WindowState flag) { return before.testFlag(flag) != now.testFlag(flag); };
        if (changed(Qt::WindowMaximized)) {
            emit windowEvent(now.testFlag(Qt::WindowMaximized) ? WindowEvent::maximize : WindowEvent::unmaximize);
        }
        if (changed(Qt::WindowMinimized)) {
            emit windowEvent(now.testFlag(Qt::WindowMinimized) ? WindowEvent::minimize : WindowEvent::restore);
        }
        if (changed(Qt::WindowFullScreen)) {
            emit windowEvent(now.testFlag(Qt::WindowFullScreen) ? WindowEvent::enterFullScreen : WindowEvent::leaveFullScreen);
        }
        break;
    }
    case QEvent::Resize:
        emit windowEvent(WindowEvent::resize);
        break;
    case QEvent::Move:
        emit windowEvent(WindowEvent::move);
        break;
    case QEvent::WindowActivate:
        emit windowEvent(WindowEvent::focus);
        break;
    case QEvent::WindowDeactivate:
        emit windowEvent(WindowEvent::blur);
        break;
    // Reported before the window handles the event, so it tells of a request to close that may
    // still be refused.
    case QEvent::Close:
        emit windowEvent(WindowEvent::close);
        break;
    default:
        break;
    }
    return false;
}

void WindowManagerPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    if (registrar == nullptr) {
        return;
    }
    auto* plugin = new WindowManagerPlugin(registrar->view());
    registrar->setPlugin(plugin);
    // The hook may be called after the plug-in was deleted or replaced through setPlugin; the
    // guarded pointer then makes it answer false.
    QPointer<WindowManagerPlugin> guarded(plugin);
    registrar->addTopLevelWindowHook([guarded](QWidget* window, QEvent* event) {
        return !guarded.isNull() && guarded->handleTopLevelEvent(window, event);
    });
}
