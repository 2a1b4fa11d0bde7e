// The table's rows for the cloud printing sheets: the receipt print, the printer bind and rules
// forms, the printer label scan and the bind confirmation.
#include "presentation/every_sheet/every_sheet_fixture.h"

#include "presentation/printing/cloud_printer_replies.h"

#include "data/repositories/tarnel_cloud_printer_repository.h"
#include "presentation/printing/viewmodels/cloud_printers_view_model.h"
#include "presentation/printing/views/cloud_printers_panel.h"
#include "presentation/printing/views/cloud_printers_texts.h"

#include <QLineEdit>

namespace every_sheet {

namespace {

using namespace receipt_print_testing;

// The store's cloud printers on the fake back end (a bound Feie printer and an Xprinter still to
// verify), on the printers panel with its test print.
struct Printers : ReceiptPrintBackend {
    Printers() {
        backend.script(kDevices, {FakeReply::data(Json::array({cloudPrinter("P-1", "前台小票机", "BOUND", "FEIE", 58, 8),
                                                                cloudPrinter("P-2", "后台打印机", "UNBOUND", "XPRINTER", 80, 1)}))});
        backend.script(kTemplates, {FakeReply::data(cloudTemplates())});
        printers = new CloudPrintersViewModel(true, TarnelCloudPrinterRepository::create(client), kStoreId);
        testing_support::runTask(printers->reload());
    }
    ~Printers() {
        printers->dispose();
        delete printers.data();
    }
    CloudPrintersPanel* open(EverySheetTest& t) {
        panel = t.show<CloudPrintersPanel>([this] { return new CloudPrintersPanel(printers, vm); });
        return panel;
    }
    // The test print's sheet, over the receipt printers and templates.
    void openTestPrint(EverySheetTest& t) {
        open(t);
        backend.script(kDevices, {FakeReply::data(devices())});
        backend.script(kTemplates, {FakeReply::data(templates())});
        click(panel->testPrintButton());
        ASSERT_TRUE(spinUntil([&t, this] { return t.sheet() && !vm->busy(); }));
    }
    // The form of a new printer.
    void openBind(EverySheetTest& t) { click(open(t)->addButton()); }

    QPointer<CloudPrintersViewModel> printers;
    CloudPrintersPanel* panel = nullptr;
};

// The test print's sheet, with the back end taking the print as pending.
void openPendingTestPrint(EverySheetTest& t) {
    Printers& rig = t.rig<Printers>();
    rig.backend.on(kPrint, printAnswer("PENDING"));
    rig.openTestPrint(t);
}

} // namespace

QList<SheetCase> printingSheets() {
    using T = EverySheetTest;
    return {
        // Printer and template chosen by typing, the reason as offered, Enter on each.
        {"receipt print",
         openPendingTestPrint,
         Focus::field, QStringLiteral("receipt-print-device"), QStringLiteral("前"),
         [](T& t) {
             Printers& rig = t.rig<Printers>();
             T::printThrough(QStringLiteral("receipt-print"), QStringLiteral("试"));
             ASSERT_TRUE(rig.backend.waitForRequests(kPrint, 1));
             const Json sent = rig.backend.requestsTo(kPrint).at(0).json();
             EXPECT_EQ(sent.at("deviceId"), "D-80");
             EXPECT_EQ(sent.at("templateId"), "T-TEST");
         }},
        // Sent with its button: while the print request is out the focus waits in the sheet, and
        // with the task shown it is on "查询", not on the close button.
        {"receipt print by its button",
         openPendingTestPrint,
         Focus::field, QStringLiteral("receipt-print-device"), QStringLiteral("前"),
         [](T& t) {
             Printers& rig = t.rig<Printers>();
             T::type(QStringLiteral("试"));
             ASSERT_TRUE(T::tabTo(QStringLiteral("receipt-print-submit")));
             T::enter();
             ASSERT_TRUE(rig.backend.waitForRequests(kPrint, 1));
             ASSERT_TRUE(spinUntil([&rig] { return rig.vm->task() && !rig.vm->busy(); }));
             EXPECT_TRUE(spinUntil([] { return T::focusedName() == QStringLiteral("receipt-print-query"); }))
                 << "focused: " << T::focusedName().toStdString();
         }},
        // Discarding a refused print request destroys it: Enter never does; Tab to the action
        // and Enter, once the sheet has been seen, does.
        {"receipt print discard",
         [](T& t) {
             Printers& rig = t.rig<Printers>();
             rig.openTestPrint(t);
             rig.backend.script(kPrint, {FakeReply::envelope(1002003, "打印机已解绑")});
             testing_support::runTask(rig.vm->submit(QStringLiteral("D-80"), QStringLiteral("T-TEST"), QStringLiteral("试打")));
             ASSERT_TRUE(rig.vm->refused());
             rig.backend.script(kTasks, {FakeReply::data(Json::array())});
             ShellWindow::settle();
             click(t.inSheet<QAbstractButton>(QStringLiteral("receipt-print-discard")));
         },
         Focus::sheet, {}, {},
         [](T& t) {
             ReceiptPrintViewModel* vm = t.rig<Printers>().vm;
             t.discardByKeyboard([vm] { return vm->attempt() || vm->busy(); });
         }},
        // A new printer typed in from the vendor on: Enter moves through the fields and, in the
        // last, asks to bind; Enter there binds.
        {"printer bind form", [](T& t) { t.rig<Printers>().openBind(t); }, Focus::field,
         QStringLiteral("cloud-printer-provider"), QStringLiteral("飞"),
         [](T& t) {
             Printers& rig = t.rig<Printers>();
             ASSERT_EQ(T::focusedName(), QStringLiteral("cloud-printer-name"));
             T::enter();
             ASSERT_EQ(T::focusedName(), QStringLiteral("cloud-printer-sn"));
             T::type(QStringLiteral("918510123"));
             T::enter();
             ASSERT_EQ(T::focusedName(), QStringLiteral("cloud-printer-key")) << "a Feie printer has a key";
             T::type(QStringLiteral("k3Y9"));
             rig.backend.script(kBind, {FakeReply::data(cloudPrinter("P-3", "收银台打印机 2", "BOUND", "FEIE", 80, 1))});
             T::enter();
             ASSERT_TRUE(t.sheetTitled(CloudPrintersPanelText::kConfirmTitle));
             T::enter();
             ASSERT_TRUE(rig.backend.waitForRequests(kBind, 1));
             const Json sent = rig.backend.requestsTo(kBind).at(0).json();
             EXPECT_EQ(sent.at("provider"), "FEIE");
             EXPECT_EQ(sent.at("sn"), "918510123");
             EXPECT_EQ(sent.at("key"), "k3Y9");
         }},
        {"printer label scan",
         [](T& t) {
             t.rig<Printers>().openBind(t);
             T::type(QStringLiteral("飞"));
             click(t.inSheet<QAbstractButton>(QStringLiteral("cloud-printer-scan")));
         },
         Focus::field, QStringLiteral("scan-field"), QStringLiteral("918510123:k3Y9"),
         [](T& t) {
             ASSERT_TRUE(t.sheetTitled(CloudPrintersPanelText::kBindNewTitle)) << "back at the form";
             EXPECT_EQ(t.inSheet<QLineEdit>(QStringLiteral("cloud-printer-sn"))->text(), QStringLiteral("918510123"));
             EXPECT_EQ(t.inSheet<QLineEdit>(QStringLiteral("cloud-printer-key"))->text(), QStringLiteral("k3Y9"));
         }},
        {"printer bind confirmation",
         [](T& t) {
             Printers& rig = t.rig<Printers>();
             rig.openBind(t);
             typeText(t.inSheet(QStringLiteral("cloud-printer-sn")), QStringLiteral("XP0012345"));
             rig.backend.script(kBind, {FakeReply::data(cloudPrinter("P-3", "收银台打印机 2", "BOUND", "XPRINTER", 80, 1))});
             click(t.inSheet<QAbstractButton>(QStringLiteral("cloud-printer-bind-submit")));
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             Printers& rig = t.rig<Printers>();
             ASSERT_TRUE(rig.backend.waitForRequests(kBind, 1));
             EXPECT_EQ(rig.backend.requestsTo(kBind).at(0).json().at("sn"), "XP0012345");
             EXPECT_TRUE(spinUntil([&t] { return t.sheet() == nullptr; })) << "bound: the form closes";
         }},
        // The rules of a bound printer: a width typed, Enter through the drop-downs, and Enter in
        // the last saves.
        {"printer rules",
         [](T& t) { click(t.rig<Printers>().open(t)->rowConfigureButton(0)); },
         Focus::field, QStringLiteral("cloud-printer-width"), QStringLiteral("8"),
         [](T& t) {
             Printers& rig = t.rig<Printers>();
             ASSERT_EQ(T::focusedName(), QStringLiteral("cloud-printer-copies"));
             Json saved = cloudPrinter("P-1", "前台小票机", "BOUND", "FEIE", 80, 8);
             saved["version"] = 4;
             rig.backend.script(kSettings, {FakeReply::data(saved)});
             for (const char* next : {"cloud-printer-template-cashier", "cloud-printer-template-new",
                                      "cloud-printer-template-cancel"}) {
                 T::enter();
                 ASSERT_EQ(T::focusedName(), QString::fromLatin1(next));
             }
             T::enter();
             ASSERT_TRUE(rig.backend.waitForRequests(kSettings, 1));
             EXPECT_EQ(rig.backend.requestsTo(kSettings).at(0).json().at("paperWidth"), 80);
         }},
        // A save the back end refuses leaves the form open with the refusal, and the focus on the
        // save button, not the close button: Enter saves again.
        {"printer rules refused",
         [](T& t) { click(t.rig<Printers>().open(t)->rowConfigureButton(0)); },
         Focus::field, QStringLiteral("cloud-printer-width"), {},
         [](T& t) {
             Printers& rig = t.rig<Printers>();
             rig.backend.script(kSettings, {FakeReply::envelope(1002002, "打印规则版本已变化，请刷新后重试")});
             ASSERT_EQ(T::focusedName(), QStringLiteral("cloud-printer-copies"));
             for (int i = 0; i < 4; ++i) {
                 T::enter(); // through the template fields, then the save
             }
             ASSERT_TRUE(rig.backend.waitForRequests(kSettings, 1));
             ASSERT_TRUE(spinUntil([&rig] { return !rig.printers->busy(); }));
             ASSERT_TRUE(t.inSheet(QStringLiteral("cloud-printer-settings-error"))->isVisible());
             EXPECT_TRUE(spinUntil([] { return T::focusedName() == QStringLiteral("cloud-printer-settings-save"); }))
                 << "focused: " << T::focusedName().toStdString();
             T::enter();
             EXPECT_TRUE(rig.backend.waitForRequests(kSettings, 2)) << "Enter saves again";
         }},
    };
}

} // namespace every_sheet
