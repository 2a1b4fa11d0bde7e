#pragma once

#include "core/foundation/clock.h"
#include "domain/entities/customer.h"
#include "domain/entities/pet.h"
#include "domain/entities/product.h"
#include "domain/entities/staff_member.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class ActionButton;
class Note;
class QComboBox;
class QPlainTextEdit;
class QVBoxLayout;
class StoreViewModel;

namespace reception_detail {

// The grooming booking of the experience store, shown in its sheet: owner, one of that owner's
// pets, a grooming item and a groomer on duty from the store snapshot, the start (tomorrow at
// 10:00 at first), and a note sent exactly as typed. The demo shop judges the booking; its
// refusal stays on the form as a warning with every choice kept. A booking that goes through
// moves the page to its day and closes the sheet.
class AppointmentForm : public QWidget {
    Q_OBJECT
public:
    AppointmentForm(StoreViewModel* store, std::shared_ptr<Clock> clock, QWidget* parent = nullptr);
    ~AppointmentForm() override;

    // The state.
    const std::optional<Customer>& customer() const { return customer_; }
    const std::optional<Pet>& pet() const { return pet_; }
    const std::optional<Product>& item() const { return item_; }
    const std::optional<StaffMember>& groomer() const { return groomer_; }
    const QDateTime& time() const { return time_; }
    const std::optional<QString>& error() const { return error_; }
    bool saving() const { return saving_; }

    // The fields, as a person uses them.
    QComboBox* ownerField() const { return owner_; }
    QComboBox* petField() const { return petField_; }
    QComboBox* itemField() const { return itemField_; }
    QComboBox* groomerField() const { return groomerField_; }
    ActionButton* timeButton() const { return timeButton_; }
    QPlainTextEdit* noteField() const { return note_; }
    ActionButton* submitButton() const { return submit_; }

    // The start of the booking; the time button sets it through the pickers.
    void setTime(const QDateTime& time);
    void pickTime();
    void submit();

private:
    void choosePet(int index);
    void rebuildPetField();
    void refresh();
    // Scrolls the sheet, once laid out, so that the warning is in view (a low window scrolls
    // the form).
    void revealError();
    static QCoro::Task<void> runPickTime(QPointer<AppointmentForm> self);
    static QCoro::Task<void> runSubmit(QPointer<AppointmentForm> self);

    QPointer<StoreViewModel> store_;
    std::shared_ptr<Clock> clock_;
    QList<Customer> customers_;
    QList<Pet> pets_; // of the chosen owner
    QList<Product> items_;
    QList<StaffMember> groomers_;

    std::optional<Customer> customer_;
    std::optional<Pet> pet_;
    std::optional<Product> item_;
    std::optional<StaffMember> groomer_;
    QDateTime time_;
    std::optional<QString> error_;
    bool saving_ = false;

    QComboBox* owner_ = nullptr;
    QVBoxLayout* petSlot_ = nullptr;
    QComboBox* petField_ = nullptr;
    QComboBox* itemField_ = nullptr;
    QComboBox* groomerField_ = nullptr;
    ActionButton* timeButton_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    Note* errorNote_ = nullptr;
    ActionButton* submit_ = nullptr;
};

// Opens the booking form in its sheet over `page`; completes when the sheet closes.
QCoro::Task<void> showBookingForm(QWidget* page, QPointer<StoreViewModel> store, std::shared_ptr<Clock> clock);

} // namespace reception_detail
