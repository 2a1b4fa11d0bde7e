/*
 * Turns clinic records from back-end JSON into domain entities, at two levels of strictness.
 * lenientHospitalAppointment and hospitalQueueEntry check little beyond field types, while
 * strictHospitalAppointment also holds the values against what the caller expects and is applied
 * to each element of a page. They rest on the readers of contract_json, whose exceptions pass
 * straight through, so the order of the reads decides which text is thrown when several fields are
 * bad.
 */
#include "data/dto/hospital_record_json.h"

#include <QStringList>

HospitalAppointment lenientHospitalAppointment(const Json& value, const QString& storeId) {
    const Json& object = objectValue(value);
    // An absent unit is null, which equals neither text, so it fails here too, before the price is
    // read.
    if (fieldOf(object, "currency") != "CNY" || fieldOf(object, "amountUnit") != "CENT") {
        throw AppFailure(kAppointmentAmountUnitUnknown);
    }
    HospitalAppointment appointment;
    appointment.storeId = idValue(object, "storeId");
    // Both sides are text: idValue turns a numeric 12 into "12", so it matches a storeId of "12".
    if (appointment.storeId != storeId) {
        throw AppFailure(kAppointmentStoreMismatch);
    }
    appointment.id = idValue(object, "id");
    appointment.petName = textValue(object, "petName");
    appointment.doctorName = textValue(object, "doctorName");
    appointment.serviceName = textValue(object, "serviceName");
    appointment.serviceUnit = textValue(object, "serviceUnit");
    // A reference price only: this reading takes any sign.
    appointment.servicePriceCent = signedAmountValue(object, "servicePriceCent");
    appointment.chiefComplaint = textValue(object, "chiefComplaint");
    appointment.startAt = textValue(object, "startAt");
    appointment.endAt = textValue(object, "endAt");
    appointment.status = textValue(object, "status");
    appointment.source = textValue(object, "source");
    appointment.paymentMode = textValue(object, "paymentMode");
    appointment.paymentStatus = textValue(object, "paymentStatus");
    appointment.version = intValue(object, "version");
    // Absent or null: no visit.
    if (const Json& visitId = fieldOf(object, "visitId"); !visitId.is_null()) {
        appointment.visitId = idValue(visitId);
    }
    return appointment;
}

HospitalQueueEntry hospitalQueueEntry(const Json& value) {
    const Json& object = objectValue(value);
    HospitalQueueEntry entry;
    entry.id = idValue(object, "id");
    entry.doctorId = idValue(object, "doctorId");
    // Called only for its exception; the value is dropped.
    idValue(object, "petId");
    entry.petName = textValue(object, "petName");
    entry.doctorName = textValue(object, "doctorName");
    entry.visitDate = textValue(object, "visitDate");
    entry.status = textValue(object, "status");
    textValue(object, "followUpStatus");
    entry.version = intValue(object, "version");
    if (const Json& followUpAt = fieldOf(object, "followUpAt"); !followUpAt.is_null()) {
        entry.followUpAt = textValue(followUpAt);
    }
    return entry;
}

namespace {

// The comparison is case-sensitive, so "confirmed" is not a known status.
bool isAppointmentStatus(const QString& status) {
    static const QStringList statuses{QStringLiteral("HOLD"),      QStringLiteral("CONFIRMED"),
                                      QStringLiteral("CHECKED_IN"), QStringLiteral("CANCELLED"),
                                      QStringLiteral("EXPIRED"),   QStringLiteral("NO_SHOW")};
    return statuses.contains(status);
}

} // namespace

// Type errors in the first fields throw the contract texts of the readers; wrong values are then
// gathered into one flag and share a single text. What follows that check completes a record whose
// identity is settled.
HospitalAppointment strictHospitalAppointment(const Json& value, const QString& storeId,
                                              const std::optional<QString>& expectedId) {
    const Json& object = objectValue(value);
    HospitalAppointment appointment;
    appointment.id = idValue(object, "id");
    // Read signed: a negative price fails with the identity text below.
    appointment.servicePriceCent = signedAmountValue(object, "servicePriceCent");
    appointment.version = intValue(object, "version");
    appointment.status = textValue(object, "status");

    // Read outside the condition below, so a missing store id throws the text of idValue even when
    // other checks would fail.
    const bool sameStore = idValue(object, "storeId") == storeId;
    // Comparing through fieldOf does not throw on a bad field: an absent or mistyped currency or
    // payment field just makes this false. Zero is allowed for price and version, and without
    // expectedId the id is not compared.
    const bool verified = sameStore && (!expectedId || appointment.id == *expectedId) &&
                          fieldOf(object, "currency") == "CNY" && fieldOf(object, "amountUnit") == "CENT" &&
                          fieldOf(object, "paymentMode") == "AT_STORE" &&
                          fieldOf(object, "paymentStatus") == "NOT_REQUESTED" && appointment.servicePriceCent >= 0 &&
                          appointment.version >= 0 && isAppointmentStatus(appointment.status);
    if (!verified) {
        throw AppFailure(kAppointmentUnverifiable);
    }
    appointment.storeId = storeId;

    if (const Json& visitId = fieldOf(object, "visitId"); !visitId.is_null()) {
        appointment.visitId = idValue(visitId);
    }
    // Must follow the read of visitId above. The reverse is allowed: a "CONFIRMED" appointment may
    // carry a visit id.
    if (appointment.status == QLatin1String("CHECKED_IN") && !appointment.visitId) {
        throw AppFailure(kCheckedInWithoutVisit);
    }

    appointment.petName = textValue(object, "petName");
    appointment.doctorName = textValue(object, "doctorName");
    appointment.serviceName = textValue(object, "serviceName");
    appointment.serviceUnit = textValue(object, "serviceUnit");
    appointment.chiefComplaint = textValue(object, "chiefComplaint");
    appointment.startAt = textValue(object, "startAt");
    appointment.endAt = textValue(object, "endAt");
    appointment.source = textValue(object, "source");
    appointment.paymentMode = textValue(object, "paymentMode");
    appointment.paymentStatus = textValue(object, "paymentStatus");
    appointment.closedReason = textValue(object, "closedReason");
    return appointment;
}

HospitalAppointmentPage hospitalAppointmentPage(const Json& value, const QString& storeId) {
    const Json& page = objectValue(value);
    HospitalAppointmentPage result;
    const Json& list = listValue(page, "list");
    result.items.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& element : list) {
        // No expectedId is passed, so ids are not compared here; a throw discards the items
        // already read.
        result.items.append(strictHospitalAppointment(element, storeId));
    }
    // Taken as sent, without comparing it with the number of items on this page.
    result.total = intValue(page, "total");
    return result;
}
