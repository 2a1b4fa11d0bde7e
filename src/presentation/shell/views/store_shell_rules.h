#pragma once

// The store shell's decisions, as pure functions of what the shell knows: which layout the space
// calls for, which page a module shows, whether the loading overlay covers it, whether it is kept
// once visited, whether the module header shows and what the refresh does.

#include "domain/entities/insertion_ordered_map.h"
#include "presentation/shared/module_key.h"

#include <QSize>
#include <QString>

// The layout for the space the shell is given.
struct StoreShellLayout {
    bool desktop = true;      // at least 700 x 500 and a text scale of at most 1.5
    // Desktop and at least 640 high: room for the module header with its picture. Lower, the
    // module's title moves into the top bar's subtitle (as in the compact layout), so that the
    // page keeps the height.
    bool moduleHeaderRoom = true;
    bool keyboardHelp = true; // desktop and at least 1280 wide
    bool date = true;         // at least 1000 wide, in either layout
};
StoreShellLayout storeShellLayout(QSize available, qreal textScale);

// What decides a module's page: the session's mode, which view models the composition root
// holds, and the store snapshot's unavailable modules (module name -> reason).
struct ShellPageContext {
    bool live = false;
    bool appointments = false;
    bool payments = false;
    bool collection = false;
    bool retail = false;
    bool prescriptions = false;
    bool warehouse = false;
    bool mallPickup = false;   // the orders module holds mall pick-up
    bool onlineOrders = false; // the orders module holds the platform orders
    InsertionOrderedMap<QString> unavailable;
};

// The page of a module, by the first rule that applies.
enum class ShellPage {
    warehouseWorkspace,     // 1. warehouse, with a warehouse view model
    retailWorkspace,        // 2. live cashier, collection and counter-sale view models
    collectionPage,         // 2. live cashier, a collection view model alone
    prescriptionWorkbench,  // 3. live pharmacy, a prescription view model
    paymentVerification,    // 4. live cashier, a payment-verification view model
    appointmentWorkbench,   // 5. live appointments, an appointment view model
    ordersWorkspace,        //    orders beside mall pick-up or platform orders: the order
                            //    records show the store's loading, failure or unavailable
                            //    state inside their tab, never over the whole module
    unavailable,            // 6. the snapshot marks the module unavailable
    reception,              // 7. the module's own page ...
    receptionAppointments,  //    appointments: the reception page in its appointment view
    pharmacyDashboard,      //    pharmacy: the task dashboard
    warehouseEmpty,         //    warehouse without its view model: the fixed empty state
    storePage,              //    every other module: its store page
};
ShellPage shellPageFor(ModuleKey module, const ShellPageContext& context);

// Pages that run on a view model of their own (rules 1 to 5): they read no store snapshot.
bool shellPageHasOwnViewModel(ShellPage page);

// What covers the pages that read the store snapshot (not the orders workspace, which shows the
// store's state inside its own tab).
enum class ShellOverlay { none, loading, failure };
ShellOverlay shellOverlayFor(ShellPage page, bool loading, bool hasLoadError);

// A visited module's page is kept, except warehouse, and in a live session cashier and pharmacy.
bool shellKeepsPage(ModuleKey module, bool live);

// The module header (desktop only) is left out for pharmacy alone, and only while the snapshot is
// neither loading nor failed and does not mark pharmacy unavailable.
bool shellShowsModuleHeader(ModuleKey module, bool loading, bool hasLoadError, bool pharmacyUnavailable);

// What the refresh button and F5 do for the current module.
enum class ShellRefresh {
    appointments,  // reload the selected appointment, then the list; no other condition
    dropped,       // the store view model is busy or loading: nothing
    cashier,       // the counter sale and the collection
    prescriptions, // the current page of prescriptions
    warehouse,     // the warehouse workspace
    payments,      // the payment verification
    store,         // the whole store snapshot again
};
ShellRefresh shellRefreshFor(ModuleKey module, const ShellPageContext& context, bool busy, bool loading);
