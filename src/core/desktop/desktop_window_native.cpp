/*
 * Drives the engine's window-manager and display plug-ins for the application window.
 * prepareDesktopWindow() comes first and sets ready_ as its last step; showing does nothing until
 * then. Both plug-ins are held weakly, so the methods check for them and throw WindowServiceError
 * when one is gone. runWindowAction() turns such failures into warnings for callers that must
 * carry on.
 */
#include "core/desktop/desktop_window_native.h"

#include "vellum/window_manager_plugin.h"

#include <QColor>
#include <QLayout>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace {
Q_LOGGING_CATEGORY(desktopWindowLog, "movik.desktop")

std::unique_ptr<DesktopWindowNative>& installedInstance() {
    static std::unique_ptr<DesktopWindowNative> instance;
    return instance;
}
} // namespace

const QString DesktopWindowNative::kWindowTitle = QStringLiteral("棠栖 · 门店工作台");

DesktopWindowNative::DesktopWindowNative(WindowManagerPlugin* windowManager, DisplayPlugin* display)
    : windowManager_(windowManager), display_(display) {}

DesktopWindowNative* DesktopWindowNative::current() { return installedInstance().get(); }

DesktopWindowNative* DesktopWindowNative::install(std::unique_ptr<DesktopWindowNative> instance) {
    // Destroys the previous instance, so pointers obtained earlier from install() or current()
    // must not be used afterwards.
    installedInstance() = std::move(instance);
    return installedInstance().get();
}

WindowManagerPlugin& DesktopWindowNative::requireWindowManager() const {
    if (windowManager_.isNull()) {
        throw WindowServiceError("the window-manager plug-in is not registered");
    }
    return *windowManager_;
}

void DesktopWindowNative::prepareDesktopWindow() {
    WindowManagerPlugin& window = requireWindowManager();
    // Checked before the first call on the window, so a missing plug-in leaves it untouched.
    if (display_.isNull()) {
        throw WindowServiceError("the display plug-in is not registered");
    }
    window.ensureInitialized();
    window.waitUntilReadyToShow();
    window.setTitleBarStyle(TitleBarStyle::hidden, false);
    // Full-screen, maximised and minimised states are left first, so that the size set below
    // applies to a normal window.
    if (window.isFullScreen()) {
        window.setFullScreen(false);
    }
    if (window.isMaximized()) {
        window.unmaximize();
    }
    if (window.isMinimized()) {
        window.restore();
    }
    window.setMinimumSize(kMinimumSize);
    window.setBackgroundColor(QColor(Qt::white));
    window.setSkipTaskbar(false);
    window.setTitle(kWindowTitle);
    window.setAsFrameless();
    sizeAndCenter(false);
    // Reached only when no step above threw.
    ready_ = true;
}

void DesktopWindowNative::showDesktopWindow() {
    if (!ready_) {
        return;
    }
    WindowManagerPlugin& window = requireWindowManager();
    window.show();
    window.focus();
}

void DesktopWindowNative::showAfterFirstFrame(QWidget* root) {
    QPointer<QWidget> guarded(root);
    QTimer::singleShot(0, &lifetime_, [this, guarded]() {
        if (guarded.isNull()) {
            return;
        }
        guarded->ensurePolished();
        // Applies the pending layout now, while the window is still hidden.
        if (guarded->layout() != nullptr) {
            guarded->layout()->activate();
        }
        runWindowAction("show", [this]() { showDesktopWindow(); });
    });
}

// On a display with 1366 × 728 visible, the signed-in 1440 × 900 becomes 1334 × 696. A visible
// width of 20 would give -12, which is raised to 0.
QSize DesktopWindowNative::windowSizeFor(bool signedIn, const DisplayInfo& display) {
    const QSize visible = display.visibleSize.value_or(display.size);
    const QSize wanted = signedIn ? kSignedInSize : kSignedOutSize;
    const int width = std::max(0, std::min(wanted.width(), visible.width() - kDisplayMargin));
    const int height = std::max(0, std::min(wanted.height(), visible.height() - kDisplayMargin));
    return {width, height};
}

void DesktopWindowNative::sizeAndCenter(bool signedIn) {
    WindowManagerPlugin& window = requireWindowManager();
    if (display_.isNull()) {
        throw WindowServiceError("the display plug-in is not registered");
    }
    const QSize size = windowSizeFor(signedIn, display_->primaryDisplay());
    if (window.isMaximized()) {
        window.unmaximize();
    }
    window.setSize(size);
    window.center();
}

// Runs the action before returning, so it may capture locals by reference. The second handler
// covers exceptions not derived from std::exception.
void DesktopWindowNative::runWindowAction(const char* name, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        qCWarning(desktopWindowLog, "window action %s failed: %s", name, error.what());
    } catch (...) {
        qCWarning(desktopWindowLog, "window action %s failed", name);
    }
}
