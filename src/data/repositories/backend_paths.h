#pragma once

// The back-end operations the application calls, relative to the client's base URL
// (".../admin-api" for the main client, ".../app-api" for the catalogue client).
namespace BackendPath {
// Sign-in and session.
inline constexpr char kTenantIdByName[] = "/system/tenant/get-id-by-name"; // GET
inline constexpr char kLogin[] = "/system/auth/login";                     // POST
inline constexpr char kCreateQrCode[] = "/system/auth/create-qrcode";      // POST
inline constexpr char kQrCodeLogin[] = "/system/auth/qrcode-login";        // POST
inline constexpr char kPermissionInfo[] = "/system/auth/get-permission-info"; // GET
inline constexpr char kContext[] = "/movik/context";                       // GET
inline constexpr char kLogout[] = "/system/auth/logout";                   // POST
inline constexpr char kRefreshToken[] = "/system/auth/refresh-token";      // POST

// Live store snapshot (all GET).
inline constexpr char kHisAppointmentsPage[] = "/movik/his/appointments/page";
inline constexpr char kHisVisitPage[] = "/movik/his/visit/page";
inline constexpr char kDashboard[] = "/movik/dashboard";
inline constexpr char kOrders[] = "/movik/orders";
inline constexpr char kMerchantStaffList[] = "/movik/merchant/staff/list";

// Collection on a back-end order.
inline constexpr char kCashierOrder[] = "/movik/cashier/order";     // GET
inline constexpr char kCashierCollect[] = "/movik/cashier/collect"; // POST

// Counter sale.
inline constexpr char kProductCategoryList[] = "/product/category/list"; // GET
inline constexpr char kProductSpuPage[] = "/product/spu/page";           // GET, catalogue client
inline constexpr char kProductSpuDetail[] = "/product/spu/get-detail";   // GET
inline constexpr char kMemberUserPage[] = "/member/user/page";           // GET
inline constexpr char kCashierQuote[] = "/movik/cashier/quote";          // POST
inline constexpr char kCashierCreateOrder[] = "/movik/cashier/create-order"; // POST
inline constexpr char kCashierCreation[] = "/movik/cashier/creation";    // GET

// Hospital appointments and visits.
inline constexpr char kHisAppointmentsDetail[] = "/movik/his/appointments/detail";       // GET
inline constexpr char kHisOptions[] = "/movik/his/options";                             // GET
inline constexpr char kHisAppointmentsCancel[] = "/movik/his/appointments/cancel";       // POST
inline constexpr char kHisAppointmentsCheckIn[] = "/movik/his/appointments/check-in";    // POST
inline constexpr char kHisTicketLookup[] = "/movik/his/appointments/ticket/lookup";      // POST
inline constexpr char kHisTicketRedeem[] = "/movik/his/appointments/ticket/redeem";      // POST
inline constexpr char kHisAppointmentsVisit[] = "/movik/his/appointments/visit";         // GET
inline constexpr char kHisVisitSummary[] = "/movik/his/visit/summary";                   // GET
inline constexpr char kHisVisitStart[] = "/movik/his/visit/start";                       // POST

// Prescriptions of the live pharmacy (read only).
inline constexpr char kHisPrescriptionsPage[] = "/movik/his/prescriptions/page";     // GET
inline constexpr char kHisPrescriptionsDetail[] = "/movik/his/prescriptions/detail"; // GET

// Member purchase history and payment verification.
inline constexpr char kTradeOrderPage[] = "/trade/order/page"; // GET
inline constexpr char kPayOrderGet[] = "/pay/order/get";       // GET

// Warehouse workspace.
inline constexpr char kWarehouseCatalog[] = "/movik/warehouse/catalog";     // GET
inline constexpr char kWarehouseWorkspace[] = "/movik/warehouse/workspace"; // GET
inline constexpr char kWarehouseDocument[] = "/movik/warehouse/document";   // GET
inline constexpr char kWarehouseAction[] = "/movik/warehouse/action";       // POST
inline constexpr char kWarehouseApproval[] = "/movik/warehouse/approval";   // POST

// Platform orders and cloud print requests.
inline constexpr char kOnlineOrders[] = "/movik/online/orders";           // GET
inline constexpr char kOnlineOrder[] = "/movik/online/order";             // GET
inline constexpr char kOnlineOrderSync[] = "/movik/online/order/sync";    // POST
inline constexpr char kOnlineShip[] = "/movik/online/ship";               // POST
inline constexpr char kOnlineReport[] = "/movik/online/report";           // POST, read only
inline constexpr char kOnlineTasks[] = "/movik/online/tasks";             // GET
inline constexpr char kOnlineDevices[] = "/movik/online/devices";         // GET
inline constexpr char kOnlineTemplates[] = "/movik/online/templates";     // GET
inline constexpr char kOnlinePrint[] = "/movik/online/print";             // POST
inline constexpr char kOnlineTaskSubmit[] = "/movik/online/task/submit";  // POST
inline constexpr char kOnlineTaskRefresh[] = "/movik/online/task/refresh"; // POST, read only

// Cloud printers of the store (the list and templates are above).
inline constexpr char kOnlineDeviceStatus[] = "/movik/online/device/status";     // GET
inline constexpr char kOnlineDeviceBind[] = "/movik/online/device/bind";         // POST
inline constexpr char kOnlineDeviceSettings[] = "/movik/online/device/settings"; // POST

// Mall self pick-up.
inline constexpr char kMallPickupLookup[] = "/movik/mall-pickup/lookup";   // POST, read only
inline constexpr char kMallPickupConfirm[] = "/movik/mall-pickup/confirm"; // POST
} // namespace BackendPath
