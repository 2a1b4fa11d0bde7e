/*
 * Shows the print request of the chosen platform order and starts its steps: submit or resume,
 * query, acknowledge and discard. The view model holds the request, the task and the error, and
 * sync() copies them into the widgets whenever the view model signals a change or the clerk edits
 * a field. Button presses run view model coroutines detached, so their outcome returns through
 * that same signal rather than to the handler. The sheet is opened only after preparePrint() has
 * finished and the chosen order has been checked again.
 */
#include "presentation/orders/views/online_print_sheet.h"

#include "core/foundation/detached_task.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/orders/views/online_orders_texts.h"
#include "presentation/printing/views/print_form_fields.h"
#include "presentation/printing/views/print_task_box.h"
#include "presentation/printing/views/printer_choice.h"
#include "presentation/printing/views/receipt_print_texts.h"
#include "presentation/shared/brand_ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

using namespace OnlineOrdersPageText;
using print_form::fieldLabel;

namespace {

constexpr char16_t kPrintGlyph = 0xE8AD;   // print
constexpr char16_t kDiscardGlyph = 0xE872; // delete
const QString kFeieCode = QStringLiteral("FEIE");

// A device "A" with provider "FEIE" and width 80 reads "A · 飞鹅云 · 80mm".
QString deviceText(const OnlinePrintDevice& device) {
    return device.name + kTitleSeparator + (device.provider == kFeieCode ? kFeie : kXpyun) + kTitleSeparator +
           QString::number(device.paperWidth) + kWidthUnit;
}

} // namespace

namespace detail {

// The order of the addWidget calls is the order on screen. Values are filled in and sync() is run
// only after the last widget is made, because sync() reaches from the choice down to the main
// button.
OnlinePrintForm::OnlinePrintForm(OnlineOrdersViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("online-print-form"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* warning = new Note(kPrintWarning, true, this);
    warning->setObjectName(QStringLiteral("online-print-warning"));
    column->addWidget(warning);
    restoredNote_ = new Note(kAttemptRestored, false, this);
    restoredNote_->setObjectName(QStringLiteral("online-print-restored"));
    column->addWidget(restoredNote_);

    // The two callbacks let the choice ask for the form's lock state and have the whole form
    // redrawn.
    choice_ = std::make_unique<PrinterChoice>(
        this, column, QStringLiteral("online-print"), kDeviceLabel, kTemplateLabel, deviceText,
        [this] { return locked(); }, [this] { sync(); });

    auto* reasonLabel = fieldLabel(kReasonLabel, this);
    column->addWidget(reasonLabel);
    reason_ = new QLineEdit(this);
    reason_->setObjectName(QStringLiteral("online-print-reason"));
    reason_->setAccessibleName(kReasonLabel);
    reason_->setFont(Brand::font(14));
    reason_->setMaxLength(kMaxReasonLength);
    reasonLabel->setBuddy(reason_);
    column->addWidget(reason_);
    // sync() may set this text itself, and setText emits textChanged. Without the flag that would
    // start a second sync() inside the first.
    connect(reason_, &QLineEdit::textChanged, this, [this] {
        if (!syncing_) {
            sync();
        }
    });

    noDevices_ = new Note(kNoDevices, true, this);
    noDevices_->setObjectName(QStringLiteral("online-print-no-devices"));
    column->addWidget(noDevices_);

    taskBox_ = new PrintTaskBox(QStringLiteral("online-print"),
                                {kQueryTask, ActionStyle::primary, kAcknowledge, ActionStyle::primary, KitIcons::kCheck},
                                this);
    column->addWidget(taskBox_);

    errorNote_ = new Note(QString(), true, this);
    errorNote_->setObjectName(QStringLiteral("online-print-error"));
    column->addWidget(errorNote_);
    discard_ = new ActionButton(ActionButtonSpec{.label = ReceiptPrintSheetText::kDiscard, .icon = kDiscardGlyph,
                                                 .style = ActionStyle::neutral, .expand = true},
                                this);
    discard_->setObjectName(QStringLiteral("online-print-discard"));
    column->addWidget(discard_);

    // Made without a parent because showOnlinePrint() hands it to sheetDialog beside the form, not
    // inside it.
    footer_ = new QWidget;
    auto* footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(0, 0, 0, 0);
    main_ = new ActionButton(ActionButtonSpec{.label = kSubmit, .icon = kPrintGlyph, .expand = true}, footer_);
    main_->setObjectName(QStringLiteral("online-print-submit"));
    // Enter in the reason (the last field) presses it.
    main_->setDefault(true);
    footerRow->addWidget(main_);

    // The setText calls here already run sync() through textChanged, so this block must stay below
    // the creation of the widgets.
    if (OnlineOrdersViewModel* vm = viewModel_) {
        if (const auto& attempt = vm->attempt()) {
            choice_->setChosen(attempt->deviceId, attempt->templateId);
            reason_->setText(attempt->reason);
        } else {
            reason_->setText(kDefaultReason);
        }
        // With the form as context, Qt drops the connection when the form is destroyed.
        connect(vm, &OnlineOrdersViewModel::changed, this, [this] { sync(); });
    }
    sync();
}

// The stored request goes before the order's present status, so an order cancelled after its
// request was made still resumes with the scene of that request. Without a view model or a
// selection the result is the new-order scene.
QString OnlinePrintForm::scene() const {
    if (!viewModel_) {
        return PrintScene::kNew;
    }
    if (const auto& attempt = viewModel_->attempt()) {
        return attempt->scene;
    }
    const auto& selected = viewModel_->selected();
    return selected && selected->order.status == OnlineOrderStatus::kCancelled ? PrintScene::kCancel : PrintScene::kNew;
}

// Defined here because the header only forward-declares PrinterChoice, and the unique_ptr needs
// the complete type to delete it.
OnlinePrintForm::~OnlinePrintForm() = default;

QComboBox* OnlinePrintForm::deviceBox() const {
    return choice_->deviceBox();
}

QComboBox* OnlinePrintForm::templateBox() const {
    return choice_->templateBox();
}

const std::optional<QString>& OnlinePrintForm::chosenDevice() const {
    return choice_->device();
}

const std::optional<QString>& OnlinePrintForm::chosenTemplate() const {
    return choice_->printTemplate();
}

ActionButton* OnlinePrintForm::queryButton() const {
    return taskBox_->queryButton();
}

ActionButton* OnlinePrintForm::acknowledgeButton() const {
    return taskBox_->acknowledgeButton();
}

Note* OnlinePrintForm::taskNote() const {
    return taskBox_->note();
}

// A missing view model counts as locked. A stored request keeps the form locked even when nothing
// is running.
bool OnlinePrintForm::locked() const {
    return !viewModel_ || viewModel_->busy() || viewModel_->attempt().has_value();
}

std::optional<qint64> OnlinePrintForm::paperWidth() const {
    return viewModel_ ? choice_->paperWidth(viewModel_->devices()) : std::nullopt;
}

// The paper width follows from the chosen device, so the result changes with chooseDevice() as
// well as with the scene.
QList<OnlinePrintTemplate> OnlinePrintForm::templateOptions() const {
    if (!viewModel_) {
        return {};
    }
    const QString printed = scene();
    return choice_->templatesFor(viewModel_->devices(), viewModel_->templates(),
                                 [&printed](const QString& made) { return made == printed; });
}

// The form is redrawn only when the choice returns true, and that redraw also offers the templates
// anew.
void OnlinePrintForm::chooseDevice(const QString& id) {
    if (choice_->chooseDevice(id)) {
        sync();
    }
}

void OnlinePrintForm::chooseTemplate(const QString& id) {
    if (choice_->chooseTemplate(id)) {
        sync();
    }
}

// Rebuilds the whole visible state from the view model and the current choice, so callers need not
// know what changed. It also runs with no view model: the form then counts as busy and the buttons
// set here get no action.
void OnlinePrintForm::sync() {
    OnlineOrdersViewModel* vm = viewModel_;
    syncing_ = true;
    const bool busy = !vm || vm->busy();
    const std::optional<OnlinePrintAttempt> attempt = vm ? vm->attempt() : std::nullopt;
    // Taken as a copy, since the query action below keeps it until a later press.
    const std::optional<OnlinePrintTask> task = vm ? vm->task() : std::nullopt;

    // A stored request is shown as it was made, whatever was chosen before.
    if (attempt) {
        choice_->setChosen(attempt->deviceId, attempt->templateId);
        // Setting an equal text would still move the cursor, so it is set only when it differs.
        if (reason_->text() != attempt->reason) {
            reason_->setText(attempt->reason);
        }
    }
    const bool isLocked = locked();
    // Must follow setChosen() above, because templateOptions() reads the chosen device.
    choice_->show(vm ? vm->devices() : QList<OnlinePrintDevice>(), templateOptions(), isLocked);
    // Unlike the lock given to the boxes, this one leaves out the busy state: the reason can still
    // be edited while an operation runs.
    print_form::setReadOnlyLook(reason_, !vm || attempt.has_value());
    restoredNote_->setVisible(attempt.has_value());
    noDevices_->setVisible(vm && vm->devices().isEmpty());

    const bool final = task && PrintTaskState::isFinal(task->state);
    taskBox_->show(task, busy, final, [this, task] {
        // Checked at the press, as the view model may be gone by then.
        if (viewModel_ && task) {
            runDetached("online-print-query", viewModel_->queryTask(*task));
        }
    }, [this] {
        if (viewModel_) {
            runDetached("online-print-acknowledge", viewModel_->acknowledgePrint());
        }
    });

    const std::optional<QString> error = vm ? vm->error() : std::nullopt;
    errorNote_->setVisible(error.has_value());
    if (error) {
        errorNote_->setText(*error);
    }
    const bool refused = vm && vm->refused();
    discard_->setVisible(refused);
    // An empty function takes the press away, so a discard cannot start while another operation
    // runs.
    discard_->setOnPressed(busy || !refused ? std::function<void()>() : [this] {
        runDetached("online-print-discard", confirmDiscard(this, viewModel_));
    });

    main_->setLabel(attempt ? kResume : kSubmit);
    main_->setLoading(vm && vm->busy());
    // A stored request is ready as it stands. A new one needs a device, a template and a reason
    // that is more than spaces: "   " trims to nothing, and the button stays without an action.
    const bool ready =
        attempt || (chosenDevice() && chosenTemplate() && !reason_->text().trimmed().isEmpty());
    // Any task, final or not, blocks the button for as long as the view model holds it.
    main_->setOnPressed(!busy && !task && ready ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    syncing_ = false;
}

// The clerk's choice comes first and the stored request fills a gap; sync() has already set the
// choice to the stored values. The reason is passed as typed, since trimming serves only the blank
// check in sync().
void OnlinePrintForm::submit() {
    if (!viewModel_) {
        return;
    }
    const std::optional<OnlinePrintAttempt>& attempt = viewModel_->attempt();
    const QString device = chosenDevice().value_or(attempt ? attempt->deviceId : QString());
    const QString made = chosenTemplate().value_or(attempt ? attempt->templateId : QString());
    runDetached("online-print", viewModel_->print(device, made, reason_->text()));
}

// Static, with guarded pointers passed by value, because the form or the view model can be
// destroyed while the question is open; a member coroutine would be left with a dangling this.
QCoro::Task<void> OnlinePrintForm::confirmDiscard(QPointer<OnlinePrintForm> self,
                                                  QPointer<OnlineOrdersViewModel> viewModel) {
    if (!self || !viewModel) {
        co_return;
    }
    QCoro::Task<bool> asking = confirmGuarded(self, ReceiptPrintSheetText::kDiscardTitle,
                                             ReceiptPrintSheetText::kDiscardMessage,
                                             ReceiptPrintSheetText::kDiscardConfirm, true);
    const bool confirmed = co_await std::move(asking);
    // Both pointers are tested again, as what held before the wait need not hold after it.
    if (!confirmed || !self || !viewModel) {
        co_return;
    }
    QCoro::Task<void> discarding = viewModel->discardPrint();
    co_await std::move(discarding);
}

} // namespace detail

QCoro::Task<void> showOnlinePrint(QWidget* page, QPointer<OnlineOrdersViewModel> viewModel) {
    const QPointer<QWidget> caller(page);
    if (!caller || !viewModel || !viewModel->selected()) {
        co_return;
    }
    // The id is copied before waiting so that the selection can be compared afterwards.
    const QString orderId = viewModel->selected()->order.id;
    QCoro::Task<void> preparing = viewModel->preparePrint();
    co_await std::move(preparing); // a failure lands in the view model's error
    // If the clerk picks another order while the print is being prepared, the ids differ and no
    // sheet opens for the wrong one.
    if (!caller || !viewModel || viewModel->disposed() || viewModel->error() || !viewModel->selected() ||
        viewModel->selected()->order.id != orderId) {
        co_return;
    }
    auto* form = new detail::OnlinePrintForm(viewModel);
    const QString title =
        viewModel->selected()->order.status == OnlineOrderStatus::kCancelled ? kPrintCancelTitle : kPrintNewTitle;
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(caller, form, title, form->footer());
    // The sheet's result is ignored, because printing is started by the form's own buttons while
    // it is open.
    co_await std::move(showing);
}

// Lets a plain button handler start the coroutine without waiting for it.
void openOnlinePrint(QWidget* page, QPointer<OnlineOrdersViewModel> viewModel) {
    runDetached("online-print-sheet", showOnlinePrint(page, std::move(viewModel)));
}
