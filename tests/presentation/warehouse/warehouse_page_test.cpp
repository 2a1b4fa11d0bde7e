/*
 * Drives the warehouse page in a real window with mouse clicks, key presses and simulated scanner
 * codes, then checks the widgets, the view model and the requests that reached the fake back end.
 * Replies are scripted before the step that asks for them. Actions finish asynchronously, so a
 * test waits with spinUntil for a view model state or a sheet before it reads widgets or sends the
 * next input. Tests that run a table of cases put up a new page for each case, and two of them a
 * new back end as well. The last test takes pictures of the page in its main states.
 */
#include "data/repositories/tarnel_client_texts.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/kit/shell_stand_in.h"
#include "presentation/kit/window_keys.h"
#include "presentation/management/management_fixture.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/surface.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/warehouse/views/warehouse_page.h"
#include "presentation/warehouse/warehouse_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

using namespace warehouse_test;
using namespace WarehousePageText;

namespace {

// Lifetimes matter here: TearDown deletes the window, and the page with it, before the base class
// destroys the view model the page shows. A test that makes its own WarehouseBackend has to keep
// that order itself and delete the page before the back end goes out of scope.
class WarehousePageTest : public WarehouseFixture {
protected:
    void SetUp() override {
        // Font, palette and style sheet belong to the whole application, so they are saved before
        // the brand is applied; otherwise the brand would stay on for later tests in the same
        // process.
        font_ = QApplication::font();
        palette_ = QApplication::palette();
        styleSheet_ = qApp->styleSheet();
        Brand::apply(*qApp);
        window = std::make_unique<QWidget>();
        window->resize(1080, 800);
        // In the shell's place: the page in its focus scope, the shell's search button before it.
        shell.emplace(window.get());
        column_ = shell->pageColumn();
        window->show();
    }
    void TearDown() override {
        // The window goes first and takes the page with it as its child, which leaves `page` null.
        // The application's look is put back once these widgets are gone, style sheet first and
        // font last.
        window.reset();
        shell.reset();
        qApp->setStyleSheet(styleSheet_);
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }

    // The page over the view model; it starts `initialize` itself.
    WarehousePage* makePage() {
        page = new WarehousePage(vm, window.get());
        column_->addWidget(page);
        page->show();
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. A page whose
        // catalog did not load is therefore still returned, with the failure recorded.
        EXPECT_TRUE(spinUntil([this] { return vm->catalog() && !vm->loading(); }));
        // Handles events still queued after loading, such as layout requests, before the caller
        // looks at positions or visibility.
        QCoreApplication::processEvents();
        return page;
    }
    // Opens the document through the view model, not by a click on a tile. The id asked for is D-1
    // whatever `data` holds, because the scripted reply decides what is shown. The reply is
    // scripted first, since the open request needs it.
    void openDocument(Json data) {
        backend.script(kDocument, {FakeReply::data(std::move(data))});
        makePage();
        runTask(vm->selectWarehouse(QStringLiteral("W-1")));
        runTask(vm->open(QStringLiteral("D-1")));
        QCoreApplication::processEvents();
    }

    // A page over `fresh` in place of the one before, its document `documentId` open (with `scan`
    // given when there is one), in the active window.
    void openOwnPage(WarehouseBackend& fresh, const QString& documentId,
                     const std::optional<WarehouseScan>& scan = std::nullopt) {
        // On a test's first call there is no page yet, and deleting a null pointer does nothing.
        // Later calls remove a page that is still there, so the column holds one page at a time.
        delete page.data();
        page = new WarehousePage(fresh.vm, window.get());
        column_->addWidget(page);
        page->show();
        ASSERT_TRUE(spinUntil([&] { return fresh.vm->catalog() && !fresh.vm->loading(); }));
        runTask(fresh.vm->selectWarehouse(QStringLiteral("W-1")));
        runTask(fresh.vm->open(documentId));
        if (scan) {
            // Hands the scan straight to the view model, without the dialogs, so that a case can
            // begin at the reason and the button.
            fresh.vm->evidence(*scan);
        }
        kit_testing::settle();
        // Qt gives a widget keyboard focus only in the active window, so without this wait the
        // hasFocus checks and QApplication::focusWidget would tell nothing about the page.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    static std::string focusedName() {
        // A missing focus reads "(nothing)", which keeps it apart from a focused widget that has
        // an empty name.
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName().toStdString() : std::string("(nothing)");
    }

    // Searches below the current page by object name and type, and gives null when either does not
    // match. Callers that use the result without a check rely on the widget being there, and a
    // pointer kept from an earlier page is no longer valid after that page is deleted.
    template <typename T = QWidget>
    T* named(const QString& name) const {
        return page->findChild<T*>(name);
    }
    // Lists the buttons in the order findChildren meets them, and hidden ones count too. Tests
    // compare the whole list, so a changed order fails as much as a missing button.
    QStringList buttonNames() const {
        QStringList names;
        for (auto* button : named<QWidget>(QStringLiteral("warehouse-buttons"))->findChildren<ActionButton*>()) {
            names << button->objectName();
        }
        return names;
    }
    QStringList scanButtons() const {
        QStringList names;
        for (auto* button : page->findChildren<ActionButton*>()) {
            if (button->objectName().startsWith(QStringLiteral("warehouse-scan-"))) {
                names << button->objectName();
            }
        }
        return names;
    }

    // Gives null both when there is no sheet host and when the host has no sheet, so callers can
    // wait for one or for none without telling the two apart.
    Sheet* topSheet() const {
        SheetHost* host = SheetHost::find(page);
        return host ? host->top() : nullptr;
    }
    // Waits for the next dialog of the line scan and answers it.
    void answer(const QString& title, const QString& text) {
        // ASSERT here leaves this helper only; the calling test goes on to its next step with the
        // failure recorded.
        ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
        Sheet* sheet = topSheet();
        EXPECT_EQ(sheet->title(), title);
        // The sheet's content tells the two kinds of step apart. A scan dialog gets its text set
        // and submitted directly; otherwise the sheet has to be the count, which is typed and
        // confirmed with a click.
        if (auto* scan = qobject_cast<ScanInputDialog*>(sheet->content())) {
            scan->field()->setText(text);
            scan->submit();
        } else {
            auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("warehouse-quantity-field"));
            ASSERT_NE(field, nullptr);
            QTest::keyClicks(field, text);
            QTest::mouseClick(sheet->findChild<ActionButton*>(QStringLiteral("warehouse-quantity-confirm")),
                              Qt::LeftButton);
        }
        // Waits until the answered sheet is deleted or is no longer on top. Without it the next
        // call could find the old sheet still there and compare the wrong title. The QPointer
        // notices a deletion that a plain pointer would miss.
        ASSERT_TRUE(spinUntil([sheet = QPointer<Sheet>(sheet), this] { return !sheet || topSheet() != sheet; }));
    }
    // Closes the sheet without an answer, as an operator who gives up would. It does not wait for
    // the sheet to go, so callers run the event loop before they check that none is left.
    void dismiss(const QString& title) {
        ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
        EXPECT_EQ(topSheet()->title(), title);
        topSheet()->dismiss();
    }

    // The brand theme for the length of a test, as kit_testing::ThemedTest puts it on.
    QFont font_;
    QPalette palette_;
    QString styleSheet_;
    std::unique_ptr<QWidget> window;
    // Optional because it can only be made in SetUp, once the window exists.
    std::optional<kit_testing::ShellStandIn> shell;
    QVBoxLayout* column_ = nullptr;
    // Turns null when the page is deleted, whether by a test or along with the window, so a second
    // delete through it does no harm.
    QPointer<WarehousePage> page;
};

} // namespace

// Walks one page through its empty states in turn: no warehouse at all, none chosen, a chosen one
// without documents, and then the tiles and an opened document.
TEST_F(WarehousePageTest, ChooserEmptyStatesAndTiles) {
    // The replies are used in order: makePage reads the catalog without warehouses, and the
    // initialize call further down reads the one that has a warehouse.
    backend.script(kCatalog, {FakeReply::data(catalog(Json{{"operate", true}}, Json::array())),
                              FakeReply::data(catalog())});
    makePage();
    auto* empty = named<EmptyState>(QStringLiteral("warehouse-empty"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->title(), kNoWarehouseTitle);
    EXPECT_FALSE(named(QStringLiteral("warehouse-chooser"))->isVisible());

    runTask(vm->initialize());
    auto* chooser = named<QComboBox>(QStringLiteral("warehouse-chooser"));
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->currentIndex(), -1) << "nothing is chosen for the operator";
    EXPECT_EQ(empty->title(), kChooseTitle);

    backend.script(kWorkspace, {FakeReply::data(workspace(Json::array()))});
    // QComboBox emits activated for a user's choice but not when code sets the index, so the test
    // emits it itself to stand for picking the first entry.
    emit chooser->activated(0);
    ASSERT_TRUE(spinUntil([this] { return vm->selectedWarehouseId() && !vm->loading(); }));
    EXPECT_EQ(empty->title(), kNoDocumentsTitle);

    // W-1 stays chosen, so the initialize call below is enough to read this new workspace and
    // replace the empty state with two tiles.
    backend.script(kWorkspace, {FakeReply::data(workspace(Json::array({document("D-1"), document("D-2", "MOVE")})))});
    backend.script(kDocument, {FakeReply::data(documentDetail(document("D-2", "MOVE")))});
    runTask(vm->initialize());
    auto* tiles = named<QListView>(QStringLiteral("warehouse-tiles"));
    EXPECT_FALSE(empty->isVisible());
    ASSERT_TRUE(tiles->isVisible());
    ASSERT_EQ(tiles->model()->rowCount(), 2);
    EXPECT_EQ(tiles->model()->index(1, 0).data().toString(), QStringLiteral("移库 · 待作业"));

    // Leaves text behind from an earlier document, so that the check after the click has something
    // to see emptied.
    page->reasonField()->setPlainText(QStringLiteral("上一单的说明"));
    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates.
    // Row 1 is the second tile, D-2, which the id of the document request confirms.
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualRect(tiles->model()->index(1, 0)).center());
    ASSERT_TRUE(spinUntil([this] { return vm->detail() && !vm->loading(); }));
    EXPECT_EQ(backend.requestsTo(kDocument).at(0).queryValue("id"), QStringLiteral("D-2"));
    EXPECT_TRUE(page->reasonField()->toPlainText().isEmpty()) << "opening from the list empties the reason";
    EXPECT_FALSE(tiles->isVisible());
    EXPECT_TRUE(chooser->isVisible()) << "the chooser stays with an open document";
}

// Each case sets a document state and the account's capabilities, and expects an exact list of
// buttons plus scan buttons on the lines or none.
TEST_F(WarehousePageTest, ButtonsFollowTheStateAndTheCapabilities) {
    struct Case {
        const char* state;
        Json capabilities;
        QStringList buttons;
        bool scanButtons;
    };
    const Json all{{"operate", true}, {"verify", true}, {"approve", true}};
    // The two PICKED rows differ only in capability. With operate alone there is the exception but
    // no next action; with verify alone it is the other way round. Approve and reject carry the
    // task's id, T-1, and appear in the rows that have the approve capability. The way back is in
    // every row.
    const std::vector<Case> cases{
        {"SUBMITTED", all, {"warehouse-approve-T-1", "warehouse-reject-T-1", "warehouse-exception", "warehouse-back"}, false},
        {"VERIFIED", all, {"warehouse-next-action", "warehouse-approve-T-1", "warehouse-reject-T-1", "warehouse-exception",
                           "warehouse-back"}, false},
        {"PICKED", Json{{"operate", true}}, {"warehouse-exception", "warehouse-back"}, true},
        {"PICKED", Json{{"verify", true}}, {"warehouse-next-action", "warehouse-back"}, true},
        {"COMPLETED", Json{{"operate", true}}, {"warehouse-back"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.capabilities.dump());
        // The view model stays the same through all cases. The new page starts initialize again,
        // and that is how the catalog scripted next brings in the other capabilities.
        delete page;
        backend.script(kCatalog, {FakeReply::data(catalog(c.capabilities))});
        openDocument(documentDetail(document("D-1", "SHIP", c.state), Json::array({line("L-1"), line("L-2")}),
                            Json::array({task("T-1")})));
        EXPECT_EQ(buttonNames(), c.buttons);
        // Two lines are sent, so the scan buttons number two, one for each line, or none.
        EXPECT_EQ(scanButtons().size(), c.scanButtons ? 2 : 0);
        // Rows without a next action skip this block; the comparison of the button list has
        // already shown that it is absent.
        if (auto* next = named<ActionButton>(QStringLiteral("warehouse-next-action"))) {
            EXPECT_EQ(next->spec().label, QString(c.state) == "VERIFIED" ? QStringLiteral("确认实际发运")
                                                                          : QStringLiteral("独立扫码复核"));
        }
    }
}

TEST_F(WarehousePageTest, TheLineScanGivesEvidenceAndStopsSilentlyAtAnyClosedStep) {
    openDocument(documentDetail(document("D-1", "MOVE"), Json::array({line("L-1", "B-09-09-09")})));
    // Titles and answers run in step: title i opens as dialog i and takes answer i. A MOVE
    // document asks for the target bin, where the PICK documents in the tests below ask for the
    // bin.
    const QStringList titles{kScanTargetBin, kScanProduct, kScanBatch, kQuantityTitle};
    const QStringList answers{QStringLiteral("B-09-09-09"), QStringLiteral("6901234567890"), QStringLiteral("B20260301"),
                              QStringLiteral("12.5")};
    auto* scan = named<ActionButton>(QStringLiteral("warehouse-scan-L-1"));
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->spec().label, kScanLine);

    // Gives up at each of the four dialogs in turn. With closedAt 2, the bin and the product are
    // answered and the batch dialog is dismissed. The page and the document stay the same, so each
    // round also shows that the one before left nothing behind.
    for (int closedAt = 0; closedAt < 4; ++closedAt) {
        SCOPED_TRACE(closedAt);
        // A new spy for each round starts at zero, after the signals that opening the document
        // caused.
        QSignalSpy spy(vm.data(), &WarehouseViewModel::changed);
        QTest::mouseClick(scan, Qt::LeftButton);
        for (int step = 0; step < closedAt; ++step) {
            answer(titles[step], answers[step]);
        }
        dismiss(titles[closedAt]);
        // Leaves time for a further dialog to open, or for a late change to arrive, before the
        // checks say that neither came.
        testing_support::spinFor(std::chrono::milliseconds(20));
        EXPECT_EQ(topSheet(), nullptr);
        EXPECT_EQ(spy.count(), 0) << "nothing reaches the view model";
    }

    QTest::mouseClick(scan, Qt::LeftButton);
    for (int step = 0; step < 4; ++step) {
        answer(titles[step], answers[step]);
    }
    ASSERT_TRUE(spinUntil([this] { return vm->scanned("L-1"); }));
    // The count is kept as the text that was typed, not as a number.
    EXPECT_EQ(vm->scans().value("L-1")->quantity, QStringLiteral("12.5"));
    EXPECT_EQ(scan->spec().label, kRescanLine);

    // A re-read while a dialog is open ends the scan: the open document is another object now.
    QTest::mouseClick(named<ActionButton>(QStringLiteral("warehouse-scan-L-1")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
    runTask(vm->open(QStringLiteral("D-1")));
    answer(kScanTargetBin, answers[0]);
    testing_support::spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(topSheet(), nullptr);
    // The line had been scanned with 12.5 above. Reading the document again dropped that evidence,
    // and the late bin answer did not bring it back.
    EXPECT_FALSE(vm->scanned("L-1"));
}

TEST_F(WarehousePageTest, AScannerAndTheKeyboardAloneCountALine) {
    openDocument(documentDetail(document("D-1", "PICK"), Json::array({line("L-1")})));
    // The test moves this clock itself, so the time between a scanner's keys does not depend on
    // how fast the machine runs.
    kit_testing::ManualSteadyClock clock;
    QTest::mouseClick(named<ActionButton>(QStringLiteral("warehouse-scan-L-1")), Qt::LeftButton);
    // This scanner ends its codes with CR LF, its two Enters stamped alike, 1 ms or 5 ms apart:
    // each dialog opens empty and without a refusal.
    const QList<std::tuple<QString, QString, qint64>> steps{
        {kScanBin, QStringLiteral("A-01-02-03"), 0},
        {kScanProduct, QStringLiteral("6901234567890"), 1},
        {kScanBatch, QStringLiteral("B20260301"), 5}};
    for (const auto& [title, code, gap] : steps) {
        SCOPED_TRACE(title.toStdString());
        // Waits for the title and not just for a sheet, since the dialog of the previous step may
        // still be on top for a moment.
        ASSERT_TRUE(spinUntil([this, title] { return topSheet() && topSheet()->title() == title; }));
        auto* dialog = qobject_cast<ScanInputDialog*>(topSheet()->content());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->errorText(), QString()) << "the previous code's second Enter reached this dialog";
        EXPECT_TRUE(dialog->field()->hasFocus());
        EXPECT_TRUE(dialog->field()->text().isEmpty());
        // Sends the code with its two Enters `gap` apart. The first Enter submits this dialog; the
        // next turn of the loop checks that the second one did not reach the dialog after it.
        kit_testing::scanCode(clock, code, gap);
    }

    // The count waits for the operator; the batch label's suffix confirmed nothing.
    ASSERT_TRUE(spinUntil([this] { return topSheet() && topSheet()->title() == kQuantityTitle; }));
    auto* field = topSheet()->findChild<QLineEdit*>(QStringLiteral("warehouse-quantity-field"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClicks(field, QStringLiteral("12.5"));
    kit_testing::enterAt(clock);
    // On a timeout the view model's message is printed, which tells a refused scan apart from a
    // count that was not confirmed.
    ASSERT_TRUE(spinUntil([this] { return vm->scanned("L-1"); })) << vm->message().value_or(QString()).toStdString();
    // Compares the whole scan, so a code that landed in the wrong step fails here even though the
    // line counts as scanned.
    EXPECT_EQ(*vm->scans().value("L-1"), goodScan("L-1", "A-01-02-03", "12.5"));
    EXPECT_EQ(vm->message(), std::nullopt);
    EXPECT_EQ(topSheet(), nullptr);
}

// The count takes a count, never a scanned code: a barcode scanned while 清点实际数量 is open is
// not used there, and what cannot be a count (a barcode typed in, nothing, a sign, an exponent)
// stays in the sheet with the reason. Only a count reaches the line.
TEST_F(WarehousePageTest, TheCountTakesACountNeverAScannedCode) {
    openDocument(documentDetail(document("D-1", "PICK"), Json::array({line("L-1")})));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    kit_testing::ManualSteadyClock clock;
    QTest::mouseClick(named<ActionButton>(QStringLiteral("warehouse-scan-L-1")), Qt::LeftButton);
    answer(kScanBin, QStringLiteral("A-01-02-03"));
    answer(kScanProduct, QStringLiteral("6901234567890"));
    answer(kScanBatch, QStringLiteral("B20260301"));
    ASSERT_TRUE(spinUntil([this] { return topSheet() && topSheet()->title() == kQuantityTitle; }));
    // Kept to compare with topSheet() later: the same pointer shows that this very sheet stayed
    // open, not that it closed and another took its place.
    Sheet* sheet = topSheet();
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("warehouse-quantity-field"));
    auto* confirm = sheet->findChild<ActionButton*>(QStringLiteral("warehouse-quantity-confirm"));
    ASSERT_TRUE(field && confirm && field->hasFocus());

    clock.advance(1500);
    // Sends the barcode by way of the window instead of setting the field's text, the way a
    // scanner's keys would arrive. The field stays empty, and the sheet carries the refusal text.
    kit_testing::scanThroughWindow(clock, QStringLiteral("6900225010000"));
    testing_support::spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(topSheet(), sheet);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(sheet->scanRefusal(), kScanIntoQuantityText);
    EXPECT_FALSE(vm->scanned("L-1"));

    // These inputs mark the edge from the refused side: 1234567 has seven digits, while 999999.5
    // below has six before the point and is taken. A point with nothing after it, as in "12.", is
    // refused as well.
    for (const char* typed : {"6900225010000", "1234567", "", "-1", "1e3", "12."}) {
        SCOPED_TRACE(typed);
        // setText replaces what the refused try before left in the field, so each input is judged
        // alone.
        field->setText(QString::fromLatin1(typed));
        confirm->click();
        // Gives a wrongly accepted count time to close the sheet and reach the line before the
        // checks.
        testing_support::spinFor(std::chrono::milliseconds(20));
        EXPECT_EQ(topSheet(), sheet);
        auto* refused = sheet->findChild<QLabel*>(QStringLiteral("warehouse-quantity-refused"));
        ASSERT_NE(refused, nullptr);
        EXPECT_TRUE(refused->isVisible());
        EXPECT_EQ(refused->text(), kQuantityRefused);
        EXPECT_FALSE(vm->scanned("L-1"));
    }
    field->setText(QStringLiteral("999999.5"));
    confirm->click();
    ASSERT_TRUE(spinUntil([this] { return vm->scanned("L-1"); }));
    EXPECT_EQ(vm->scans().value("L-1")->quantity, QStringLiteral("999999.5"));
}

// Goes the whole way from the list to a sent action without the mouse. Where the focus stands
// after each step is part of what is tested, because the next key goes there.
TEST_F(WarehousePageTest, ByTheKeyboardAloneADocumentIsOpenedScannedExplainedAndActedOn) {
    kit_testing::ManualSteadyClock clock;
    backend.script(kWorkspace, {FakeReply::data(workspace(Json::array({document("D-1", "PICK"), document("D-2", "MOVE")})))});
    backend.script(kDocument,
                   {FakeReply::data(documentDetail(document("D-1", "PICK"), Json::array({line("L-1"), line("L-2")})))});
    backend.script(kAction, {FakeReply::data(nullptr)});
    makePage();
    runTask(vm->selectWarehouse(QStringLiteral("W-1")));
    kit_testing::settle();
    // Hides the fixture's function of the same name inside this test. It returns a QString, so it
    // can be compared directly with object names.
    const auto focusedName = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    };
    // Sends the key to whatever has the focus, as a real keyboard would, and to the active window
    // when nothing has it. Settling afterwards lets the focus move before the next key.
    const auto press = [](Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : QApplication::activeWindow(), key);
        kit_testing::settle();
    };
    window->activateWindow();
    // Tab goes on until the tiles have the focus. Six presses at most, so a page whose tiles
    // cannot be reached fails the check below instead of looping for ever.
    for (int i = 0; i < 6 && focusedName() != QStringLiteral("warehouse-tiles"); ++i) {
        press(Qt::Key_Tab);
    }
    ASSERT_EQ(focusedName(), QStringLiteral("warehouse-tiles"));

    press(Qt::Key_Return); // the first tile
    ASSERT_TRUE(spinUntil([this] { return vm->detail() && !vm->loading(); }));
    EXPECT_EQ(backend.requestsTo(kDocument).at(0).queryValue("id"), QStringLiteral("D-1"));

    for (const QString& lineId : {QStringLiteral("L-1"), QStringLiteral("L-2")}) {
        SCOPED_TRACE(lineId.toStdString());
        // For the first line this checks that opening the document put the focus on its scan
        // button; for the second, that one Tab went on from the first line's button.
        ASSERT_EQ(focusedName(), QStringLiteral("warehouse-scan-") + lineId);
        press(Qt::Key_Return);
        for (const auto& [title, code] : {std::pair{kScanBin, QStringLiteral("A-01-02-03")},
                                          std::pair{kScanProduct, QStringLiteral("6901234567890")},
                                          std::pair{kScanBatch, QStringLiteral("B20260301")}}) {
            ASSERT_TRUE(spinUntil([this, title] { return topSheet() && topSheet()->title() == title; }));
            kit_testing::scanCode(clock, code);
        }
        ASSERT_TRUE(spinUntil([this] { return topSheet() && topSheet()->title() == kQuantityTitle; }));
        // No field is looked up here: the digits go to the focused widget, so the count has to
        // take the focus by itself when it opens.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        press(Qt::Key_Return);
        // Both conditions matter. The evidence alone could be there while the sheet still holds
        // the focus, and the check below expects it back on the button.
        ASSERT_TRUE(spinUntil([this, lineId] { return vm->scanned(lineId) && !topSheet(); }));
        EXPECT_EQ(focusedName(), QStringLiteral("warehouse-scan-") + lineId) << "back on the line's button";
        press(Qt::Key_Tab);
    }

    // From the last line's button Tab reaches the reason, then the action.
    ASSERT_TRUE(page->reasonField()->hasFocus()) << focusedName().toStdString();
    management_testing::typeText(page->reasonField(), QStringLiteral("两行已核对"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("warehouse-next-action"));
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([this] { return backend.requestsTo(kAction).size() == 1 && !vm->busy(); }));
    // Keeps the event loop going a little longer, so that a second request from the same key press
    // would show in the count below.
    testing_support::spinFor(50ms);
    const auto sent = backend.requestsTo(kAction);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json()["action"], "PICK");
    EXPECT_EQ(sent[0].json()["reason"], "两行已核对");
    EXPECT_EQ(sent[0].json()["scans"].size(), 2u);
    // The document read again after the action: the keyboard waits in the reason, emptied for
    // the next step, not on the step's button.
    EXPECT_TRUE(spinUntil([&] { return page->reasonField()->hasFocus(); })) << focusedName().toStdString();
    EXPECT_TRUE(page->reasonField()->toPlainText().isEmpty());
}

// An action or an approval sent by Enter: once the document has been read again the keyboard is
// in the reason, emptied, never on the next step's button (the approval of one's own count, the
// dispatch after one's own verify, the exception once more); one more Enter sends nothing.
TEST_F(WarehousePageTest, AfterAStepTheFocusIsInTheEmptiedReasonAndOneMoreEnterSendsNothing) {
    // `before` and `after` are the document as opened and as read again once the action is sent.
    // `scan` is the evidence given beforehand, and `button` is where Enter is pressed.
    struct Case {
        const char* what;
        Json capabilities;
        Json before;
        Json after;
        WarehouseScan scan;
        const char* reason;
        const char* button;
        const char* action;
    };
    // The line as it is read again after the count, with the same 10 that the case's scan gives.
    Json counted = line("L-1");
    counted["actualQuantity"] = "10";
    // In each case the version goes up by one: 4 to 5, 6 to 7 and 2 to 3. In the exception case
    // the state is READY before and after, so the version is the difference between the two
    // documents. A new case needs such a step too, because the wait below looks for it.
    const QList<Case> cases{
        {"a count that differs goes to approval", catalog()["capabilities"],
         documentDetail(document("3202", "COUNT", "READY", 4), Json::array({line("L-1")})),
         documentDetail(document("3202", "COUNT", "SUBMITTED", 5), Json::array({counted}), Json::array({task("T-1")})),
         goodScan("L-1", "A-01-02-03", "10"), "盘亏两袋", "warehouse-next-action", "COUNT"},
        {"a verify makes the dispatch next", catalog()["capabilities"],
         documentDetail(document("3102", "ISSUE", "PICKED", 6), Json::array({line("L-1")})),
         documentDetail(document("3102", "ISSUE", "VERIFIED", 7), Json::array({line("L-1")})), goodScan("L-1"),
         "复核无误", "warehouse-next-action", "VERIFY"},
        {"an exception of a warehouse-only account", Json{{"operate", true}},
         documentDetail(document("3103", "SHIP", "READY", 2), Json::array({line("L-1")})),
         documentDetail(document("3103", "SHIP", "READY", 3), Json::array({line("L-1")})), goodScan("L-1"),
         "外箱破损", "warehouse-exception", "EXCEPTION"},
    };
    // A person's keys, a person's pace apart on one clock.
    kit_testing::ManualSteadyClock steady;
    const auto press = [&steady](Qt::Key key) {
        kit_testing::personKey(steady, key);
        kit_testing::settle();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has its own request records, so the counts below start at zero for each case. It is
        // destroyed at the end of the turn, which is why the page is deleted just before that.
        WarehouseBackend fresh;
        fresh.backend.script(kCatalog, {FakeReply::data(catalog(c.capabilities))});
        // The first reply serves the opening, the second the reading that follows the action.
        fresh.backend.script(kDocument, {FakeReply::data(c.before), FakeReply::data(c.after)});
        fresh.backend.script(kAction, {FakeReply::data(nullptr)});
        fresh.backend.script(kApproval, {FakeReply::data(nullptr)});
        openOwnPage(fresh, QString::fromStdString(c.before["id"].get<std::string>()), c.scan);

        page->reasonField()->setFocus(Qt::TabFocusReason);
        management_testing::typeText(page->reasonField(), QString::fromUtf8(c.reason));
        // Enter presses the button that has the focus, so the focus is set first, with the reason
        // Qt uses for the Tab key.
        named(QString::fromLatin1(c.button))->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        const qint64 version = c.after["version"].get<qint64>();
        // Waiting for a document alone would end too early, since the one opened before the action
        // is still there. The new version shows that the second reply has arrived.
        ASSERT_TRUE(spinUntil([&] {
            return fresh.backend.requestsTo(kAction).size() == 1 && !fresh.vm->busy() && !fresh.vm->loading() &&
                   fresh.vm->detail() && fresh.vm->detail()->document.version == version;
        }));
        kit_testing::settle();
        EXPECT_EQ(fresh.backend.requestsTo(kAction).at(0).json()["action"], c.action);
        EXPECT_EQ(fresh.backend.requestsTo(kAction).at(0).json()["reason"], c.reason);
        EXPECT_TRUE(page->reasonField()->hasFocus()) << focusedName();
        EXPECT_TRUE(page->reasonField()->toPlainText().isEmpty());

        // The one more Enter: with the focus in the reason it belongs to the text field. If the
        // focus had gone to a button instead, a request or a search press would appear in the
        // counts below.
        press(Qt::Key_Return);
        testing_support::spinFor(100ms);
        EXPECT_EQ(fresh.backend.requestsTo(kAction).size(), 1u);
        EXPECT_TRUE(fresh.backend.requestsTo(kApproval).empty());
        EXPECT_EQ(shell->searchPresses(), 0);
        delete page.data();
    }
}

// Key_Enter with the keypad modifier is the Enter of the number pad, which Qt tells apart from
// Key_Return. The other keyboard tests open a tile with Return.
TEST_F(WarehousePageTest, AFocusedTileOpensOnEnterAndOnSpace) {
    backend.script(kDocument, {FakeReply::data(documentDetail(document("D-1")))});
    makePage();
    runTask(vm->selectWarehouse(QStringLiteral("W-1")));
    auto* tiles = named<QListView>(QStringLiteral("warehouse-tiles"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const Qt::Key key : {Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(tiles->isVisible());
        tiles->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tiles, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(spinUntil([this] { return vm->detail() && !vm->loading(); }));
        // Goes back to the list so that the second key finds the tiles visible again. The one
        // scripted document reply serves both openings.
        runTask(vm->closeDetail());
        kit_testing::settle();
    }
    // Two keys, two requests: neither key opened the document twice.
    EXPECT_EQ(backend.requestsTo(kDocument).size(), 2u);
}

// Follows a failed action through three stages: a missing reason, a lost reply that locks the
// page, and the reading again that unlocks it.
TEST_F(WarehousePageTest, AFailedActionLeavesOnlyTheRereadButtons) {
    openDocument(documentDetail(document("D-1", "SHIP", "VERIFIED", 5), Json::array({line()}), Json::array({task()})));
    auto* next = named<ActionButton>(QStringLiteral("warehouse-next-action"));
    // The reason is still empty, so this click brings a message and sends nothing. The first
    // recorded action further down therefore carries the reason of the second click.
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return vm->message().has_value(); }));
    EXPECT_EQ(named<QLabel>(QStringLiteral("warehouse-message"))->text(), WarehouseViewText::kReasonMissing);

    // The connection drops without a reply, so the client cannot tell whether the action was
    // carried out. That is why the document has to be read again before anything else is sent.
    backend.script(kAction, {FakeReply::dropped()});
    // The spaces at both ends show that the text is neither trimmed in the field nor on its way to
    // the back end.
    page->reasonField()->setPlainText(QStringLiteral(" 已装车 "));
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return vm->needsReread() && !vm->busy(); }));
    EXPECT_EQ(named<QLabel>(QStringLiteral("warehouse-message"))->text(),
              ClientText::kTransportUnsafe + WarehouseViewText::kActionRereadSuffix);
    EXPECT_EQ(page->reasonField()->toPlainText(), QStringLiteral(" 已装车 ")) << "kept after an action";
    EXPECT_EQ(backend.requestsTo(kAction).at(0).json()["reason"], " 已装车 ");

    EXPECT_TRUE(named(QStringLiteral("warehouse-message-reread"))->isEnabled());
    EXPECT_TRUE(named(QStringLiteral("warehouse-header-reread"))->isEnabled());
    // Everything that could send a request or change the reason is off, apart from the two ways to
    // read the document again.
    EXPECT_FALSE(named(QStringLiteral("warehouse-refresh"))->isEnabled());
    EXPECT_FALSE(named(QStringLiteral("warehouse-chooser"))->isEnabled());
    EXPECT_FALSE(page->reasonField()->isEnabled());
    for (auto* button : named<QWidget>(QStringLiteral("warehouse-buttons"))->findChildren<ActionButton*>()) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }

    QTest::mouseClick(named(QStringLiteral("warehouse-message-reread")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return !vm->needsReread() && !vm->loading(); }));
    EXPECT_FALSE(named(QStringLiteral("warehouse-message-card"))->isVisible());
    EXPECT_TRUE(page->reasonField()->isEnabled());

    // At most 500 characters, counted; "返回任务列表" empties the field.
    page->reasonField()->setPlainText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(page->reasonField()->toPlainText().size(), kReasonMaxLength);
    EXPECT_EQ(named<QLabel>(QStringLiteral("warehouse-reason-counter"))->text(), QStringLiteral("500 / 500"));
    QTest::mouseClick(named(QStringLiteral("warehouse-back")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return !vm->detail() && !vm->loading(); }));
    EXPECT_TRUE(page->reasonField()->toPlainText().isEmpty());
}

// A step or an approval whose reply was lost, settled by 重读原单: where the document read again
// has moved on (the write went through), its reason is emptied as after a reply, so that nothing
// of it stands beside the next 同意放行; where it has not, the reason stays for the repeat, which
// must send it unchanged. Either way the focus waits in the reason, never on a decision.
TEST_F(WarehousePageTest, AStepWhoseReplyWasLostAndIsSettledByTheRereadEmptiesTheReasonOnlyOnceItWentThrough) {
    // As in the cases above, with `path` naming which of the two requests loses its reply and
    // `emptied` saying whether the reason should be gone after the document is read again.
    struct Case {
        const char* what;
        Json before;
        Json after;
        const char* path;
        const char* button;
        const char* reason;
        bool emptied;
        // Left out by the approval cases, which need no evidence; the count case sets it.
        std::optional<WarehouseScan> scan = std::nullopt;
    };
    Json counted = line("L-1");
    counted["actualQuantity"] = "10";
    // Where the write went through, the version goes from 4 to 5; where it did not, both documents
    // are at 4 with the same task T-1. In the first case the state stays SUBMITTED throughout, so
    // the state alone would not show that the approval was taken: the version and the next task,
    // T-2, do.
    const QList<Case> cases{
        {"an approval that went through, a second approval next",
         documentDetail(document("3301", "ISSUE", "SUBMITTED", 4), Json::array({line("L-1")}), Json::array({task("T-1")})),
         documentDetail(document("3301", "ISSUE", "SUBMITTED", 5), Json::array({line("L-1")}), Json::array({task("T-2")})),
         "approval", "warehouse-approve-T-1", "批次已核对，同意出库", true},
        {"a rejection that went through",
         documentDetail(document("3302", "ISSUE", "SUBMITTED", 4), Json::array({line("L-1")}), Json::array({task("T-1")})),
         documentDetail(document("3302", "ISSUE", "REJECTED", 5), Json::array({line("L-1")})), "approval",
         "warehouse-reject-T-1", "数量不符，驳回", true},
        {"a count that went through and awaits its approval",
         documentDetail(document("3303", "COUNT", "READY", 4), Json::array({line("L-1")})),
         documentDetail(document("3303", "COUNT", "SUBMITTED", 5), Json::array({counted}), Json::array({task("T-1")})),
         "action", "warehouse-next-action", "盘亏两袋", true, goodScan("L-1", "A-01-02-03", "10")},
        {"an approval that never arrived",
         documentDetail(document("3304", "ISSUE", "SUBMITTED", 4), Json::array({line("L-1")}), Json::array({task("T-1")})),
         documentDetail(document("3304", "ISSUE", "SUBMITTED", 4), Json::array({line("L-1")}), Json::array({task("T-1")})),
         "approval", "warehouse-approve-T-1", "同意出库", false},
    };
    kit_testing::ManualSteadyClock steady;
    const auto press = [&steady](Qt::Key key) {
        kit_testing::personKey(steady, key);
        kit_testing::settle();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromLatin1(c.path) == QStringLiteral("approval") ? kApproval : kAction;
        WarehouseBackend fresh;
        fresh.backend.script(kDocument, {FakeReply::data(c.before), FakeReply::data(c.after)});
        // The document path answers normally and just the write loses its reply, so the reading
        // again can succeed.
        fresh.backend.script(path, {FakeReply::dropped()});
        openOwnPage(fresh, QString::fromStdString(c.before["id"].get<std::string>()), c.scan);

        page->reasonField()->setFocus(Qt::TabFocusReason);
        management_testing::typeText(page->reasonField(), QString::fromUtf8(c.reason));
        named(QString::fromLatin1(c.button))->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return fresh.vm->needsReread() && !fresh.vm->busy(); }));
        kit_testing::settle();
        EXPECT_EQ(fresh.backend.requestsTo(path).at(0).json()["reason"], c.reason);
        ASSERT_EQ(page->reasonField()->toPlainText(), QString::fromUtf8(c.reason)) << "kept while it is unknown";

        // 重读原单 by the keyboard.
        auto* reread = named<ActionButton>(QStringLiteral("warehouse-message-reread"));
        reread->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        const qint64 version = c.after["version"].get<qint64>();
        // Waits for the second document request as well as for the version. In the last case the
        // version is 4 before and after, so the version alone would say nothing about whether the
        // document had been read again.
        ASSERT_TRUE(spinUntil([&] {
            return !fresh.vm->needsReread() && !fresh.vm->loading() && fresh.vm->detail() &&
                   fresh.vm->detail()->document.version == version && fresh.backend.countOf(kDocument) == 2;
        }));
        kit_testing::settle();
        EXPECT_EQ(page->reasonField()->toPlainText().isEmpty(), c.emptied) << page->reasonField()->toPlainText().toStdString();

        // As after a reply: in the reason, never on the buttons beside it.
        EXPECT_TRUE(page->reasonField()->hasFocus()) << focusedName();
        // Counted here and not taken as zero, because the lost request is already in one of the
        // two lists. The Enter that follows must leave both as they are.
        const qsizetype approvals = fresh.backend.requestsTo(kApproval).size();
        const qsizetype actions = fresh.backend.requestsTo(kAction).size();
        press(Qt::Key_Return);
        testing_support::spinFor(100ms);
        EXPECT_EQ(fresh.backend.requestsTo(kApproval).size(), approvals) << "one more Enter decides nothing";
        EXPECT_EQ(fresh.backend.requestsTo(kAction).size(), actions);
        EXPECT_EQ(shell->searchPresses(), 0);
        // The page uses the view model of `fresh`, which is destroyed at the end of this turn, so
        // the page goes first.
        delete page.data();
    }
}

// The page makes the cards of a long document in portions. The test needs fewer than 70 at first
// and all 70 after scrolling, each with its scan button.
TEST_F(WarehousePageTest, LineCardsOfALongDocumentComeAsTheOperatorScrolls) {
    Json lines = Json::array();
    for (int i = 0; i < 70; ++i) {
        lines.push_back(line(("L-" + std::to_string(i)).c_str()));
    }
    openDocument(documentDetail(document(), lines));
    // A lambda, so that each call counts the cards there are at that moment. The ^ ties the match
    // to the start of the object name.
    auto cards = [this] { return page->findChildren<Surface*>(QRegularExpression(QStringLiteral("^warehouse-line-"))).size(); };
    EXPECT_LT(cards(), 70);
    auto* bar = named<QScrollArea>(QStringLiteral("warehouse-scroll"))->verticalScrollBar();
    // Further cards make the content longer, so the maximum is read anew in each turn, and the
    // events in between let them be made and laid out. Ten turns are the limit if no more cards
    // come.
    for (int turn = 0; turn < 10 && cards() < 70; ++turn) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(cards(), 70);
    EXPECT_EQ(scanButtons().size(), 70);
}

// Takes pictures of the list, an open document, the locked page and the count. The checks in
// between make sure that each state has been reached before it is shot.
TEST_F(WarehousePageTest, Gallery) {
    const QSize desktop(1440, 900);
    Json documents = Json::array();
    for (int i = 0; i < 6; ++i) {
        // Odd numbers are MOVE and even ones SHIP; 0 and 3 are SUBMITTED and the rest READY. D-1
        // gets the long reason, so the list shows a crowded tile beside short ones.
        Json made = document(("D-" + std::to_string(i)).c_str(), i % 2 ? "MOVE" : "SHIP", i % 3 ? "READY" : "SUBMITTED");
        made["reason"] = i == 1 ? "城东中心仓补货到门店前置仓，含冷链商品两箱，请按批次先进先出拣货并在复核时核对效期与外包装完好情况，"
                                  "如有破损请登记异常并拍照留存，复核人与拣货人不得为同一人"
                                : "门店补货";
        documents.push_back(made);
    }
    // A line without an expiry date, with a count of its own and a long product name, to show how
    // the card copes with a missing value and with wrapped text.
    Json noExpiry = line("L-2", "B-01-01-01");
    noExpiry["expiryDate"] = nullptr;
    noExpiry["actualQuantity"] = "11";
    noExpiry["productName"] = "冻干鸡肉粒（大包装家庭分享装，适合多猫家庭与幼犬训练奖励使用）";
    // Scripted before openDocument, because the page reads the catalog as it starts and the
    // workspace when W-1 is chosen.
    backend.script(kWorkspace, {FakeReply::data(workspace(documents))});
    backend.script(kCatalog, {FakeReply::data(catalog(Json{{"operate", true}, {"verify", true}, {"approve", true}},
                                                       Json::array({Json{{"warehouseId", "W-1"},
                                                                         {"name", "城东中心仓（冷链与常温混合作业区，含门店前置仓与退货待检区）"}}})))});
    openDocument(documentDetail(document("D-1", "MOVE", "READY", 4), Json::array({line("L-1", "B-09-09-09"), noExpiry}),
                        Json::array({task("T-1")})));
    // openDocument has left a document open, so it is closed again to get the list for the first
    // picture.
    runTask(vm->closeDetail());
    kit_testing::shoot(window.get(), QStringLiteral("warehouse-list-1440x900"), desktop);

    // By keyboard: the focused tile, then the document it opened on Enter with its first line's
    // button focused.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* tiles = named<QListView>(QStringLiteral("warehouse-tiles"));
    named(QStringLiteral("warehouse-chooser"))->setFocus();
    // One Tab from the chooser has to reach the tiles; the check below stops the test if something
    // else comes between them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(tiles->hasFocus());
    QTest::keyClick(tiles, Qt::Key_Down);
    kit_testing::shoot(window.get(), QStringLiteral("warehouse-list-keyboard-1440x900"), desktop);
    // Whichever tile is current, the scripted reply is the MOVE document with its two lines, and
    // that is what the picture shows.
    QTest::keyClick(tiles, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([this] { return vm->detail() && !vm->loading(); }));
    kit_testing::shoot(window.get(), QStringLiteral("warehouse-open-keyboard-1440x900"), desktop);

    runTask(vm->open(QStringLiteral("D-1")));
    // Only the first line gets evidence, so the picture has a scanned line beside one that is
    // still open.
    vm->evidence(goodScan("L-1", "B-09-09-09", "12"));
    page->reasonField()->setPlainText(QStringLiteral("按单移库，已核对批次"));
    kit_testing::shoot(window.get(), QStringLiteral("warehouse-move-1440x900"), desktop);

    backend.script(kAction, {FakeReply::dropped()});
    // Calls the view model directly, since the picture needs just the state after a lost reply and
    // not the click that leads to it.
    runTask(vm->execute(page->reasonField()->toPlainText(), WarehouseAction::kException));
    kit_testing::shoot(window.get(), QStringLiteral("warehouse-locked-1440x900"), desktop);
    kit_testing::shoot(window.get(), QStringLiteral("warehouse-locked-compact-420x760"), QSize(420, 760));

    // Opening the document again lifts the lock, which the scan button below needs. The layout has
    // to settle first too, as the window was just shot at another size and the click goes to the
    // button's position.
    runTask(vm->open(QStringLiteral("D-1")));
    kit_testing::settle();
    kit_testing::settleLayouts();
    QTest::mouseClick(named(QStringLiteral("warehouse-scan-L-2")), Qt::LeftButton);
    answer(kScanTargetBin, QStringLiteral("B-01-01-01"));
    answer(kScanProduct, QStringLiteral("6901234567890"));
    answer(kScanBatch, QStringLiteral("B20260301"));
    // answer() returns as soon as the batch dialog has gone, which can be before the count sheet
    // has opened.
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
    kit_testing::shoot(window.get(), QStringLiteral("warehouse-quantity-1440x900"), desktop);
    // A barcode scanned into it, then one typed in.
    topSheet()->showScanRefusal(kScanIntoQuantityText);
    topSheet()->findChild<QLineEdit*>(QStringLiteral("warehouse-quantity-field"))->setText(QStringLiteral("6900225010000"));
    topSheet()->findChild<ActionButton*>(QStringLiteral("warehouse-quantity-confirm"))->click();
    kit_testing::shoot(window.get(), QStringLiteral("warehouse-quantity-refused-1440x900"), desktop);
    // Ends the line scan before TearDown deletes the window, so no sheet is still open at that
    // point.
    topSheet()->dismiss();
    ASSERT_TRUE(spinUntil([this] { return topSheet() == nullptr; }));
}
