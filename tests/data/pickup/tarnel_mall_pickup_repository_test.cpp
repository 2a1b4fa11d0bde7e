/*
 * Runs the pick-up repository against a scripted backend and pins what it sends, what it reads and
 * how it fails. Each test first queues replies on the fake backend, then runs a repository call to
 * its end, so the request travels through the real client and the reply comes back the same way.
 * The recorded requests show what was sent and how often. The large table spoils a good reply row
 * by row and expects the exact failure text, which also fixes the order in which the reader checks
 * its fields.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_mall_pickup_repository.h"
#include "domain/failure_text.h"
#include "support/fake_backend.h"
#include "support/mall_pickup_replies.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace testing_support;
using namespace testing_support::pickup;

namespace {

class MallPickupRepositoryTest : public ::testing::Test {
protected:
    // The client starts each test logged in; the refresh token is there so that a 401 on a read
    // can be answered by a renewal.
    void SetUp() override { client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}}); }

    // Queues one reply and runs one lookup against it. A lookup that succeeds gives an empty text,
    // which is how the accepting checks at the end of the table test use it.
    QString lookupFailure(const Json& data) {
        backend.script(kLookup, {FakeReply::data(data)});
        return failureText([&] { runTask(repository->lookup(kStore, kReference)); });
    }

    // The order of these members matters: the client's initializer needs the backend's address and
    // the repository's needs the client. Destruction runs in reverse, so the fixture lets go of
    // both before the backend goes away.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 3s);
    std::shared_ptr<TarnelMallPickupRepository> repository = TarnelMallPickupRepository::create(client);
};

} // namespace

TEST_F(MallPickupRepositoryTest, BothCallsPostTheCodeInOrderAndReadTheOrder) {
    backend.script(kLookup, {FakeReply::data(orderJson())});
    backend.script(kConfirm, {FakeReply::data(orderJson(30))});
    const PickupOrder looked = runTask(repository->lookup(kStore, kReference));
    EXPECT_EQ(looked.orderNo, QStringLiteral("MO202612160001"));
    EXPECT_EQ(looked.storeName, QStringLiteral("棠栖宠物·滨江店"));
    EXPECT_EQ(looked.receiverName, QStringLiteral("林小满"));
    EXPECT_EQ(looked.receiverMobileMasked, QStringLiteral("138****0000"));
    EXPECT_EQ(looked.priceCent, 3980);
    EXPECT_EQ(looked.tradeStatus, 10);
    EXPECT_TRUE(looked.businessPaid);
    EXPECT_TRUE(looked.canPickUp);
    // ASSERT rather than EXPECT, because the next lines index the first element and must not run
    // on an empty list.
    ASSERT_EQ(looked.lines.size(), 1);
    EXPECT_EQ(looked.lines[0].name, QStringLiteral("冻干鸡肉粒"));
    EXPECT_EQ(looked.lines[0].specification, QString());
    EXPECT_EQ(looked.lines[0].count, 2);
    EXPECT_EQ(looked.lines[0].payPriceCent, 3980);

    const PickupOrder confirmed = runTask(repository->confirm(kStore, kReference));
    EXPECT_EQ(confirmed.tradeStatus, 30);
    // Status 30 goes with a closed pick-up. A lookup reply with status 30 that still allows it is
    // refused in the table below.
    EXPECT_FALSE(confirmed.canPickUp);

    for (const QString& path : {kLookup, kConfirm}) {
        const auto sent = backend.requestsTo(path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        // Compared as raw text, so the order of the keys counts as well as the values, and the ids
        // must leave as quoted text.
        EXPECT_EQ(sent[0].body, R"({"storeId":"88","pickUpStoreId":"77","tradeOrderId":"9001","verifyCode":"12345678"})");
    }
}

TEST_F(MallPickupRepositoryTest, TheLookupIsAReadAndTheConfirmationAWrite) {
    // An expired login: the lookup renews it and asks once more; the confirmation is not repeated.
    backend.script(QString::fromLatin1(BackendPath::kRefreshToken),
                   {FakeReply::data(Json{{"accessToken", "a2"}, {"refreshToken", "r2"}})});
    // The two replies are used in turn: the 401 sets off the renewal, and the repeated request
    // gets the order.
    backend.script(kLookup, {FakeReply::raw(401, ""), FakeReply::data(orderJson())});
    EXPECT_EQ(runTask(repository->lookup(kStore, kReference)).orderNo, QStringLiteral("MO202612160001"));
    EXPECT_EQ(backend.countOf(kLookup), 2);

    // A 502 leaves open whether the backend already acted on the confirmation, so a write ends
    // with a different text from the read below, which can be repeated without consequence.
    backend.script(kConfirm, {FakeReply::raw(502, "bad gateway")});
    EXPECT_EQ(failureText([&] { runTask(repository->confirm(kStore, kReference)); }), ClientText::kServerBusyUnsafe);
    backend.script(kLookup, {FakeReply::raw(502, "bad gateway")});
    EXPECT_EQ(failureText([&] { runTask(repository->lookup(kStore, kReference)); }), ClientText::kServerBusySafe);
}

TEST_F(MallPickupRepositoryTest, ReplyChecksInTheirOrder) {
    const QString identity = MallPickupText::kIdentityOrStatus;
    // Most rows spoil one field, so the text points to a single check. A price of -1 is still a
    // whole number and fails later, at the identity check, while 39.8 or a price one past the
    // ceiling already fails as a number. Permission to pick up is tied to the state: it is refused
    // with status 30 or when unpaid. The last three rows break two fields each, and the earlier
    // check must win.
    const struct {
        const char* name;
        Json data;
        QString failure;
    } cases[] = {
        {"not an object", Json::array(), kContractNotObject},
        {"status missing", with(orderJson(), "/tradeStatus", std::nullopt), kContractNumberMissing},
        {"price a fraction", with(orderJson(), "/priceCent", 39.8), kContractNumberMissing},
        {"paid not a boolean", with(orderJson(), "/businessPaid", 1), identity},
        {"can pick up missing", with(orderJson(), "/canPickUp", std::nullopt), identity},
        {"negative price", with(orderJson(), "/priceCent", -1), identity},
        {"price past the ceiling", with(orderJson(), "/priceCent", kAmountCeilingFen + 1), kContractNumberMissing},
        {"another order", with(orderJson(), "/tradeOrderId", 9002), identity},
        {"another store", with(orderJson(), "/storeId", 89), identity},
        {"another pick-up store", with(orderJson(), "/pickUpStoreId", "78"), identity},
        {"store id missing", with(orderJson(), "/storeId", std::nullopt), kContractIdMissing},
        {"allowed when picked up", with(orderJson(), "/tradeStatus", 30), identity},
        {"allowed when unpaid", with(orderJson(), "/businessPaid", false), identity},
        {"lines not a list", with(orderJson(), "/lines", Json::object()), kContractListMissing},
        {"a line not an object", with(orderJson(), "/lines/0", "x"), kContractNotObject},
        {"a count missing", with(orderJson(), "/lines/0/count", std::nullopt), kContractNumberMissing},
        {"a count of 0", with(orderJson(), "/lines/0/count", 0), MallPickupText::kLineAmount},
        {"a negative line amount", with(orderJson(), "/lines/0/payPriceCent", -5), MallPickupText::kLineAmount},
        {"a line amount past the ceiling", with(orderJson(), "/lines/0/payPriceCent", kAmountCeilingFen + 1),
         kContractNumberMissing},
        {"a line name missing", with(orderJson(), "/lines/0/name", std::nullopt), kContractTextMissing},
        {"a null specification", with(orderJson(), "/lines/0/specification", nullptr), kContractTextMissing},
        {"the mobile missing", with(orderJson(), "/receiverMobileMasked", std::nullopt), kContractTextMissing},
        // The order of the checks: the numbers before the identity, the identity before the lines.
        {"status and identity", with(with(orderJson(), "/tradeStatus", "10"), "/storeId", 89), kContractNumberMissing},
        {"identity and lines", with(with(orderJson(), "/storeId", 89), "/lines", nullptr), identity},
        {"lines and texts", with(with(orderJson(), "/lines/0/count", 0), "/orderNo", nullptr), MallPickupText::kLineAmount},
    };
    for (const auto& c : cases) {
        // The row's name is printed on a mismatch, and EXPECT lets the remaining rows run.
        EXPECT_EQ(lookupFailure(c.data), c.failure) << c.name;
    }
    // Not allowed at all is fine in any state; no lines is an order too.
    EXPECT_EQ(lookupFailure(orderJson(40)), QString());
    // Status 99 passes, so a state the reader does not know is no failure by itself.
    EXPECT_EQ(lookupFailure(orderJson(99)), QString());
    EXPECT_EQ(lookupFailure(with(orderJson(), "/lines", Json::array())), QString());
}
