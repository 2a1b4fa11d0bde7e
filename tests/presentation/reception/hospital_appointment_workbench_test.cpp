/*
 * Drives the hospital appointment workbench as an operator would, by clicks, keys and resizes, and
 * checks what it shows and what it sends to a scripted back end. A test scripts the replies first,
 * then opens the page, lets view model tasks run to their end or holds them half way, and settles
 * the event loop before it looks at a widget. Widgets are found by object name, so a renamed
 * widget breaks tests here. The gallery tests at the end use the same fixture but save pictures,
 * and they compare no pixels.
 */
#include "hospital_fixture.h"

#include "presentation/kit/kit_fixture.h"
#include "presentation/kit/window_keys.h"
#include "presentation/kit/shell_stand_in.h"
#include "presentation/reception/views/appointment_dialogs.h"
#include "presentation/reception/views/appointment_workbench_parts.h"
#include "presentation/reception/views/appointment_workbench_texts.h"
#include "presentation/reception/views/hospital_appointment_workbench.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/date_picker.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace hospital_testing;
using namespace appointment_workbench;

namespace {

// The first entry keeps the fixture's defaults and is the one loadAndSelect picks; the other two
// override id, pet and times so that the rows can be told apart. The list is not in order of time:
// 10:30, 14:00, then 09:00.
Json threeOfToday() {
    return Json::array({appointmentJson(),
                        appointmentJson({{"id", "A-8"}, {"petName", "可乐"}, {"status", "HOLD"}, {"startAt", "2026-03-01 14:00"},
                                         {"endAt", "2026-03-01 14:30"}, {"serviceName", "疫苗接种"}, {"doctorName", "林医生"}}),
                        checkedIn({{"id", "A-9"}, {"petName", "团子"}, {"startAt", "2026-03-01 09:00"},
                                   {"endAt", "2026-03-01 09:30"}})});
}

// The workbench in a window of its own, over the fixture's view model, in the brand's theme.
class WorkbenchTest : public HospitalFixture {
protected:
    // The body of a derived destructor runs before its members and its base are destroyed, so the
    // page goes while the theme and the view model it was given still exist. In a test that never
    // calls open the pointer is null and the delete does nothing.
    ~WorkbenchTest() override { delete page; }

    // Call it once in a test: a second call would overwrite the pointer, and the destructor
    // deletes only the page it last held. A failed ASSERT in here returns from open alone, so the
    // calling test goes on running.
    void open(QSize size = {1440, 900}) {
        page = new HospitalAppointmentWorkbench(viewModel, [this](const HospitalAppointment& a) { opened.append(a.id); });
        page->resize(size);
        page->show();
        // Key tests ask QApplication for the focus widget, and there is none until one of the
        // application's windows is active.
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
        settle();
    }
    static void settle() { kit_testing::settle(); }
    template <typename T = QWidget>
    T* find(const QString& name) const {
        return kit_testing::findNamed<T>(page, name);
    }
    // Visibility is asked relative to the page, so a widget inside a hidden pane counts as not
    // shown even if it was never hidden itself.
    bool shown(const QString& name) const { return find(name)->isVisibleTo(page); }
    // Qt reports a widget as disabled when any of its ancestors is, so a false here may come from
    // a locked container rather than from the control.
    bool enabled(const QString& name) const { return find(name)->isEnabled(); }
    ActionButton* button(const QString& name) const { return find<ActionButton>(name); }
    QList<AppointmentRow*> rows() const { return page->findChildren<AppointmentRow*>(); }
    // Null both when the page has no sheet host and when the host has no sheet open, so tests can
    // use it to wait for a dialog to close.
    Sheet* sheet() const {
        SheetHost* host = SheetHost::find(page);
        return host ? host->top() : nullptr;
    }
    // Loads three appointments of today and selects the first (CONFIRMED, 10:30 to 11:00).
    void loadAndSelect(const Json& selected = appointmentJson()) {
        // The list is the same in every call; `selected` is only what the detail read answers. A
        // test can therefore vary the detail while the row behind it stays as it was. The load has
        // to finish before the select, which takes the first of the loaded items.
        backend.script(kPage, {FakeReply::data(pageOf(threeOfToday(), 3))});
        backend.script(kDetail, {FakeReply::data(selected)});
        runTask(viewModel->load());
        runTask(viewModel->select(viewModel->items().first()));
        settle();
    }
    // The only thing that can fail here is the saving of the image; whether the picture looks
    // right is left to the person who opens it.
    void shoot(const QString& name) {
        settle();
        EXPECT_TRUE(page->grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }

    // A QPointer turns null if the page is destroyed by other means, so the destructor cannot
    // delete it twice.
    QPointer<HospitalAppointmentWorkbench> page;
    // The ids handed to the page's open-visit callback, in the order of the calls.
    QStringList opened;

private:
    // Members are built before any test body runs, so the theme is in place before open creates
    // the page.
    kit_testing::BrandTheme theme_;
};

// The process's time zone for the length of a test.
class ScopedTimeZone {
public:
    // The old value is read in the initialiser, before the body overwrites it. The tzset call
    // makes the C library take up the changed variable. The variable belongs to the whole process,
    // so nothing else may depend on local time while this object lives.
    explicit ScopedTimeZone(const char* zone) : previous_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        // An unset variable reads as an empty array; it is removed again rather than left behind
        // as an empty string.
        if (previous_.isEmpty()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", previous_);
        }
        tzset();
    }

private:
    QByteArray previous_;
};

} // namespace

TEST_F(WorkbenchTest, WideFromNineTwentyAtATextScaleOfAtMostOneAndAHalf) {
    struct Case {
        int width;
        qreal scale;
        bool wide;
    };
    // Both limits must hold, and both are inclusive: 920 at 1.5 is wide, 919 at 1.5 fails on the
    // width alone, and 920 at 1.6 fails on the scale alone.
    for (const Case& c : {Case{920, 1.5, true}, Case{919, 1.5, false}, Case{920, 1.6, false}, Case{1440, 1.0, true}}) {
        EXPECT_EQ(HospitalAppointmentWorkbench::isWideFor(c.width, c.scale), c.wide) << c.width << " at " << c.scale;
    }
    open({920, 700});
    loadAndSelect();
    EXPECT_TRUE(page->isWide());
    EXPECT_TRUE(shown(QStringLiteral("appointment-list-pane")));
    EXPECT_TRUE(shown(QStringLiteral("appointment-detail-scroll")));
    EXPECT_FALSE(shown(QStringLiteral("appointment-back")));

    // One pixel less folds the two panes into one. An appointment is selected, so the pane that
    // stays is the detail, and the back button is then the way to the list.
    page->resize(919, 700);
    settle();
    EXPECT_FALSE(page->isWide());
    EXPECT_FALSE(shown(QStringLiteral("appointment-list-pane")));
    EXPECT_TRUE(shown(QStringLiteral("appointment-detail-scroll")));
    find<QAbstractButton>(QStringLiteral("appointment-back"))->click();
    settle();
    EXPECT_TRUE(shown(QStringLiteral("appointment-list-pane")));
    EXPECT_FALSE(find(QStringLiteral("appointment-detail-scroll"))->isVisibleTo(page));
}

TEST_F(WorkbenchTest, LargeTextTakesTheNarrowLayoutAtAnyWidth) {
    // The scale is set before the page is built and lasts until the end of the test.
    ScopedTextScale large(1.6);
    open({1440, 900});
    EXPECT_FALSE(page->isWide());
}

TEST_F(WorkbenchTest, ThePagerOffersOnlyPagesThatExist) {
    struct Case {
        qint64 total;
        int pageNo;
        bool previous;
        bool next;
    };
    open();
    // With 20 to a page, 40 appointments fill exactly 2 pages, so page 2 has no next; the 41st
    // opens a third page, so page 2 has one. The total alone decides this: the reply carries three
    // rows in each case.
    for (const Case& c : {Case{40, 2, true, false}, Case{41, 2, true, true}, Case{41, 1, false, true}}) {
        backend.script(kPage, {FakeReply::data(pageOf(threeOfToday(), c.total))});
        runTask(viewModel->load());
        // The page number may already be the wanted one from the round before, so the move is made
        // only when it differs.
        if (viewModel->pageNo() != c.pageNo) {
            runTask(viewModel->movePage(c.pageNo));
        }
        settle();
        EXPECT_EQ(enabled(QStringLiteral("appointment-previous-page")), c.previous) << c.total << "/" << c.pageNo;
        EXPECT_EQ(enabled(QStringLiteral("appointment-next-page")), c.next) << c.total << "/" << c.pageNo;
        EXPECT_EQ(find<QLabel>(QStringLiteral("appointment-page"))->text(),
                  QStringLiteral("第 %1 页 · 每页20条").arg(c.pageNo));
    }
    // The total left by the last case of the loop.
    EXPECT_EQ(find<QLabel>(QStringLiteral("appointment-total"))->text(), QStringLiteral("医院预约 · 共 41 条"));
}

TEST_F(WorkbenchTest, WhileAnActionIsPendingOnlyTheReReadAndTheRetryAreOffered) {
    // The reply to each check-in is lost, so the desk cannot know whether it took effect. The view
    // model keeps such an action as pending after act has finished, and that is the state under
    // test.
    backend.on(kCheckIn, [](const RecordedRequest&) { return FakeReply::dropped(); });
    open();
    loadAndSelect();
    runTask(viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院")));
    settle();
    ASSERT_TRUE(viewModel->pendingAction().has_value());

    // `enabled` is compared only for controls that are shown; for the hidden check-in and cancel
    // buttons its value has no effect.
    struct Control {
        const char* name;
        bool shown;
        bool enabled;
    };
    const std::vector<Control> controls = {
        {"appointment-previous-day", true, false},      {"appointment-day", true, false},
        {"appointment-next-day", true, false},          {"appointment-today", true, false},
        {"appointment-chip-ALL", true, false},          {"appointment-chip-NO_SHOW", true, false},
        {"appointment-previous-page", true, false},     {"appointment-next-page", true, false},
        {"appointment-ticket", true, false},            {"appointment-refresh", true, true},
        {"appointment-check-in", false, true},          {"appointment-cancel", false, true},
        {"appointment-refresh-selected", true, true},   {"appointment-retry", true, true},
    };
    for (const Control& c : controls) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(shown(name), c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(enabled(name), c.enabled) << c.name;
        }
    }
    // Rows are locked as well, so the operator cannot move to another appointment while the
    // outcome of this one is open.
    for (AppointmentRow* row : rows()) {
        EXPECT_FALSE(row->isEnabled());
    }
    // The button that re-reads the selection changes its label while an action is pending.
    EXPECT_EQ(button(QStringLiteral("appointment-refresh-selected"))->spec().label, WorkbenchText::kVerifyOriginal);
    auto* notice = find<Note>(QStringLiteral("appointment-notice"));
    EXPECT_TRUE(notice->isWarning());
    EXPECT_EQ(notice->text(), AppointmentText::kStillPending);

    // The back button is part of the narrow layout only, so the page is shrunk below 920 to reach
    // it. It must be visible but locked, or the operator could leave the pending appointment that
    // way.
    page->resize(900, 700);
    settle();
    EXPECT_TRUE(shown(QStringLiteral("appointment-back")));
    EXPECT_FALSE(enabled(QStringLiteral("appointment-back")));
}

TEST_F(WorkbenchTest, DetailLinesFollowTheAppointmentAndThePermissions) {
    // The flags from `checkIn` on are what the detail is expected to show for the given options
    // and appointment.
    struct Case {
        const char* name;
        Json options;
        Json appointment;
        bool checkIn;
        bool cancel;
        bool openVisit;
        bool readOnly;
        bool window;
    };
    // The appointment of the next day loses check-in but keeps cancel, and the line on the
    // check-in window appears instead. Without the permission both actions go and the read-only
    // line comes, yet a checked-in appointment still offers its visit.
    const std::vector<Case> cases = {
        {"confirmed today", options(), appointmentJson(), true, true, false, false, false},
        {"confirmed tomorrow", options(),
         appointmentJson({{"startAt", "2026-03-02 10:30"}, {"endAt", "2026-03-02 11:00"}}), false, true, false, false, true},
        {"checked in", options(), checkedIn(), false, false, true, false, false},
        {"read-only, confirmed", options(false), appointmentJson(), false, false, false, true, false},
        {"read-only, checked in", options(false), checkedIn(), false, false, true, true, false},
    };
    open();
    for (const Case& c : cases) {
        // The permissions come from the options reply, so it has to be scripted before
        // loadAndSelect starts the load.
        backend.script(kOptions, {FakeReply::data(c.options)});
        loadAndSelect(c.appointment);
        EXPECT_EQ(shown(QStringLiteral("appointment-check-in")), c.checkIn) << c.name;
        EXPECT_EQ(shown(QStringLiteral("appointment-cancel")), c.cancel) << c.name;
        EXPECT_EQ(shown(QStringLiteral("appointment-open-visit")), c.openVisit) << c.name;
        EXPECT_EQ(shown(QStringLiteral("appointment-read-only")), c.readOnly) << c.name;
        EXPECT_EQ(shown(QStringLiteral("appointment-check-in-window")), c.window) << c.name;
        // The line with the visit number is expected exactly where the button that opens the visit
        // is.
        EXPECT_EQ(shown(QStringLiteral("appointment-fact-visit")), c.openVisit) << c.name;
        EXPECT_EQ(enabled(QStringLiteral("appointment-ticket")), !c.readOnly) << c.name;
        EXPECT_FALSE(shown(QStringLiteral("appointment-retry"))) << c.name;
    }
    // The read-only operator still opens the original visit.
    button(QStringLiteral("appointment-open-visit"))->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("A-7")});

    // These facts are read from what the last case of the loop left on the page, a checked-in
    // appointment. A case added after it would change what is read here.
    EXPECT_EQ(find<QLabel>(QStringLiteral("appointment-fact-slot"))->text(), QStringLiteral("2026-03-01 10:30\n至 2026-03-01 11:00"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("appointment-fact-price"))->text(), QStringLiteral("¥80.00 / 次"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("appointment-fact-source"))->text(), QStringLiteral("小程序"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("appointment-fact-visit"))->text(), QStringLiteral("V-9"));
}

// While a check-in is merely on its way the detail says it is being sent, and its progress line
// moves nothing under the pointer; the line on the check-in window belongs to an appointment
// outside it, never to one whose request is in flight.
TEST_F(WorkbenchTest, WhileACheckInIsOnItsWayTheDetailSaysItIsBeingSentAndStaysPut) {
    // The delay keeps the request in flight while the checks in the middle are made, so it has to
    // outlast them and the settle before them.
    backend.script(kCheckIn, {FakeReply::data("V-31").after(std::chrono::milliseconds(400))});
    open();
    loadAndSelect();
    EXPECT_FALSE(shown(QStringLiteral("appointment-sending")));
    EXPECT_FALSE(shown(QStringLiteral("appointment-check-in-window")));
    // Widgets from different parts of the detail; a progress line that took up space would push at
    // least one of them down.
    const QStringList steady{QStringLiteral("appointment-fact-slot"), QStringLiteral("appointment-detail-complaint"),
                             QStringLiteral("appointment-actions"), QStringLiteral("appointment-check-in")};
    const auto places = [&] {
        QList<QPoint> at;
        for (const QString& name : steady) {
            // Positions are mapped to the page, so a shift of any container in between shows up
            // too, not only a move within the direct parent.
            at.append(find(name)->mapTo(page, QPoint(0, 0)));
        }
        return at;
    };
    const QList<QPoint> before = places();
    // The task is held instead of being run to its end, which lets the test look at the page half
    // way. It is moved into runTask further down, so the request is finished before the fixture is
    // torn down.
    QCoro::Task<void> acting = viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院"));
    ASSERT_TRUE(spinUntil([&] { return viewModel->acting(); }));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("appointment-detail-progress")));
    EXPECT_EQ(places(), before) << "the progress line took room from the detail";
    EXPECT_TRUE(shown(QStringLiteral("appointment-sending")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("appointment-sending"))->text(), WorkbenchText::kSending);
    EXPECT_FALSE(shown(QStringLiteral("appointment-check-in-window")));
    runTask(std::move(acting));
    settle();
    EXPECT_FALSE(shown(QStringLiteral("appointment-sending")));
}

// A check-in or a cancel sent from its sheet: once the appointment is read again the focus is in
// the workbench on no button that checks in or cancels, never in the shell; one more Enter sends
// nothing.
TEST_F(WorkbenchTest, AfterACheckInOrACancelTheFocusStaysInTheWorkbenchOffItsActions) {
    // `reply` answers the action itself, while `after` is what the next read of the detail
    // returns.
    struct Case {
        const char* what;
        const char* button;
        QString path;
        Json reply;
        Json after;
    };
    const QList<Case> cases{
        {"check-in", "appointment-check-in", kCheckIn, Json("V-31"), checkedIn({{"visitId", "V-31"}})},
        {"cancel", "appointment-cancel", kCancel, appointmentJson({{"status", "CANCELLED"}}),
         appointmentJson({{"status", "CANCELLED"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a back end of its own, so request counts start at zero. It is declared
        // before the window and so outlives it and the widgets inside; the page of the fixture
        // stays unused.
        HospitalBackend fresh;
        QWidget window;
        window.resize(1440, 900);
        // Gives the workbench surroundings that can take the focus, as it would have in the real
        // shell, and counts the presses that reach its search.
        kit_testing::ShellStandIn shell(&window);
        auto* workbench = new HospitalAppointmentWorkbench(fresh.viewModel, {});
        shell.pageColumn()->addWidget(workbench);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        fresh.backend.script(kPage, {FakeReply::data(pageOf(threeOfToday(), 3))});
        // Two replies in order: the first serves the select, the second the read that follows the
        // action.
        fresh.backend.script(kDetail, {FakeReply::data(appointmentJson()), FakeReply::data(c.after)});
        fresh.backend.script(c.path, {FakeReply::data(c.reply)});
        runTask(fresh.viewModel->load());
        runTask(fresh.viewModel->select(fresh.viewModel->items().first()));
        settle();
        // A person's Enters, a person's pace apart on one clock.
        kit_testing::ManualSteadyClock steady;
        const auto press = [&steady] {
            kit_testing::personKey(steady, Qt::Key_Return);
            settle();
        };

        auto* action = kit_testing::findNamed<ActionButton>(workbench, QString::fromLatin1(c.button));
        // The button is reached by keyboard, so the sheet is opened by Enter and not by a click.
        // This matters for where the focus goes once the sheet has closed.
        action->setFocus(Qt::TabFocusReason);
        press();
        Sheet* dialog = SheetHost::find(workbench) ? SheetHost::find(workbench)->top() : nullptr;
        ASSERT_NE(dialog, nullptr);
        auto* note = qobject_cast<ActionDialog*>(dialog->content());
        ASSERT_NE(note, nullptr);
        note->field()->setPlainText(QStringLiteral("本人到院"));
        dialog->findChild<ActionButton*>(QStringLiteral("action-dialog-confirm"))->click();
        // All four conditions are needed: the request has gone out, the action is over, the reads
        // are done and the sheet is closed. Checked any earlier, the focus could still move with
        // the re-read.
        ASSERT_TRUE(spinUntil([&] {
            return fresh.backend.countOf(c.path) == 1 && !fresh.viewModel->acting() && !fresh.viewModel->loading() &&
                   !SheetHost::isSheetOpen(workbench);
        }));
        settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(workbench->isAncestorOf(focused)) << focused->objectName().toStdString();
        EXPECT_FALSE(decides(focused)) << focused->objectName().toStdString();
        // Enter goes to whatever holds the focus now. It must open no new sheet, send no second
        // request and not land in the shell's search.
        press();
        EXPECT_FALSE(SheetHost::isSheetOpen(workbench));
        EXPECT_EQ(fresh.backend.countOf(c.path), 1);
        EXPECT_EQ(shell.searchPresses(), 0);
    }
}

TEST_F(WorkbenchTest, TheCheckInNoteIsRequiredAndSentTrimmed) {
    backend.script(kCheckIn, {FakeReply::data("V-31")});
    open();
    loadAndSelect();
    button(QStringLiteral("appointment-check-in"))->click();
    settle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->title(), WorkbenchText::kCheckInTitle);
    auto* dialog = qobject_cast<ActionDialog*>(sheet()->content());
    ASSERT_NE(dialog, nullptr);
    auto* confirm = sheet()->findChild<ActionButton*>(QStringLiteral("action-dialog-confirm"));
    // Confirming with an empty note must show the error and leave the sheet open.
    confirm->click();
    settle();
    EXPECT_EQ(dialog->error(), WorkbenchText::kNoteRequired);
    EXPECT_FALSE(sheet()->isClosed());

    // The field cuts the text itself: of 1001 characters 1000 stay, and the counter agrees.
    dialog->field()->setPlainText(QString(1001, QLatin1Char('x')));
    EXPECT_EQ(dialog->field()->toPlainText().size(), 1000);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("action-dialog-counter"))->text(), QStringLiteral("1000/1000"));
    // The spaces at both ends are there to be stripped; the request must carry the text without
    // them.
    dialog->field()->setPlainText(QStringLiteral("  本人携宠到院，已核对授权  "));
    confirm->click();
    ASSERT_TRUE(spinUntil([&] { return backend.countOf(kCheckIn) == 1 && !viewModel->acting() && !viewModel->loading(); }));
    EXPECT_EQ(backend.requestsTo(kCheckIn).at(0).json()["reason"], "本人携宠到院，已核对授权");
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(WorkbenchTest, TheScannerTypesIntoTheTicketFieldAndEnterLooksItUp) {
    backend.script(kLookup, {FakeReply::data(appointmentJson({{"id", "A-8"}}))});
    open();
    loadAndSelect();
    button(QStringLiteral("appointment-ticket"))->click();
    settle();
    ASSERT_NE(sheet(), nullptr);
    auto* dialog = qobject_cast<TicketDialog*>(sheet()->content());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->field()->hasFocus());

    // The keys go to whichever widget has the focus, as a scanner's would, so the test also fails
    // if the dialog does not take it. Of 101 digits typed, 100 are kept.
    QTest::keyClicks(QApplication::focusWidget(), QString(101, QLatin1Char('7')));
    EXPECT_EQ(dialog->field()->text().size(), 100);
    dialog->field()->clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("T20260301"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return sheet() == nullptr; }));
    EXPECT_EQ(backend.requestsTo(kLookup).at(0).json()["code"], "T20260301");
    settle();
    // An appointment found by its ticket is offered under the redeem label instead of the plain
    // check-in one.
    EXPECT_EQ(button(QStringLiteral("appointment-check-in"))->spec().label, WorkbenchText::kRedeem);
    EXPECT_EQ(find<Note>(QStringLiteral("appointment-notice"))->text(), AppointmentText::kTicketFound);

    // Another appointment picked from the list is checked in the plain way again.
    rows().first()->click();
    ASSERT_TRUE(spinUntil([&] { return !viewModel->detailLoading(); }));
    settle();
    EXPECT_EQ(button(QStringLiteral("appointment-check-in"))->spec().label, WorkbenchText::kCheckIn);
}

TEST_F(WorkbenchTest, ATicketLookupThatFailsKeepsTheDialogAndGivesTheFieldBack) {
    // The request itself succeeds; the failure is a code and a message inside the reply, and that
    // message is what the dialog must show.
    backend.script(kLookup, {FakeReply::envelope(1'002'001, QStringLiteral("到院码无效或已过期。"))});
    open();
    runTask(viewModel->load());
    page->openTicketDialog();
    settle();
    auto* dialog = qobject_cast<TicketDialog*>(sheet()->content());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog->field(), Qt::Key_Return); // an empty code goes to the back end too
    ASSERT_TRUE(spinUntil([&] { return !viewModel->lookingUp(); }));
    settle();
    EXPECT_EQ(backend.requestsTo(kLookup).at(0).json()["code"], "");
    EXPECT_EQ(dialog->error(), QStringLiteral("到院码无效或已过期。"));
    EXPECT_NE(sheet(), nullptr);
    // The field must be usable again with the focus in it, so that the next scan needs no click.
    EXPECT_TRUE(dialog->field()->isEnabled());
    EXPECT_TRUE(dialog->field()->hasFocus());
    EXPECT_EQ(dialog->findButton()->spec().label, WorkbenchText::kFindOriginal);
}

// A read of the selected appointment overtaken by a status chip must not leave its progress behind.
TEST_F(WorkbenchTest, ADetailReadOvertakenByAChipThenATicketFoundOffersCheckIn) {
    backend.script(kPage, {FakeReply::data(pageOf(threeOfToday(), 3))});
    // Slow enough for the chip and the ticket lookup to be handled while this read is still out.
    backend.script(kDetail, {FakeReply::data(appointmentJson()).after(500ms)});
    backend.script(kLookup, {FakeReply::data(appointmentJson({{"id", "A-30"}}))});
    open();
    runTask(viewModel->load());
    settle();
    rows().first()->click();
    // The chip may be clicked only once the read has really been sent, or there would be nothing
    // to overtake.
    ASSERT_TRUE(backend.waitForRequests(kDetail, 1));
    EXPECT_TRUE(shown(QStringLiteral("appointment-detail-progress")));

    find<QAbstractButton>(QStringLiteral("appointment-chip-CONFIRMED"))->click();
    ASSERT_TRUE(spinUntil([&] { return !viewModel->loading(); }));
    // The loading state must end with the change of chip, not with the late reply, which is still
    // on its way.
    EXPECT_FALSE(viewModel->detailLoading());
    EXPECT_TRUE(runTask(viewModel->lookupTicket(QStringLiteral("T-1"))));
    // 700 ms is longer than the 500 ms delay, so the old reply has arrived by the end. If it were
    // not dropped, it could replace A-30 as the selection.
    spinFor(700ms); // the overtaken read comes back and is dropped
    settle();
    EXPECT_EQ(viewModel->selected()->id, QStringLiteral("A-30"));
    EXPECT_FALSE(viewModel->detailLoading());
    EXPECT_FALSE(shown(QStringLiteral("appointment-detail-progress")));
    EXPECT_TRUE(shown(QStringLiteral("appointment-check-in")));
    EXPECT_EQ(button(QStringLiteral("appointment-check-in"))->spec().label, WorkbenchText::kRedeem);
}

// The day moves by calendar days: where the clocks change, a day is 23 or 25 hours long.
TEST_F(WorkbenchTest, TheDayButtonsMoveByCalendarDaysAcrossAClockChange) {
    ScopedTimeZone newYork("America/New_York");
    open();
    struct Case {
        const char* from;
        int days;
        const char* to;
    };
    // The clocks change on 8 March and 1 November. Moving by 24 hours instead of a day would go
    // wrong twice: midnight of 9 March less 24 hours is 23:00 on 7 March, and midnight of 1
    // November plus 24 hours is 23:00 on the same day.
    for (const Case& c : {Case{"2026-03-08", 1, "2026-03-09"}, Case{"2026-03-09", -1, "2026-03-08"},
                          Case{"2026-11-01", 1, "2026-11-02"}, Case{"2026-11-02", -1, "2026-11-01"}}) {
        runTask(viewModel->changeDay(QString::fromLatin1(c.from)));
        settle();
        find<QAbstractButton>(QString::fromLatin1(c.days > 0 ? "appointment-next-day" : "appointment-previous-day"))->click();
        ASSERT_TRUE(spinUntil([&] { return !viewModel->loading(); }));
        EXPECT_EQ(viewModel->day(), QString::fromLatin1(c.to)) << c.from;
    }
    find<QAbstractButton>(QStringLiteral("appointment-today"))->click();
    ASSERT_TRUE(spinUntil([&] { return !viewModel->loading(); }));
    // Today is the fixture's fixed day, not the date of the machine.
    EXPECT_EQ(viewModel->day(), kToday);
    // Text that is no date gives no day at all, rather than some default.
    EXPECT_EQ(HospitalAppointmentWorkbench::shiftedDay(QStringLiteral("不是日期"), 1), std::nullopt);
}

TEST_F(WorkbenchTest, TheDatePickerOffersTwentyTwentyFiveToTwentyThirtyFive) {
    open();
    // A day past the end of the calendar's range, to see how the picker opens on it.
    runTask(viewModel->changeDay(QStringLiteral("2036-05-01")));
    settle();
    find<QAbstractButton>(QStringLiteral("appointment-day"))->click();
    settle();
    ASSERT_NE(sheet(), nullptr);
    auto* calendar = sheet()->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2025, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2035, 1, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(2035, 1, 1)); // held into the range
    calendar->setSelectedDate(QDate(2024, 12, 31));
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 1, 1));
    // Dismissing must leave the day as it was, even though the calendar showed a different date,
    // held into its range.
    sheet()->dismiss();
    settle();
    EXPECT_EQ(viewModel->day(), QStringLiteral("2036-05-01"));

    find<QAbstractButton>(QStringLiteral("appointment-day"))->click();
    settle();
    // The sheet was opened anew, so its calendar has to be looked up again; the earlier pointer
    // belongs to the dismissed sheet.
    calendar = sheet()->findChild<QCalendarWidget*>();
    calendar->setSelectedDate(QDate(2026, 3, 20));
    sheet()->findChild<ActionButton*>(QStringLiteral("date-picker-confirm"))->click();
    ASSERT_TRUE(spinUntil([&] { return viewModel->day() == QStringLiteral("2026-03-20") && !viewModel->loading(); }));
    // The newest list request must carry the picked day, which shows that the choice reached the
    // back end and not just the view model.
    EXPECT_EQ(backend.requestsTo(kPage).back().queryValue(QStringLiteral("begin")), QStringLiteral("2026-03-20"));
}

// By keyboard, Enter does what a tap does: on a row of the list it opens the appointment (the
// main keyboard's Return and the keypad's Enter alike), on the day shown it offers the calendar.
// The keys come in through the window, as the platform delivers them.
TEST_F(WorkbenchTest, EnterOnAFocusedRowOrTheDayDoesWhatATapDoes) {
    backend.script(kPage, {FakeReply::data(pageOf(threeOfToday(), 3))});
    backend.script(kDetail, {FakeReply::data(appointmentJson())});
    open();
    runTask(viewModel->load());
    settle();
    ASSERT_EQ(rows().size(), 3);
    for (const auto& [index, key] : {std::pair{1, Qt::Key_Return}, std::pair{2, Qt::Key_Enter}}) {
        // The rows are fetched afresh in each round, so no row pointer is kept across a selection.
        AppointmentRow* row = rows().at(index);
        const QString id = row->appointment()->id;
        row->setFocus(Qt::TabFocusReason);
        kit_testing::enterAt(0, key);
        // The id is awaited first and the end of the detail read after it, so the next key does
        // not arrive while a read is running.
        EXPECT_TRUE(spinUntil([&] { return viewModel->selected() && viewModel->selected()->id == id; })) << index;
        ASSERT_TRUE(spinUntil([&] { return !viewModel->detailLoading(); }));
        settle();
    }

    find(QStringLiteral("appointment-day"))->setFocus(Qt::TabFocusReason);
    kit_testing::enterAt(0);
    settle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_NE(sheet()->findChild<QCalendarWidget*>(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Renders for a person to look at: `tests_presentation --gtest_filter='AppointmentGallery*'`.

using AppointmentGallery = WorkbenchTest;

// The alias shares the fixture class, but googletest takes the suite name from the macro's
// argument, so the filter can pick these tests out. The renders build on each other: each step
// starts from the state the one before left.
TEST_F(AppointmentGallery, WideNarrowPendingAndTheDialogs) {
    backend.on(kCheckIn, [](const RecordedRequest&) { return FakeReply::dropped(); });
    open({1440, 900});
    loadAndSelect();
    shoot(QStringLiteral("appointment-workbench-confirmed-1440x900"));

    page->openActionDialog(AppointmentAction::checkIn);
    settle();
    shoot(QStringLiteral("appointment-action-dialog-1440x900"));
    sheet()->dismiss();
    page->openActionDialog(AppointmentAction::cancel);
    settle();
    // Submitted without a note on purpose, so that the picture shows the dialog with its error.
    qobject_cast<ActionDialog*>(sheet()->content())->submit();
    shoot(QStringLiteral("appointment-cancel-dialog-empty-1440x900"));
    sheet()->dismiss();

    page->openTicketDialog();
    settle();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("88210045671230098765"));
    shoot(QStringLiteral("appointment-ticket-dialog-1440x900"));
    sheet()->dismiss();

    page->pickDay();
    settle();
    shoot(QStringLiteral("appointment-date-picker-1440x900"));
    sheet()->dismiss();
    settle();

    QCoro::Task<void> acting = viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院"));
    // A QCoro task starts running at once when it is called, so the action is already under way
    // here and needs no wait.
    ASSERT_TRUE(viewModel->acting());
    shoot(QStringLiteral("appointment-workbench-sending-1440x900"));
    // The lost reply ends the task and leaves the action pending, which is what the next picture
    // shows.
    runTask(std::move(acting));
    shoot(QStringLiteral("appointment-workbench-pending-1440x900"));
    // The re-read answers checked in, and the narrow renders are taken of that detail.
    backend.script(kDetail, {FakeReply::data(checkedIn())});
    runTask(viewModel->reloadSelected());

    page->resize(900, 700);
    shoot(QStringLiteral("appointment-workbench-narrow-detail-900x700"));
    viewModel->back();
    shoot(QStringLiteral("appointment-workbench-narrow-list-900x700"));

    // A failing list read for the last picture; the page is widened only afterwards.
    backend.script(kPage, {FakeReply::raw(503, "")});
    runTask(viewModel->load());
    page->resize(1440, 900);
    shoot(QStringLiteral("appointment-workbench-list-error-1440x900"));
}

TEST_F(AppointmentGallery, LockedByAnUnverifiedConsultationStart) {
    // The reply to the start is lost and the summary read fails as well, so nothing can tell
    // whether the consultation began. The view model holds it as pending.
    backend.script(kStart, {FakeReply::dropped()});
    backend.script(kSummary, {FakeReply::raw(503, "")});
    open({1440, 900});
    loadAndSelect();
    runTask(viewModel->startConsultation(hospitalQueueEntry(visitJson())));
    ASSERT_TRUE(viewModel->pendingConsultation().has_value());
    shoot(QStringLiteral("appointment-workbench-consultation-locked-1440x900"));
    page->resize(696, 500);
    shoot(QStringLiteral("appointment-workbench-consultation-locked-696x500"));
}

TEST_F(AppointmentGallery, LargeTextAtTheWideLimit) {
    // The largest text and, with 920, the smallest width that still give the wide layout, so this
    // is where it has the least room.
    ScopedTextScale large(1.5);
    // The fixture set up the theme before the scale was changed, so it is applied again for the
    // larger text, and before the page is built.
    Brand::apply(*qApp);
    // After a ticket lookup the check-in goes out as a redeem, so this is the path whose reply has
    // to be lost.
    backend.on(kRedeem, [](const RecordedRequest&) { return FakeReply::dropped(); });
    backend.script(kLookup, {FakeReply::data(appointmentJson())});
    open({920, 760});
    loadAndSelect();
    runTask(viewModel->lookupTicket(QStringLiteral("T-1")));
    shoot(QStringLiteral("appointment-workbench-scale-1.5-920x760"));
    runTask(viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院")));
    shoot(QStringLiteral("appointment-workbench-scale-1.5-pending-920x760"));
}
