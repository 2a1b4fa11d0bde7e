// Reading pay orders against the fake back end: one GET for a settled order, a second one that
// asks the channel for a waiting order, and the field checks of the reply.
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_payment_repository.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;

namespace {

const QString kPath = QString::fromLatin1(BackendPath::kPayOrderGet);
// Above 2^53 - 1 but within a signed 64-bit integer, so the decoder quotes it on the way in and
// all nineteen digits must survive.
const QString kId = QStringLiteral("1880000000000000001");

// Builds the data part of a reply. Status and merchant order id are parameters because they steer
// the second read and its relation check. The id and appId go out as numbers, although
// PaymentOrder holds both as text.
Json payOrder(qint64 status, const char* merchantOrderId = "M-20260302-1") {
    return Json{{"id", 1880000000000000001LL}, {"appId", 3},           {"merchantOrderId", merchantOrderId},
                {"subject", "皇家幼犬粮"},      {"price", 12900},       {"refundPrice", 0},
                {"status", status},            {"channelCode", "wx_bar"}, {"channelOrderNo", "4200001234"},
                {"successTime", 1772415000000LL}};
}

class PaymentRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override { client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}}); }

    // Drives the coroutine to its end; an empty optional means that there is no such order. Cases
    // that must fail hand the task to failureOf instead.
    std::optional<PaymentOrder> read(QString id = kId) { return runTask(repository->readOrder(std::move(id))); }
    // Raw query strings in order of arrival. Comparing them undecoded pins the parameter order and
    // the sync flag, and the length of the list gives the number of reads.
    QList<QByteArray> queries() const {
        QList<QByteArray> raw;
        for (const RecordedRequest& request : backend.requestsTo(kPath)) {
            raw << request.rawQuery;
        }
        return raw;
    }

    // The declaration order matters: the client takes its address from the running back end, and
    // the repository takes the client. Destruction runs the other way round.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl());
    std::shared_ptr<TarnelPaymentRepository> repository = std::make_shared<TarnelPaymentRepository>(client);
};

} // namespace

TEST_F(PaymentRepositoryTest, ASettledOrderTakesOneReadAndAWaitingOneAsksTheChannelAgain) {
    backend.script(kPath, {FakeReply::data(payOrder(10))});
    const auto paid = read();
    ASSERT_TRUE(paid);
    // One entry with sync=false: status 10 counts as settled, so the channel is not asked.
    EXPECT_EQ(queries(), (QList<QByteArray>{"id=1880000000000000001&sync=false"}));
    EXPECT_EQ(paid->id, kId);
    EXPECT_EQ(paid->appId, QStringLiteral("3"));
    EXPECT_EQ(paid->merchantOrderId, QStringLiteral("M-20260302-1"));
    EXPECT_EQ(paid->subject, QStringLiteral("皇家幼犬粮"));
    EXPECT_EQ(paid->price, 12900);
    EXPECT_EQ(paid->status, 10);
    EXPECT_EQ(paid->channelCode, QStringLiteral("wx_bar"));
    EXPECT_EQ(paid->channelOrderNo, QStringLiteral("4200001234"));
    EXPECT_EQ(paid->successTime, QDateTime::fromMSecsSinceEpoch(1772415000000LL));
    // QDateTime compares instants, so the line above would also hold for a UTC value. This one
    // requires local time.
    EXPECT_EQ(paid->successTime->timeSpec(), Qt::LocalTime);

}

TEST_F(PaymentRepositoryTest, AWaitingOrderIsReadAgainWithSyncAndMustKeepItsRelations) {
    // Status 0 in the first reply is what triggers the second read. Replies are served in list
    // order: 0 for sync=false, then 10 for sync=true.
    backend.script(kPath, {FakeReply::data(payOrder(0)), FakeReply::data(payOrder(10))});
    const auto settled = read();
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->status, 10) << "the second reply is the result";
    EXPECT_EQ(queries(), (QList<QByteArray>{"id=1880000000000000001&sync=false", "id=1880000000000000001&sync=true"}));

    backend.script(kPath, {FakeReply::data(payOrder(0)), FakeReply::data(payOrder(0))});
    const auto stillWaiting = read();
    ASSERT_TRUE(stillWaiting);
    EXPECT_EQ(stillWaiting->status, 0);

    Json otherApp = payOrder(10);
    otherApp["appId"] = 4;
    // In each row the first reply is the waiting order M-20260302-1 of application 3, and the
    // second changes one relation or is null. Null on the second read is a failure, whereas on the
    // first it means no order.
    const struct {
        const char* why;
        FakeReply second;
        QString text;
    } cases[] = {
        {"another merchant order", FakeReply::data(payOrder(10, "M-OTHER")), PaymentReadText::kRelationChanged},
        {"another application", FakeReply::data(otherApp), PaymentReadText::kRelationChanged},
        {"gone on the second read", FakeReply::data(nullptr), PaymentReadText::kUnverifiable},
    };
    for (const auto& c : cases) {
        backend.script(kPath, {FakeReply::data(payOrder(0)), c.second});
        EXPECT_EQ(failureOf(repository->readOrder(kId)).message(), c.text) << c.why;
    }
}

TEST_F(PaymentRepositoryTest, NoOrderIsNothingAndAnInvalidIdSendsNothing) {
    backend.script(kPath, {FakeReply::data(nullptr)});
    EXPECT_EQ(read(), std::nullopt);
    // An absent order ends the read: no second request with sync=true follows.
    EXPECT_EQ(backend.countOf(kPath), 1);

    // A leading space, zero, and 9223372036854775808, which is 2^63 and so one more than a signed
    // 64-bit id can hold.
    for (const QString& id : {QStringLiteral(" 123"), QStringLiteral("0"), QStringLiteral("9223372036854775808")}) {
        const AppFailure failure = failureOf(repository->readOrder(id));
        EXPECT_EQ(failure.message(), PaymentReadText::kInvalidId);
        EXPECT_FALSE(failure.code());
    }
    EXPECT_EQ(backend.countOf(kPath), 1);
}

TEST_F(PaymentRepositoryTest, AmountsUpTo2Pow53Minus1AreReadExactly) {
    // Raw bodies: the contract decoder turns every integer beyond 2^53 - 1, 2^53 itself included,
    // into text, which is no integer.
    const struct {
        // Both amounts are JSON source text. An empty expected text marks the row that must be
        // read, with a refund equal to the price; 101 refunded of 100 fails because a refund may
        // not exceed the price.
        const char* price;
        const char* refund;
        QString text;
    } cases[] = {
        {"9007199254740991", "9007199254740991", QString()},
        {"9007199254740992", "0", kContractNumberMissing},
        {"9007199254740993", "0", kContractNumberMissing},
        {"100", "101", PaymentReadText::kAmountUnverifiable},
        {"-1", "0", PaymentReadText::kAmountUnverifiable},
        {"100", "-1", PaymentReadText::kAmountUnverifiable},
        {"100.0", "0", kContractNumberMissing},
    };
    for (const auto& c : cases) {
        // Joined by hand so that the digits reach the decoder as spelled: 100.0 keeps its point
        // and is therefore no integer.
        backend.script(kPath, {FakeReply::raw(200, QByteArray(R"({"code":0,"msg":"","data":{"id":"1880000000000000001",)"
                                                              R"("appId":"3","merchantOrderId":"M","subject":"S","price":)") +
                                                       c.price + R"(,"refundPrice":)" + c.refund +
                                                       R"(,"status":10}})")});
        if (c.text.isEmpty()) {
            const auto order = read();
            ASSERT_TRUE(order);
            EXPECT_EQ(order->price, 9007199254740991LL);
            EXPECT_EQ(order->refundPrice, 9007199254740991LL);
            EXPECT_EQ(order->channelCode, std::nullopt);
            EXPECT_EQ(order->successTime, std::nullopt);
        } else {
            EXPECT_EQ(failureOf(repository->readOrder(kId)).message(), c.text) << c.price << " " << c.refund;
        }
    }
}

// Calls decode directly, without the text decoder in front of it. Numbers beyond 2^53 - 1
// therefore stay numbers: the id is accepted as an integer, and a price of 2^53 reaches the amount
// check instead of failing as text. Rows with two errors pin the order: a wrong id wins over a
// price of -5, and a null refund wins over a missing appId.
TEST(PaymentOrderDecode, ChecksInOrderAndTheFirstFailureDecides) {
    using Change = std::function<void(Json&)>;
    const struct {
        const char* why;
        Change change;
        QString text;
    } cases[] = {
        {"not an object", [](Json& j) { j = Json::array(); }, kContractNotObject},
        {"another id, before the amounts", [](Json& j) { j["id"] = "1880000000000000002"; j["price"] = -5; },
         PaymentReadText::kMismatch},
        {"id missing", [](Json& j) { j.erase("id"); }, kContractIdMissing},
        {"amounts before the application", [](Json& j) { j["refundPrice"] = nullptr; j.erase("appId"); },
         kContractNumberMissing},
        {"application missing", [](Json& j) { j["appId"] = ""; }, kContractIdMissing},
        {"merchant order not text", [](Json& j) { j["merchantOrderId"] = 7; }, kContractTextMissing},
        {"subject missing", [](Json& j) { j.erase("subject"); }, kContractTextMissing},
        {"status as text", [](Json& j) { j["status"] = "10"; }, kContractNumberMissing},
        {"channel not text", [](Json& j) { j["channelCode"] = 5; }, kContractTextMissing},
        {"serial not text", [](Json& j) { j["channelOrderNo"] = Json::array(); }, kContractTextMissing},
        {"time not integer", [](Json& j) { j["successTime"] = "2026-03-02"; }, kContractNumberMissing},
        {"unknown status kept", [](Json& j) { j["status"] = 40; }, QString()},
        {"optional texts null", [](Json& j) { j["channelCode"] = nullptr; j.erase("channelOrderNo"); j["successTime"] = nullptr; },
         QString()},
        {"latest time a date can hold", [](Json& j) { j["successTime"] = 8640000000000000LL; }, QString()},
        {"2^53 as a number", [](Json& j) { j["price"] = 9007199254740992LL; }, PaymentReadText::kAmountUnverifiable},
        {"refund equal to price", [](Json& j) { j["refundPrice"] = 12900; }, QString()},
    };
    for (const auto& c : cases) {
        Json data = payOrder(10);
        c.change(data);
        try {
            // If decode returns where a failure was due, the next line reports it, because the
            // expected text is not empty. Exceptions of other types are not caught and fail the
            // test.
            TarnelPaymentRepository::decode(data, kId);
            EXPECT_TRUE(c.text.isEmpty()) << c.why;
        } catch (const AppFailure& failure) {
            EXPECT_EQ(failure.message(), c.text) << c.why;
        }
    }

    // Beyond what a date can hold: not a contract failure, so the view shows its fallback.
    for (const qint64 ms : {8640000000000001LL, -8640000000000001LL}) {
        // The table accepts 8640000000000000; one millisecond more, on either side of the epoch,
        // is refused.
        Json data = payOrder(10);
        data["successTime"] = ms;
        EXPECT_THROW(TarnelPaymentRepository::decode(data, kId), PaymentTimeRangeError);
    }
}
