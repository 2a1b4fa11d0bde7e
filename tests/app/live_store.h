/*
 * Fills the fake back end with replies that agree with each other, so that several pages of the
 * signed-in app have data at once. One function scripts the retail catalogue, builds most row
 * lists in a single loop of six, and then ties the lists to their paths; the plain store orders
 * come last, from a loop of their own. Rows refer to each other by id (store 11, doctor 31,
 * warehouse W-1), so changing one means changing its partners. Signing in is not scripted here;
 * scriptAccount does that.
 */
#pragma once

// A live store on the fake back end with a few of everything: the counter sale's catalogue,
// appointments, the outpatient queue, prescriptions, a warehouse with documents, platform and
// store orders, staff and the dashboard.

#include "app_fixture.h"
#include "retail_catalogue.h"

#include "data/repositories/backend_paths.h"

namespace app_testing {

inline void scriptLiveStore(FakeBackend& backend) {
    scriptRetailCatalogue(backend);
    // Both arrays are indexed by the loop below and need an entry for each of its six rows.
    const char* pets[] = {"布丁", "团子", "可乐", "米粒", "豆豆", "雪球"};
    const char* states[] = {"CONFIRMED", "CHECKED_IN", "HOLD", "CONFIRMED", "CANCELLED", "NO_SHOW"};
    Json appointments = Json::array();
    Json visits = Json::array();
    Json prescriptions = Json::array();
    Json documents = Json::array();
    Json onlineOrders = Json::array();
    Json staff = Json::array();
    for (int i = 0; i < 6; ++i) {
        // A single digit, glued into ids and times: i = 3 gives an appointment from 13:30 to 13:59
        // and the visit V-73. Beyond i = 9 the times would no longer be valid.
        const std::string n = std::to_string(i);
        // Only row 1, the checked-in one, has a visit: its visitId V-71 is the id of the second
        // visit below, for the same pet. Wrapping both branches in Json gives the conditional one
        // type.
        appointments.push_back(Json{{"id", 9001 + i},
                                    {"storeId", "11"},
                                    {"currency", "CNY"},
                                    {"amountUnit", "CENT"},
                                    {"petName", pets[i]},
                                    {"doctorName", "林医生"},
                                    {"serviceName", "内科复诊"},
                                    {"serviceUnit", "次"},
                                    {"servicePriceCent", 8000},
                                    {"chiefComplaint", "咳嗽三天，食欲下降"},
                                    {"startAt", "2026-03-02 1" + n + ":30"},
                                    {"endAt", "2026-03-02 1" + n + ":59"},
                                    {"status", states[i]},
                                    {"source", "MINIAPP"},
                                    {"paymentMode", "AT_STORE"},
                                    {"paymentStatus", "NOT_REQUESTED"},
                                    {"version", 3},
                                    {"visitId", i == 1 ? Json("V-7" + n) : Json(nullptr)},
                                    {"closedReason", ""}});
        // The six visits are all waiting, which the WAITING count of 6 in the reply below has to
        // match. Their doctorId 31 is also the operator and the one doctor in the options reply.
        visits.push_back(Json{{"id", "V-7" + n},
                              {"doctorId", 31},
                              {"petId", 501 + i},
                              {"petName", pets[i]},
                              {"doctorName", "林医生"},
                              {"visitDate", "2026-03-02"},
                              {"status", "WAITING"},
                              {"followUpStatus", "NONE"},
                              {"version", 1},
                              {"followUpAt", nullptr}});
        // visitId runs from 7000 to 7005 and so matches none of the V-7x visits above.
        prescriptions.push_back(Json{{"id", std::to_string(501 + i)},
                                     {"storeId", "11"},
                                     {"visitId", "700" + n},
                                     {"status", "APPROVED"},
                                     {"revision", 2}});
        // Even rows are SHIP and odd ones RECEIVE, three of each, in the warehouse that the
        // warehouse catalogue reply names.
        documents.push_back(Json{{"id", "D-" + n},
                                 {"warehouseId", "W-1"},
                                 {"type", i % 2 ? "RECEIVE" : "SHIP"},
                                 {"state", "READY"},
                                 {"version", 3},
                                 {"reason", "门店补货"}});
        // paidCent climbs by 100 a row, from 4590 to 5090, so an order can be told apart by its
        // amount.
        onlineOrders.push_back(Json{{"id", std::to_string(1001 + i)},
                                    {"externalOrderId", "MT-2026-100" + n},
                                    {"channel", "MEITUAN"},
                                    {"status", "PAID"},
                                    {"syncState", "OK"},
                                    {"paidAt", "2026-03-02 10:05:12"},
                                    {"paidCent", 4590 + i * 100},
                                    {"refundCent", 0},
                                    {"version", 3},
                                    {"deliveryMode", "MERCHANT"}});
        // Store 11 is the first store that scriptAccount hands out; adminUserId runs from 100 to
        // 105.
        staff.push_back(Json{{"id", "ST-10" + n},
                             {"storeId", "11"},
                             {"adminUserId", "10" + n},
                             {"roleCode", "cashier"},
                             {"status", 0}});
    }
    const auto at = [](const char* path) {
        return QString::fromLatin1(path);
    };
    backend.script(at(BackendPath::kHisAppointmentsPage),
                   {FakeReply::data(Json{{"list", appointments}, {"total", 6}})});
    backend.script(at(BackendPath::kHisVisitPage),
                   {FakeReply::data(Json{{"list", visits}, {"counts", {{"WAITING", 6}}}, {"total", 6}})});
    backend.script(at(BackendPath::kHisOptions),
                   {FakeReply::data(Json{{"canManage", true},
                                         {"operatorId", 31},
                                         {"clinical", true},
                                         {"doctors", Json::array({Json{{"id", 31}}})}})});
    backend.script(at(BackendPath::kHisPrescriptionsPage),
                   {FakeReply::data(Json{{"list", prescriptions}, {"total", 6}})});
    backend.script(
        at(BackendPath::kWarehouseCatalog),
        {FakeReply::data(
            Json{{"capabilities", {{"operate", true}, {"verify", true}, {"approve", true}}},
                 {"warehouses", Json::array({Json{{"warehouseId", "W-1"}, {"name", "城东中心仓"}}})}})});
    backend.script(at(BackendPath::kWarehouseWorkspace), {FakeReply::data(Json{{"documents", documents}})});
    // The total of 45 is larger than the six rows sent, so the reply reads as one page of a longer
    // list.
    backend.script(at(BackendPath::kOnlineOrders),
                   {FakeReply::data(Json{{"list", onlineOrders}, {"total", 45}})});
    backend.script(at(BackendPath::kOnlineDevices), {FakeReply::data(Json::array())});
    backend.script(at(BackendPath::kOnlineTemplates), {FakeReply::data(Json::array())});
    // This list is the payload itself, not wrapped in an object with a list and a total.
    backend.script(at(BackendPath::kMerchantStaffList), {FakeReply::data(staff)});
    // Amounts are in cents: a paidAmount of 56800 is 568.00 yuan.
    backend.script(at(BackendPath::kDashboard),
                   {FakeReply::data(Json{{"currency", "CNY"},
                                         {"amountUnit", "CENT"},
                                         {"commerce", {{"paidAmount", 56800}, {"paidOrders", 7}}},
                                         {"updatedAt", 1772415000000LL},
                                         {"metricDescription", "今日实收，按支付时间统计"}})});
    Json storeOrders = Json::array();
    for (int i = 0; i < 6; ++i) {
        // payPrice goes from 12900 to 13400, while payTime is the same in all six rows and equals
        // the dashboard's updatedAt.
        storeOrders.push_back(Json{{"id", "T-" + std::to_string(i)},
                                   {"no", "NO2026030200" + std::to_string(i)},
                                   {"payTime", 1772415000000LL},
                                   {"payPrice", 12900 + i * 100},
                                   {"refundPrice", 0},
                                   {"status", 30}});
    }
    backend.script(at(BackendPath::kOrders), {FakeReply::data(Json{{"list", storeOrders}, {"total", 6}})});
}

} // namespace app_testing
