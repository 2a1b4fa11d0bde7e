/*
 * Builds the workbench window around one store view model and keeps it in step with that model.
 * The constructor stacks the parts in one column, binds the keys and connects the model's change
 * signal to sync(), which chooses the layout, swaps the navigation and pushes the current state
 * into the parts. User actions run the other way: they call the view model or start coroutines
 * that nobody awaits. detach() has to run before the shell is dropped; it sets detached_ and
 * empties the inputs, which the operations test before doing anything. Callbacks and coroutines
 * that may outlive the shell hold it in a QPointer.
 */
#include "presentation/shell/views/store_shell.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/viewmodels/payment_view_model.h"
#include "presentation/pharmacy/viewmodels/prescription_view_model.h"
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/nav_entry_button.h"
#include "presentation/shell/views/shortcut_dispatcher.h"
#include "presentation/shell/views/store_drawer_overlay.h"
#include "presentation/shell/views/store_navigation.h"
#include "presentation/shell/views/store_top_bar.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace StoreShellText;

namespace {

constexpr int kHeaderArtWidth = 114;
constexpr int kHeaderArtHeight = 76;

} // namespace

// ---------------------------------------------------------------------------------------------

StoreShell::StoreShell(StoreShellInputs inputs, std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), clock_(clock ? std::move(clock) : Clock::system()) {
    // A null clock was replaced by the system clock in the initializer list, so syncTopBar() can
    // use clock_ without a check.
    setObjectName(QStringLiteral("store-shell"));
    // It takes the focus when shown, so that its keys work before any field has it; Tab goes
    // from control to control and never stops on it.
    setFocusPolicy(Qt::ClickFocus);

    root_ = new QHBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("shell-main"));
    column_ = new QVBoxLayout(main);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    root_->addWidget(main, 1);

    // The order of the addWidget calls from here on is the order on screen, top to bottom. The
    // compact layout's bottom bar is appended later by applyMode() and so lands below the pages.
    buildTopBar();
    column_->addWidget(topBar_);

    banner_ = new HairlineBar(KitColors::warningFill(), KitColors::warningBorder(), main);
    banner_->setObjectName(QStringLiteral("shell-experience-banner"));
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(16, 6, 16, 7);
    auto* bannerText = Brand::label(kExperienceBanner, 13, QFont::Medium, KitColors::warningText(), banner_);
    bannerText->setObjectName(QStringLiteral("shell-experience-banner-text"));
    bannerRow->addWidget(bannerText, 1);
    column_->addWidget(banner_);

    header_ = new QWidget(main);
    header_->setObjectName(QStringLiteral("shell-module-header"));
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(24, 8, 24, 0);
    headerRow->setSpacing(16);
    headerTitle_ = Brand::label(QString(), 22, QFont::Bold, BrandColors::textPrimary(), header_);
    headerTitle_->setObjectName(QStringLiteral("shell-module-title"));
    headerRow->addWidget(headerTitle_, 1, Qt::AlignVCenter);
    // The view model may be absent or disposed already; the cashier's art then stands in. sync()
    // sets the art again for the current module.
    const StoreViewModel* first = viewModel();
    headerArt_ = new BrandArt(sceneIdleArt(first ? first->module() : ModuleKey::cashier), kHeaderArtWidth,
                              kHeaderArtHeight, header_);
    headerArt_->setObjectName(QStringLiteral("shell-module-art"));
    headerRow->addWidget(headerArt_, 0, Qt::AlignVCenter);
    column_->addWidget(header_);

    messageBox_ = new QWidget(main);
    messageBox_->setObjectName(QStringLiteral("shell-message"));
    auto* messageRow = new QHBoxLayout(messageBox_);
    messageRow->setContentsMargins(16, 12, 16, 0);
    message_ = new Note(QString(), true, messageBox_);
    message_->setObjectName(QStringLiteral("shell-message-note"));
    // The button does not hide the box itself. It clears the message in the view model, and the
    // box follows when sync() next reads that state.
    auto* close = new IconButton(KitIcons::kClose, kCloseMessage, [this] {
        if (StoreViewModel* vm = viewModel()) {
            vm->clearMessage();
        }
    }, message_);
    close->setObjectName(QStringLiteral("shell-message-close"));
    close->setFixedSize(30, 30); // inside the note: no taller than a line of it needs
    if (auto* noteRow = qobject_cast<QBoxLayout*>(message_->layout())) {
        noteRow->addWidget(close, 0, Qt::AlignVCenter);
    }
    messageRow->addWidget(message_);
    column_->addWidget(messageBox_);

    QPointer<StoreShell> self(this);
    // The workspace asks the shell through these callbacks and knows no view model itself: the
    // identity of a page, how to build it, whether to keep it, whether it may take the focus now,
    // and where the focus shows if the page has no place for it. They capture a plain this, so the
    // workspace must not call them after the shell is gone; it is a child inside the shell.
    pages_ = new detail::WorkspacePages(
        [this](ModuleKey module) { return identityOf(module); }, [this](ModuleKey module) { return body(module); },
        [this](ModuleKey module) {
            // Without a view model the answer is no. A missing session counts as not live.
            const StoreViewModel* vm = viewModel();
            return vm && shellKeepsPage(module, vm->session() && vm->session()->isLive());
        },
        [this] { return dispatcher_ && dispatcher_->isTopMost() && !isMenuOpen(); },
        [this](ModuleKey module) -> QWidget* {
            // A page with nothing to fill or choose shows the focus on its entry in the rail.
            return rail_ ? static_cast<QWidget*>(rail_->entry(module)) : nullptr;
        },
        main);
    column_->addWidget(pages_, 1);

    // The dispatcher is made after the workspace, and detach() sets it back to null, so the
    // workspace's focus callback above tests dispatcher_ before using it.
    dispatcher_ = new ShortcutDispatcher(this, [self]() -> QWidget* {
        return self && self->pages_ ? self->pages_->currentPage() : nullptr;
    });
    bindShortcuts();

    // The shell is the context object of the connection, so Qt drops it when either side is
    // destroyed; detach() cuts it earlier. The sync() call that follows is needed for the first
    // drawing, as no change may have been signalled yet.
    if (StoreViewModel* vm = viewModel()) {
        connect(vm, &StoreViewModel::changed, this, [this] { sync(); });
    }
    sync();
}

StoreShell::~StoreShell() = default;

// The order matters. The flag comes first, so that a second call returns at once and a
// confirmation that resumes while the sheets close finds the shell detached. The signal is cut
// next, so that no redraw runs during the teardown. The inputs go last, after which viewModel()
// returns null.
void StoreShell::detach() {
    if (detached_) {
        return;
    }
    detached_ = true;
    if (StoreViewModel* vm = viewModel()) {
        disconnect(vm, nullptr, this, nullptr);
    }
    // Its sheets go now, while the shell is whole, not when its pages are destroyed.
    SheetHost::closeSheetsOf(this);
    closeMenu();
    if (dispatcher_) {
        // This may run inside one of the dispatcher's own actions.
        dispatcher_->stop();
        // Deletion waits for the event loop, because an action of this dispatcher may still be on
        // the call stack. The pointer is cleared now, so that the focus callbacks stop using it.
        dispatcher_->deleteLater();
        dispatcher_ = nullptr;
    }
    inputs_ = StoreShellInputs{};
}

// A disposed view model counts as none, even though the object still exists. Callers need only
// this one null check, but must repeat it after anything that can run other code.
StoreViewModel* StoreShell::viewModel() const {
    StoreViewModel* vm = inputs_.viewModel.data();
    return vm && !vm->disposed() ? vm : nullptr;
}

DesktopStoreNavigation* StoreShell::rail() const {
    return rail_.data();
}

StoreMobileNavigation* StoreShell::bottomBar() const {
    return bottomBar_.data();
}

StoreMenuDrawer* StoreShell::drawer() const {
    return drawer_.data();
}

bool StoreShell::isMenuOpen() const {
    return !drawerOverlay_.isNull();
}

// Built afresh from the current inputs at each call, so nothing here can go stale. Without a
// session the store counts as not live, and without a snapshot the list of unavailable modules
// keeps its default.
ShellPageContext StoreShell::pageContext() const {
    ShellPageContext context;
    const StoreViewModel* vm = viewModel();
    context.live = vm && vm->session() && vm->session()->isLive();
    context.appointments = inputs_.appointmentViewModel != nullptr;
    context.payments = inputs_.paymentViewModel != nullptr;
    context.collection = inputs_.collectionViewModel != nullptr;
    context.retail = inputs_.retailViewModel != nullptr;
    context.prescriptions = inputs_.prescriptionViewModel != nullptr;
    context.warehouse = inputs_.warehouseViewModel != nullptr;
    context.mallPickup = inputs_.mallPickupViewModel != nullptr;
    context.onlineOrders = inputs_.onlineOrdersViewModel != nullptr;
    if (vm && vm->snapshot()) {
        context.unavailable = vm->snapshot()->unavailable;
    }
    return context;
}

QString StoreShell::roleLabel() const {
    const StoreViewModel* vm = viewModel();
    if (!vm || !vm->session()) {
        return {};
    }
    // In the experience store the role comes from the view model; in a live store it comes from
    // the signed-in operator. Both the top bar and the drawer show this text.
    return vm->session()->isExperience() ? vm->experienceRole() : vm->session()->operatorIdentity().role;
}

// ---------------------------------------------------------------------------------------------
// Building

void StoreShell::buildTopBar() {
    StoreTopBar::Actions actions;
    actions.openMenu = [this] { openMenu(); };
    actions.searchModules = [this] { searchModules(); };
    actions.keyboardHelp = [this] { showKeyboardHelp(); };
    actions.refresh = [this] { startRefresh(); };
    // Without a handler the action stays an empty function. switchStore() tests the handler again,
    // since detach() clears it.
    if (inputs_.onSwitchStore) {
        actions.switchStore = [this] { switchStore(); };
    }
    topBar_ = new StoreTopBar(std::move(actions), this);
}

void StoreShell::bindShortcuts() {
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_K), guarded(&StoreShell::searchModules));
    static constexpr std::array<Qt::Key, 6> digits{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Digit and module are paired by position: i = 0 binds Ctrl+1 to the first entry of
        // kShortcutModules, i = 5 binds Ctrl+6 to the sixth. The table therefore needs at least as
        // many entries as there are digits, and reordering it changes the keys.
        const ModuleKey module = kShortcutModules[i];
        ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, digits[i]),
                                 [go = navigator(), module] { go(module); });
    }
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::Key_F5), guarded(&StoreShell::startRefresh));
    // The shell's Ctrl+F takes the key and moves no focus; a page that searches binds its own,
    // nearer the focus, and that one acts.
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [] {});
}

// ---------------------------------------------------------------------------------------------
// Redraw

void StoreShell::sync() {
    // Safe to call at any time and as often as needed: it reads the whole state again and sets it
    // on the parts, rather than applying a difference. With no usable view model it leaves the
    // screen as it was.
    StoreViewModel* vm = viewModel();
    if (detached_ || !vm) {
        return;
    }
    const StoreShellLayout next = storeShellLayout(size(), TextScale::factor());
    // The first pass must build a navigation even if the default layout_ happens to have the same
    // mode, hence haveLayout_. Later passes rebuild it only on crossing between desktop and
    // compact. layout_ is stored afterwards, because the test needs the previous value.
    if (!haveLayout_ || next.desktop != layout_.desktop) {
        applyMode(next.desktop);
    }
    layout_ = next;
    haveLayout_ = true;

    const ModuleKey module = vm->module();
    const bool experience = vm->session() && vm->session()->isExperience();
    syncTopBar(*vm);
    banner_->setVisible(experience);

    const bool pharmacyUnavailable = vm->snapshot() && vm->snapshot()->unavailable.contains(name(ModuleKey::pharmacy));
    // Both conditions must hold: the window has room for the header, and the module shows one in
    // its present loading, failure or unavailable state.
    header_->setVisible(layout_.moduleHeaderRoom &&
                        shellShowsModuleHeader(module, vm->loading(), vm->loadError().has_value(), pharmacyUnavailable));
    headerTitle_->setText(title(module));
    headerArt_->setName(sceneIdleArt(module));

    messageBox_->setVisible(vm->message().has_value());
    if (vm->message()) {
        message_->setText(*vm->message());
    }

    // The warehouse entry depends only on whether its view model was supplied; the drawer and the
    // module search use the same test.
    const bool showWarehouse = inputs_.warehouseViewModel != nullptr;
    // At most one of the rail and the bottom bar exists, and the drawer only while the menu is
    // open, so each is tested before it is told the selection.
    if (rail_) {
        rail_->setShowWarehouse(showWarehouse);
        rail_->setSelected(module);
    }
    if (bottomBar_) {
        bottomBar_->setSelected(module);
    }
    if (drawer_) {
        drawer_->setSelected(module);
    }

    // The page is brought up first and the overlay settled after it, so the overlay is worked out
    // for the module now on screen.
    pages_->update(module);
    syncOverlay(*vm);
}

void StoreShell::syncTopBar(const StoreViewModel& vm) {
    const bool desktop = layout_.desktop;
    const bool experience = vm.session() && vm.session()->isExperience();
    StoreTopBarState state;
    state.desktop = desktop;
    state.storeName = vm.store().name;
    // Without the module header the subtitle names the module.
    state.subtitle = layout_.moduleHeaderRoom ? (experience ? kExperienceSubtitle : kLiveSubtitle) : title(vm.module());
    if (layout_.date) {
        state.date = dayKey(clock_->now()); // taken at each redraw; no timer moves it at midnight
    }
    state.role = roleLabel();
    state.keyboardHelp = layout_.keyboardHelp;
    // A running load blocks a refresh but not a store switch; a busy view model blocks both. For
    // example, with loading true and busy false, only the switch is offered.
    state.canRefresh = !vm.busy() && !vm.loading();
    state.canSwitchStore = !vm.busy();
    topBar_->setState(state);
}

std::function<void(ModuleKey)> StoreShell::navigator() {
    // The returned function may be stored in a button, a shortcut or a search sheet and called
    // after the shell is destroyed; the QPointer is null by then. On a shell that is only detached
    // the call still arrives, and navigate() itself turns it away.
    QPointer<StoreShell> self(this);
    return [self](ModuleKey module) {
        if (self) {
            self->navigate(module);
        }
    };
}

std::function<void()> StoreShell::guarded(void (StoreShell::*operation)()) {
    // Takes a member function, so that one wrapper serves every operation without arguments. It
    // checks only that the shell exists; the operation has to deal with the detached state itself.
    QPointer<StoreShell> self(this);
    return [self, operation] {
        if (self) {
            (self.data()->*operation)();
        }
    };
}

void StoreShell::applyMode(bool desktop) {
    const StoreViewModel* vm = viewModel();
    const ModuleKey module = vm ? vm->module() : ModuleKey::cashier;
    if (desktop) {
        // The menu belongs to the compact layout. Left open while the window grows, it would lie
        // over the new rail.
        closeMenu();
        if (bottomBar_) {
            // Hiding takes the bar out of the layout at once, while the deletion waits for the
            // event loop. Clearing the pointer makes the next change to compact build a new bar.
            bottomBar_->hide();
            bottomBar_->deleteLater();
            bottomBar_ = nullptr;
        }
        if (!rail_) {
            rail_ = new DesktopStoreNavigation(module, navigator(), guarded(&StoreShell::searchModules),
                                               inputs_.warehouseViewModel != nullptr, this);
            rail_->setObjectName(QStringLiteral("desktop-store-navigation"));
            // Index 0 puts the rail to the left of the main column, which has been in this row
            // since construction.
            root_->insertWidget(0, rail_);
        }
        return;
    }
    if (rail_) {
        // A rail that leaves the screen starts collapsed when it comes back.
        rail_->hide();
        rail_->deleteLater();
        rail_ = nullptr;
    }
    if (!bottomBar_) {
        bottomBar_ = new StoreMobileNavigation(module, navigator(), guarded(&StoreShell::openMenu), this);
        column_->addWidget(bottomBar_);
    }
}

// ---------------------------------------------------------------------------------------------
// Operations

void StoreShell::navigate(ModuleKey module) {
    StoreViewModel* vm = viewModel();
    if (detached_ || !vm) {
        return;
    }
    // The module shown already: nothing moves, and the focus stays in its page (or goes back
    // there from the drawer).
    const bool shown = vm->module() == module;
    // Only a focus inside the shell is cleared, and only on a real move, so that the field loses
    // it before its page is replaced. A widget in another window keeps its focus.
    if (QWidget* focused = QApplication::focusWidget(); !shown && focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    closeMenu();
    vm->navigate(module);
    if (shown && pages_) {
        pages_->focusCurrent();
    }
    // Entering the appointments module reads the live appointment list again. Entering reception
    // reads it too: the read tells who the consulting veterinarian is, without which the queue
    // offers no consultation start.
    const bool readsAppointments = module == ModuleKey::appointments || module == ModuleKey::reception;
    // This also runs when the module was on screen already, so choosing it again reads the list
    // again. A read in progress is left to finish instead of starting a second one beside it.
    if (readsAppointments && inputs_.appointmentViewModel && !inputs_.appointmentViewModel->loading()) {
        runDetached("appointment-load", inputs_.appointmentViewModel->load());
    }
}

void StoreShell::searchModules() {
    const StoreViewModel* vm = viewModel();
    if (detached_ || !vm) {
        return;
    }
    QPointer<StoreShell> self(this);
    runDetached("module search", showStoreModuleSearch(this, inputs_.warehouseViewModel != nullptr, vm->module(), navigator()));
}

void StoreShell::openMenu() {
    const StoreViewModel* vm = viewModel();
    // The drawer exists only in the compact layout, and a second call while it is open is ignored,
    // since another overlay would replace the tracked one and leave the first on screen.
    if (detached_ || !vm || layout_.desktop || isMenuOpen()) {
        return;
    }
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    QPointer<StoreShell> self(this);
    auto* overlay = new StoreDrawerOverlay(this, guarded(&StoreShell::closeMenu));
    overlay->setGeometry(rect());
    // The drawer takes 86 % of the shell's width within 260 to 336 pixels. At a width of 360 that
    // is 309; at 300 the share is 258 and is raised to 260; at 400 it is 344 and is cut to 336.
    const int width = qBound(kDrawerMinWidth, int(kDrawerShare * this->width()), kDrawerMaxWidth);
    const SessionPtr& session = vm->session();
    drawer_ = new StoreMenuDrawer(
        width, inputs_.warehouseViewModel != nullptr, vm->module(), vm->store().name,
        session ? session->operatorIdentity().displayName : QString(), roleLabel(),
        [self](ModuleKey module) {
            // This runs inside the drawer's own callback. closeMenu() only schedules the deletion,
            // so the drawer is still alive when navigate() is called; the second closeMenu() in
            // there finds nothing to do.
            if (self) {
                self->closeMenu();
                self->navigate(module);
            }
        },
        guarded(&StoreShell::closeMenu), overlay);
    // Starts just outside the left edge, from where slideIn() brings it into view.
    drawer_->setGeometry(-width, 0, width, height());
    // Set before the overlay is shown and focused, so that isMenuOpen() is already true if a focus
    // change makes the workspace ask whether its page may take the focus.
    drawerOverlay_ = overlay;
    overlay->show();
    overlay->raise();
    overlay->setFocus(Qt::OtherFocusReason);
    overlay->slideIn(drawer_);
}

void StoreShell::closeMenu() {
    // Works with no menu open as well. The pointers are cleared at once, so the menu counts as
    // closed although the overlay object lives until the event loop deletes it. The drawer is not
    // deleted separately; it was built on the overlay.
    if (drawerOverlay_) {
        drawerOverlay_->hide();
        drawerOverlay_->deleteLater();
    }
    drawerOverlay_ = nullptr;
    drawer_ = nullptr;
}

void StoreShell::startRefresh() {
    runDetached("shell refresh", refresh());
}

void StoreShell::reloadStore() {
    if (StoreViewModel* vm = viewModel()) {
        runDetached("store reload", vm->initialize());
    }
}

void StoreShell::askLogout() {
    runDetached("sign-out confirmation", confirmLogout());
}

QCoro::Task<void> StoreShell::refresh() {
    QPointer<StoreShell> self(this);
    QPointer<StoreViewModel> vm(viewModel());
    if (detached_ || !vm) {
        co_return;
    }
    // The kind is settled once, before any waiting. Moving to another module while the read runs
    // does not redirect it.
    const ShellRefresh kind = shellRefreshFor(vm->module(), pageContext(), vm->busy(), vm->loading());
    switch (kind) {
    case ShellRefresh::dropped:
        co_return;
    case ShellRefresh::store: {
        // Reloading the store itself is the view model's work; every other kind that is not
        // dropped goes to refreshFeature().
        QCoro::Task<void> loading = vm->initialize();
        co_await std::move(loading);
        co_return;
    }
    default: {
        QCoro::Task<void> feature = refreshFeature(kind);
        co_await std::move(feature);
        co_return;
    }
    }
}

QCoro::Task<void> StoreShell::refreshFeature(ShellRefresh kind) {
    if (kind == ShellRefresh::warehouse) {
        // In each branch the view model is taken from inputs_ into a QPointer before the first
        // wait, and the shell's members are not touched after it. The shell may therefore be
        // detached or destroyed while a read is under way.
        QPointer<WarehouseViewModel> warehouse(inputs_.warehouseViewModel);
        if (warehouse && !warehouse->disposed() && !warehouse->loading() && !warehouse->busy()) {
            QCoro::Task<void> reading = warehouse->initialize();
            co_await std::move(reading);
        }
        co_return;
    }
    switch (kind) {
    case ShellRefresh::payments: {
        // The id on offer is verified again; without one, the saved id is read again.
        QPointer<PaymentViewModel> payments(inputs_.paymentViewModel);
        // A refresh during a running read is dropped, not queued.
        if (!payments || payments->reading() || payments->initializing()) {
            co_return;
        }
        if (const std::optional<QString> id = payments->inputId()) {
            QCoro::Task<void> verifying = payments->verify(*id);
            co_await std::move(verifying);
        } else {
            QCoro::Task<void> restoring = payments->initialize();
            co_await std::move(restoring);
        }
        co_return;
    }
    case ShellRefresh::cashier: {
        // The collection: the order whose collection awaits verification first, else the last
        // one looked up; with neither, the saved id is read again. (The counter sale, when
        // there is one, reloads its catalogue before this.)
        QPointer<CollectionViewModel> collection(inputs_.collectionViewModel);
        QPointer<RetailViewModel> retail(inputs_.retailViewModel);
        // Either one being busy drops the whole refresh, the catalogue included, so that a reload
        // does not cut into a collection or a sale in progress.
        if (!collection || collection->busy() || (retail && retail->busy())) {
            co_return;
        }
        if (retail) {
            // The catalogue first: the categories and the page on screen, side by side.
            QCoro::Task<void> categories = retail->loadCategories();
            QCoro::Task<void> products = retail->loadProducts(retail->pageNo(), retail->term());
            co_await std::move(categories);
            co_await std::move(products);
            // The wait for the catalogue may have outlasted the collection view model, so the
            // pointer is tested again before use.
            if (!collection) {
                co_return;
            }
        }
        // The id is copied into the coroutine, so it stays valid if the view model changes its own
        // while the lookup runs. With both a recovery id and a lookup id set, the recovery id
        // wins.
        const std::optional<QString> id = collection->recoveryId() ? collection->recoveryId() : collection->lookupId();
        if (id) {
            QCoro::Task<void> reading = collection->lookup(*id);
            co_await std::move(reading);
        } else {
            QCoro::Task<void> restoring = collection->initialize();
            co_await std::move(restoring);
        }
        co_return;
    }
    case ShellRefresh::appointments: {
        // The selected appointment first (it may settle an action whose outcome is pending),
        // then the list.
        QPointer<HospitalAppointmentViewModel> appointments(inputs_.appointmentViewModel);
        if (!appointments) {
            co_return;
        }
        co_await appointments->reloadSelected();
        // Tested again because the view model may have been destroyed during the first read.
        if (appointments) {
            co_await appointments->load();
        }
        co_return;
    }
    case ShellRefresh::prescriptions: {
        // The page on screen again, unless a load runs.
        QPointer<PrescriptionViewModel> prescriptions(inputs_.prescriptionViewModel);
        if (prescriptions && !prescriptions->loading()) {
            // Asks for the current page number, so a refresh on page 3 stays on page 3.
            co_await prescriptions->load(prescriptions->page());
        }
        co_return;
    }
    default:
        // The counter sale and collection refresh through their own view models; those come
        // with their feature, and a shell without them never reaches this.
        co_return;
    }
}

void StoreShell::showKeyboardHelp() {
    if (detached_) {
        return;
    }
    // The label renders rich text, so each line is escaped to keep characters such as < or &
    // literal. The lines are joined with newlines, which pre-wrap preserves; an empty entry gives
    // two newlines in a row and thus a blank line. The accessible description takes the same lines
    // without markup.
    QStringList escaped;
    for (const QString& line : kKeyboardHelpLines) {
        escaped << line.toHtmlEscaped();
    }
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("keyboard-help-text"));
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral("<div style=\"line-height:200%; white-space:pre-wrap\">") +
                  escaped.join(QLatin1Char('\n')) + QStringLiteral("</div>"));
    text->setAccessibleDescription(kKeyboardHelpLines.join(QLatin1Char('\n')));
    text->setFont(Brand::font(14));
    Brand::setTextColor(text, BrandColors::textPrimary());
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runDetached("keyboard help", sheetDialog(this, text, kKeyboardHelpTitle, nullptr, Sheet::ScanRule::giveWay));
}

void StoreShell::switchStore() {
    // The handler is checked before asking, so that the user is not shown a question whose answer
    // could do nothing.
    if (detached_ || !inputs_.onSwitchStore) {
        return;
    }
    runDetached("store switch confirmation", confirmSwitchStore());
}

QCoro::Task<void> StoreShell::confirmSwitchStore() {
    QPointer<StoreShell> self(this);
    QCoro::Task<bool> asking = confirmAction(this, kSwitchStore, kSwitchStoreMessage);
    const bool confirmed = co_await std::move(asking);
    // The world may have changed while the question was open. A yes counts only if the shell still
    // exists, is not detached and is still visible; after the wait everything is reached through
    // self, not this.
    if (!confirmed || !self || self->detached_ || !self->isVisible()) {
        co_return;
    }
    // A local copy is called because the handler may lead to detach(), which empties inputs_ and
    // would destroy the stored function while it is running.
    const std::function<void()> onSwitchStore = self->inputs_.onSwitchStore; // the shell goes away in it
    if (onSwitchStore) {
        onSwitchStore();
    }
}

QCoro::Task<void> StoreShell::confirmLogout() {
    QPointer<StoreShell> self(this);
    QCoro::Task<bool> asking = confirmGuarded(this, kLogoutTitle, kLogoutMessage, kLogoutAction, true);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || self->detached_ || !self->isVisible()) {
        co_return;
    }
    // Copied for the same reason as in confirmSwitchStore(): signing out can empty inputs_ during
    // the call.
    const std::function<void()> onLogout = self->inputs_.onLogout;
    if (onLogout) {
        onLogout();
    }
}

// ---------------------------------------------------------------------------------------------
// Events

void StoreShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (drawerOverlay_) {
        // The overlay lies in no layout, so its size has to be followed by hand. If the new width
        // leads to the desktop layout, the sync() below closes the menu again through applyMode().
        drawerOverlay_->setGeometry(rect()); // the drawer follows the overlay's height
    }
    sync();
}

void StoreShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing places the focus. When the shell is hidden and shown again, the focus
    // is left alone.
    if (focusedOnce_) {
        return;
    }
    focusedOnce_ = true;
    // The shell takes the keyboard focus, so that the shortcuts work before any field has it;
    // the current page's scope takes it when the page is there.
    QPointer<StoreShell> self(this);
    // A zero timer puts this off until control is back in the event loop, after the show event has
    // been handled. With the shell as its context, the timer is dropped if the shell is destroyed
    // first.
    QTimer::singleShot(0, this, [self] {
        if (!self || self->detached_) {
            return;
        }
        QWidget* focused = QApplication::focusWidget();
        // Something inside the shell has taken the focus in the meantime, and it keeps it.
        if (focused && self->isAncestorOf(focused)) {
            return;
        }
        self->setFocus(Qt::OtherFocusReason);
        // The page gets the focus only if nothing lies above the shell, such as a sheet opened
        // right at the start; otherwise the focus stays on the shell.
        if (self->pages_ && self->dispatcher_ && self->dispatcher_->isTopMost()) {
            self->pages_->focusCurrent();
        }
    });
}

void StoreShell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::pageBackground());
}
