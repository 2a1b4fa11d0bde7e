// The appointments module of a live store in the shell: the workbench over the appointment view
// model, its list read on entry, F5, and the way from a checked-in appointment to its visit.

#include "shell_fixture.h"

#include "presentation/reception/hospital_fixture.h"
#include "presentation/reception/views/hospital_appointment_workbench.h"

using namespace shell_testing;
using hospital_testing::appointmentJson;
using hospital_testing::checkedIn;
using hospital_testing::pageOf;
using testing_support::FakeBackend;
using testing_support::FakeReply;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Runs the appointments module in a real shell window against a fake back end with scripted
// replies. Requests pass from the appointment view model through its repository and the client to
// the back end, whose request log the tests count and compare. Reads are asynchronous, so a test
// navigates, spins until loading() is false and only then checks the workbench, the view models
// and the log. The replies must be scripted before the request that needs them, which is why some
// tests script theirs again before opening the shell.
class ShellAppointmentsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        backend.script(hospital_testing::kOptions, {FakeReply::data(hospital_testing::options())});
        // Two rows, the second checked in with id A-9; the tests pick them by position.
        backend.script(hospital_testing::kPage,
                       {FakeReply::data(pageOf(Json::array({appointmentJson(), checkedIn({{"id", "A-9"}})}), 2))});
        backend.script(hospital_testing::kDetail, {FakeReply::data(appointmentJson())});
        backend.script(hospital_testing::kVisit, {FakeReply::data(hospital_testing::visitJson())});
        // S-1 is the id of the store in liveSession(), and the clock is the fixture's fixed one,
        // so both view models share a store and a day.
        appointments = new HospitalAppointmentViewModel(TarnelHospitalAppointmentRepository::create(client),
                                                        QStringLiteral("S-1"), clock);
    }
    void TearDown() override {
        // The window goes first, as its workbench uses the view model disposed of next. The view
        // model is held by a QPointer, so one already destroyed is skipped.
        window.reset();
        if (appointments) {
            appointments->dispose();
        }
        // Gives work still queued a moment to end while the client and the back end exist.
        testing_support::spinFor(std::chrono::milliseconds(5));
        ShellTest::TearDown();
    }

    ShellWindow& openLive(QSize size = {1440, 900}) {
        StoreShellInputs inputs;
        // liveStore() runs the shop's load to its end, so the shell opens on a loaded store.
        inputs.viewModel = liveStore();
        inputs.appointmentViewModel = appointments;
        return open(std::move(inputs), size);
    }
    // Null until the shell has built the workbench, so tests navigate to the module first.
    HospitalAppointmentWorkbench* workbench() const {
        return window->window.findChild<HospitalAppointmentWorkbench*>();
    }
    int requestsTo(const QString& path) const { return backend.countOf(path); }

    FakeBackend backend;
    // Built from the back end's address, so it must be declared after it; being destroyed in
    // reverse order, it also goes first.
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), std::chrono::seconds(3));
    QPointer<HospitalAppointmentViewModel> appointments;
};

} // namespace

TEST_F(ShellAppointmentsTest, EnteringTheModuleShowsTheWorkbenchAndReadsTheList) {
    ShellWindow& shell = openLive();
    EXPECT_EQ(requestsTo(hospital_testing::kOptions), 0) << "nothing is read before the module is opened";

    // The live snapshot marks appointments unavailable, yet the workbench stands.
    shell.shell->navigate(ModuleKey::appointments);
    ShellWindow::settle();
    ASSERT_NE(workbench(), nullptr);
    EXPECT_TRUE(workbench()->isVisible());
    EXPECT_EQ(workbench()->viewModel(), appointments.data());
    EXPECT_EQ(shell.part(QStringLiteral("shell-unavailable")), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !appointments->loading(); }));
    EXPECT_EQ(appointments->items().size(), 2);
    EXPECT_EQ(requestsTo(hospital_testing::kPage), 1);

    // Back again later: read again; while a read runs, entering starts none.
    shell.shell->navigate(ModuleKey::reception);
    shell.shell->navigate(ModuleKey::appointments);
    shell.shell->navigate(ModuleKey::reception);
    shell.shell->navigate(ModuleKey::appointments);
    ASSERT_TRUE(spinUntil([&] { return !appointments->loading(); }));
    EXPECT_EQ(requestsTo(hospital_testing::kPage), 2);
}

TEST_F(ShellAppointmentsTest, RefreshReadsTheSelectedAppointmentThenTheList) {
    ShellWindow& shell = openLive();
    shell.shell->navigate(ModuleKey::appointments);
    ASSERT_TRUE(spinUntil([&] { return !appointments->loading(); }));
    runTask(appointments->select(appointments->items().first()));
    // Marks the end of the log after entry and selection, so that only the requests F5 causes are
    // compared.
    const auto before = backend.requests().size();

    press(Qt::Key_F5);
    // loading() alone could be false before the list read has begun, so the wait also asks for the
    // second page request; the first came from entering the module.
    ASSERT_TRUE(spinUntil([&] { return backend.countOf(hospital_testing::kPage) == 2 && !appointments->loading(); }));
    QStringList paths;
    const auto sent = backend.requests();
    for (auto i = before; i < sent.size(); ++i) {
        paths << sent[i].path;
    }
    // The detail is read before the page. The list also fixes how often the options are read, so
    // one request more or fewer fails here.
    EXPECT_EQ(paths, (QStringList{hospital_testing::kOptions, hospital_testing::kDetail, hospital_testing::kOptions,
                                  hospital_testing::kOptions, hospital_testing::kPage}));
}

TEST_F(ShellAppointmentsTest, TheOriginalVisitOpensInReceptionOnTheAppointmentsDay) {
    // The appointment is on 5 March while the fixed clock stands at 2 March, so the day checked
    // below cannot be right by default.
    backend.script(hospital_testing::kDetail,
                   {FakeReply::data(checkedIn({{"id", "A-9"}, {"startAt", "2026-03-05 09:00"}, {"endAt", "2026-03-05 09:30"}}))});
    ShellWindow& shell = openLive();
    StoreViewModel* store = shell.shell->viewModel();
    shell.shell->navigate(ModuleKey::appointments);
    ASSERT_TRUE(spinUntil([&] { return !appointments->loading(); }));
    runTask(appointments->select(appointments->items().at(1)));
    ShellWindow::settle();
    auto* open = shell.part<ActionButton>(QStringLiteral("appointment-open-visit"));
    ASSERT_NE(open, nullptr);
    open->click();
    // Both have to finish: the visit's opening in the appointment view model and the load it sets
    // off in the store.
    ASSERT_TRUE(spinUntil([&] { return appointments->openedVisit().has_value() && !store->loading(); }));
    EXPECT_EQ(appointments->openedAppointment()->id, QStringLiteral("A-9"));
    EXPECT_EQ(store->focusedVisitId(), QStringLiteral("V-9"));
    EXPECT_EQ(store->appointmentDay().date(), QDate(2026, 3, 5));
    EXPECT_EQ(store->module(), ModuleKey::reception);
    // The visit is asked for by the appointment's id, A-9, not by the visit's own.
    EXPECT_EQ(backend.requestsTo(hospital_testing::kVisit).at(0).rawQuery, "id=A-9");
}

TEST_F(ShellAppointmentsTest, Gallery) {
    // Dated on the fixed clock's day, and used for both the list and the detail so that the two
    // agree in the picture.
    const Json today = appointmentJson({{"startAt", "2026-03-02 10:30"}, {"endAt", "2026-03-02 11:00"}});
    backend.script(hospital_testing::kPage,
                   {FakeReply::data(pageOf(Json::array({today, checkedIn({{"id", "A-9"}, {"petName", "团子"}})}), 2))});
    backend.script(hospital_testing::kDetail, {FakeReply::data(today)});
    ShellWindow& shell = openLive({1440, 900});
    shell.shell->navigate(ModuleKey::appointments);
    ASSERT_TRUE(spinUntil([&] { return !appointments->loading(); }));
    runTask(appointments->select(appointments->items().first()));
    ShellWindow::settle();
    EXPECT_TRUE(shell.window.grab().save(kit_testing::galleryPath(QStringLiteral("shell-appointments-1440x900"))));
    shell.resize({680, 480});
    // Makes sure that the next pictures really show the compact layout.
    EXPECT_FALSE(shell.shell->isDesktopLayout());
    EXPECT_TRUE(shell.window.grab().save(kit_testing::galleryPath(QStringLiteral("shell-appointments-compact-680x480"))));
    // Leaves the selected appointment, so the last picture shows the list.
    appointments->back();
    ShellWindow::settle();
    EXPECT_TRUE(shell.window.grab().save(kit_testing::galleryPath(QStringLiteral("shell-appointments-compact-list-680x480"))));
}
