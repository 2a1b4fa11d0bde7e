// The store shell's pages: what makes a module's page the same page, the page built for a module
// by the first rule that applies, and the overlay over the pages while the store loads or after
// it failed to.

#include "presentation/shell/views/store_shell.h"

#include "core/foundation/detached_task.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/payment_verification_page.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/pharmacy/views/pharmacy_page.h"
#include "presentation/pharmacy/views/prescription_workbench.h"
#include "presentation/printing/views/receipt_print_sheet.h"
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "presentation/reception/views/hospital_appointment_workbench.h"
#include "presentation/reception/views/reception_page.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/loading_ring.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/module_placeholder_page.h"
#include "presentation/shell/views/store_pages.h"
#include "presentation/warehouse/views/warehouse_page.h"

#include <QVBoxLayout>

using namespace StoreShellText;

detail::WorkspacePages::PageIdentity StoreShell::identityOf(ModuleKey module) const {
    const ShellPageContext context = pageContext();
    const ShellPage page = shellPageFor(module, context);
    detail::WorkspacePages::PageIdentity identity;
    identity.kind = int(page);
    switch (page) {
    case ShellPage::warehouseWorkspace:
        identity.binding = inputs_.warehouseViewModel;
        break;
    case ShellPage::retailWorkspace:
        identity.binding = inputs_.retailViewModel;
        break;
    case ShellPage::collectionPage:
        identity.binding = inputs_.collectionViewModel;
        break;
    case ShellPage::prescriptionWorkbench:
        identity.binding = inputs_.prescriptionViewModel;
        break;
    case ShellPage::paymentVerification:
        identity.binding = inputs_.paymentViewModel;
        break;
    case ShellPage::appointmentWorkbench:
        identity.binding = inputs_.appointmentViewModel;
        break;
    case ShellPage::unavailable:
        identity.binding = viewModel();
        identity.detail = context.unavailable.value(name(module)).value_or(QString());
        break;
    default:
        identity.binding = viewModel();
        break;
    }
    return identity;
}

QWidget* StoreShell::body(ModuleKey module) {
    const ShellPageContext context = pageContext();
    switch (shellPageFor(module, context)) {
    case ShellPage::unavailable:
        return unavailablePage(module, context.unavailable.value(name(module)).value_or(QString()));
    case ShellPage::retailWorkspace:
        return new RetailWorkspace(inputs_.retailViewModel, inputs_.collectionViewModel, inputs_.receiptPrintViewModel);
    case ShellPage::collectionPage: {
        auto* page = new CollectionPage(inputs_.collectionViewModel, inputs_.receiptPrintViewModel);
        offerCashierReprint(page);
        return page;
    }
    case ShellPage::paymentVerification:
        return new PaymentVerificationPage(inputs_.paymentViewModel);
    case ShellPage::warehouseWorkspace:
        // Built anew on each visit; the page starts the view model's initialize.
        return new WarehousePage(inputs_.warehouseViewModel);
    case ShellPage::appointmentWorkbench:
        return appointmentWorkbench();
    case ShellPage::reception:
        return new ReceptionPage(viewModel(), inputs_.appointmentViewModel, false, clock_);
    case ShellPage::receptionAppointments:
        return new ReceptionPage(viewModel(), nullptr, true, clock_);
    case ShellPage::prescriptionWorkbench:
        // Built anew on each visit; the page loads page 1 of the view model's prescriptions.
        return new PrescriptionWorkbench(inputs_.prescriptionViewModel);
    case ShellPage::pharmacyDashboard:
        return new PharmacyPage(viewModel(), clock_);
    case ShellPage::warehouseEmpty: {
        auto* empty = new EmptyState(kWarehouseEmptyTitle, kWarehouseEmptyText, kWarehouseEmptyScene);
        empty->setObjectName(QStringLiteral("shell-warehouse-empty"));
        return empty;
    }
    case ShellPage::storePage:
    case ShellPage::ordersWorkspace:
        if (QWidget* page = buildStorePage(module, storePageInputs(), clock_)) {
            return page;
        }
        return new ModulePlaceholderPage(module);
    default:
        // Pages that later features bring (the clinic pages, the live cashier) show the plain
        // placeholder until they are there.
        return new ModulePlaceholderPage(module);
    }
}

StoreShellInputs StoreShell::storePageInputs() {
    StoreShellInputs inputs = inputs_;
    // The settings page signs out through the shell, which does nothing once it is detached.
    QPointer<StoreShell> self(this);
    inputs.onLogout = [self] {
        if (!self || self->detached_) {
            return;
        }
        const std::function<void()> onLogout = self->inputs_.onLogout; // the shell goes away in it
        if (onLogout) {
            onLogout();
        }
    };
    return inputs;
}

QWidget* StoreShell::appointmentWorkbench() {
    QPointer<StoreShell> self(this);
    QPointer<HospitalAppointmentViewModel> appointments(inputs_.appointmentViewModel);
    // The original visit of a checked-in appointment: the appointment view model reads it, and the
    // store moves to reception on the appointment's day with that visit in focus.
    auto openVisit = [self, appointments](const HospitalAppointment& appointment) {
        if (appointments) {
            runDetached("appointment-open-visit", appointments->openVisit(appointment));
        }
        StoreViewModel* store = self ? self->viewModel() : nullptr;
        if (store && appointment.visitId) {
            runDetached("open-hospital-visit", store->openHospitalVisit(appointment.startAt.left(10), *appointment.visitId));
        }
    };
    auto* page = new HospitalAppointmentWorkbench(inputs_.appointmentViewModel, std::move(openVisit));
    return page;
}

QWidget* StoreShell::unavailablePage(ModuleKey module, const QString& reason) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shell-unavailable"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    QPointer<StoreShell> self(this);
    auto* settings = new ActionButton(
        ActionButtonSpec{.label = kOpenSettings,
                         .onPressed =
                             [self] {
                                 if (self && self->viewModel()) {
                                     self->viewModel()->navigate(ModuleKey::settings);
                                 }
                             },
                         .style = ActionStyle::neutral},
        nullptr);
    settings->setObjectName(QStringLiteral("shell-open-settings"));
    auto* empty = new EmptyState(kUnavailableTitle, reason, scene(module), settings);
    auto* surface = new Surface(empty, 32);
    column->addWidget(surface, 1);
    return page;
}

ShellOverlay StoreShell::loadingOverlay() const {
    const StoreViewModel* vm = viewModel();
    if (!vm) {
        return ShellOverlay::none;
    }
    return shellOverlayFor(shellPageFor(vm->module(), pageContext()), vm->loading(), vm->loadError().has_value());
}

QWidget* StoreShell::loadFailure(ModuleKey module, const QString& error) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("shell-load-failure"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    auto* reload = new ActionButton(ActionButtonSpec{.label = kReload,
                                                     .onPressed = guarded(&StoreShell::reloadStore),
                                                     .icon = KitIcons::kRefresh,
                                                     .style = ActionStyle::primary},
                                    nullptr);
    reload->setObjectName(QStringLiteral("shell-reload"));
    column->addWidget(new EmptyState(kLoadFailedTitle, error, scene(module), reload), 0, Qt::AlignHCenter);
    // A store whose data keeps failing still lets the user sign out: the settings page, where
    // sign-out normally lives, is under this overlay.
    auto* logout = new ActionButton(ActionButtonSpec{.label = kLogout,
                                                     .onPressed = guarded(&StoreShell::askLogout),
                                                     .style = ActionStyle::neutral},
                                    box);
    logout->setObjectName(QStringLiteral("shell-logout"));
    logout->setMinimumWidth(reload->sizeHint().width());
    column->addWidget(logout, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

void StoreShell::syncOverlay(const StoreViewModel& vm) {
    // Rebuilt only when it changes, so that the failure state keeps its focus across redraws.
    OverlayState next;
    next.kind = loadingOverlay();
    if (next.kind == ShellOverlay::failure) {
        next.module = vm.module();
        next.error = vm.loadError().value_or(QString());
    }
    if (next == overlay_) {
        return;
    }
    overlay_ = next;
    switch (next.kind) {
    case ShellOverlay::none:
        pages_->setOverlay(nullptr);
        break;
    case ShellOverlay::loading: {
        // The store snapshot is loading: a turning arc over the page background.
        auto* ring = new LoadingRing(36, nullptr, true);
        ring->setObjectName(QStringLiteral("shell-loading"));
        pages_->setOverlay(ring);
        break;
    }
    case ShellOverlay::failure:
        pages_->setOverlay(loadFailure(next.module, next.error));
        break;
    }
}
