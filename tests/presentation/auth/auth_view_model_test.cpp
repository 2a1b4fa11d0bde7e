/*
 * Takes the view model through password sign-in, QR tickets, the experience session, sign-out,
 * expiry and disposal, and checks its state, the number of changed signals and the requests that
 * reached the back end. Where operations have to overlap, a test keeps the first one as an
 * unfinished task, holds it with a delayed reply or a closed gate, does something else and then
 * runs the task to its end. Those tests pin down one rule: a result that arrives after its attempt
 * was abandoned changes nothing. Tests that need other replies than the fixture's script them
 * before the request goes out.
 */
#include "auth_fixture.h"

#include <QSignalSpy>

using namespace auth_testing;
using namespace testing_support;

namespace {

using AuthViewModelTest = AuthFixture;

TEST_F(AuthViewModelTest, RememberedAccountFillsTheFieldUnlessTheUserTypedFirst) {
    store->remembered = QStringLiteral("棠栖宠物");
    runTask(vm->initialize());
    EXPECT_EQ(vm->organizationAccount(), QStringLiteral("棠栖宠物"));
    EXPECT_FALSE(vm->initializing());
    ASSERT_EQ(store->reads.size(), 1u);
    EXPECT_EQ(store->reads[0], kServer);

    // A second start: the account arrives after the user typed.
    store->readGate = std::make_shared<SharedResult<>>();
    // The task starts at once and runs up to the closed gate, so initializing is already true on
    // the next line. Resolving the gate after the edit lets the stored account arrive late, and it
    // must not overwrite what was typed.
    auto reading = vm->initialize();
    EXPECT_TRUE(vm->initializing());
    vm->changeOrganization(QStringLiteral("我自己填的"));
    store->readGate->resolve({});
    runTask(std::move(reading));
    EXPECT_EQ(vm->organizationAccount(), QStringLiteral("我自己填的"));
    EXPECT_FALSE(vm->initializing());
}

// A failed read is a notice and not an error: the field stays empty and signing in remains
// possible.
TEST_F(AuthViewModelTest, UnreadableRememberedAccountOnlySetsTheNotice) {
    store->failRead = true;
    runTask(vm->initialize());
    EXPECT_EQ(vm->notice(), AuthViewText::kRememberedUnreadable);
    EXPECT_TRUE(vm->organizationAccount().isEmpty());
    EXPECT_FALSE(vm->error());

    // This sign-in also stores the account successfully, and that is what removes the notice.
    signIn();
    EXPECT_FALSE(vm->notice()) << "a remembered account clears the notice";
}

// Both ways to sign in return without effect while the read is pending: not busy, no QR mode and
// no request. The gate is resolved at the end so that the waiting task finishes before the fixture
// goes.
TEST_F(AuthViewModelTest, SignInIsRefusedWhileTheRememberedAccountIsRead) {
    store->readGate = std::make_shared<SharedResult<>>();
    auto reading = vm->initialize();
    runTask(vm->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"), QStringLiteral("棠栖宠物")));
    runTask(vm->showQr(QStringLiteral("棠栖宠物")));
    EXPECT_FALSE(vm->busy());
    EXPECT_FALSE(vm->qrMode());
    EXPECT_TRUE(backend.requests().empty());
    store->readGate->resolve({});
    runTask(std::move(reading));
}

// The cases sit just outside the limits: user names of 3 and 31 characters, one with a hyphen, one
// of six Chinese characters that fails by its kind of character and not its length, and passwords
// of 3 and 17 characters. An account of blanks and a tab counts as missing.
TEST_F(AuthViewModelTest, ValidationStopsBeforeAnyRequest) {
    struct Case {
        QString username;
        QString password;
        QString organization;
        QString error;
    };
    const QString organization = QStringLiteral("棠栖宠物");
    const std::vector<Case> cases = {
        {QStringLiteral("staff01"), QStringLiteral("pw-1234"), QStringLiteral("  \t"), AuthViewText::kOrganizationMissing},
        {QStringLiteral("abc"), QStringLiteral("pw-1234"), organization, AuthViewText::kUsernameInvalid},
        {QStringLiteral("ab-cd"), QStringLiteral("pw-1234"), organization, AuthViewText::kUsernameInvalid},
        {QStringLiteral("工号一二三四"), QStringLiteral("pw-1234"), organization, AuthViewText::kUsernameInvalid},
        {QString(31, QLatin1Char('a')), QStringLiteral("pw-1234"), organization, AuthViewText::kUsernameInvalid},
        {QStringLiteral("staff01"), QStringLiteral("abc"), organization, AuthViewText::kPasswordInvalid},
        {QStringLiteral("staff01"), QString(17, QLatin1Char('x')), organization, AuthViewText::kPasswordInvalid},
    };
    for (const Case& c : cases) {
        // A new spy for each case starts at zero. Four cases in a row end with the same user-name
        // error, so the signal has to come even when the text does not change.
        QSignalSpy changes(vm.data(), &AuthViewModel::changed);
        runTask(vm->login(c.username, c.password, c.organization));
        EXPECT_EQ(vm->error(), c.error) << c.username.toStdString() << " / " << c.password.toStdString();
        EXPECT_EQ(changes.count(), 1);
        EXPECT_FALSE(vm->busy());
    }
    EXPECT_EQ(vm->attempt(), 0u) << "a refused sign-in is no attempt";
    EXPECT_TRUE(backend.requests().empty());
}

// Expects exactly two signals: one when the attempt starts and turns busy, one when it ends with
// the session already set.
TEST_F(AuthViewModelTest, PasswordSignInSendsTrimmedNamesAndThePasswordAsTyped) {
    QSignalSpy changes(vm.data(), &AuthViewModel::changed);
    auto signingIn = vm->login(QStringLiteral("  staff30 "), QStringLiteral(" abc"), QStringLiteral(" 棠栖宠物 "));
    EXPECT_TRUE(vm->busy());
    EXPECT_EQ(changes.count(), 1);
    runTask(std::move(signingIn));

    ASSERT_TRUE(vm->session());
    EXPECT_TRUE(vm->session()->isLive());
    EXPECT_FALSE(vm->busy());
    EXPECT_FALSE(vm->error());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(backend.requestsTo(kTenantByName).at(0).queryValue(QStringLiteral("name")), QStringLiteral("棠栖宠物"));
    const Json body = backend.requestsTo(kLogin).at(0).json();
    EXPECT_EQ(body.at("username"), "staff30");
    // Trimming the password would leave "abc", which is one of the refused passwords above, so
    // this also shows that the check uses the text as typed.
    EXPECT_EQ(body.at("password"), " abc") << "four characters with a leading blank pass and are sent as typed";
    EXPECT_EQ(vm->organizationAccount(), QStringLiteral("棠栖宠物"));
    ASSERT_EQ(store->writes.size(), 1u);
    EXPECT_EQ(store->writes[0], std::make_pair(kServer, QStringLiteral("棠栖宠物")));
}

// The failure comes at the first step, the lookup of the organisation. Nothing is written to the
// store, so a mistyped account is not remembered.
TEST_F(AuthViewModelTest, FailedSignInShowsTheMessage) {
    backend.script(kTenantByName, {FakeReply::envelope(0, QString())}); // no such organisation
    runTask(vm->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"), QStringLiteral("无此组织")));
    EXPECT_EQ(vm->error(), AuthText::kOrganizationNotFound);
    EXPECT_FALSE(vm->busy());
    EXPECT_FALSE(vm->session());
    EXPECT_TRUE(store->writes.empty());
}

// A listener that throws when the attempt starts ends the attempt with the generic text; the
// view model is not left busy and the exception does not escape past the operation.
TEST_F(AuthViewModelTest, AListenerThrowingAtTheStartEndsTheAttempt) {
    struct Case {
        const char* label;
        std::function<QCoro::Task<void>()> start;
    };
    const std::vector<Case> cases = {
        {"password", [this] { return vm->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"),
                                               QStringLiteral("棠栖宠物")); }},
        {"QR code", [this] { return vm->showQr(QStringLiteral("棠栖宠物")); }},
    };
    for (const Case& c : cases) {
        bool thrown = false;
        // The slot runs directly inside the signal, so its exception travels back into the view
        // model's own code. It throws once per case and only while busy, which lets the signal
        // that ends the attempt go through.
        const auto connection = QObject::connect(vm.data(), &AuthViewModel::changed, [&] {
            if (vm->busy() && !thrown) {
                thrown = true;
                throw std::runtime_error("listener failed");
            }
        });
        EXPECT_NO_THROW(runTask(c.start())) << c.label;
        QObject::disconnect(connection);
        EXPECT_TRUE(thrown) << c.label;
        EXPECT_FALSE(vm->busy()) << c.label;
        EXPECT_EQ(vm->error(), kGenericFailureText) << c.label;
        // Leaves QR mode and returns to the password form before the next case.
        vm->showPassword();
    }
    // The start is signalled before the first request, so the exception stops both operations
    // before the organisation is looked up.
    EXPECT_EQ(backend.countOf(kTenantByName), 0);
}

// Storing the account is secondary: signIn() asserts that there is a session although the write
// throws, and the failure shows as a notice only.
TEST_F(AuthViewModelTest, UnrememberedAccountStillSignsIn) {
    store->failWrite = true;
    signIn();
    EXPECT_EQ(vm->notice(), AuthViewText::kRememberFailed);
    EXPECT_FALSE(vm->error());
}

TEST_F(AuthViewModelTest, SecondSignInWhileBusyIsIgnoredAndAStaleReplyIsDropped) {
    // The delay holds the first sign-in at its login request, which is long enough to try a second
    // one and then abandon the first.
    backend.script(kLogin, {FakeReply::data(tokens()).after(300ms)});
    auto first = vm->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"), QStringLiteral("棠栖宠物"));
    ASSERT_TRUE(backend.waitForRequests(kLogin, 1));
    runTask(vm->login(QStringLiteral("staff02"), QStringLiteral("pw-1234"), QStringLiteral("棠栖宠物")));
    EXPECT_EQ(vm->attempt(), 1u) << "ignored while busy";

    // Going back to the password form abandons the running attempt. The spy is created after this
    // call, so it counts only what the late reply causes.
    vm->showPassword();
    QSignalSpy changes(vm.data(), &AuthViewModel::changed);
    runTask(std::move(first));
    EXPECT_FALSE(vm->session());
    EXPECT_FALSE(vm->busy());
    EXPECT_FALSE(vm->error());
    EXPECT_EQ(changes.count(), 0) << "the abandoned attempt ends silently";
    EXPECT_FALSE(client->accessToken()) << "no half-made login is left in the client";
}

// Two pending replies and one confirmation must give exactly three polls. The confirmation carries
// the tokens itself, and from there the session is completed and the account remembered as after a
// password sign-in.
TEST_F(AuthViewModelTest, TicketIsPolledUntilConfirmed) {
    backend.script(kPollQr, {FakeReply::data({{"status", 0}}), FakeReply::data({{"status", 0}}),
                             FakeReply::data({{"status", 1}, {"login", tokens()}})});
    showTicket();
    EXPECT_TRUE(vm->qrMode());
    EXPECT_FALSE(vm->busy());
    EXPECT_EQ(vm->qr()->qrContent, QStringLiteral("movik://login?Ticket=Ab3xYz&Tenant=7"));
    EXPECT_EQ(vm->qrOrganization(), QStringLiteral("棠栖宠物"));
    EXPECT_TRUE(vm->isPollTimerActive());

    ASSERT_TRUE(spinUntil([&] { return vm->session() != nullptr; }));
    EXPECT_EQ(backend.countOf(kPollQr), 3);
    // Ticket and timer are gone once the session is there; a timer left running would go on asking
    // about a used ticket.
    EXPECT_FALSE(vm->qr());
    EXPECT_FALSE(vm->isPollTimerActive());
    EXPECT_TRUE(vm->qrMode()) << "the page comes back in the mode last used";
    const Json poll = backend.requestsTo(kPollQr).at(0).json();
    EXPECT_EQ(poll.at("qrcodeId"), "qr-1");
    EXPECT_EQ(poll.at("secret"), "s3cret");
    ASSERT_EQ(store->writes.size(), 1u);
    EXPECT_EQ(store->writes[0].second, QStringLiteral("棠栖宠物"));
}

TEST_F(AuthViewModelTest, ExpiredTicketStopsPollingAndKeepsThePanel) {
    showTicket();
    ASSERT_TRUE(backend.waitForRequests(kPollQr, 1));
    // The ticket lives 120 seconds, so 121 puts the clock just past its end. The view model finds
    // out by itself on a later tick, hence the wait.
    clock->advanceSeconds(121);
    ASSERT_TRUE(spinUntil([&] { return !vm->qr(); }));
    EXPECT_EQ(vm->error(), AuthViewText::kQrExpired);
    EXPECT_TRUE(vm->qrMode());
    EXPECT_FALSE(vm->isPollTimerActive());
    const int polls = backend.countOf(kPollQr);
    // At 40 ms per tick, 150 ms would hold three more polls if the timer were still running.
    spinFor(150ms);
    EXPECT_EQ(backend.countOf(kPollQr), polls);

    // Refreshing makes a new ticket under a new attempt.
    const quint64 before = vm->attempt();
    showTicket();
    EXPECT_GT(vm->attempt(), before);
    EXPECT_FALSE(vm->error());
    EXPECT_EQ(backend.countOf(kCreateQr), 2);
}

// Status 2 is neither pending (0) nor confirmed (1). An unknown status ends the ticket with an
// error instead of being polled again, while the panel stays open.
TEST_F(AuthViewModelTest, FailedPollEndsTheTicket) {
    backend.script(kPollQr, {FakeReply::data({{"status", 2}})});
    showTicket();
    ASSERT_TRUE(spinUntil([&] { return vm->error().has_value(); }));
    EXPECT_EQ(vm->error(), AuthText::kQrStatusUnknown);
    EXPECT_FALSE(vm->qr());
    EXPECT_FALSE(vm->isPollTimerActive());
    EXPECT_TRUE(vm->qrMode());
}

TEST_F(AuthViewModelTest, SlowPollIsNeverOverlapped) {
    // With a reply after 400 ms and a tick each 40 ms, about five ticks fall into the 200 ms wait
    // below, and none may send a second poll.
    backend.script(kPollQr, {FakeReply::data({{"status", 0}}).after(400ms)});
    showTicket();
    ASSERT_TRUE(backend.waitForRequests(kPollQr, 1));
    EXPECT_TRUE(vm->polling());
    spinFor(200ms); // several ticks fall while the first poll is in flight
    EXPECT_EQ(backend.countOf(kPollQr), 1);
    // The second request shows that polling resumes once the slow reply is in, so skipped ticks do
    // not end it.
    ASSERT_TRUE(backend.waitForRequests(kPollQr, 2));
}

// The two failures differ in the mode they leave: a blank account is refused before QR mode is
// entered, while a failed creation keeps the panel open with the error on it.
TEST_F(AuthViewModelTest, QrNeedsAnOrganizationAndReportsCreationFailures) {
    runTask(vm->showQr(QStringLiteral("   ")));
    EXPECT_EQ(vm->error(), AuthViewText::kQrNeedsOrganization);
    EXPECT_FALSE(vm->qrMode());
    EXPECT_TRUE(backend.requests().empty());

    // This ticket has an id but no secret and no content, so it breaks the expected form of the
    // reply and must not be shown in part.
    backend.script(kCreateQr, {FakeReply::data({{"qrcodeId", "qr-1"}})});
    runTask(vm->showQr(QStringLiteral("棠栖宠物")));
    EXPECT_EQ(vm->error(), kContractTextMissing);
    EXPECT_TRUE(vm->qrMode());
    EXPECT_FALSE(vm->qr());
    EXPECT_FALSE(vm->busy());
    EXPECT_FALSE(vm->isPollTimerActive());
}

TEST_F(AuthViewModelTest, EditingTheOrganizationAbandonsTheTicket) {
    showTicket();
    QSignalSpy changes(vm.data(), &AuthViewModel::changed);
    vm->changeOrganization(QStringLiteral("棠栖宠物医院"));
    // Mode, ticket and organisation are all reset under a single signal, so a listener does not
    // see a half-reset state.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(vm->qrMode());
    EXPECT_FALSE(vm->qr());
    EXPECT_FALSE(vm->qrOrganization());
    EXPECT_FALSE(vm->isPollTimerActive());
    EXPECT_EQ(vm->organizationAccount(), QStringLiteral("棠栖宠物医院"));

    // Outside QR mode an edit is only noted.
    vm->changeOrganization(QStringLiteral("棠栖"));
    EXPECT_EQ(changes.count(), 1);
}

// A confirmation held back for 300 ms arrives after a password sign-in has already failed. It must
// neither create a session nor clear the error of the newer attempt.
TEST_F(AuthViewModelTest, PasswordSignInDuringPollingIgnoresALateConfirmation) {
    backend.script(kPollQr, {FakeReply::data({{"status", 1}, {"login", tokens()}}).after(300ms)});
    showTicket();
    ASSERT_TRUE(backend.waitForRequests(kPollQr, 1));
    // Scripted only now, so that the ticket above was still made with the fixture's replies.
    backend.script(kTenantByName, {FakeReply::envelope(0, QString())});
    runTask(vm->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"), QStringLiteral("别家组织")));
    EXPECT_FALSE(vm->isPollTimerActive());

    // polling() stays true until the late reply has been dealt with. The further 50 ms cover one
    // more 40 ms tick, so a timer started again by mistake would raise the poll count.
    ASSERT_TRUE(spinUntil([&] { return !vm->polling(); }));
    spinFor(50ms);
    EXPECT_FALSE(vm->session());
    EXPECT_EQ(vm->error(), AuthText::kOrganizationNotFound);
    EXPECT_EQ(backend.countOf(kPollQr), 1);
}

// Entering the experience mode drops the ticket and clears the tokens in the client, since
// otherwise an experience session would run with live credentials. The QR mode itself is kept.
TEST_F(AuthViewModelTest, ExperienceEntryAbandonsSignInAndKeepsTheMode) {
    showTicket();
    client->setTokens(tokens()); // as a confirmation in flight would leave them

    vm->enterExperience();
    ASSERT_TRUE(vm->session());
    EXPECT_TRUE(vm->session()->isExperience());
    EXPECT_TRUE(vm->qrMode());
    EXPECT_FALSE(vm->qr());
    EXPECT_FALSE(vm->isPollTimerActive());
    EXPECT_FALSE(vm->error());
    EXPECT_FALSE(client->accessToken());
}

// An experience session has nothing to revoke at the back end, so signing out is purely local and
// ends without an error.
TEST_F(AuthViewModelTest, ExperienceSignOutSendsNothing) {
    vm->enterExperience();
    runTask(vm->logout());
    EXPECT_FALSE(vm->session());
    EXPECT_FALSE(vm->error());
    EXPECT_EQ(backend.countOf(kLogout), 0);
}

TEST_F(AuthViewModelTest, LiveSignOutIsLocalAtOnceAndReportsAnUnconfirmedRevocation) {
    signIn();
    backend.script(kLogout, {FakeReply::dropped()});
    QSignalSpy changes(vm.data(), &AuthViewModel::changed);
    // logout() ends the session and signals before it first suspends, so both checks hold while
    // the task is still unfinished.
    auto signingOut = vm->logout();
    EXPECT_FALSE(vm->session()) << "signed out before anything is sent back";
    EXPECT_EQ(changes.count(), 1);
    runTask(std::move(signingOut));
    EXPECT_EQ(vm->error(), AuthViewText::kRevocationUnconfirmed);
    EXPECT_EQ(changes.count(), 2);
    // The local session is already gone by then, yet the request must still carry its access
    // token, or the back end could not tell what to revoke.
    EXPECT_EQ(backend.requestsTo(kLogout).at(0).header("Authorization"), "Bearer access-1");
}

// The old session's revocation fails 300 ms later, after a newer sign-in has put up its own error.
// The late failure is swallowed without a signal, so the user keeps the message that belongs to
// the latest action.
TEST_F(AuthViewModelTest, LateRevocationFailureKeepsTheErrorOfANewerAttempt) {
    signIn();
    backend.script(kLogout, {FakeReply::dropped().after(300ms)});
    auto signingOut = vm->logout();
    backend.script(kTenantByName, {FakeReply::envelope(0, QString())});
    runTask(vm->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"), QStringLiteral("无此组织")));
    ASSERT_EQ(vm->error(), AuthText::kOrganizationNotFound);

    QSignalSpy changes(vm.data(), &AuthViewModel::changed);
    runTask(std::move(signingOut));
    EXPECT_EQ(vm->error(), AuthText::kOrganizationNotFound);
    EXPECT_EQ(changes.count(), 0);
}

// Expiry leaves the user signed out with an explanation, and it does so at once, without a task to
// wait for.
TEST_F(AuthViewModelTest, ExpiryEndsTheSession) {
    signIn();
    vm->expire();
    EXPECT_FALSE(vm->session());
    EXPECT_FALSE(vm->busy());
    EXPECT_EQ(vm->error(), AuthViewText::kLoginExpired);
}

TEST_F(AuthViewModelTest, DisposalDropsEveryLaterResult) {
    backend.script(kLogin, {FakeReply::data(tokens()).after(200ms)});
    auto signingIn = vm->login(QStringLiteral("staff01"), QStringLiteral("pw-1234"), QStringLiteral("棠栖宠物"));
    ASSERT_TRUE(backend.waitForRequests(kLogin, 1));
    QSignalSpy changes(vm.data(), &AuthViewModel::changed);
    // Disposed while the login reply is still 200 ms away. The task is run to its end afterwards
    // and must finish without a signal and without storing the account.
    vm->dispose();
    vm->expire();
    EXPECT_TRUE(vm->disposed());
    EXPECT_FALSE(vm->error()) << "expiry after disposal does nothing";
    runTask(std::move(signingIn));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(store->writes.empty());
    // Deletion follows later through the event loop, so the pointer is awaited and not checked at
    // once.
    ASSERT_TRUE(spinUntil([&] { return vm.isNull(); }));
}

} // namespace
