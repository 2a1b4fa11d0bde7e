// The input layer with an input method between the keyboard and the program, as at a counter
// where the cashier also types Chinese: Qt hands every key to IBus and makes the key event only
// when IBus answers that it did not take it, later, with the stamp the X server gave the press.
// A guarded form must still take the first Return pressed after its guard time.
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "x11_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>
#include <QVBoxLayout>

#include <string>

using x11_testing::KeyLog;
using x11_testing::started;
using x11_testing::waitUntil;

namespace {

// Counts the keys Qt's IBus input context handed to IBus while this lives: it says so, for each
// key, in its debug messages ("filterEvent return …" when IBus answered at once, "filterEventFinished
// return …" when the answer came later).
class KeysThroughIbus {
public:
    KeysThroughIbus() {
        current() = this;
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.input.methods.debug=true"));
        previous_ = qInstallMessageHandler(&take);
    }
    ~KeysThroughIbus() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }
    KeysThroughIbus(const KeysThroughIbus&) = delete;
    KeysThroughIbus& operator=(const KeysThroughIbus&) = delete;

    int count() const { return count_; }

private:
    static KeysThroughIbus*& current() {
        static KeysThroughIbus* log = nullptr;
        return log;
    }
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        KeysThroughIbus* log = current();
        if (log && context.category && qstrcmp(context.category, "qt.qpa.input.methods") == 0) {
            if (message.startsWith(QStringLiteral("filterEvent"))) {
                ++log->count_;
            }
            return;
        }
        if (log && log->previous_) {
            log->previous_(type, context, message);
        }
    }

    QtMessageHandler previous_ = nullptr;
    int count_ = 0;
};

class InputMethodOnX11 : public x11_testing::PageOnX11 {};

} // namespace

// A refund's remark typed at a person's pace through IBus into a guarded form, a pause, then one
// Return: the form submits at that Return, with what was typed.
TEST_F(InputMethodOnX11, AGuardedFormTypedThroughIbusSubmitsAtTheFirstFreshReturn) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* remark = new QLineEdit(content);
    column->addWidget(remark);
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    auto* submit = new ActionButton(QStringLiteral("提交"), [footer, remark] { closeSheet(footer, remark->text()); });
    submit->setDefault(true);
    row->addWidget(submit);
    const auto submitted = started(sheetDialog(page_, content, QStringLiteral("退款备注"), footer));
    guardSheetEnter(content);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == remark; })) << "the form's field has no focus";
    QTest::qWait(100);

    KeysThroughIbus throughIbus;
    KeyLog keys;
    const std::string typed = "tui";
    for (const char c : typed) {
        keyboard_.tap(static_cast<unsigned char>(c));
        keyboard_.flush();
        QTest::qWait(120);
    }
    EXPECT_TRUE(waitUntil([&] { return remark->text() == QString::fromStdString(typed); }))
        << "the field holds \"" << remark->text().toStdString() << "\"\n"
        << keys.text().toStdString();
    QTest::qWait(350);
    keyboard_.tapReturn();
    keyboard_.flush();
    waitUntil([&] { return submitted->has_value(); });

    // Each press and each release went to IBus first.
    ASSERT_GE(throughIbus.count(), 2 * int(typed.size() + 1))
        << "the keys did not go through IBus (Qt's input context is not IBus's, or it has no connection to "
           "the daemon at "
        << qgetenv("IBUS_ADDRESS_FILE").toStdString() << "); keys handed to it: " << throughIbus.count();
    ASSERT_TRUE(submitted->has_value()) << "the form did not submit at the first fresh Return\n"
                                        << keys.text().toStdString();
    ASSERT_TRUE(submitted->value().has_value()) << "the form closed without a value";
    EXPECT_EQ(submitted->value()->toString().toStdString(), typed);
}
