// The table's rows for the clinic's sheets: the front desk, the appointments and the outpatient
// queue, the pharmacy and its prescriptions.
#include "presentation/every_sheet/every_sheet_fixture.h"

#include "presentation/pharmacy/prescription_fixture.h"
#include "presentation/reception/reception_fixture.h"

#include "presentation/pharmacy/views/pharmacy_page.h"
#include "presentation/pharmacy/views/prescription_workbench.h"
#include "presentation/pharmacy/views/prescription_workbench_texts.h"
#include "presentation/reception/views/appointment_form.h"
#include "presentation/reception/views/appointment_workbench_texts.h"
#include "presentation/reception/views/hospital_appointment_workbench.h"
#include "presentation/reception/views/hospital_appointments_view.h"
#include "presentation/reception/views/hospital_queue_view.h"
#include "presentation/reception/views/reception_page.h"
#include "presentation/reception/views/reception_texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace every_sheet {

namespace {

using testing_support::FakeReply;

// The experience front desk.
ReceptionPage* receptionPage(EverySheetTest& t) {
    // The store and page are kept on the fixture as well as returned, because later steps reach
    // them there: dayKept() reads t.store, and the visit stage row searches t.page.
    t.store = t.experienceStore();
    auto* page = t.show<ReceptionPage>([&t] { return new ReceptionPage(t.store, nullptr, false, t.clock); });
    t.page = page;
    return page;
}

// The experience pharmacy's dispense form, for the prescription that the billing visit brought
// to the cashier and that was settled there.
void openDispenseForm(EverySheetTest& t) {
    // The form needs a prescription that has been paid for, so the steps follow that path: send it
    // to the cashier, quote, settle, come back to the pharmacy. Leaving one out would leave
    // nothing to dispense.
    t.store = t.experienceStore();
    t.store->navigate(ModuleKey::pharmacy);
    t.page = t.show<PharmacyPage>([&t] { return new PharmacyPage(t.store, t.clock); });
    click(t.pageWindow->part<ActionButton>(QStringLiteral("pharmacy-to-cashier")));
    ASSERT_TRUE(t.store->prepareQuote());
    // The payment runs to its end before the next step. An empty result means that it was not
    // settled, and the helper stops there.
    ASSERT_TRUE(testing_support::runTask(t.store->settle(QStringLiteral("微信"))).has_value());
    t.store->navigate(ModuleKey::pharmacy);
    // The role changes after the payment and before the click on dispense, and the settle below
    // lets the page redraw for the pharmacist first.
    t.store->setExperienceRole(StoreText::kPharmacistRole);
    ShellWindow::settle();
    click(t.pageWindow->part<ActionButton>(QStringLiteral("pharmacy-dispense")));
}

// The live clinic's appointments of 2026-03-01, the first one chosen, in the workbench.
struct Appointments : hospital_testing::HospitalBackend {
    // Replies a case needs for its action are scripted before this call. The workbench is shown
    // first and then loaded, so the first appointment is selected on a page already on screen, and
    // its action buttons are ready once the layout settles.
    void open(EverySheetTest& t) {
        t.show<HospitalAppointmentWorkbench>([this] { return new HospitalAppointmentWorkbench(viewModel, {}); });
        loadAndSelectFirst();
        ShellWindow::settle();
    }
};

// The live pharmacy's prescriptions, in the workbench.
struct Prescriptions : prescription_testing::PrescriptionBackend {
    void open(EverySheetTest& t) {
        t.show<PrescriptionWorkbench>([this] { return new PrescriptionWorkbench(viewModel); });
        // No load is asked for here; the call waits until the view model is no longer loading, so
        // the page is not clicked while its list is still arriving.
        EXPECT_TRUE(spinUntil([this] { return !viewModel->loading(); }));
    }
};

// The store's day, picked as it stood: the sheet closes and the day stays.
void dayKept(EverySheetTest& t) {
    // Shared by the three rows that pick a day for the store. Both the experience store and the
    // live one start on 2 March 2026, so accepting the calendar unchanged must leave that date in
    // place.
    EXPECT_EQ(t.sheet(), nullptr);
    EXPECT_EQ(t.store->appointmentDay().date(), QDate(2026, 3, 2));
}

} // namespace

// The rows have the same columns as the cashier's: name, opening step, expected focus, widget
// name, text to type, and the check made after one Enter. Named functions such as openDispenseForm
// and dayKept stand in where a step is shared.
QList<SheetCase> clinicSheets() {
    using T = EverySheetTest;
    namespace workbench = WorkbenchText;
    return {
        // The experience front desk.
        {"booking form", [](T& t) { click(receptionPage(t)->findChild<QAbstractButton*>(QStringLiteral("reception-new-booking"))); },
         Focus::field, QStringLiteral("booking-owner"), {},
         [](T& t) {
             ASSERT_NE(t.sheet(), nullptr);
             auto* form = t.sheet()->findChild<reception_detail::AppointmentForm*>();
             QWidget* now = QApplication::focusWidget();
             // The check does not pin which field comes next. It asks that focus has left the
             // owner field and is still inside the booking form, so reordering the later fields
             // does not break it.
             EXPECT_TRUE(now && now != form->ownerField() && form->isAncestorOf(now)) << "Enter moves on to the next field";
         }},
        // The booking's time: a day, then an hour and a minute.
        {"booking date and time",
         [](T& t) {
             // Two sheets are involved: the booking form opens first, and the time button inside
             // it opens the date picker. The check later expects to come back to the form.
             click(receptionPage(t)->findChild<QAbstractButton*>(QStringLiteral("reception-new-booking")));
             click(t.inSheet<QAbstractButton>(QStringLiteral("booking-time")));
         },
         Focus::field, QStringLiteral("date-picker-calendar"), {},
         [](T& t) {
             ASSERT_TRUE(t.sheetTitled(ReceptionText::kBookingTimeTitle)) << "the day chosen, on to the time";
             // Focus may sit on a widget inside the hour picker and not on the picker itself,
             // hence the ancestor test.
             EXPECT_TRUE(t.inSheet(QStringLiteral("time-picker-hour"))->isAncestorOf(QApplication::focusWidget()));
             // The first Enter accepts the hour and moves to the minute, the second accepts the
             // minute and returns to the booking.
             T::enter();
             T::enter();
             EXPECT_TRUE(t.sheetTitled(ReceptionText::kBookingSheetTitle)) << "back at the booking";
         }},
        {"reception day",
         [](T& t) { click(receptionPage(t)->findChild<QAbstractButton*>(QStringLiteral("reception-day"))); },
         Focus::field, QStringLiteral("date-picker-calendar"), {}, dayKept},
        // The live queue and stand-by list pick their day as the front desk does.
        {"queue day",
         [](T& t) {
             // An empty snapshot is enough, since the row touches only the day. The view gets no
             // appointment view model for the same reason.
             t.store = t.liveStoreWith(std::make_shared<StoreSnapshot>());
             t.show<HospitalQueueView>([&t] { return new HospitalQueueView(t.store, nullptr); });
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("queue-day")));
         },
         Focus::field, QStringLiteral("date-picker-calendar"), {}, dayKept},
        {"stand-by appointments day",
         [](T& t) {
             t.store = t.liveStoreWith(std::make_shared<StoreSnapshot>());
             t.show<HospitalAppointmentsView>([&t] { return new HospitalAppointmentsView(t.store, t.clock); });
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("appointments-day")));
         },
         Focus::field, QStringLiteral("date-picker-calendar"), {}, dayKept},
        {"visit stage confirmation",
         [](T& t) {
             receptionPage(t);
             // The snapshot is kept before the click. The check compares against it twice: still
             // equal while the guard holds, different once the visit has moved on.
             t.before = t.store->snapshot();
             click(firstEnabled(t.page, QStringLiteral("visit-step")));
         },
         Focus::defaultButton, QStringLiteral("confirm-action"), {},
         [](T& t) {
             EXPECT_NE(t.sheet(), nullptr) << "it moves the visit on: not on the Enter that opened it";
             EXPECT_EQ(t.store->snapshot(), t.before);
             t.enterAfterGuard();
             EXPECT_EQ(t.sheet(), nullptr);
             EXPECT_TRUE(spinUntil([&t] { return t.store->snapshot() != t.before; })) << "the visit moved on";
         }},

        // The experience pharmacy.
        {"dispense form", openDispenseForm, Focus::field, QStringLiteral("pharmacy-dispense-barcode"),
         QStringLiteral("EXP-RX-001"),
         [](T& t) {
             // The first Enter comes within the guard, so the typed code stays and so does the
             // focus. The second, sent after the guard, moves on to the batch.
             EXPECT_EQ(t.inSheet<QLineEdit>(QStringLiteral("pharmacy-dispense-barcode"))->text(), QStringLiteral("EXP-RX-001"));
             EXPECT_EQ(T::focusedName(), QStringLiteral("pharmacy-dispense-barcode"))
                 << "dispensing moves stock: no Enter in the form's first moments";
             t.enterAfterGuard();
             EXPECT_EQ(T::focusedName(), QStringLiteral("pharmacy-dispense-batch"));
         }},
        {"dispense scan",
         [](T& t) {
             openDispenseForm(t);
             // The scan sheet is opened from inside the dispense form, so accepting a code must
             // return to the form and not close everything.
             click(t.inSheet<QAbstractButton>(QStringLiteral("pharmacy-dispense-scan")));
         },
         Focus::field, QStringLiteral("scan-field"), QStringLiteral("6901234560011"),
         [](T& t) {
             ASSERT_NE(t.sheet(), nullptr);
             // The form's own field is read, which proves both that the form is back and that the
             // scanned code was carried into it.
             EXPECT_EQ(t.inSheet<QLineEdit>(QStringLiteral("pharmacy-dispense-barcode"))->text(), QStringLiteral("6901234560011"));
         }},

        // The live pharmacy's prescriptions.
        {"prescription scan",
         [](T& t) {
             t.rig<Prescriptions>().open(t);
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("prescription-scan")));
         },
         Focus::field, QStringLiteral("scan-field"), QStringLiteral("501"),
         [](T& t) {
             Prescriptions& rig = t.rig<Prescriptions>();
             EXPECT_EQ(t.sheet(), nullptr);
             // Waiting for the detail also guarantees that a request has been recorded, which
             // back() on the next line needs.
             ASSERT_TRUE(spinUntil([&rig] { return rig.viewModel->detail().has_value(); }));
             EXPECT_EQ(rig.backend.requestsTo(prescription_testing::kDetail).back().rawQuery, "id=501");
         }},
        {"prescription code",
         [](T& t) {
             Prescriptions& rig = t.rig<Prescriptions>();
             rig.open(t);
             // A prescription has to be open before its code can be shown, so 501 is read to the
             // end first and the page is given time to show it.
             testing_support::runTask(rig.viewModel->read(QStringLiteral("501")));
             ShellWindow::settle();
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("prescription-qr-button")));
         },
         Focus::sheet, {}, {}, [](T& t) { EXPECT_NE(t.sheet(), nullptr) << "nothing to confirm: it stays"; }},

        // The live clinic's appointments.
        {"appointment day",
         [](T& t) {
             t.rig<Appointments>().open(t);
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("appointment-day")));
         },
         Focus::field, QStringLiteral("date-picker-calendar"), {},
         [](T& t) {
             Appointments& rig = t.rig<Appointments>();
             EXPECT_EQ(t.sheet(), nullptr);
             // Enter on the untouched calendar accepts the day it opened on. This is the clinic
             // rig's own day, not the store's day that dayKept() compares with.
             EXPECT_EQ(rig.viewModel->day(), hospital_testing::kToday) << "the day as it was";
             // The arrow keys move through the calendar.
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("appointment-day")));
             ASSERT_NE(t.sheet(), nullptr);
             // One step to the right moves from 1 March to 2 March, and Enter accepts it. The wait
             // below is needed because the new day reaches the view model asynchronously.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
             T::enter();
             EXPECT_TRUE(spinUntil([&rig] { return rig.viewModel->day() == QStringLiteral("2026-03-02"); }));
         }},
        {"arrival code",
         [](T& t) {
             Appointments& rig = t.rig<Appointments>();
             // The lookup's reply is in place before the dialog opens, as its request goes out on
             // the Enter pressed before the check.
             rig.backend.script(hospital_testing::kLookup, {FakeReply::data(hospital_testing::appointmentJson())});
             rig.open(t);
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("appointment-ticket")));
         },
         Focus::field, QStringLiteral("ticket-dialog-code"), QStringLiteral("T20260301"),
         [](T& t) {
             Appointments& rig = t.rig<Appointments>();
             // The dialog stays open until the lookup has answered, so its closing is waited for.
             // The count is then asserted before the first request is read.
             EXPECT_TRUE(spinUntil([&t] { return t.sheet() == nullptr; })) << "the appointment found";
             ASSERT_EQ(rig.backend.countOf(hospital_testing::kLookup), 1);
             EXPECT_EQ(rig.backend.requestsTo(hospital_testing::kLookup).at(0).json()["code"], "T20260301");
         }},
        // The note takes line breaks; Ctrl+Enter checks in.
        {"check-in",
         [](T& t) {
             Appointments& rig = t.rig<Appointments>();
             rig.backend.script(hospital_testing::kCheckIn, {FakeReply::data("V-31")});
             rig.open(t);
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("appointment-check-in")));
         },
         Focus::field, QStringLiteral("action-dialog-note"), QStringLiteral("本人携宠到院"),
         [](T& t) {
             Appointments& rig = t.rig<Appointments>();
             EXPECT_EQ(t.sheet()->title(), workbench::kCheckInTitle);
             EXPECT_EQ(t.hintUnder(QStringLiteral("action-dialog-note")), QStringLiteral("按 Ctrl+Enter 确认到院"));
             // The first line was typed and Enter pressed before this check began, so the text
             // lands on a second line. The request's reason must hold both lines joined by a line
             // break, which shows that plain Enter did not send the form.
             T::type(QStringLiteral("已核对授权"));
             T::enter(Qt::ControlModifier);
             ASSERT_TRUE(spinUntil([&rig] { return rig.backend.countOf(hospital_testing::kCheckIn) == 1; }));
             EXPECT_EQ(rig.backend.requestsTo(hospital_testing::kCheckIn).at(0).json()["reason"], "本人携宠到院\n已核对授权");
         }},
        // A cancellation is destructive: only Ctrl+Enter in its note sends it.
        {"appointment cancellation",
         [](T& t) {
             Appointments& rig = t.rig<Appointments>();
             rig.backend.script(hospital_testing::kCancel, {FakeReply::data(true)});
             rig.open(t);
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("appointment-cancel")));
         },
         Focus::field, QStringLiteral("action-dialog-note"), QStringLiteral("宠主改期"),
         [](T& t) {
             Appointments& rig = t.rig<Appointments>();
             // The Enter pressed before the check must not cancel anything. The spin gives a
             // request sent by mistake time to arrive before the count of 0 is trusted as final.
             testing_support::spinFor(std::chrono::milliseconds(20));
             EXPECT_EQ(rig.backend.countOf(hospital_testing::kCancel), 0);
             EXPECT_EQ(t.hintUnder(QStringLiteral("action-dialog-note")), QStringLiteral("按 Ctrl+Enter 提交"));
             T::enter(Qt::ControlModifier);
             EXPECT_TRUE(spinUntil([&rig] { return rig.backend.countOf(hospital_testing::kCancel) == 1; }));
         }},

        // The live outpatient queue.
        {"start consultation",
         [](T& t) {
             hospital_testing::HospitalBackend& rig = t.rig<hospital_testing::HospitalBackend>();
             rig.backend.script(hospital_testing::kStart, {FakeReply::data(true)});
             // Two replies are needed: one for starting the visit, and a summary that already
             // reports the visit as in consultation, for when it is read again.
             rig.backend.script(hospital_testing::kSummary, {FakeReply::data(hospital_testing::visitJson("IN_CONSULTATION"))});
             testing_support::runTask(rig.viewModel->load());
             // The live store otherwise stands on 2 March, as dayKept() shows. The clock is moved
             // to the clinic rig's day, 1 March, before the store is made.
             t.clock->set(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
             auto data = std::make_shared<StoreSnapshot>();
             // A single entry in the queue means that there is one start button for the click
             // below to find.
             data->queue = {reception_testing::entryOf()};
             StoreViewModel* store = t.liveStoreWith(data);
             t.show<HospitalQueueView>([store, &rig] { return new HospitalQueueView(store, rig.viewModel); });
             click(t.pageWindow->part<QAbstractButton>(QStringLiteral("queue-start")));
         },
         Focus::defaultButton, QStringLiteral("queue-start-confirm"), {},
         [](T& t) {
             hospital_testing::HospitalBackend& rig = t.rig<hospital_testing::HospitalBackend>();
             EXPECT_NE(t.sheet(), nullptr) << "it starts the visit: not on the Enter that opened it";
             // Checked on the back end as well as on the sheet: an open sheet alone would not show
             // that the early Enter sent nothing.
             EXPECT_EQ(rig.backend.countOf(hospital_testing::kStart), 0);
             t.enterAfterGuard();
             EXPECT_EQ(t.sheet(), nullptr);
             EXPECT_TRUE(spinUntil([&rig] { return rig.backend.countOf(hospital_testing::kStart) == 1; }));
         }},
    };
}

} // namespace every_sheet
