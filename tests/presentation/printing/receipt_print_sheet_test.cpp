// The receipt print sheet offscreen: what it offers, when it is locked, its notes and buttons,
// the discard of a refused request, and renders for a person to look at.

#include "presentation/kit/kit_fixture.h"
#include "presentation/printing/print_sheet_fixture.h"

#include "core/foundation/detached_task.h"
#include "presentation/printing/views/receipt_print_sheet.h"
#include "presentation/printing/views/receipt_print_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace receipt_print_testing;
using namespace ReceiptPrintSheetText;
using detail::ReceiptPrintForm;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Adds one helper to the shared fixture. A test scripts the back end's replies before the click or
// call that asks for them, then spins the event loop until the view model is idle and looks at the
// form.
class ReceiptPrintSheetTest : public PrintSheetFixture {
protected:
    // Opens the sheet the way the callers do and returns its form.
    ReceiptPrintForm* open(const QString& scene = PrintScene::kCashier, const QString& orderId = kOrderId) {
        // Started detached so that the helper can spin the event loop itself and look at the sheet
        // once it is up.
        runDetached("test-open", showReceiptPrint(page, vm, scene, orderId));
        // Both conditions are needed: a sheet to search for the form, and an idle view model, so
        // that the form is not judged half prepared. Null means they did not hold in time, so
        // callers assert on the result before using it.
        if (!spinUntil([this] { return topSheet() != nullptr && !vm->busy(); })) {
            return nullptr;
        }
        return topSheet()->findChild<ReceiptPrintForm*>();
    }
};

} // namespace

TEST_F(ReceiptPrintSheetTest, TemplatesFollowThePrinterWidthAndTheScene) {
    ReceiptPrintForm* form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(topSheet()->title(), kCashierTitle);
    EXPECT_EQ(items(form->deviceBox()), (QStringList{"前台小票机 · 80mm", "后台 58 小票机 · 58mm"}));
    // Index -1 is Qt's "nothing chosen". With two printers offered, neither is picked for the
    // user.
    EXPECT_EQ(form->deviceBox()->currentIndex(), -1);
    EXPECT_EQ(form->templateBox()->count(), 0) << "no printer, no templates";
    EXPECT_EQ(form->reasonField()->text(), kCashierReason);
    EXPECT_EQ(form->reasonField()->maxLength(), 500);

    form->chooseDevice(QStringLiteral("D-80"));
    // Two filters apply. D-80 has three templates in all, as the test print below shows, and the
    // cashier scene leaves one of them.
    EXPECT_EQ(items(form->templateBox()), QStringList{"收银小票 80"});
    form->chooseTemplate(QStringLiteral("T-80"));
    EXPECT_EQ(form->templateBox()->currentIndex(), 0);
    form->chooseDevice(QStringLiteral("D-58"));
    EXPECT_FALSE(form->chosenTemplate()) << "another printer clears the template";
    EXPECT_EQ(form->templateBox()->currentIndex(), -1);
    EXPECT_EQ(items(form->templateBox()), QStringList{"收银小票 58"});
    topSheet()->dismiss();
    // The old sheet must be gone before the next open, because open() takes any sheet on top as
    // the one it waited for.
    ASSERT_TRUE(spinUntil([this] { return topSheet() == nullptr; }));

    // A test print offers the printer's templates of every scene.
    form = open(PrintScene::kTest, kTestPrintOrderId);
    ASSERT_TRUE(form);
    EXPECT_EQ(topSheet()->title(), kTestTitle);
    EXPECT_EQ(form->reasonField()->text(), kTestReason);
    form->chooseDevice(QStringLiteral("D-80"));
    // Only the scene filter is lifted for a test print. The width still counts, so the 58 mm
    // template stays out.
    EXPECT_EQ(items(form->templateBox()), (QStringList{"收银小票 80", "新订单 80", "试打 80"}));
}

TEST_F(ReceiptPrintSheetTest, TheMainButtonWaitsForPrinterTemplateAndAReason) {
    ReceiptPrintForm* form = open();
    ASSERT_TRUE(form);
    ActionButton* main = form->mainButton();
    EXPECT_EQ(main->spec().label, ReceiptPrintSheetText::kSubmit);
    // The reason is filled in from the start, so what is missing here is the printer and the
    // template.
    EXPECT_FALSE(main->isEnabled());
    form->chooseDevice(QStringLiteral("D-80"));
    form->chooseTemplate(QStringLiteral("T-80"));
    EXPECT_TRUE(main->isEnabled());
    form->reasonField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(main->isEnabled()) << "a blank reason";
    form->reasonField()->setText(QStringLiteral("  顾客要求  "));
    EXPECT_TRUE(main->isEnabled());

    // The 300 ms delay keeps the view model busy long enough to see the spinner and the lock. With
    // an immediate reply the wait below could miss the busy phase.
    backend.script(kPrint, {FakeReply::data(task("77", "PENDING", "k", "等待出纸")).after(300ms)});
    QTest::mouseClick(main, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return vm->busy(); }));
    EXPECT_TRUE(main->showsSpinner());
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(form->locked());
    EXPECT_FALSE(form->deviceBox()->isEnabled());
    EXPECT_TRUE(form->reasonField()->isReadOnly());
    ASSERT_TRUE(spinUntil([this] { return !vm->busy(); }));
    // The reason is trimmed when the request is made: the two spaces on either side are gone from
    // the attempt, and the field shows the trimmed text too.
    EXPECT_EQ(vm->attempt()->reason, QStringLiteral("顾客要求"));

    // The task shown: a warning note with the full-width colon, the query, no acknowledge yet.
    EXPECT_TRUE(form->taskNote()->isVisibleTo(form));
    EXPECT_EQ(form->taskNote()->text(), QStringLiteral("等待厂商确认：等待出纸"));
    EXPECT_TRUE(form->taskNote()->isWarning());
    EXPECT_TRUE(form->queryButton()->isEnabled());
    // PENDING is not a final state. The button appears after the query below has brought PRINTED.
    EXPECT_FALSE(form->acknowledgeButton()->isVisibleTo(form));
    EXPECT_EQ(main->spec().label, kResume);
    EXPECT_FALSE(main->isEnabled()) << "no second request while a task is shown";
    EXPECT_EQ(form->reasonField()->text(), QStringLiteral("顾客要求")) << "the request as it was made";

    backend.script(kRefresh, {FakeReply::data(task("77", "PRINTED", "k", "出纸成功"))});
    QTest::mouseClick(form->queryButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return vm->resolved() && !vm->busy(); }));
    EXPECT_EQ(form->taskNote()->text(), QStringLiteral("厂商确认已打印：出纸成功"));
    EXPECT_FALSE(form->taskNote()->isWarning());
    ASSERT_TRUE(form->acknowledgeButton()->isVisibleTo(form));
    QTest::mouseClick(form->acknowledgeButton(), Qt::LeftButton);
    // Acknowledging drops the attempt, which is what unlocks the form.
    ASSERT_TRUE(spinUntil([this] { return !vm->attempt() && !vm->busy(); }));
    EXPECT_FALSE(form->locked());
    EXPECT_EQ(form->chosenDevice(), QStringLiteral("D-80")) << "the choices stay for a new request";
    EXPECT_EQ(form->templateBox()->currentText(), QStringLiteral("收银小票 80"));
    EXPECT_EQ(main->spec().label, ReceiptPrintSheetText::kSubmit);
    // Enabled at once, since the printer, the template and a reason that is not blank are all
    // still in place.
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ReceiptPrintSheetTest, ARestoredRequestIsLockedEvenWhenItsPrinterIsGone) {
    // Saved before the sheet opens, so that opening finds it like a request left by an earlier
    // run. D-GONE is not among the two printers offered, D-80 and D-58.
    runTask(store->save(kStoreId, OnlinePrintAttempt{"pos-receipt-0123456789abcdef", kOrderId, "D-GONE", "T-80",
                                                     "CASHIER", "原来的原因"}));
    ReceiptPrintForm* form = open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->locked());
    EXPECT_EQ(form->deviceBox()->currentIndex(), -1) << "a printer no longer offered shows nothing";
    EXPECT_FALSE(form->deviceBox()->isEnabled());
    // Without a known printer there is no width to list templates by, so T-80 is not shown as
    // chosen either.
    EXPECT_EQ(form->templateBox()->currentIndex(), -1);
    EXPECT_TRUE(form->reasonField()->isReadOnly());
    EXPECT_EQ(form->reasonField()->text(), QStringLiteral("原来的原因"));
    EXPECT_TRUE(form->attemptNote()->isVisibleTo(form));
    // Called directly, past the disabled box: the lock has to hold in chooseDevice itself and not
    // just in the widget.
    form->chooseDevice(QStringLiteral("D-80"));
    EXPECT_EQ(form->chosenDevice(), QStringLiteral("D-GONE")) << "locked";
    EXPECT_EQ(form->mainButton()->spec().label, kResume);
    // Resuming needs no choice in the form, as the stored request carries its own printer,
    // template and reason. Both boxes stand at -1 here and the button still works.
    EXPECT_TRUE(form->mainButton()->isEnabled());
}

TEST_F(ReceiptPrintSheetTest, ARefusedRequestIsDiscardedAfterConfirmation) {
    backend.script(kDevices, {FakeReply::data(Json::array())});
    ReceiptPrintForm* form = open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->noDevicesNote()->isVisibleTo(form));
    EXPECT_EQ(form->noDevicesNote()->text(), kNoDevices);

    backend.script(kPrint, {FakeReply::envelope(1002003, "打印机已解绑")});
    // Sent through the view model because the form has no printer to choose. The form must follow
    // the view model's state even when the request did not start from its button.
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    EXPECT_TRUE(form->errorNote()->isVisibleTo(form));
    EXPECT_EQ(form->errorNote()->text(), QStringLiteral("打印机已解绑"));
    ASSERT_TRUE(form->discardButton()->isVisibleTo(form));
    EXPECT_TRUE(form->mainButton()->isEnabled()) << "the same request may still be sent again";

    // Discarding reads the task list first. The empty list says that the back end holds no task
    // for this key, so the record may go.
    backend.script(kTasks, {FakeReply::data(Json::array())});
    // Kept so that the wait below can tell the confirmation sheet from the print sheet: both are
    // sheets, and only a change of the top one shows that the second has opened.
    Sheet* printSheet = topSheet();
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return topSheet() != printSheet; }));
    EXPECT_EQ(topSheet()->title(), kDiscardTitle);
    QTest::mouseClick(topSheet()->findChild<ActionButton*>(QStringLiteral("confirm-action")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return !vm->attempt() && !vm->busy(); }));
    // Read from the store, so the request is gone from there as well and would not come back at
    // the next open.
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_FALSE(form->locked());
    EXPECT_FALSE(form->discardButton()->isVisibleTo(form));
}

TEST_F(ReceiptPrintSheetTest, NoSheetOpensOnAnotherOrdersStateWhileTheViewModelIsBusy) {
    backend.script(kPrint, {FakeReply::data(task("77", "PENDING", "k")).after(400ms)});
    // The view model now stands on order 2002, while the sheet is asked for kOrderId further down.
    runTask(vm->prepare(QStringLiteral("2002"), PrintScene::kCashier));
    runDetached("test-print", vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    // Once the print has arrived at the back end, the view model is surely busy. The 400 ms delay
    // keeps it so while the sheet is requested.
    ASSERT_TRUE(backend.waitForRequests(kPrint, 1));
    runTask(showReceiptPrint(page, vm, PrintScene::kCashier, kOrderId));
    EXPECT_EQ(topSheet(), nullptr) << "the sheet would have printed order 2002";
    ASSERT_TRUE(spinUntil([this] { return !vm->busy(); }));

    // A page that went away while the view model prepared opens nothing either.
    runDetached("test-open", showReceiptPrint(page, vm, PrintScene::kCashier, kOrderId));
    delete page.data();
    ASSERT_TRUE(spinUntil([this] { return !vm->busy(); }));
    // The opening coroutine may go on shortly after the view model turns idle. Checking at once
    // could pass before a sheet had its chance to appear.
    testing_support::spinFor(50ms);
    // Searched from the window, since the page has been deleted.
    EXPECT_EQ(SheetHost::find(window.get())->top(), nullptr);
}

// No pixels are compared; the assertions guard the way to each state. The parts share one store
// and view model, so each has to leave no stored request behind for the next. An ASSERT inside the
// lambda leaves the lambda alone, so a failure at the first size does not stop the second.
TEST_F(ReceiptPrintSheetTest, Gallery) {
    // Each state is opened afresh at each size: the kit takes its fonts at the text scale of the
    // moment a component is made.
    const auto renderAll = [this](const QString& suffix, QSize size) {
        // Names are joined from parts: "pending" at the first size gives
        // "receipt-print-pending-1440x900", and the scrolled picture adds "-end".
        const auto shot = [&](const char* name) {
            const QString base = QStringLiteral("receipt-print-") + QLatin1String(name) + suffix;
            kit_testing::shoot(window.get(), base, size);
            // And scrolled to its end, where the task and the failure show.
            QScrollBar* bar = topSheet()->scrollArea()->verticalScrollBar();
            // A maximum of 0 means that the whole sheet fits, and a second picture would be the
            // same.
            if (bar->maximum() > 0) {
                bar->setValue(bar->maximum());
                kit_testing::shoot(window.get(), base + QStringLiteral("-end"), size);
                // Back to the top, because the next picture may be of this same sheet, as
                // "printed" follows "pending".
                bar->setValue(0);
            }
        };
        const auto close = [this] {
            topSheet()->dismiss();
            return spinUntil([this] { return topSheet() == nullptr; });
        };
        // No printers bound.
        backend.script(kDevices, {FakeReply::data(Json::array())});
        ASSERT_TRUE(open());
        shot("no-printers");
        ASSERT_TRUE(close());

        // A restored request, resumed: its task is pending; then printed.
        backend.script(kDevices, {FakeReply::data(Json::array(
                                     {device("D-80", "前台收银台小票机（一楼大厅靠近宠物医院挂号处的那一台）", 80),
                                      device("D-58", "后台 58 小票机", 58)}))});
        runTask(store->save(kStoreId, OnlinePrintAttempt{"pos-receipt-0123456789abcdef", kOrderId, "D-80", "T-80",
                                                         "CASHIER", "顾客要求补打，原小票遗失"}));
        ASSERT_TRUE(open());
        backend.script(kPrint, {FakeReply::data(task("77", "PENDING", "pos-receipt-0123456789abcdef",
                                                     "已推送芯烨云，等待打印机回执"))});
        // Empty arguments are enough: a stored request is sent as it was made, whatever is passed
        // here.
        runTask(vm->submit(QString(), QString(), QString()));
        shot("pending");
        backend.script(kRefresh, {FakeReply::data(task("77", "PRINTED", "pos-receipt-0123456789abcdef", "出纸成功"))});
        runTask(vm->query());
        shot("printed");
        // Possible now that the task is PRINTED. It also removes the record, so the next open
        // starts with an unlocked form.
        runTask(vm->acknowledge());
        ASSERT_TRUE(close());

        // Refused outright.
        ReceiptPrintForm* form = open();
        ASSERT_TRUE(form);
        backend.script(kPrint, {FakeReply::envelope(1002003, "打印机已停用，请在门店设置中启用后重试。")});
        // The same values go to the view model directly below. Choosing them here makes the
        // picture show the request that was refused.
        form->chooseDevice(QStringLiteral("D-80"));
        form->chooseTemplate(QStringLiteral("T-80"));
        runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), form->reasonField()->text()));
        ASSERT_TRUE(vm->refused());
        shot("refused");
        // Removes the record straight from the store, with no confirmation sheet and no read of
        // the task list. Left in place, it would lock the form at the next size.
        runTask(store->acknowledge(kStoreId, kOrderId, PrintScene::kCashier));
        ASSERT_TRUE(close());
    };
    renderAll(QStringLiteral("-1440x900"), QSize(1440, 900));
    {
        ScopedTextScale scale(1.6);
        // The order matters: first the scale, then the brand, then the sheets, as each takes over
        // the scale in force when it is applied or made.
        Brand::apply(*qApp);
        renderAll(QStringLiteral("-760x600-x1.6"), QSize(760, 600));
    }
    // The scale has ended with its scope, but the application still carries the enlarged style.
    // Applying the brand again keeps it from reaching later tests.
    Brand::apply(*qApp);
}
