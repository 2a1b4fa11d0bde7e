#pragma once

#include "core/foundation/clock.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ActionButton;
class HospitalAppointmentViewModel;
class PageHeading;
class QLabel;
class QVBoxLayout;
class StoreViewModel;

// The page of the reception module, and of the appointments module when the store has no clinic
// appointment view model. In a live store it shows the outpatient queue (with the appointment
// view model, when there is one) or, in appointments mode, the stand-by appointment list.
//
// In the experience store it is the demo shop's front desk for the reception day: the visits
// on a board of four stages (or, in appointments mode, as one list of every stage), each moved
// on by its step button after a confirmation, a billing visit handed to the cashier, the booked
// visits still to arrive, and the grooming booking form in a sheet.
class ReceptionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinColumnWidth = 260;

    ReceptionPage(StoreViewModel* store, HospitalAppointmentViewModel* hospitalVm, bool appointmentsMode,
                  std::shared_ptr<Clock> clock = Clock::system(), QWidget* parent = nullptr);
    ~ReceptionPage() override;

    bool appointmentsMode() const { return appointmentsMode_; }
    // The experience page's actions, as their buttons run them.
    void shiftDay(int days);
    void pickDay();
    void showToday();
    void openBookingForm();

private:
    void buildExperience();
    void sync();

    QPointer<StoreViewModel> store_;
    QPointer<HospitalAppointmentViewModel> hospitalVm_;
    bool appointmentsMode_;
    std::shared_ptr<Clock> clock_;

    // Experience store only.
    ActionButton* dayButton_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QWidget* bodyContent_ = nullptr;
    PageHeading* arriving_ = nullptr;
    QVBoxLayout* arrivingList_ = nullptr;
    QList<QWidget*> arrivingCards_;
    QString shownKey_;
};
