#pragma once

#include "vellum/display_plugin.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class WindowManagerPlugin;

// The application's side of its desktop window: prepares the hidden window that the host made
// (frameless, titled, minimum size, sized and centred on the primary display), shows it once the
// first frame is ready, and sizes it for the signed-in or signed-out state. It acts only through
// the engine's window-manager and display plug-ins. One instance serves the process
// (install/current); tests make their own over their own window.
class DesktopWindowNative {
public:
    static constexpr QSize kMinimumSize{760, 600};
    static constexpr QSize kSignedOutSize{1080, 760};
    static constexpr QSize kSignedInSize{1440, 900};
    // Kept free on each axis of the display's visible area.
    static constexpr int kDisplayMargin = 32;
    static const QString kWindowTitle;

    DesktopWindowNative(WindowManagerPlugin* windowManager, DisplayPlugin* display);

    // The process's instance (null until installed).
    static DesktopWindowNative* current();
    static DesktopWindowNative* install(std::unique_ptr<DesktopWindowNative> instance);

    WindowManagerPlugin* windowManager() const { return windowManager_.data(); }

    // Set once prepareDesktopWindow has finished; never goes back. Nothing talks to the window
    // service (showing, the frame's chrome and listener) before it is set.
    bool desktopWindowReady() const { return ready_; }

    // Prepares the hidden window; throws when the window service is missing or fails.
    void prepareDesktopWindow();
    // Shows and focuses the window when it is ready; otherwise does nothing.
    void showDesktopWindow();
    // Lets the event loop run one pass so that `root` is polished and laid out, then shows and
    // focuses the window: the user never sees an empty or half-built window.
    void showAfterFirstFrame(QWidget* root);
    // Sizes the window for the signed-in or signed-out state (unmaximising it first) and centres
    // it on its display.
    void sizeAndCenter(bool signedIn);

    // The window size for a state on a display: the wanted size, each side at most the visible
    // size (or the full size where none is reported) less the margin, and never below 0.
    static QSize windowSizeFor(bool signedIn, const DisplayInfo& display);

    // Runs a window action and never throws: a failure goes to Qt's warning output and the
    // caller carries on.
    static void runWindowAction(const char* name, const std::function<void()>& action);

private:
    WindowManagerPlugin& requireWindowManager() const;

    QPointer<WindowManagerPlugin> windowManager_;
    QPointer<DisplayPlugin> display_;
    bool ready_ = false;
    // The context of the work this instance leaves to the event loop: it ends with the instance
    // (install() may replace it meanwhile), so none of that work runs on a destroyed one.
    QObject lifetime_;
};
