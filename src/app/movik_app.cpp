#include "app/movik_app.h"

#include "app/messenger_alipay_tap_channel.h"
#include "app/workstation_lock.h"

#include "core/desktop/desktop_frame.h"
#include "core/foundation/app_failure.h"
#include "core/desktop/desktop_window_native.h"
#include "data/devices/windows_alipay_tap_reader.h"
#include "core/foundation/detached_task.h"
#include "data/repositories/experience_shop_repository.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "data/repositories/preferences_payment_lookup_store.h"
#include "data/repositories/preferences_retail_request_store.h"
#include "data/repositories/preferences_store.h"
#include "data/repositories/sqlite_organization_store.h"
#include "data/repositories/tarnel_auth_repository.h"
#include "data/repositories/tarnel_cashier_repository.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_cloud_printer_repository.h"
#include "data/repositories/tarnel_hospital_appointment_repository.h"
#include "data/repositories/tarnel_mall_pickup_repository.h"
#include "data/repositories/tarnel_online_order_repository.h"
#include "data/repositories/tarnel_prescription_repository.h"
#include "data/repositories/tarnel_retail_repository.h"
#include "data/repositories/tarnel_payment_repository.h"
#include "data/repositories/tarnel_shop_repository.h"
#include "data/repositories/tarnel_warehouse_repository.h"
#include "presentation/auth/viewmodels/auth_view_model.h"
#include "presentation/auth/views/login_page.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/payment_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/orders/viewmodels/mall_pickup_view_model.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/pharmacy/viewmodels/prescription_view_model.h"
#include "presentation/printing/viewmodels/cloud_printers_view_model.h"
#include "presentation/printing/viewmodels/receipt_print_view_model.h"
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/module_placeholder_page.h"
#include "presentation/shell/views/store_chooser.h"
#include "presentation/shell/views/store_shell.h"
#include "presentation/shell/views/warehouse_workbench.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"
#include "presentation/warehouse/views/warehouse_page.h"
#include "vellum/display_plugin.h"
#include "vellum/engine.h"
#include "vellum/window_manager_plugin.h"

#include <QApplication>
#include <QFuture>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <memory>

namespace {

// The catalogue API of the same host: scheme, host and port of the base URL, path "/app-api".
QString catalogBaseUrl(const QString& apiBaseUrl) {
    return QUrl(apiBaseUrl).resolved(QUrl(QStringLiteral("/app-api"))).toString();
}

} // namespace

FeatureFlags featureFlagsFor(const Session& session) {
    FeatureFlags flags;
    flags.warehouse = session.has(Permission::warehouseQuery);
    flags.paymentsCanVerify = session.has(Permission::payOrderQuery);
    flags.onlineQuery = session.has(Permission::onlineQuery);
    flags.printersCanConfigure = session.has(Permission::onlineConfig);
    flags.onlineCanPrint = session.has(Permission::onlinePrint);
    flags.onlineCanReport = session.has(Permission::onlineReport);
    flags.receiptPrint = flags.onlineQuery && flags.onlineCanPrint;
    flags.pickupCanQuery = session.has(Permission::tradeOrderQuery);
    flags.collectionCanQuery = session.has(Permission::cashierQuery);
    flags.retailCanSell = session.canSell();
    flags.retailCanQueryPurchases = session.has(Permission::tradeOrderQuery);
    return flags;
}

// ---------------------------------------------------------------------------------------------
// The composition root

detail::MovikAppState::MovikAppState(AppConfig config, MovikAppServices services, QObject* parent)
    : QObject(parent), config_(std::move(config)), services_(std::move(services)) {
    if (!services_.clock) {
        services_.clock = Clock::system();
    }
    if (!services_.organizationStore) {
        services_.organizationStore = [] { return createOrganizationStore(); };
    }
    // The one tap reader of the run, from the environment as it is at start.
    tapReader_ = services_.tapReader;
    if (!tapReader_) {
        std::shared_ptr<AlipayTapChannel> channel;
        if (services_.messenger != nullptr) {
            channel = std::make_shared<MessengerAlipayTapChannel>(services_.messenger);
        }
        tapReader_ = createAlipayTapReader(std::move(channel));
    }
    if (!services_.preferences) {
        services_.preferences = PreferencesStore::createDefault();
    }
}

detail::MovikAppState::~MovikAppState() {
    dispose();
}

void detail::MovikAppState::start() {
    if (started_ || disposed_) {
        return;
    }
    started_ = true;
    client_ = TarnelClient::create(config_.apiBaseUrl);
    catalogClient_ = TarnelClient::create(catalogBaseUrl(config_.apiBaseUrl));
    authRepository_ = TarnelAuthRepository::create(client_, services_.clock);
    auth_ = new AuthViewModel(authRepository_, services_.organizationStore(), &ExperienceShopRepository::session,
                              config_.apiBaseUrl, services_.clock, this);
    QPointer<AuthViewModel> auth = auth_;
    client_->setOnExpired([auth] {
        if (auth) {
            auth->expire();
        }
    });
    connect(auth_, &AuthViewModel::changed, this, &detail::MovikAppState::sync);
    runDetached("session restore", auth_->initialize());
}

void detail::MovikAppState::sync() {
    if (disposed_ || !auth_) {
        return;
    }
    const SessionPtr next = auth_->session();
    if (next != session_) {
        disposeAll(false);
        session_ = next;
        flags_ = FeatureFlags{};
        if (session_ && session_->isExperience()) {
            experience_ = std::make_shared<ExperienceShopRepository>(services_.clock);
        } else if (session_) {
            flags_ = featureFlagsFor(*session_);
            if (flags_.warehouse) {
                // Not started here: its page starts it.
                warehouse_.set(new WarehouseViewModel(TarnelWarehouseRepository::create(client_), this));
            }
            // Payment verification: the last verified id is kept for this back end, tenant and
            // operator; the permission is "pay:order:query" itself.
            auto lookup = std::make_shared<PreferencesPaymentLookupStore>(
                services_.preferences, config_.apiBaseUrl, session_->operatorIdentity().id, client_->tenantId());
            auto* payments = new PaymentViewModel(std::make_shared<TarnelPaymentRepository>(client_), std::move(lookup),
                                                  flags_.paymentsCanVerify, PaymentViewModel::kRetryDelay,
                                                  services_.clock, this);
            payments_.set(payments);
            runDetached("payment verification restore", payments->initialize());
        }
        if (session_ && session_->stores().size() == 1) {
            select(session_->stores().first(), false);
        }
    }
    notifyRedraw();
}

void detail::MovikAppState::select(StoreIdentity store, bool rebuild) {
    if (disposed_ || !session_) {
        return;
    }
    appointments_.clear();
    receiptPrint_.clear();
    printers_.clear();
    onlineOrders_.clear();
    pickup_.clear();
    if (store_) {
        store_->dispose();
    }
    store_ = nullptr;
    collection_.clear();
    retail_.clear();
    prescriptions_.clear();

    std::shared_ptr<ShopRepository> shop;
    std::shared_ptr<ExperienceCommands> commands;
    if (session_->isExperience()) {
        if (!experience_) {
            experience_ = std::make_shared<ExperienceShopRepository>(services_.clock);
        }
        shop = experience_;
        commands = experience_;
    } else {
        // The slot for the live store's feature view models, each on the main client with the
        // flags of the session, in this order: appointments; with the online query the cloud
        // printers, the platform orders and (with print) the receipt print; the mall pick-up;
        // the collection (started at once); the counter sale; the prescriptions. The slots of
        // those not built yet stay empty until their features exist. The appointments load
        // nothing until the appointments module is opened.
        appointments_.set(new HospitalAppointmentViewModel(TarnelHospitalAppointmentRepository::create(client_), store.id,
                                                           services_.clock, this));
        if (flags_.onlineQuery) {
            // The cloud printers come first of the online view models; their list loads at once.
            auto* printers = new CloudPrintersViewModel(flags_.printersCanConfigure,
                                                        TarnelCloudPrinterRepository::create(client_), store.id, this);
            printers_.set(printers);
            runDetached("cloud printers load", printers->reload());
            // The platform orders: their own print-attempt store on the operator scope; the first
            // list and the poll start now, not awaited.
            auto* onlineOrders = new OnlineOrdersViewModel(
                std::make_shared<PreferencesOnlineAttemptStore>(services_.preferences, operatorScope()),
                flags_.onlineCanPrint, flags_.onlineCanReport, TarnelOnlineOrderRepository::create(client_), store.id,
                services_.clock, OnlineOrdersViewModel::kPollInterval, this);
            onlineOrders_.set(onlineOrders);
            runDetached("online orders start", onlineOrders->initialize());
        }
        if (flags_.receiptPrint) {
            // The receipt print: its own print-attempt store on the operator scope (it sees the
            // records the platform orders' store sees) and its own repository; not started here.
            receiptPrint_.set(new ReceiptPrintViewModel(
                std::make_shared<PreferencesOnlineAttemptStore>(services_.preferences, operatorScope()),
                TarnelOnlineOrderRepository::create(client_), store.id, this));
        }
        // Mall pick-up in every live store, whatever the permissions; not started here (its page
        // drives it).
        pickup_.set(new MallPickupViewModel(flags_.pickupCanQuery, TarnelMallPickupRepository::create(client_),
                                            store.id, client_->tenantId(), config_.apiBaseUrl, this));
        // Collection: the recovery id is kept for this back end, tenant, operator and store.
        auto recovery = std::make_shared<PreferencesPaymentLookupStore>(
            services_.preferences, config_.apiBaseUrl, session_->operatorIdentity().id, client_->tenantId(),
            PreferencesPaymentLookupStore::kCollectionPurpose, store.id);
        auto* collection = new CollectionViewModel(flags_.collectionCanQuery, std::move(recovery),
                                                   std::make_shared<TarnelCashierRepository>(client_), store.id,
                                                   tapReader_, client_->tenantId(), config_.apiBaseUrl,
                                                   CollectionViewModel::kRereadDelay, this);
        collection_.set(collection);
        runDetached("collection restore", collection->initialize());
        // The counter sale: its request key is kept per back end, tenant, operator and store. Not
        // started here; its workspace starts it when first shown.
        retail_.set(new RetailViewModel(flags_.retailCanSell, flags_.retailCanQueryPurchases,
                                        TarnelRetailRepository::create(client_, catalogClient_),
                                        std::make_shared<PreferencesRetailRequestStore>(services_.preferences,
                                                                                        storeScope(store.id)),
                                        store.id, services_.clock, RetailViewModel::systemRandom(), this));
        // The prescriptions come last; the workbench loads them when it opens.
        prescriptions_.set(new PrescriptionViewModel(TarnelPrescriptionRepository::create(client_), store.id,
                                                     client_->tenantId(), config_.apiBaseUrl, this));
        shop = TarnelShopRepository::create(client_);
    }
    store_ = new StoreViewModel(commands, shop, session_, store, services_.clock, this);
    runDetached("store load", store_->initialize());
    if (rebuild) {
        notifyRedraw();
    }
}

void detail::MovikAppState::switchStore() {
    if (disposed_) {
        return;
    }
    // The prescriptions and the mall pick-up stay until the next store is chosen; the session's
    // payment verification and warehouse stay.
    appointments_.clear();
    printers_.clear();
    onlineOrders_.clear();
    receiptPrint_.clear();
    retail_.clear();
    collection_.clear();
    if (store_) {
        store_->dispose();
    }
    store_ = nullptr;
    notifyRedraw();
}

void detail::MovikAppState::logout() {
    if (!disposed_ && auth_) {
        runDetached("sign-out", auth_->logout());
    }
}

void detail::MovikAppState::disposeAll(bool withAuth) {
    if (store_) {
        store_->dispose();
    }
    store_ = nullptr;
    if (withAuth && auth_) {
        auth_->dispose();
    }
    appointments_.clear();
    payments_.clear();
    collection_.clear();
    retail_.clear();
    pickup_.clear();
    printers_.clear();
    onlineOrders_.clear();
    receiptPrint_.clear();
    prescriptions_.clear();
    warehouse_.clear();
    experience_.reset(); // dropped, not disposed
}

void detail::MovikAppState::dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    if (auth_) {
        disconnect(auth_, nullptr, this, nullptr);
    }
    disposeAll(true);
    if (client_) {
        client_->setOnExpired({});
    }
    if (authRepository_) {
        authRepository_->close(); // closes the main client
    }
    if (catalogClient_) {
        catalogClient_->close();
    }
}

void detail::MovikAppState::notifyRedraw() {
    if (!disposed_) {
        emit redraw();
    }
}

AuthViewModel* detail::MovikAppState::auth() const {
    return auth_.data();
}

StoreViewModel* detail::MovikAppState::store() const {
    return store_.data();
}

QString detail::MovikAppState::operatorScope() const {
    const QString tenant = client_ ? client_->tenantId() : QString();
    const QString operatorId = session_ ? session_->operatorIdentity().id : QString();
    return config_.apiBaseUrl + QLatin1Char('|') + tenant + QLatin1Char('|') + operatorId;
}

QString detail::MovikAppState::storeScope(const QString& storeId) const {
    return operatorScope() + QLatin1Char('|') + storeId;
}

StoreShellInputs detail::MovikAppState::shellInputs() {
    StoreShellInputs inputs;
    inputs.viewModel = store_;
    inputs.appointmentViewModel = appointments_.get();
    QPointer<detail::MovikAppState> self(this);
    inputs.onLogout = [self] {
        if (self) {
            self->logout();
        }
    };
    if (session_ && session_->stores().size() >= 2) {
        inputs.onSwitchStore = [self] {
            if (self) {
                self->switchStore();
            }
        };
    }
    inputs.server = config_.apiBaseUrl;
    inputs.paymentViewModel = payments_.get();
    inputs.collectionViewModel = collection_.get();
    inputs.retailViewModel = retail_.get();
    inputs.prescriptionViewModel = prescriptions_.get();
    inputs.warehouseViewModel = warehouse_.get();
    inputs.mallPickupViewModel = pickup_.get();
    inputs.cloudPrintersViewModel = printers_.get();
    inputs.onlineOrdersViewModel = onlineOrders_.get();
    inputs.receiptPrintViewModel = receiptPrint_.get();
    return inputs;
}

// ---------------------------------------------------------------------------------------------
// The application root

MovikApp::MovikApp(AppConfig config, MovikAppServices services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("movik-app"));
    DesktopWindowNative* desktop = services.desktop;
    state_ = new detail::MovikAppState(std::move(config), std::move(services), this);

    // Every screen and every sheet is drawn inside the frame, below its title bar.
    navigator_ = new QWidget;
    navigator_->setObjectName(QStringLiteral("movik-navigator"));
    navigatorLayout_ = new QVBoxLayout(navigator_);
    navigatorLayout_->setContentsMargins(0, 0, 0, 0);
    navigatorLayout_->setSpacing(0);
    frame_ = new DesktopFrame(navigator_, false, desktop, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(frame_);
    SheetHost::install(navigator_);

    connect(state_, &detail::MovikAppState::redraw, this, &MovikApp::build);
    state_->start();
    build();
}

MovikApp::~MovikApp() {
    if (auto* shell = qobject_cast<StoreShell*>(homeWidget_.data())) {
        shell->detach();
    }
    state_->dispose();
}

void MovikApp::build() {
    if (state_->isDisposed()) {
        return;
    }
    const SessionPtr& session = state_->session();
    StoreViewModel* store = state_->store();
    Home next = Home::login;
    const void* key = state_->auth();
    if (!session) {
        next = Home::login;
    } else if (store) {
        next = Home::storeShell; // keyed by the store view model: a new one gives a fresh shell
        key = store;
    } else if (!session->stores().isEmpty() || !state_->hasWarehouse()) {
        next = Home::storeChooser;
        key = session.get();
    } else {
        next = Home::warehouseWorkbench;
        key = session.get();
    }

    if (homeWidget_.isNull() || next != home_ || key != homeKey_) {
        QPointer<QWidget> previous = homeWidget_;
        if (auto* shell = qobject_cast<StoreShell*>(previous.data())) {
            shell->detach();
        }
        // No sheet outlives the screen it was opened over (the warehouse workbench's, say).
        SheetHost::closeSheetsOf(previous);
        home_ = next;
        homeKey_ = key;
        QWidget* made = makeHome(next);
        navigatorLayout_->addWidget(made);
        homeWidget_ = made;
        if (previous) {
            // Deleted later: this may run inside one of its own callbacks.
            navigatorLayout_->removeWidget(previous);
            previous->hide();
            previous->deleteLater();
        }
        made->show();
    }
    frame_->setSignedIn(session != nullptr);
}

QWidget* MovikApp::makeHome(Home home) {
    QPointer<detail::MovikAppState> state(state_);
    auto logout = [state] {
        if (state) {
            state->logout();
        }
    };
    // Each home is made inside the navigator: a finished page moved under a new parent would
    // have its whole tree styled again.
    switch (home) {
    case Home::login:
        return new LoginPage(state_->auth(), navigator_);
    case Home::storeChooser:
        return new StoreChooser(
            state_->session(),
            [state](StoreIdentity store) {
                if (state) {
                    state->select(std::move(store));
                }
            },
            logout, navigator_);
    case Home::warehouseWorkbench:
        return new WarehouseWorkbench(new WarehousePage(state_->warehouse()), logout, navigator_);
    case Home::storeShell:
        return new StoreShell(state_->shellInputs(), state_->clock(), navigator_);
    }
    return new QWidget(navigator_);
}

// ---------------------------------------------------------------------------------------------
// Start-up

namespace {

// The lock of this run's workstation (tests start the application more than once in one process,
// each time in a home of their own).
std::unique_ptr<WorkstationLock>& heldLock() {
    static std::unique_ptr<WorkstationLock> lock;
    return lock;
}

// Whether this start may go on: no other workstation of the user runs.
bool takeWorkstationLock() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    static QString heldFor;
    if (heldLock() && heldFor == folder) {
        return true;
    }
    auto lock = std::make_unique<WorkstationLock>(folder);
    if (!lock->take()) {
        return false;
    }
    heldLock() = std::move(lock);
    heldFor = folder;
    return true;
}

} // namespace

QWidget* workstationAlreadyOpen(std::function<void()> close, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("workstation-already-open"));
    auto* button = new ActionButton(
        ActionButtonSpec{.label = kAlreadyOpenClose, .onPressed = std::move(close), .style = ActionStyle::primary});
    button->setObjectName(QStringLiteral("workstation-already-open-close"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(new EmptyState(kAlreadyOpenTitle, kAlreadyOpenText, QStringLiteral("system"), button, page));
    page->setFocusProxy(button);
    return page;
}

namespace {

void closeWindow(Engine* engine) {
    DesktopWindowNative::runWindowAction("close the second workstation", [engine]() {
        auto* window = engine->plugin<WindowManagerPlugin>(QString::fromLatin1(kWindowManagerPluginName));
        if (window != nullptr && window->window() != nullptr) {
            window->close();
        } else {
            QCoreApplication::quit();
        }
    });
}

} // namespace

MovikApp* startMovikApp(Engine* engine) {
    // 1. The UI binding: the brand theme, the Chinese locale with the toolkit's own texts in
    // Chinese, the program icon (drawn on a worker thread meanwhile; on the window before it is
    // shown).
    QFuture<QList<QImage>> iconImages = QtConcurrent::run(&BrandIcons::appImages);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
    Brand::apply(*qApp);

    // 2. The window, prepared while it is still hidden.
    DesktopWindowNative* desktop = DesktopWindowNative::install(std::make_unique<DesktopWindowNative>(
        engine->plugin<WindowManagerPlugin>(QString::fromLatin1(kWindowManagerPluginName)),
        engine->plugin<DisplayPlugin>(QString::fromLatin1(kDisplayPluginName))));
    desktop->prepareDesktopWindow();

    // 3. One workstation per user: a second start says so in its window, touches no data, and
    // ends when that window is closed.
    if (!takeWorkstationLock()) {
        std::fprintf(stderr, "movik_pos: the workstation is already open for this user\n");
        QWidget* notice = workstationAlreadyOpen([engine] { closeWindow(engine); }, engine->view());
        auto* layout = new QVBoxLayout(engine->view());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(notice);
        QApplication::setWindowIcon(BrandIcons::iconOf(iconImages.result()));
        desktop->showAfterFirstFrame(notice);
        return nullptr;
    }

    // 4. The application root with the build's configuration, filling the engine's view. It is
    // made inside the view, so that its widgets are styled once, where they will stay.
    MovikAppServices services;
    services.desktop = desktop;
    services.messenger = engine->messenger();
    QWidget* view = engine->view();
    auto* app = new MovikApp(AppConfig::fromBuild(), std::move(services), view);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(app);

    // 5. Shown and focused once the first frame is ready.
    QApplication::setWindowIcon(BrandIcons::iconOf(iconImages.result()));
    desktop->showAfterFirstFrame(app);
    return app;
}
