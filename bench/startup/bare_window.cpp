// The yardsticks of the start-up benchmark: a bare Qt window of a given size and, with "text", the
// same window showing one line of Chinese text in the application's font at its body size (the
// cost any Chinese window pays: loading the CJK face, shaping, the first rasterisation). It writes
// the same first-frame line as the engine does when VELLUM_TRACE_STARTUP is set.
//     bench_bare_window <width> <height> [text]

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
class BareWindow final : public QWidget {
public:
    explicit BareWindow(bool withText) : withText_(withText) {}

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

    void paintEvent(QPaintEvent*) override {
        if (withText_) {
            QPainter painter(this);
            painter.drawText(QPointF(24, 40), QStringLiteral("欢迎使用棠栖门店工作台，请登录"));
        }
    }

private:
    bool withText_ = false;
    bool reported_ = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1080;
    const int height = argc > 2 ? std::atoi(argv[2]) : 760;
    const bool withText = argc > 3 && std::strcmp(argv[3], "text") == 0;
    if (withText) {
        // The application's font at its body size.
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::PreferAntialias);
        QApplication::setFont(font);
    }
    BareWindow window(withText);
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
