// The cloud printers panel and its two sheets offscreen, over the real repositories on the fake
// back end, and renders for a person to look at.

#include "presentation/kit/kit_fixture.h"
#include "presentation/kit/window_keys.h"
#include "presentation/printing/cloud_printer_replies.h"
#include "presentation/printing/print_sheet_fixture.h"

#include "data/repositories/tarnel_cloud_printer_repository.h"
#include "presentation/printing/viewmodels/cloud_printers_view_model.h"
#include "presentation/printing/views/cloud_printer_forms.h"
#include "presentation/printing/views/cloud_printers_panel.h"
#include "presentation/printing/views/cloud_printers_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace receipt_print_testing;
using namespace CloudPrintersPanelText;
using detail::BindPrinterForm;
using detail::PrinterSettingsForm;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Gives each test a page with two printers scripted behind it: P-1 is bound, 58 mm wide and set to
// 8 copies, P-2 is still unbound. Nothing is loaded until the test calls show(), so a test that
// needs another list scripts kDevices again before that call. The sheet helpers work on whichever
// sheet is on top at the moment they are called.
class CloudPrintersPanelTest : public PrintSheetFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the window and page used below are inherited and
        // not made here.
        PrintSheetFixture::SetUp();
        backend.script(kDevices, {FakeReply::data(Json::array(
                                     {cloudPrinter("P-1", "前台小票机", "BOUND", "FEIE", 58, 8),
                                      cloudPrinter("P-2", "后台打印机", "UNBOUND", "XPRINTER", 80, 1)}))});
        backend.script(kTemplates, {FakeReply::data(cloudTemplates())});
        window->resize(1080, 900);
        pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(24, 24, 24, 24);
    }
    void TearDown() override {
        PrintSheetFixture::TearDown();
        // The view models are created without a parent, so they are deleted here, after the base
        // tear-down. One that is already gone reads as null through its QPointer and is skipped,
        // which avoids a second delete.
        for (const QPointer<CloudPrintersViewModel>& made : printers_) {
            if (made) {
                made->dispose();
                delete made.data();
            }
        }
    }

    // A loaded cloud printers view model and its panel on the page.
    CloudPrintersPanel* show(bool canConfigure = true, bool withReceiptPrint = true) {
        // Each call replaces `printers`, so a test that calls show() more than once reaches only
        // the newest model through it. The list keeps the earlier ones for TearDown.
        printers = new CloudPrintersViewModel(canConfigure, TarnelCloudPrinterRepository::create(client), kStoreId);
        printers_.append(printers);
        // The load runs to its end before the panel is built, so a test can read the rows as soon
        // as show() returns.
        runTask(printers->reload());
        // The panel is a child of the page, but a test may delete it sooner. Without the receipt
        // print it is given null and offers no test print button.
        auto* panel = new CloudPrintersPanel(printers, withReceiptPrint ? vm : nullptr, page);
        pageColumn->addWidget(panel);
        pageColumn->addStretch(1);
        QCoreApplication::processEvents(); // the layout shows the new panel queued
        return panel;
    }
    // Clicks the button and looks for a Form in the sheet that is on top straight afterwards,
    // without waiting. The result is null when the button is missing or disabled, when no sheet
    // opened, or when the sheet holds another kind of form, so callers assert it before use.
    template <typename Form>
    Form* openedForm(ActionButton* button) {
        if (!button || !button->isEnabled()) {
            return nullptr;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return topSheet() ? topSheet()->findChild<Form*>() : nullptr;
    }
    // Presses the top sheet's button labelled `label`.
    bool press(const QString& label) {
        Sheet* sheet = topSheet();
        if (!sheet) {
            return false;
        }
        // A disabled button with the right label is passed over, so false means that nothing was
        // clicked: there was no sheet, or no enabled button with that label.
        for (ActionButton* button : sheet->findChildren<ActionButton*>()) {
            if (button->spec().label == label && button->isEnabled()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }

    // Owned by the page as its layout. Every panel from show() is added to it, one below the
    // other.
    QVBoxLayout* pageColumn = nullptr;
    CloudPrintersViewModel* printers = nullptr;

private:
    // Every model show() has made, in order, while `printers` points only at the last.
    QList<QPointer<CloudPrintersViewModel>> printers_;
};

} // namespace

TEST_F(CloudPrintersPanelTest, BoundAndUnboundRows) {
    backend.script(kStatus, {FakeReply::data("ERROR")});
    CloudPrintersPanel* panel = show();
    // The status is asked for after the panel exists, so the device line of the first row has to
    // appear on a panel already shown. The second row is never queried, and its line stays hidden.
    runTask(printers->queryStatus(printers->printers().at(0)));

    ASSERT_EQ(panel->rowCount(), 2);
    EXPECT_EQ(panel->rowTitle(0)->text(), QStringLiteral("前台小票机 · 飞鹅云"));
    EXPECT_EQ(panel->rowSn(0)->text(), QStringLiteral("SN：00918P-1"));
    // The line is put together from the record: "BOUND", enabled, width 58 and 8 copies. The count
    // is shown as stored, although the settings form offers no more than 5.
    EXPECT_EQ(panel->rowState(0)->text(), QStringLiteral("已核验绑定 · 已启用 · 58mm · 8 份"));
    EXPECT_TRUE(panel->rowDeviceState(0)->isVisible());
    EXPECT_EQ(panel->rowDeviceState(0)->text(), QStringLiteral("设备状态：在线，工作异常（请检查缺纸或设备告警）"));
    EXPECT_TRUE(panel->rowQueryButton(0)->isEnabled());
    EXPECT_EQ(panel->rowConfigureButton(0)->spec().label, kConfigure);

    EXPECT_EQ(panel->rowState(1)->text(), QStringLiteral("绑定待核验 · 已启用 · 80mm · 1 份"));
    EXPECT_FALSE(panel->rowDeviceState(1)->isVisible());
    // An unbound printer cannot be asked for its status, and its configure button carries on with
    // the binding instead of opening the print rules.
    EXPECT_FALSE(panel->rowQueryButton(1)->isEnabled());
    EXPECT_EQ(panel->rowConfigureButton(1)->spec().label, kContinueBinding);
    EXPECT_FALSE(panel->viewOnlyNote()->isVisible());
    EXPECT_FALSE(panel->emptyState()->isVisible());
    EXPECT_FALSE(panel->progress()->isVisible());

    // A printer still to verify opens the bind form with its vendor and SN fixed.
    BindPrinterForm* form = openedForm<BindPrinterForm>(panel->rowConfigureButton(1));
    ASSERT_TRUE(form);
    EXPECT_EQ(topSheet()->title(), kBindAgainTitle);
    EXPECT_FALSE(form->providerBox()->isEnabled());
    EXPECT_EQ(form->providerBox()->currentText(), QStringLiteral("芯烨云"));
    EXPECT_EQ(form->snField()->text(), QStringLiteral("00918P-2"));
    EXPECT_FALSE(form->snField()->isEnabled());
    EXPECT_TRUE(form->nameField()->isEnabled());
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("后台打印机"));
    // With vendor and SN fixed there is nothing left to scan, and this vendor has no key to enter,
    // so only the name can still be changed.
    EXPECT_FALSE(form->scanButton()->isVisible());
    EXPECT_FALSE(form->keyRow()->isVisible());
}

TEST_F(CloudPrintersPanelTest, AnAccountWithoutConfigurationSeesAndRefreshesOnly) {
    CloudPrintersPanel* panel = show(false);
    EXPECT_TRUE(panel->viewOnlyNote()->isVisible());
    EXPECT_FALSE(panel->addButton()->isEnabled());
    EXPECT_TRUE(panel->refreshButton()->isEnabled());
    // Reading stays open to such an account: it may refresh the list and query a bound printer.
    // Configuring is off for the bound and the unbound row alike, because both lead to a form that
    // changes the printer.
    EXPECT_TRUE(panel->rowQueryButton(0)->isEnabled());
    EXPECT_FALSE(panel->rowConfigureButton(0)->isEnabled());
    EXPECT_FALSE(panel->rowConfigureButton(1)->isEnabled());
}

TEST_F(CloudPrintersPanelTest, EmptyStateAndTestPrint) {
    // Scripted before show(), so it takes the place of the two printers from SetUp.
    backend.script(kDevices, {FakeReply::data(Json::array())});
    CloudPrintersPanel* panel = show();
    EXPECT_EQ(panel->rowCount(), 0);
    EXPECT_TRUE(panel->emptyState()->isVisible());

    // While the list is read again: the progress, and nothing else to press but what waits.
    backend.script(kDevices, {FakeReply::data(Json::array()).after(std::chrono::milliseconds(300))});
    QTest::mouseClick(panel->refreshButton(), Qt::LeftButton);
    // The reply is held back for 300 ms, which leaves time to check the busy state. Were the model
    // no longer busy here, the checks below would say nothing about loading, so the test stops.
    ASSERT_TRUE(printers->busy());
    EXPECT_TRUE(panel->progress()->isVisible());
    EXPECT_FALSE(panel->emptyState()->isVisible());
    for (ActionButton* button : {panel->addButton(), panel->refreshButton(), panel->testPrintButton()}) {
        EXPECT_FALSE(button->isEnabled()) << button->spec().label.toStdString();
    }
    ASSERT_TRUE(spinUntil([this] { return !printers->busy(); }));
    EXPECT_FALSE(panel->progress()->isVisible());

    // The test print asks the receipt print for scene and order "TEST".
    backend.script(kDevices, {FakeReply::data(devices())});
    ASSERT_TRUE(panel->testPrintButton());
    ASSERT_TRUE(panel->testPrintButton()->isEnabled());
    QTest::mouseClick(panel->testPrintButton(), Qt::LeftButton);
    // The sheet is waited for and not read right after the click, since it opens only once the
    // receipt print is ready.
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
    EXPECT_EQ(topSheet()->title(), QStringLiteral("云打印试打"));
    EXPECT_EQ(vm->scene(), PrintScene::kTest);
    EXPECT_EQ(vm->orderId(), QStringLiteral("TEST"));

    // Without a receipt print view model there is no test print.
    CloudPrintersPanel* bare = show(true, false);
    EXPECT_EQ(bare->testPrintButton(), nullptr);
}

TEST_F(CloudPrintersPanelTest, RulesFormWidthClearsTemplatesAndCopiesAboveFiveAreKept) {
    CloudPrintersPanel* panel = show();
    PrinterSettingsForm* form = openedForm<PrinterSettingsForm>(panel->rowConfigureButton(0));
    ASSERT_TRUE(form);
    EXPECT_EQ(topSheet()->title(), QStringLiteral("打印规则 · 前台小票机"));
    EXPECT_TRUE(form->allowBasicSwitch()); // a Feie printer
    EXPECT_EQ(items(form->copiesBox()), (QStringList{"1 份", "2 份", "3 份", "4 份", "5 份"}));
    // 8 is not among the offered 1 to 5, so the box selects nothing. The form still holds the 8,
    // as settings() shows further down, and an untouched box must not turn it into another number.
    EXPECT_EQ(form->copiesBox()->currentIndex(), -1);
    EXPECT_EQ(form->widthBox()->currentText(), QStringLiteral("58 mm"));
    // Templates are offered by scene and width together. Of the three scripted ones only T-C58 is
    // both a cashier template and 58 mm wide. No 58 mm template exists for new orders, so that
    // scene shows the line saying so.
    EXPECT_EQ(items(form->templateBox(PrintScene::kCashier)), QStringList{"收银小票 58"});
    EXPECT_EQ(form->templateBox(PrintScene::kCashier)->currentIndex(), 0);
    // A chosen template that is not offered shows nothing and is kept.
    EXPECT_EQ(form->templateBox(PrintScene::kNew)->currentIndex(), -1);
    // isHidden() reads the widget's own flag, whereas isVisible() would also depend on its parents
    // being shown.
    EXPECT_FALSE(form->templateLine(PrintScene::kNew)->isHidden());
    EXPECT_EQ(form->templateLine(PrintScene::kNew)->text(), kNoTemplate);
    EXPECT_EQ(form->settings().newTemplateId, QStringLiteral("T-GONE"));
    EXPECT_EQ(form->settings().copies, 8);

    // A template belongs to one paper width, so a new width drops all three choices, the unoffered
    // "T-GONE" included. The boxes are filled again for 80 mm, but nothing is picked for the user:
    // T-C80 is offered and the index stays at -1. The cancel scene has no template at either width
    // and keeps its line.
    form->chooseWidth(80);
    const CloudPrinterSettings wider = form->settings();
    EXPECT_EQ(wider.paperWidth, 80);
    EXPECT_EQ(wider.cashierTemplateId, std::nullopt);
    EXPECT_EQ(wider.newTemplateId, std::nullopt);
    EXPECT_EQ(wider.cancelTemplateId, std::nullopt);
    EXPECT_EQ(items(form->templateBox(PrintScene::kCashier)), QStringList{"收银小票 80"});
    EXPECT_EQ(form->templateBox(PrintScene::kCashier)->currentIndex(), -1);
    EXPECT_EQ(items(form->templateBox(PrintScene::kNew)), QStringList{"平台新单 80"});
    EXPECT_TRUE(form->templateLine(PrintScene::kNew)->isHidden());
    EXPECT_FALSE(form->templateLine(PrintScene::kCancel)->isHidden());

    // Saved: copies 8 as they were, and the sheet closes on success.
    form->chooseTemplate(PrintScene::kNew, QStringLiteral("T-N80"));
    // The reply is the printer as stored after the save, with the version one up from 3 to 4. The
    // row is expected to show its 80 mm without the test loading the list again.
    Json saved = cloudPrinter("P-1", "前台小票机", "BOUND", "FEIE", 80, 8);
    saved["version"] = 4;
    backend.script(kSettings, {FakeReply::data(saved)});
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return topSheet() == nullptr; }));
    const Json body = backend.requestsTo(kSettings).at(0).json();
    EXPECT_EQ(body.at("copies"), 8);
    EXPECT_EQ(body.at("paperWidth"), 80);
    EXPECT_EQ(body.at("newTemplateId"), "T-N80");
    // A cleared template is sent as an explicit null. at() would throw if the field were left out
    // of the body.
    EXPECT_TRUE(body.at("cashierTemplateId").is_null());
    EXPECT_EQ(panel->rowState(0)->text(), QStringLiteral("已核验绑定 · 已启用 · 80mm · 8 份"));
    EXPECT_EQ(panel->noticeNote()->text(), QStringLiteral("打印机设置已保存至 TARNEL。"));
}

// A new printer starts with a name no printer of the store has, "收银台打印机" first.
TEST_F(CloudPrintersPanelTest, ANewPrinterIsOfferedANameTheStoreDoesNotHaveYet) {
    struct Case {
        QStringList names; // of the store's printers
        QString offered;
    };
    // The number is the first free one, whatever the order of the list. With the plain name and
    // "2" both taken the offer is "3". With only "2" taken the plain name is still free and is
    // offered without a number.
    const std::vector<Case> cases{
        {{QStringLiteral("前台小票机")}, QStringLiteral("收银台打印机")},
        {{QStringLiteral("收银台打印机")}, QStringLiteral("收银台打印机 2")},
        {{QStringLiteral("收银台打印机 2"), QStringLiteral("收银台打印机")}, QStringLiteral("收银台打印机 3")},
        {{QStringLiteral("收银台打印机 2")}, QStringLiteral("收银台打印机")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char('/')).toStdString());
        Json list = Json::array();
        for (int i = 0; i < c.names.size(); ++i) {
            const std::string id = "P-" + std::to_string(i + 1);
            // The bytes from toUtf8() are a temporary that lives until the end of this statement,
            // so the pointer is good for the call and must not be kept beyond it.
            list.push_back(cloudPrinter(id.c_str(), c.names.at(i).toUtf8().constData(), "BOUND", "XPRINTER", 58, 1));
        }
        backend.script(kDevices, {FakeReply::data(list)});
        CloudPrintersPanel* panel = show();
        BindPrinterForm* form = openedForm<BindPrinterForm>(panel->addButton());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->nameField()->text().toStdString(), c.offered.toStdString());
        // The sheet has to be gone before the panel behind it is deleted and the next case opens
        // its own. The model of this case stays alive until TearDown.
        topSheet()->dismiss();
        ASSERT_TRUE(spinUntil([this] { return topSheet() == nullptr; }));
        delete panel;
    }
}

// A failed save shows its error at the foot of a form taller than the sheet: the sheet scrolls
// to it.
TEST_F(CloudPrintersPanelTest, AFailedSaveBringsTheErrorIntoView) {
    // At 560 instead of the 900 from SetUp the form no longer fits, which the test needs in order
    // to have something to scroll.
    window->resize(1080, 560);
    CloudPrintersPanel* panel = show();
    PrinterSettingsForm* form = openedForm<PrinterSettingsForm>(panel->rowConfigureButton(0));
    ASSERT_TRUE(form);
    QScrollArea* scroll = topSheet()->scrollArea();
    // The scroll range is known only once the sheet is laid out, so it is waited for. The bar must
    // then stand at 0, or the error might be in view without any scrolling.
    ASSERT_TRUE(spinUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; })) << "the form scrolls";
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);

    backend.script(kSettings, {FakeReply::envelope(1002002, "打印规则版本已变化，请刷新后重试")});
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The request count alone would be met as soon as the request arrives. Waiting for the model
    // to be idle as well means that the refusal has been handled before the note is looked at.
    ASSERT_TRUE(spinUntil([&] { return backend.countOf(kSettings) == 1 && !printers->busy(); }));
    Note* error = form->errorNote();
    ASSERT_TRUE(error->isVisible());
    // The whole note must lie inside the viewport, not just its upper edge. In a viewport 400
    // high, a note 40 high at y 380 reaches past the edge and does not count.
    const auto inView = [&] {
        const QRect shown(error->mapTo(scroll->viewport(), QPoint(0, 0)), error->size());
        return scroll->viewport()->rect().contains(shown);
    };
    EXPECT_TRUE(spinUntil(inView, std::chrono::seconds(2))) << "scrolled to " << scroll->verticalScrollBar()->value();
}

TEST_F(CloudPrintersPanelTest, AScannedFeieLabelFillsSnAndMaskedKeyAndAVendorChangeEmptiesThem) {
    CloudPrintersPanel* panel = show();
    BindPrinterForm* form = openedForm<BindPrinterForm>(panel->addButton());
    ASSERT_TRUE(form);
    EXPECT_EQ(topSheet()->title(), kBindNewTitle);
    EXPECT_EQ(form->nameField()->text(), kDefaultName);
    EXPECT_EQ(form->provider(), CloudPrinterProvider::xprinter);
    // The key row belongs to the other vendor only, so it is hidden at first and appears with the
    // choice on the next line.
    EXPECT_FALSE(form->keyRow()->isVisible());
    form->chooseProvider(CloudPrinterProvider::feie);
    EXPECT_TRUE(form->keyRow()->isVisible());
    EXPECT_EQ(form->hintLabel()->text(), kFeieHint);
    EXPECT_EQ(form->keyField()->echoMode(), QLineEdit::Password);
    // The hints are compared as a whole, so an added hint fails the check just as a missing one
    // does.
    EXPECT_EQ(form->keyField()->inputMethodHints(),
              Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);

    // Through the scan dialog: a label the dialog refuses never reaches the form.
    QTest::mouseClick(form->scanButton(), Qt::LeftButton);
    // The dialog is the content of a new top sheet. The bind form stays underneath and receives
    // the label once the dialog accepts it.
    auto* scan = topSheet() ? qobject_cast<ScanInputDialog*>(topSheet()->content()) : nullptr;
    ASSERT_TRUE(scan);
    EXPECT_EQ(topSheet()->title(), QStringLiteral("扫描飞鹅云机身设备码"));
    EXPECT_EQ(scan->purpose(), ScanPurpose::printerFeie);
    // The label is split at the colon: "918510123" goes to the SN field and "k3Y9" to the key
    // field.
    scan->field()->setText(QStringLiteral("918510123:k3Y9"));
    scan->submit();
    ASSERT_TRUE(spinUntil([&] { return form->snField()->text() == QStringLiteral("918510123"); }));
    EXPECT_EQ(form->keyField()->text(), QStringLiteral("k3Y9"));
    EXPECT_FALSE(form->scanFailureNote()->isVisible());

    // A label read as refused shows why and leaves the fields.
    form->takeScan(QStringLiteral("918510123"));
    EXPECT_TRUE(form->scanFailureNote()->isVisible());
    EXPECT_EQ(form->scanFailureNote()->text(), kFeieLabelText);
    EXPECT_EQ(form->snField()->text(), QStringLiteral("918510123"));

    // Another vendor: SN, key and failure emptied, the name kept.
    form->nameField()->setText(QStringLiteral("二楼打印机"));
    form->chooseProvider(CloudPrinterProvider::xprinter);
    EXPECT_TRUE(form->snField()->text().isEmpty());
    EXPECT_TRUE(form->keyField()->text().isEmpty());
    EXPECT_FALSE(form->scanFailureNote()->isVisible());
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("二楼打印机"));
    EXPECT_EQ(form->hintLabel()->text(), kXprinterHint);
}

// Another vendor chosen with the keyboard adds or takes away the key's field: the bind sheet grows
// and shrinks below, its top edge and the drop-down stay where they were.
TEST_F(CloudPrintersPanelTest, AnotherVendorKeepsTheBindSheetsTopAndTheDropDownInPlace) {
    CloudPrintersPanel* panel = show();
    BindPrinterForm* form = openedForm<BindPrinterForm>(panel->addButton());
    ASSERT_TRUE(form);
    kit_testing::settle();
    QComboBox* provider = form->providerBox();
    // The keys below are sent to this box, and the user would reach it the same way, so it must
    // have the focus without a click.
    ASSERT_TRUE(provider->hasFocus());
    // Positions are taken relative to the window, so a move of the card or of the scrolled form
    // shows up as well as a move within the form.
    const auto where = [this](const QWidget* widget) { return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()); };
    const QRect card = where(topSheet()->card());
    const QRect box = where(provider);
    // The order matters: Down goes from the first vendor to the one with a key, and Up goes back
    // from there. Only the top of the card is compared, since its height is meant to change, but
    // the drop-down must keep its whole rectangle.
    for (const auto& [key, keyShown] : {std::pair{Qt::Key_Down, true}, std::pair{Qt::Key_Up, false}}) {
        QTest::keyClick(provider, key);
        kit_testing::settle();
        ASSERT_EQ(form->keyRow()->isVisible(), keyShown) << provider->currentText().toStdString();
        EXPECT_EQ(where(topSheet()->card()).top(), card.top()) << provider->currentText().toStdString();
        EXPECT_EQ(where(provider), box) << provider->currentText().toStdString();
    }
}

TEST_F(CloudPrintersPanelTest, TheKeyEditorIsEmptyOnceTheSheetClosesOrTheBindSucceeds) {
    CloudPrintersPanel* panel = show();
    // The vendor is chosen before the fields are filled, because a change of vendor empties the SN
    // and the key.
    const auto openFeie = [&]() -> BindPrinterForm* {
        BindPrinterForm* form = openedForm<BindPrinterForm>(panel->addButton());
        if (form) {
            form->chooseProvider(CloudPrinterProvider::feie);
            form->snField()->setText(QStringLiteral("918510123"));
            QTest::keyClicks(form->keyField(), QStringLiteral("k3Y9"));
        }
        return form;
    };

    // Closed without binding.
    BindPrinterForm* form = openFeie();
    ASSERT_TRUE(form);
    // The field is deleted along with its sheet, so it is watched through a QPointer. Right after
    // the dismissal it must still exist and already be empty: the key is cleared at once and does
    // not wait for the deletion, which follows later.
    QPointer<QLineEdit> key = form->keyField();
    topSheet()->dismiss();
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->text().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return key.isNull(); }));

    // A failed bind keeps the sheet open with the key; a successful one empties it and closes.
    form = openFeie();
    ASSERT_TRUE(form);
    key = form->keyField();
    // The replies are used in order, the refusal for the first bind and the printer for the
    // second.
    backend.script(kBind, {FakeReply::envelope(1002001, "厂商核验失败"),
                           FakeReply::data(cloudPrinter("P-3", "收银台打印机", "BOUND", "FEIE", 80, 1))});
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // Submitting sends nothing yet. It puts a confirmation with the SN on top of the bind sheet,
    // and the request goes out only when that is confirmed.
    ASSERT_TRUE(spinUntil([this] { return topSheet() && topSheet()->title() == kConfirmTitle; }));
    EXPECT_NE(topSheet()->findChild<QLabel*>(QStringLiteral("confirm-message"))->text().indexOf(QStringLiteral("SN：918510123")), -1);
    ASSERT_TRUE(press(kConfirmAction));
    ASSERT_TRUE(spinUntil([&] { return backend.countOf(kBind) == 1 && !printers->busy(); }));
    // The confirmation is gone and the same form is on top again, with its key, so the user can
    // try once more without typing it in again.
    EXPECT_EQ(topSheet()->content(), form);
    EXPECT_EQ(key->text(), QStringLiteral("k3Y9"));
    EXPECT_TRUE(form->errorNote()->isVisible());
    EXPECT_EQ(form->errorNote()->text(), QStringLiteral("厂商核验失败"));

    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return topSheet() && topSheet()->title() == kConfirmTitle; }));
    ASSERT_TRUE(press(kConfirmAction));
    ASSERT_TRUE(spinUntil([this] { return topSheet() == nullptr; }));
    // By now the field may already be deleted, so a null pointer is as good as an empty text.
    EXPECT_TRUE(!key || key->text().isEmpty());
    // The second request still carries the key, which shows that the field is not emptied before
    // its value has been taken for sending.
    EXPECT_EQ(backend.requestsTo(kBind).at(1).json().at("key"), "k3Y9");
    // The bound printer joins the two already listed and takes the first row, ahead of both.
    EXPECT_EQ(panel->rowCount(), 3);
    EXPECT_EQ(panel->rowTitle(0)->text(), QStringLiteral("收银台打印机 · 飞鹅云"));
}

// Each form opens with the focus on its first drop-down. Over a drop-down the program focused the
// wheel scrolls the form and changes nothing; once the user clicked it or tabbed to it, it steps.
TEST_F(CloudPrintersPanelTest, TheWheelStepsOnlyADropDownTheUserChoseAndScrollsTheFormOverAnyOther) {
    window->resize(1080, 420); // both forms scroll
    CloudPrintersPanel* panel = show();
    // Sends one notch of the wheel, 120 units, towards the user over the middle of the widget. The
    // event is delivered at once, and if the widget ignores it Qt passes it on to the parents,
    // which is how it reaches the scroll area.
    const auto wheelDown = [](QWidget* over) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    };
    // The wheel over `box` leaves it as it is and scrolls the form.
    const auto scrollsOver = [&](QComboBox* box) {
        // The bar is set back to 0 first, so any value above 0 afterwards comes from this one
        // notch. Without a range above 0 it could not move at all.
        QScrollBar* scroll = topSheet()->scrollArea()->verticalScrollBar();
        EXPECT_GT(scroll->maximum(), 0);
        scroll->setValue(0);
        const QString text = box->currentText();
        wheelDown(box);
        EXPECT_EQ(box->currentText(), text) << box->objectName().toStdString();
        EXPECT_GT(scroll->value(), 0) << box->objectName().toStdString();
    };
    // A failed ASSERT in here leaves only the lambda. The failure is recorded, but the test goes
    // on after the call.
    const auto click = [](QComboBox* box) {
        QTest::mouseClick(box, Qt::LeftButton);
        box->hidePopup(); // offscreen, the popup leaves no window active
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        ASSERT_TRUE(box->hasFocus());
    };

    // The print rules: the width has the sheet's focus, then Enter gives it to the copies.
    PrinterSettingsForm* rules = openedForm<PrinterSettingsForm>(panel->rowConfigureButton(0));
    ASSERT_TRUE(rules);
    kit_testing::settle();
    QComboBox* width = rules->widthBox();
    QComboBox* copies = rules->copiesBox();
    ASSERT_TRUE(width->hasFocus());
    scrollsOver(width);
    // A change of width would have cleared this id, so it also shows that the width was not
    // changed in passing.
    EXPECT_EQ(rules->settings().newTemplateId, QStringLiteral("T-GONE")) << "the templates are kept";
    // Enter moves the focus on by program and not by the user's choice, so the copies must not
    // step under the wheel either. Their box shows nothing for 8, and settings() confirms that the
    // 8 is still held.
    QTest::keyClick(width, Qt::Key_Return);
    ASSERT_TRUE(copies->hasFocus());
    scrollsOver(copies);
    EXPECT_EQ(rules->settings().copies, 8);
    // Shift+Tab back to the width: chosen by the user, it steps.
    QTest::keyClick(copies, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(width->hasFocus());
    // The width now goes from 58 to the next entry, 80.
    wheelDown(width);
    EXPECT_EQ(width->currentText(), QStringLiteral("80 mm"));
    // So does a drop-down clicked into.
    click(copies);
    // The box had no selection, index -1, so one step down lands on the first entry.
    wheelDown(copies);
    EXPECT_EQ(copies->currentText(), QStringLiteral("1 份"));
    // The rules sheet must be closed before the panel's add button is clicked for the next form.
    topSheet()->dismiss();
    ASSERT_TRUE(spinUntil([this] { return topSheet() == nullptr; }));

    // A new printer: the vendor has the sheet's focus.
    BindPrinterForm* bind = openedForm<BindPrinterForm>(panel->addButton());
    ASSERT_TRUE(bind);
    kit_testing::settle();
    QComboBox* provider = bind->providerBox();
    ASSERT_TRUE(provider->hasFocus());
    scrollsOver(provider);
    EXPECT_EQ(provider->currentText(), QStringLiteral("芯烨云"));
    click(provider);
    wheelDown(provider);
    EXPECT_EQ(provider->currentText(), QStringLiteral("飞鹅云"));
}

// 云打印试打 by the keyboard alone: the button, its sheet (readied first, the button greyed
// meanwhile), then Esc or the sheet's close button. The focus is back on the button after either.
TEST_F(CloudPrintersPanelTest, EscOrTheCloseButtonOnTheTestPrintGivesTheFocusBackToItsButton) {
    CloudPrintersPanel* panel = show();
    backend.script(kDevices, {FakeReply::data(devices())});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Passed to each simulated key press, so both ways of closing run on the same clock, which the
    // test controls.
    kit_testing::ManualSteadyClock clock;
    ActionButton* testPrint = panel->testPrintButton();
    // Each way is a function run only once the sheet is open, so topSheet() is looked up at that
    // point and not when the list is built.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Esc", [&] { kit_testing::personKey(clock, Qt::Key_Escape); }},
        {"close button",
         [&] {
             topSheet()->closeButton()->setFocus(Qt::TabFocusReason);
             kit_testing::personKey(clock, Qt::Key_Return);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // The button is greyed while its sheet is being prepared, and a disabled widget cannot
        // take the focus, so each round waits for it to be enabled again.
        ASSERT_TRUE(spinUntil([&] { return testPrint->isEnabled(); }));
        testPrint->setFocus(Qt::TabFocusReason);
        kit_testing::personKey(clock, Qt::Key_Return);
        // The sheet must be open and the receipt print idle, so that the close acts on a finished
        // sheet and not in the middle of loading.
        ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr && !vm->busy(); }));
        kit_testing::settle();
        close();
        ASSERT_TRUE(spinUntil([this] { return topSheet() == nullptr; }));
        kit_testing::settle();
        // No widget at all may have the focus, so the pointer can be null, and the message allows
        // for that before asking for a class name.
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, testPrint) << "focused: " << (focused ? focused->metaObject()->className() : "(nothing)");
    }
}
