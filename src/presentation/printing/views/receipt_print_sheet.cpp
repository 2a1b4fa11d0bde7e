#include "presentation/printing/views/receipt_print_sheet.h"

#include "presentation/cashier/views/collection_page.h"

#include "core/foundation/detached_task.h"
#include "presentation/printing/views/print_form_fields.h"
#include "presentation/printing/views/receipt_print_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace detail {

using namespace ReceiptPrintSheetText;
using print_form::dropDown;
using print_form::fieldLabel;

namespace {

constexpr char16_t kPrintGlyph = 0xE8AD;   // print
constexpr char16_t kDiscardGlyph = 0xE872; // delete

QString deviceText(const OnlinePrintDevice& device) {
    return device.name + kDeviceSeparator + QString::number(device.paperWidth) + kWidthUnit;
}

template <typename T>
int indexOfId(const QList<T>& list, const std::optional<QString>& id) {
    if (!id) {
        return -1;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).id == *id) {
            return i;
        }
    }
    return -1;
}

} // namespace

ReceiptPrintForm::ReceiptPrintForm(ReceiptPrintViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("receipt-print-form"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* warning = new Note(kWarning, true, this);
    warning->setObjectName(QStringLiteral("receipt-print-warning"));
    column->addWidget(warning);

    auto* deviceLabel = fieldLabel(kDeviceLabel, this);
    column->addWidget(deviceLabel);
    devices_ = dropDown(QStringLiteral("receipt-print-device"), kDeviceLabel, this);
    deviceLabel->setBuddy(devices_);
    column->addWidget(devices_);
    connect(devices_, &QComboBox::activated, this, [this](int index) {
        if (!syncing_ && index >= 0 && index < shownDevices_.size()) {
            chooseDevice(shownDevices_.at(index).id);
        }
    });

    auto* templateLabel = fieldLabel(kTemplateLabel, this);
    column->addWidget(templateLabel);
    templates_ = dropDown(QStringLiteral("receipt-print-template"), kTemplateLabel, this);
    templateLabel->setBuddy(templates_);
    column->addWidget(templates_);
    connect(templates_, &QComboBox::activated, this, [this](int index) {
        if (!syncing_ && index >= 0 && index < shownTemplates_.size()) {
            chooseTemplate(shownTemplates_.at(index).id);
        }
    });

    auto* reasonLabel = fieldLabel(kReasonLabel, this);
    column->addWidget(reasonLabel);
    reason_ = new QLineEdit(this);
    reason_->setObjectName(QStringLiteral("receipt-print-reason"));
    reason_->setAccessibleName(kReasonLabel);
    reason_->setFont(Brand::font(14));
    reason_->setMaxLength(ReceiptPrintViewModel::kMaxReasonLength);
    reasonLabel->setBuddy(reason_);
    column->addWidget(reason_);
    connect(reason_, &QLineEdit::textChanged, this, [this] {
        if (!syncing_) {
            sync();
        }
    });

    noDevices_ = new Note(kNoDevices, false, this);
    noDevices_->setObjectName(QStringLiteral("receipt-print-no-devices"));
    column->addWidget(noDevices_);
    attemptNote_ = new Note(kAttemptKept, false, this);
    attemptNote_->setObjectName(QStringLiteral("receipt-print-attempt-kept"));
    column->addWidget(attemptNote_);

    taskBox_ = new QWidget(this);
    auto* taskColumn = new QVBoxLayout(taskBox_);
    taskColumn->setContentsMargins(0, 0, 0, 0);
    taskColumn->setSpacing(8);
    taskNote_ = new Note(QString(), true, taskBox_);
    taskNote_->setObjectName(QStringLiteral("receipt-print-task"));
    taskColumn->addWidget(taskNote_);
    // Side by side; one above the other when large text would break the labels.
    auto* taskRow = new QBoxLayout(TextScale::isLarge() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    taskRow->setSpacing(10);
    query_ = new ActionButton(ActionButtonSpec{.label = kQuery, .icon = KitIcons::kRefresh,
                                               .style = ActionStyle::secondary, .expand = true},
                              taskBox_);
    query_->setObjectName(QStringLiteral("receipt-print-query"));
    acknowledge_ = new ActionButton(ActionButtonSpec{.label = kAcknowledge, .style = ActionStyle::neutral, .expand = true},
                                    taskBox_);
    acknowledge_->setObjectName(QStringLiteral("receipt-print-acknowledge"));
    taskRow->addWidget(query_, 1);
    taskRow->addWidget(acknowledge_, 1);
    taskColumn->addLayout(taskRow);
    column->addWidget(taskBox_);

    errorNote_ = new Note(QString(), true, this);
    errorNote_->setObjectName(QStringLiteral("receipt-print-error"));
    column->addWidget(errorNote_);
    discard_ = new ActionButton(
        ActionButtonSpec{.label = kDiscard, .icon = kDiscardGlyph, .style = ActionStyle::neutral, .expand = true}, this);
    discard_->setObjectName(QStringLiteral("receipt-print-discard"));
    column->addWidget(discard_);


    footer_ = new QWidget;
    auto* footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(0, 0, 0, 0);
    main_ = new ActionButton(ActionButtonSpec{.label = kSubmit, .icon = kPrintGlyph, .expand = true}, footer_);
    main_->setObjectName(QStringLiteral("receipt-print-submit"));
    // Enter in the reason (the last field) presses it.
    main_->setDefault(true);
    footerRow->addWidget(main_);

    // The form starts from the current request, else from the scene's usual reason.
    if (ReceiptPrintViewModel* vm = viewModel_) {
        if (const auto& attempt = vm->attempt()) {
            chosenDevice_ = attempt->deviceId;
            chosenTemplate_ = attempt->templateId;
            reason_->setText(attempt->reason);
        } else {
            reason_->setText(vm->scene() == PrintScene::kCashier ? kCashierReason : kTestReason);
        }
        connect(vm, &ReceiptPrintViewModel::changed, this, [this] { sync(); });
    }
    sync();
}

bool ReceiptPrintForm::locked() const {
    return !viewModel_ || viewModel_->busy() || viewModel_->attempt().has_value();
}

std::optional<qint64> ReceiptPrintForm::paperWidth() const {
    if (!viewModel_ || !chosenDevice_) {
        return std::nullopt;
    }
    for (const OnlinePrintDevice& device : viewModel_->devices()) {
        if (device.id == *chosenDevice_) {
            return device.paperWidth;
        }
    }
    return std::nullopt;
}

QList<OnlinePrintTemplate> ReceiptPrintForm::templateOptions() const {
    QList<OnlinePrintTemplate> options;
    const std::optional<qint64> width = paperWidth();
    if (!viewModel_ || !width) {
        return options;
    }
    const QString scene = viewModel_->scene().value_or(QString());
    for (const OnlinePrintTemplate& made : viewModel_->templates()) {
        if (made.paperWidth == *width && (scene == PrintScene::kTest || made.scene == scene)) {
            options.append(made);
        }
    }
    return options;
}

void ReceiptPrintForm::chooseDevice(const QString& id) {
    if (locked()) {
        return;
    }
    chosenDevice_ = id;
    chosenTemplate_.reset();
    sync();
}

void ReceiptPrintForm::chooseTemplate(const QString& id) {
    if (locked()) {
        return;
    }
    chosenTemplate_ = id;
    sync();
}

void ReceiptPrintForm::syncDevices() {
    const QList<OnlinePrintDevice>& devices = viewModel_ ? viewModel_->devices() : QList<OnlinePrintDevice>();
    if (devices != shownDevices_ || devices_->count() != devices.size()) {
        shownDevices_ = devices;
        devices_->clear();
        for (const OnlinePrintDevice& device : devices) {
            devices_->addItem(deviceText(device), device.id);
        }
    }
    devices_->setCurrentIndex(indexOfId(shownDevices_, chosenDevice_));
    devices_->setToolTip(devices_->currentText());
}

void ReceiptPrintForm::syncTemplates() {
    const QList<OnlinePrintTemplate> options = templateOptions();
    if (options != shownTemplates_ || templates_->count() != options.size()) {
        shownTemplates_ = options;
        templates_->clear();
        for (const OnlinePrintTemplate& made : options) {
            templates_->addItem(made.name, made.id);
        }
    }
    templates_->setCurrentIndex(indexOfId(shownTemplates_, chosenTemplate_));
    templates_->setToolTip(templates_->currentText());
}

void ReceiptPrintForm::sync() {
    ReceiptPrintViewModel* vm = viewModel_;
    syncing_ = true;
    const bool busy = !vm || vm->busy();
    const std::optional<OnlinePrintAttempt> attempt = vm ? vm->attempt() : std::nullopt;
    const std::optional<OnlinePrintTask> task = vm ? vm->task() : std::nullopt;

    // A current request is shown as it was made, whatever was chosen before.
    if (attempt) {
        chosenDevice_ = attempt->deviceId;
        chosenTemplate_ = attempt->templateId;
        if (reason_->text() != attempt->reason) {
            reason_->setText(attempt->reason);
        }
    }
    const bool isLocked = locked();
    syncDevices();
    syncTemplates();
    devices_->setEnabled(!isLocked);
    templates_->setEnabled(!isLocked);
    if (reason_->isReadOnly() != isLocked) {
        reason_->setReadOnly(isLocked);
        // Read only looks it: the fill and text of a disabled field, the text still selectable.
        reason_->setStyleSheet(isLocked ? QStringLiteral("QLineEdit { background: %1; color: %2; }")
                                              .arg(KitColors::disabledFill().name(), BrandColors::textSecondary().name())
                                        : QString());
    }

    noDevices_->setVisible(vm && vm->devices().isEmpty());
    attemptNote_->setVisible(attempt.has_value());

    taskBox_->setVisible(task.has_value());
    if (task) {
        taskNote_->setText(onlineStatusLabel(task->state) + kStateSeparator + task->description);
        taskNote_->setWarning(task->state != PrintTaskState::kPrinted);
        query_->setOnPressed(busy ? std::function<void()>() : [this] {
            if (viewModel_) {
                runDetached("receipt-print-query", viewModel_->query());
            }
        });
        const bool resolved = vm && vm->resolved();
        acknowledge_->setVisible(resolved);
        acknowledge_->setOnPressed(busy || !resolved ? std::function<void()>() : [this] {
            if (viewModel_) {
                runDetached("receipt-print-acknowledge", viewModel_->acknowledge());
            }
        });
    }

    const bool refused = vm && vm->refused();
    discard_->setVisible(refused);
    discard_->setOnPressed(busy || !refused ? std::function<void()>() : [this] {
        runDetached("receipt-print-discard", confirmDiscard(this, viewModel_));
    });

    const std::optional<QString> error = vm ? vm->error() : std::nullopt;
    errorNote_->setVisible(error.has_value());
    if (error) {
        errorNote_->setText(*error);
    }

    main_->setLabel(attempt ? kResume : kSubmit);
    main_->setLoading(vm && vm->busy());
    const bool ready = attempt || (chosenDevice_ && chosenTemplate_ && !reason_->text().trimmed().isEmpty());
    main_->setOnPressed(!busy && !task && ready ? std::function<void()>([this] { submit(); })
                                                : std::function<void()>());
    syncing_ = false;
}

void ReceiptPrintForm::submit() {
    if (!viewModel_) {
        return;
    }
    runDetached("receipt-print-submit", viewModel_->submit(chosenDevice_.value_or(QString()),
                                                           chosenTemplate_.value_or(QString()), reason_->text()));
}

QCoro::Task<void> ReceiptPrintForm::confirmDiscard(QPointer<ReceiptPrintForm> self,
                                                   QPointer<ReceiptPrintViewModel> viewModel) {
    if (!self || !viewModel) {
        co_return;
    }
    QCoro::Task<bool> asking = confirmAction(self, kDiscardTitle, kDiscardMessage, kDiscardConfirm, true);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !viewModel) {
        co_return;
    }
    QCoro::Task<void> discarding = viewModel->discard();
    co_await std::move(discarding);
}

} // namespace detail

QCoro::Task<void> showReceiptPrint(QWidget* page, ReceiptPrintViewModel* viewModel, QString scene, QString orderId) {
    const QPointer<QWidget> caller(page);
    const QPointer<ReceiptPrintViewModel> vm(viewModel);
    if (!caller || !vm) {
        co_return;
    }
    QCoro::Task<void> preparing = vm->prepare(orderId, scene);
    co_await std::move(preparing); // a failure lands in the view model's error
    if (!caller || !vm || vm->disposed()) {
        co_return;
    }
    // A prepare dropped because another operation was running leaves the view model on another
    // order: the sheet would print that one.
    if (vm->orderId() != orderId || vm->scene() != scene) {
        co_return;
    }
    auto* form = new detail::ReceiptPrintForm(vm);
    const QString title = scene == PrintScene::kCashier ? ReceiptPrintSheetText::kCashierTitle
                                                        : ReceiptPrintSheetText::kTestTitle;
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(caller, form, title, form->footer());
    co_await std::move(showing);
}

void showCashierReceiptReprint(QWidget* page, QPointer<ReceiptPrintViewModel> viewModel, QString tradeOrderId) {
    if (!page || !viewModel || viewModel->disposed() || viewModel->busy()) {
        return;
    }
    runDetached("receipt reprint", showReceiptPrint(page, viewModel, PrintScene::kCashier, std::move(tradeOrderId)));
}

void offerCashierReprint(CollectionPage* page) {
    ReceiptPrintViewModel* receiptPrint = page ? page->receiptPrintViewModel() : nullptr;
    if (!receiptPrint) {
        return;
    }
    const QPointer<ReceiptPrintViewModel> receipt(receiptPrint);
    page->setReceiptReprint([receipt](QWidget* from, const QString& tradeOrderId) { showCashierReceiptReprint(from, receipt, tradeOrderId); },
                            [receipt] { return !receipt || receipt->busy(); });
    QObject::connect(receiptPrint, &ReceiptPrintViewModel::changed, page, &CollectionPage::refreshReprint);
}
