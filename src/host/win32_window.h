#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// The host's one top-level window: a plain QWidget that is created hidden at the origin and size
// it is given (Qt scales both by the display's DPI), keeps its title bar's light or dark mode in
// step with the user's setting where the platform has one, embeds one content widget that always
// fills it, and ends the event loop when it is destroyed. Subclasses see every window event
// first (HandleWindowMessage) and hear when the window is created and destroyed.
//
// Closing the window (by the user, the system or the application) destroys it on the next pass
// of the event loop: OnWindowDestroyed runs, then the quit is posted when SetQuitWhenClosed(true).
class Win32Window : public QWidget {
    Q_OBJECT
public:
    Win32Window();
    ~Win32Window() override;

    // Creates the window (hidden): true when it exists and OnWindowCreated agreed. A window made
    // earlier by this object is destroyed first.
    bool CreateHostWindow(const QString& title, QPoint origin, QSize size);
    void DestroyHostWindow();
    void SetQuitWhenClosed(bool quit_when_closed);
    // Makes `child` the content: a child of this window filling it, with the keyboard focus.
    void AttachContentWindow(QWidget* child);
    QRect ClientRect() const;
    // This window while it exists, else null: where window messages are posted.
    QWidget* WindowHandle() const;

protected:
    // Every event of the window comes here first; true: handled, nothing more happens with it.
    virtual bool HandleWindowMessage(QEvent* event);
    virtual bool OnWindowCreated();
    virtual void OnWindowDestroyed();
    // A font was added to or removed from the system.
    virtual void OnSystemFontsChanged();

    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void HandleDestroyed();

    bool quit_when_closed = false;
    QWidget* top_window = nullptr;
    QPointer<QWidget> content_window;
};
