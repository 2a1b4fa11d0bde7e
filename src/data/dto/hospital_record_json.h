#pragma once

#include "data/dto/contract_json.h"
#include "domain/entities/hospital_appointment.h"
#include "domain/entities/hospital_queue.h"

#include <QString>

// Reading the clinic's records from back-end replies. Each reader checks field by field and throws
// AppFailure (no code) with a fixed text on the first field that fails; nothing is built then.

inline const QString kAppointmentAmountUnitUnknown = QStringLiteral("预约参考价的金额单位无法确认。");
inline const QString kAppointmentStoreMismatch = QStringLiteral("预约门店与当前门店不一致，请重新读取。");

// An appointment as the live store snapshot reads it (the lenient reading): the value must be an
// object in "CNY"/"CENT" of store `storeId`; the fields are checked by type only, so any status,
// payment mode and status, sign of price and version, and a checked-in appointment without a
// visit pass. "closedReason" is not read: the record gets "".
HospitalAppointment lenientHospitalAppointment(const Json& value, const QString& storeId);

// An outpatient visit: "id", "doctorId" and "petId" (checked, not kept) through idValue; the
// texts, "followUpStatus" (checked, not kept) among them; an integer "version"; "followUpAt"
// absent or null for none, else a text. No value check on the status or the dates.
HospitalQueueEntry hospitalQueueEntry(const Json& value);
