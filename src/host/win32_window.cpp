#include "host/win32_window.h"

#include "host/platform/platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

Win32Window::Win32Window() { setAttribute(Qt::WA_QuitOnClose, false); }

Win32Window::~Win32Window() { DestroyHostWindow(); }

bool Win32Window::CreateHostWindow(const QString& title, QPoint origin, QSize size) {
    DestroyHostWindow();
    setWindowTitle(title);
    move(origin);
    resize(size);
    // The native window exists from here on, still hidden: the application shows it.
    const WId handle = winId();
    if (handle == 0) {
        return false;
    }
    top_window = this;
    ApplyProgramIcon(reinterpret_cast<void*>(handle));
    ApplyThemeFromRegistry(reinterpret_cast<void*>(handle));
    return OnWindowCreated();
}

void Win32Window::DestroyHostWindow() {
    OnWindowDestroyed();
    if (top_window != nullptr) {
        hide();
        HandleDestroyed();
    }
}

void Win32Window::HandleDestroyed() {
    top_window = nullptr;
    OnWindowDestroyed();
    if (quit_when_closed) {
        // Posted like a quit message: the loop ends once this pass is done.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

void Win32Window::SetQuitWhenClosed(bool quit) { quit_when_closed = quit; }

void Win32Window::AttachContentWindow(QWidget* child) {
    content_window = child;
    if (child == nullptr) {
        return;
    }
    child->setParent(this);
    child->setGeometry(ClientRect());
    child->show();
    child->setFocus();
}

QRect Win32Window::ClientRect() const { return rect(); }

QWidget* Win32Window::WindowHandle() const { return top_window; }

bool Win32Window::OnWindowCreated() { return true; }

void Win32Window::OnWindowDestroyed() {}

void Win32Window::OnSystemFontsChanged() {}

bool Win32Window::HandleWindowMessage(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        if (!content_window.isNull()) {
            content_window->setGeometry(ClientRect());
        }
        return false;
    case QEvent::WindowActivate:
        // The view takes the keyboard; what inside it had the focus keeps it (the window gives
        // its focus widget the focus back once it is active).
        if (!content_window.isNull()) {
            QWidget* focused = focusWidget();
            if (focused == nullptr || (focused != content_window && !content_window->isAncestorOf(focused))) {
                content_window->setFocus();
            }
        }
        return false;
    case QEvent::WinIdChange:
        // Changing the window's flags (frameless) may give it a new native window.
        if (top_window != nullptr) {
            ApplyProgramIcon(reinterpret_cast<void*>(winId()));
            ApplyThemeFromRegistry(reinterpret_cast<void*>(winId()));
        }
        return false;
    case QEvent::Close:
        if (top_window != nullptr) {
            // Torn down on the next pass, never under the feet of whoever asked for the close.
            QMetaObject::invokeMethod(
                this, [this]() { DestroyHostWindow(); }, Qt::QueuedConnection);
        }
        event->accept();
        return false;
    default:
        return false;
    }
}

bool Win32Window::event(QEvent* event) {
    if (HandleWindowMessage(event)) {
        return true;
    }
    return QWidget::event(event);
}

bool Win32Window::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    switch (ClassifyNativeMessage(eventType.constData(), message)) {
    case NativeWindowMessage::colorizationChanged:
        if (top_window != nullptr) {
            ApplyThemeFromRegistry(reinterpret_cast<void*>(winId()));
        }
        break;
    case NativeWindowMessage::fontChanged:
        OnSystemFontsChanged();
        break;
    case NativeWindowMessage::other:
        break;
    }
    return QWidget::nativeEvent(eventType, message, result);
}
