/*
 * Runs the sign-in repository and its client against a scripted fake back end and checks the
 * returned session or failure, the requests sent and the tokens left in the client. A sign-in is a
 * chain of three requests: login (or a confirmed QR poll) gives the tokens, then permission info
 * and context are fetched with them, and only the complete set makes a Session. Tests script a
 * reply for each path first, then start a task and finish it with runTask or failureOf. Overtaking
 * is tested by delaying a reply and changing the repository's state meanwhile: the older task must
 * fail with kStateChanged and must not disturb what came after it.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_auth_repository.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// The paths serve both as keys for scripting replies and as the expected paths of recorded
// requests, so they are converted to QString once.
const QString kTenantByName = QString::fromLatin1(BackendPath::kTenantIdByName);
const QString kLogin = QString::fromLatin1(BackendPath::kLogin);
const QString kCreateQr = QString::fromLatin1(BackendPath::kCreateQrCode);
const QString kPollQr = QString::fromLatin1(BackendPath::kQrCodeLogin);
const QString kPermissionInfo = QString::fromLatin1(BackendPath::kPermissionInfo);
const QString kContext = QString::fromLatin1(BackendPath::kContext);
const QString kLogout = QString::fromLatin1(BackendPath::kLogout);

// Only the access token varies between tests, because it is the one that shows which login the
// client ended up with.
Json tokens(const char* access, const char* refresh = "refresh-1") {
    return Json{{"accessToken", access}, {"refreshToken", refresh}};
}

// The default user id equals the adminUserId in context(), so both replies describe one operator.
// Passing something other than a list as permissions gives a malformed reply.
Json permissionInfo(Json permissions = Json::array({"movik:cashier:query", "trade:order:query"})) {
    return Json{{"user", {{"id", 1001}, {"deptId", 12}}}, {"permissions", std::move(permissions)}};
}

// The id is a Json, not a string, so that callers can send it as an integer, a text or a real: 11
// and "13" are both accepted ids, 1.5 is not.
Json store(Json id, const char* name, const char* status) {
    return Json{{"id", std::move(id)}, {"merchantId", "M-1"}, {"name", name}, {"address", "滨江路 8 号"},
                {"status", status}};
}

// Three stores, the middle one closed.
Json context(Json stores = Json::array({store(11, "云朵店", "OPEN"), store("12", "星河店", "CLOSED"),
                                        store("13", "湖畔店", "OPEN")})) {
    return Json{{"adminUserId", 1001}, {"displayName", "宋小米"}, {"stores", std::move(stores)}};
}

// The password begins with a blank and holds a plus sign, so that trimming or form encoding would
// show in the recorded body.
LoginRequest request(QString tenantId = QStringLiteral("7")) {
    return LoginRequest{QStringLiteral("staff01"), QStringLiteral(" pw+1"), std::move(tenantId)};
}

// The expiry time is left empty; the polls in this file go through all the same, so pollQr does
// not depend on it.
LoginQr ticket() {
    return LoginQr{QStringLiteral("qr-1"), QStringLiteral("s3cret"), QStringLiteral("movik://login/qr-1"), {}};
}

// Members are initialised in the order they are declared: the client needs the back end's address,
// and the repository needs the client and the clock. Moving one of them up would use a member that
// is not built yet.
class AuthRepository : public ::testing::Test {
protected:
    FakeBackend backend;
    // The two seconds are the client's time limit. Delays of 200 or 300 ms in the tests stay well
    // below it, and the 3 s reply in the logout test goes past it.
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    // A clock that stands still lets the expiry of a QR ticket be compared exactly.
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(QDateTime(QDate(2026, 1, 9), QTime(10, 0)));
    std::shared_ptr<TarnelAuthRepository> repository = TarnelAuthRepository::create(client, clock);

    // Scripts one good reply for each step of a sign-in. A test that needs a different step
    // scripts that path again afterwards, and relies on the later script taking the place of the
    // earlier one.
    void scriptSignIn(Json permissions = permissionInfo(), Json contextReply = context()) {
        backend.script(kLogin, {FakeReply::data(tokens("access-1"))});
        backend.script(kPermissionInfo, {FakeReply::data(permissions)});
        backend.script(kContext, {FakeReply::data(contextReply)});
    }

    // Signs in, so that the client holds tokens.
    SessionPtr signIn() {
        // The replies are scripted anew on each call, so a test can sign in several times, as the
        // logout loop does.
        scriptSignIn();
        return runTask(repository->login(request()));
    }

    // Either token alone counts as a login, so a half-finished clean-up that leaves just one of
    // them is noticed.
    bool holdsTokens() const { return client->accessToken().has_value() || client->hasRefreshToken(); }
};

} // namespace

TEST(AuthSession, PermissionRule) {
    // The wildcard covers the warehouse and cashier permissions and is enough for selling, but
    // payOrderQuery must be listed under its own name.
    const Session wildcard(SessionMode::live, {}, {}, {QStringLiteral("*:*:*")});
    EXPECT_TRUE(wildcard.has(Permission::warehouseQuery));
    EXPECT_TRUE(wildcard.has(Permission::cashierOrderCreate));
    EXPECT_TRUE(wildcard.canSell());
    EXPECT_FALSE(wildcard.has(Permission::payOrderQuery)) << "granted only by itself";

    // Here payOrderQuery is listed itself and is granted. cashierQuery alone does not make
    // canSell() true, so selling needs more than reading cashier orders.
    const Session own(SessionMode::live, {}, {},
                      {QStringLiteral("pay:order:query"), QStringLiteral("movik:cashier:query")});
    EXPECT_TRUE(own.has(Permission::payOrderQuery));
    EXPECT_TRUE(own.has(Permission::cashierQuery));
    EXPECT_FALSE(own.has(Permission::onlineQuery));
    EXPECT_FALSE(own.canSell());

    // An experience session holds a text that matches none of the permissions asked for, so each
    // of them is denied.
    const Session experience(SessionMode::experience, {}, {}, {QStringLiteral("experience")});
    for (const QStringView permission : {Permission::warehouseQuery, Permission::payOrderQuery,
                                         Permission::onlineQuery, Permission::cashierQuery}) {
        EXPECT_FALSE(experience.has(permission)) << permission.toString().toStdString();
    }
    EXPECT_EQ(sessionModeText(SessionMode::live), QStringLiteral("SessionMode.live"));
    EXPECT_EQ(sessionModeText(SessionMode::experience), QStringLiteral("SessionMode.experience"));
}

TEST_F(AuthRepository, OrganizationNameIsSentTrimmedWithoutToken) {
    // Signing in first gives the client a token and tenant 7. Without that, the missing
    // Authorization header checked below would prove nothing.
    signIn();
    backend.script(kTenantByName, {FakeReply::data(42)});

    // Blanks and the tab at the ends go, while the blank and the plus inside stay. The plus has to
    // be percent-encoded in the query, since a bare one may be read as a blank.
    EXPECT_EQ(runTask(repository->resolveOrganization(QStringLiteral("  棠栖 宠物+医院 \t"))), QStringLiteral("42"));

    const auto sent = backend.requestsTo(kTenantByName);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].queryValue(QStringLiteral("name")), QStringLiteral("棠栖 宠物+医院"));
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
    EXPECT_EQ(sent[0].header("tenant-id"), "7") << "whatever tenant the client holds";
}

TEST_F(AuthRepository, BlankOrganizationNameFailsBeforeAnyRequest) {
    // A null text, blanks, and other white space all count as empty once trimmed, so the failure
    // comes from the repository itself and nothing is sent.
    for (const QString& name : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")}) {
        EXPECT_EQ(failureOf(repository->resolveOrganization(name)).message(), AuthText::kOrganizationEmpty);
    }
    EXPECT_TRUE(backend.requests().empty());
}

// The reply passes two checks with texts of their own. First it must be an id at all, an integer
// or a non-empty text, or kContractIdMissing results. Then it must be a positive decimal number
// without leading zeros, or kOrganizationInvalid results. So 1.0 fails the first check and "012"
// the second, while null means that no organization was found. 9007199254740993 is 2^53 + 1, which
// a double would turn into ...992.
TEST_F(AuthRepository, TenantIdReply) {
    struct Case {
        const char* what;
        Json data;
        QString tenantId; // empty: refused with `failure`
        QString failure;
    };
    const std::vector<Case> cases = {
        {"integer", 42, QStringLiteral("42"), {}},
        {"text", "42", QStringLiteral("42"), {}},
        {"beyond 2^53", "9007199254740993", QStringLiteral("9007199254740993"), {}},
        {"zero text", "0", {}, AuthText::kOrganizationInvalid},
        {"zero", 0, {}, AuthText::kOrganizationInvalid},
        {"leading zero", "012", {}, AuthText::kOrganizationInvalid},
        {"negative", -1, {}, AuthText::kOrganizationInvalid},
        {"blank inside", "4 2", {}, AuthText::kOrganizationInvalid},
        {"real", 1.0, {}, kContractIdMissing},
        {"empty text", "", {}, kContractIdMissing},
        {"object", Json{{"id", 42}}, {}, kContractIdMissing},
        {"null", nullptr, {}, AuthText::kOrganizationNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend.script(kTenantByName, {FakeReply::data(c.data)});
        // The task is moved into whichever helper finishes it, so it is started once, before the
        // expected outcome is chosen.
        auto task = repository->resolveOrganization(QStringLiteral("棠栖"));
        if (c.tenantId.isEmpty()) {
            const AppFailure failure = failureOf(std::move(task));
            EXPECT_EQ(failure.message(), c.failure);
            EXPECT_FALSE(failure.code().has_value());
        } else {
            EXPECT_EQ(runTask(std::move(task)), c.tenantId);
        }
    }
    // No "data" key at all reads as null.
    backend.script(kTenantByName, {FakeReply::envelope(0, QString())});
    EXPECT_EQ(failureOf(repository->resolveOrganization(QStringLiteral("棠栖"))).message(),
              AuthText::kOrganizationNotFound);
}

TEST_F(AuthRepository, ResolveOvertakenBySignOutFails) {
    backend.script(kTenantByName, {FakeReply::data(42).after(200ms)});
    backend.script(kLogout, {FakeReply::data(true)});
    // The call must note the repository's state at once, not when the task is waited for;
    // otherwise the invalidate() on the next line would already be part of that state and the late
    // reply would be accepted.
    auto pending = repository->resolveOrganization(QStringLiteral("棠栖"));
    repository->invalidate();
    EXPECT_EQ(failureOf(std::move(pending)).message(), AuthText::kStateChanged);
}

TEST_F(AuthRepository, PasswordSignInBuildsTheSession) {
    const SessionPtr session = signIn();

    ASSERT_TRUE(session);
    EXPECT_EQ(session->mode(), SessionMode::live);
    EXPECT_EQ(session->operatorIdentity().id, QStringLiteral("1001"));
    EXPECT_EQ(session->operatorIdentity().displayName, QStringLiteral("宋小米"));
    // No reply carries a role; the repository supplies this text itself.
    EXPECT_EQ(session->operatorIdentity().role, QStringLiteral("门店员工"));
    ASSERT_EQ(session->stores().size(), 2) << "the closed store is left out";
    // Store ids become texts whether sent as the integer 11 or the text "13", and the open stores
    // keep the order of the reply: 11, 12 (closed), 13 gives 11, 13.
    EXPECT_EQ(session->stores()[0].id, QStringLiteral("11"));
    EXPECT_EQ(session->stores()[0].merchantId, QStringLiteral("M-1"));
    EXPECT_EQ(session->stores()[0].name, QStringLiteral("云朵店"));
    EXPECT_EQ(session->stores()[0].address, QStringLiteral("滨江路 8 号"));
    EXPECT_TRUE(session->stores()[0].open);
    EXPECT_EQ(session->stores()[1].id, QStringLiteral("13"));
    EXPECT_EQ(session->permissions(),
              (QSet<QString>{QStringLiteral("movik:cashier:query"), QStringLiteral("trade:order:query")}));

    EXPECT_EQ(client->tenantId(), QStringLiteral("7"));
    EXPECT_EQ(client->accessToken(), QStringLiteral("access-1"));

    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The order is fixed: the two later requests need the access token from the login reply, and
    // login itself goes out without one. The tenant travels in the header, not in the body.
    EXPECT_EQ(requests[0].path, kLogin);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("tenant-id"), "7");
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
    EXPECT_EQ(requests[0].body, R"({"username":"staff01","password":" pw+1"})") << "sent as typed, in order";
    EXPECT_EQ(requests[1].path, kPermissionInfo);
    EXPECT_EQ(requests[2].path, kContext);
    for (int i : {1, 2}) {
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer access-1");
        EXPECT_EQ(requests[i].header("tenant-id"), "7");
    }
}

TEST_F(AuthRepository, InvalidTenantIdFailsBeforeAnyRequestAndKeepsTheLogin) {
    // The earlier login is what must survive: a refused tenant id may not advance the generation,
    // change the tenant or drop the tokens. The check therefore has to come before any of these
    // steps.
    signIn();
    const quint64 generation = repository->generation();
    const int sent = static_cast<int>(backend.requests().size());
    // Unlike the organization name, a tenant id is not trimmed, so " 7" is refused. "7\n" matters
    // because a pattern that ends in a plain $ also matches before a final line break.
    for (const QString& tenantId : {QString(), QStringLiteral("0"), QStringLiteral("012"), QStringLiteral("-3"),
                                   QStringLiteral(" 7"), QStringLiteral("7\n"), QStringLiteral("七")}) {
        EXPECT_EQ(failureOf(repository->login(request(tenantId))).message(), AuthText::kInvalidTenantId);
        EXPECT_EQ(failureOf(repository->createQr(tenantId)).message(), AuthText::kInvalidTenantId);
    }
    EXPECT_EQ(static_cast<int>(backend.requests().size()), sent);
    EXPECT_EQ(repository->generation(), generation);
    EXPECT_EQ(client->tenantId(), QStringLiteral("7"));
    EXPECT_TRUE(holdsTokens());
}

// Every malformed reply fails the sign-in with its contract text and leaves no tokens behind.
TEST_F(AuthRepository, MalformedSignInRepliesLeaveNoHalfMadeLogin) {
    // Each variant spoils one field of an otherwise good reply, so the expected text can only come
    // from that field.
    Json storeWithoutName = store(14, "x", "OPEN");
    storeWithoutName.erase("name");
    Json closedWithoutAddress = store(15, "y", "CLOSED");
    closedWithoutAddress.erase("address");
    Json contextWithoutName = context();
    contextWithoutName.erase("displayName");
    Json userWithEmptyDept = permissionInfo();
    userWithEmptyDept["user"]["deptId"] = "";
    Json userWithoutDept = permissionInfo();
    userWithoutDept["user"]["deptId"] = nullptr;

    // The replies are taken in the order login, permission info, context, and each row breaks one
    // of them. A single bad entry refuses the whole reply: the number 7 among the permissions is
    // not skipped, and a closed store is checked before it is left out. In the rows where the
    // later replies are at fault the tokens are already stored, so failing must also clear them.
    struct Case {
        const char* what;
        Json login;
        Json permissions;
        Json context;
        QString failure;
    };
    const std::vector<Case> cases = {
        {"store without name", tokens("a"), permissionInfo(), context(Json::array({store(11, "云朵店", "OPEN"), storeWithoutName})),
         kContractTextMissing},
        {"malformed closed store", tokens("a"), permissionInfo(), context(Json::array({closedWithoutAddress})),
         kContractTextMissing},
        {"store not an object", tokens("a"), permissionInfo(), context(Json::array({"11"})), kContractNotObject},
        {"store id real", tokens("a"), permissionInfo(), context(Json::array({store(1.5, "z", "OPEN")})),
         kContractIdMissing},
        {"stores missing", tokens("a"), permissionInfo(), Json{{"adminUserId", 1}, {"displayName", "x"}},
         kContractListMissing},
        {"number among permissions", tokens("a"), permissionInfo(Json::array({"movik:cashier:query", 7})), context(),
         kContractTextMissing},
        {"permissions not a list", tokens("a"), permissionInfo("movik:cashier:query"), context(), kContractListMissing},
        {"user missing", tokens("a"), Json{{"permissions", Json::array()}}, context(), kContractNotObject},
        {"empty dept id", tokens("a"), userWithEmptyDept, context(), kContractIdMissing},
        {"admin user id missing", tokens("a"), permissionInfo(), Json{{"displayName", "x"}, {"stores", Json::array()}},
         kContractIdMissing},
        {"display name missing", tokens("a"), permissionInfo(), contextWithoutName, kContractTextMissing},
        {"context not an object", tokens("a"), permissionInfo(), Json::array(), kContractNotObject},
        {"permission info not an object", tokens("a"), Json("x"), context(), kContractNotObject},
        // setTokens stores the access token before it refuses the refresh token.
        {"refresh token missing", Json{{"accessToken", "a"}}, permissionInfo(), context(), kContractTextMissing},
        {"access token not a text", Json{{"accessToken", 5}, {"refreshToken", "r"}}, permissionInfo(), context(),
         kContractTextMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three paths are scripted in each round, even if the sign-in stops earlier, so that
        // no reply of the previous row is left to be used.
        backend.script(kLogin, {FakeReply::data(c.login)});
        backend.script(kPermissionInfo, {FakeReply::data(c.permissions)});
        backend.script(kContext, {FakeReply::data(c.context)});
        const AppFailure failure = failureOf(repository->login(request()));
        EXPECT_EQ(failure.message(), c.failure);
        EXPECT_FALSE(holdsTokens());
    }

    // A null dept id is fine.
    scriptSignIn(userWithoutDept);
    // This also shows that the failed attempts before it do not keep the same repository from
    // signing in.
    EXPECT_TRUE(runTask(repository->login(request())));
}

TEST_F(AuthRepository, BackEndFailureDuringSignInClearsTheTokens) {
    scriptSignIn();
    // The failure is placed at the last step, when the client has held the new tokens for two
    // requests. They must go, or the client would look signed in without a session.
    backend.script(kContext, {FakeReply::raw(503, "busy")});
    EXPECT_EQ(failureOf(repository->login(request())).message(), ClientText::kServerBusySafe);
    EXPECT_FALSE(holdsTokens());

    backend.script(kLogin, {FakeReply::data(Json::array())});
    EXPECT_EQ(failureOf(repository->login(request())).message(), kContractNotObject);
    // The one request counted here belongs to the first attempt; the second stops at its malformed
    // login reply and asks for nothing more.
    EXPECT_EQ(backend.countOf(kPermissionInfo), 1);
}

TEST_F(AuthRepository, StaleAttemptOvertakenByANewerOne) {
    // The replies are handed out in turn: the older attempt takes access-old and the delayed
    // permission info, the newer one takes the second of each. A single context reply is enough,
    // because the older attempt is overtaken before it asks.
    backend.script(kLogin, {FakeReply::data(tokens("access-old")), FakeReply::data(tokens("access-new"))});
    backend.script(kPermissionInfo, {FakeReply::data(permissionInfo()).after(300ms), FakeReply::data(permissionInfo())});
    backend.script(kContext, {FakeReply::data(context())});

    auto older = repository->login(request(QStringLiteral("7")));
    // Waiting for this request makes sure that the older attempt has used up the first login
    // reply. Without the wait the two attempts could receive each other's tokens.
    ASSERT_TRUE(backend.waitForRequests(kPermissionInfo, 1));
    const SessionPtr newer = runTask(repository->login(request(QStringLiteral("8"))));
    ASSERT_TRUE(newer);

    // The older task is finished before the tokens are looked at, so its failure handling has
    // already run and would have shown if it cleared the newer login.
    EXPECT_EQ(failureOf(std::move(older)).message(), AuthText::kStateChanged);
    EXPECT_EQ(client->accessToken(), QStringLiteral("access-new")) << "the newer attempt keeps its tokens";
    EXPECT_EQ(client->tenantId(), QStringLiteral("8"));
}

TEST_F(AuthRepository, InvalidateAbandonsTheSignInUnderWay) {
    scriptSignIn();
    backend.script(kContext, {FakeReply::data(context()).after(300ms)});
    auto pending = repository->login(request());
    // Once the context request has arrived, the login reply has been handled and the tokens are
    // stored, so invalidate() has something to drop.
    ASSERT_TRUE(backend.waitForRequests(kContext, 1));
    repository->invalidate();
    EXPECT_EQ(failureOf(std::move(pending)).message(), AuthText::kStateChanged);
    EXPECT_FALSE(holdsTokens());
}

TEST_F(AuthRepository, CreateQrTicket) {
    // The login belongs to tenant 7 and the ticket is asked for tenant 9, so the old tokens must
    // be dropped before the request is sent; it therefore carries no Authorization header.
    signIn();
    backend.script(kCreateQr,
                   {FakeReply::data({{"qrcodeId", "qr-9"}, {"secret", "s"}, {"qrContent", "movik://qr-9"}, {"expiresIn", 120}})});

    const LoginQr qr = runTask(repository->createQr(QStringLiteral("9")));
    EXPECT_EQ(qr.qrcodeId, QStringLiteral("qr-9"));
    EXPECT_EQ(qr.secret, QStringLiteral("s"));
    EXPECT_EQ(qr.qrContent, QStringLiteral("movik://qr-9"));
    // The back end sends a duration, which is added to the clock's time: 10:00:00 plus 120 seconds
    // gives 10:02:00.
    EXPECT_EQ(qr.expiresAt, clock->now().addSecs(120));

    EXPECT_FALSE(holdsTokens()) << "a new tenant starts without the old login";
    EXPECT_EQ(client->tenantId(), QStringLiteral("9"));
    const auto sent = backend.requestsTo(kCreateQr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "{}");
    EXPECT_EQ(sent[0].header("tenant-id"), "9");
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
}

TEST_F(AuthRepository, MalformedQrTicket) {
    const Json good{{"qrcodeId", "q"}, {"secret", "s"}, {"qrContent", "c"}, {"expiresIn", 60}};
    struct Case {
        const char* what;
        Json data;
        QString failure;
    };
    // Both helpers change a copy, so the good ticket stays as it is for the following rows.
    auto without = [&](const char* key) {
        Json data = good;
        data.erase(key);
        return data;
    };
    auto with = [&](const char* key, Json value) {
        Json data = good;
        data[key] = std::move(value);
        return data;
    };
    const std::vector<Case> cases = {
        {"not an object", Json::array(), kContractNotObject},
        // The texts come before the number, whatever the order of the keys.
        {"bad expiresIn and no qrcodeId", Json{{"expiresIn", "60"}, {"secret", "s"}, {"qrContent", "c"}},
         kContractTextMissing},
        {"qrcodeId missing", without("qrcodeId"), kContractTextMissing},
        {"secret a number", with("secret", 5), kContractTextMissing},
        {"qrContent missing", without("qrContent"), kContractTextMissing},
        {"expiresIn a text", with("expiresIn", "60"), kContractNumberMissing},
        {"expiresIn real", with("expiresIn", 60.5), kContractNumberMissing},
    };
    // expiresIn must be an integer: neither the text "60" nor the real 60.5 is converted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend.script(kCreateQr, {FakeReply::data(c.data)});
        EXPECT_EQ(failureOf(repository->createQr(QStringLiteral("9"))).message(), c.failure);
    }
}

// The status decides the result of a poll: 0 gives a null session and the caller may poll again, 1
// carries the login and continues like a password sign-in, and other integers fail as unknown.
TEST_F(AuthRepository, PollQrStates) {
    backend.script(kPollQr, {FakeReply::data({{"status", 0}})});
    EXPECT_FALSE(runTask(repository->pollQr(ticket())));
    EXPECT_FALSE(holdsTokens());
    EXPECT_EQ(backend.requests().size(), 1u) << "still waiting: nothing else happens";
    const auto poll = backend.requestsTo(kPollQr).at(0);
    EXPECT_EQ(poll.method, "POST");
    EXPECT_EQ(poll.body, R"({"qrcodeId":"qr-1","secret":"s3cret"})");
    EXPECT_FALSE(poll.hasHeader("Authorization"));

    for (const Json& status : {Json{{"status", 2}}, Json{{"status", -1}}}) {
        backend.script(kPollQr, {FakeReply::data(status)});
        EXPECT_EQ(failureOf(repository->pollQr(ticket())).message(), AuthText::kQrStatusUnknown);
    }
    // A status must be a JSON integer. 1.0 is refused although it equals 1, and so is a missing
    // status, before any meaning is given to it.
    for (const Json& malformed : {Json{{"status", "1"}}, Json::object(), Json{{"status", 1.0}}}) {
        backend.script(kPollQr, {FakeReply::data(malformed)});
        EXPECT_EQ(failureOf(repository->pollQr(ticket())).message(), kContractNumberMissing);
    }
    // The login part is read once the status is 1; the waiting reply above has none and is still
    // accepted.
    backend.script(kPollQr, {FakeReply::data({{"status", 1}, {"login", "token"}})});
    EXPECT_EQ(failureOf(repository->pollQr(ticket())).message(), kContractNotObject);

    backend.script(kPollQr, {FakeReply::data({{"status", 1}, {"login", tokens("access-qr")}})});
    backend.script(kPermissionInfo, {FakeReply::data(permissionInfo())});
    backend.script(kContext, {FakeReply::data(context())});
    const SessionPtr session = runTask(repository->pollQr(ticket()));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->stores().size(), 2);
    EXPECT_EQ(client->accessToken(), QStringLiteral("access-qr"));
    // The first context request is the one of the confirmed poll, as none of the earlier polls got
    // that far. It already carries the token from the QR reply.
    EXPECT_EQ(backend.requestsTo(kContext).at(0).header("Authorization"), "Bearer access-qr");
}

TEST_F(AuthRepository, ConfirmationOfAnAbandonedTicketIsRefused) {
    // The reply confirms the ticket, but arrives after the ticket has been given up. Its tokens
    // must not be kept, and the sign-in must not go on to the permission info.
    backend.script(kPollQr, {FakeReply::data({{"status", 1}, {"login", tokens("access-qr")}}).after(200ms)});
    auto pending = repository->pollQr(ticket());
    ASSERT_TRUE(backend.waitForRequests(kPollQr, 1));
    repository->invalidate();
    EXPECT_EQ(failureOf(std::move(pending)).message(), AuthText::kStateChanged);
    EXPECT_FALSE(holdsTokens());
    EXPECT_EQ(backend.countOf(kPermissionInfo), 0);
}

TEST_F(AuthRepository, LogoutRevokesWithTheTokenItHad) {
    signIn();
    const quint64 generation = repository->generation();
    // Logout has to take the access token before it clears the client, since the request must
    // still carry it for the back end to revoke.
    backend.script(kLogout, {FakeReply::data(true)});

    runTask(repository->logout());

    const auto sent = backend.requestsTo(kLogout);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer access-1");
    EXPECT_FALSE(holdsTokens());
    // The higher generation is what makes tasks started before the logout fail when they resume.
    EXPECT_GT(repository->generation(), generation);
}

TEST_F(AuthRepository, LogoutClearsTheTokensAtOnce) {
    signIn();
    backend.script(kLogout, {FakeReply::data(true).after(200ms)});
    auto pending = repository->logout();
    EXPECT_FALSE(holdsTokens()) << "before the reply";
    // The task is run to its end, so that no request is pending when the fixture goes away, and
    // the late reply is shown to cause no failure.
    runTask(std::move(pending));
}

// Signing out locally does not depend on the back end: the tokens go at once, and the caller still
// learns that the request failed. The second row waits 3 s against the client's limit of 2 s.
TEST_F(AuthRepository, LogoutWhileTheBackEndIsDown) {
    struct Case {
        const char* what;
        FakeReply reply;
        QString failure;
    };
    const std::vector<Case> cases = {
        {"connection dropped", FakeReply::dropped(), ClientText::kTransportUnsafe},
        {"no reply in time", FakeReply::data(true).after(3s), ClientText::kTimeoutUnsafe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs a new login, because the logout of the previous one removed the tokens
        // and the check below would hold without doing anything.
        signIn();
        backend.script(kLogout, {c.reply});
        auto pending = repository->logout();
        EXPECT_FALSE(holdsTokens());
        EXPECT_EQ(failureOf(std::move(pending)).message(), c.failure);
    }
}

TEST_F(AuthRepository, LogoutDuringSignInAbandonsIt) {
    scriptSignIn();
    backend.script(kPermissionInfo, {FakeReply::data(permissionInfo()).after(300ms)});
    backend.script(kLogout, {FakeReply::data(true)});
    auto pending = repository->login(request());
    // At this point the sign-in has stored its tokens and waits for the permission info, so the
    // logout meets a login without a session. When the delayed reply comes, the sign-in must not
    // finish.
    ASSERT_TRUE(backend.waitForRequests(kPermissionInfo, 1));
    runTask(repository->logout());
    EXPECT_EQ(failureOf(std::move(pending)).message(), AuthText::kStateChanged);
    EXPECT_FALSE(holdsTokens());
}

TEST_F(AuthRepository, CloseEndsTheClient) {
    signIn();
    repository->close();
    EXPECT_FALSE(holdsTokens());
    // A good reply is ready, so the failure below comes from the closed client and not from a
    // missing script.
    backend.script(kTenantByName, {FakeReply::data(42)});
    EXPECT_EQ(failureOf(repository->resolveOrganization(QStringLiteral("棠栖"))).message(),
              ClientText::kTransportSafe);
}
