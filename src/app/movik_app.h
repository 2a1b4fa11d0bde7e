#pragma once

#include "core/config/app_config.h"
#include "core/foundation/clock.h"
#include "domain/entities/session.h"
#include "presentation/shell/views/store_shell_inputs.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>

class AlipayTapReader;
class AuthViewModel;
class DesktopFrame;
class DesktopWindowNative;
class Engine;
class ExperienceShopRepository;
class Messenger;
class OrganizationStore;
class PreferencesStore;
class QVBoxLayout;
class StoreViewModel;
class TarnelAuthRepository;
class TarnelClient;

// One feature view model the composition root may hold. The slot keeps how to dispose of what it
// holds, given when it is filled (where the view model's class is known), so the root disposes
// every slot in its fixed orders without knowing each class.
template <typename T>
class FeatureSlot {
public:
    T* get() const { return guard_ ? held_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

    template <typename U>
    void set(U* viewModel) {
        static_assert(std::is_base_of_v<T, U> && std::is_base_of_v<QObject, U>);
        clear();
        held_ = viewModel;
        guard_ = viewModel;
        dispose_ = [viewModel] { viewModel->dispose(); };
    }
    // Disposes what the slot holds (its late results are dropped) and empties the slot.
    void clear() {
        const std::function<void()> dispose = std::move(dispose_);
        const bool alive = !guard_.isNull();
        held_ = nullptr;
        guard_ = nullptr;
        dispose_ = nullptr;
        if (alive && dispose) {
            dispose();
        }
    }

private:
    T* held_ = nullptr;
    QPointer<QObject> guard_;
    std::function<void()> dispose_;
};

// The permission flags of the feature view models, computed once when they are made; a later
// change of permissions needs a new session. Each is has(p): the set holds p or "*:*:*", except
// that payment verification needs "pay:order:query" itself.
struct FeatureFlags {
    bool warehouse = false;                // the session's warehouse view model
    bool paymentsCanVerify = false;        // "pay:order:query" itself
    bool onlineQuery = false;              // cloud printers and platform orders exist at all
    bool printersCanConfigure = false;     // "movik:online:config"
    bool onlineCanPrint = false;           // "movik:online:print"
    bool onlineCanReport = false;          // "movik:online:report"
    bool receiptPrint = false;             // online query and print: the receipt-print view model
    bool pickupCanQuery = false;           // "trade:order:query"
    bool collectionCanQuery = false;       // "movik:cashier:query"
    bool retailCanSell = false;            // the four selling permissions
    bool retailCanQueryPurchases = false;  // "trade:order:query"
    bool operator==(const FeatureFlags&) const = default;
};
FeatureFlags featureFlagsFor(const Session& session);

// What the composition root takes from its surroundings; tests put their own in.
struct MovikAppServices {
    // The remembered-organisation store (default: the one in the application-data folder).
    std::function<std::shared_ptr<OrganizationStore>()> organizationStore;
    // The preferences of the run, under every write-ahead store (default: the file in the
    // application-data folder). One instance for the whole run.
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<Clock> clock;
    // The window service the frame talks to (default: the process's one).
    DesktopWindowNative* desktop = nullptr;
    // The engine's messenger, over which the tap reader calls the host. Without one every tap
    // call reads as not implemented.
    Messenger* messenger = nullptr;
    // The tap reader of the run (default: one made from the process environment over the
    // messenger).
    std::shared_ptr<AlipayTapReader> tapReader;
};

namespace detail {

// The composition root: makes the back-end clients, the sign-in repository and the
// authentication view model once; whenever the signed-in session changes it disposes every
// feature view model and makes those that live for the session; when a store is chosen it makes
// those that live for the store; and it says which screen is home.
class MovikAppState : public QObject {
    Q_OBJECT
public:
    MovikAppState(AppConfig config, MovikAppServices services, QObject* parent = nullptr);
    ~MovikAppState() override;

    // Makes the clients, the repository and the authentication view model, and starts reading
    // the remembered organisation.
    void start();
    // Disposes every view model and closes both clients; nothing happens from then on.
    void dispose();
    bool isDisposed() const { return disposed_; }

    // Makes the store-scoped view models for `store`; redraws when `rebuild`.
    void select(StoreIdentity store, bool rebuild = true);
    // The store shell's store switch: disposes the store-scoped view models; the chooser is home.
    void switchStore();
    // Sign-out, everywhere.
    void logout();

    const AppConfig& config() const { return config_; }
    const std::shared_ptr<Clock>& clock() const { return services_.clock; }
    const std::shared_ptr<TarnelClient>& client() const { return client_; }
    const std::shared_ptr<TarnelClient>& catalogClient() const { return catalogClient_; }
    const std::shared_ptr<TarnelAuthRepository>& authRepository() const { return authRepository_; }
    AuthViewModel* auth() const;
    const SessionPtr& session() const { return session_; }
    StoreViewModel* store() const;
    const std::shared_ptr<ExperienceShopRepository>& experience() const { return experience_; }
    // The one tap reader of the run; never replaced, never disposed.
    const std::shared_ptr<AlipayTapReader>& tapReader() const { return tapReader_; }
    const std::shared_ptr<PreferencesStore>& preferences() const { return services_.preferences; }
    // The session's payment verification (live sessions).
    PaymentViewModel* payments() const { return payments_.get(); }
    // The flags of the session's feature view models (live sessions).
    const FeatureFlags& flags() const { return flags_; }
    // The scope texts of the persisted stores: base URL | tenant id | operator id (| store id).
    QString operatorScope() const;
    QString storeScope(const QString& storeId) const;

    // What the store shell gets: the view models held and the two actions.
    StoreShellInputs shellInputs();
    bool hasWarehouse() const { return bool(warehouse_); }
    WarehouseViewModel* warehouse() const { return warehouse_.get(); }

signals:
    // The home screen may have to change.
    void redraw();

private:
    // Runs on every change of the authentication view model.
    void sync();
    // Disposes every feature view model (and, when the application closes, the authentication
    // view model after the store's) in the fixed order, and drops the experience shop.
    void disposeAll(bool withAuth);
    void notifyRedraw();

    AppConfig config_;
    MovikAppServices services_;
    bool started_ = false;
    bool disposed_ = false;
    FeatureFlags flags_;

    // The slots, in their order.
    std::shared_ptr<AlipayTapReader> tapReader_;
    std::shared_ptr<TarnelClient> client_;
    std::shared_ptr<TarnelClient> catalogClient_;
    std::shared_ptr<TarnelAuthRepository> authRepository_;
    QPointer<AuthViewModel> auth_;
    QPointer<StoreViewModel> store_;
    FeatureSlot<HospitalAppointmentViewModel> appointments_;
    SessionPtr session_;
    std::shared_ptr<ExperienceShopRepository> experience_;
    FeatureSlot<PaymentViewModel> payments_;
    FeatureSlot<CollectionViewModel> collection_;
    FeatureSlot<RetailViewModel> retail_;
    FeatureSlot<PrescriptionViewModel> prescriptions_;
    FeatureSlot<WarehouseViewModel> warehouse_;
    FeatureSlot<MallPickupViewModel> pickup_;
    FeatureSlot<CloudPrintersViewModel> printers_;
    FeatureSlot<OnlineOrdersViewModel> onlineOrders_;
    FeatureSlot<ReceiptPrintViewModel> receiptPrint_;
};

} // namespace detail

// The application root that the entry point runs with the build's configuration: the whole
// navigation inside one DesktopFrame (signed in exactly while a session exists), with the home
// screen of the composition root: the login page, the store chooser, the warehouse-only workbench
// or the store shell. Sheets open over it, inside the frame.
class MovikApp : public QWidget {
    Q_OBJECT
public:
    enum class Home { login, storeChooser, warehouseWorkbench, storeShell };

    explicit MovikApp(AppConfig config, MovikAppServices services = {}, QWidget* parent = nullptr);
    ~MovikApp() override;

    detail::MovikAppState* state() const { return state_; }
    Home home() const { return home_; }
    QWidget* homeWidget() const { return homeWidget_.data(); }
    DesktopFrame* frame() const { return frame_; }

private:
    void build();
    QWidget* makeHome(Home home);

    detail::MovikAppState* state_;
    DesktopFrame* frame_ = nullptr;
    QWidget* navigator_ = nullptr;
    QVBoxLayout* navigatorLayout_ = nullptr;
    Home home_ = Home::login;
    const void* homeKey_ = nullptr;
    QPointer<QWidget> homeWidget_;
};

// The application's start in the engine's view: the theme and locale, the prepared desktop
// window, MovikApp with the build's configuration, and the window shown after its first frame.
// Null when another workstation of the user is running: the window then only says so, and the
// program ends when it is closed. Throws when the window cannot be prepared.
MovikApp* startMovikApp(Engine* engine);

// What a second start of the workstation shows in its window: that the workstation is already
// open, and a "关闭" that calls `close`.
inline const QString kAlreadyOpenTitle = QStringLiteral("门店工作台已经打开");
inline const QString kAlreadyOpenText =
    QStringLiteral("这台电脑上已有一个门店工作台在运行，请切换到已打开的窗口继续操作。本窗口不读取、不保存任何数据。");
inline const QString kAlreadyOpenClose = QStringLiteral("关闭");
QWidget* workstationAlreadyOpen(std::function<void()> close, QWidget* parent = nullptr);
