// The yardstick of the start-up benchmark: a bare Qt window of a given size, nothing else. It
// writes the same first-frame line as the engine does when VELLUM_TRACE_STARTUP is set.
//     bench_bare_window <width> <height>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {
class BareWindow final : public QWidget {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QTimer::singleShot(0, this, [this]() {
                std::printf("vellum-first-frame ms=0 visible=%d frameless=%d size=%dx%d\n", isVisible() ? 1 : 0,
                            windowFlags().testFlag(Qt::FramelessWindowHint) ? 1 : 0, width(), height());
                std::fflush(stdout);
            });
        }
        return QWidget::event(event);
    }

private:
    bool reported_ = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1080;
    const int height = argc > 2 ? std::atoi(argv[2]) : 760;
    BareWindow window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
