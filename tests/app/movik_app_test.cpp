// The composition root: which screen is home, what a session and a store choice make and
// dispose, the permission flags of each feature slot and the scope texts.

#include "app_fixture.h"

#include "data/repositories/experience_shop_repository.h"
#include "data/repositories/tarnel_client.h"
#include "presentation/auth/viewmodels/auth_view_model.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QLineEdit>

using namespace app_testing;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Keeps the order of the buttons, so a comparison with the result checks their sequence as well as
// their texts.
QStringList labelsOf(const QList<ActionButton*>& buttons) {
    QStringList labels;
    for (ActionButton* button : buttons) {
        labels << button->spec().label;
    }
    return labels;
}

} // namespace

TEST_F(MovikAppTest, StartsOnTheLoginPageWithTheClientsOfTheConfiguredBackEnd) {
    start();
    EXPECT_EQ(app->home(), MovikApp::Home::login);
    ASSERT_NE(home<LoginPage>(), nullptr);
    EXPECT_FALSE(app->frame()->signedIn());
    // The page made inside the application's tree hides the password with "•".
    QLineEdit* password = home<LoginPage>()->passwordField();
    // Three typed characters must show as three bullets, which checks the mask character and the
    // length together.
    password->setText(QStringLiteral("pw1"));
    EXPECT_EQ(password->displayText(), QStringLiteral("•••"));
    EXPECT_EQ(state().client()->baseUrl(), backend.baseUrl());
    EXPECT_EQ(state().client()->tenantId(), QStringLiteral("1"));
    const QUrl base(backend.baseUrl());
    EXPECT_EQ(state().catalogClient()->baseUrl(),
              QStringLiteral("http://127.0.0.1:%1/app-api").arg(base.port()));
    EXPECT_EQ(state().catalogClient()->tenantId(), QStringLiteral("1"));
    // The remembered account is read from the event loop. The assertion also keeps `front()` below
    // from running on an empty list.
    ASSERT_TRUE(spinUntil([&] { return !organizations->reads.empty(); }));
    EXPECT_EQ(organizations->reads.front(), backend.baseUrl()) << "the remembered account is read at start";
}

TEST_F(MovikAppTest, TwoStoresGoThroughTheChooserAndTheSwitchMakesNewStoreViewModels) {
    start();
    // The second argument is the number of stores of the account; two or more lead to the chooser,
    // one straight to the shell.
    signIn({QStringLiteral("*:*:*")}, 2);
    EXPECT_TRUE(app->frame()->signedIn());
    ASSERT_EQ(app->home(), MovikApp::Home::storeChooser);
    auto* chooser = home<StoreChooser>();
    EXPECT_EQ(chooser->prompt(), StoreChooserText::kChoose);
    EXPECT_EQ(labelsOf(chooser->storeButtons()), (QStringList{QStringLiteral("门店1号"), QStringLiteral("门店2号")}));
    // Until a store is chosen there is a session but no store view model.
    EXPECT_EQ(state().store(), nullptr);

    // The first store has the focus, and shows it: Enter opens it, as a click does.
    app->activateWindow();
    // Focus and key delivery need an active window, so the test stops here if the platform does
    // not grant one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    EXPECT_EQ(QApplication::focusWidget(), chooser->storeButtons().at(0));
    EXPECT_TRUE(chooser->storeButtons().at(0)->showsFocusRing());
    // The key goes to the window and not to the button, so Qt itself must route it to the widget
    // with the focus. Sending it to the button would pass even if the focus were elsewhere.
    QTest::keyClick(app->windowHandle(), Qt::Key_Return);
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    // A QPointer becomes null when its object is destroyed, so the old view model can still be
    // asked about after the switch.
    QPointer<StoreViewModel> first = state().store();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->store().id, storeNumbered(1).id);
    auto* shell = home<StoreShell>();
    ASSERT_TRUE(bool(shell->inputs().onSwitchStore)) << "two stores: the shell offers the switch";
    EXPECT_EQ(shell->viewModel(), first.data());
    EXPECT_EQ(shell->inputs().server, backend.baseUrl());

    state().switchStore();
    settle();
    // The old view model may already be deleted or only disposed and waiting for deletion; both
    // are accepted. The null test comes first because it guards the call to `disposed()`.
    EXPECT_TRUE(first.isNull() || first->disposed());
    ASSERT_EQ(app->home(), MovikApp::Home::storeChooser);
    EXPECT_EQ(state().store(), nullptr);
    EXPECT_TRUE(state().session()) << "the session stays";

    home<StoreChooser>()->storeButtons().at(1)->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    // Must come before the comparison with `first`, which may be null by now: a null store would
    // otherwise have to be told apart from a deleted one.
    ASSERT_NE(state().store(), nullptr);
    EXPECT_NE(state().store(), first.data());
    EXPECT_EQ(state().store()->store().id, storeNumbered(2).id);
    EXPECT_EQ(home<StoreShell>()->viewModel(), state().store()) << "a fresh shell for the new store view model";
}

TEST_F(MovikAppTest, OneStoreGoesStraightToTheShellWithoutASwitch) {
    start();
    signIn({QStringLiteral("movik:cashier:query")}, 1);
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    auto* shell = home<StoreShell>();
    // With a single store there is nothing to switch to, so the callback stays empty and the shell
    // builds no button for it.
    EXPECT_FALSE(bool(shell->inputs().onSwitchStore));
    EXPECT_EQ(shell->findChild<QWidget*>(QStringLiteral("shell-switch-store")), nullptr);
    EXPECT_FALSE(state().store()->isExperience());
    EXPECT_EQ(state().experience(), nullptr);
    // The live snapshot is read from the back end of the main client.
    ASSERT_TRUE(backend.waitForRequests(QString::fromLatin1(BackendPath::kDashboard), 1));
}

TEST_F(MovikAppTest, NoStoreShowsTheChooserWithItsNoStoreTextAndOnlySignOut) {
    start();
    // No stores and no warehouse permission: this combination leads to the chooser. With
    // movik:warehouse:query the same account would open the warehouse workbench.
    signIn({QStringLiteral("movik:cashier:query")}, 0);
    ASSERT_EQ(app->home(), MovikApp::Home::storeChooser);
    auto* chooser = home<StoreChooser>();
    EXPECT_EQ(chooser->prompt(), StoreChooserText::kNoStore);
    EXPECT_TRUE(chooser->storeButtons().isEmpty());
    EXPECT_EQ(chooser->logoutButton()->spec().label, StoreChooserText::kLogout);
    // Asks the window for its focus widget, not QApplication, because the window remembers its
    // focus child even while it is not the active one, and this test never activates it.
    EXPECT_EQ(app->window()->focusWidget(), chooser->logoutButton()) << "its only action";

    chooser->logoutButton()->click();
    settle();
    EXPECT_EQ(app->home(), MovikApp::Home::login);
    EXPECT_FALSE(app->frame()->signedIn());
    // Home has already changed by now; the revoking request travels on its own, so the test waits
    // for it.
    EXPECT_TRUE(backend.waitForRequests(auth_testing::kLogout, 1)) << "a live sign-out revokes the back end's session";
}

TEST_F(MovikAppTest, ANotificationThatKeepsTheSessionOnlyRedraws) {
    start();
    signIn({QStringLiteral("*:*:*")}, 1);
    // Both pointers are taken before the notification. A rebuilt shell or store would leave them
    // null or pointing to another object than the current one, so the identity checks below notice
    // either.
    QPointer<QWidget> shell = app->homeWidget();
    QPointer<StoreViewModel> store = state().store();
    const SessionPtr session = state().session();
    state().auth()->showPassword(); // notifies; the session object stays
    settle();
    EXPECT_EQ(state().session(), session);
    EXPECT_EQ(app->homeWidget(), shell.data());
    ASSERT_FALSE(store.isNull());
    EXPECT_FALSE(store->disposed());
    EXPECT_EQ(state().store(), store.data());
}

TEST_F(MovikAppTest, TheExperienceEntryMakesAnExperienceShopAndNoLiveFlags) {
    start();
    // This sign-in needs no scripted account: one click creates the experience session, its shop
    // and the store view model, and the shell opens without the chooser.
    home<LoginPage>()->experienceButton()->click();
    settle();
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    ASSERT_NE(state().experience(), nullptr);
    StoreViewModel* store = state().store();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->isExperience());
    EXPECT_EQ(store->store().id, ExperienceShopRepository::kStoreId);
    EXPECT_FALSE(store->loading()) << "the experience shop loads at once";
    EXPECT_EQ(state().flags(), FeatureFlags{});
    // The four optional view models stay null, which is how the shell learns that payment,
    // collection, retail and warehouse are absent here.
    const StoreShellInputs inputs = home<StoreShell>()->inputs();
    EXPECT_FALSE(bool(inputs.onSwitchStore));
    EXPECT_EQ(inputs.paymentViewModel, nullptr);
    EXPECT_EQ(inputs.collectionViewModel, nullptr);
    EXPECT_EQ(inputs.retailViewModel, nullptr);
    EXPECT_EQ(inputs.warehouseViewModel, nullptr);

    // Signing out drops the shop; a new entry starts again from the seed.
    const std::shared_ptr<ExperienceShopRepository> first = state().experience();
    state().logout();
    settle();
    EXPECT_EQ(app->home(), MovikApp::Home::login);
    EXPECT_EQ(state().experience(), nullptr);
    EXPECT_EQ(state().store(), nullptr);
    // Contrast with the live sign-out, which does send this request.
    EXPECT_TRUE(backend.requestsTo(auth_testing::kLogout).empty()) << "an experience session ends without the back end";
    home<LoginPage>()->experienceButton()->click();
    settle();
    // `first` still owns the old shop, so the new one cannot be allocated at the same address and
    // the comparison really tells two objects apart.
    EXPECT_NE(state().experience(), first);
}

TEST_F(MovikAppTest, AnExpiredLoginBringsBackTheLoginPage) {
    start();
    // Every read of the snapshot is refused and the token cannot be renewed: the login ends.
    backend.script(QString::fromLatin1(BackendPath::kDashboard), {FakeReply::envelope(401, QStringLiteral("expired"), std::nullopt, 401)});
    // Both refusals must be in place before the sign-in, because the shell reads the dashboard as
    // soon as the store opens.
    backend.script(QString::fromLatin1(BackendPath::kRefreshToken), {FakeReply::envelope(401, QStringLiteral("expired"), std::nullopt, 401)});
    signIn({QStringLiteral("*:*:*")}, 1);
    // Nothing is clicked here: the refused read alone leads from the shell back to the login page,
    // some turns of the event loop later.
    ASSERT_TRUE(spinUntil([&] { return app->home() == MovikApp::Home::login; }));
    EXPECT_EQ(state().auth()->error().value_or(QString()), AuthViewText::kLoginExpired);
    EXPECT_EQ(state().store(), nullptr);
    EXPECT_FALSE(app->frame()->signedIn());
}

TEST_F(MovikAppTest, ScopeTextsUseTheTenantOfTheSignInAndTheOperator) {
    start();
    signIn({QStringLiteral("*:*:*")}, 1);
    // The parts are server, tenant and operator, joined with "|". The clients start with tenant 1,
    // so the 7 shows that the scope takes the tenant of the sign-in and not the starting one.
    EXPECT_EQ(state().operatorScope(), backend.baseUrl() + QStringLiteral("|7|1001"));
    // A store scope is the operator scope with the store's id added, here "11", so two stores of
    // one operator never share a scope.
    EXPECT_EQ(state().storeScope(QStringLiteral("11")), backend.baseUrl() + QStringLiteral("|7|1001|11"));
}

TEST(FeatureFlags, EachSlotTakesItsPermission) {
    // Builds a live session with an empty identity and no stores, so the permission set is the
    // only thing that differs between the cases below.
    auto flagsOf = [](QStringList permissions) {
        QSet<QString> set(permissions.begin(), permissions.end());
        return featureFlagsFor(Session(SessionMode::live, OperatorIdentity{}, {}, set));
    };
    // The wildcard opens each flag checked here except payment verification, which must be granted
    // by name.
    const FeatureFlags wildcard = flagsOf({QStringLiteral("*:*:*")});
    EXPECT_TRUE(wildcard.warehouse);
    EXPECT_FALSE(wildcard.paymentsCanVerify) << "payment verification needs its own permission";
    EXPECT_TRUE(wildcard.onlineQuery && wildcard.printersCanConfigure && wildcard.onlineCanPrint && wildcard.onlineCanReport);
    EXPECT_TRUE(wildcard.receiptPrint && wildcard.pickupCanQuery && wildcard.collectionCanQuery);
    EXPECT_TRUE(wildcard.retailCanSell && wildcard.retailCanQueryPurchases);

    // Three online permissions without movik:online:query: the query is the gate, so the others
    // open neither the online slot nor receipt printing.
    const FeatureFlags onlineWithoutQuery =
        flagsOf({QStringLiteral("movik:online:config"), QStringLiteral("movik:online:print"),
                 QStringLiteral("movik:online:report")});
    EXPECT_FALSE(onlineWithoutQuery.onlineQuery) << "no cloud printers or platform orders without the query";
    EXPECT_FALSE(onlineWithoutQuery.receiptPrint);

    // These three are not enough for selling, yet collection opens. The next case, which lacks
    // movik:cashier:query, leaves collection closed.
    const FeatureFlags threeOfFour = flagsOf({QStringLiteral("product:spu:query"), QStringLiteral("member:user:query"),
                                              QStringLiteral("movik:cashier:query")});
    EXPECT_FALSE(threeOfFour.retailCanSell);
    EXPECT_TRUE(threeOfFour.collectionCanQuery);

    // pay:order:query is the named permission that the wildcard did not stand in for.
    const FeatureFlags pay = flagsOf({QStringLiteral("pay:order:query"), QStringLiteral("movik:warehouse:query")});
    EXPECT_TRUE(pay.paymentsCanVerify);
    EXPECT_TRUE(pay.warehouse);
    EXPECT_FALSE(pay.collectionCanQuery);

    // Compared as a whole with default flags, so the experience session must leave each compared
    // slot at its default.
    const FeatureFlags experience = featureFlagsFor(*ExperienceShopRepository::session());
    EXPECT_EQ(experience, FeatureFlags{}) << "no live permission holds in the experience store";
}

TEST_F(MovikAppTest, ASignOutFromInsideAShortcutReplacesTheShellSafely) {
    start();
    home<LoginPage>()->experienceButton()->click();
    settle();
    auto* shell = home<StoreShell>();
    ASSERT_NE(shell, nullptr);
    app->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    // The handler captures the state and not the shell, because the state stays while the shell is
    // being replaced.
    detail::MovikAppState* root = &state();
    // Bound to the page inside the shell, so the handler removes the very widgets through which
    // its key event is being delivered. Destroying them at once, before the delivery has returned,
    // would leave Qt working on deleted objects.
    ShortcutDispatcher::bind(shell->workspace()->currentPage(), QKeyCombination(Qt::Key_F9), [root] { root->logout(); });
    // The focus widget is where a real key would arrive; the shell is the fallback when nothing
    // has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shell, Qt::Key_F9);
    settle();
    EXPECT_EQ(app->home(), MovikApp::Home::login);
    QTest::keyClick(app->homeWidget(), Qt::Key_2, Qt::ControlModifier); // the old shell's keys are gone
    settle();
    EXPECT_EQ(app->home(), MovikApp::Home::login);
}
