#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ActionButton;
class CloudPrintersViewModel;
class QLabel;
class ReceiptPrintViewModel;
class SelectionChip;
class StatusPill;
class StoreViewModel;

// The store's settings: the current store with the signed-in account and the back-end address,
// who manages permissions, the experience role switch (experience store only), the cashier
// devices, the store's cloud printers, and sign-out. It follows the view model in place.
//
// The cloud printers take the cloud-printer view model and the receipt-print view model, either
// of which may be absent; sign-out runs `onLogout` after the user confirms, while the page is
// still shown.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(StoreViewModel* viewModel, QString server, std::function<void()> onLogout,
                 CloudPrintersViewModel* cloudPrinters = nullptr, ReceiptPrintViewModel* receiptPrint = nullptr,
                 QWidget* parent = nullptr);

    // The store card's role pill and the role chips (experience store only; empty otherwise).
    StatusPill* rolePill() const { return rolePill_; }
    const QList<SelectionChip*>& roleChips() const { return roleChips_; }
    QWidget* cloudPrinters() const { return cloudPrinters_; }
    // The confirmation of "退出工作台", then onLogout when confirmed and the page is still shown.
    QCoro::Task<void> confirmLogout();

private:
    QWidget* storeCard();
    QWidget* permissionCard();
    QWidget* roleCard();
    QWidget* devicesCard();
    QWidget* cloudPrintersSection(CloudPrintersViewModel* cloudPrinters, ReceiptPrintViewModel* receiptPrint);
    void sync();

    QPointer<StoreViewModel> viewModel_;
    QString server_;
    std::function<void()> onLogout_;
    bool experience_ = false;

    QLabel* storeName_ = nullptr;
    QLabel* storeAddress_ = nullptr;
    StatusPill* operatorPill_ = nullptr;
    StatusPill* rolePill_ = nullptr;
    QList<SelectionChip*> roleChips_;
    QWidget* cloudPrinters_ = nullptr;
};
