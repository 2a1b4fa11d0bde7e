#pragma once

#include "domain/entities/hospital_appointment.h"
#include "domain/entities/hospital_queue.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The clinic's appointments and the outpatient visits their check-ins create, as the front desk
// reads and changes them. Every operation fails with AppFailure (or, rarely, another error, which
// callers show as their fallback text); a write whose reply was lost fails without a code.
// Always owned by a std::shared_ptr: an operation keeps its repository alive until it ends.
class HospitalAppointmentRepository {
public:
    static constexpr int kPageSize = 20;

    virtual ~HospitalAppointmentRepository() = default;

    // One page (1-based, 20 per page) of the store's appointments on `day` (yyyy-MM-dd), of
    // `status` only when one is given.
    virtual QCoro::Task<HospitalAppointmentPage> page(QString storeId, QString day, std::optional<QString> status,
                                                      int pageNo) = 0;
    // The appointment `id` of the store as it stands now.
    virtual QCoro::Task<HospitalAppointment> detail(QString storeId, QString id) = 0;
    // Whether the signed-in operator may check appointments in and cancel them.
    virtual QCoro::Task<bool> canManage(QString storeId) = 0;
    // The operator's id when the operator is a clinical veterinarian of the store, else none.
    virtual QCoro::Task<std::optional<QString>> consultingDoctorId(QString storeId) = 0;

    // Writes. Each sends the id and version of `appointment` as the user confirmed it.
    // Cancels (or, after the slot's end, records a no-show) and yields the closed appointment.
    virtual QCoro::Task<HospitalAppointment> cancel(QString storeId, HospitalAppointment appointment,
                                                    QString reason) = 0;
    // Checks the pet in; yields the id of the visit the check-in created.
    virtual QCoro::Task<QString> checkIn(HospitalAppointment appointment, QString reason) = 0;
    // The appointment an owner's arrival ticket belongs to.
    virtual QCoro::Task<HospitalAppointment> lookupTicket(QString storeId, QString code) = 0;
    // Checks the pet in by redeeming its arrival ticket; yields the id of the visit created.
    virtual QCoro::Task<QString> redeemTicket(QString storeId, QString code, HospitalAppointment appointment,
                                              QString reason) = 0;

    // Visits.
    // The visit a checked-in appointment of the store created.
    virtual QCoro::Task<HospitalQueueEntry> visit(QString storeId, HospitalAppointment appointment) = 0;
    // The visit `visitId` as it stands now.
    virtual QCoro::Task<HospitalQueueEntry> visitSummary(QString storeId, QString visitId) = 0;
    // Starts the consultation of a waiting visit (sends the visit's version).
    virtual QCoro::Task<void> startVisit(HospitalQueueEntry entry) = 0;
};
