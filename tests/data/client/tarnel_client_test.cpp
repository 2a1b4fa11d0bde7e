/*
 * Runs the client against a scripted local back end and checks both what goes over the wire and
 * what the caller gets. A call starts sending at once; runTask waits for its data and failureOf
 * for its AppFailure. When a read meets a 401, the client renews the tokens, lets waiting calls
 * share that renewal and sends each again one time, while a write is not repeated and ends the
 * login. Signing out raises the token generation, which makes replies still on the way stale.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <limits>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

const QString kPath = QStringLiteral("/movik/thing");
const QString kRefresh = QString::fromLatin1(BackendPath::kRefreshToken);

Json tokens(const char* access, const char* refresh) {
    return Json{{"accessToken", access}, {"refreshToken", refresh}};
}

class TarnelClientTest : public ::testing::Test {
protected:
    // Signing in is left to each test, because some need a client without tokens. The counter
    // shows how often the client itself declared the login over.
    void SetUp() override {
        client->setOnExpired([this] { ++expired; });
    }
    void signIn() { client->setTokens(tokens("a1", "r1")); }

    // A plain POST counts as a write: its failures use the unsafe wording, and a 401 does not lead
    // to a repeat. Tests set readOnlyPost themselves when the POST is a read.
    RequestOptions post(std::optional<Json> body = std::nullopt) {
        RequestOptions options;
        options.post = true;
        options.body = std::move(body);
        return options;
    }

    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 3s);
    int expired = 0;
};

} // namespace

TEST_F(TarnelClientTest, SendsExactlyTheListedHeaders) {
    // One scripted reply answers all three requests, since the last of a list goes on being
    // served. Other tests here count on that too.
    backend.script(kPath, {FakeReply::data(Json{{"ok", true}})});
    client->setTenantId(QStringLiteral("42"));
    signIn();

    EXPECT_EQ(runTask(client->request(kPath))["ok"], true);
    RequestOptions anonymous;
    anonymous.authenticated = false;
    runTask(client->request(kPath, anonymous));
    client->clearTokens();
    runTask(client->request(kPath));

    const auto sent = backend.requestsTo(kPath);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].header("tenant-id"), "42");
    EXPECT_EQ(sent[0].header("Accept-Language"), "zh-CN");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer a1");
    EXPECT_TRUE(sent[0].body.isEmpty());
    EXPECT_FALSE(sent[1].hasHeader("Authorization")); // not authenticated
    EXPECT_FALSE(sent[2].hasHeader("Authorization")); // no token held
}

TEST_F(TarnelClientTest, PostSendsTheBodyInItsOrderOrAnEmptyObject) {
    backend.script(kPath, {FakeReply::data(nullptr)});
    runTask(client->request(kPath, post()));
    Json body = Json::object();
    // username is put in first although amount sorts before it, so the checks below notice an
    // object that reorders its keys.
    body["username"] = "小王";
    body["password"] = "p+w d";
    body["amount"] = 1200;
    runTask(client->request(kPath, post(body)));

    const auto sent = backend.requestsTo(kPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "{}");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(sent[1].body.toStdString(), body.dump());
    EXPECT_EQ(sent[1].json().begin().key(), "username");
}

TEST_F(TarnelClientTest, QueryValuesArriveIntactInTheirOrder) {
    backend.script(kPath, {FakeReply::data(nullptr)});
    RequestOptions options;
    // The values hold characters that have a meaning in a query: space, plus, ampersand, equals
    // sign and slash, besides Chinese text.
    options.query = QueryItems{{QStringLiteral("name"), QStringLiteral("棠栖 A+B&C=D")},
                               {QStringLiteral("day"), QStringLiteral("2026-01-09")},
                               {QStringLiteral("refreshToken"), QStringLiteral("ab+/cd==")}};
    runTask(client->request(kPath, options));

    const auto sent = backend.requestsTo(kPath).at(0);
    // Form decoders read a bare plus as a space, so A+B would arrive as A B. It has to be sent
    // percent-encoded.
    EXPECT_FALSE(sent.rawQuery.contains('+')) << sent.rawQuery.toStdString();
    EXPECT_FALSE(sent.rawQuery.contains(' '));
    const auto items = sent.queryItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].first, QStringLiteral("name"));
    EXPECT_EQ(items[0].second, QStringLiteral("棠栖 A+B&C=D"));
    EXPECT_EQ(items[1].second, QStringLiteral("2026-01-09"));
    EXPECT_EQ(items[2].second, QStringLiteral("ab+/cd=="));
}

TEST_F(TarnelClientTest, TransportFailuresUseTheSafeOrUnsafeWording) {
    // 300 ms against a reply held back for 3 s, so the deadline falls well before the answer.
    auto shortClient = TarnelClient::create(backend.baseUrl(), 300ms);
    backend.script(kPath, {FakeReply::data(nullptr).after(3s)});
    EXPECT_EQ(failureOf(shortClient->request(kPath)).message(), ClientText::kTimeoutSafe);
    // After a time-out the caller cannot know whether the back end applied a POST, so the text
    // differs from that of a read. readOnlyPost below brings back the safe text.
    EXPECT_EQ(failureOf(shortClient->request(kPath, post())).message(), ClientText::kTimeoutUnsafe);
    RequestOptions readOnly = post();
    readOnly.readOnlyPost = true;
    EXPECT_EQ(failureOf(shortClient->request(kPath, readOnly)).message(), ClientText::kTimeoutSafe);

    backend.script(kPath, {FakeReply::dropped()});
    EXPECT_EQ(failureOf(client->request(kPath)).message(), ClientText::kTransportSafe);
    const AppFailure lost = failureOf(client->request(kPath, post()));
    EXPECT_EQ(lost.message(), ClientText::kTransportUnsafe);
    EXPECT_FALSE(lost.code().has_value());

    // Nobody listening at all.
    QTcpServer probe;
    // Port 0 lets the system choose a free port. Closing the listener leaves a port number on
    // which nothing answers.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    auto nowhere = TarnelClient::create(QStringLiteral("http://127.0.0.1:%1/admin-api").arg(closedPort), 3s);
    EXPECT_EQ(failureOf(nowhere->request(kPath)).message(), ClientText::kTransportSafe);
}

// Qt repeats a request by itself when its connection closes before any answer. A write must
// reach the back end once: the back end may have applied it and lost only the reply.
TEST_F(TarnelClientTest, AWriteWhoseConnectionDropsIsSentOnce) {
    const QString write = QStringLiteral("/movik/write");
    backend.script(kPath, {FakeReply::data(1)});
    // The second reply would expose a hidden repeat: the call would then return 2 instead of
    // failing, and the count would be 2.
    backend.script(write, {FakeReply::dropped(), FakeReply::data(2)});
    runTask(client->request(kPath)); // the connection is kept alive for the write
    EXPECT_EQ(failureOf(client->request(write, post())).message(), ClientText::kTransportUnsafe);
    EXPECT_EQ(backend.countOf(write), 1);

    // The next write goes out whole on a fresh connection.
    EXPECT_EQ(runTask(client->request(write, post())), 2);
    ASSERT_EQ(backend.countOf(write), 2);
    EXPECT_EQ(backend.requestsTo(write).at(1).body, backend.requestsTo(write).at(0).body);
    // Two empty bodies would also be equal, hence this check.
    EXPECT_FALSE(backend.requestsTo(write).at(1).body.isEmpty());
}

// The deadline covers the whole reply: one still trickling in when it falls fails like one that
// never came, though bytes keep arriving (an idle time-out would never fire here).
TEST_F(TarnelClientTest, AReplyStillDrippingAtTheDeadlineTimesOut) {
    // The body has 19 bytes, so at one per 100 ms it takes about 1.9 s: within the fixture's 3 s,
    // but far past the 600 ms below.
    const FakeReply dripping = FakeReply::raw(200, R"({"code":0,"data":1})").drippedEvery(100ms);
    backend.script(kPath, {dripping});
    // The same reply arrives whole when the deadline leaves it time (about two seconds).
    EXPECT_EQ(runTask(client->request(kPath)), 1);

    auto shortClient = TarnelClient::create(backend.baseUrl(), 600ms);
    EXPECT_EQ(failureOf(shortClient->request(kPath)).message(), ClientText::kTimeoutSafe);
    EXPECT_EQ(failureOf(shortClient->request(kPath, post())).message(), ClientText::kTimeoutUnsafe);
}

// A large reply is read on a worker: the event loop keeps turning meanwhile, where reading it
// here would hold it still for the whole parse.
TEST_F(TarnelClientTest, ALargeReplyIsReadWithoutHoldingUpTheEventLoop) {
    Json rows = Json::array();
    for (int i = 0; i < 150000; ++i) {
        // The ids start at 2^53 + 1, so each of the 150000 has to be quoted, which adds to the
        // work of reading.
        rows.push_back(Json{
            {"id", 9007199254740993LL + i}, {"name", "商品"}, {"price", i * 100}, {"tags", {1, 2.5, "x"}}});
    }
    const FakeReply large = FakeReply::data(Json{{"list", rows}});
    // The first call pays for setting up the connection; the large replies come after it.
    backend.script(kPath, {FakeReply::data(nullptr), large});
    runTask(client->request(kPath));

    // What reading it here costs.
    QElapsedTimer watch;
    watch.start();
    {
        // The inner block destroys the parsed value before the clock is read, so freeing it is
        // part of the measured cost.
        const Json parsed = decodeContract(std::string_view(large.body.constData(), large.body.size()));
        ASSERT_EQ(parsed["data"]["list"].size(), 150000u);
    }
    const qint64 readHere = watch.elapsed();

    // The longest the event loop stood still while a large reply came and was read. On a busy
    // machine the loop may miss a beat for other reasons: the best of three attempts counts.
    qint64 best = std::numeric_limits<qint64>::max();
    // Stops as soon as one attempt stays below half of readHere; a slower one is tried again, up
    // to three attempts.
    for (int attempt = 0; attempt < 3 && best >= readHere / 2; ++attempt) {
        qint64 longestStill = 0;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        // restart returns the time since the last tick and begins anew. With a tick due each
        // millisecond, a long gap means that the loop was blocked for about that long.
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestStill = std::max(longestStill, sinceTick.restart()); });
        ticker.start(1);
        const Json data = runTask(client->request(kPath), 20s);
        ticker.stop();
        longestStill = std::max(longestStill, sinceTick.elapsed()); // up to the end of the call
        // 9007199254740993 + 149999 = 9007199254890992, so the reply was read to its last row.
        ASSERT_EQ(idValue(data["list"][149999], "id"), QStringLiteral("9007199254890992"));
        best = std::min(best, longestStill);
    }
    EXPECT_LT(best, readHere / 2) << "reading it here took " << readHere << " ms";
}

TEST_F(TarnelClientTest, StatusAndEnvelopeTable) {
    struct Case {
        const char* label;
        FakeReply reply;
        bool unsafe;
        QString message;
        std::optional<qint64> code;
    };
    const QByteArray html = "<html><body>Bad Gateway</body></html>";
    // In the 403 row the fixed text wins over msg, and the code comes from the HTTP status. An
    // HTML page is no envelope, so the status decides between busy and unreadable, and no code is
    // given. A 400 fails even with code 0 in its envelope and keeps that 0 as its code. A msg that
    // is empty or not text gives way to kNotCompleted.
    const std::vector<Case> cases = {
        {"403", FakeReply::envelope(0, QStringLiteral("x"), std::nullopt, 403), false, ClientText::kForbidden, 403},
        {"404", FakeReply::raw(404, ""), false, ClientText::kNotFound, 404},
        {"502 page, read", FakeReply::raw(502, html, "text/html"), false, ClientText::kServerBusySafe, {}},
        {"502 page, write", FakeReply::raw(502, html, "text/html"), true, ClientText::kServerBusyUnsafe, {}},
        {"400 page, read", FakeReply::raw(400, html, "text/html"), false, ClientText::kUnreadableSafe, {}},
        {"400 page, write", FakeReply::raw(400, html, "text/html"), true, ClientText::kUnreadableUnsafe, {}},
        {"not an object", FakeReply::raw(200, "[1,2]"), false, kContractNotObject, {}},
        {"code as text", FakeReply::raw(200, R"({"code":"0","data":1})"), false, kContractNumberMissing, {}},
        {"code missing", FakeReply::raw(200, R"({"data":1})"), false, kContractNumberMissing, {}},
        {"400 with code 0", FakeReply::envelope(0, QStringLiteral("参数错误"), std::nullopt, 400), false,
         QStringLiteral("参数错误"), 0},
        {"400 with code 0, no msg", FakeReply::raw(400, R"({"code":0,"msg":""})"), false, ClientText::kNotCompleted, 0},
        {"business error", FakeReply::envelope(1002, QStringLiteral("库存不足")), true, QStringLiteral("库存不足"), 1002},
        {"business error, msg not text", FakeReply::raw(200, R"({"code":7,"msg":5})"), false, ClientText::kNotCompleted, 7},
    };
    for (const auto& c : cases) {
        backend.script(kPath, {c.reply});
        const AppFailure failure = failureOf(client->request(kPath, c.unsafe ? post() : RequestOptions{}));
        EXPECT_EQ(failure.message(), c.message) << c.label;
        EXPECT_EQ(failure.code(), c.code) << c.label;
    }
}

TEST_F(TarnelClientTest, DataIsReturnedNullWhenAbsentAndBigIdsStayExact) {
    // The first envelope has no data member, which counts as null. The id in the second has 21
    // digits, more than an unsigned 64-bit integer can hold.
    backend.script(kPath, {FakeReply::raw(200, R"({"code":0,"msg":""})"),
                           FakeReply::raw(200, R"({"code":0,"data":{"id":123456789012345678901,"amount":150}})")});
    EXPECT_TRUE(runTask(client->request(kPath)).is_null());
    const Json data = runTask(client->request(kPath));
    EXPECT_EQ(idValue(data, "id"), QStringLiteral("123456789012345678901"));
    EXPECT_EQ(intValue(data, "amount"), 150);
}

TEST_F(TarnelClientTest, ConcurrentReadsShareOneRenewalAndRepeatOnce) {
    signIn();
    // The first three requests get a 401 each, and the three repeats share the last reply.
    backend.script(kPath, {FakeReply::raw(401, ""), FakeReply::raw(401, ""), FakeReply::raw(401, ""),
                           FakeReply::data(Json{{"n", 1}})});
    // The delay keeps the renewal open long enough for the other two 401s to arrive while it runs.
    backend.script(kRefresh,
                   {FakeReply::data(tokens("a2", "r2")).after(200ms)});

    // All three are on their way before the first is waited for; otherwise they would meet their
    // 401s one after another.
    auto first = client->request(kPath);
    auto second = client->request(kPath);
    auto third = client->request(kPath);
    EXPECT_EQ(runTask(std::move(first))["n"], 1);
    EXPECT_EQ(runTask(std::move(second))["n"], 1);
    EXPECT_EQ(runTask(std::move(third))["n"], 1);

    const auto renewals = backend.requestsTo(kRefresh);
    ASSERT_EQ(renewals.size(), 1u);
    EXPECT_EQ(renewals[0].method, "POST");
    EXPECT_EQ(renewals[0].queryValue(QStringLiteral("refreshToken")), QStringLiteral("r1"));
    // The renewal goes out without the old access token; the refresh token in the query is what
    // identifies the login.
    EXPECT_FALSE(renewals[0].hasHeader("Authorization"));
    EXPECT_EQ(renewals[0].body, "{}");
    const auto sent = backend.requestsTo(kPath);
    ASSERT_EQ(sent.size(), 6u);
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(sent[i].header("Authorization"), "Bearer a2");
    }
    EXPECT_EQ(client->accessToken(), QStringLiteral("a2"));
    EXPECT_FALSE(client->isRenewing());
    EXPECT_EQ(expired, 0);
}

// The back end rotates the tokens at every renewal and takes only the newest access token.
// Three reads meet their 401 while the one renewal is open; two more went out with the old
// token too, but their 401 comes only after the renewal finished. Those two repeat at once with
// the new token: a second renewal would retire the token the others are using.
TEST_F(TarnelClientTest, A401ThatComesAfterTheRenewalRepeatsWithTheNewTokenWithoutRenewingAgain) {
    signIn();
    // The access token the back end takes at the moment. It begins as a2, so the a1 of signIn is
    // refused from the start.
    QByteArray accepted = "Bearer a2";
    int renewals = 0;
    backend.on(kRefresh, [&](const RecordedRequest&) {
        ++renewals;
        const std::string access = "a" + std::to_string(renewals + 1);
        // The new token becomes the accepted one when the renewal request arrives, 200 ms before
        // the client hears of it. A second renewal would move on to a3 and turn away calls that
        // carry a2.
        accepted = "Bearer " + QByteArray::fromStdString(access);
        return FakeReply::data(Json{{"accessToken", access}, {"refreshToken", "r" + std::to_string(renewals + 1)}})
            .after(200ms);
    });
    backend.on(kPath, [&](const RecordedRequest& request) {
        const int n = request.queryValue(QStringLiteral("n"))->toInt();
        if (request.header("Authorization") != accepted) {
            // Calls 0 to 2 are refused at once and start the renewal; 3 and 4 get their 401 after
            // 1500 ms, long after the 200 ms renewal is over.
            return FakeReply::raw(401, "").after(n < 3 ? 0ms : 1500ms);
        }
        return FakeReply::data(Json{{"n", n}});
    });

    std::vector<QCoro::Task<Json>> calls;
    for (int n = 0; n < 5; ++n) {
        calls.push_back(client->request(kPath, RequestOptions::read({{QStringLiteral("n"), QString::number(n)}})));
    }
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(runTask(std::move(calls[n]))["n"], n);
    }

    EXPECT_EQ(backend.countOf(kRefresh), 1);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(client->accessToken(), QStringLiteral("a2"));
    const auto sent = backend.requestsTo(kPath);
    // Five first attempts and one repeat of each.
    ASSERT_EQ(sent.size(), 10u);
    for (size_t i = 5; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].header("Authorization"), "Bearer a2");
    }
}

// The repeat of a late 401 is the call's one repeat: a 401 on it ends the login, renewing nothing.
TEST_F(TarnelClientTest, ALate401WhoseRepeatIsRefusedEndsTheLogin) {
    signIn();
    backend.script(kRefresh, {FakeReply::data(tokens("a2", "r2"))});
    backend.on(kPath, [](const RecordedRequest& request) {
        const bool late = request.queryValue(QStringLiteral("late")).has_value();
        // With a1 both calls get a 401, but the late one waits 1000 ms, by which time the plain
        // call has renewed the tokens. With a2 the plain call succeeds and the late one is refused
        // again.
        if (request.header("Authorization") == "Bearer a1") {
            return FakeReply::raw(401, "").after(late ? 1000ms : 0ms);
        }
        return late ? FakeReply::raw(401, "") : FakeReply::data(1);
    });

    auto late = client->request(kPath, RequestOptions::read({{QStringLiteral("late"), QStringLiteral("1")}}));
    EXPECT_EQ(runTask(client->request(kPath)), 1);
    const AppFailure failure = failureOf(std::move(late));
    EXPECT_EQ(failure.message(), ClientText::kLoginExpired);
    EXPECT_EQ(failure.code(), 401);
    // This renewal belongs to the plain call; the late one added none.
    EXPECT_EQ(backend.countOf(kRefresh), 1);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(client->accessToken().has_value());
}

TEST_F(TarnelClientTest, SecondUnauthorizedAfterRenewalEndsTheLogin) {
    signIn();
    // The single scripted 401 serves the first request and its repeat, so the renewed token is
    // refused too.
    backend.script(kPath, {FakeReply::raw(401, "")});
    backend.script(kRefresh, {FakeReply::data(tokens("a2", "r2"))});
    const AppFailure failure = failureOf(client->request(kPath));
    EXPECT_EQ(failure.message(), ClientText::kLoginExpired);
    EXPECT_EQ(failure.code(), 401);
    EXPECT_EQ(backend.countOf(kPath), 2);
    EXPECT_EQ(backend.countOf(kRefresh), 1);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(client->accessToken().has_value());
    EXPECT_FALSE(client->hasRefreshToken());
}

TEST_F(TarnelClientTest, UnsafeWriteMeetingUnauthorizedEndsTheLoginAtOnce) {
    signIn();
    backend.script(kPath, {FakeReply::raw(401, "")});
    const AppFailure failure = failureOf(client->request(kPath, post()));
    EXPECT_EQ(failure.message(), ClientText::kLoginExpired);
    EXPECT_EQ(failure.code(), 401);
    // A refused write is not sent again, so no renewal is tried either, although a refresh token
    // is held.
    EXPECT_EQ(backend.countOf(kRefresh), 0);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(client->accessToken().has_value());
}

TEST_F(TarnelClientTest, ReadOnlyPostAndEnvelope401RenewLikeAGet) {
    signIn();
    // This 401 is the code inside the envelope, and it leads to a renewal just as an HTTP 401
    // does.
    backend.script(kPath, {FakeReply::envelope(401, QStringLiteral("token expired")), FakeReply::data(7)});
    backend.script(kRefresh, {FakeReply::data(tokens("a2", "r2"))});
    RequestOptions readOnly = post(Json{{"q", 1}});
    readOnly.readOnlyPost = true;
    EXPECT_EQ(runTask(client->request(kPath, readOnly)), 7);
    const auto sent = backend.requestsTo(kPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "POST");
    // The repeat must carry the same body, or the back end would be asked something else.
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_EQ(expired, 0);
}

TEST_F(TarnelClientTest, UnauthenticatedCallMeeting401KeepsTheLogin) {
    signIn();
    RequestOptions anonymous;
    anonymous.authenticated = false;
    // For an anonymous call a 401 speaks about that call, not about the login held, so the
    // envelope's own msg reaches the caller.
    backend.script(kPath, {FakeReply::envelope(401, QStringLiteral("账号或密码不正确"))});
    AppFailure failure = failureOf(client->request(kPath, anonymous));
    EXPECT_EQ(failure.message(), QStringLiteral("账号或密码不正确"));
    EXPECT_EQ(failure.code(), 401);

    // Without a body there is no msg, so the text falls back to kLoginExpired, yet the tokens stay
    // and expired remains 0.
    backend.script(kPath, {FakeReply::raw(401, "")});
    failure = failureOf(client->request(kPath, anonymous));
    EXPECT_EQ(failure.message(), ClientText::kLoginExpired);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(client->accessToken(), QStringLiteral("a1"));
}

TEST_F(TarnelClientTest, RenewalWithoutRefreshTokenClearsBothTokensAndEndsTheLoginOnce) {
    signIn();
    backend.script(kPath, {FakeReply::raw(401, "")});
    // The reply has an access token but no refresh token. Half a pair must not remain: both
    // waiting calls get the same failure, and the login ends one time, not once for each call.
    backend.script(kRefresh,
                   {FakeReply::data(Json{{"accessToken", "a2"}}).after(100ms)});
    auto first = client->request(kPath);
    auto second = client->request(kPath);
    EXPECT_EQ(failureOf(std::move(first)).message(), kContractTextMissing);
    EXPECT_EQ(failureOf(std::move(second)).message(), kContractTextMissing);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(client->accessToken().has_value());
    EXPECT_FALSE(client->hasRefreshToken());
    EXPECT_EQ(backend.countOf(kRefresh), 1);
}

TEST_F(TarnelClientTest, NoRefreshTokenMeansNoRenewal) {
    client->setTokens(tokens("a1", "r1"));
    EXPECT_THROW(client->setTokens(Json{{"accessToken", "a9"}, {"refreshToken", 5}}), AppFailure);
    // The access token was validated and stored first.
    EXPECT_EQ(client->accessToken(), QStringLiteral("a9"));
    // With both tokens cleared there is nothing to renew with, so the 401 ends the login directly.
    client->clearTokens();
    backend.script(kPath, {FakeReply::raw(401, "")});
    EXPECT_EQ(failureOf(client->request(kPath)).code(), 401);
    EXPECT_EQ(backend.countOf(kRefresh), 0);
    EXPECT_EQ(expired, 1);
}

TEST_F(TarnelClientTest, SignOutWhileAwaitingMakesTheReplyStale) {
    signIn();
    backend.script(kPath, {FakeReply::data(1).after(300ms)});
    auto pending = client->request(kPath);
    // Waiting until the request has arrived makes sure that the sign-out falls between sending and
    // reply.
    ASSERT_TRUE(backend.waitForRequests(kPath, 1));
    const quint64 before = client->tokenGeneration();
    client->clearTokens();
    // Signing out raises the generation by one. The pending call fails because of that change,
    // although the back end answers it with valid data.
    EXPECT_EQ(client->tokenGeneration(), before + 1);
    const AppFailure failure = failureOf(std::move(pending));
    EXPECT_EQ(failure.message(), ClientText::kGenerationMoved);
    EXPECT_FALSE(failure.code().has_value());
}

TEST_F(TarnelClientTest, SignOutDuringRenewalGivesTheRenewalText) {
    signIn();
    backend.script(kPath, {FakeReply::raw(401, "")});
    backend.script(kRefresh, {FakeReply::data(tokens("a2", "r2")).after(300ms)});
    auto pending = client->request(kPath);
    // The renewal has reached the back end and its answer is 300 ms away, so the sign-out falls
    // inside it.
    ASSERT_TRUE(backend.waitForRequests(kRefresh, 1));
    client->clearTokens();
    EXPECT_EQ(failureOf(std::move(pending)).message(), ClientText::kRenewalGenerationMoved);
    // Here the caller signed out, so the login does not count as expired.
    EXPECT_EQ(expired, 0);
    EXPECT_FALSE(client->accessToken().has_value()); // the late tokens were not taken
}

TEST_F(TarnelClientTest, HostileRepliesEndInAFixedText) {
    // Far beyond the 512 levels that decodeContract accepts; a parser recursing without a limit
    // could run out of stack here.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::string manyKeys = R"({"code":0,"data":{)";
    for (int i = 0; i < 50000; ++i) {
        manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    }
    manyKeys += "}}";
    // 50 MiB of spaces inside one string: the JSON is well-formed, so its size is what sets it
    // apart.
    QByteArray huge(50 * 1024 * 1024, ' ');
    huge.prepend(R"({"code":0,"data":")");
    huge.append("\"}");
    FakeReply truncated = FakeReply::raw(200, R"({"code":0,"data":{"id":)");
    // Announces 400 bytes and delivers fewer, so the reply ends before it is complete.
    truncated.declaredLength = 400;
    FakeReply redirect = FakeReply::raw(302, "");
    redirect.headers.append(qMakePair(QByteArray("Location"), QByteArray("/admin-api/elsewhere")));

    const std::vector<std::pair<const char*, FakeReply>> cases = {
        {"broken UTF-8", FakeReply::raw(200, "{\"code\":0,\"msg\":\"\xC3\x28\"}")},
        {"not JSON", FakeReply::raw(200, "OK")},
        {"NUL byte", FakeReply::raw(200, QByteArray("{\"code\":0}\0{\"x\"", 15))},
        {"nested 100000 deep", FakeReply::raw(200, QByteArray::fromStdString(deep))},
        {"50000 keys", FakeReply::raw(200, QByteArray::fromStdString(manyKeys))},
        {"50 MB", FakeReply::raw(200, huge)},
        {"truncated", truncated},
        {"redirect", redirect},
    };
    // Either text is accepted, because a reply may fail while it is carried or when it is read.
    const QSet<QString> fixedTexts = {ClientText::kUnreadableSafe, ClientText::kTransportSafe};
    for (const auto& [label, reply] : cases) {
        backend.script(kPath, {reply});
        const AppFailure failure = failureOf(client->request(kPath), 20s);
        EXPECT_TRUE(fixedTexts.contains(failure.message())) << label << ": " << failure.message().toStdString();
    }
    // The redirect is reported as a failure and not followed.
    EXPECT_EQ(backend.countOf(QStringLiteral("/elsewhere")), 0);
}

TEST_F(TarnelClientTest, CloseEndsCallsInFlightAndRefusesLaterOnes) {
    signIn();
    backend.script(kPath, {FakeReply::data(1).after(2s)});
    auto pending = client->request(kPath);
    ASSERT_TRUE(backend.waitForRequests(kPath, 1));
    client->close();
    EXPECT_FALSE(client->accessToken().has_value());
    // The limit of 1 s is shorter than the 2 s delay of the reply, so the call has to be ended by
    // close and not by its answer.
    EXPECT_THROW(runTask(std::move(pending), 1s), AppFailure);
    // A closed client gives the same text as a failed connection.
    EXPECT_EQ(failureOf(client->request(kPath)).message(), ClientText::kTransportSafe);
}
