/*
 * Runs the warehouse repository through a client against a scripted fake backend, and checks both
 * how replies turn into values or failures and what requests go out. A test first scripts the
 * replies for a path, then runs a repository task with runTask, or with failureOf where it has to
 * fail, and afterwards reads the requests the backend recorded. The fixture holds the one backend,
 * client and repository these share, and gtest builds it anew for each test, so scripts and
 * request counts do not carry over.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_warehouse_repository.h"
#include "support/fake_backend.h"
#include "support/run_task.h"
#include "data/warehouse/warehouse_json.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace testing_support;
using namespace warehouse_json;

namespace {

const QString kCatalog = QString::fromLatin1(BackendPath::kWarehouseCatalog);
const QString kWorkspace = QString::fromLatin1(BackendPath::kWarehouseWorkspace);
const QString kDocument = QString::fromLatin1(BackendPath::kWarehouseDocument);
const QString kAction = QString::fromLatin1(BackendPath::kWarehouseAction);
const QString kApproval = QString::fromLatin1(BackendPath::kWarehouseApproval);
const QString kRefresh = QString::fromLatin1(BackendPath::kRefreshToken);

// Works on its own copy, so one good reply can serve several cases. A key that is there already is
// overwritten, otherwise it is added.
Json with(Json object, const char* key, Json value) {
    object[key] = std::move(value);
    return object;
}
// Erasing a key that is not there does nothing, so a mistyped key leaves the reply whole and the
// case that relies on it damaged no longer tests anything.
Json without(Json object, const char* key) {
    object.erase(key);
    return object;
}

// The order of the members matters: the client needs the backend's address and the repository
// needs the client. They are destroyed in reverse, so the backend goes after the fixture's hold on
// the other two.
class WarehouseRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The client starts with both tokens, so a test that scripts a 401 has a refresh token to
        // renew with.
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        client->setOnExpired([this] { ++expired; });
    }

    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 2s);
    std::shared_ptr<TarnelWarehouseRepository> repository = TarnelWarehouseRepository::create(client);
    int expired = 0;
};

} // namespace

TEST_F(WarehouseRepositoryTest, CatalogKeepsOnlyLiteralTrueCapabilitiesInReplyOrder) {
    backend.script(kCatalog, {FakeReply::data(catalog(
                                 Json{{"approve", true}, {"verify", false}, {"audit", nullptr}, {"count", "true"},
                                      {"reports", 1}, {"operate", true}},
                                 Json::array({Json{{"warehouseId", 12}, {"name", "城东中心仓"}},
                                              Json{{"warehouseId", "W-2"}, {"name", ""}}})))});
    const WarehouseCatalog read = runTask(repository->catalog());
    // False, null, the text "true" and the number 1 all count as not granted; of six entries two
    // remain.
    EXPECT_EQ(read.capabilities, (QStringList{"approve", "operate"}));
    ASSERT_EQ(read.warehouses.size(), 2);
    // An id sent as the number 12 is read as the text "12". The second warehouse shows that an
    // empty name is accepted, while an empty id is a failure in the test below.
    EXPECT_EQ(read.warehouses[0], (WarehouseIdentity{"12", QStringLiteral("城东中心仓")}));
    EXPECT_EQ(read.warehouses[1].warehouseId, QStringLiteral("W-2"));
    EXPECT_EQ(backend.requestsTo(kCatalog).at(0).method, "GET");

    backend.script(kCatalog, {FakeReply::data(catalog(Json::object(), Json::array()))});
    EXPECT_TRUE(runTask(repository->catalog()).warehouses.isEmpty()) << "no warehouse is no failure";
}

TEST_F(WarehouseRepositoryTest, MalformedRepliesFailWithTheirText) {
    struct Case {
        const char* name;
        QString path;
        Json data;
        QString text;
    };
    // A complete detail with one line and one task, so each detail case differs from a readable
    // reply only in the part it changes.
    const Json good = documentDetail(document("D-1", "MOVE"), Json::array({line("L-1", "B-01-01-01")}),
                             Json::array({task()}));
    // The text depends on what is wrong: missing capabilities read as "not an object", but missing
    // warehouses as a missing list. Version 3.0 is refused although its value is whole, because
    // JSON parses it as a fraction and not as an integer.
    const std::vector<Case> cases{
        {"catalog not an object", kCatalog, Json::array(), kContractNotObject},
        {"catalog without capabilities", kCatalog, without(catalog(), "capabilities"), kContractNotObject},
        {"catalog without warehouses", kCatalog, without(catalog(), "warehouses"), kContractListMissing},
        {"warehouse not an object", kCatalog, catalog(Json::object(), Json::array({5})), kContractNotObject},
        {"empty warehouse id", kCatalog,
         catalog(Json::object(), Json::array({Json{{"warehouseId", ""}, {"name", "x"}}})), kContractIdMissing},
        {"warehouse name a number", kCatalog,
         catalog(Json::object(), Json::array({Json{{"warehouseId", "W"}, {"name", 1}}})), kContractTextMissing},
        {"documents missing", kWorkspace, Json::object(), kContractListMissing},
        {"document not an object", kWorkspace, workspace(Json::array({"D-1"})), kContractNotObject},
        {"document without warehouse id", kWorkspace, workspace(Json::array({without(document(), "warehouseId")})),
         kContractIdMissing},
        {"version as text", kWorkspace, workspace(Json::array({with(document(), "version", "3")})),
         kContractNumberMissing},
        {"version a fraction", kWorkspace, workspace(Json::array({with(document(), "version", 3.0)})),
         kContractNumberMissing},
        {"reason missing", kWorkspace, workspace(Json::array({without(document(), "reason")})),
         kContractTextMissing},
        {"detail without lines", kDocument, without(good, "lines"), kContractListMissing},
        {"detail without tasks", kDocument, without(good, "tasks"), kContractListMissing},
        {"target bin a number", kDocument, with(good, "lines", Json::array({line("L-1", 5)})), kContractTextMissing},
        {"line product id empty", kDocument, with(good, "lines", Json::array({with(line(), "productId", "")})),
         kContractIdMissing},
        {"task without assignee", kDocument, with(good, "tasks", Json::array({Json{{"id", "T"}}})),
         kContractIdMissing},
        {"task not an object", kDocument, with(good, "tasks", Json::array({1})), kContractNotObject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.script(c.path, {FakeReply::data(c.data)});
        AppFailure failure(QString{});
        if (c.path == kCatalog) {
            failure = failureOf(repository->catalog());
        } else if (c.path == kWorkspace) {
            failure = failureOf(repository->documents(QStringLiteral("W-1")));
        } else {
            // Each path that is neither the catalog nor the workspace ends here, so a case for a
            // further path needs a branch of its own.
            failure = failureOf(repository->detail(QStringLiteral("D-1")));
        }
        EXPECT_EQ(failure.message().toStdString(), c.text.toStdString());
    }
}

TEST_F(WarehouseRepositoryTest, VersionBeyondTwoToTheFiftyThreeFails) {
    // The number is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992 and
    // pass for another version. The body is given raw, so the reply carries exactly these digits.
    backend.script(kWorkspace, {FakeReply::raw(200, R"({"code":0,"msg":"","data":{"documents":[
        {"id":"D","warehouseId":"W","type":"SHIP","state":"READY","version":9007199254740993,"reason":""}]}})")});
    EXPECT_EQ(failureOf(repository->documents(QStringLiteral("W-1"))).message(), kContractNumberMissing);

    // 2^53 - 1 still has to be read, and exactly.
    backend.script(kWorkspace, {FakeReply::raw(200, R"({"code":0,"msg":"","data":{"documents":[
        {"id":"D","warehouseId":"W","type":"SHIP","state":"READY","version":9007199254740991,"reason":""}]}})")});
    EXPECT_EQ(runTask(repository->documents(QStringLiteral("W-1"))).at(0).version, 9007199254740991LL);
}

TEST_F(WarehouseRepositoryTest, DetailReadsLinesAndTasksAndSendsTheQuery) {
    // The two ways a value can be absent: L-1 has a null target bin, L-2 has no expiryDate key at
    // all. Both have to come out as an empty optional.
    Json lines = Json::array({line("L-1", nullptr), without(with(line("L-2", "B-01-01-01"), "actualQuantity", "11.5"),
                                                            "expiryDate")});
    backend.script(kDocument,
                   {FakeReply::data(documentDetail(document("D-9", "COUNT", "READY", 7), lines, Json::array({task("T-1")})))});
    const WarehouseDetail read = runTask(repository->detail(QStringLiteral("D 9&x")));

    // The query is compared still encoded. Left bare, the ampersand would end the id at "D 9" and
    // start a second parameter.
    EXPECT_EQ(backend.requestsTo(kDocument).at(0).rawQuery, "id=D%209%26x");
    EXPECT_EQ(read.document, (WarehouseDocument{"D-9", "COUNT", "READY", QStringLiteral("门店补货"), 7}));
    ASSERT_EQ(read.lines.size(), 2);
    EXPECT_EQ(read.lines[0].productId, QStringLiteral("501"));
    EXPECT_FALSE(read.lines[0].targetBinCode.has_value());
    EXPECT_EQ(read.lines[0].expiryDate, QStringLiteral("2027-03-01"));
    EXPECT_EQ(read.lines[1].targetBinCode, QStringLiteral("B-01-01-01"));
    EXPECT_FALSE(read.lines[1].expiryDate.has_value());
    // The quantity stays text, so no conversion to a number can alter its digits.
    EXPECT_EQ(read.lines[1].actualQuantity, QStringLiteral("11.5"));
    EXPECT_EQ(read.tasks, (QList<WarehouseTask>{{"T-1"}}));

    backend.script(kWorkspace, {FakeReply::data(workspace())});
    runTask(repository->documents(QStringLiteral("W+1")));
    // A bare plus is commonly decoded as a space in a query, which would ask for warehouse "W 1".
    EXPECT_EQ(backend.requestsTo(kWorkspace).at(0).rawQuery, "warehouseId=W%2B1");
}

TEST_F(WarehouseRepositoryTest, WritesSendTheirBodiesInOrderAndExactly) {
    // The data of a write's reply does not matter: null and an unrelated object both count as
    // success.
    backend.script(kAction, {FakeReply::data(nullptr)});
    backend.script(kApproval, {FakeReply::data(Json{{"anything", 1}})});

    // The spaces around the reason are deliberate; the body below has to carry them untrimmed.
    WarehouseCommand command{"D-1", "1700000000000001-42", "PICK", "  少一袋 ", 3,
                             {WarehouseScan{"L-1", "A-01-02-03", "501", "6901", "B1", "12.5"}}};
    runTask(repository->execute(command));
    command.scans.clear();
    command.action = "DISPATCH";
    runTask(repository->execute(command));
    runTask(repository->approve("D-1", "T-1", false, " 同意 "));

    const auto actions = backend.requestsTo(kAction);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].method, "POST");
    // Comparing the dumped text checks the order of the keys and the types too: the version goes
    // as a number, the quantity as a string.
    EXPECT_EQ(actions[0].json().dump(),
              R"({"documentId":"D-1","version":3,"requestKey":"1700000000000001-42","action":"PICK",)"
              R"("reason":"  少一袋 ","scans":[{"lineId":"L-1","binCode":"A-01-02-03","productId":"501",)"
              R"("productBarcode":"6901","batchNo":"B1","quantity":"12.5"}]})");
    // Without scans the key is still sent, as an empty array.
    EXPECT_EQ(actions[1].json()["scans"], Json::array());
    EXPECT_EQ(backend.requestsTo(kApproval).at(0).json().dump(),
              R"({"documentId":"D-1","taskId":"T-1","approve":false,"reason":" 同意 "})");
}

TEST_F(WarehouseRepositoryTest, AReadRenewsOnceAWriteNeverRepeats) {
    backend.script(kRefresh, {FakeReply::data(Json{{"accessToken", "a2"}, {"refreshToken", "r2"}})});
    // The first answer refuses the access token and the second serves the repeat after the
    // renewal, hence two catalog requests and no expiry.
    backend.script(kCatalog, {FakeReply::raw(401, ""), FakeReply::data(catalog())});
    EXPECT_EQ(runTask(repository->catalog()).warehouses.size(), 1);
    EXPECT_EQ(backend.countOf(kCatalog), 2);
    EXPECT_EQ(expired, 0);

    backend.script(kAction, {FakeReply::raw(401, "")});
    const AppFailure unauthorized = failureOf(repository->execute(WarehouseCommand{"D-1", "k", "DISPATCH", "r", 1, {}}));
    EXPECT_EQ(unauthorized.message(), ClientText::kLoginExpired);
    EXPECT_EQ(backend.countOf(kAction), 1);
    // The one refresh counted is the one the catalog read caused above, since counts run on
    // through the test.
    EXPECT_EQ(backend.countOf(kRefresh), 1) << "a write is not renewed";
    EXPECT_EQ(expired, 1);

    // The expiry above ended the login, so the approval is given new tokens to start from.
    client->setTokens(Json{{"accessToken", "a3"}, {"refreshToken", "r3"}});
    // A lost connection leaves open whether the approval took effect, so it is reported with a
    // text of its own and not as an expired login.
    backend.script(kApproval, {FakeReply::dropped()});
    EXPECT_EQ(failureOf(repository->approve("D-1", "T-1", true, "r")).message(), ClientText::kTransportUnsafe);
}
