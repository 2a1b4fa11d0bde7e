/*
 * Pins the lenient reading of an appointment and the reading of a hospital queue entry. Each has
 * one test that reads a good reply field by field and then, or in a second test, a table that
 * changes a fresh copy and compares the failure text. The tables also tell which odd values must
 * still be read, so tightening a check breaks them just as loosening one does.
 */
#include "domain/failure_text.h"

#include "data/dto/hospital_record_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kStore = QStringLiteral("S-1");

// The numeric id must come out as text, and the closed reason is filled on purpose: the lenient
// reading has to leave that field empty although the reply carries it.
Json appointmentJson() {
    return Json::parse(R"({
        "id": 1024, "storeId": "S-1", "petName": "布丁", "doctorName": "韩景明", "serviceName": "门诊",
        "serviceUnit": "次", "servicePriceCent": 5000, "chiefComplaint": "咳嗽",
        "startAt": "2026-03-01 09:30", "endAt": "2026-03-01 10:00", "status": "CONFIRMED",
        "source": "MINIAPP", "paymentMode": "AT_STORE", "paymentStatus": "NOT_REQUESTED",
        "version": 3, "visitId": null, "closedReason": "客户取消", "currency": "CNY", "amountUnit": "CENT"})");
}

// The doctor id is a number while the other ids are text, so both accepted forms are covered.
// There is no followUpAt, which must read as no value, not as a failure.
Json queueJson() {
    return Json::parse(R"({
        "id": "V-9", "doctorId": 77, "petId": "P-1", "petName": "布丁", "doctorName": "韩景明",
        "visitDate": "2026-03-01", "status": "WAITING", "followUpStatus": "NONE", "version": 2})");
}

struct Case {
    const char* name;
    std::function<void(Json&)> change;
    // Only the text is compared, so two checks that share a failure constant cannot be told apart
    // here.
    QString failure; // empty: the element is read
};

} // namespace

TEST(LenientHospitalAppointment, ReadsEveryFieldAndLeavesTheClosedReasonEmpty) {
    const HospitalAppointment appointment = lenientHospitalAppointment(appointmentJson(), kStore);
    EXPECT_EQ(appointment.id, QStringLiteral("1024"));
    EXPECT_EQ(appointment.storeId, kStore);
    EXPECT_EQ(appointment.petName, QStringLiteral("布丁"));
    EXPECT_EQ(appointment.serviceUnit, QStringLiteral("次"));
    EXPECT_EQ(appointment.startAt, QStringLiteral("2026-03-01 09:30"));
    EXPECT_EQ(appointment.endAt, QStringLiteral("2026-03-01 10:00"));
    EXPECT_EQ(appointment.status, QStringLiteral("CONFIRMED"));
    EXPECT_EQ(appointment.paymentStatus, QStringLiteral("NOT_REQUESTED"));
    EXPECT_EQ(appointment.servicePriceCent, 5000);
    EXPECT_EQ(appointment.version, 3);
    EXPECT_FALSE(appointment.visitId.has_value());
    EXPECT_TRUE(appointment.closedReason.isEmpty());
}

// The cases fix this order: object, amount unit and currency, store, then the fields. A missing
// currency counts as an unknown unit and a numeric store id as a mismatch, so neither gives the
// general text failure. The closed reason may even be a number, because it is not looked at.
TEST(LenientHospitalAppointment, AcceptsWhatTheStrictReadingRefusesAndChecksInOrder) {
    const std::vector<Case> cases = {
        {"unknown status", [](Json& j) { j["status"] = "PENDING"; }, {}},
        {"checked in without visit", [](Json& j) { j["status"] = "CHECKED_IN"; }, {}},
        {"negative version and price",
         [](Json& j) {
             j["version"] = -1;
             j["servicePriceCent"] = -5;
         },
         {}},
        {"other payment mode", [](Json& j) { j["paymentMode"] = "ONLINE"; }, {}},
        {"visit id as integer", [](Json& j) { j["visitId"] = 55; }, {}},
        {"visit id absent", [](Json& j) { j.erase("visitId"); }, {}},
        {"not an object", [](Json& j) { j = Json::array(); }, kContractNotObject},
        {"USD before the store",
         [](Json& j) {
             j["currency"] = "USD";
             j["storeId"] = "S-2";
         },
         kAppointmentAmountUnitUnknown},
        {"YUAN", [](Json& j) { j["amountUnit"] = "YUAN"; }, kAppointmentAmountUnitUnknown},
        {"currency absent", [](Json& j) { j.erase("currency"); }, kAppointmentAmountUnitUnknown},
        {"other store", [](Json& j) { j["storeId"] = "S-2"; }, kAppointmentStoreMismatch},
        {"store as number", [](Json& j) { j["storeId"] = 1; }, kAppointmentStoreMismatch},
        {"empty id", [](Json& j) { j["id"] = ""; }, kContractIdMissing},
        {"price as text", [](Json& j) { j["servicePriceCent"] = "100"; }, kContractNumberMissing},
        {"price before complaint",
         [](Json& j) {
             // A price of 1.5 is not an integer, and the complaint is gone too. The number failure
             // comes out, so the price is read before the complaint.
             j["servicePriceCent"] = 1.5;
             j.erase("chiefComplaint");
         },
         kContractNumberMissing},
        {"status absent", [](Json& j) { j.erase("status"); }, kContractTextMissing},
        {"version real", [](Json& j) { j["version"] = 3.0; }, kContractNumberMissing},
        {"visit id empty", [](Json& j) { j["visitId"] = ""; }, kContractIdMissing},
        {"closed reason not read", [](Json& j) { j["closedReason"] = 5; }, {}},
    };
    for (const Case& c : cases) {
        Json element = appointmentJson();
        c.change(element);
        EXPECT_EQ(failureText([&] { lenientHospitalAppointment(element, kStore); }), c.failure) << c.name;
    }
    // An unknown status is not only accepted but kept: the label shows the raw code in brackets.
    // The integer visit id 55 becomes the text 55, as the appointment id does.
    Json checkedIn = appointmentJson();
    checkedIn["status"] = "PENDING";
    checkedIn["visitId"] = 55;
    const HospitalAppointment read = lenientHospitalAppointment(checkedIn, kStore);
    EXPECT_EQ(read.visitId, QStringLiteral("55"));
    EXPECT_EQ(read.statusLabel(), QStringLiteral("未知状态（PENDING）"));
}

// This reading takes no store, so an entry cannot be refused for belonging to another one.
TEST(HospitalQueueEntryReading, ChecksIdsTextsVersionAndFollowUp) {
    const HospitalQueueEntry entry = hospitalQueueEntry(queueJson());
    EXPECT_EQ(entry.id, QStringLiteral("V-9"));
    EXPECT_EQ(entry.doctorId, QStringLiteral("77"));
    EXPECT_EQ(entry.visitDate, QStringLiteral("2026-03-01"));
    EXPECT_EQ(entry.version, 2);
    EXPECT_FALSE(entry.followUpAt.has_value());

    // A follow-up time may be absent, null or text, but a number is refused. Ids may be text or
    // integers, so 7.5 fails as a missing id. The status may hold any text, while the follow-up
    // status has to be present.
    const std::vector<Case> cases = {
        {"follow-up null", [](Json& j) { j["followUpAt"] = nullptr; }, {}},
        {"follow-up text", [](Json& j) { j["followUpAt"] = "2026-03-08 10:00"; }, {}},
        {"any status", [](Json& j) { j["status"] = "SOMETHING"; }, {}},
        {"not an object", [](Json& j) { j = "x"; }, kContractNotObject},
        {"follow-up number", [](Json& j) { j["followUpAt"] = 5; }, kContractTextMissing},
        {"follow-up status absent", [](Json& j) { j.erase("followUpStatus"); }, kContractTextMissing},
        {"pet id absent", [](Json& j) { j.erase("petId"); }, kContractIdMissing},
        {"doctor id real", [](Json& j) { j["doctorId"] = 7.5; }, kContractIdMissing},
        {"version text", [](Json& j) { j["version"] = "2"; }, kContractNumberMissing},
        {"visit date absent", [](Json& j) { j.erase("visitDate"); }, kContractTextMissing},
    };
    for (const Case& c : cases) {
        Json element = queueJson();
        c.change(element);
        EXPECT_EQ(failureText([&] { hospitalQueueEntry(element); }), c.failure) << c.name;
    }
    // The table only shows that a follow-up text is accepted; this shows that its value is kept.
    Json withFollowUp = queueJson();
    withFollowUp["followUpAt"] = "2026-03-08 10:00";
    EXPECT_EQ(hospitalQueueEntry(withFollowUp).followUpAt, QStringLiteral("2026-03-08 10:00"));
}
