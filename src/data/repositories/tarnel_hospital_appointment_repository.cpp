/*
 * Carries the appointment desk's calls to the back end: listing and reading appointments,
 * cancelling, checking in, redeeming tickets and following the visit that results. Reads send a
 * query, changes send a JSON body, and the reply is checked before it is returned. An appointment
 * read earlier supplies the id and version for cancel, checkIn and redeemTicket. The last two
 * return a visit id, which visitSummary takes; visit instead needs an appointment that already
 * shows CHECKED_IN and its visit id. Nothing is cached between calls.
 */
#include "data/repositories/tarnel_hospital_appointment_repository.h"

#include "data/dto/hospital_record_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"

#include <utility>

namespace {

QString path(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// Shared by cancel and checkIn, so both send the same three keys. The version is the one the
// caller last read, not a fresh one.
Json appointmentAction(const HospitalAppointment& appointment, const QString& reason) {
    Json body = Json::object();
    body["id"] = utf8(appointment.id);
    body["version"] = appointment.version;
    body["reason"] = utf8(reason);
    return body;
}

// The visit a check-in or a redemption created: the reply's data itself.
QString newVisitId(const Json& data) {
    return idValue(data);
}

// A visit whose "id" must be `expectedId`, else `mismatch`; then the visit's own rules.
HospitalQueueEntry visitWithId(const Json& data, const QString& expectedId, const QString& mismatch) {
    // The identity is compared before the rest of the visit is read, so a reply about another
    // visit fails with the caller's text and not with a complaint about some field.
    const Json& object = objectValue(data);
    if (idValue(object, "id") != expectedId) {
        throw AppFailure(mismatch);
    }
    return hospitalQueueEntry(object);
}

} // namespace

TarnelHospitalAppointmentRepository::TarnelHospitalAppointmentRepository(std::shared_ptr<TarnelClient> client)
    : client_(std::move(client)) {}

QCoro::Task<HospitalAppointmentPage> TarnelHospitalAppointmentRepository::page(QString storeId, QString day,
                                                                               std::optional<QString> status,
                                                                               int pageNo) {
    const auto self = shared_from_this();
    // begin and end are the same day, so the page covers a single day.
    QueryItems query{{QStringLiteral("storeId"), storeId},
                     {QStringLiteral("begin"), day},
                     {QStringLiteral("end"), day},
                     {QStringLiteral("pageNo"), QString::number(pageNo)},
                     {QStringLiteral("pageSize"), QString::number(kPageSize)}};
    // Without a status the parameter is left out entirely; no empty value is sent.
    if (status) {
        query.emplace_back(QStringLiteral("status"), *status);
    }
    RequestOptions options = RequestOptions::read(std::move(query));
    const Json data = co_await client_->request(path(BackendPath::kHisAppointmentsPage), std::move(options));
    co_return hospitalAppointmentPage(data, storeId);
}

QCoro::Task<HospitalAppointment> TarnelHospitalAppointmentRepository::detail(QString storeId, QString id) {
    const auto self = shared_from_this();
    // Only the appointment id is sent. The store goes to the reading of the reply, together with
    // the id that was asked for.
    RequestOptions options = RequestOptions::read({{QStringLiteral("id"), id}});
    const Json data =
        co_await client_->request(path(BackendPath::kHisAppointmentsDetail), std::move(options));
    co_return strictHospitalAppointment(data, storeId, id);
}

QCoro::Task<bool> TarnelHospitalAppointmentRepository::canManage(QString storeId) {
    const auto self = shared_from_this();
    RequestOptions request = RequestOptions::read({{QStringLiteral("storeId"), storeId}});
    const Json data = co_await client_->request(path(BackendPath::kHisOptions), std::move(request));
    const Json& canManage = fieldOf(objectValue(data), "canManage");
    // An absent or non-boolean answer throws instead of counting as false, so "not allowed" and
    // "not known" stay apart for the caller.
    if (!canManage.is_boolean()) {
        throw AppFailure(HospitalText::kManageUnknown);
    }
    co_return canManage.get<bool>();
}

QCoro::Task<std::optional<QString>> TarnelHospitalAppointmentRepository::consultingDoctorId(QString storeId) {
    const auto self = shared_from_this();
    RequestOptions request = RequestOptions::read({{QStringLiteral("storeId"), storeId}});
    const Json data = co_await client_->request(path(BackendPath::kHisOptions), std::move(request));
    const Json& options = objectValue(data);
    // The operator and the doctor list are read before the clinical flag is looked at, so their
    // checks run for a non-clinical operator too.
    const QString operatorId = idValue(options, "operatorId");
    const Json& doctors = listValue(options, "doctors");
    // Unlike canManage, this flag is lenient: absent, null, 1 or a quoted "true" differs from the
    // JSON boolean true and gives none without an error.
    if (fieldOf(options, "clinical") != true) {
        co_return std::nullopt;
    }
    for (const Json& doctor : doctors) {
        // With operator 7 and doctors 3 and 7 the result is 7; with doctors 3 and 5 the loop runs
        // out and the result is none. Entries after a match are not examined.
        if (idValue(objectValue(doctor), "id") == operatorId) {
            co_return operatorId;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<HospitalAppointment> TarnelHospitalAppointmentRepository::cancel(QString storeId,
                                                                             HospitalAppointment appointment,
                                                                             QString reason) {
    const auto self = shared_from_this();
    RequestOptions options = RequestOptions::write(appointmentAction(appointment, reason));
    const Json data =
        co_await client_->request(path(BackendPath::kHisAppointmentsCancel), std::move(options));
    // `appointment` is a by-value parameter and lives in the coroutine frame, so its id is still
    // valid after the wait. Taking it by reference could leave it dangling here.
    co_return strictHospitalAppointment(data, storeId, appointment.id);
}

QCoro::Task<QString> TarnelHospitalAppointmentRepository::checkIn(HospitalAppointment appointment,
                                                                  QString reason) {
    const auto self = shared_from_this();
    RequestOptions options = RequestOptions::write(appointmentAction(appointment, reason));
    const Json data =
        co_await client_->request(path(BackendPath::kHisAppointmentsCheckIn), std::move(options));
    // The reply holds just the new visit's id, so the caller's appointment keeps its old status
    // and version and has to be read again before visit accepts it.
    co_return newVisitId(data);
}

QCoro::Task<HospitalAppointment> TarnelHospitalAppointmentRepository::lookupTicket(QString storeId,
                                                                                   QString code) {
    const auto self = shared_from_this();
    Json body = Json::object();
    body["storeId"] = utf8(storeId);
    // The ticket code travels in the POST body and so stays out of the query string.
    body["code"] = utf8(code);
    RequestOptions options = RequestOptions::write(std::move(body));
    const Json data = co_await client_->request(path(BackendPath::kHisTicketLookup), std::move(options));
    // No expected id is passed, unlike in detail and cancel: which appointment the code belongs to
    // is what this call finds out.
    co_return strictHospitalAppointment(data, storeId);
}

QCoro::Task<QString> TarnelHospitalAppointmentRepository::redeemTicket(QString storeId, QString code,
                                                                       HospitalAppointment appointment,
                                                                       QString reason) {
    const auto self = shared_from_this();
    Json body = Json::object();
    body["storeId"] = utf8(storeId);
    body["code"] = utf8(code);
    // The code goes out together with the id and version of the appointment the caller holds, so
    // the request names both the ticket and the record it is meant for.
    body["id"] = utf8(appointment.id);
    body["version"] = appointment.version;
    body["reason"] = utf8(reason);
    RequestOptions options = RequestOptions::write(std::move(body));
    const Json data = co_await client_->request(path(BackendPath::kHisTicketRedeem), std::move(options));
    co_return newVisitId(data);
}

QCoro::Task<HospitalQueueEntry> TarnelHospitalAppointmentRepository::visit(QString storeId,
                                                                           HospitalAppointment appointment) {
    const auto self = shared_from_this();
    // Checked before anything is sent. The visitId test also guards the dereference after the
    // wait, which would be undefined behaviour on an empty optional.
    if (appointment.storeId != storeId || appointment.status != QLatin1String("CHECKED_IN") ||
        !appointment.visitId) {
        throw AppFailure(HospitalText::kSelectCheckedIn);
    }
    RequestOptions options = RequestOptions::read({{QStringLiteral("id"), appointment.id}});
    const Json data = co_await client_->request(path(BackendPath::kHisAppointmentsVisit), std::move(options));
    // The request names the appointment but the reply is a visit, so the two ids differ in kind.
    // For appointment 12 linked to visit 40, a reply with id 40 passes and one with id 12 or 41
    // throws.
    co_return visitWithId(data, *appointment.visitId, HospitalText::kVisitLinkMismatch);
}

QCoro::Task<HospitalQueueEntry> TarnelHospitalAppointmentRepository::visitSummary(QString storeId,
                                                                                  QString visitId) {
    const auto self = shared_from_this();
    RequestOptions options =
        RequestOptions::read({{QStringLiteral("storeId"), storeId}, {QStringLiteral("id"), visitId}});
    const Json data = co_await client_->request(path(BackendPath::kHisVisitSummary), std::move(options));
    // Here the id that was sent is also the one expected back.
    co_return visitWithId(data, visitId, HospitalText::kVisitIdentityMismatch);
}

QCoro::Task<void> TarnelHospitalAppointmentRepository::startVisit(HospitalQueueEntry entry) {
    const auto self = shared_from_this();
    Json body = Json::object();
    body["id"] = utf8(entry.id);
    body["version"] = entry.version;
    RequestOptions options = RequestOptions::write(std::move(body));
    const Json data = co_await client_->request(path(BackendPath::kHisVisitStart), std::move(options));
    // Success is the JSON boolean true alone; null, 1 or an object throws. The request has been
    // answered by then, so the failure leaves open whether the visit was started.
    if (data != true) {
        throw AppFailure(HospitalText::kStartUnverified);
    }
}
