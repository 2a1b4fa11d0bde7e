// The composition root's prescription view model: one for each live store, made idle with the
// session's tenant and the build's back end, kept over a store switch until the next store is
// chosen, none in the experience store.

#include "app_fixture.h"

#include "data/repositories/backend_paths.h"
#include "presentation/pharmacy/viewmodels/prescription_view_model.h"
#include "presentation/pharmacy/views/prescription_workbench.h"

using namespace app_testing;
using testing_support::spinUntil;

namespace {

// Follows the prescription view model through the running application, from the choice of a store
// to the first request for its page of prescriptions. The shell inputs hand out the view model,
// and opening the pharmacy module gives it to the workbench, which is when the back end is first
// asked. The request counts therefore only mean something in the order the steps are written.
const QString kPrescriptionsPage = QString::fromLatin1(BackendPath::kHisPrescriptionsPage);

} // namespace

TEST_F(MovikAppTest, EachLiveStoreGetsItsOwnIdlePrescriptionViewModel) {
    start();
    signIn({QStringLiteral("*:*:*")}, 2);
    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();
    // Held weakly, because the test outlives this object: it has to survive the store switch and
    // be gone after the next choice.
    QPointer<PrescriptionViewModel> first = home<StoreShell>()->inputs().prescriptionViewModel;
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->storeId(), storeNumbered(1).id);
    EXPECT_EQ(first->tenantId(), QStringLiteral("7")) << "the signed-in tenant";
    EXPECT_EQ(first->apiBaseUrl(), backend.baseUrl());
    EXPECT_FALSE(first->loading());
    // Must be checked before the pharmacy module is opened, since that sends the first request.
    EXPECT_EQ(backend.countOf(kPrescriptionsPage), 0) << "made, not started";

    state().switchStore();
    settle();
    EXPECT_FALSE(first.isNull()) << "kept until the next store is chosen";
    home<StoreChooser>()->storeButtons().at(1)->click();
    settle();
    EXPECT_TRUE(first.isNull()) << "disposed by the next choice";
    PrescriptionViewModel* second = home<StoreShell>()->inputs().prescriptionViewModel;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->storeId(), storeNumbered(2).id);

    // Scripted only now, after the idle phase has been checked and just before the navigation that
    // needs the reply.
    backend.script(kPrescriptionsPage, {FakeReply::data(Json{{"list", Json::array()}, {"total", 0}})});
    home<StoreShell>()->navigate(ModuleKey::pharmacy);
    settle();
    auto* workbench = home<StoreShell>()->findChild<PrescriptionWorkbench*>();
    ASSERT_NE(workbench, nullptr);
    // The workbench has to show the very object from the shell inputs, not another one made for
    // the same store.
    EXPECT_EQ(workbench->viewModel(), second);
    ASSERT_TRUE(backend.waitForRequests(kPrescriptionsPage, 1));
    // The first request ever sent to this path, so the second store's id here also shows that the
    // first store never asked.
    const auto sent = backend.requestsTo(kPrescriptionsPage).at(0);
    EXPECT_EQ(sent.queryValue(QStringLiteral("storeId")), storeNumbered(2).id);
    EXPECT_EQ(sent.header("Authorization"), "Bearer access-1");
    EXPECT_EQ(sent.header("tenant-id"), "7");
}

TEST_F(MovikAppTest, TheExperienceStoreHasNoPrescriptionViewModel) {
    start();
    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    // Without a view model the pharmacy module must still open, only without a workbench, which
    // the last check confirms.
    EXPECT_EQ(home<StoreShell>()->inputs().prescriptionViewModel, nullptr);
    home<StoreShell>()->navigate(ModuleKey::pharmacy);
    settle();
    EXPECT_EQ(home<StoreShell>()->findChild<PrescriptionWorkbench*>(), nullptr);
}
