#include "presentation/shell/views/store_pages.h"

#include "presentation/cashier/views/cashier_page.h"
#include "presentation/customers/views/customers_page.h"
#include "presentation/management/views/boarding_page.h"
#include "presentation/management/views/management_pages.h"
#include "presentation/management/views/reports_page.h"
#include "presentation/management/views/settings_page.h"
#include "presentation/management/views/team_page.h"
#include "presentation/orders/views/mall_pickup_page.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/orders/views/online_orders_page.h"
#include "presentation/shell/viewmodels/store_view_model.h"

namespace {

// The orders module: the store's order records alone, or beside mall pick-up and the platform
// orders in the orders workspace. Beside them the records show the store's loading, failure and
// unavailable states themselves, so that those never take the other tabs away.
QWidget* ordersModulePage(StoreViewModel* vm, const StoreShellInputs& inputs) {
    const bool beside = inputs.mallPickupViewModel != nullptr || inputs.onlineOrdersViewModel != nullptr;
    auto* records = new OrdersPage(vm, beside);
    if (!beside) {
        return records;
    }
    QWidget* onlineOrders =
        inputs.onlineOrdersViewModel ? new OnlineOrdersPage(inputs.onlineOrdersViewModel) : nullptr;
    return new MallPickupWorkspace(records, inputs.mallPickupViewModel, onlineOrders);
}

} // namespace

QWidget* buildStorePage(ModuleKey module, const StoreShellInputs& inputs, std::shared_ptr<Clock> clock) {
    StoreViewModel* vm = inputs.viewModel.data();
    if (!vm) {
        return nullptr;
    }
    switch (module) {
    case ModuleKey::reports:
        return new ReportsPage(vm, false, std::move(clock));
    case ModuleKey::shift:
        return new ReportsPage(vm, true, std::move(clock));
    case ModuleKey::settings:
        return new SettingsPage(vm, inputs.server, inputs.onLogout, inputs.cloudPrintersViewModel,
                                inputs.receiptPrintViewModel);
    case ModuleKey::team:
        return new TeamPage(vm);
    case ModuleKey::boarding:
        return new BoardingPage(vm);
    case ModuleKey::followups:
        return new FollowUpsPage(vm);
    case ModuleKey::catalog:
        return new CatalogPage(vm);
    case ModuleKey::cashier:
        // The experience store's cashier; a live store sells through the counter sale.
        return vm->isExperience() ? new CashierPage(vm) : nullptr;
    case ModuleKey::customers:
        return new CustomersPage(vm);
    case ModuleKey::orders:
        return ordersModulePage(vm, inputs);
    default:
        return nullptr;
    }
}
