#include "data/dto/hospital_record_json.h"

HospitalAppointment lenientHospitalAppointment(const Json& value, const QString& storeId) {
    const Json& object = objectValue(value);
    if (fieldOf(object, "currency") != "CNY" || fieldOf(object, "amountUnit") != "CENT") {
        throw AppFailure(kAppointmentAmountUnitUnknown);
    }
    HospitalAppointment appointment;
    appointment.storeId = idValue(object, "storeId");
    if (appointment.storeId != storeId) {
        throw AppFailure(kAppointmentStoreMismatch);
    }
    appointment.id = idValue(object, "id");
    appointment.petName = textValue(object, "petName");
    appointment.doctorName = textValue(object, "doctorName");
    appointment.serviceName = textValue(object, "serviceName");
    appointment.serviceUnit = textValue(object, "serviceUnit");
    appointment.servicePriceCent = intValue(object, "servicePriceCent");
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
