// The page under a sheet takes no key: not while the sheet is open, and not while the next sheet
// of a flow is on its way. A second Enter queued behind the one that closed a sheet (a freeze,
// a scanner's CR LF) must not press the button the focus went back to.

#include "kit_fixture.h"

#include "core/foundation/detached_task.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/sheet_host.h"

#include "support/run_task.h"

#include <QApplication>
#include <QCoroTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

const QString kCodeTitle = QStringLiteral("输入编码");
const QString kConfirmTitle = QStringLiteral("确认提交？");

// What the flow does once the code sheet has given its code.
enum class Then { confirmAtOnce, confirmAfterAWait, nothing };

// A page's flow: a code typed into a sheet, then (as `then` says) a confirmation that guards
// what it decides. Counts the confirmations given.
QCoro::Task<void> codeThenConfirm(QPointer<QWidget> page, Then then, std::shared_ptr<int> confirmed) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* field = new QLineEdit(content);
    column->addWidget(field);
    auto* submit = new ActionButton(QStringLiteral("确定"), [field] { closeSheet(field, field->text()); });
    submit->setDefault(true);
    column->addWidget(submit);
    auto asking = sheetDialog(page, content, kCodeTitle);
    const std::optional<QVariant> code = co_await std::move(asking);
    if (!code || !page || then == Then::nothing) {
        co_return;
    }
    if (then == Then::confirmAfterAWait) {
        // As a flow that asks the back end first.
        co_await QCoro::sleepFor(200ms);
        if (!page) {
            co_return;
        }
    }
    auto confirming = confirmGuarded(page, kConfirmTitle, QStringLiteral("编码 ") + code->toString());
    if (co_await std::move(confirming)) {
        ++*confirmed;
    }
}

class KitSheetKeys : public kit_testing::PageWindowTest {
protected:
    void fillPage(QVBoxLayout* column) override {
        button_ = new ActionButton(QStringLiteral("扫码"), [this] {
            runDetached("test flow", codeThenConfirm(page_, then_, confirmed_));
        });
        column->addWidget(button_);
        column->addStretch(1);
    }

    QStringList titles() const {
        QStringList open;
        if (SheetHost* host = SheetHost::find(page_)) {
            for (Sheet* sheet : host->sheets()) {
                open << sheet->title();
            }
        }
        return open;
    }

    ActionButton* button_ = nullptr;
    Then then_ = Then::confirmAtOnce;
    std::shared_ptr<int> confirmed_ = std::make_shared<int>(0);
};

} // namespace

// The code typed, Return, and Return again 100 ms later while the program is busy: both wait in
// the queue and are handled one right after the other, before the flow has taken the code. The
// second reaches nothing: one confirmation comes (or nothing, as the flow says), never a second
// code sheet under it. Once the flow is done, the page takes its keys again.
TEST_F(KitSheetKeys, ASecondQueuedEnterOpensNoSecondSheetAndThePageTakesKeysAfter) {
    struct Case {
        const char* name;
        Then then;
        QStringList after;
    };
    const Case cases[] = {
        {"the confirmation comes at once", Then::confirmAtOnce, {kConfirmTitle}},
        {"the confirmation comes after a wait", Then::confirmAfterAWait, {kConfirmTitle}},
        {"nothing comes after", Then::nothing, {}},
    };
    kit_testing::ManualSteadyClock clock;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        then_ = row.then;
        button_->setFocus(Qt::TabFocusReason);
        clock.advance(1000);
        kit_testing::enterAt(clock.now());
        ASSERT_TRUE(spinUntil([&] { return titles() == QStringList{kCodeTitle}; }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6901"));

        clock.advance(1000);
        kit_testing::enterAt(clock.now());
        clock.advance(100);
        kit_testing::enterAt(clock.now());
        spinFor(300ms);
        EXPECT_EQ(titles().join(QLatin1Char('|')).toStdString(), row.after.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(*confirmed_, 0);

        if (!row.after.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        ASSERT_TRUE(spinUntil([&] { return titles().isEmpty(); }));
        spinFor(50ms);
        EXPECT_TRUE(titles().isEmpty()) << "a stray sheet under the last one";
        ASSERT_EQ(QApplication::focusWidget(), button_);
        clock.advance(1000);
        kit_testing::enterAt(clock.now());
        EXPECT_TRUE(spinUntil([&] { return titles() == QStringList{kCodeTitle}; })) << "the page took no key";
        SheetHost::find(page_)->top()->dismiss();
        kit_testing::settle(); // the flow takes its result
        ASSERT_TRUE(titles().isEmpty());
    }
}

// The focus cannot be put on the page while a sheet is open, but a key can still be sent there
// (a key the program makes, one queued before the focus was taken back): it goes nowhere.
TEST_F(KitSheetKeys, APageUnderAnOpenSheetTakesNoKey) {
    auto* field = new QLineEdit(page_);
    page_->layout()->addWidget(field);
    field->show();
    auto open = sheetDialog(page_, new QLineEdit, kCodeTitle);
    ASSERT_EQ(titles(), QStringList{kCodeTitle});
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClick(button_, Qt::Key_Return);
    kit_testing::settle();
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(titles(), QStringList{kCodeTitle});
    SheetHost::find(page_)->top()->dismiss();
    testing_support::runTask(std::move(open));
}
