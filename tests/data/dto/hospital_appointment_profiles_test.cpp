/*
 * Checks how one appointment reply becomes a record under strict and under lenient rules, and how
 * a page of such replies is read. A good reply is parsed afresh, changed in place and given to
 * both readings, whose failure text is compared with the expected one; an empty text means the
 * reply was read. Replies with two faults pin the order of the checks, because the first failing
 * check decides the text.
 */
#include "domain/failure_text.h"

#include "data/dto/hospital_record_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kStore = QStringLiteral("S-1");

// Both readings accept this reply as it stands. The null visit id passes the strict one because
// the status is CONFIRMED; with CHECKED_IN it would be refused.
Json strictAppointment() {
    return Json::parse(R"({
        "id": "A-7", "storeId": "S-1", "petName": "布丁", "doctorName": "韩景明", "serviceName": "门诊",
        "serviceUnit": "次", "servicePriceCent": 5000, "currency": "CNY", "amountUnit": "CENT",
        "chiefComplaint": "咳嗽", "startAt": "2026-03-01 09:30", "endAt": "2026-03-01 10:00",
        "status": "CONFIRMED", "source": "MINIAPP", "paymentMode": "AT_STORE",
        "paymentStatus": "NOT_REQUESTED", "version": 3, "visitId": null, "closedReason": ""})");
}

// One change of a good reply, and what each reading makes of it (empty: read).
struct ProfileCase {
    const char* name;
    std::function<void(Json&)> change;
    QString strict;
    QString lenient;
};

} // namespace

// A price of -1 is a whole number within the ceiling, so the lenient reading takes it and the
// strict one reports it as unverifiable. One past the ceiling, on either side of zero, is a
// missing number for both, which shows that the strict reading tests the size before the sign. A
// version of 3.0 fails as well, since a real number is not taken for an integer.
TEST(HospitalAppointmentProfiles, StrictAndLenientReadingsSideBySide) {
    const QString identity = kAppointmentUnverifiable;
    const std::vector<ProfileCase> cases = {
        {"good", [](Json&) {}, {}, {}},
        {"integer id", [](Json& j) { j["id"] = 1024; }, {}, {}},
        {"empty id", [](Json& j) { j["id"] = ""; }, kContractIdMissing, kContractIdMissing},
        {"zero price and version",
         [](Json& j) {
             // Zero is the lowest value the strict reading takes for both numbers; -1 is refused
             // in the cases below.
             j["servicePriceCent"] = 0;
             j["version"] = 0;
         },
         {}, {}},
        {"negative version", [](Json& j) { j["version"] = -1; }, identity, {}},
        {"negative price", [](Json& j) { j["servicePriceCent"] = -1; }, identity, {}},
        {"price as text", [](Json& j) { j["servicePriceCent"] = "100"; }, kContractNumberMissing, kContractNumberMissing},
        {"price past the ceiling", [](Json& j) { j["servicePriceCent"] = kAmountCeilingFen + 1; }, kContractNumberMissing,
         kContractNumberMissing},
        {"negative price past the ceiling", [](Json& j) { j["servicePriceCent"] = -kAmountCeilingFen - 1; },
         kContractNumberMissing, kContractNumberMissing},
        {"version real", [](Json& j) { j["version"] = 3.0; }, kContractNumberMissing, kContractNumberMissing},
        {"unknown status", [](Json& j) { j["status"] = "PENDING"; }, identity, {}},
        {"status absent", [](Json& j) { j.erase("status"); }, kContractTextMissing, kContractTextMissing},
        {"other store", [](Json& j) { j["storeId"] = "S-2"; }, identity, kAppointmentStoreMismatch},
        {"USD", [](Json& j) { j["currency"] = "USD"; }, identity, kAppointmentAmountUnitUnknown},
        {"USD of another store",
         [](Json& j) {
             // With both faults present the lenient reading reports the currency, so it looks at
             // the amount unit before the store.
             j["currency"] = "USD";
             j["storeId"] = "S-2";
         },
         identity, kAppointmentAmountUnitUnknown},
        {"paid online", [](Json& j) { j["paymentMode"] = "ONLINE"; }, identity, {}},
        {"payment requested", [](Json& j) { j["paymentStatus"] = "REQUESTED"; }, identity, {}},
        {"checked in without visit", [](Json& j) { j["status"] = "CHECKED_IN"; }, kCheckedInWithoutVisit, {}},
        {"checked in with visit",
         [](Json& j) {
             j["status"] = "CHECKED_IN";
             j["visitId"] = 55;
         },
         {}, {}},
        {"visit id empty", [](Json& j) { j["visitId"] = ""; }, kContractIdMissing, kContractIdMissing},
        // The identity is checked before the texts, and the visit before them too.
        {"other store and no pet",
         [](Json& j) {
             j["storeId"] = "S-2";
             j.erase("petName");
         },
         identity, kAppointmentStoreMismatch},
        {"checked in without visit and no pet",
         [](Json& j) {
             // The lenient reading has no rule tying this status to a visit, so it goes on and
             // stops at the missing pet name.
             j["status"] = "CHECKED_IN";
             j.erase("petName");
         },
         kCheckedInWithoutVisit, kContractTextMissing},
        {"closed reason absent", [](Json& j) { j.erase("closedReason"); }, kContractTextMissing, {}},
        {"source a number", [](Json& j) { j["source"] = 1; }, kContractTextMissing, kContractTextMissing},
        {"not an object", [](Json& j) { j = Json::array(); }, kContractNotObject, kContractNotObject},
    };
    for (const ProfileCase& c : cases) {
        Json element = strictAppointment();
        c.change(element);
        EXPECT_EQ(failureText([&] { strictHospitalAppointment(element, kStore); }), c.strict) << c.name;
        EXPECT_EQ(failureText([&] { lenientHospitalAppointment(element, kStore); }), c.lenient) << c.name;
    }
}

// The integer id 1024 is kept as text and compared with the expected id in that form. The table
// above passes no expected id, so there a reply may carry any valid one.
TEST(HospitalAppointmentProfiles, StrictReadingKeepsEveryFieldAndChecksTheExpectedId) {
    Json element = strictAppointment();
    element["id"] = 1024;
    element["status"] = "CANCELLED";
    element["closedReason"] = "宠主临时有事";
    element["visitId"] = "V-3";
    const HospitalAppointment read = strictHospitalAppointment(element, kStore, QStringLiteral("1024"));
    EXPECT_EQ(read.id, QStringLiteral("1024"));
    EXPECT_EQ(read.storeId, kStore);
    EXPECT_EQ(read.closedReason, QStringLiteral("宠主临时有事"));
    EXPECT_EQ(read.visitId, QStringLiteral("V-3"));
    EXPECT_EQ(read.servicePriceCent, 5000);
    EXPECT_EQ(read.version, 3);
    EXPECT_EQ(read.statusLabel(), QStringLiteral("已取消"));
    EXPECT_EQ(failureText([&] { strictHospitalAppointment(element, kStore, QStringLiteral("1025")); }),
              kAppointmentUnverifiable);
}

// Items are read by the strict rules: a wrong store gives the unverifiable text here, not the
// store mismatch of the lenient reading.
TEST(HospitalAppointmentProfiles, APageFailsWholeOnItsFirstBadItem) {
    Json other = strictAppointment();
    other["storeId"] = "S-2";
    // A total of 41 beside two items is accepted, so the total is not held against the length of
    // the list.
    const Json good = Json{{"list", Json::array({strictAppointment(), strictAppointment()})}, {"total", 41}};
    const HospitalAppointmentPage page = hospitalAppointmentPage(good, kStore);
    EXPECT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.total, 41);

    // The fourth reply has a bad item and no total, and the item is what gets reported, so the
    // list is read before the total. In the third the empty list passes and the total given as
    // text fails.
    const std::vector<std::pair<Json, QString>> cases = {
        {Json{{"list", Json::array({strictAppointment(), other})}, {"total", 2}}, kAppointmentUnverifiable},
        {Json{{"list", Json::object()}, {"total", 2}}, kContractListMissing},
        {Json{{"list", Json::array()}, {"total", "2"}}, kContractNumberMissing},
        {Json{{"list", Json::array({other})}}, kAppointmentUnverifiable},
        {Json::array(), kContractNotObject},
    };
    for (const auto& [reply, failure] : cases) {
        EXPECT_EQ(failureText([&] { hospitalAppointmentPage(reply, kStore); }), failure) << reply.dump();
    }
}
