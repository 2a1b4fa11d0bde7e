#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class DesktopTitleBar;
class DesktopWindowNative;
class QAbstractButton;
class QVBoxLayout;
enum class WindowEvent;

// The application's own window chrome around all of its screens: a white surface with a hairline
// border, a 44-high title bar (brand, drag area, minimise / maximise-restore / close) above the
// content, and a 5-wide drag-to-resize border (none while maximised). Until the desktop window
// is ready the frame is just its content: no title bar, no resize border, no window listener.
// Every window action goes through DesktopWindowNative::runWindowAction and never throws.
class DesktopFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleBarHeight = 44;
    static constexpr int kButtonWidth = 48;
    static constexpr int kIconSize = 17;
    static constexpr int kResizeBorder = 5;

    static const QString kMinimizeLabel;
    static const QString kMaximizeLabel;
    static const QString kRestoreLabel;
    static const QString kCloseLabel;

    // `desktop` is the window service (the process's one by default); the frame takes `child`.
    DesktopFrame(QWidget* child, bool signedIn, DesktopWindowNative* desktop = nullptr, QWidget* parent = nullptr);

    QWidget* child() const { return child_.data(); }
    // Puts another screen into the frame; the previous one is deleted.
    void setChild(QWidget* child);

    bool signedIn() const { return signedIn_; }
    // A change sizes the window for the new state and centres it.
    void setSignedIn(bool signedIn);

    bool maximized() const { return maximized_; }
    bool hasChrome() const { return titleBar_ != nullptr; }
    // The width of the drag-to-resize border: 5, 0 while maximised or without chrome.
    int resizeBorderWidth() const;

    QAbstractButton* minimizeButton() const;
    QAbstractButton* maximizeButton() const;
    QAbstractButton* closeButton() const;
    QWidget* titleBar() const;

    // Double-click on the title bar and the maximise button: asks the window service whether
    // the window is maximised and does the opposite. The label follows the window's events.
    void toggleMaximize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onWindowEvent(WindowEvent event);
    void setMaximized(bool maximized);
    void layoutResizeHandles();

    DesktopWindowNative* desktop_;
    QPointer<QWidget> child_;
    bool signedIn_;
    bool maximized_ = false;
    QVBoxLayout* layout_ = nullptr;
    DesktopTitleBar* titleBar_ = nullptr;
    std::array<QWidget*, 8> resizeHandles_{};
};
