/*
 * Times how long the engine's view takes to paint and prints one line about it. watchFirstFrame
 * starts a process-wide clock on its first call and, when tracing is asked for, puts an event
 * filter on the view. The first paint under a visible window queues the report, which then removes
 * the filter and the watcher.
 */
#include "vellum/startup_trace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QElapsedTimer& engineClock() {
    static QElapsedTimer clock;
    return clock;
}

class FirstFrameWatcher final : public QObject {
public:
    explicit FirstFrameWatcher(QWidget* view) : QObject(view), view_(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Paint && view_->window()->isVisible() && !seen_) {
            // Set before the report is queued, so further paints in the same pass cannot queue a
            // second line.
            seen_ = true;
            // The backing store is flushed right after the paint events of this pass.
            QTimer::singleShot(0, this, [this]() { report(); });
        }
        return false;
    }

private:
    void report() {
        if (view_.isNull()) {
            return;
        }
        const QWidget* window = view_->window();
        std::printf("vellum-first-frame ms=%lld visible=%d frameless=%d size=%dx%d\n",
                    static_cast<long long>(engineClock().elapsed()), window->isVisible() ? 1 : 0,
                    window->windowFlags().testFlag(Qt::FramelessWindowHint) ? 1 : 0, window->width(),
                    window->height());
        std::fflush(stdout);
        view_->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> view_;
    bool seen_ = false;
};

} // namespace

void watchFirstFrame(QWidget* view) {
    // Started even when tracing is off; later calls keep the first start.
    if (!engineClock().isValid()) {
        engineClock().start();
    }
    if (view == nullptr || qEnvironmentVariableIsEmpty("VELLUM_TRACE_STARTUP")) {
        return;
    }
    new FirstFrameWatcher(view);
}
