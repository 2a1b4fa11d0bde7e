#pragma once

#include "presentation/shared/kit/surface.h"

#include <QList>
#include <QPointer>

class ActionButton;
class CloudPrintersViewModel;
class ElidedLabel;
class EmptyState;
class Note;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class ReceiptPrintViewModel;

namespace detail {
class PrinterRow;
}

// The settings page's card of the store's cloud printers: each printer with its binding state,
// paper width, copies and vendor state as last asked, and the buttons to bind a printer, reread
// the list, ask a state, set print rules and (with a receipt print view model) print a test
// receipt. It follows the view models in place; the sheets it opens are not waited for.
class CloudPrintersPanel : public Surface {
    Q_OBJECT
public:
    CloudPrintersPanel(CloudPrintersViewModel* viewModel, ReceiptPrintViewModel* receiptPrintViewModel,
                       QWidget* parent = nullptr);
    ~CloudPrintersPanel() override;

    ActionButton* addButton() const { return add_; }
    ActionButton* refreshButton() const { return refresh_; }
    // "模板试打": only with a receipt print view model.
    ActionButton* testPrintButton() const { return testPrint_; }
    Note* viewOnlyNote() const { return viewOnly_; }
    QProgressBar* progress() const { return progress_; }
    Note* errorNote() const { return error_; }
    Note* noticeNote() const { return notice_; }
    EmptyState* emptyState() const { return empty_; }
    // The rows shown, in list order.
    int rowCount() const { return int(rows_.size()); }
    QWidget* row(int index) const;
    ElidedLabel* rowTitle(int index) const;
    QLabel* rowSn(int index) const;
    QLabel* rowState(int index) const;
    QLabel* rowDeviceState(int index) const;
    ActionButton* rowQueryButton(int index) const;
    ActionButton* rowConfigureButton(int index) const;

    // The line of a vendor state code.
    static QString statusLabel(const QString& code);

private:
    void sync();
    void syncRows();

    QPointer<CloudPrintersViewModel> viewModel_;
    QPointer<ReceiptPrintViewModel> receiptPrint_;
    ActionButton* add_;
    ActionButton* refresh_;
    ActionButton* testPrint_ = nullptr;
    Note* viewOnly_;
    QProgressBar* progress_;
    Note* error_;
    Note* notice_;
    EmptyState* empty_;
    QVBoxLayout* rowsColumn_;
    QList<detail::PrinterRow*> rows_;
};
