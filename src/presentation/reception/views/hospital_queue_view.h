#pragma once

#include "domain/entities/hospital_queue.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class ActionButton;
class EmptyState;
class HospitalAppointmentViewModel;
class Note;
class QLabel;
class QVBoxLayout;
class StatusPill;
class StoreViewModel;
class Surface;

namespace appointment_workbench {
class LinearProgress;
}

// The outpatient queue of a live store for the reception day, as the store snapshot read it: the
// count of each visit status, one card per visit, and, with the clinic's appointment view model,
// the start of a consultation on the operator's own waiting visit (confirmed, then verified) and
// the card of the original visit the user came from in the appointment workbench.
//
// The view keeps no data of its own. Its fixed parts are made once and updated in place; the
// entry cards are made again on every change.
class HospitalQueueView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardSpacing = 12;

    // `hospitalVm` may be null: the queue is then read-only.
    HospitalQueueView(StoreViewModel* store, HospitalAppointmentViewModel* hospitalVm, QWidget* parent = nullptr);
    ~HospitalQueueView() override;

    // The day buttons and the consultation start, as their buttons run them.
    void shiftDay(int days);
    void pickDay();
    void startConsultation(const HospitalQueueEntry& entry);

private:
    // The entry to show for a snapshot entry: the verified visit when it is that visit at a
    // strictly higher version, else the snapshot's own.
    static HospitalQueueEntry effective(const HospitalQueueEntry& entry, const HospitalAppointmentViewModel* hospitalVm);
    void sync();
    void syncOriginalVisit(const StoreViewModel& store, const HospitalAppointmentViewModel* vm);
    void rebuildEntries(const StoreViewModel& store, const HospitalAppointmentViewModel* vm);
    // The consultation area below an entry, or null when it has none.
    QWidget* consultationAction(const HospitalQueueEntry& entry, QWidget* parent);
    // Why the start of `entry` is greyed, or none when it is not (or its spinner says it).
    std::optional<QString> startBlockedReason(const HospitalAppointmentViewModel& vm, const HospitalQueueEntry& entry) const;
    QWidget* entryCard(const HospitalQueueEntry& entry, bool focused);

    static QCoro::Task<void> runStart(QPointer<HospitalQueueView> self, HospitalQueueEntry entry);

    QPointer<StoreViewModel> store_;
    QPointer<HospitalAppointmentViewModel> hospitalVm_;
    // The visit whose start the user confirmed here: its button turns while the start runs.
    std::optional<QString> startingId_;

    Note* consultationNotice_ = nullptr;
    ActionButton* verify_ = nullptr;
    Surface* originalCard_ = nullptr;
    appointment_workbench::LinearProgress* originalProgress_ = nullptr;
    Note* originalError_ = nullptr;
    QLabel* originalPet_ = nullptr;
    QLabel* originalDate_ = nullptr;
    QLabel* originalId_ = nullptr;
    QVBoxLayout* originalArea_ = nullptr;
    QWidget* originalConsultation_ = nullptr;
    ActionButton* refreshVisit_ = nullptr;
    Note* focusNote_ = nullptr;
    Surface* unavailable_ = nullptr;
    EmptyState* unavailableState_ = nullptr;
    ActionButton* dayButton_ = nullptr;
    std::array<StatusPill*, 4> pills_{};
    Surface* empty_ = nullptr;
    QVBoxLayout* entries_ = nullptr;
    QList<QWidget*> cards_;
    Note* missing_ = nullptr;
    QLabel* footer_ = nullptr;
};
