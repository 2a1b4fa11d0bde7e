/*
 * Checks how prescription pages and details are requested and read, using replies scripted on a
 * fake backend. The helpers build a well-formed header, line and detail, and the tests replace or
 * remove single values in them to provoke one failure at a time. Replies pass through the real
 * client to the repository, which turns them into typed results or into a failure whose text names
 * the first check that did not hold. The tables therefore fix the reading order too, and changing
 * that order in the repository will break the rows with two faults.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_prescription_repository.h"
#include "domain/failure_text.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

const QString kPage = QString::fromLatin1(BackendPath::kHisPrescriptionsPage);
const QString kDetail = QString::fromLatin1(BackendPath::kHisPrescriptionsDetail);
// Text here, while the sample replies carry the number 88. Ids are compared after conversion to
// text, so both forms match.
const QString kStore = QStringLiteral("88");

// Both ids are taken as Json so that a test can send a number, a text or an empty text in their
// place.
Json header(const Json& id = 501, const Json& storeId = 88) {
    return Json{{"id", id}, {"storeId", storeId}, {"visitId", 7001}, {"status", "APPROVED"}, {"revision", 2}};
}

// Decimal amounts travel as text and counts as integers. The reader keeps to that split: a
// quantity sent as the number 1.5 is refused, and so are days sent as the text "3".
Json lineJson() {
    return Json{{"drug", Json{{"name", "阿莫西林克拉维酸钾片"}, {"stockUnit", "盒"}, {"administrationUnit", "TABLET"}}},
                {"stockQuantity", "1.5"},
                {"administrationUnitsPerDose", "0.5"},
                {"dosesPerDay", 2},
                {"days", 7},
                {"instructions", "饭后服用"}};
}

// Two lines, so that a test can spoil or alter one and leave the other good.
Json detailJson(const Json& prescription = header()) {
    return Json{{"prescription", prescription},
                {"snapshot", Json{{"patientName", "布丁"},
                                  {"patientSpecies", "CAT"},
                                  {"weightKg", "4.2"},
                                  {"allergies", "青霉素"},
                                  {"lines", Json::array({lineJson(), lineJson()})}}}};
}

// `json` with the value at `pointer` replaced (or removed when `value` is absent).
Json with(Json json, const char* pointer, std::optional<Json> value) {
    const Json::json_pointer at(pointer);
    // An empty optional removes the value, whereas passing nullptr stores a JSON null. The tables
    // need both, since a missing field and a null one are different replies.
    if (value) {
        json[at] = *value;
    } else {
        // Erases by key from the parent: for "/snapshot/lines/0/days" the parent is
        // "/snapshot/lines/0" and the key is "days". This works for members of an object; an array
        // element can be replaced but not removed this way.
        json[at.parent_pointer()].erase(at.back());
    }
    return json;
}

class PrescriptionRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override { client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}}); }

    // Declared in order of need: the client is built from the backend's address and the repository
    // from the client.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 3s);
    std::shared_ptr<TarnelPrescriptionRepository> repository = TarnelPrescriptionRepository::create(client);
};

} // namespace

TEST_F(PrescriptionRepositoryTest, APageReadsIdsAsExactTextAndAsksForTwentyOfTheStore) {
    // 2^53 + 1 cannot be held by a double: it must come through as the same digits.
    backend.script(kPage, {FakeReply::raw(200, R"({"code":0,"msg":"","data":{"list":[)"
                                               R"({"id":9007199254740993,"storeId":88,"visitId":"V-1","status":"PENDING_REVIEW","revision":1},)"
                                               R"({"id":"502","storeId":"88","visitId":7002,"status":"SOMETHING_NEW","revision":3}],)"
                                               R"("total":41}})")});
    const PrescriptionPage page = runTask(repository->page(kStore, 2));
    ASSERT_EQ(page.list.size(), 2);
    EXPECT_EQ(page.list[0].id, QStringLiteral("9007199254740993"));
    EXPECT_EQ(page.list[0].storeId, kStore);
    EXPECT_EQ(page.list[0].visitId, QStringLiteral("V-1"));
    EXPECT_EQ(page.list[0].status, QStringLiteral("PENDING_REVIEW"));
    EXPECT_EQ(page.list[0].revision, 1);
    EXPECT_EQ(page.list[1].id, QStringLiteral("502"));
    EXPECT_EQ(page.list[1].visitId, QStringLiteral("7002"));
    // A status the program does not know is passed on as it came and does not fail the page.
    EXPECT_EQ(page.list[1].status, QStringLiteral("SOMETHING_NEW"));
    // The total comes from the reply and is not held against the list, which has two entries here.
    EXPECT_EQ(page.total, 41);

    const auto sent = backend.requestsTo(kPage);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // Compared as one string, so the page size of 20 and the order of the parameters are fixed as
    // well.
    EXPECT_EQ(sent[0].rawQuery, "storeId=88&pageNo=2&pageSize=20");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer a1");
}

TEST_F(PrescriptionRepositoryTest, APageFailsAsAWholeOnItsFirstBadFieldInOrder) {
    struct Case {
        const char* name;
        Json data;
        QString failure;
    };
    const Json good = header();
    // The total of 3 is a valid filler. Rows with one entry keep it, because the total is not
    // compared with the length of the list.
    const auto pageOf = [](const Json& list, const Json& total = 3) { return Json{{"list", list}, {"total", total}}; };
    // The first row has two good entries before the bad one, and still nothing of the page is
    // returned. In the second row the store is wrong and the id is missing, and the store decides.
    // A total of 20.0 is refused although its value is whole, because it is written as a fraction.
    const std::vector<Case> cases = {
        {"third of another store", pageOf(Json::array({good, header(502), header(503, 89)})), PrescriptionText::kOtherStore},
        {"another store is checked before a missing id",
         pageOf(Json::array({with(header(503, "89"), "/id", std::nullopt)})), PrescriptionText::kOtherStore},
        {"store missing", pageOf(Json::array({with(good, "/storeId", std::nullopt)})), kContractIdMissing},
        {"empty id", pageOf(Json::array({header("")})), kContractIdMissing},
        {"visit missing", pageOf(Json::array({with(good, "/visitId", std::nullopt)})), kContractIdMissing},
        {"status not a text", pageOf(Json::array({with(good, "/status", 1)})), kContractTextMissing},
        {"revision as text", pageOf(Json::array({with(good, "/revision", "2")})), kContractNumberMissing},
        {"revision fractional", pageOf(Json::array({with(good, "/revision", 2.5)})), kContractNumberMissing},
        {"an element not an object", pageOf(Json::array({good, 502})), kContractNotObject},
        {"list not a list", Json{{"list", Json::object()}, {"total", 0}}, kContractListMissing},
        {"list missing", Json{{"total", 0}}, kContractListMissing},
        {"total missing", Json{{"list", Json::array({good})}}, kContractNumberMissing},
        {"total as 20.0", pageOf(Json::array({good}), 20.0), kContractNumberMissing},
        {"total beyond 2^53 arrives as text", pageOf(Json::array(), "9007199254740993"), kContractNumberMissing},
        {"the list is read before the total", Json{{"list", Json::array({header(501, 89)})}}, PrescriptionText::kOtherStore},
        {"data not an object", Json::array(), kContractNotObject},
    };
    for (const Case& c : cases) {
        backend.script(kPage, {FakeReply::data(c.data)});
        // Each row runs its own request for store 88, so a header with store 89 always counts as
        // foreign here.
        EXPECT_EQ(failureOf(repository->page(kStore, 1)).message(), c.failure) << c.name;
    }
}

TEST_F(PrescriptionRepositoryTest, ADetailReadsThePatientAndItsLinesInOrder) {
    Json reply = detailJson(header("9007199254740993"));
    // Makes the second line differ from the first, so that swapped lines or one line read twice
    // would show.
    reply["snapshot"]["lines"][1]["drug"]["name"] = "美洛昔康口服混悬液";
    reply["snapshot"]["lines"][1]["drug"]["administrationUnit"] = "ML";
    backend.script(kDetail, {FakeReply::data(reply)});
    // The id asked for must match the one in the reply digit for digit, even where it is too long
    // for a double.
    const PrescriptionDetail detail = runTask(repository->detail(kStore, QStringLiteral("9007199254740993")));
    EXPECT_EQ(detail.reference.id, QStringLiteral("9007199254740993"));
    EXPECT_EQ(detail.reference.visitId, QStringLiteral("7001"));
    EXPECT_EQ(detail.reference.revision, 2);
    EXPECT_EQ(detail.patientName, QStringLiteral("布丁"));
    EXPECT_EQ(detail.patientSpecies, QStringLiteral("CAT"));
    // The weight stays text, so it is shown as the backend wrote it and no rounding can creep in.
    EXPECT_EQ(detail.weightKg, QStringLiteral("4.2"));
    EXPECT_EQ(detail.allergies, QStringLiteral("青霉素"));
    ASSERT_EQ(detail.lines.size(), 2);
    const PrescriptionLine& first = detail.lines[0];
    EXPECT_EQ(first.name, QStringLiteral("阿莫西林克拉维酸钾片"));
    EXPECT_EQ(first.stockQuantity, QStringLiteral("1.5"));
    EXPECT_EQ(first.stockUnit, QStringLiteral("盒"));
    EXPECT_EQ(first.administrationUnitsPerDose, QStringLiteral("0.5"));
    EXPECT_EQ(first.administrationUnit, QStringLiteral("TABLET"));
    EXPECT_EQ(first.dosesPerDay, 2);
    EXPECT_EQ(first.days, 7);
    EXPECT_EQ(first.instructions, QStringLiteral("饭后服用"));
    EXPECT_EQ(detail.lines[1].name, QStringLiteral("美洛昔康口服混悬液"));
    EXPECT_EQ(detail.lines[1].administrationUnit, QStringLiteral("ML"));

    const auto sent = backend.requestsTo(kDetail);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // The request carries the id alone. The store given to the call is not sent, so it can be held
    // against nothing but the store in the reply.
    EXPECT_EQ(sent[0].rawQuery, "id=9007199254740993");
}

TEST_F(PrescriptionRepositoryTest, ADetailThatDoesNotProveItsPrescriptionFails) {
    struct Case {
        const char* name;
        Json data;
        QString failure;
    };
    const Json good = detailJson();
    // The sample answers for id 501 in store 88, which is what the loop asks for. With header(502,
    // 89) both are wrong and the store is reported, so it is checked first. A missing prescription
    // gives the same text as one that is not an object. The row with both days and instructions
    // spoiled shows that a line's integers are read before its instructions. Doses of 2.0 fail
    // like the total of 20.0 on a page.
    const std::vector<Case> cases = {
        {"another id", detailJson(header(502)), PrescriptionText::kOtherId},
        {"another store before another id", detailJson(header(502, 89)), PrescriptionText::kOtherStore},
        {"prescription not an object", with(good, "/prescription", "501"), kContractNotObject},
        {"prescription missing", with(good, "/prescription", std::nullopt), kContractNotObject},
        {"revision missing", with(good, "/prescription/revision", std::nullopt), kContractNumberMissing},
        {"snapshot missing", with(good, "/snapshot", std::nullopt), kContractNotObject},
        {"patient name missing", with(good, "/snapshot/patientName", std::nullopt), kContractTextMissing},
        {"weight as a number", with(good, "/snapshot/weightKg", 4.2), kContractTextMissing},
        {"allergies null", with(good, "/snapshot/allergies", nullptr), kContractTextMissing},
        {"lines not a list", with(good, "/snapshot/lines", Json::object()), kContractListMissing},
        {"a line not an object", with(good, "/snapshot/lines/1", "x"), kContractNotObject},
        {"drug not an object", with(good, "/snapshot/lines/0/drug", "阿莫西林"), kContractNotObject},
        {"drug name missing", with(good, "/snapshot/lines/0/drug/name", std::nullopt), kContractTextMissing},
        {"quantity as a number", with(good, "/snapshot/lines/0/stockQuantity", 1.5), kContractTextMissing},
        {"unit missing", with(good, "/snapshot/lines/0/drug/administrationUnit", std::nullopt), kContractTextMissing},
        {"days as \"3\"", with(good, "/snapshot/lines/0/days", "3"), kContractNumberMissing},
        {"doses fractional", with(good, "/snapshot/lines/0/dosesPerDay", 2.0), kContractNumberMissing},
        {"instructions missing", with(good, "/snapshot/lines/1/instructions", std::nullopt), kContractTextMissing},
        {"integers are read before the instructions",
         with(with(good, "/snapshot/lines/0/instructions", std::nullopt), "/snapshot/lines/0/days", "3"),
         kContractNumberMissing},
        {"data not an object", Json("501"), kContractNotObject},
    };
    for (const Case& c : cases) {
        backend.script(kDetail, {FakeReply::data(c.data)});
        // The detail is requested by the same id in every row, and EXPECT goes on to the next row
        // after a mismatch.
        EXPECT_EQ(failureOf(repository->detail(kStore, QStringLiteral("501"))).message(), c.failure) << c.name;
    }
}
