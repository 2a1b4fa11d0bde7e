#pragma once

#include "domain/repositories/hospital_appointment_repository.h"

#include <QString>

#include <memory>

class TarnelClient;

// The repository's own failure texts (every one without a code).
namespace HospitalText {
inline const QString kManageUnknown = QStringLiteral("无法确认医院接待权限，请重新读取。");
inline const QString kSelectCheckedIn = QStringLiteral("请选择已到院的原预约。");
inline const QString kVisitLinkMismatch = QStringLiteral("原就诊单关联不一致，请重新核对预约。");
inline const QString kVisitIdentityMismatch = QStringLiteral("原就诊单身份不一致。");
inline const QString kStartUnverified = QStringLiteral("接诊结果待核实，请查询原就诊单。");
} // namespace HospitalText

// The clinic's appointments under /movik/his/ on the main back-end client. Every appointment it
// reads passes the strict reading for the store it was asked about; check-ins, redemptions,
// cancellations and consultation starts are plain writes of the client, so a lost reply fails
// with the client's texts for an outcome that is not confirmed. Keeps nothing but the client.
class TarnelHospitalAppointmentRepository final
    : public HospitalAppointmentRepository,
      public std::enable_shared_from_this<TarnelHospitalAppointmentRepository> {
public:
    explicit TarnelHospitalAppointmentRepository(std::shared_ptr<TarnelClient> client);

    static std::shared_ptr<TarnelHospitalAppointmentRepository> create(std::shared_ptr<TarnelClient> client) {
        return std::make_shared<TarnelHospitalAppointmentRepository>(std::move(client));
    }

    QCoro::Task<HospitalAppointmentPage> page(QString storeId, QString day, std::optional<QString> status,
                                              int pageNo) override;
    QCoro::Task<HospitalAppointment> detail(QString storeId, QString id) override;
    QCoro::Task<bool> canManage(QString storeId) override;
    QCoro::Task<std::optional<QString>> consultingDoctorId(QString storeId) override;
    QCoro::Task<HospitalAppointment> cancel(QString storeId, HospitalAppointment appointment, QString reason) override;
    QCoro::Task<QString> checkIn(HospitalAppointment appointment, QString reason) override;
    QCoro::Task<HospitalAppointment> lookupTicket(QString storeId, QString code) override;
    QCoro::Task<QString> redeemTicket(QString storeId, QString code, HospitalAppointment appointment,
                                      QString reason) override;
    QCoro::Task<HospitalQueueEntry> visit(QString storeId, HospitalAppointment appointment) override;
    QCoro::Task<HospitalQueueEntry> visitSummary(QString storeId, QString visitId) override;
    QCoro::Task<void> startVisit(HospitalQueueEntry entry) override;

private:
    std::shared_ptr<TarnelClient> client_;
};
