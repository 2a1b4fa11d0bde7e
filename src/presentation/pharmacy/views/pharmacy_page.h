#pragma once

#include "core/foundation/clock.h"
#include "domain/entities/pharmacy_task.h"
#include "presentation/pharmacy/viewmodels/pharmacy_view_model.h"
#include "presentation/pharmacy/views/pharmacy_dashboard.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ActionButton;
class IconButton;
class Note;
class QLineEdit;
class QVBoxLayout;
class StoreViewModel;

// The pharmacy module's page in the experience store: it owns the task dashboard's view model
// over the store view model it is given (a new one, with filter, search and selection from the
// start, when it is given another store view model; disposed when the page goes) and opens the
// pharmacist's dispense form in a sheet when the dashboard asks to dispense a task.
class PharmacyPage : public QWidget {
    Q_OBJECT
public:
    explicit PharmacyPage(StoreViewModel* store, std::shared_ptr<Clock> clock = Clock::system(),
                          QWidget* parent = nullptr);
    ~PharmacyPage() override;

    StoreViewModel* store() const { return store_; }
    PharmacyViewModel* viewModel() const { return vm_; }
    PharmacyDashboard* dashboard() const { return dashboard_; }
    // Hands the page a store view model: another object replaces the view model and the dashboard.
    void setStore(StoreViewModel* store);

private:
    void attach();
    // Opens "药师发药核对" for `task` over the page; ends when the sheet closes.
    static QCoro::Task<void> dispense(QPointer<PharmacyPage> self, PharmacyTask task);

    QPointer<StoreViewModel> store_;
    std::shared_ptr<Clock> clock_;
    QPointer<PharmacyViewModel> vm_;
    QPointer<PharmacyDashboard> dashboard_;
};

namespace pharmacy_detail {

// The quantity as a whole number: an optional sign and decimal digits, blanks around ignored;
// anything else, or a number beyond int, gives 0.
int parseQuantity(const QString& text);

// The content of the dispense sheet: what is due, the barcode (typed or scanned), the batch and
// the quantity, the refusal of the last attempt and "确认体验发药". It checks nothing itself: the
// store's dispense command does, and a refusal shows its text under the fields.
class DispenseForm : public QWidget {
    Q_OBJECT
public:
    DispenseForm(StoreViewModel* store, PharmacyTask task, QWidget* parent = nullptr);

    QLineEdit* barcodeField() const { return barcode_; }
    QLineEdit* batchField() const { return batch_; }
    QLineEdit* quantityField() const { return quantity_; }
    ActionButton* submitButton() const { return submit_; }
    IconButton* scanButton() const { return scan_; }
    bool busy() const { return busy_; }
    std::optional<QString> error() const { return error_; }

    QCoro::Task<void> submit();
    QCoro::Task<void> scan();

private:
    void refresh();

    QPointer<StoreViewModel> store_;
    PharmacyTask task_;
    QLineEdit* barcode_;
    QLineEdit* batch_;
    QLineEdit* quantity_;
    Note* errorNote_;
    IconButton* scan_;
    ActionButton* submit_;
    bool busy_ = false;
    std::optional<QString> error_;
};

} // namespace pharmacy_detail
