#pragma once

// What the composition root hands the store shell: the store view model, the two actions, the
// back-end address and the feature view models it holds. Every feature view model may be absent
// (no permission, experience mode, or a feature this build does not carry yet); the shell handles
// every absent one.

#include <QPointer>
#include <QString>

#include <functional>

class StoreViewModel;

// The feature view models of the clinic front desk, the live cashier, and fulfilment and
// printing. The shell only passes them on to their pages and asks them to refresh; the classes
// come with their features.
class HospitalAppointmentViewModel;
class PaymentViewModel;
class CollectionViewModel;
class RetailViewModel;
class PrescriptionViewModel;
class WarehouseViewModel;
class MallPickupViewModel;
class CloudPrintersViewModel;
class OnlineOrdersViewModel;
class ReceiptPrintViewModel;

// The shell's inputs in their order; all but `viewModel`, `onLogout` and `server` may be absent.
// `onSwitchStore` is given only when the session may open two stores or more.
struct StoreShellInputs {
    QPointer<StoreViewModel> viewModel;
    HospitalAppointmentViewModel* appointmentViewModel = nullptr;
    std::function<void()> onLogout;
    std::function<void()> onSwitchStore;
    QString server;
    PaymentViewModel* paymentViewModel = nullptr;
    CollectionViewModel* collectionViewModel = nullptr;
    RetailViewModel* retailViewModel = nullptr;
    PrescriptionViewModel* prescriptionViewModel = nullptr;
    WarehouseViewModel* warehouseViewModel = nullptr;
    MallPickupViewModel* mallPickupViewModel = nullptr;
    CloudPrintersViewModel* cloudPrintersViewModel = nullptr;
    OnlineOrdersViewModel* onlineOrdersViewModel = nullptr;
    ReceiptPrintViewModel* receiptPrintViewModel = nullptr;
};
