/*
 * Runs the appointment repository through a client against a scripted backend and checks both
 * ends: the requests that went out and the records or failures that came back. A test first
 * scripts the replies for a path, then runs the task, then reads the requests the backend
 * recorded. The JSON builders give complete records, which a test spoils in one respect to see how
 * it is reported. Ids and versions in those records matter beyond parsing, because the repository
 * sends them back in later requests.
 */
#include "data/dto/hospital_record_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_hospital_appointment_repository.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

QString path(const char* latin1) { return QString::fromLatin1(latin1); }

const QString kPage = path(BackendPath::kHisAppointmentsPage);
const QString kDetail = path(BackendPath::kHisAppointmentsDetail);
const QString kOptions = path(BackendPath::kHisOptions);
const QString kCancel = path(BackendPath::kHisAppointmentsCancel);
const QString kCheckIn = path(BackendPath::kHisAppointmentsCheckIn);
const QString kLookup = path(BackendPath::kHisTicketLookup);
const QString kRedeem = path(BackendPath::kHisTicketRedeem);
const QString kVisit = path(BackendPath::kHisAppointmentsVisit);
const QString kSummary = path(BackendPath::kHisVisitSummary);
const QString kStart = path(BackendPath::kHisVisitStart);
const QString kStore = QStringLiteral("S-1");

// A complete appointment whose id and version 3 reappear in the expected request bodies below. The
// visit id follows the status: V-9 when checked in, otherwise null.
Json appointmentJson(const char* id = "A-7", const char* status = "CONFIRMED") {
    Json json = Json{{"id", id},
                     {"storeId", "S-1"},
                     {"petName", "布丁"},
                     {"doctorName", "韩景明"},
                     {"serviceName", "门诊"},
                     {"serviceUnit", "次"},
                     {"servicePriceCent", 5000},
                     {"currency", "CNY"},
                     {"amountUnit", "CENT"},
                     {"chiefComplaint", "咳嗽"},
                     {"startAt", "2026-03-01 09:30"},
                     {"endAt", "2026-03-01 10:00"},
                     {"status", status},
                     {"source", "MINIAPP"},
                     {"paymentMode", "AT_STORE"},
                     {"paymentStatus", "NOT_REQUESTED"},
                     {"version", 3},
                     {"visitId", nullptr},
                     {"closedReason", ""}};
    // Wrapped in a std::string because comparing two char pointers with == would compare
    // addresses, not text.
    if (std::string(status) == "CHECKED_IN") {
        json["visitId"] = "V-9";
    }
    return json;
}

// The default id is the visit id of a checked-in appointment, so the two records belong together.
// Version 4 differs from the appointment's 3, so sending the wrong one of the two would show in
// the request body.
Json visitJson(const char* id = "V-9", const char* status = "WAITING") {
    return Json{{"id", id},          {"doctorId", 31},         {"petId", 501},
                {"petName", "布丁"}, {"doctorName", "韩景明"}, {"visitDate", "2026-03-01"},
                {"status", status},  {"followUpStatus", "NONE"}, {"version", 4}};
}

// Parsed from the JSON rather than filled field by field, so the tests hand over an appointment
// that the strict reader accepts for this store.
HospitalAppointment appointment(const char* status = "CONFIRMED") {
    return strictHospitalAppointment(appointmentJson("A-7", status), kStore);
}

class HospitalRepositoryTest : public ::testing::Test {
protected:
    // Runs before each test, because the requests are expected to carry this access token in their
    // Authorization header.
    void SetUp() override { client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}}); }

    // The order of these three counts: the client needs the backend's address and the repository
    // needs the client. They are destroyed in reverse, so the backend goes last.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 3s);
    std::shared_ptr<TarnelHospitalAppointmentRepository> repository = TarnelHospitalAppointmentRepository::create(client);
};

} // namespace

TEST_F(HospitalRepositoryTest, SendsEachOperationAsListedWithIntegerVersionsAndOrderedKeys) {
    // The page path is asked twice below on this one reply, so the backend has to give it again. A
    // total of 21 with one item fits the second page of 20: 21 - 20 = 1.
    backend.script(kPage, {FakeReply::data(Json{{"list", Json::array({appointmentJson()})}, {"total", 21}})});
    backend.script(kDetail, {FakeReply::data(appointmentJson())});
    backend.script(kCancel, {FakeReply::data(appointmentJson("A-7", "CANCELLED"))});
    // Check-in answers with a number and redemption with a text, and both must come out as a text
    // id, here 9001 and V-10.
    backend.script(kCheckIn, {FakeReply::data(9001)});
    backend.script(kLookup, {FakeReply::data(appointmentJson("A-8"))});
    backend.script(kRedeem, {FakeReply::data("V-10")});
    backend.script(kVisit, {FakeReply::data(visitJson())});
    backend.script(kSummary, {FakeReply::data(visitJson("V-9", "IN_CONSULTATION"))});
    backend.script(kStart, {FakeReply::data(true)});

    const HospitalAppointmentPage all = runTask(repository->page(kStore, QStringLiteral("2026-03-01"), std::nullopt, 2));
    EXPECT_EQ(all.total, 21);
    ASSERT_EQ(all.items.size(), 1);
    runTask(repository->page(kStore, QStringLiteral("2026-03-01"), QStringLiteral("CHECKED_IN"), 1));
    EXPECT_EQ(runTask(repository->detail(kStore, QStringLiteral("A-7"))).id, QStringLiteral("A-7"));
    EXPECT_EQ(runTask(repository->cancel(kStore, appointment(), QStringLiteral("宠主改期"))).status,
              QStringLiteral("CANCELLED"));
    EXPECT_EQ(runTask(repository->checkIn(appointment(), QStringLiteral("本人到院"))), QStringLiteral("9001"));
    // The plus sign, space and ampersand would need escaping in a query. The code is expected in a
    // JSON body instead, where it must arrive unchanged.
    EXPECT_EQ(runTask(repository->lookupTicket(kStore, QStringLiteral("T+1 &x"))).id, QStringLiteral("A-8"));
    EXPECT_EQ(runTask(repository->redeemTicket(kStore, QStringLiteral("T1"), appointment(), QStringLiteral("核对"))),
              QStringLiteral("V-10"));
    // Needs a checked-in appointment. The id and version of the entry it returns are what
    // startVisit sends at the end of this test.
    const HospitalQueueEntry visit = runTask(repository->visit(kStore, appointment("CHECKED_IN")));
    EXPECT_EQ(visit.id, QStringLiteral("V-9"));
    EXPECT_EQ(visit.version, 4);
    EXPECT_EQ(runTask(repository->visitSummary(kStore, QStringLiteral("V-9"))).status, QStringLiteral("IN_CONSULTATION"));
    runTask(repository->startVisit(visit));

    const auto pages = backend.requestsTo(kPage);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].method, "GET");
    // Compared as raw text, so parameter order is fixed too. The single day given to page fills
    // both begin and end, and the page size is 20 in both requests.
    EXPECT_EQ(pages[0].rawQuery, "storeId=S-1&begin=2026-03-01&end=2026-03-01&pageNo=2&pageSize=20");
    // The status is added at the end when one is given. The request above had none and leaves the
    // parameter out instead of sending it empty.
    EXPECT_EQ(pages[1].rawQuery, "storeId=S-1&begin=2026-03-01&end=2026-03-01&pageNo=1&pageSize=20&status=CHECKED_IN");
    EXPECT_EQ(backend.requestsTo(kDetail).at(0).rawQuery, "id=A-7");
    EXPECT_EQ(backend.requestsTo(kVisit).at(0).rawQuery, "id=A-7");
    EXPECT_EQ(backend.requestsTo(kSummary).at(0).rawQuery, "storeId=S-1&id=V-9");

    // Expects exactly one authorised POST to the path and returns its body, so each operation
    // checked through it may run only once in this test.
    const auto body = [&](const QString& at) {
        const auto sent = backend.requestsTo(at);
        EXPECT_EQ(sent.size(), 1u) << at.toStdString();
        EXPECT_EQ(sent.at(0).method, "POST") << at.toStdString();
        EXPECT_EQ(sent.at(0).header("Authorization"), "Bearer a1") << at.toStdString();
        return QString::fromUtf8(sent.at(0).body);
    };
    // Comparing the text instead of parsed JSON catches a changed key order and a version sent as
    // "3" instead of 3.
    EXPECT_EQ(body(kCancel), QStringLiteral(R"({"id":"A-7","version":3,"reason":"宠主改期"})"));
    EXPECT_EQ(body(kCheckIn), QStringLiteral(R"({"id":"A-7","version":3,"reason":"本人到院"})"));
    EXPECT_EQ(body(kLookup), QStringLiteral(R"({"storeId":"S-1","code":"T+1 &x"})"));
    // Redemption sends both the ticket code and the appointment's id and version, so the body
    // names the record the ticket is meant for.
    EXPECT_EQ(body(kRedeem), QStringLiteral(R"({"storeId":"S-1","code":"T1","id":"A-7","version":3,"reason":"核对"})"));
    EXPECT_EQ(body(kStart), QStringLiteral(R"({"id":"V-9","version":4})"));
}

// Two readers use the same options reply, and each row states what both must give. They judge it
// separately: a field that makes one fail may leave the other with a good result.
TEST_F(HospitalRepositoryTest, OptionsReadsTable) {
    struct Case {
        const char* name;
        Json options;
        // Unset means that canManage must fail. For the doctor below, unset is an expected result:
        // the operator is not a consulting doctor.
        std::optional<bool> canManage; // none: fails with manageFailure
        QString manageFailure;
        std::optional<QString> doctor;  // when doctorFailure is empty
        QString doctorFailure;
    };
    // One id is a number and the other a text. Operator 31 must match the second entry in either
    // form, and the result is the text 31.
    const Json doctors = Json::array({Json{{"id", 30}}, Json{{"id", "31"}}});
    // A flag sent as the text "true" is treated differently by the two readers: canManage fails on
    // it, while a textual clinical flag just gives no doctor. A missing operator or a doctors
    // value that is no list fails even when clinical is false, so these are checked before that
    // flag can end the search. An entry that is no object fails although the matching doctor comes
    // after it.
    const std::vector<Case> cases = {
        {"clinical veterinarian",
         Json{{"canManage", true}, {"operatorId", 31}, {"clinical", true}, {"doctors", doctors}},
         true, {}, QStringLiteral("31"), {}},
        {"not clinical though listed",
         Json{{"canManage", false}, {"operatorId", "31"}, {"clinical", false}, {"doctors", doctors}},
         false, {}, std::nullopt, {}},
        {"clinical without doctors",
         Json{{"canManage", true}, {"operatorId", "31"}, {"clinical", true}, {"doctors", Json::array()}},
         true, {}, std::nullopt, {}},
        {"clinical as text", Json{{"canManage", true}, {"operatorId", "31"}, {"clinical", "true"}, {"doctors", doctors}},
         true, {}, std::nullopt, {}},
        {"can manage as text",
         Json{{"canManage", "true"}, {"operatorId", "31"}, {"clinical", true}, {"doctors", doctors}},
         std::nullopt, HospitalText::kManageUnknown, QStringLiteral("31"), {}},
        {"no operator",
         Json{{"canManage", true}, {"clinical", false}, {"doctors", Json::array()}},
         true, {}, std::nullopt, kContractIdMissing},
        {"doctors not a list", Json{{"canManage", true}, {"operatorId", "31"}, {"clinical", false}, {"doctors", 1}},
         true, {}, std::nullopt, kContractListMissing},
        {"a doctor not an object before the match",
         Json{{"canManage", true}, {"operatorId", "31"}, {"clinical", true}, {"doctors", Json::array({1, Json{{"id", 31}}})}},
         true, {}, std::nullopt, kContractNotObject},
        {"not an object", Json::array(), std::nullopt, kContractNotObject, std::nullopt, kContractNotObject},
    };
    for (const Case& c : cases) {
        // Each row scripts the path again and then calls it twice, once per reader, so both see
        // the same reply.
        backend.script(kOptions, {FakeReply::data(c.options)});
        if (c.canManage) {
            EXPECT_EQ(runTask(repository->canManage(kStore)), *c.canManage) << c.name;
        } else {
            EXPECT_EQ(failureOf(repository->canManage(kStore)).message(), c.manageFailure) << c.name;
        }
        // An empty failure text marks a row where the doctor lookup must succeed, with or without
        // a doctor.
        if (c.doctorFailure.isEmpty()) {
            EXPECT_EQ(runTask(repository->consultingDoctorId(kStore)), c.doctor) << c.name;
        } else {
            EXPECT_EQ(failureOf(repository->consultingDoctorId(kStore)).message(), c.doctorFailure) << c.name;
        }
    }
    EXPECT_EQ(backend.requestsTo(kOptions).at(0).rawQuery, "storeId=S-1");
}

// Each row is a reply the backend delivers as a success but whose content does not bear out the
// request: another record's id, a missing field or an unclear answer to a command.
TEST_F(HospitalRepositoryTest, RepliesThatDoNotProveTheirRecordFailWithFixedTexts) {
    struct Case {
        const char* name;
        QString at;
        FakeReply reply;
        // Held as a function so that no request is made while the table is built. The loop scripts
        // the reply first and only then starts the call.
        std::function<QCoro::Task<void>()> call;
        QString failure;
    };
    // Drops the result of a task so that calls with different result types fit the one function
    // type in the table. The task is a parameter taken by value, which the coroutine keeps for
    // itself, and the lambda captures nothing that could be gone when it resumes.
    const auto run = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    Json otherVisit = visitJson("V-8");
    Json noFollowUpStatus = visitJson();
    noFollowUpStatus.erase("followUpStatus");
    // Replies with a record are held against the id that was asked for, so A-8 is refused where
    // A-7 was wanted. A start counts as done only on the boolean true: the text "true", false and
    // a reply without data all give the same failure.
    const std::vector<Case> cases = {
        {"detail of another id", kDetail, FakeReply::data(appointmentJson("A-8")),
         [&] { return run(repository->detail(kStore, QStringLiteral("A-7"))); }, kAppointmentUnverifiable},
        {"cancel answered for another id", kCancel, FakeReply::data(appointmentJson("A-8", "CANCELLED")),
         [&] { return run(repository->cancel(kStore, appointment(), QStringLiteral("x"))); }, kAppointmentUnverifiable},
        {"check-in without a visit id", kCheckIn, FakeReply::data(""),
         [&] { return run(repository->checkIn(appointment(), QStringLiteral("x"))); }, kContractIdMissing},
        {"redemption with a null visit id", kRedeem, FakeReply::data(nullptr),
         [&] { return run(repository->redeemTicket(kStore, QStringLiteral("T"), appointment(), QStringLiteral("x"))); },
         kContractIdMissing},
        {"original visit of another id", kVisit, FakeReply::data(otherVisit),
         [&] { return run(repository->visit(kStore, appointment("CHECKED_IN"))); }, HospitalText::kVisitLinkMismatch},
        {"summary of another id", kSummary, FakeReply::data(otherVisit),
         [&] { return run(repository->visitSummary(kStore, QStringLiteral("V-9"))); }, HospitalText::kVisitIdentityMismatch},
        {"summary without follow-up status", kSummary, FakeReply::data(noFollowUpStatus),
         [&] { return run(repository->visitSummary(kStore, QStringLiteral("V-9"))); }, kContractTextMissing},
        {"start answered with a text", kStart, FakeReply::data("true"),
         [&] { return repository->startVisit(HospitalQueueEntry{.id = QStringLiteral("V-9")}); },
         HospitalText::kStartUnverified},
        {"start answered false", kStart, FakeReply::data(false),
         [&] { return repository->startVisit(HospitalQueueEntry{.id = QStringLiteral("V-9")}); },
         HospitalText::kStartUnverified},
        {"start answered with nothing", kStart, FakeReply::raw(200, R"({"code":0,"msg":""})"),
         [&] { return repository->startVisit(HospitalQueueEntry{.id = QStringLiteral("V-9")}); },
         HospitalText::kStartUnverified},
    };
    for (const Case& c : cases) {
        backend.script(c.at, {c.reply});
        const AppFailure failure = failureOf(c.call());
        EXPECT_EQ(failure.message(), c.failure) << c.name;
        // No code is expected, since the backend reported success and the mismatch was found only
        // on reading the answer.
        EXPECT_FALSE(failure.code().has_value()) << c.name;
    }
}

TEST_F(HospitalRepositoryTest, OriginalVisitIsAskedOnlyForACheckedInAppointmentOfTheStore) {
    // The store is changed after parsing, so that this appointment differs from a good one in its
    // store alone.
    HospitalAppointment otherStore = appointment("CHECKED_IN");
    otherStore.storeId = QStringLiteral("S-2");
    HospitalAppointment withoutVisit = appointment("CHECKED_IN");
    // The builder gives every checked-in appointment a visit id, so it has to be removed here.
    withoutVisit.visitId.reset();
    // Each of the three misses one condition: the status, the store or the visit id. All must give
    // the same text.
    for (const HospitalAppointment& a : {appointment("CONFIRMED"), otherStore, withoutVisit}) {
        EXPECT_EQ(failureOf(repository->visit(kStore, a)).message(), HospitalText::kSelectCheckedIn);
    }
    // Nothing was sent for any of them, so the check comes before the request and not from the
    // reply.
    EXPECT_EQ(backend.countOf(kVisit), 0);
}

TEST_F(HospitalRepositoryTest, ClientFailuresPassThroughWithTheirCodes) {
    // The three replies are used up in this order, one for each cancel below, so the calls must
    // not be reordered.
    backend.script(kCancel, {FakeReply::raw(403, ""), FakeReply::envelope(1'002'000, QStringLiteral("预约版本已变化")),
                             FakeReply::raw(502, "")});
    // Called anew for each reply, since one task stands for one request.
    const auto cancel = [&] { return repository->cancel(kStore, appointment(), QStringLiteral("x")); };
    const AppFailure forbidden = failureOf(cancel());
    // For a plain HTTP refusal the status itself becomes the code and the text is the client's
    // own.
    EXPECT_EQ(forbidden.code(), 403);
    EXPECT_EQ(forbidden.message(), ClientText::kForbidden);
    const AppFailure refused = failureOf(cancel());
    // Here the code and the message both come from the reply's envelope and reach the caller
    // unchanged.
    EXPECT_EQ(refused.code(), 1'002'000);
    EXPECT_EQ(refused.message(), QStringLiteral("预约版本已变化"));
    const AppFailure busy = failureOf(cancel());
    // A 502 gives no code, so a caller has only the text to go by and cannot test for the status.
    EXPECT_FALSE(busy.code().has_value());
    EXPECT_EQ(busy.message(), ClientText::kServerBusyUnsafe);
}
