#pragma once

// The appointment workbench's two sheets: the note of a check-in or cancellation, and the
// arrival-ticket lookup.

#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ActionButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace appointment_workbench {

// The note sheet of a check-in (`checkIn`) or a cancellation titled `cancelLabel`: the
// appointment, what the action does and a required note of at most 1000 characters with its
// counter. Yields the trimmed note, or nothing when the user went back.
class ActionDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = HospitalAppointmentViewModel::kMaxReasonLength;
    static constexpr int kMinLines = 2;
    static constexpr int kMaxLines = 4;

    ActionDialog(const HospitalAppointment& appointment, bool checkIn, QString cancelLabel);

    QString title() const;
    // The footer with "返回" and the confirmation; the sheet takes it.
    QWidget* footer() const { return footer_; }
    QPlainTextEdit* field() const { return field_; }
    QString error() const;
    // Closes the sheet with the trimmed note, or shows "请填写实际说明" when there is none.
    void submit();

private:
    void capAndCount();
    void fitHeight();

    bool checkIn_;
    QString cancelLabel_;
    QPlainTextEdit* field_;
    QLabel* counter_;
    QLabel* error_;
    QWidget* footer_;
};

// Opens the note sheet over `page`.
QCoro::Task<std::optional<QString>> showActionDialog(QWidget* page, HospitalAppointment appointment, bool checkIn,
                                                     QString cancelLabel);

// The ticket sheet: a focused field for the scanner (at most 100 characters; its Enter looks
// the code up), the lookup's failure under it, and "返回" / "查找原预约". Follows the view model
// in place while it is open and closes once an appointment is found.
class TicketDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 100;

    explicit TicketDialog(HospitalAppointmentViewModel* viewModel);

    QWidget* footer() const { return footer_; }
    QLineEdit* field() const { return field_; }
    ActionButton* findButton() const { return find_; }
    ActionButton* backButton() const { return back_; }
    QString error() const;
    // Looks the field's text up (also an empty one: the back end judges the code).
    void submit();

private:
    void sync();
    static QCoro::Task<void> lookUp(QPointer<TicketDialog> self, QPointer<HospitalAppointmentViewModel> viewModel,
                                    QString code);

    QPointer<HospitalAppointmentViewModel> viewModel_;
    QLineEdit* field_;
    QLabel* error_;
    QWidget* footer_;
    ActionButton* back_;
    ActionButton* find_;
    bool wasLookingUp_ = false;
};

// Opens the ticket sheet over `page`; completes when it closes.
QCoro::Task<void> showTicketDialog(QWidget* page, QPointer<HospitalAppointmentViewModel> viewModel);

} // namespace appointment_workbench
