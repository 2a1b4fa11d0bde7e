// A scanner's CR LF where Qt's own X11 layer makes the key events. That layer marks a key press as
// a repeat of a held key when it is already queued behind the same key's release and carries the
// same stamp; a scanner's CR and LF are two Return presses that often share a millisecond, so its
// LF comes marked so. Here the X server itself makes the keys (XTest) and stamps them; the form
// moves on with Enter from field to field, as the sign-in form does.
#include "xtest_keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Counts the Return presses that reach a window marked as repeats.
class RepeatCounter final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return && key->isAutoRepeat()) {
                ++count;
            }
        }
        return false;
    }
};

class ScannerOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keyboard_.error().empty()) << keyboard_.error();
        auto* column = new QVBoxLayout(&window_);
        for (int i = 0; i < 3; ++i) {
            fields_.push_back(new QLineEdit(&window_));
            column->addWidget(fields_.back());
        }
        for (int i = 0; i < 2; ++i) {
            QLineEdit* next = fields_[i + 1];
            QObject::connect(fields_[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
        }
        window_.resize(400, 200);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        qApp->installEventFilter(&repeats_);
    }
    void TearDown() override { qApp->removeEventFilter(&repeats_); }

    // A new form: the fields empty, the focus in the first.
    void begin() {
        for (QLineEdit* field : fields_) {
            field->clear();
        }
        fields_.front()->setFocus(Qt::OtherFocusReason);
        QTest::qWait(20);
    }
    // Handles the keys until `text` has landed in a field (2 s at most, then a little longer, for
    // anything still coming); which field holds it, or -1.
    int whereLanded(const QString& text) {
        QElapsedTimer waited;
        waited.start();
        const auto landed = [&] {
            for (int i = 0; i < int(fields_.size()); ++i) {
                if (fields_[i]->text().endsWith(text)) {
                    return i;
                }
            }
            return -1;
        };
        while (landed() < 0 && waited.elapsed() < 2000) {
            QTest::qWait(5);
        }
        QTest::qWait(30);
        return landed();
    }
    QString texts() const {
        QStringList all;
        for (const QLineEdit* field : fields_) {
            all << QLatin1Char('"') + field->text() + QLatin1Char('"');
        }
        return all.join(QLatin1Char(' '));
    }

    XTestKeyboard keyboard_{qEnvironmentVariable("DISPLAY").toStdString()};
    QWidget window_;
    std::vector<QLineEdit*> fields_;
    RepeatCounter repeats_;
};

} // namespace

TEST_F(ScannerOnX11, AScannersCrLfMovesOneFieldInEveryTry) {
    // "abc", CR LF with no gap between the two Enters, "zz": "zz" lands in the second field each
    // time. In every other try the program is busy while the keys come, so that they wait in the
    // queue together (where Qt finds the LF behind the CR's release); the others are handled as
    // they come.
    QStringList wrong;
    for (int attempt = 0; attempt < 20; ++attempt) {
        begin();
        keyboard_.type("abc");
        keyboard_.tapReturn();
        keyboard_.tapReturn();
        keyboard_.type("zz");
        keyboard_.flush();
        if (attempt % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const int landed = whereLanded(QStringLiteral("zz"));
        if (landed != 1 || fields_[0]->text() != QStringLiteral("abc") || !fields_[2]->text().isEmpty()) {
            wrong << QStringLiteral("try %1: %2").arg(attempt + 1).arg(texts());
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of 20 tries went wrong:\n" << wrong.join('\n').toStdString();
    EXPECT_GT(repeats_.count, 0) << "no LF came marked as a repeat: the X server never made the shape under test";
}

TEST_F(ScannerOnX11, APersonsTwoEntersAHundredAndFiftyMillisecondsApartMoveTwoFields) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        begin();
        keyboard_.type("abc");
        keyboard_.tapReturn();
        keyboard_.flush();
        QTest::qWait(150);
        keyboard_.tapReturn();
        keyboard_.type("zz");
        keyboard_.flush();
        EXPECT_EQ(whereLanded(QStringLiteral("zz")), 2) << "try " << attempt + 1 << ": " << texts().toStdString();
    }
}
