// The keyboard layer on a page with a scan field, every key through the window as the window
// system delivers it, stamped on the test's clock: a scan goes whole to the scan field wherever
// the focus stands and presses nothing; a person's keys go where the focus is; a scan right behind
// the Enter that closes a sheet arrives whole even when the UI thread was busy; a held Enter
// repeats as the keyboard repeats; the Enter guard follows the window system's own clock.

#include "kit_fixture.h"
#include "window_keys.h"

#include "core/foundation/detached_task.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/sheet_host.h"

#include "support/run_task.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

// A key event from the window system, stamped `stamp`, posted to `window`: it waits in the queue
// as keys do while the UI thread is busy.
void postKey(QWindow* window, QEvent::Type type, Qt::Key key, qint64 stamp, const QString& text = {},
             bool repeat = false) {
    auto* event = new QKeyEvent(type, key, Qt::NoModifier, text, repeat);
    event->setTimestamp(quint64(stamp));
    QCoreApplication::postEvent(window, event);
}
void postTap(QWindow* window, Qt::Key key, qint64 stamp, const QString& text = {}) {
    postKey(window, QEvent::KeyPress, key, stamp, text);
    postKey(window, QEvent::KeyRelease, key, stamp, text);
}

// A page's flow: a code taken in the scan field opens a quantity sheet for it (its field's Enter
// gives the quantity), then the line is added.
QCoro::Task<void> askQuantity(QPointer<QWidget> page, QString code, std::shared_ptr<QStringList> added) {
    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("quantity"));
    (new QVBoxLayout(content))->addWidget(field);
    QObject::connect(field, &QLineEdit::returnPressed, content, [field] { closeSheet(field, field->text()); });
    auto asking = sheetDialog(page, content, QStringLiteral("数量 ") + code);
    const std::optional<QVariant> quantity = co_await std::move(asking);
    if (quantity) {
        added->append(code + QLatin1Char('x') + quantity->toString());
    }
}

class InputLayerTest : public kit_testing::PageWindowTest {
protected:
    void fillPage(QVBoxLayout* column) override {
        scanField_ = new QLineEdit(page_);
        scanField_->setObjectName(QStringLiteral("scan-field"));
        markScanField(scanField_);
        QObject::connect(scanField_, &QLineEdit::returnPressed, page_, [this] {
            searched_ << scanField_->text();
            if (quantities_) {
                runDetached("test quantity", askQuantity(page_, scanField_->text(), added_));
            }
        });
        note_ = new QLineEdit(page_);
        note_->setObjectName(QStringLiteral("note"));
        QObject::connect(note_, &QLineEdit::returnPressed, page_, [this] { ++noteEnters_; });
        lines_ = new QPlainTextEdit(page_);
        button_ = new ActionButton(QStringLiteral("收款"), [this] { ++presses_; });
        for (QWidget* widget : {static_cast<QWidget*>(scanField_), static_cast<QWidget*>(note_),
                                static_cast<QWidget*>(lines_), static_cast<QWidget*>(button_)}) {
            column->addWidget(widget);
        }
        column->addStretch(1);
    }
    Sheet* top() const {
        SheetHost* host = SheetHost::find(page_);
        return host ? host->top() : nullptr;
    }
    // The keys a person typed have all gone where they go.
    void keysSettled(kit_testing::ManualSteadyClock& clock) {
        clock.advance(InputLayer::kHoldMs);
        EXPECT_TRUE(spinUntil([] { return !InputLayer::isBusy(); }));
        kit_testing::settle();
    }

    QLineEdit* scanField_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    ActionButton* button_ = nullptr;
    QStringList searched_;
    int noteEnters_ = 0;
    int presses_ = 0;
    bool quantities_ = false;
    std::shared_ptr<QStringList> added_ = std::make_shared<QStringList>();
};

} // namespace

// A scan goes whole into the scan field, in place of what it held, and runs its Enter once,
// wherever the focus stood: never into another field, never pressing a button or breaking a
// line. A person's typing and Enter go where the focus is.
TEST_F(InputLayerTest, AScanGoesWholeToTheScanFieldAndAPersonsKeysWhereTheFocusIs) {
    kit_testing::ManualSteadyClock clock;
    struct Case {
        const char* name;
        std::function<void()> focus;
    };
    const Case cases[] = {
        {"the scan field, its last code not selected",
         [this] {
             scanField_->setFocus();
             scanField_->deselect();
         }},
        {"another field", [this] { note_->setFocus(); }},
        {"a text of several lines", [this] { lines_->setFocus(); }},
        {"a button", [this] { button_->setFocus(); }},
        {"the page itself", [this] { page_->setFocus(); }},
    };
    int scans = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.focus();
        const QString code = QStringLiteral("69002010100%1").arg(10 + scans);
        kit_testing::scanThroughWindow(clock, code);
        ASSERT_TRUE(spinUntil([&] { return searched_.size() == scans + 1; }));
        ++scans;
        kit_testing::settle();
        EXPECT_EQ(scanField_->text(), code);
        EXPECT_EQ(searched_.last(), code);
        EXPECT_TRUE(note_->text().isEmpty());
        EXPECT_TRUE(lines_->toPlainText().isEmpty());
        EXPECT_EQ(noteEnters_, 0);
        EXPECT_EQ(presses_, 0);
        clock.advance(400);
    }
    EXPECT_EQ(searched_.size(), scans) << "a code searched twice";

    // A person: keys a person's pace apart, then Enter.
    note_->setFocus();
    kit_testing::personTypes(clock, QStringLiteral("a12"));
    keysSettled(clock);
    EXPECT_EQ(note_->text(), QStringLiteral("a12"));
    kit_testing::personKey(clock, Qt::Key_Return);
    keysSettled(clock);
    EXPECT_EQ(noteEnters_, 1);
    EXPECT_EQ(searched_.size(), scans);
}

// "2" and Enter close a quantity sheet, and a code scanned right behind them comes while the UI
// thread is still busy: every key waits in the queue together. The quantity is taken once, and the
// code arrives whole in the scan field, whose Enter asks the quantity for that code.
TEST_F(InputLayerTest, AScanRightBehindTheEnterThatClosesASheetArrivesWhole) {
    kit_testing::ManualSteadyClock clock;
    quantities_ = true;
    QWindow* window = window_->windowHandle();
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString first = QStringLiteral("690020101000%1").arg(attempt);
        const QString next = QStringLiteral("1234567890123");
        scanField_->setFocus();
        kit_testing::scanThroughWindow(clock, first);
        ASSERT_TRUE(spinUntil([&] { return top() && top()->title() == QStringLiteral("数量 ") + first; }));
        clock.advance(600);

        const qint64 at = clock.now();
        postTap(window, Qt::Key_2, at, QStringLiteral("2"));
        postTap(window, Qt::Key_Return, at + 150, QStringLiteral("\r"));
        for (const QChar c : next) {
            postTap(window, Qt::Key(c.unicode()), at + 400, QString(c));
        }
        postTap(window, Qt::Key_Return, at + 405, QStringLiteral("\r"));
        postTap(window, Qt::Key_Enter, at + 405, QStringLiteral("\r"));
        clock.advance(1000);
        kit_testing::settle();

        ASSERT_TRUE(spinUntil([&] { return top() && top()->title() == QStringLiteral("数量 ") + next; }))
            << "the scan after the quantity: " << scanField_->text().toStdString();
        EXPECT_EQ(added_->last(), first + QStringLiteral("x2"));
        EXPECT_EQ(scanField_->text(), next);
        EXPECT_EQ(searched_.count(next), attempt + 1);
        top()->dismiss();
        kit_testing::settle();
        clock.advance(600);
    }
}

// A held Enter repeats as the keyboard repeats: its first repeat after the keyboard's delay, then
// one every 33 ms, each acting once, in a text of several lines as in a field; also the repeats
// that Qt's X11 layer leaves unmarked now and then (it handled the release before the press came).
TEST_F(InputLayerTest, AHeldEnterRepeatsAsTheKeyboardRepeats) {
    kit_testing::ManualSteadyClock clock;
    QWindow* window = window_->windowHandle();
    constexpr int kRepeats = 20;
    for (QWidget* target : {static_cast<QWidget*>(lines_), static_cast<QWidget*>(note_)}) {
        SCOPED_TRACE(target->metaObject()->className());
        target->setFocus();
        const int entersBefore = noteEnters_;
        clock.advance(1000);
        const qint64 at = clock.now();
        postKey(window, QEvent::KeyPress, Qt::Key_Return, at, QStringLiteral("\r"));
        for (int i = 0; i < kRepeats; ++i) {
            // On X11 every repeat comes as a release and a press with one stamp.
            const qint64 stamp = at + 500 + 33 * i;
            const bool marked = i % 5 != 2;
            postKey(window, QEvent::KeyRelease, Qt::Key_Return, stamp, QStringLiteral("\r"), marked);
            postKey(window, QEvent::KeyPress, Qt::Key_Return, stamp, QStringLiteral("\r"), marked);
        }
        postKey(window, QEvent::KeyRelease, Qt::Key_Return, at + 500 + 33 * kRepeats, QStringLiteral("\r"));
        kit_testing::settle();
        if (target == lines_) {
            EXPECT_EQ(lines_->toPlainText().count(QLatin1Char('\n')), kRepeats + 1);
        } else {
            EXPECT_EQ(noteEnters_ - entersBefore, kRepeats + 1);
        }
    }
}

// A guarded confirmation takes the first fresh Enter pressed after its guard time on the window
// system's clock, however that clock stands to the steady one: running 200 ppm slow through an
// eight-hour shift of keys, with a timer firing every millisecond all the while. An Enter pressed
// before that time never confirms, however late it is handled.
TEST_F(InputLayerTest, TheGuardFollowsTheWindowSystemsClockWhateverItsDriftOrTimers) {
    kit_testing::ManualSteadyClock clock;
    QTimer busy;
    busy.setInterval(1);
    busy.start();
    QWindow* window = window_->windowHandle();
    note_->setFocus();
    // The shift: a key every ten minutes, the window system's clock losing 200 ppm.
    const qint64 start = clock.now();
    const auto windowTime = [&] { return clock.now() + clock.windowShift; };
    for (int minute = 0; minute < 8 * 60; minute += 10) {
        clock.advance(10 * 60 * 1000);
        clock.windowShift = -(clock.now() - start) / 5000;
        kit_testing::keyAt(quint64(windowTime()), Qt::Key_Shift);
    }
    kit_testing::settle();

    auto confirmation = confirmGuarded(page_, QStringLiteral("确认收款"), QStringLiteral("¥158.00"));
    Sheet* sheet = top();
    ASSERT_NE(sheet, nullptr);
    sheet->repaint();
    const qint64 drawn = windowTime();
    // Pressed before the paint, handled 400 ms later.
    postTap(window, Qt::Key_Return, drawn - 5, QStringLiteral("\r"));
    clock.advance(400);
    clock.windowShift = -(clock.now() - start) / 5000;
    kit_testing::settle();
    EXPECT_EQ(top(), sheet);
    // A fresh Enter, 310 ms after the paint on the window system's clock.
    postTap(window, Qt::Key_Return, drawn + 310, QStringLiteral("\r"));
    EXPECT_TRUE(runTask(std::move(confirmation))) << "refused the first fresh Enter after the guard time";
}
