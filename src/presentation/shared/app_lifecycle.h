#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Where the application stands for a page that follows it, on a desktop:
// - resumed: the application is active and the page's window is neither minimised nor hidden;
// - inactive: another program has the focus;
// - hidden: the page's window is minimised or hidden, or the system hid the application;
// - paused: the system suspended the application (not on a desktop, but reported if it comes).
enum class AppLifecycleState { resumed, inactive, hidden, paused };

// Follows the application's state and the window of one widget, and says when the lifecycle
// state changes. The watched widget may move into another window (a page put into the shell);
// the window it is in when it is shown is the one watched.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    explicit AppLifecycle(QWidget* watched, QObject* parent = nullptr);
    ~AppLifecycle() override;

    AppLifecycleState state() const { return state_; }

    // The state for an application state and whether the window is minimised or hidden.
    static AppLifecycleState stateFor(Qt::ApplicationState application, bool windowAway);

signals:
    void stateChanged(AppLifecycleState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    bool windowAway() const;
    void update();

    QPointer<QWidget> watched_;
    QPointer<QWidget> window_;
    AppLifecycleState state_;
};
