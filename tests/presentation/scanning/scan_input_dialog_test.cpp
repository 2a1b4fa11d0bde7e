// The scan dialog through its real widgets: typed codes, Enter, refusals, masking, and every way
// it closes.

#include "../kit/kit_fixture.h"

#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"

#include "support/run_task.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// The helpers are public because the closing lambdas further down reach them through a plain
// ScanDialog pointer, which protected access would not allow. They look the sheet up anew on each
// call instead of storing it, so they give null once it has closed.
class ScanDialog : public kit_testing::PageWindowTest {
public:
    // The page has a line edit of its own, so the dialog's field is not the only one that could
    // hold the focus.
    void fillPage(QVBoxLayout* column) override { column->addWidget(new QLineEdit(page_)); }

    // The dialog is already up when this returns, since the task starts eagerly. The caller keeps
    // the task and hands it to runTask after closing the dialog, which is where the result comes
    // out.
    QCoro::Task<std::optional<QString>> open(ScanPurpose purpose, bool startCamera = false) {
        return scanInput(page_, purpose, QStringLiteral("扫描商品条码"), startCamera);
    }
    Sheet* sheet() const {
        SheetHost* host = SheetHost::find(page_);
        return host ? host->top() : nullptr;
    }
    ScanInputDialog* dialog() const { return sheet() ? qobject_cast<ScanInputDialog*>(sheet()->content()) : nullptr; }
};

} // namespace

TEST_F(ScanDialog, AScannersCodeLandsInTheFieldAndTwoQuickEntersGiveOneResult) {
    auto scanning = open(ScanPurpose::product);
    ScanInputDialog* scan = dialog();
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(sheet()->title(), QStringLiteral("扫描商品条码"));
    EXPECT_EQ(sheet()->closeButton()->toolTip(), QStringLiteral("关闭扫描"));
    EXPECT_EQ(sheet()->card()->width(), 540);
    EXPECT_EQ(scan->field()->accessibleName(), QStringLiteral("扫码枪 / 手动输入"));
    auto* camera = scan->findChild<QAbstractButton*>(QStringLiteral("scan-camera"));
    auto* submit = scan->findChild<QAbstractButton*>(QStringLiteral("scan-submit"));
    ASSERT_TRUE(camera && submit);
    EXPECT_EQ(camera->text(), QStringLiteral("打开摄像头"));
    EXPECT_FALSE(camera->isEnabled());
    EXPECT_EQ(submit->text(), QStringLiteral("确认识别"));
    EXPECT_EQ(scan->findChild<Note*>(QStringLiteral("scan-note"))->text(), QStringLiteral("此平台请使用扫码枪或手动输入。"));

    // The scanner types into whatever has the focus, as soon as the dialog is open.
    QPointer<QLineEdit> field = scan->field();
    ASSERT_EQ(QApplication::focusWidget(), field.data());
    // The blanks around the code are part of the case: "  6901234567892 " has to come back as
    // "6901234567892".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("  6901234567892 "));
    // The spy has to be in place before the first Enter, because the sheet closes within that key
    // press.
    QSignalSpy closed(sheet(), &Sheet::closed);
    QTest::keyClick(field, Qt::Key_Return);
    // No events are processed between the two presses, so the field still exists, already emptied,
    // when the second one reaches it.
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(scan->errorText().isEmpty()); // the second Enter was not taken for an empty scan

    EXPECT_EQ(runTask(std::move(scanning)), std::optional<QString>(QStringLiteral("6901234567892")));
    // The widgets are deleted later from the event loop, not inside the key press, hence the wait.
    EXPECT_TRUE(spinUntil([&] { return field.isNull(); }));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(ScanDialog, ARefusalShowsThePurposesTextAndKeepsTheCode) {
    struct Case {
        ScanPurpose purpose;
        QString code;
        QString refusal;
    };
    // The Feie code lacks the ":Key" half that its refusal asks for, and the order case is given a
    // prescription link. The last two purposes share one general text, while the first three have
    // their own.
    const QList<Case> cases = {
        {ScanPurpose::payment, QStringLiteral("164567890123456789"), QStringLiteral("请扫描顾客微信或支付宝付款码")},
        {ScanPurpose::printerFeie, QStringLiteral("918510123"), QStringLiteral("请扫描飞鹅机身设备码，格式为 SN:Key")},
        {ScanPurpose::printerXprinter, QStringLiteral("{\"sn\":123456}"), QStringLiteral("请扫描芯烨机身 SN 条码或含 SN 的设备码")},
        {ScanPurpose::order, QStringLiteral("movik://v1/prescription?id=1"), QStringLiteral("码类型不匹配，请核对后重新扫描")},
        {ScanPurpose::warehouseBin, QStringLiteral("A-01-02"), QStringLiteral("码类型不匹配，请核对后重新扫描")},
    };
    for (const Case& c : cases) {
        auto scanning = open(c.purpose);
        ScanInputDialog* scan = dialog();
        ASSERT_NE(scan, nullptr);
        QTest::keyClicks(scan->field(), c.code);
        // Submitting by the button here, where the other tests press Enter, covers both routes to
        // the same check.
        QTest::mouseClick(scan->findChild<QAbstractButton*>(QStringLiteral("scan-submit")), Qt::LeftButton);
        auto* error = scan->findChild<QLabel*>(QStringLiteral("scan-error"));
        EXPECT_EQ(error->text(), c.refusal);
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(scan->field()->text(), c.code);
        // The refusal stays while the cashier edits, until the next submission.
        QTest::keyClick(scan->field(), Qt::Key_Backspace);
        EXPECT_EQ(error->text(), c.refusal);
        EXPECT_FALSE(sheet()->isClosed());
        // Closing after a refusal must yield nothing, not the refused code still standing in the
        // field. It also clears the page for the next case.
        QTest::keyClick(scan->field(), Qt::Key_Escape);
        EXPECT_EQ(runTask(std::move(scanning)), std::nullopt);
    }
}

TEST_F(ScanDialog, ARefusedCodeCanBeCorrectedAndSubmittedAgain) {
    auto scanning = open(ScanPurpose::payment);
    ScanInputDialog* scan = dialog();
    // Seventeen digits are refused. Because the refusal keeps the text, typing one more 9
    // completes the eighteen digits of 134567890123456789, which is accepted.
    QTest::keyClicks(scan->field(), QStringLiteral("13456789012345678"));
    QTest::keyClick(scan->field(), Qt::Key_Return);
    EXPECT_FALSE(scan->errorText().isEmpty());
    QTest::keyClicks(scan->field(), QStringLiteral("9"));
    QTest::keyClick(scan->field(), Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(scanning)), std::optional<QString>(QStringLiteral("134567890123456789")));
}

TEST_F(ScanDialog, PayCodesAndFeieLabelsAreMasked) {
    // Running over the whole purpose list means that a purpose added later is expected to show its
    // text plainly unless it is also named in the masked condition below.
    for (ScanPurpose purpose : kScanPurposes) {
        auto scanning = open(purpose);
        ScanInputDialog* scan = dialog();
        ASSERT_NE(scan, nullptr);
        QLineEdit* field = scan->field();
        QTest::keyClicks(field, QStringLiteral("1345"));
        const bool masked = purpose == ScanPurpose::payment || purpose == ScanPurpose::printerFeie;
        EXPECT_EQ(field->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal) << name(purpose).toStdString();
        // The display text has one mask character for each typed one, so "1345" shows as four
        // dots, while text() would still return the digits.
        EXPECT_EQ(field->displayText(), masked ? QStringLiteral("••••") : QStringLiteral("1345"));
        EXPECT_TRUE(field->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
        EXPECT_TRUE(field->inputMethodHints().testFlag(Qt::ImhSensitiveData));
        // Only payment asks for a digits-only keyboard; the two hints above are expected for each
        // purpose.
        EXPECT_EQ(field->inputMethodHints().testFlag(Qt::ImhDigitsOnly), purpose == ScanPurpose::payment);
        sheet()->dismiss();
        EXPECT_EQ(runTask(std::move(scanning)), std::nullopt);
    }
}

TEST_F(ScanDialog, EveryOtherWayOfClosingGivesNothingAndLeavesNoCode) {
    struct Way {
        const char* name;
        std::function<void(ScanDialog*)> close;
    };
    // Each way receives the fixture, so it finds the sheet of the current pass. The outside click
    // lands at 6,6 in the sheet's own corner, clear of the card.
    const QList<Way> ways = {
        {"Escape", [](ScanDialog* test) { QTest::keyClick(test->dialog()->field(), Qt::Key_Escape); }},
        {"close button", [](ScanDialog* test) { QTest::mouseClick(test->sheet()->closeButton(), Qt::LeftButton); }},
        {"click outside", [](ScanDialog* test) { QTest::mouseClick(test->sheet(), Qt::LeftButton, {}, QPoint(6, 6)); }},
    };
    for (const Way& way : ways) {
        auto scanning = open(ScanPurpose::payment, true);
        ScanInputDialog* scan = dialog();
        ASSERT_NE(scan, nullptr) << way.name;
        // The dialog was asked to start the camera, yet it has to stay off and leave manual entry
        // working.
        EXPECT_FALSE(scan->isCameraOn());
        QPointer<QLineEdit> field = scan->field();
        QTest::keyClicks(field, QStringLiteral("134567890123456789"));
        way.close(this);
        // A full payment code was typed, so it must be gone at once, even if the field itself is
        // still waiting to be deleted.
        EXPECT_TRUE(field.isNull() || field->text().isEmpty()) << way.name;
        // This has to come before runTask: scan is a raw pointer, and the dialog may be destroyed
        // as soon as events are processed.
        EXPECT_EQ(scan->field(), nullptr) << way.name;
        EXPECT_EQ(runTask(std::move(scanning)), std::nullopt) << way.name;
        EXPECT_TRUE(spinUntil([&] { return field.isNull(); })) << way.name;
    }
}

TEST_F(ScanDialog, APageThatGoesAwayGetsNothing) {
    auto scanning = open(ScanPurpose::order);
    ASSERT_NE(dialog(), nullptr);
    QTest::keyClicks(dialog()->field(), QStringLiteral("1024"));
    // Deleting the page under an open dialog must end the pending task with no value instead of
    // leaving its caller waiting. A null page, tried below, gives the same answer without a
    // dialog.
    delete page_.data();
    EXPECT_EQ(runTask(std::move(scanning)), std::nullopt);
    EXPECT_EQ(runTask(scanInput(nullptr, ScanPurpose::order, QStringLiteral("扫描原订单"))), std::nullopt);
}

TEST_F(ScanDialog, InALowWindowItKeepsItsMarginsAndScrolls) {
    window_->resize(420, 260);
    // The resize has to take effect before the dialog opens, and the second round of events lets
    // the card and its scroll range settle before they are measured.
    QCoreApplication::processEvents();
    auto scanning = open(ScanPurpose::order);
    ASSERT_NE(sheet(), nullptr);
    QCoreApplication::processEvents();
    const QRect card = sheet()->card()->geometry();
    // A margin of 16 on both sides leaves 388 of the 420 width, which the card fills exactly; its
    // height may be at most 228.
    EXPECT_EQ(card.width(), 420 - 2 * 16);
    EXPECT_LE(card.height(), 260 - 2 * 16);
    // A maximum above zero means the content is taller than the visible area, so it scrolls and is
    // not squeezed to fit.
    EXPECT_GT(sheet()->scrollArea()->verticalScrollBar()->maximum(), 0);
    sheet()->dismiss();
    EXPECT_EQ(runTask(std::move(scanning)), std::nullopt);
}
