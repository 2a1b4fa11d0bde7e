// Collection against the fake back end: the order read, the collect request byte for byte, and
// the collect reply's checks.
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_cashier_repository.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QString kOrderPath = QString::fromLatin1(BackendPath::kCashierOrder);
// Both paths serve twice over: as the key a scripted reply is filed under and as the filter for
// the requests the fake received.
const QString kCollectPath = QString::fromLatin1(BackendPath::kCashierCollect);

// A reply with an order whose ids the back end sent as integers, one of them beyond 2^53.
QByteArray orderReply(const char* lastExtension = "null") {
    // Built as raw text so the ids stay bare integers. 9007199254740993 is 2^53 + 1, which a
    // double cannot hold: read through one it would become 9007199254740992 and name another
    // order. lastExtension is pasted in as JSON, so a caller wanting a string must include the
    // quotes.
    return QByteArray(R"({"code":0,"msg":"","data":{"tradeOrderId":9007199254740993,"orderNo":"NO-1","storeId":12,)"
                      R"("memberId":7,"payOrderId":88,"lastExtensionId":)") +
           lastExtension +
           R"(,"priceCent":12900,"refundPriceCent":0,"tradeStatus":10,"payStatus":0,"businessPaid":false,)"
           R"("canCollect":true,"channels":["wx_bar"],"lines":[]}})";
}

// The id T-1 differs from the one orderReply gives, so a test can tell the order in a collect
// reply from the order that was sent.
Json orderJson() {
    return Json{{"tradeOrderId", "T-1"}, {"orderNo", "NO-1"},   {"storeId", "12"},        {"memberId", "7"},
                {"payOrderId", "88"},    {"priceCent", 100},    {"refundPriceCent", 0},   {"tradeStatus", 10},
                {"payStatus", 0},        {"businessPaid", false}, {"canCollect", true},
                {"channels", Json::array({"wx_native"})},        {"lines", Json::array()}};
}

class CashierRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override { client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}}); }

    // Scripts its own reply on each call, so a test can look up again and change only the last
    // extension id.
    CashierOrderPtr lookup(const char* lastExtension = "null") {
        backend.script(kOrderPath, {FakeReply::raw(200, orderReply(lastExtension))});
        return runTask(repository->lookup(QStringLiteral("12"), QStringLiteral("9007199254740993")));
    }
    // The argument lookup() runs to its end before collect starts. It uses the other path, so it
    // leaves the reply scripted for the collect alone.
    AppFailure collectFailure(const Json& data) {
        backend.script(kCollectPath, {FakeReply::data(data)});
        return failureOf(repository->collect(lookup(), QStringLiteral("wx_native")));
    }

    // Must stay declared before the client, whose initializer asks it for its base URL. Members
    // are built in this order and destroyed in reverse, so the backend also outlives both users.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl());
    std::shared_ptr<TarnelCashierRepository> repository = std::make_shared<TarnelCashierRepository>(client);
};

} // namespace

TEST_F(CashierRepositoryTest, LookupReadsTheLiveOrderOfTheStore) {
    const CashierOrderPtr order = lookup();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->tradeOrderId, QStringLiteral("9007199254740993"));
    const auto requests = backend.requestsTo(kOrderPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].rawQuery, "storeId=12&tradeOrderId=9007199254740993&sync=true");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer a1");

    // Null, an array and a bare string are each valid JSON but no object, and all three must fail
    // with the same message.
    for (const Json& data : {Json(nullptr), Json::array(), Json("order")}) {
        backend.script(kOrderPath, {FakeReply::data(data)});
        EXPECT_EQ(failureOf(repository->lookup(QStringLiteral("12"), QStringLiteral("1"))).message(),
                  kContractNotObject);
    }
}

TEST_F(CashierRepositoryTest, CollectSendsTheOrderAsSeenByteForByte) {
    // Both collects below rely on this one scripted reply.
    backend.script(kCollectPath, {FakeReply::data(Json{{"order", orderJson()}})});

    runTask(repository->collect(lookup(), QStringLiteral("wx_bar"), QStringLiteral("134567890123456789")));
    // The raw string carries its own quotes, so this id arrives as JSON text where the first
    // lookup had null.
    runTask(repository->collect(lookup(R"("9007199254740995")"), QStringLiteral("alipay_qr")));

    const auto requests = backend.requestsTo(kCollectPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    // Ids that came in as integers go out as strings, the price stays a number, and a missing
    // extension id is sent as an explicit null.
    EXPECT_EQ(requests[0].body,
              R"({"storeId":"12","tradeOrderId":"9007199254740993","expectedPriceCent":12900,)"
              R"("expectedLastExtensionId":null,"channelCode":"wx_bar","authCode":"134567890123456789"})");
    // Without an auth code the key is left out altogether, not sent as null.
    EXPECT_EQ(requests[1].body,
              R"({"storeId":"12","tradeOrderId":"9007199254740993","expectedPriceCent":12900,)"
              R"("expectedLastExtensionId":"9007199254740995","channelCode":"alipay_qr"})");
}

TEST_F(CashierRepositoryTest, CollectReplyGivesTheNewOrderAndAQrContentOnlyInQrMode) {
    backend.script(kCollectPath, {FakeReply::data(Json{{"order", orderJson()},
                                                       {"displayMode", "qr_code"},
                                                       {"displayContent", "weixin://wxpay/bizpayurl?pr=Ab+/"}})});
    CollectionResult result = runTask(repository->collect(lookup(), QStringLiteral("wx_native")));
    ASSERT_TRUE(result.order);
    EXPECT_EQ(result.order->tradeOrderId, QStringLiteral("T-1"));
    EXPECT_EQ(result.displayContent, QStringLiteral("weixin://wxpay/bizpayurl?pr=Ab+/"));

    // The content is valid text here, so only the display mode can be the reason it is dropped.
    backend.script(kCollectPath,
                   {FakeReply::data(Json{{"order", orderJson()}, {"displayMode", "none"}, {"displayContent", "x"}})});
    result = runTask(repository->collect(lookup(), QStringLiteral("wx_native")));
    EXPECT_EQ(result.displayContent, std::nullopt);

    EXPECT_EQ(collectFailure(Json{{"order", orderJson()}, {"displayMode", "qr_code"}, {"displayContent", 5}}).message(),
              kContractTextMissing);
    // A missing order and an order that is a string fail alike.
    EXPECT_EQ(collectFailure(Json{{"displayMode", "qr_code"}, {"displayContent", "x"}}).message(), kContractNotObject);
    EXPECT_EQ(collectFailure(Json{{"order", "T-1"}}).message(), kContractNotObject);
    // Two faults in one reply: businessPaid is the number 1, not a boolean, and the content is the
    // number 5. The message shows which check ran first.
    Json broken = orderJson();
    broken["businessPaid"] = 1;
    EXPECT_EQ(collectFailure(Json{{"order", broken}, {"displayMode", "qr_code"}, {"displayContent", 5}}).message(),
              QStringLiteral("原订单支付状态不完整，请查证原单。"))
        << "the order's checks come first";
}

TEST_F(CashierRepositoryTest, ALostCollectReplyIsAnUnconfirmedWrite) {
    // Looked up before the drop is scripted, so the failure can only come from the collect.
    const CashierOrderPtr order = lookup();
    backend.script(kCollectPath, {FakeReply::dropped()});
    EXPECT_EQ(failureOf(repository->collect(order, QStringLiteral("wx_bar"), QStringLiteral("1345"))).message(),
              ClientText::kTransportUnsafe);
}
