#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/operation_counter.h"
#include "domain/entities/hospital_appointment.h"
#include "domain/entities/hospital_queue.h"
#include "domain/repositories/hospital_appointment_repository.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// An appointment as the view model holds it: the list, the selection and a pending action share
// one record, so "the same appointment" is the same pointer.
using HospitalAppointmentRef = std::shared_ptr<const HospitalAppointment>;

// What the appointment view model tells the user.
namespace AppointmentText {
inline const QString kReasonRequired = QStringLiteral("请填写核实说明或取消原因，最多1000字。");
inline const QString kNotConfirmed = QStringLiteral("操作结果待确认，请先查证原预约。请勿重复挂号或交费。");
inline const QString kStillPending =
    QStringLiteral("原操作结果仍待确认。可再次查询，或仅重试同一笔原操作，请勿另建挂号。");
inline const QString kSettledPrefix = QStringLiteral("已查证原预约：");
inline const QString kSettledSuffix = QStringLiteral("。请以原就诊单继续。");
inline const QString kCheckedInPrefix = QStringLiteral("到院已登记，原就诊单 ");
inline const QString kCheckedInSuffix = QStringLiteral("。正在核对最新状态。");
inline const QString kClosedPrefix = QStringLiteral("原预约");
inline const QString kClosedSuffix = QStringLiteral("。");
inline const QString kNoTicketRight = QStringLiteral("当前岗位没有医院到院核验权限。");
inline const QString kTicketRedeemed = QStringLiteral("此码已经核销到院，请沿原就诊单继续。");
inline const QString kTicketFound = QStringLiteral("到院码已找到原预约，请核对宠物、宠主和时段后确认核销。");
inline const QString kDoctorChanged = QStringLiteral("当前兽医岗位已变化，无法开始该就诊。");
inline const QString kStartUnconfirmed = QStringLiteral("请查询原就诊单确认结果。");
inline const QString kVerifyUnconfirmed = QStringLiteral("接诊结果待确认，请勿另建挂号。");
inline const QString kVisitPrefix = QStringLiteral("原就诊单 ");
inline const QString kConsultationStarted =
    QStringLiteral(" 已开始接诊，可在医院医生工作台继续病历、检查与处方。");
inline const QString kVisitStateSeparator = QStringLiteral("：");
inline const QString kVisitStateSuffix = QStringLiteral("。请按当前状态继续。");
inline const QString kCancel = QStringLiteral("取消预约");
inline const QString kNoShow = QStringLiteral("登记未到院");
} // namespace AppointmentText

enum class AppointmentAction { checkIn, cancel };

// The clinic's appointments of one store, for the appointment workbench and the consultation
// actions of the outpatient queue: one day's appointments page by page, one appointment in
// detail, check-in (directly or by redeeming the owner's arrival ticket), cancellation or a
// no-show, the original visit of a checked-in appointment, and the start of a consultation.
//
// Every write is sent once and its outcome confirmed by reading the appointment again. When the
// outcome of a check-in, redemption or cancellation is not confirmed (the reply was lost, the
// back end failed, or a reply check failed), the action stays pending exactly as the user
// confirmed it and the model is locked until a re-read settles it or the same action is sent
// again unchanged. A consultation start is always verified by reading its visit back.
//
// Nothing is loaded until the first `load`. List reads, detail operations and original-visit
// reads are numbered, and a result whose number has moved on is dropped. Operations never throw;
// a call the model cannot take now is dropped, never queued. `dispose` ends every notification
// and deletes the object later: holders keep a QPointer.
class HospitalAppointmentViewModel : public QObject {
    Q_OBJECT

    // The action whose outcome is not yet confirmed, frozen when the user confirmed it: a retry
    // sends the same appointment id and version, the same reason and the same ticket code.
    struct PendingAction {
        AppointmentAction action;
        HospitalAppointmentRef appointment;
        QString reason;                    // trimmed
        std::optional<QString> ticketCode; // none: a plain check-in
    };

public:
    static constexpr int kPageSize = HospitalAppointmentRepository::kPageSize;
    static constexpr int kMaxReasonLength = 1000;

    HospitalAppointmentViewModel(std::shared_ptr<HospitalAppointmentRepository> repository, QString storeId,
                                 std::shared_ptr<Clock> clock = Clock::system(), QObject* parent = nullptr);
    ~HospitalAppointmentViewModel() override;

    // Fields.
    const QString& storeId() const noexcept { return storeId_; }
    const std::optional<QString>& ticketCode() const noexcept { return ticketCode_; }
    const std::optional<QString>& lookupError() const noexcept { return lookupError_; }
    const std::optional<QString>& consultingDoctorId() const noexcept { return consultingDoctorId_; }
    const std::optional<QString>& consultationNotice() const noexcept { return consultationNotice_; }
    bool lookingUp() const noexcept { return lookingUp_; }
    bool consultationBusy() const noexcept { return consultationBusy_; }
    const std::optional<HospitalQueueEntry>& pendingConsultation() const noexcept { return pendingConsultation_; }
    const std::optional<HospitalQueueEntry>& verifiedVisit() const noexcept { return verifiedVisit_; }
    const QString& day() const noexcept { return day_; }
    const std::optional<QString>& statusFilter() const noexcept { return statusFilter_; }
    const std::optional<QString>& listError() const noexcept { return listError_; }
    const std::optional<QString>& detailError() const noexcept { return detailError_; }
    const std::optional<QString>& notice() const noexcept { return notice_; }
    int pageNo() const noexcept { return pageNo_; }
    qint64 total() const noexcept { return total_; }
    quint64 listGeneration() const noexcept { return listGeneration_.current(); }
    quint64 detailGeneration() const noexcept { return detailGeneration_.current(); }
    quint64 visitGeneration() const noexcept { return visitGeneration_.current(); }
    bool loading() const noexcept { return loading_; }
    bool detailLoading() const noexcept { return detailLoading_; }
    bool acting() const noexcept { return acting_; }
    bool canManage() const noexcept { return canManage_; }
    bool disposed() const noexcept { return disposed_; }
    const QList<HospitalAppointmentRef>& items() const noexcept { return items_; }
    const HospitalAppointmentRef& selected() const noexcept { return selected_; }
    const std::optional<HospitalQueueEntry>& openedVisit() const noexcept { return openedVisit_; }
    const std::optional<HospitalAppointment>& openedAppointment() const noexcept { return openedAppointment_; }
    const std::optional<QString>& visitError() const noexcept { return visitError_; }
    bool visitLoading() const noexcept { return visitLoading_; }
    const std::optional<PendingAction>& pendingAction() const noexcept { return pendingAction_; }

    // Derived values, computed afresh on every read.
    bool locked() const;
    // The date in China now (yyyy-MM-dd), whatever the PC's time zone.
    QString today() const;
    bool canCheckIn() const;
    // The selected appointment is CONFIRMED, of today and its slot has not ended: check-in is
    // open for it, whatever else holds it back at the moment.
    bool inCheckInWindow() const;
    bool canCancel() const;
    // "登记未到院" once the selected appointment's slot has ended, else "取消预约".
    QString cancelLabel() const;
    // Whether the slot of `appointment` ends after now (its end read as China time).
    bool beforeEnd(const HospitalAppointment& appointment) const;

    // The list.
    QCoro::Task<void> load();
    QCoro::Task<void> movePage(int pageNo);
    // `status` none: every status.
    QCoro::Task<void> filter(std::optional<QString> status);
    QCoro::Task<void> changeDay(QString day);

    // The detail.
    QCoro::Task<void> select(HospitalAppointmentRef appointment);
    void back();
    QCoro::Task<void> reloadSelected();
    // Takes `action` on `appointment`, which must be the very record selected now.
    QCoro::Task<void> act(AppointmentAction action, HospitalAppointmentRef appointment, QString reason);
    QCoro::Task<void> retryOriginal();
    // Finds the appointment of an arrival ticket and selects it; true when one was found.
    QCoro::Task<bool> lookupTicket(QString code);

    // The original visit of a checked-in appointment.
    QCoro::Task<void> openVisit(HospitalAppointment appointment);
    QCoro::Task<void> reloadVisit();

    // Consultations.
    bool canStartConsultation(const HospitalQueueEntry& entry) const;
    QCoro::Task<void> startConsultation(HospitalQueueEntry entry);
    QCoro::Task<void> verifyConsultation();

    void dispose();

signals:
    void changed();

private:
    void notify();
    // Drops the detail operation in flight; its progress goes with it.
    void supersedeDetail();
    // The common end of movePage, filter and changeDay.
    QCoro::Task<void> reloadList();
    QCoro::Task<void> execute();

    std::shared_ptr<HospitalAppointmentRepository> repository_;
    QString storeId_;
    std::shared_ptr<Clock> clock_;

    std::optional<QString> ticketCode_;
    std::optional<QString> lookupError_;
    std::optional<QString> consultingDoctorId_;
    std::optional<QString> consultationNotice_;
    bool lookingUp_ = false;
    bool consultationBusy_ = false;
    std::optional<HospitalQueueEntry> pendingConsultation_;
    std::optional<HospitalQueueEntry> verifiedVisit_;
    QString day_;
    std::optional<QString> statusFilter_;
    std::optional<QString> listError_;
    std::optional<QString> detailError_;
    std::optional<QString> notice_;
    int pageNo_ = 1;
    qint64 total_ = 0;
    OperationCounter listGeneration_;
    OperationCounter detailGeneration_;
    OperationCounter visitGeneration_;
    bool loading_ = false;
    bool detailLoading_ = false;
    bool acting_ = false;
    bool canManage_ = false;
    bool disposed_ = false;
    QList<HospitalAppointmentRef> items_;
    HospitalAppointmentRef selected_;
    std::optional<HospitalQueueEntry> openedVisit_;
    std::optional<HospitalAppointment> openedAppointment_;
    std::optional<QString> visitError_;
    bool visitLoading_ = false;
    std::optional<PendingAction> pendingAction_;
};
