/*
 * Runs the online order repository against a scripted fake backend and checks both directions: the
 * exact query or body text it sends, and the values or failure text it makes of a reply. A test
 * scripts a reply for a path, drives one repository call to its end with runTask, then looks at
 * the result and at the requests the backend recorded for that path. Small builders supply
 * well-formed JSON records, which tests alter one key at a time. The fixture shares one backend,
 * one signed-in client and one repository between the calls of a test, so recorded requests are
 * picked by their position.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_online_order_repository.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// The fake backend is scripted and queried by QString, while the paths are kept as plain character
// constants; using the same constants as the client side keeps the two from drifting apart.
QString path(const char* backendPath) { return QString::fromLatin1(backendPath); }
const QString kOrders = path(BackendPath::kOnlineOrders);
const QString kOrder = path(BackendPath::kOnlineOrder);
const QString kSync = path(BackendPath::kOnlineOrderSync);
const QString kShip = path(BackendPath::kOnlineShip);
const QString kReport = path(BackendPath::kOnlineReport);
const QString kTasks = path(BackendPath::kOnlineTasks);
const QString kDevices = path(BackendPath::kOnlineDevices);
const QString kTemplates = path(BackendPath::kOnlineTemplates);
const QString kPrint = path(BackendPath::kOnlinePrint);
const QString kSubmit = path(BackendPath::kOnlineTaskSubmit);
const QString kRefresh = path(BackendPath::kOnlineTaskRefresh);

// A well-formed order that passes the repository's checks as it stands. The id is a Json value,
// not a string, so that a test can pass 123 as a number and expect the text "123" back.
Json order(Json id = "9001") {
    return Json{{"id", std::move(id)},        {"externalOrderId", "MT-778"}, {"channel", "MEITUAN"},
                {"status", "PAID"},           {"syncState", "OK"},           {"paidAt", "2026-12-16 10:00"},
                {"paidCent", 2590},           {"refundCent", 0},             {"version", 3},
                {"deliveryMode", "MERCHANT"}};
}
// The default id is a number and some tests pass text; both kinds must come out as text.
Json task(Json id = 77, const char* state = "PENDING") {
    return Json{{"id", std::move(id)}, {"state", state}, {"description", "已推送到厂商"}, {"requestKey", "pos-receipt-1"}};
}
// Enabled and BOUND, so it survives the device filter; a test that breaks another key therefore
// reaches the reading of that key instead of having the device dropped.
Json device(Json id = "D-1") {
    return Json{{"id", std::move(id)}, {"name", "前台 80"}, {"provider", "FEIE"}, {"paperWidth", 80},
                {"enabled", true},     {"status", "BOUND"}};
}
Json printTemplate(Json id = "T-1") {
    return Json{{"id", std::move(id)}, {"name", "收银 80"}, {"scene", "CASHIER"}, {"paperWidth", 80}, {"enabled", true}};
}
// Awaits a call for its failure alone.
template <typename T>
QCoro::Task<void> ignoreResult(QCoro::Task<T> task) {
    // The task is taken by value, so it lives in this coroutine's frame until it finishes. Its
    // result is dropped, while an exception it throws passes on to whoever awaits this one.
    co_await std::move(task);
}

// Works on its own copy, so the record passed in stays usable for further cases. Calls can be
// nested to change two keys, as in with(with(order(), "paidCent", -1), "refundCent", -1).
Json with(Json object, const char* key, Json value) {
    object[key] = std::move(value);
    return object;
}
// Takes the key away altogether, which is a different case from setting it to null; syncState is
// tested both ways.
Json without(Json object, const char* key) {
    object.erase(key);
    return object;
}

class OnlineOrderRepositoryTest : public ::testing::Test {
protected:
    // Runs before each test. The refresh token matters to the renewal test, which needs a login
    // that can be renewed.
    void SetUp() override { client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}}); }

    // The declaration order counts: the client needs the backend's address and the repository
    // needs the client, and members are initialised from top to bottom. They are destroyed in
    // reverse, so the backend goes last.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    std::shared_ptr<TarnelOnlineOrderRepository> repository = TarnelOnlineOrderRepository::create(client);
};

} // namespace

TEST_F(OnlineOrderRepositoryTest, OrdersSendTheFilterInOrderAndReadThePage) {
    // The total of 41 is far above the two orders listed, which shows that it is read from the
    // reply and not counted from the list.
    backend.script(kOrders, {FakeReply::data(Json{{"list", Json::array({order(123), with(order(), "refundCent", 2590)})},
                                                  {"total", 41}})});
    const ChannelOrderPage page = runTask(repository->orders("7", "MEITUAN", 3, "SHIPPED"));
    // The texts are compared whole, so the order of the keys is part of the check. It differs from
    // the order of the arguments: the channel is passed second but sent last.
    EXPECT_EQ(backend.requestsTo(kOrders).at(0).rawQuery, "storeId=7&pageNo=3&pageSize=20&status=SHIPPED&channel=MEITUAN");
    EXPECT_EQ(backend.requestsTo(kOrders).at(0).method, "GET");
    ASSERT_EQ(page.orders.size(), 2);
    EXPECT_EQ(page.total, 41);
    // syncState has no place in the resulting order, though a reply without it is refused, as the
    // malformed cases show.
    EXPECT_EQ(page.orders[0], (ChannelOrder{"123", "MT-778", "MEITUAN", "PAID", "2026-12-16 10:00", 2590, 0, 3, "MERCHANT"}));
    // The upper edge of the allowed refund: 2590 of 2590 is accepted here, and 2591 is refused
    // among the malformed replies.
    EXPECT_EQ(page.orders[1].refundCent, 2590) << "a full refund is no fault";
    EXPECT_EQ(page.orders[0].statusLabel(), QStringLiteral("待发货"));
    EXPECT_EQ(page.orders[0].channelLabel(), QStringLiteral("美团闪购零售"));
    // A status or channel code without a label of its own is shown as it is, so a new code from
    // the backend stays visible.
    EXPECT_EQ(onlineStatusLabel("WHATEVER"), QStringLiteral("WHATEVER"));
    EXPECT_EQ(onlineChannelLabel("ELEME"), QStringLiteral("ELEME"));

    // Empty filters are left out of the query instead of being sent with empty values. The reply
    // scripted above serves this second call too.
    runTask(repository->orders("7", "", 1, ""));
    EXPECT_EQ(backend.requestsTo(kOrders).at(1).rawQuery, "storeId=7&pageNo=1&pageSize=20");
}

TEST_F(OnlineOrderRepositoryTest, DetailReadsLinesAndChecksTheOrderIdentity) {
    // The three lines cover a full line, then a missing specification with a null amount, then a
    // null specification with a missing amount. Missing and null must read alike: an empty text
    // for the specification and no value for the amount, never zero.
    const Json lines = Json::array({Json{{"name", "猫粮"}, {"specification", "2kg"}, {"quantity", "1"}, {"paidCent", 1990}},
                                    Json{{"name", "猫砂"}, {"quantity", "2"}, {"paidCent", nullptr}},
                                    Json{{"name", "罐头"}, {"specification", nullptr}, {"quantity", "3"}}});
    backend.script(kOrder, {FakeReply::data(Json{{"canShip", true}, {"order", order(123)}, {"items", lines},
                                                 {"integrationState", "AUTHORIZED"}})});
    const ChannelOrderDetail detail = runTask(repository->detail("7", "123"));
    EXPECT_EQ(backend.requestsTo(kOrder).at(0).rawQuery, "storeId=7&id=123");
    EXPECT_TRUE(detail.canShip);
    EXPECT_EQ(detail.integrationState, QStringLiteral("AUTHORIZED"));
    ASSERT_EQ(detail.items.size(), 3);
    EXPECT_EQ(detail.items[0], (ChannelLine{"猫粮", "2kg", "1", 1990}));
    EXPECT_EQ(detail.items[1], (ChannelLine{"猫砂", "", "2", std::nullopt}));
    EXPECT_EQ(detail.items[2], (ChannelLine{"罐头", "", "3", std::nullopt}));

    // The reply still holds order 123, so asking for 124 must fail. Without this check the details
    // of one order could be shown, or shipped, as another's.
    EXPECT_EQ(failureOf(repository->detail("7", "124")).message(), OnlineOrderText::kIdentityMismatch);
}

// Each case runs one repository call on one bad reply and compares the failure's text, so it also
// settles which check speaks first when several could.
TEST_F(OnlineOrderRepositoryTest, MalformedRepliesFailWithTheirText) {
    using Call = std::function<QCoro::Task<void>()>;
    // The repository's calls return tasks of different result types; wrapping them in ignoreResult
    // gives them one type that fits in the table. The maker is kept and run later, so no request
    // starts before its case has scripted the reply.
    const auto call = [](auto make) -> Call { return [make] { return ignoreResult(make()); }; };
    // A member cannot be captured by name in a lambda, so a local shared pointer is copied into
    // each call.
    auto repo = repository;
    const Call orders = call([repo] { return repo->orders("7", "", 1, ""); });
    const Call detail = call([repo] { return repo->detail("7", "9001"); });
    // A default order is enough here, since the ship cases are about the reply and not about what
    // is sent.
    const Call ship = call([repo] { return repo->ship("7", ChannelOrder{}, "k", "", std::nullopt); });
    const Call metrics = call([repo] { return repo->metrics("7", "a", "b"); });
    const Call tasks = call([repo] { return repo->tasks("7"); });
    const Call devices = call([repo] { return repo->devices("7"); });
    const Call templates = call([repo] { return repo->templates("7"); });
    const Call print = call([repo] { return repo->print("7", OnlinePrintAttempt{}); });
    const Call refresh = call([repo] { return repo->refreshTask("7", "77"); });
    const Json line = Json{{"name", "猫粮"}, {"quantity", "1"}};
    // Wraps one element in a sound page, so that a failure can come only from the element.
    const auto page = [](Json element) { return Json{{"list", Json::array({std::move(element)})}, {"total", 1}}; };
    // The integration state is always present here; the case that needs it gone removes it from
    // the finished object.
    const auto detailWith = [&](Json canShip, Json theOrder, Json items) {
        return Json{{"canShip", std::move(canShip)}, {"order", std::move(theOrder)}, {"items", std::move(items)},
                    {"integrationState", "AUTHORIZED"}};
    };
    const auto metric = Json{{"channel", "MEITUAN"}, {"paidOrders", 2}, {"paidCent", 100}, {"lifetimeRefundCent", 0},
                             {"orderNetCent", 100}};
    struct Case {
        const char* name;
        QString path;
        Call run;
        Json data;
        QString text;
    };
    // Numbers must be JSON integers: 5.0 is refused although it is whole, and so is "5". Paid and
    // refund both at -1 keep refund within paid, so only a check of the sign catches them. An
    // amount one past the ceiling counts as a missing number, not as incomplete amounts. With an
    // empty id and a refund of -1 together, the amounts' text must win. The second entry of the
    // device list, the number 5, fails the whole list, whereas an unsuitable device object is
    // merely dropped.
    const std::vector<Case> cases{
        {"orders not an object", kOrders, orders, Json::array(), kContractNotObject},
        {"orders without list", kOrders, orders, Json{{"total", 0}}, kContractListMissing},
        {"orders without total", kOrders, orders, Json{{"list", Json::array()}}, kContractNumberMissing},
        {"order not an object", kOrders, orders, page(5), kContractNotObject},
        {"paidCent 5.0", kOrders, orders, page(with(order(), "paidCent", 5.0)), kContractNumberMissing},
        {"paidCent as text", kOrders, orders, page(with(order(), "paidCent", "5")), kContractNumberMissing},
        {"refund above paid", kOrders, orders, page(with(order(), "refundCent", 2591)), OnlineOrderText::kAmountsIncomplete},
        {"negative paid", kOrders, orders, page(with(with(order(), "paidCent", -1), "refundCent", -1)),
         OnlineOrderText::kAmountsIncomplete},
        {"amounts checked before the id", kOrders, orders, page(with(with(order(), "id", ""), "refundCent", -1)),
         OnlineOrderText::kAmountsIncomplete},
        {"paid past the ceiling", kOrders, orders, page(with(order(), "paidCent", kAmountCeilingFen + 1)),
         kContractNumberMissing},
        {"empty id", kOrders, orders, page(with(order(), "id", "")), kContractIdMissing},
        {"no syncState", kOrders, orders, page(without(order(), "syncState")), kContractTextMissing},
        {"null syncState", kOrders, orders, page(with(order(), "syncState", nullptr)), kContractTextMissing},
        {"version 3.5", kOrders, orders, page(with(order(), "version", 3.5)), kContractNumberMissing},
        {"no deliveryMode", kOrders, orders, page(without(order(), "deliveryMode")), kContractTextMissing},
        {"canShip as text", kOrder, detail, detailWith("true", order(), Json::array()),
         OnlineOrderText::kShipCapabilityIncomplete},
        {"detail without order", kOrder, detail, detailWith(true, nullptr, Json::array()), kContractNotObject},
        {"detail items not a list", kOrder, detail, detailWith(true, order(), Json::object()), kContractListMissing},
        {"line without quantity", kOrder, detail, detailWith(true, order(), Json::array({without(line, "quantity")})),
         kContractTextMissing},
        {"line specification a number", kOrder, detail,
         detailWith(true, order(), Json::array({with(line, "specification", 2)})), kContractTextMissing},
        {"line paidCent as text", kOrder, detail, detailWith(true, order(), Json::array({with(line, "paidCent", "1")})),
         kContractNumberMissing},
        {"line paid past the ceiling", kOrder, detail,
         detailWith(true, order(), Json::array({with(line, "paidCent", kAmountCeilingFen + 1)})), kContractNumberMissing},
        {"no integrationState", kOrder, detail, without(detailWith(true, order(), Json::array()), "integrationState"),
         kContractTextMissing},
        {"ship without description", kShip, ship, Json::object(), kContractTextMissing},
        {"ship data not an object", kShip, ship, "ok", kContractNotObject},
        {"metrics without channels", kReport, metrics, Json::object(), kContractListMissing},
        {"metric with a fraction", kReport, metrics, Json{{"channels", Json::array({with(metric, "paidOrders", 1.5)})}},
         kContractNumberMissing},
        {"metric net below minus the ceiling", kReport, metrics,
         Json{{"channels", Json::array({with(metric, "orderNetCent", -kAmountCeilingFen - 1)})}}, kContractNumberMissing},
        {"tasks as an object", kTasks, tasks, Json::object(), kContractListMissing},
        {"task without requestKey", kTasks, tasks, Json::array({without(task(), "requestKey")}), kContractTextMissing},
        {"device list not a list", kDevices, devices, Json::object(), kContractListMissing},
        {"a non-object device, even a dropped one's neighbour", kDevices, devices, Json::array({device(), 5}),
         kContractNotObject},
        {"device paperWidth as text", kDevices, devices, Json::array({with(device(), "paperWidth", "80")}),
         kContractNumberMissing},
        {"device with a null id", kDevices, devices, Json::array({with(device(), "id", nullptr)}), kContractIdMissing},
        {"template without scene", kTemplates, templates, Json::array({without(printTemplate(), "scene")}),
         kContractTextMissing},
        {"print answered with a list", kPrint, print, Json::array(), kContractNotObject},
        {"refreshed task without state", kRefresh, refresh, without(task(), "state"), kContractTextMissing},
    };
    for (const Case& c : cases) {
        // Many cases share a path, so it is scripted anew each time to give every case its own
        // reply.
        backend.script(c.path, {FakeReply::data(c.data)});
        try {
            runTask(c.run());
            // Marks the test as failed without leaving the loop, so the remaining cases still run.
            // The case name is needed in the message because all of them report from the same
            // line.
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const AppFailure& failure) {
            EXPECT_EQ(failure.message(), c.text) << c.name;
        }
    }
}

// Filtering first means that a faulty record nobody could use does not cost the usable ones.
TEST_F(OnlineOrderRepositoryTest, PrintersAndTemplatesAreFilteredBeforeTheyAreRead) {
    // The first device lacks an id and has text for its paper width, either of which would fail a
    // device that is kept; being disabled, it is dropped unread. The third has the text "true" for
    // enabled, which does not count as true. The last two remain, in the order of the reply.
    backend.script(kDevices, {FakeReply::data(Json::array({
                                 Json{{"enabled", false}, {"status", "BOUND"}, {"paperWidth", "broken"}},
                                 Json{{"enabled", true}, {"status", "UNBOUND"}},
                                 Json{{"enabled", "true"}, {"status", "BOUND"}},
                                 with(device(12), "name", "后厨 58"),
                                 device("D-2"),
                             }))});
    const QList<OnlinePrintDevice> devices = runTask(repository->devices("7"));
    EXPECT_EQ(backend.requestsTo(kDevices).at(0).rawQuery, "storeId=7");
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], (OnlinePrintDevice{"12", "后厨 58", "FEIE", 80}));
    EXPECT_EQ(devices[1].id, QStringLiteral("D-2"));

    // A template needs only to be enabled: the first one, with no other key, is dropped before its
    // gaps matter, and the TEST scene is kept like the others.
    backend.script(kTemplates, {FakeReply::data(Json::array({Json{{"enabled", false}}, printTemplate(5),
                                                             with(printTemplate(), "scene", "TEST")}))});
    const QList<OnlinePrintTemplate> templates = runTask(repository->templates("7"));
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[0], (OnlinePrintTemplate{"5", "收银 80", "CASHIER", 80}));
    EXPECT_EQ(templates[1].scene, QStringLiteral("TEST"));
}

TEST_F(OnlineOrderRepositoryTest, PrintBodyCarriesTheOrderKeyOfItsSceneInOrder) {
    backend.script(kPrint, {FakeReply::data(task("88", "ACCEPTED"))});
    struct Case {
        QString scene;
        std::string body;
    };
    // The same order id travels as tradeOrderId for CASHIER and as orderId for NEW and CANCEL.
    // TEST sends no order key at all, even though the attempt below holds O-1. The spaces around
    // the reason must survive, so it is not trimmed.
    const std::vector<Case> cases{
        {"CASHIER", R"({"storeId":"7","deviceId":"D-1","templateId":"T-1","tradeOrderId":"O-1","scene":"CASHIER","reason":" 原因 ","requestKey":"pos-receipt-1"})"},
        {"NEW", R"({"storeId":"7","deviceId":"D-1","templateId":"T-1","orderId":"O-1","scene":"NEW","reason":" 原因 ","requestKey":"pos-receipt-1"})"},
        {"CANCEL", R"({"storeId":"7","deviceId":"D-1","templateId":"T-1","orderId":"O-1","scene":"CANCEL","reason":" 原因 ","requestKey":"pos-receipt-1"})"},
        {"TEST", R"({"storeId":"7","deviceId":"D-1","templateId":"T-1","scene":"TEST","reason":" 原因 ","requestKey":"pos-receipt-1"})"},
    };
    // Each pass sends exactly one print request, so the request at position i belongs to case i.
    // The one scripted reply answers all four.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const OnlinePrintTask made = runTask(
            repository->print("7", OnlinePrintAttempt{"pos-receipt-1", "O-1", "D-1", "T-1", cases[i].scene, " 原因 "}));
        EXPECT_EQ(made, (OnlinePrintTask{"88", "ACCEPTED", "已推送到厂商", "pos-receipt-1"}));
        const RecordedRequest sent = backend.requestsTo(kPrint).at(i);
        EXPECT_EQ(sent.method, "POST");
        EXPECT_TRUE(sent.rawQuery.isEmpty());
        EXPECT_EQ(sent.body.toStdString(), cases[i].body) << cases[i].scene.toStdString();
    }
}

TEST_F(OnlineOrderRepositoryTest, WritesAndReadOnlyPostsSendTheirQueryAndBody) {
    // A null as data is a success for the sync call, which returns nothing to its caller.
    backend.script(kSync, {FakeReply::data(nullptr)});
    backend.script(kSubmit, {FakeReply::data(task(77, "ACCEPTED"))});
    backend.script(kRefresh, {FakeReply::data(task(77, "PRINTED"))});
    // One numeric and one text id, and a FAILED state: a print task that failed is still a
    // readable entry, not a failure of the call.
    backend.script(kTasks, {FakeReply::data(Json::array({task(1), task("2", "FAILED")}))});
    // The refund of 6000 exceeds the 5000 paid and leaves a net of -1000. An order with such
    // amounts would be refused, but a channel's figures are taken as they come, within the
    // ceiling.
    backend.script(kReport, {FakeReply::data(Json{{"channels", Json::array({Json{{"channel", "JD_MIAOSONG"},
                                                                                {"paidOrders", 2},
                                                                                {"paidCent", 5000},
                                                                                {"lifetimeRefundCent", 6000},
                                                                                {"orderNetCent", -1000}}})}})});
    backend.script(kShip, {FakeReply::data(Json{{"description", "已通知骑手"}})});

    runTask(repository->syncOrder("7", "9001"));
    EXPECT_EQ(runTask(repository->submitTask("7", "77")).state, QStringLiteral("ACCEPTED"));
    EXPECT_EQ(runTask(repository->refreshTask("7", "77")).state, QStringLiteral("PRINTED"));
    // These three are POSTs whose arguments travel in the query; the body is an empty JSON object,
    // not an empty text.
    for (const QString& where : {kSync, kSubmit, kRefresh}) {
        const RecordedRequest sent = backend.requestsTo(where).at(0);
        EXPECT_EQ(sent.method, "POST") << where.toStdString();
        EXPECT_EQ(sent.rawQuery, where == kSync ? "storeId=7&id=9001" : "storeId=7&id=77") << where.toStdString();
        EXPECT_EQ(sent.body, "{}") << where.toStdString();
    }
    EXPECT_EQ(runTask(repository->tasks("7")).size(), 2);

    const QList<ChannelMetric> metrics =
        runTask(repository->metrics("7", "2026-12-01 00:00:00", "2026-12-17 00:00:00"));
    EXPECT_EQ(metrics, (QList<ChannelMetric>{{"JD_MIAOSONG", 2, 5000, 6000, -1000}})) << "no range checks";
    // The period goes out in the body exactly as given, with the times neither parsed nor
    // reformatted.
    EXPECT_EQ(backend.requestsTo(kReport).at(0).body,
              R"({"storeId":"7","begin":"2026-12-01 00:00:00","end":"2026-12-17 00:00:00"})");

    // Version 4 differs from the 3 used in the order builder. The id and version in the body come
    // from the order passed in, while the request key and tracking number are separate arguments.
    ChannelOrder shipped{"9001", "MT-778", "MEITUAN", "PAID", "", 100, 0, 4, "MERCHANT"};
    EXPECT_EQ(runTask(repository->ship("7", shipped, "pos-1", "SF1", std::nullopt)), QStringLiteral("已通知骑手"));
    // An empty tracking number is still sent as an empty text, unlike the empty filters of the
    // order list. A courier adds a nested object at the end; without one the key is absent, not
    // null.
    runTask(repository->ship("7", shipped, "pos-1", "", DeliveryCourier{"dada", "张三", "13800000000", "30.1", "120.2"}));
    EXPECT_EQ(backend.requestsTo(kShip).at(0).body,
              R"({"storeId":"7","id":"9001","version":4,"requestKey":"pos-1","trackingNo":"SF1"})");
    EXPECT_EQ(backend.requestsTo(kShip).at(1).body.toStdString(),
              R"({"storeId":"7","id":"9001","version":4,"requestKey":"pos-1","trackingNo":"","courier":{"providerCode":"dada","name":"张三","phone":"13800000000","latitude":"30.1","longitude":"120.2"}})");
}

// Repeating a request is harmless when it only reads, but a repeated submit could act twice. The
// choice hangs on what the call does, not on its HTTP method, as both calls here are POSTs.
TEST_F(OnlineOrderRepositoryTest, ReadsRenewTheLoginButWritesDoNot) {
    const QString renew = path(BackendPath::kRefreshToken);
    backend.script(renew, {FakeReply::data(Json{{"accessToken", "a2"}, {"refreshToken", "r2"}})});
    // The replies are used in turn: the first attempt gets the 401, the login is renewed, and the
    // second attempt gets the task. The caller sees only PRINTED.
    backend.script(kRefresh, {FakeReply::envelope(401, "expired"), FakeReply::data(task(77, "PRINTED"))});
    EXPECT_EQ(runTask(repository->refreshTask("7", "77")).state, QStringLiteral("PRINTED"));
    EXPECT_EQ(backend.countOf(kRefresh), 2) << "the read-only POST is repeated after the renewal";

    int expired = 0;
    // Registered after the renewed read, so the count covers the submit alone.
    client->setOnExpired([&expired] { ++expired; });
    backend.script(kSubmit, {FakeReply::envelope(401, "expired")});
    // The 401 reaches the caller as a failure with its code, after a single attempt, and the
    // expiry callback fires once so that the program can react to the lost login.
    EXPECT_EQ(failureOf(repository->submitTask("7", "77")).code(), 401);
    EXPECT_EQ(backend.countOf(kSubmit), 1);
    EXPECT_EQ(expired, 1);
}
