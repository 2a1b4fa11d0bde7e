#pragma once

#include "vellum/vellum_export.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <stdexcept>

class PluginRegistrar;
class QEvent;
class QWidget;

// A window operation that cannot be carried out (there is no window any more).
class VELLUM_EXPORT WindowServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the window manager reports to its listeners, as the window itself saw it happen.
enum class WindowEvent { maximize, unmaximize, minimize, restore, enterFullScreen, leaveFullScreen, resize, move, focus, blur, close };

enum class TitleBarStyle { normal, hidden };

// The window-manager plug-in: the application's handle on the host's top-level window (the
// window that holds the engine's view). Every operation acts on that window as it is at the
// time of the call and throws WindowServiceError when there is none. Sizes and positions are
// logical pixels; Qt does the DPI scaling.
class VELLUM_EXPORT WindowManagerPlugin : public QObject {
    Q_OBJECT
public:
    // `view` is the engine's view; the plug-in acts on its top-level window.
    explicit WindowManagerPlugin(QWidget* view, QObject* parent = nullptr);

    void ensureInitialized();
    // Makes sure the native window exists, so that the options that follow apply to it.
    void waitUntilReadyToShow();

    void setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility);
    void setAsFrameless();
    bool isFrameless() const;

    bool isFullScreen() const;
    void setFullScreen(bool fullScreen);
    bool isMaximized() const;
    void maximize();
    void unmaximize();
    bool isMinimized() const;
    void minimize();
    void restore();

    void setMinimumSize(QSize size);
    void setBackgroundColor(const QColor& color);
    void setSkipTaskbar(bool skip);
    void setTitle(const QString& title);
    void setSize(QSize size);
    QSize size() const;
    // Centres the window in the visible area of its display, never pushing its top-left corner
    // (and with it the title bar) off that area.
    void center();

    bool isVisible() const;
    void show();
    void focus();
    // Queued: the window closes on the next pass of the event loop, never inside the caller.
    void close();

    // Hands the pointer to the system to move or resize the window; false where the platform
    // cannot (offscreen, some X11 set-ups).
    bool startDragging();
    bool startResizing(Qt::Edges edges);

    // The top-level hook: turns the window's own events into WindowEvents. Never handles them.
    bool handleTopLevelEvent(QWidget* window, QEvent* event);

    // The window the plug-in acts on, or null.
    QWidget* window() const;

signals:
    void windowEvent(WindowEvent event);

private:
    QWidget* requireWindow() const;
    void setWindowFlagKeepingVisibility(Qt::WindowType flag, bool on);

    QPointer<QWidget> view_;
};

inline constexpr const char* kWindowManagerPluginName = "vellum/window_manager";

// Registers the window-manager plug-in with the engine's registrar for kWindowManagerPluginName:
// the plug-in object, and its hook on the top-level window's events.
VELLUM_EXPORT void WindowManagerPluginRegisterWithRegistrar(PluginRegistrar* registrar);
