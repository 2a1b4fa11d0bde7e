/*
 * Runs the workbench page in a real window over the fake server and checks what it shows against
 * the view model's state. A test scripts replies, calls open(), acts through clicks, keys or the
 * view model itself, waits until loading() or reading() is over, then settles so that the widgets
 * catch up before it looks at them. Widgets are mostly found by object name, so those names are
 * part of what the tests rely on. One test decodes the QR code from rendered pixels, and the
 * gallery tests save pictures for viewing.
 */
#include "prescription_fixture.h"

#include "core/foundation/detached_task.h"
#include "presentation/auth/qr_decode.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/pharmacy/views/prescription_workbench.h"
#include "presentation/pharmacy/views/prescription_workbench_parts.h"
#include "presentation/pharmacy/views/prescription_workbench_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/qr_code_view.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

using namespace prescription_testing;
using namespace prescription_workbench;
namespace text = PrescriptionWorkbenchText;

namespace {

// The workbench in a window of its own, over the fixture's view model, in the brand's theme.
class PrescriptionWorkbenchTest : public PrescriptionFixture {
protected:
    // Runs before the base destructor, which disposes the view model, so the page is gone before
    // the model it shows. A test may have deleted the page itself; the QPointer is then null and
    // this does nothing.
    ~PrescriptionWorkbenchTest() override { delete page; }

    // Opens the page and waits for its first load.
    void open(QSize size = {1440, 900}) {
        page = new PrescriptionWorkbench(viewModel);
        page->resize(size);
        page->show();
        page->activateWindow();
        // Focus checks need an active window. A failing ASSERT_ leaves just this helper, not the
        // test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
        ASSERT_TRUE(spinUntil([&] { return !viewModel->loading(); }));
        settle();
    }
    static void settle() { kit_testing::settle(); }
    template <typename T = QWidget>
    T* find(const QString& name) const {
        return kit_testing::findNamed<T>(page, name);
    }
    // isVisibleTo() asks whether the widget would show if the page did, so the answer holds for a
    // minimized page too.
    bool shown(const QString& name) const { return find(name)->isVisibleTo(page); }
    bool enabled(const QString& name) const { return find(name)->isEnabled(); }
    QList<PrescriptionRow*> rows() const { return page->findChildren<PrescriptionRow*>(); }
    QLineEdit* field() const { return find<QLineEdit>(QStringLiteral("prescription-field")); }
    // Null while there is no host to ask, so check it before use.
    Sheet* sheet() const {
        SheetHost* host = SheetHost::find(page);
        return host ? host->top() : nullptr;
    }
    // Reads 501 (three lines) and waits for it.
    void showPrescription() {
        runTask(viewModel->read(QStringLiteral("501")));
        settle();
        ASSERT_TRUE(viewModel->detail());
    }
    // Checks that the picture could be saved, not what it shows.
    void shoot(QWidget* widget, const QString& name) {
        settle();
        EXPECT_TRUE(widget->grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }

    QPointer<PrescriptionWorkbench> page;

private:
    // Destroyed after the destructor's body has deleted the page, so the theme stays in place for
    // the page's whole life.
    kit_testing::BrandTheme theme_;
};

} // namespace

TEST_F(PrescriptionWorkbenchTest, SideBySideFromEightFiftyWhileFourteenPointTextStaysBelowTwentyTwo) {
    struct Case {
        int width;
        qreal scale;
        bool sideBySide;
    };
    // Text of 14 points times the scale must stay below 22: 14 × 1.57 = 21.98 passes, while 22/14
    // gives 22 itself and fails. 1.6 gives 22.4 and stacks even at 1440.
    const Case cases[] = {
        {849, 1.0, false}, {850, 1.0, true}, {1440, 1.0, true},
        {850, 1.57, true},  // 21.98
        {850, 22.0 / 14, false}, {1440, 1.6, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrescriptionWorkbench::isSideBySideFor(c.width, c.scale), c.sideBySide) << c.width << " " << c.scale;
    }

    open({849, 700});
    EXPECT_FALSE(page->isSideBySide());
    auto* list = find(QStringLiteral("prescription-list-panel"));
    auto* detail = find(QStringLiteral("prescription-detail-panel"));
    EXPECT_EQ(list->height(), PrescriptionWorkbench::kStackedListHeight);
    EXPECT_GE(detail->y(), list->geometry().bottom() + PrescriptionWorkbench::kGap);
    EXPECT_EQ(list->x(), detail->x());

    page->resize(850, 700);
    settle();
    EXPECT_TRUE(page->isSideBySide());
    EXPECT_EQ(list->y(), detail->y());
    EXPECT_EQ(list->height(), detail->height());
    // An odd width cannot be halved evenly, so one pixel of difference is allowed.
    EXPECT_LE(std::abs(list->width() - detail->width()), 1) << "equal widths";
    // QRect::right() is x + width - 1, hence the further 1. A list at x 0 with width 400 has
    // right() 399, and a detail panel at 400 + kGap then gives exactly kGap.
    EXPECT_EQ(detail->x() - list->geometry().right() - 1, PrescriptionWorkbench::kGap);
    EXPECT_GT(list->height(), PrescriptionWorkbench::kStackedListHeight) << "the full height of the page";

    // The detail shown in either layout keeps its lines.
    showPrescription();
    page->resize(849, 700);
    settle();
    EXPECT_FALSE(page->isSideBySide());
    EXPECT_EQ(page->findChildren<PrescriptionLineView*>().size(), 3);
    EXPECT_TRUE(shown(QStringLiteral("prescription-detail")));
}

TEST_F(PrescriptionWorkbenchTest, LargeTextStacksThePanelsAtAnyWidth) {
    // Set before the page is opened, so the first layout already sees it. 14 × 1.6 = 22.4 is over
    // the limit, and 1440 pixels do not help.
    ScopedTextScale large(1.6);
    open({1440, 900});
    EXPECT_FALSE(page->isSideBySide());
}

TEST_F(PrescriptionWorkbenchTest, OpeningLoadsPageOneAndThePagerOffersOnlyPagesThatExist) {
    // A total of 40 is exactly two pages of 20, the case where an off-by-one in the pager would
    // offer a third. The one scripted reply serves both page loads.
    backend.script(kPage, {FakeReply::data(pageOf(headers(20), 40))});
    open();
    ASSERT_EQ(backend.requestsTo(kPage).size(), 1u);
    EXPECT_EQ(backend.requestsTo(kPage).at(0).queryValue(QStringLiteral("pageNo")), QStringLiteral("1"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("prescription-total"))->text(), QStringLiteral("共 40 张"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("prescription-page"))->text(), QStringLiteral("1"));
    EXPECT_FALSE(enabled(QStringLiteral("prescription-previous-page")));
    EXPECT_TRUE(enabled(QStringLiteral("prescription-next-page")));
    EXPECT_EQ(rows().size(), 20);

    find<QAbstractButton>(QStringLiteral("prescription-next-page"))->click();
    ASSERT_TRUE(spinUntil([&] { return !viewModel->loading(); }));
    settle();
    EXPECT_EQ(viewModel->page(), 2);
    EXPECT_TRUE(enabled(QStringLiteral("prescription-previous-page")));
    EXPECT_FALSE(enabled(QStringLiteral("prescription-next-page"))) << "2 x 20 is not below 40";

    // The list shrinks to nothing while page 2 is open. Previous goes by the page number and stays
    // on, a way out of the empty page; next goes by the total and stays off.
    backend.script(kPage, {FakeReply::data(pageOf(Json::array(), 0))});
    find<QAbstractButton>(QStringLiteral("prescription-refresh"))->click();
    ASSERT_TRUE(spinUntil([&] { return !viewModel->loading(); }));
    settle();
    EXPECT_EQ(backend.requestsTo(kPage).back().queryValue(QStringLiteral("pageNo")), QStringLiteral("2"))
        << "refresh reads the current page";
    EXPECT_TRUE(enabled(QStringLiteral("prescription-previous-page"))) << "page 2 may still go back";
    EXPECT_FALSE(enabled(QStringLiteral("prescription-next-page")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("prescription-total"))->text(), QStringLiteral("共 0 张"));
    EXPECT_TRUE(shown(QStringLiteral("prescription-list-empty")));

    backend.script(kPage, {FakeReply::data(pageOf(Json::array(), 0))});
    runTask(viewModel->load(1));
    settle();
    EXPECT_FALSE(enabled(QStringLiteral("prescription-previous-page")));
    EXPECT_FALSE(enabled(QStringLiteral("prescription-next-page")));
}

TEST_F(PrescriptionWorkbenchTest, WhileAListLoadRunsItsControlsWaitAndAFailureShowsItsText) {
    open();
    // The first reply is held back so the loading state can be seen; its total of 30 makes page 2
    // exist, since 20 < 30. The second serves the failing load further down.
    backend.script(kPage, {FakeReply::data(pageOf(headers(3), 30)).after(300ms), FakeReply::raw(503, "")});
    runDetached("load", viewModel->load(1));
    settle();
    for (const char* name : {"prescription-refresh", "prescription-previous-page", "prescription-next-page"}) {
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(shown(QStringLiteral("prescription-list-loading")));
    ASSERT_TRUE(spinUntil([&] { return !viewModel->loading(); }));
    settle();
    EXPECT_TRUE(enabled(QStringLiteral("prescription-refresh")));
    EXPECT_TRUE(enabled(QStringLiteral("prescription-next-page")));

    runTask(viewModel->load(1));
    settle();
    // A failed load has a widget apart from `prescription-list-empty`, so it does not read as a
    // store without prescriptions.
    auto* failure = find<EmptyState>(QStringLiteral("prescription-list-error"));
    EXPECT_TRUE(failure->isVisibleTo(page));
    EXPECT_EQ(failure->title(), text::kListErrorTitle);
    EXPECT_EQ(failure->text(), QStringLiteral("主站暂时繁忙，请稍后重试。"));
}

TEST_F(PrescriptionWorkbenchTest, RowsShowTheHeaderAndTheSelectedOneIsThePrescriptionOnScreen) {
    // ON_HOLD is a status the page has no label for, and it must show as unknown rather than break
    // the row.
    backend.script(kPage, {FakeReply::data(pageOf(Json::array({headerJson("501", "PENDING_REVIEW"),
                                                                headerJson("502", "RETURNED"),
                                                                headerJson("503", "ON_HOLD")}),
                                                   3))});
    open();
    const QList<PrescriptionRow*> all = rows();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0]->findChild<ElidedLabel*>(QStringLiteral("prescription-row-title"))->text(), QStringLiteral("处方 #501"));
    EXPECT_EQ(all[0]->findChild<ElidedLabel*>(QStringLiteral("prescription-row-subtitle"))->text(),
              QStringLiteral("就诊 7001 · 第 2 版"));
    QStringList pills;
    for (PrescriptionRow* row : all) {
        pills << row->findChild<StatusPill*>()->text();
        EXPECT_FALSE(row->isSelected());
    }
    EXPECT_EQ(pills, (QStringList{QStringLiteral("待审方"), QStringLiteral("已退回"), QStringLiteral("未知状态")}));

    // The default reply is 501, which would be turned down as the wrong id for the row clicked.
    backend.script(kDetail, {FakeReply::data(detailJson("502"))});
    all[1]->click();
    ASSERT_TRUE(spinUntil([&] { return !viewModel->reading(); }));
    settle();
    EXPECT_EQ(backend.requestsTo(kDetail).back().rawQuery, "id=502");
    // Selection is looked at after the reply, as it follows the prescription on screen, not the
    // click.
    EXPECT_FALSE(rows()[0]->isSelected());
    EXPECT_TRUE(rows()[1]->isSelected());
}

TEST_F(PrescriptionWorkbenchTest, WhileAReadRunsTheScanWaitsThereIsNoCodeAndANewerReadWins) {
    open();
    showPrescription();
    EXPECT_TRUE(shown(QStringLiteral("prescription-qr-button")));

    // The delay goes by id: 501 takes 400 ms, others answer at once. The older read therefore
    // answers after the newer one, which is the order that could overwrite the right result.
    backend.on(kDetail, [](const RecordedRequest& request) {
        const QString id = request.queryValue(QStringLiteral("id")).value_or(QString());
        return FakeReply::data(detailJson(utf8(id))).after(id == QStringLiteral("501") ? 400ms : 0ms);
    });
    field()->setText(QStringLiteral(" 501 "));
    QTest::keyClick(field(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(viewModel->reading());
    EXPECT_FALSE(enabled(QStringLiteral("prescription-scan")));
    EXPECT_FALSE(shown(QStringLiteral("prescription-qr-button")));
    EXPECT_TRUE(shown(QStringLiteral("prescription-detail-loading")));
    EXPECT_EQ(field()->text(), QStringLiteral(" 501 ")) << "the field keeps its text";
    EXPECT_EQ(field()->selectedText(), QStringLiteral(" 501 ")) << "selected, for the scanner's next code";
    // Unlike the scan button, reading stays possible during a read, since a newer read replaces
    // the running one.
    EXPECT_TRUE(enabled(QStringLiteral("prescription-read")));

    // A row tap starts a newer read, which wins over the slower first one.
    rows()[2]->click();
    ASSERT_TRUE(spinUntil([&] { return !viewModel->reading(); }));
    // Longer than the 400 ms of the first read, so its late reply has come and been dropped before
    // the checks.
    spinFor(500ms);
    settle();
    ASSERT_TRUE(viewModel->detail());
    EXPECT_EQ(viewModel->detail()->reference.id, QStringLiteral("503"));
    EXPECT_TRUE(rows()[2]->isSelected());
    EXPECT_TRUE(enabled(QStringLiteral("prescription-scan")));
    EXPECT_TRUE(shown(QStringLiteral("prescription-qr-button")));

    // "读取处方" reads the field too, and gives it the focus back with its text selected.
    QTest::mouseClick(find(QStringLiteral("prescription-read")), Qt::LeftButton);
    // The click above is a real mouse press, which can take the focus away from the field; click()
    // on the button would not move it and the check would prove less.
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->selectedText(), QStringLiteral(" 501 "));
    ASSERT_TRUE(spinUntil([&] { return !viewModel->reading(); }));
    EXPECT_EQ(viewModel->detail()->reference.id, QStringLiteral("501"));
}

TEST_F(PrescriptionWorkbenchTest, ThePrescriptionShowsItsLabelsAndLinesAndNeverOffersToDispense) {
    open();
    showPrescription();
    EXPECT_EQ(find<QLabel>(QStringLiteral("prescription-patient"))->text(), QStringLiteral("布丁"));
    // Species CAT gets its label, the weight is shown as sent, and the version is the header's
    // revision.
    EXPECT_EQ(find<QLabel>(QStringLiteral("prescription-facts"))->text(), QStringLiteral("猫 · 4.2 kg · 第 2 版"));
    EXPECT_EQ(find<StatusPill>(QStringLiteral("prescription-status"))->text(), QStringLiteral("审方通过"));
    EXPECT_EQ(find<Note>(QStringLiteral("prescription-allergies"))->text(), QStringLiteral("过敏史：青霉素类过敏，曾出现皮疹"));
    EXPECT_FALSE(find<Note>(QStringLiteral("prescription-allergies"))->isWarning());
    EXPECT_EQ(find<Note>(QStringLiteral("prescription-read-only"))->text(), text::kReadOnlyNote);
    EXPECT_TRUE(find<Note>(QStringLiteral("prescription-read-only"))->isWarning());

    const auto lines = page->findChildren<PrescriptionLineView*>();
    ASSERT_EQ(lines.size(), 3);
    const auto textOf = [](QWidget* line, const char* name) {
        return line->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(textOf(lines[0], "prescription-line-name"), QStringLiteral("阿莫西林克拉维酸钾片（速诺）50mg"));
    EXPECT_EQ(textOf(lines[0], "prescription-line-quantity"), QStringLiteral("处方量 1 盒"));
    EXPECT_EQ(textOf(lines[0], "prescription-line-dose"), QStringLiteral("每次 0.5 片 · 每日 2 次 · 7 天"));
    EXPECT_EQ(textOf(lines[0], "prescription-line-instructions"), QStringLiteral("饭后服用，连续七天，不可自行停药"));
    EXPECT_EQ(textOf(lines[1], "prescription-line-dose"), QStringLiteral("每次 0.3 毫升 · 每日 1 次 · 3 天"));
    EXPECT_EQ(textOf(lines[2], "prescription-line-dose"), QStringLiteral("每次 1 SACHET · 每日 1 次 · 3 天"))
        << "an unknown unit as it comes";

    auto* dispense = find<ActionButton>(QStringLiteral("prescription-dispense"));
    EXPECT_TRUE(dispense->isVisibleTo(page));
    EXPECT_FALSE(dispense->isEnabled());
    const int before = static_cast<int>(backend.requests().size());
    // The button is shown but disabled, and the click goes through the widget like a user's. The
    // count compared covers requests to every path, so a call to another endpoint would be noticed
    // as well.
    QTest::mouseClick(dispense, Qt::LeftButton);
    settle();
    EXPECT_EQ(static_cast<int>(backend.requests().size()), before);
    EXPECT_TRUE(viewModel->detail());

    // The label tables.
    EXPECT_EQ(speciesLabel(QStringLiteral("DOG")), QStringLiteral("犬"));
    EXPECT_EQ(speciesLabel(QStringLiteral("OTHER")), QStringLiteral("异宠"));
    // Unknown values fall back in two ways: a species or unit passes through as it came, a status
    // becomes 未知状态. The match is exact, so lower-case `approved` counts as unknown.
    EXPECT_EQ(speciesLabel(QStringLiteral("RABBIT")), QStringLiteral("RABBIT"));
    EXPECT_EQ(administrationUnitLabel(QStringLiteral("UNIT")), QStringLiteral("单位"));
    EXPECT_EQ(statusLabel(QStringLiteral("CANCELLED")), QStringLiteral("已撤销"));
    EXPECT_EQ(statusLabel(QStringLiteral("approved")), QStringLiteral("未知状态"));
}

TEST_F(PrescriptionWorkbenchTest, AFailedReadShowsItsWarningAndNoCode) {
    open();
    field()->setText(QStringLiteral("0501"));
    // Enter of the number pad, which Qt reports as a key of its own, apart from the Return used in
    // the other tests.
    QTest::keyClick(field(), Qt::Key_Enter);
    ASSERT_TRUE(spinUntil([&] { return !viewModel->reading(); }));
    settle();
    auto* note = find<Note>(QStringLiteral("prescription-detail-error"));
    EXPECT_TRUE(note->isVisibleTo(page));
    EXPECT_TRUE(note->isWarning());
    EXPECT_EQ(note->text(), PrescriptionViewText::kInvalidInput);
    EXPECT_FALSE(shown(QStringLiteral("prescription-qr-button")));
    EXPECT_FALSE(shown(QStringLiteral("prescription-detail")));
    EXPECT_FALSE(shown(QStringLiteral("prescription-nothing-shown")));
    EXPECT_EQ(backend.requestsTo(kDetail).size(), 0u);
}

TEST_F(PrescriptionWorkbenchTest, LeavingTheForegroundDropsThePrescriptionAndComingBackReadsNothing) {
    open();
    showPrescription();
    const auto reads = backend.requestsTo(kDetail).size();
    changes = 0;

    page->showMinimized();
    settle();
    EXPECT_FALSE(viewModel->detail());
    EXPECT_FALSE(shown(QStringLiteral("prescription-qr-button")));
    EXPECT_FALSE(shown(QStringLiteral("prescription-detail")));
    EXPECT_TRUE(shown(QStringLiteral("prescription-nothing-shown")));
    EXPECT_EQ(rows().size(), 3) << "the list stays";

    page->showNormal();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    // Gives an unwanted read time to reach the server before the count is compared.
    spinFor(100ms);
    EXPECT_FALSE(viewModel->detail());
    EXPECT_EQ(backend.requestsTo(kDetail).size(), reads) << "nothing is read again";

    // Another program taking the focus, and coming back.
    showPrescription();
    changes = 0;
    // Called directly in place of a real change of program. inactive alone is enough to drop the
    // prescription; the page need not be hidden.
    page->lifecycleChanged(AppLifecycleState::inactive);
    EXPECT_FALSE(viewModel->detail());
    EXPECT_FALSE(shown(QStringLiteral("prescription-qr-button")));
    EXPECT_TRUE(shown(QStringLiteral("prescription-nothing-shown")));
    page->lifecycleChanged(AppLifecycleState::resumed);
    spinFor(50ms);
    EXPECT_FALSE(viewModel->detail());
    // The one extra read is showPrescription() above, not the return to the foreground.
    EXPECT_EQ(backend.requestsTo(kDetail).size(), reads + 1);

    // A read in flight is dropped too.
    backend.script(kDetail, {FakeReply::data(detailJson()).after(200ms)});
    runDetached("read", viewModel->read(QStringLiteral("501")));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("prescription-detail-loading")));
    page->lifecycleChanged(AppLifecycleState::hidden);
    // Checked without settling: the view model's clear does not notify, so the page has to update
    // its widgets within this very call.
    EXPECT_FALSE(shown(QStringLiteral("prescription-detail-loading")));
    EXPECT_TRUE(enabled(QStringLiteral("prescription-scan")));
    // The dropped reply, due after 200 ms, arrives in this time and must not bring the
    // prescription back.
    spinFor(300ms);
    EXPECT_FALSE(viewModel->detail());
}

TEST_F(PrescriptionWorkbenchTest, APageThatGoesAwayDropsThePrescriptionButNotTheList) {
    open();
    showPrescription();
    // The fixture keeps the view model, so it can be checked for what the page leaves behind. The
    // fixture's destructor later deletes a null pointer, which does nothing.
    delete page;
    EXPECT_FALSE(viewModel->detail());
    EXPECT_EQ(viewModel->prescriptions().size(), 3);
}

TEST_F(PrescriptionWorkbenchTest, TheScannedCodeIsReadAndTheFieldKeepsItsOwnText) {
    open();
    showPrescription();
    // Copied now, because the code goes away as soon as the next read starts.
    const QString code = *viewModel->qrContent();
    field()->setText(QStringLiteral("typed"));
    find<QAbstractButton>(QStringLiteral("prescription-scan"))->click();
    settle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->title(), text::kScanTitle);
    auto* dialog = qobject_cast<ScanInputDialog*>(sheet()->content());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->purpose(), ScanPurpose::prescription);
    backend.script(kDetail, {FakeReply::data(detailJson("501"))});
    const auto before = backend.requestsTo(kDetail).size();
    QTest::keyClicks(dialog->field(), code);
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    // reading() is false both before the read starts and after it ends, so the request count is
    // needed to tell the two apart.
    ASSERT_TRUE(spinUntil([&] { return backend.requestsTo(kDetail).size() == before + 1 && !viewModel->reading(); }));
    EXPECT_EQ(backend.requestsTo(kDetail).back().rawQuery, "id=501");
    EXPECT_EQ(field()->text(), QStringLiteral("typed"));
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_TRUE(viewModel->detail());
}

// An id scanned into the field with a CR LF reads the prescription once: the LF shares the CR's
// stamp, or comes marked as a repeat of it, as Qt's X11 layer marks it.
TEST_F(PrescriptionWorkbenchTest, AScannersCrLfInTheFieldReadsThePrescriptionOnce) {
    using kit_testing::Press;
    open();
    kit_testing::ManualSteadyClock clock;
    for (const Press lf : {Press::fresh, Press::markedRepeat}) {
        SCOPED_TRACE(lf == Press::fresh ? "LF with the CR's stamp" : "LF marked a repeat");
        field()->clear();
        field()->setFocus(Qt::OtherFocusReason);
        const auto before = backend.requestsTo(kDetail).size();
        kit_testing::scanCode(clock, QStringLiteral("501"), 0, lf);
        ASSERT_TRUE(spinUntil([&] { return backend.requestsTo(kDetail).size() > before && !viewModel->reading(); }));
        // A second read caused by the LF might come a little later, so the test waits before it
        // compares the exact count.
        testing_support::spinFor(std::chrono::milliseconds(50));
        EXPECT_EQ(backend.requestsTo(kDetail).size(), before + 1);
        EXPECT_TRUE(viewModel->detail());
    }
}

TEST_F(PrescriptionWorkbenchTest, TheQrSheetCarriesExactlyThePrescriptionCode) {
    open();
    // Nineteen digits make the longest id the view model takes, and so a demanding code to draw
    // legibly.
    backend.script(kDetail, {FakeReply::data(detailJson("9223372036854775807"))});
    runTask(viewModel->read(QStringLiteral("9223372036854775807")));
    settle();
    find<QAbstractButton>(QStringLiteral("prescription-qr-button"))->click();
    settle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->title(), text::kQrTitle);
    auto* card = qobject_cast<PrescriptionQrCard*>(sheet()->content());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->code()->size(), QSize(250, 250));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("prescription-qr-id"))->text(), QStringLiteral("处方 #9223372036854775807"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("prescription-qr-hint"))->text(), text::kQrHint);
    // Decoded from the drawn pixels, so size, margins and colours count along with the content.
    const std::optional<QByteArray> decoded = auth_testing::decodeQr(card->code()->grab().toImage());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(QString::fromUtf8(*decoded), *viewModel->qrContent());
    shoot(page, QStringLiteral("prescription-qr-sheet-1440x900"));
    // As the screen shows it, the sheet over the dimmed page.
    const std::optional<QByteArray> onScreen = auth_testing::decodeQr(page->grab().toImage());
    ASSERT_TRUE(onScreen);
    EXPECT_EQ(QString::fromUtf8(*onScreen), *viewModel->qrContent());
}

// ---------------------------------------------------------------------------------------------
// Renders for a person to look at: `tests_presentation --gtest_filter='PrescriptionGallery*'`.

using PrescriptionGallery = PrescriptionWorkbenchTest;

TEST_F(PrescriptionGallery, WideStackedAndTheirStates) {
    // Four statuses side by side, and one id of nineteen digits to show how a row copes with a
    // long title.
    backend.script(kPage, {FakeReply::data(pageOf(Json::array({headerJson("501", "APPROVED"),
                                                                headerJson("9223372036854775807", "PENDING_REVIEW"),
                                                                headerJson("503", "RETURNED"),
                                                                headerJson("504", "CANCELLED")}),
                                                   24))});
    open({1440, 900});
    shoot(page, QStringLiteral("prescription-workbench-empty-1440x900"));
    showPrescription();
    shoot(page, QStringLiteral("prescription-workbench-1440x900"));
    page->openQrSheet();
    settle();
    shoot(page, QStringLiteral("prescription-workbench-qr-1440x900"));
    // Dismissed first, or the sheet would cover the stacked page in the next pictures.
    sheet()->dismiss();
    settle();

    // 760 is below the 850 needed for two columns, so the panels stack; the second picture is
    // taken with the page scrolled to its lower end.
    page->resize(760, 600);
    shoot(page, QStringLiteral("prescription-workbench-stacked-760x600"));
    auto* scroll = find<QScrollArea>(QStringLiteral("prescription-page-scroll"));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shoot(page, QStringLiteral("prescription-workbench-stacked-bottom-760x600"));

    page->resize(1440, 900);
    // Two failures for one picture: the leading zero is refused without a request, and the list
    // load below meets the 503.
    runTask(viewModel->read(QStringLiteral("0501")));
    backend.script(kPage, {FakeReply::raw(503, "")});
    runTask(viewModel->load(1));
    shoot(page, QStringLiteral("prescription-workbench-failures-1440x900"));
}

TEST_F(PrescriptionGallery, TextScaledByOneAndAHalf) {
    // 14 × 1.5 = 21 stays below 22, so at a width of 1000 the panels are still side by side with
    // the larger text.
    ScopedTextScale large(1.5);
    // The fixture's theme was set up before this scale existed, so the brand is applied again, and
    // before the page is built.
    Brand::apply(*qApp);
    open({1000, 760});
    showPrescription();
    shoot(page, QStringLiteral("prescription-workbench-scale-1.5-1000x760"));
}
