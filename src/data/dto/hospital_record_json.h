#pragma once

#include "data/dto/contract_json.h"
#include "domain/entities/hospital_appointment.h"
#include "domain/entities/hospital_queue.h"

#include <QString>

#include <optional>

// Reading the clinic's records from back-end replies. Each reader checks field by field and throws
// AppFailure (no code) with a fixed text on the first field that fails; nothing is built then.

inline const QString kAppointmentAmountUnitUnknown = QStringLiteral("预约参考价的金额单位无法确认。");
inline const QString kAppointmentStoreMismatch = QStringLiteral("预约门店与当前门店不一致，请重新读取。");
inline const QString kAppointmentUnverifiable = QStringLiteral("预约身份、状态或参考价无法核对，请重新读取原预约。");
inline const QString kCheckedInWithoutVisit = QStringLiteral("已到院预约缺少原就诊单，请联系医院核对。");

// An appointment as the appointment workbench reads it (the strict reading), checked in this
// order: an object; its id; an integer price and version; a text status; then its identity and
// reference price (store `storeId`, `expectedId` when given, "CNY"/"CENT", paid at the store and
// not yet requested, no negative price or version, one of the six statuses); the visit id; a
// visit for a checked-in appointment; the remaining texts, "closedReason" among them.
HospitalAppointment strictHospitalAppointment(const Json& value, const QString& storeId,
                                              const std::optional<QString>& expectedId = std::nullopt);

// A page of appointments: an object whose "list" holds strict appointments of `storeId` (the
// first bad one fails the page) and whose "total" is an integer.
HospitalAppointmentPage hospitalAppointmentPage(const Json& value, const QString& storeId);

// An appointment as the live store snapshot reads it (the lenient reading): the value must be an
// object in "CNY"/"CENT" of store `storeId`; the fields are checked by type only, so any status,
// payment mode and status, sign of price and version, and a checked-in appointment without a
// visit pass. "closedReason" is not read: the record gets "".
HospitalAppointment lenientHospitalAppointment(const Json& value, const QString& storeId);

// An outpatient visit: "id", "doctorId" and "petId" (checked, not kept) through idValue; the
// texts, "followUpStatus" (checked, not kept) among them; an integer "version"; "followUpAt"
// absent or null for none, else a text. No value check on the status or the dates.
HospitalQueueEntry hospitalQueueEntry(const Json& value);
