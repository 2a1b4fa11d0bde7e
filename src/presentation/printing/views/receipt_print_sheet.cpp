/*
 * Builds the form for printing a receipt or a test slip, shows it in a sheet, and hooks the
 * reprint into a collection page. The view model first prepares the order and scene, and the form
 * is then built on the result. User choices and the view model's changed signal both end in
 * sync(), which redraws the widgets and reassigns the button handlers. Those handlers start
 * detached coroutines on the view model, whose signals lead back to sync(). Pointers kept across a
 * wait are QPointers, because their objects can go meanwhile.
 */
#include "presentation/printing/views/receipt_print_sheet.h"

#include "presentation/cashier/views/collection_page.h"

#include "core/foundation/detached_task.h"
#include "presentation/printing/views/print_form_fields.h"
#include "presentation/printing/views/print_task_box.h"
#include "presentation/printing/views/printer_choice.h"
#include "presentation/printing/views/receipt_print_texts.h"
#include "presentation/shared/brand_ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace detail {

using namespace ReceiptPrintSheetText;
using print_form::fieldLabel;

namespace {

constexpr char16_t kPrintGlyph = 0xE8AD;   // print
constexpr char16_t kDiscardGlyph = 0xE872; // delete

// Joins name and paper width into one entry: a device named "Front" with width 80 reads "Front ·
// 80mm".
QString deviceText(const OnlinePrintDevice& device) {
    return device.name + kDeviceSeparator + QString::number(device.paperWidth) + kWidthUnit;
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

    // The two callbacks tie the drop-downs to the form: one is asked whether choices are locked,
    // the other redraws the form after a change.
    choice_ = std::make_unique<PrinterChoice>(
        this, column, QStringLiteral("receipt-print"), kDeviceLabel, kTemplateLabel, deviceText,
        [this] { return locked(); }, [this] { sync(); });

    auto* reasonLabel = fieldLabel(kReasonLabel, this);
    column->addWidget(reasonLabel);
    reason_ = new QLineEdit(this);
    reason_->setObjectName(QStringLiteral("receipt-print-reason"));
    reason_->setAccessibleName(kReasonLabel);
    reason_->setFont(Brand::font(14));
    reason_->setMaxLength(ReceiptPrintViewModel::kMaxReasonLength);
    reasonLabel->setBuddy(reason_);
    column->addWidget(reason_);
    // Typing decides whether the main button may submit, so each edit redraws. The syncing_ test
    // stops the setText() inside sync() from calling sync() again.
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

    taskBox_ = new PrintTaskBox(QStringLiteral("receipt-print"),
                                {kQuery, ActionStyle::secondary, kAcknowledge, ActionStyle::neutral}, this);
    column->addWidget(taskBox_);

    errorNote_ = new Note(QString(), true, this);
    errorNote_->setObjectName(QStringLiteral("receipt-print-error"));
    column->addWidget(errorNote_);
    discard_ = new ActionButton(
        ActionButtonSpec{.label = kDiscard, .icon = kDiscardGlyph, .style = ActionStyle::neutral, .expand = true}, this);
    discard_->setObjectName(QStringLiteral("receipt-print-discard"));
    column->addWidget(discard_);


    // Created without a parent because it sits outside this form's column; showReceiptPrint()
    // passes it to the dialog separately.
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
        // This fill has to follow the creation of the widgets: setText() fires textChanged, which
        // already runs sync() here, and sync() touches the notes, the task box and both buttons.
        if (const auto& attempt = vm->attempt()) {
            choice_->setChosen(attempt->deviceId, attempt->templateId);
            reason_->setText(attempt->reason);
        } else {
            reason_->setText(vm->scene() == PrintScene::kCashier ? kCashierReason : kTestReason);
        }
        // With the form as context object, Qt drops the connection when the form is destroyed, so
        // a later signal cannot reach a dead form.
        connect(vm, &ReceiptPrintViewModel::changed, this, [this] { sync(); });
    }
    sync();
}

// Defined here, where PrinterChoice is a complete type; the header only forward-declares it, and
// the unique_ptr needs the full type to delete it.
ReceiptPrintForm::~ReceiptPrintForm() = default;

QComboBox* ReceiptPrintForm::deviceBox() const {
    return choice_->deviceBox();
}

QComboBox* ReceiptPrintForm::templateBox() const {
    return choice_->templateBox();
}

const std::optional<QString>& ReceiptPrintForm::chosenDevice() const {
    return choice_->device();
}

const std::optional<QString>& ReceiptPrintForm::chosenTemplate() const {
    return choice_->printTemplate();
}

ActionButton* ReceiptPrintForm::queryButton() const {
    return taskBox_->queryButton();
}

ActionButton* ReceiptPrintForm::acknowledgeButton() const {
    return taskBox_->acknowledgeButton();
}

Note* ReceiptPrintForm::taskNote() const {
    return taskBox_->note();
}

// A missing view model counts as locked, so a form that outlives it stays read-only.
bool ReceiptPrintForm::locked() const {
    return !viewModel_ || viewModel_->busy() || viewModel_->attempt().has_value();
}

std::optional<qint64> ReceiptPrintForm::paperWidth() const {
    return viewModel_ ? choice_->paperWidth(viewModel_->devices()) : std::nullopt;
}

QList<OnlinePrintTemplate> ReceiptPrintForm::templateOptions() const {
    if (!viewModel_) {
        return {};
    }
    // A test print may use a template of any scene.
    const QString scene = viewModel_->scene().value_or(QString());
    // For a "CASHIER" print only templates made for "CASHIER" pass the filter; for "TEST" the
    // first half of the condition lets any scene through.
    return choice_->templatesFor(viewModel_->devices(), viewModel_->templates(), [&scene](const QString& made) {
        return scene == PrintScene::kTest || made == scene;
    });
}

// Redraws only when the choice reports that it took the id; a refused one leaves the form as it
// is.
void ReceiptPrintForm::chooseDevice(const QString& id) {
    if (choice_->chooseDevice(id)) {
        sync();
    }
}

void ReceiptPrintForm::chooseTemplate(const QString& id) {
    if (choice_->chooseTemplate(id)) {
        sync();
    }
}

// Redraws the whole form from the view model and the current choices. It can run at any time, also
// after the view model is gone, when it shows empty lists and leaves the buttons without handlers.
// The syncing_ flag spans the whole method, so text set here does not start a nested run.
void ReceiptPrintForm::sync() {
    ReceiptPrintViewModel* vm = viewModel_;
    syncing_ = true;
    const bool busy = !vm || vm->busy();
    const std::optional<OnlinePrintAttempt> attempt = vm ? vm->attempt() : std::nullopt;
    const std::optional<OnlinePrintTask> task = vm ? vm->task() : std::nullopt;

    // A current request is shown as it was made, whatever was chosen before.
    if (attempt) {
        choice_->setChosen(attempt->deviceId, attempt->templateId);
        // Compared first because setText() moves the cursor and clears the undo history even when
        // the text is the same.
        if (reason_->text() != attempt->reason) {
            reason_->setText(attempt->reason);
        }
    }
    const bool isLocked = locked();
    // Comes after setChosen() above, since templateOptions() filters by the chosen device and
    // would otherwise list templates for the previous one.
    choice_->show(vm ? vm->devices() : QList<OnlinePrintDevice>(), templateOptions(), isLocked);
    print_form::setReadOnlyLook(reason_, isLocked);

    noDevices_->setVisible(vm && vm->devices().isEmpty());
    attemptNote_->setVisible(attempt.has_value());

    // The handlers test viewModel_ again when pressed, as it may have been destroyed since this
    // redraw.
    taskBox_->show(task, busy, vm && vm->resolved(), [this] {
        if (viewModel_) {
            runDetached("receipt-print-query", viewModel_->query());
        }
    }, [this] {
        if (viewModel_) {
            runDetached("receipt-print-acknowledge", viewModel_->acknowledge());
        }
    });

    const bool refused = vm && vm->refused();
    discard_->setVisible(refused);
    // Discarding is offered only for a refused request, and the handler is withheld while another
    // operation runs.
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
    // A current request brings its own device, template and reason, so it is ready as it stands. A
    // new one needs all three, and a reason of blanks alone counts as empty.
    const bool ready =
        attempt || (chosenDevice() && chosenTemplate() && !reason_->text().trimmed().isEmpty());
    // Once a task is known the main button loses its handler, so the same request is not submitted
    // again; the task box's query and acknowledge actions take over.
    main_->setOnPressed(!busy && !task && ready ? std::function<void()>([this] { submit(); })
                                                : std::function<void()>());
    syncing_ = false;
}

// Serves both a first submit and a resume. For a resume, sync() has already put the request's own
// values back into the controls, so those are what is passed on.
void ReceiptPrintForm::submit() {
    if (!viewModel_) {
        return;
    }
    runDetached("receipt-print-submit", viewModel_->submit(chosenDevice().value_or(QString()),
                                                           chosenTemplate().value_or(QString()), reason_->text()));
}

// Static, with guarded pointers as parameters, so that the coroutine's frame never depends on a
// live form.
QCoro::Task<void> ReceiptPrintForm::confirmDiscard(QPointer<ReceiptPrintForm> self,
                                                   QPointer<ReceiptPrintViewModel> viewModel) {
    if (!self || !viewModel) {
        co_return;
    }
    QCoro::Task<bool> asking = confirmGuarded(self, kDiscardTitle, kDiscardMessage, kDiscardConfirm, true);
    const bool confirmed = co_await std::move(asking);
    // The question can stay open for long, so both pointers are tested again before the view model
    // is touched.
    if (!confirmed || !self || !viewModel) {
        co_return;
    }
    QCoro::Task<void> discarding = viewModel->discard();
    co_await std::move(discarding);
}

} // namespace detail

// Strings are taken by value so that they live in the coroutine's frame. The raw pointers are
// turned into QPointers before the first wait and must not be used after it.
QCoro::Task<void> showReceiptPrint(QWidget* page, ReceiptPrintViewModel* viewModel, QString scene, QString orderId) {
    const QPointer<QWidget> caller(page);
    const QPointer<ReceiptPrintViewModel> vm(viewModel);
    if (!caller || !vm) {
        co_return;
    }
    QCoro::Task<void> preparing = vm->prepare(orderId, scene);
    co_await std::move(preparing); // a failure lands in the view model's error
    // A failed prepare does not stop here: the sheet still opens and its error note shows the
    // message. Only a lost page or a lost or disposed view model ends the call.
    if (!caller || !vm || vm->disposed()) {
        co_return;
    }
    // A prepare dropped because another operation was running leaves the view model on another
    // order: the sheet would print that one.
    if (vm->orderId() != orderId || vm->scene() != scene) {
        co_return;
    }
    auto* form = new detail::ReceiptPrintForm(vm);
    // Any scene other than the cashier's gets the test title.
    const QString title = scene == PrintScene::kCashier ? ReceiptPrintSheetText::kCashierTitle
                                                        : ReceiptPrintSheetText::kTestTitle;
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(caller, form, title, form->footer());
    // The dialog's result is not used, since the form's own actions have already gone through the
    // view model.
    co_await std::move(showing);
}

void showCashierReceiptReprint(QWidget* page, QPointer<ReceiptPrintViewModel> viewModel, QString tradeOrderId) {
    // A busy view model is turned away early, because its prepare would be dropped and no sheet
    // would open.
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
    // The page keeps these callbacks, perhaps longer than the view model lives, so they capture a
    // QPointer. The second one reports a vanished view model as busy.
    page->setReceiptReprint([receipt](QWidget* from, const QString& tradeOrderId) { showCashierReceiptReprint(from, receipt, tradeOrderId); },
                            [receipt] { return !receipt || receipt->busy(); });
    QObject::connect(receiptPrint, &ReceiptPrintViewModel::changed, page, &CollectionPage::refreshReprint);
}
