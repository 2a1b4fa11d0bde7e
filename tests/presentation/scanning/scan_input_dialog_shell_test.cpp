// The scan dialog over the experience store's shell: the shell's keys wait while it is open, and
// renders to PNG files under <build>/gallery/ for a person to look at
// (`tests_presentation --gtest_filter='ScanDialogGallery*'`).

#include "../shell/views/shell_fixture.h"

#include "presentation/shared/scanning/scan_input_dialog.h"

#include <QLineEdit>

using namespace shell_testing;

namespace {

class ScanDialogOverShell : public ShellTest {
protected:
    // Gives null both when no sheet is open and when the open sheet holds other content, so
    // callers assert on the result before using it.
    ScanInputDialog* scanDialog(ShellWindow& shell) const {
        return shell.sheet() ? qobject_cast<ScanInputDialog*>(shell.sheet()->content()) : nullptr;
    }

    // Nothing compares the pixels: the expectation fails only when the PNG cannot be written.
    void shoot(ShellWindow& shell, const QString& name) {
        ShellWindow::settle();
        EXPECT_TRUE(shell.window.grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }
};

using ScanDialogGallery = ScanDialogOverShell;

} // namespace

TEST_F(ScanDialogOverShell, TheShellsKeysWaitWhileItIsOpen) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::cashier);
    ShellWindow& shell = open(vm, {1080, 760});
    // The task is kept rather than awaited, because the dialog has to stay open while the test
    // types; a QCoro task runs at once up to its first suspension.
    auto scanning = scanInput(shell.shell, ScanPurpose::product, QStringLiteral("扫描商品条码"));
    ScanInputDialog* scan = scanDialog(shell);
    ASSERT_NE(scan, nullptr);
    QTest::keyClicks(scan->field(), QStringLiteral("SKU-1"));
    press(Qt::Key_K, Qt::ControlModifier);
    press(Qt::Key_2, Qt::ControlModifier);
    // Had the shell acted on Ctrl+K or Ctrl+2, a second sheet or another module would show here.
    EXPECT_EQ(SheetHost::find(shell.shell)->sheets().size(), 1);
    EXPECT_EQ(vm->module(), ModuleKey::cashier);
    QTest::keyClick(scan->field(), Qt::Key_Escape);
    EXPECT_EQ(testing_support::runTask(std::move(scanning)), std::nullopt);
}

TEST_F(ScanDialogGallery, OverTheExperienceShell) {
    for (const QSize size : {QSize(1080, 760), QSize(760, 600)}) {
        // The size becomes part of the file name, as in scan-dialog-empty-1080x760, so the second
        // pass does not overwrite the first.
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        StoreViewModel* vm = experienceStore();
        vm->navigate(ModuleKey::cashier);
        ShellWindow& shell = open(vm, size);

        auto product = scanInput(shell.shell, ScanPurpose::product, QStringLiteral("扫描商品条码"));
        shoot(shell, QStringLiteral("scan-dialog-empty") + suffix);
        ScanInputDialog* scan = scanDialog(shell);
        ASSERT_NE(scan, nullptr);
        scan->field()->insert(QStringLiteral("猫粮 6901234567892")); // keyClicks types ASCII only
        QTest::keyClick(scan->field(), Qt::Key_Return);
        shoot(shell, QStringLiteral("scan-dialog-product-refused") + suffix);
        // A refusal leaves the sheet open and the task pending, so the sheet is dismissed before
        // the task is run to its end and the payment dialog opens.
        shell.sheet()->dismiss();
        EXPECT_EQ(testing_support::runTask(std::move(product)), std::nullopt);

        auto payment = scanInput(shell.shell, ScanPurpose::payment, QStringLiteral("扫描顾客付款码"));
        scan = scanDialog(shell);
        ASSERT_NE(scan, nullptr);
        // This differs only in its second digit from 134567890123456789, which the dialog's own
        // tests submit as a valid payment code.
        QTest::keyClicks(scan->field(), QStringLiteral("164567890123456789"));
        QTest::keyClick(scan->field(), Qt::Key_Return);
        shoot(shell, QStringLiteral("scan-dialog-payment-refused") + suffix);
        shell.sheet()->dismiss();
        EXPECT_EQ(testing_support::runTask(std::move(payment)), std::nullopt);
    }
}
