#pragma once

// The print sheet of the chosen platform order ("打印线上订单", or "打印取消单" for a cancelled
// order): printer, template and reason, the task with its query and acknowledgement, the
// discard of a refused request, and the main button. While a request is stored it is locked to
// that request's own device, template and reason.

#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class ActionButton;
class Note;
class OnlineOrdersViewModel;
class QComboBox;
class QLineEdit;
class PrinterChoice;
class PrintTaskBox;

namespace detail {

class OnlinePrintForm : public QWidget {
    Q_OBJECT
public:
    explicit OnlinePrintForm(OnlineOrdersViewModel* viewModel, QWidget* parent = nullptr);
    ~OnlinePrintForm() override;

    QWidget* footer() const { return footer_; }
    QComboBox* deviceBox() const;
    QComboBox* templateBox() const;
    QLineEdit* reasonField() const { return reason_; }
    Note* restoredNote() const { return restoredNote_; }
    Note* noDevicesNote() const { return noDevices_; }
    Note* taskNote() const;
    Note* errorNote() const { return errorNote_; }
    ActionButton* queryButton() const;
    ActionButton* acknowledgeButton() const;
    ActionButton* discardButton() const { return discard_; }
    ActionButton* mainButton() const { return main_; }

    // The scene printed: the stored request's, else "CANCEL" for a cancelled order, else "NEW".
    QString scene() const;
    bool locked() const;
    const std::optional<QString>& chosenDevice() const;
    const std::optional<QString>& chosenTemplate() const;
    std::optional<qint64> paperWidth() const;
    // The templates of the scene and of the chosen device's paper width.
    QList<OnlinePrintTemplate> templateOptions() const;
    void chooseDevice(const QString& id);
    void chooseTemplate(const QString& id);

private:
    void sync();
    void submit();
    static QCoro::Task<void> confirmDiscard(QPointer<OnlinePrintForm> self, QPointer<OnlineOrdersViewModel> viewModel);

    QPointer<OnlineOrdersViewModel> viewModel_;
    std::unique_ptr<PrinterChoice> choice_;
    QLineEdit* reason_;
    Note* restoredNote_;
    Note* noDevices_;
    PrintTaskBox* taskBox_;
    Note* errorNote_;
    ActionButton* discard_;
    QWidget* footer_;
    ActionButton* main_;
    bool syncing_ = false;
};

} // namespace detail

// Readies the print of the view model's chosen order and, when `page` is still there and the
// view model holds no error, opens the sheet over it; completes when it closes.
QCoro::Task<void> showOnlinePrint(QWidget* page, QPointer<OnlineOrdersViewModel> viewModel);
// The same, started from a button.
void openOnlinePrint(QWidget* page, QPointer<OnlineOrdersViewModel> viewModel);
