#pragma once

// The receipt print sheet: a cashier receipt reprint (scene "CASHIER") or a test print ("TEST")
// on one of the store's cloud printers, over the receipt print view model.

#include "presentation/printing/viewmodels/receipt_print_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class ActionButton;
class CollectionPage;
class Note;
class QComboBox;
class QLineEdit;
class PrinterChoice;
class PrintTaskBox;

namespace detail {

// The form inside the sheet: printer, template and reason, the notes, the task with its two
// actions, and the main button (in the footer). It follows the view model in place. While a
// request is current, or the view model is busy, it is locked and shows the request's own
// device, template and reason.
class ReceiptPrintForm : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptPrintForm(ReceiptPrintViewModel* viewModel, QWidget* parent = nullptr);
    ~ReceiptPrintForm() override;

    // The footer with the main button; the sheet takes it.
    QWidget* footer() const { return footer_; }
    QComboBox* deviceBox() const;
    QComboBox* templateBox() const;
    QLineEdit* reasonField() const { return reason_; }
    ActionButton* mainButton() const { return main_; }
    ActionButton* queryButton() const;
    ActionButton* acknowledgeButton() const;
    ActionButton* discardButton() const { return discard_; }
    Note* noDevicesNote() const { return noDevices_; }
    Note* attemptNote() const { return attemptNote_; }
    Note* taskNote() const;
    Note* errorNote() const { return errorNote_; }

    bool locked() const;
    const std::optional<QString>& chosenDevice() const;
    const std::optional<QString>& chosenTemplate() const;
    // The paper width of the chosen device, when it is listed.
    std::optional<qint64> paperWidth() const;
    // The templates offered for the chosen device and the view model's scene.
    QList<OnlinePrintTemplate> templateOptions() const;
    // What the user's choice in a drop-down does (ignored while locked).
    void chooseDevice(const QString& id);
    void chooseTemplate(const QString& id);

private:
    void sync();
    void submit();
    static QCoro::Task<void> confirmDiscard(QPointer<ReceiptPrintForm> self,
                                            QPointer<ReceiptPrintViewModel> viewModel);

    QPointer<ReceiptPrintViewModel> viewModel_;
    std::unique_ptr<PrinterChoice> choice_;
    QLineEdit* reason_;
    Note* noDevices_;
    Note* attemptNote_;
    PrintTaskBox* taskBox_;
    ActionButton* discard_;
    Note* errorNote_;
    QWidget* footer_;
    ActionButton* main_;
    bool syncing_ = false;
};

} // namespace detail

// Prepares `viewModel` for `orderId` and `scene`, then, when `page` is still there, opens the
// sheet ("补打收银小票" for "CASHIER", else "云打印试打") over it; completes when it closes.
QCoro::Task<void> showReceiptPrint(QWidget* page, ReceiptPrintViewModel* viewModel, QString scene, QString orderId);

// What a page's "补打收银小票" does for a back-end trade order: opens the sheet with scene
// "CASHIER" over `page`, unless the view model is gone or busy (the button is disabled then).
void showCashierReceiptReprint(QWidget* page, QPointer<ReceiptPrintViewModel> viewModel, QString tradeOrderId);

// Gives a collection page with a receipt print view model its "补打收银小票": the sheet above,
// disabled while that view model is busy and redrawn when it changes. Without one the page shows
// a complete order's note alone.
void offerCashierReprint(CollectionPage* page);
