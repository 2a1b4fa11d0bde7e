// The composition root's appointment view model: one for each live store, made idle, replaced
// on the next store, none in the experience store; the shell's appointments module over it.

#include "app_fixture.h"

#include "data/repositories/backend_paths.h"
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "presentation/reception/views/hospital_appointment_workbench.h"

using namespace app_testing;
using testing_support::spinUntil;

namespace {

// Follows the appointment view model from the store choice through a switch to the next choice,
// then opens the module and reads what went out. The tests act on widgets (chooser buttons, shell
// navigation) and take their results from the shell's inputs and the backend's record of requests.
// A settle after each step lets pending work finish before the next check.
const QString kOptions = QString::fromLatin1(BackendPath::kHisOptions);
const QString kAppointmentsPage = QString::fromLatin1(BackendPath::kHisAppointmentsPage);

} // namespace

TEST_F(MovikAppTest, EachLiveStoreGetsItsOwnIdleAppointmentViewModel) {
    start();
    signIn({QStringLiteral("*:*:*")}, 2);
    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();
    // A guarded pointer, because the switch below is expected to delete the object: it turns null
    // by itself, so the later check reads no dangling address.
    QPointer<HospitalAppointmentViewModel> first = home<StoreShell>()->inputs().appointmentViewModel;
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->storeId(), storeNumbered(1).id);
    EXPECT_FALSE(first->loading());
    EXPECT_EQ(backend.countOf(kOptions), 0) << "made, not started";

    state().switchStore();
    settle();
    EXPECT_TRUE(first.isNull()) << "disposed with the store";
    home<StoreChooser>()->storeButtons().at(1)->click();
    settle();
    HospitalAppointmentViewModel* second = home<StoreShell>()->inputs().appointmentViewModel;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->storeId(), storeNumbered(2).id);

    // Opening the module shows the workbench and reads the list with the session's client.
    home<StoreShell>()->navigate(ModuleKey::appointments);
    settle();
    auto* workbench = home<StoreShell>()->findChild<HospitalAppointmentWorkbench*>();
    ASSERT_NE(workbench, nullptr);
    EXPECT_EQ(workbench->viewModel(), second);
    ASSERT_TRUE(backend.waitForRequests(kOptions, 1));
    // Entry 0 is the first options request of the whole test. That it names store 2 also shows
    // that the view model of store 1 never asked.
    EXPECT_EQ(backend.requestsTo(kOptions).at(0).queryValue(QStringLiteral("storeId")), storeNumbered(2).id);
    EXPECT_EQ(backend.requestsTo(kOptions).at(0).header("Authorization"), "Bearer access-1");
}

TEST_F(MovikAppTest, TheExperienceStoreHasNoAppointmentViewModel) {
    start();
    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    EXPECT_EQ(home<StoreShell>()->inputs().appointmentViewModel, nullptr);
    home<StoreShell>()->navigate(ModuleKey::appointments);
    settle();
    EXPECT_EQ(home<StoreShell>()->findChild<HospitalAppointmentWorkbench*>(), nullptr);
}
