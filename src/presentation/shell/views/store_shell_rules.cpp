/*
 * Turns plain values into the store shell's choices; nothing here keeps state, so the same
 * arguments give the same answer. shellPageFor comes first: the page it returns is what
 * shellOverlayFor needs to tell whether the store's loading or failure may cover it.
 * shellRefreshFor tests the same context flags as shellPageFor, so a refresh goes to the view
 * model whose page is showing. A rule changed in one of the two has to be changed in the other.
 */
#include "presentation/shell/views/store_shell_rules.h"

#include "presentation/shared/text_scale.h"

namespace {
constexpr int kKeyboardHelpWidth = 1280;
constexpr int kDateWidth = 1000;
constexpr int kModuleHeaderHeight = 640;
} // namespace

StoreShellLayout storeShellLayout(QSize available, qreal textScale) {
    StoreShellLayout layout;
    layout.desktop = !TextScale::prefersCompact(available, textScale);
    // Height and width are judged apart: a desktop layout of 1280 x 600 has keyboard help and the
    // date but no header room, as 600 is below 640.
    layout.moduleHeaderRoom = layout.desktop && available.height() >= kModuleHeaderHeight;
    layout.keyboardHelp = layout.desktop && available.width() >= kKeyboardHelpWidth;
    layout.date = available.width() >= kDateWidth;
    return layout;
}

ShellPage shellPageFor(ModuleKey module, const ShellPageContext& context) {
    // Stands outside the live block, so the warehouse workspace also opens in a session that is
    // not live, and before the unavailable check, which therefore cannot replace it.
    if (module == ModuleKey::warehouse && context.warehouse) {
        return ShellPage::warehouseWorkspace;
    }
    if (context.live) {
        // Collection is tested before payments: with both present the cashier never reaches
        // payment verification. Retail without collection selects nothing here.
        if (module == ModuleKey::cashier && context.collection) {
            return context.retail ? ShellPage::retailWorkspace : ShellPage::collectionPage;
        }
        if (module == ModuleKey::pharmacy && context.prescriptions) {
            return ShellPage::prescriptionWorkbench;
        }
        if (module == ModuleKey::cashier && context.payments) {
            return ShellPage::paymentVerification;
        }
        if (module == ModuleKey::appointments && context.appointments) {
            return ShellPage::appointmentWorkbench;
        }
    }
    // Mall pick-up and the platform orders do not depend on the store snapshot: a failed orders
    // section must not take them away.
    if (module == ModuleKey::orders && (context.mallPickup || context.onlineOrders)) {
        return ShellPage::ordersWorkspace;
    }
    // In a live session an unavailable entry for these two modules is ignored and their reception
    // page still shows; when not live, the same entry leads to the unavailable page.
    const bool alwaysShown = context.live && (module == ModuleKey::reception || module == ModuleKey::appointments);
    if (!alwaysShown && context.unavailable.contains(name(module))) {
        return ShellPage::unavailable;
    }
    switch (module) {
    case ModuleKey::reception:
        return ShellPage::reception;
    case ModuleKey::appointments:
        return ShellPage::receptionAppointments;
    case ModuleKey::pharmacy:
        return ShellPage::pharmacyDashboard;
    case ModuleKey::warehouse:
        return ShellPage::warehouseEmpty;
    default:
        return ShellPage::storePage;
    }
}

bool shellPageHasOwnViewModel(ShellPage page) {
    switch (page) {
    // A page with its own view model must be listed here, or the store's loading and failure
    // overlays would cover it.
    case ShellPage::warehouseWorkspace:
    case ShellPage::retailWorkspace:
    case ShellPage::collectionPage:
    case ShellPage::prescriptionWorkbench:
    case ShellPage::paymentVerification:
    case ShellPage::appointmentWorkbench:
        return true;
    default:
        return false;
    }
}

ShellOverlay shellOverlayFor(ShellPage page, bool loading, bool hasLoadError) {
    if (shellPageHasOwnViewModel(page) || page == ShellPage::ordersWorkspace) {
        return ShellOverlay::none;
    }
    // Loading wins over an error, so a reload with the earlier error still set shows the loading
    // state, not the failure.
    if (loading) {
        return ShellOverlay::loading;
    }
    return hasLoadError ? ShellOverlay::failure : ShellOverlay::none;
}

bool shellKeepsPage(ModuleKey module, bool live) {
    if (module == ModuleKey::warehouse) {
        return false;
    }
    return !(live && (module == ModuleKey::cashier || module == ModuleKey::pharmacy));
}

bool shellShowsModuleHeader(ModuleKey module, bool loading, bool hasLoadError, bool pharmacyUnavailable) {
    return !(module == ModuleKey::pharmacy && !loading && !hasLoadError && !pharmacyUnavailable);
}

ShellRefresh shellRefreshFor(ModuleKey module, const ShellPageContext& context, bool busy, bool loading) {
    // Comes before the busy check because the appointments do not wait for the store: with busy
    // true this still returns appointments, while a live cashier gets dropped.
    if (context.live && module == ModuleKey::appointments && context.appointments) {
        return ShellRefresh::appointments;
    }
    if (busy || loading) {
        return ShellRefresh::dropped;
    }
    if (context.live && module == ModuleKey::cashier && context.collection) {
        return ShellRefresh::cashier;
    }
    if (context.live && module == ModuleKey::pharmacy && context.prescriptions) {
        return ShellRefresh::prescriptions;
    }
    if (module == ModuleKey::warehouse && context.warehouse) {
        return ShellRefresh::warehouse;
    }
    if (context.live && module == ModuleKey::cashier && context.payments) {
        return ShellRefresh::payments;
    }
    return ShellRefresh::store;
}
