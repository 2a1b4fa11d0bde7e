// A login that ends while a sheet is open over a store page (or the warehouse-only workbench).
// For each kind of sheet a page can hold open, the session ends by a 401 (on a write, on a read whose renewal is refused, or on the
// sheet's own request), by a sign-out or by a store switch, each of those two confirmed in a
// sheet stacked over the first. Every time the sheets close with their page, the next home
// shows (the login page with the organisation remembered, or the store chooser), and the
// sanitizers have nothing to report.
//
// The window is the host's: its engine view takes the focus (as the host gives it at start, and
// as Qt hands it back when a focused control goes away), and the sheets are opened with the
// focus resting there, so each one, when it closes, would give the focus back outside the store
// shell that is being torn down.

#include "app_fixture.h"
#include "app_window.h"
#include "retail_paths.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "data/repositories/tarnel_client.h"
#include "data/warehouse/warehouse_json.h"
#include "presentation/auth/viewmodels/auth_view_model.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/collection_page_parts.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/orders/views/mall_pickup_page.h"
#include "presentation/orders/views/online_order_detail.h"
#include "presentation/orders/views/online_orders_page.h"
#include "presentation/orders/views/online_orders_texts.h"
#include "presentation/orders/views/online_print_sheet.h"
#include "presentation/cashier/collection_fixture.h"
#include "presentation/printing/receipt_print_fixture.h"
#include "presentation/printing/views/cloud_printers_panel.h"
#include "presentation/printing/views/cloud_printers_texts.h"
#include "presentation/printing/views/receipt_print_sheet.h"
#include "presentation/printing/views/receipt_print_texts.h"
#include "presentation/reception/hospital_fixture.h"
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "presentation/reception/views/appointment_workbench_texts.h"
#include "presentation/reception/views/hospital_appointment_workbench.h"
#include "presentation/management/views/settings_page.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/views/workspace_pages.h"
#include "presentation/warehouse/views/warehouse_page.h"

#include "core/foundation/detached_task.h"

#include <QLineEdit>
#include <QTabBar>

using namespace app_testing;
using namespace std::chrono_literals;
using testing_support::failureOf;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

const QString kOrganization = QStringLiteral("棠栖宠物");
const QString kPlatformOrder = QStringLiteral("5001");
// Another request of the session: a poll, another page's read or write.
const QString kOtherRequest = QStringLiteral("/movik/other");
const QString kOrders = QString::fromLatin1(BackendPath::kOnlineOrders);
const QString kOrder = QString::fromLatin1(BackendPath::kOnlineOrder);

FakeReply refused() {
    return FakeReply::envelope(401, QStringLiteral("expired"), std::nullopt, 401);
}

Json platformOrder() {
    return Json{{"id", kPlatformOrder.toStdString()}, {"externalOrderId", "MT-1"}, {"channel", "MEITUAN"},
                {"status", "PAID"}, {"syncState", "OK"}, {"paidAt", "2026-03-02 09:30:00"},
                {"paidCent", 4590}, {"refundCent", 0}, {"version", 1}, {"deliveryMode", "PLATFORM"}};
}

// How the session ends while the sheet is open.
enum class Ending {
    writeRefused,     // another write of the session answered 401: the login ends at once
    renewalRefused,   // another read answered 401, and the renewal refused too
    ownRequest,       // the sheet's own request answered 401
    signOut,          // the settings page's sign-out, confirmed in a sheet stacked over it
    storeSwitch,      // the shell's store switch, confirmed in a sheet stacked over it
};

class MovikAppSessionEnd : public WindowedApp<MovikAppTest> {
protected:
    void SetUp() override {
        WindowedApp::SetUp();
        scriptBackend();
        window.resize(1440, 900);
        window.view->setFocusPolicy(Qt::StrongFocus); // as the host's view controller makes it
        openWindow();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void scriptBackend() {
        using namespace receipt_print_testing;
        backend.script(kDevices, {FakeReply::data(devices())});
        backend.script(kTemplates, {FakeReply::data(templates())});
        backend.script(kOrders, {FakeReply::data(Json{{"list", Json::array({platformOrder()})}, {"total", 1}})});
        backend.script(kOrder, {FakeReply::data(Json{{"canShip", true},
                                                     {"order", platformOrder()},
                                                     {"items", Json::array()},
                                                     {"integrationState", "AUTHORIZED"}})});
        backend.script(QString::fromLatin1(BackendPath::kWarehouseCatalog), {FakeReply::data(warehouse_json::catalog())});
        backend.script(QString::fromLatin1(BackendPath::kWarehouseWorkspace), {FakeReply::data(warehouse_json::workspace())});
        backend.script(hospital_testing::kOptions, {FakeReply::data(hospital_testing::options())});
        const Json appointment = hospital_testing::appointmentJson({{"storeId", "11"}});
        backend.script(hospital_testing::kPage, {FakeReply::data(hospital_testing::pageOf(Json::array({appointment}), 1))});
        backend.script(hospital_testing::kDetail, {FakeReply::data(appointment)});
        backend.script(kRetailCategories, {FakeReply::data(Json::array({{{"id", 3}, {"parentId", 0}, {"name", "主粮"}}}))});
        backend.script(kRetailProducts, {FakeReply::data(Json{{"list", Json::array()}, {"total", 0}})});
        backend.script(kRetailQuote, {FakeReply::data(Json{
                                         {"priceCent", 5900},
                                         {"price", {{"payPrice", 5900}, {"totalPrice", 5900}, {"discountPrice", 0},
                                                    {"deliveryPrice", 0}, {"couponPrice", 0}, {"pointPrice", 0},
                                                    {"vipPrice", 0}}},
                                         {"items", Json::array({{{"skuId", "S-1"}, {"count", 1}}})}})});
    }

    StoreShell* shell() const { return home<StoreShell>(); }
    SheetHost* host() const { return app->frame()->findChild<SheetHost*>(); }
    Sheet* top() const { return host() ? host()->top() : nullptr; }
    QWidget* modulePage(ModuleKey module) const { return shell()->workspace()->page(module); }

    // Signed in with every right, in the first of two stores, on `module`.
    void enterStore(ModuleKey module) {
        signIn({QStringLiteral("*:*:*")}, 2);
        state().select(storeNumbered(1));
        settle();
        ASSERT_NE(shell(), nullptr);
        ASSERT_TRUE(spinUntil([&] { return !state().store()->loading(); }));
        shell()->navigate(module);
        settle();
        ASSERT_NE(modulePage(module), nullptr);
    }

    // The sheet `title` on top, once it is there.
    Sheet* expectSheet(const QString& title) {
        spinUntil([&] { return top() && top()->title() == title; }, 5s);
        settle();
        EXPECT_TRUE(top() && top()->title() == title) << title.toStdString();
        return top() && top()->title() == title ? top() : nullptr;
    }
    // The focus rests on the engine's view while the page opens its sheet.
    void restFocusOnTheView() {
        settle();
        window.view->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), window.view);
    }

public:
    // --- the sheets

    CollectionPage* collectionPage(const QString& orderId, bool paid) {
        auto* workspace = qobject_cast<RetailWorkspace*>(modulePage(ModuleKey::cashier));
        workspace->showCollectionTab(true);
        settle();
        collection_testing::OrderReply order{.id = orderId, .storeId = storeNumbered(1).id};
        backend.script(kCashierOrderPath, {paid ? order.paid().reply() : order.reply()});
        runTask(shell()->inputs().collectionViewModel->lookup(orderId));
        restFocusOnTheView();
        return workspace->collectionPage();
    }

    Sheet* openReceiptPrint() {
        CollectionPage* page = collectionPage(collection_testing::kOrderB, true);
        page->actions()->reprintButton()->click();
        return expectSheet(ReceiptPrintSheetText::kCashierTitle);
    }
    // Printer, template and reason chosen, "提交云打印" answered 401.
    void printReceipt(Sheet* sheet) {
        auto* form = qobject_cast<detail::ReceiptPrintForm*>(sheet->content());
        ASSERT_NE(form, nullptr);
        form->chooseDevice(QStringLiteral("D-80"));
        form->chooseTemplate(QStringLiteral("T-80"));
        backend.script(receipt_print_testing::kPrint, {refused()});
        ASSERT_TRUE(form->mainButton()->isEnabled());
        form->mainButton()->click();
    }

    OnlineOrdersPage* platformOrdersPage() {
        auto* workspace = qobject_cast<MallPickupWorkspace*>(modulePage(ModuleKey::orders));
        workspace->tabBar()->setCurrentIndex(2);
        settle();
        auto* page = qobject_cast<OnlineOrdersPage*>(workspace->currentPage());
        OnlineOrdersViewModel* vm = shell()->inputs().onlineOrdersViewModel;
        spinUntil([&] { return vm->orders() && !vm->orders()->isEmpty() && !vm->busy(); });
        runTask(vm->select(vm->orders()->first()));
        restFocusOnTheView();
        return page;
    }
    // With the print request kept from before, so the sheet offers "恢复并查询原打印请求".
    Sheet* openPlatformPrint() {
        PreferencesOnlineAttemptStore records(preferences, state().operatorScope());
        runTask(records.save(storeNumbered(1).id, OnlinePrintAttempt{"pos-00000000000000aa", kPlatformOrder,
                                                                     "D-80", "T-NEW", "NEW", "补打"}));
        platformOrdersPage()->detail()->printButton()->click();
        return expectSheet(OnlineOrdersPageText::kPrintNewTitle);
    }
    void resumePlatformPrint(Sheet* sheet) {
        auto* form = qobject_cast<detail::OnlinePrintForm*>(sheet->content());
        ASSERT_NE(form, nullptr);
        backend.script(receipt_print_testing::kPrint, {refused()});
        ASSERT_EQ(form->mainButton()->spec().label, OnlineOrdersPageText::kResume);
        form->mainButton()->click();
    }
    Sheet* openShip() {
        platformOrdersPage()->detail()->shipButton()->click();
        return expectSheet(OnlineOrdersPageText::kShipTitle);
    }

    Sheet* openCollectConfirmation() {
        collectionPage(collection_testing::kOrderA, false)->actions()->alipayQrButton()->click();
        return expectSheet(CollectionPageText::kConfirmTitle);
    }
    Sheet* openScan() {
        collectionPage(collection_testing::kOrderA, false)->actions()->scanButton()->click();
        return expectSheet(CollectionPageText::kScanPayTitle);
    }

    Sheet* openCreateConfirmation() {
        auto* workspace = qobject_cast<RetailWorkspace*>(modulePage(ModuleKey::cashier));
        RetailViewModel* vm = shell()->inputs().retailViewModel;
        spinUntil([&] { return vm->initialized() && !vm->busy(); });
        const RetailSku sku{QStringLiteral("S-1"), QStringLiteral("默认规格"), QString(), 5900, 5};
        vm->add(RetailProduct{QStringLiteral("31"), QStringLiteral("鸡肉冻干"), QString(), 5900, 12, true, {sku}}, sku);
        vm->chooseMember(RetailMember{QStringLiteral("501"), QStringLiteral("团子妈妈"), QStringLiteral("13800000001")});
        vm->contact(QStringLiteral("13800000001"), QStringLiteral("王女士"), QStringLiteral("到店自提"));
        auto* cart = static_cast<RetailCartPanel*>(workspace->cartSlot());
        cart->checkoutButton()->click(); // the quote
        spinUntil([&] { return vm->canCreate(); });
        restFocusOnTheView();
        cart->checkoutButton()->click();
        return expectSheet(QStringLiteral("确认创建待付款订单"));
    }

    // An account without a store, in the warehouse-only workbench.
    void enterWorkbench() {
        signIn({QStringLiteral("movik:warehouse:query")}, 0);
        ASSERT_EQ(app->home(), MovikApp::Home::warehouseWorkbench);
        ASSERT_TRUE(spinUntil([&] { return state().warehouse()->catalog().has_value(); }));
    }

    Sheet* openWarehouseQuantity() {
        auto* page = app->homeWidget()->findChild<WarehousePage*>();
        restFocusOnTheView();
        runDetached("quantity", page->askQuantity());
        return expectSheet(WarehousePageText::kQuantityTitle);
    }

    Sheet* openAppointmentAction() {
        auto* workbench = qobject_cast<HospitalAppointmentWorkbench*>(modulePage(ModuleKey::appointments));
        HospitalAppointmentViewModel* vm = shell()->inputs().appointmentViewModel;
        spinUntil([&] { return !vm->loading() && !vm->items().isEmpty(); });
        runTask(vm->select(vm->items().first()));
        restFocusOnTheView();
        workbench->openActionDialog(AppointmentAction::checkIn);
        return expectSheet(WorkbenchText::kCheckInTitle);
    }

    Sheet* openPrinterBinding() {
        auto* page = qobject_cast<SettingsPage*>(modulePage(ModuleKey::settings));
        auto* panel = qobject_cast<CloudPrintersPanel*>(page->cloudPrinters());
        restFocusOnTheView();
        panel->addButton()->click();
        return expectSheet(CloudPrintersPanelText::kBindNewTitle);
    }

    // --- the endings

    void refuseAWrite() {
        backend.script(kOtherRequest, {refused()});
        EXPECT_EQ(failureOf(state().client()->request(kOtherRequest, RequestOptions::write(Json::object()))).code(), 401);
    }
    void refuseAReadAndItsRenewal() {
        backend.script(kOtherRequest, {refused()});
        backend.script(collection_testing::kRefreshPath, {refused()});
        EXPECT_EQ(failureOf(state().client()->request(kOtherRequest, RequestOptions::read({}))).code(), 401);
    }
    // Confirms the confirmation `title`, stacked over the sheet that is open.
    void confirmStacked(const QString& title) {
        Sheet* confirmation = expectSheet(title);
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(host()->sheets().size(), 2) << "stacked over the first";
        confirmation->findChild<ActionButton*>(QStringLiteral("confirm-action"))->click();
    }
    void signOutFromSettings() {
        auto* page = qobject_cast<SettingsPage*>(modulePage(ModuleKey::settings));
        page->findChild<ActionButton*>(QStringLiteral("settings-logout"))->click();
        confirmStacked(StoreShellText::kLogoutTitle);
    }
    void switchStore() {
        shell()->switchStore();
        confirmStacked(StoreShellText::kSwitchStore);
    }
};

struct SheetCase {
    const char* name;
    std::optional<ModuleKey> module; // none: the warehouse-only workbench
    Sheet* (MovikAppSessionEnd::*open)();
    Ending ending;
    void (MovikAppSessionEnd::*ownRequest)(Sheet*) = nullptr;
};

} // namespace

TEST_F(MovikAppSessionEnd, EverySheetClosesWithItsPageAndTheNextHomeShows) {
    using F = MovikAppSessionEnd;
    const std::vector<SheetCase> cases{
        {"receipt print", ModuleKey::cashier, &F::openReceiptPrint, Ending::ownRequest, &F::printReceipt},
        {"platform print", ModuleKey::orders, &F::openPlatformPrint, Ending::ownRequest, &F::resumePlatformPrint},
        {"ship", ModuleKey::orders, &F::openShip, Ending::renewalRefused},
        {"collect confirmation", ModuleKey::cashier, &F::openCollectConfirmation, Ending::writeRefused},
        {"create confirmation", ModuleKey::cashier, &F::openCreateConfirmation, Ending::renewalRefused},
        {"scan dialog", ModuleKey::cashier, &F::openScan, Ending::writeRefused},
        {"warehouse quantity", ModuleKey::warehouse, &F::openWarehouseQuantity, Ending::renewalRefused},
        {"warehouse quantity, workbench", std::nullopt, &F::openWarehouseQuantity, Ending::writeRefused},
        {"appointment action", ModuleKey::appointments, &F::openAppointmentAction, Ending::writeRefused},
        {"printer binding, sign-out", ModuleKey::settings, &F::openPrinterBinding, Ending::signOut},
        {"scan dialog, store switch", ModuleKey::cashier, &F::openScan, Ending::storeSwitch},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.module) {
            enterStore(*c.module);
        } else {
            enterWorkbench();
        }
        QPointer<Sheet> sheet = (this->*c.open)();
        ASSERT_FALSE(sheet.isNull());

        switch (c.ending) {
        case Ending::writeRefused:
            refuseAWrite();
            break;
        case Ending::renewalRefused:
            refuseAReadAndItsRenewal();
            break;
        case Ending::ownRequest:
            (this->*c.ownRequest)(sheet);
            break;
        case Ending::signOut:
            signOutFromSettings();
            break;
        case Ending::storeSwitch:
            switchStore();
            break;
        }
        const MovikApp::Home next = c.ending == Ending::storeSwitch ? MovikApp::Home::storeChooser : MovikApp::Home::login;
        ASSERT_TRUE(spinUntil([&] { return app->home() == next; }));
        settle();
        spinFor(50ms); // what the closed sheets' openers still had to do
        settle();

        EXPECT_TRUE(sheet.isNull()) << "the sheet went with its page";
        EXPECT_TRUE(host()->sheets().isEmpty());
        EXPECT_FALSE(host()->isVisible());
        if (next == MovikApp::Home::login) {
            EXPECT_EQ(home<LoginPage>()->organizationField()->text(), kOrganization);
            const bool expired = c.ending != Ending::signOut;
            EXPECT_EQ(state().auth()->error().value_or(QString()), expired ? AuthViewText::kLoginExpired : QString());
        } else {
            state().logout();
            settle();
            ASSERT_EQ(app->home(), MovikApp::Home::login);
        }
    }
}
