#pragma once

// What the X11 tests share: a page in a window of its own on the test's X server, with the field
// where scans go, and the keyboard XTest types with; a bounded wait, a sheet opener started and
// its result kept, and a log of the keys as they reached the window, for the reports.

#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/sheet_host.h"
#include "xtest_keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace x11_testing {

// Handles events until `done` holds, `timeoutMs` at most; whether it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

template <typename T>
QCoro::Task<void> keepResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into) {
    *into = co_await std::move(task);
}

// Starts `task` (a sheet's opener) and gives where its result will be once it has ended.
template <typename T>
std::shared_ptr<std::optional<T>> started(QCoro::Task<T> task) {
    auto into = std::make_shared<std::optional<T>>();
    keepResult<T>(std::move(task), into);
    return into;
}

// The keys that reach a window, as Qt's X11 layer made them: for a report when a test fails.
class KeyLog final : public QObject {
public:
    KeyLog() { qApp->installEventFilter(this); }
    ~KeyLog() override { qApp->removeEventFilter(this); }
    KeyLog(const KeyLog&) = delete;
    KeyLog& operator=(const KeyLog&) = delete;

    void clear() { lines_.clear(); }
    QString text() const { return lines_.join(QLatin1Char('\n')); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const QString name = key->key() == Qt::Key_Return ? QStringLiteral("Return") : key->text();
            lines_ << QStringLiteral("%1 %2%3 at %4")
                          .arg(type == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release"), name,
                               key->isAutoRepeat() ? QStringLiteral(" (repeat)") : QString())
                          .arg(key->timestamp());
        }
        return false;
    }

private:
    QStringList lines_;
};

// A page in an active 1080×760 window, as a module's page stands in the shell: its scan field
// (a search) counts the Enters it ran, and then does what `onSearch` says.
class PageOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keyboard_.error().empty()) << keyboard_.error();
        window_ = std::make_unique<QWidget>();
        window_->resize(1080, 760);
        auto* outer = new QVBoxLayout(window_.get());
        page_ = new QWidget(window_.get());
        auto* column = new QVBoxLayout(page_);
        scanField_ = new QLineEdit(page_);
        scanField_->setObjectName(QStringLiteral("page-search"));
        markScanField(scanField_);
        QObject::connect(scanField_, &QLineEdit::returnPressed, scanField_, [this] {
            ++searches_;
            if (onSearch_) {
                onSearch_();
            }
        });
        column->addWidget(scanField_);
        column->addStretch(1);
        outer->addWidget(page_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        scanField_->setFocus(Qt::OtherFocusReason);
        QTest::qWait(20);
    }
    void TearDown() override { window_.reset(); }

    // The sheet on top of the page's window, or nullptr.
    Sheet* topSheet() const { return SheetHost::topIn(window_.get()); }

    XTestKeyboard keyboard_{qEnvironmentVariable("DISPLAY").toStdString()};
    std::unique_ptr<QWidget> window_;
    QPointer<QWidget> page_;
    QLineEdit* scanField_ = nullptr;
    int searches_ = 0;
    std::function<void()> onSearch_;
};

} // namespace x11_testing
