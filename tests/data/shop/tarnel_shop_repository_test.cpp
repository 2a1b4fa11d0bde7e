/*
 * Checks how one load builds a store snapshot from five reads: appointments, visits, dashboard,
 * orders and staff. The reads overlap in time; a section that fails puts its reason in unavailable
 * and leaves its fields empty, while the others keep their values. A date out of range is
 * different, as it makes the whole load throw once the other sections have ended. The fixture
 * scripts a good reply for each path and fixes the clock at 2 March 2026, so a test replaces only
 * the replies it is about.
 */
#include "data/dto/hospital_record_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_shop_repository.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>

#include <functional>
#include <stdexcept>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

const QString kAppointments = QString::fromLatin1(BackendPath::kHisAppointmentsPage);
const QString kVisits = QString::fromLatin1(BackendPath::kHisVisitPage);
const QString kDashboard = QString::fromLatin1(BackendPath::kDashboard);
const QString kOrders = QString::fromLatin1(BackendPath::kOrders);
const QString kStaff = QString::fromLatin1(BackendPath::kMerchantStaffList);

// These sections are reported as unavailable even when all five replies are good. They come first
// and in this order, so a load without failures holds exactly seven keys.
const QStringList kFixedKeys{"cashier", "catalog", "customers", "pharmacy", "boarding", "followups", "shift"};

// Joins the keys in the order the map holds them, so one string comparison checks both which keys
// are there and how they are ordered.
std::string keysOf(const StoreSnapshot& snapshot) { return snapshot.unavailable.keys().join(',').toStdString(); }

// Currency and amountUnit have to accompany the price, as a row priced in YUAN fails the section.
// storeId is a parameter because a row from another store must fail it too.
Json appointment(Json storeId = "S-1") {
    return Json{{"id", 9001},          {"storeId", std::move(storeId)},
                {"currency", "CNY"},   {"amountUnit", "CENT"},
                {"petName", "团子"},   {"doctorName", "林医生"},
                {"serviceName", "复诊"}, {"serviceUnit", "次"},
                {"servicePriceCent", 8000}, {"chiefComplaint", "咳嗽"},
                {"startAt", "2026-03-02 09:30"}, {"endAt", "2026-03-02 10:00"},
                {"status", "CHECKED_IN"}, {"source", "MINIAPP"},
                {"paymentMode", "OFFLINE"}, {"paymentStatus", "UNPAID"},
                {"version", 3},        {"visitId", "V-77"}};
}

Json visit() {
    return Json{{"id", "V-77"},        {"doctorId", 31},           {"petId", 501},
                {"petName", "团子"},   {"doctorName", "林医生"},   {"visitDate", "2026-03-02"},
                {"status", "WAITING"}, {"followUpStatus", "NONE"}, {"version", 1},
                {"followUpAt", nullptr}};
}

// payPrice takes any JSON value, so a case can send 129.5 where a whole number of fen is required.
Json order(qint64 status = 30, Json payPrice = 12900) {
    return Json{{"id", "T-1"},          {"no", "NO20260302001"},           {"payTime", 1772415000000LL},
                {"payPrice", std::move(payPrice)}, {"refundPrice", 0}, {"status", status}};
}

// A storeId of 0, sent as a number, marks an account for the whole merchant, while single stores
// have text ids here. Status 0 is shown as on duty and 2 as stopped.
Json staffRow(Json storeId, const char* adminUserId, qint64 status = 0) {
    return Json{{"id", std::string("ST-") + adminUserId},
                {"storeId", std::move(storeId)},
                {"adminUserId", adminUserId},
                {"roleCode", "cashier"},
                {"status", status}};
}

Json appointmentsPage(Json list = Json::array({appointment()})) {
    return Json{{"list", std::move(list)}, {"total", 1}};
}
// WAITING stands before COMPLETED, which sorting by name would reverse, so a snapshot that sorted
// the counts would fail the check on their order.
Json visitsPage() {
    return Json{{"list", Json::array({visit()})}, {"counts", {{"WAITING", 2}, {"COMPLETED", 1}}}, {"total", 3}};
}
Json dashboard() {
    return Json{{"currency", "CNY"},
                {"amountUnit", "CENT"},
                {"commerce", {{"paidAmount", 56800}, {"paidOrders", 7}}},
                {"updatedAt", 1772415000000LL},
                {"metricDescription", "今日实收"}};
}
Json ordersPage() { return Json{{"list", Json::array({order(30), order(50)})}, {"total", 2}}; }
Json staffList() {
    return Json::array({staffRow(0, "101"), staffRow("S-1", "102", 2), staffRow("S-2", "103")});
}

Json without(Json object, const char* key) {
    object.erase(key);
    return object;
}
Json with(Json object, const char* key, Json value) {
    object[key] = std::move(value);
    return object;
}

class ShopRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.script(kAppointments, {FakeReply::data(appointmentsPage())});
        backend.script(kVisits, {FakeReply::data(visitsPage())});
        backend.script(kDashboard, {FakeReply::data(dashboard())});
        backend.script(kOrders, {FakeReply::data(ordersPage())});
        backend.script(kStaff, {FakeReply::data(staffList())});
    }

    // Without a reception day the repository falls back to the date of the fixed clock.
    StoreSnapshotPtr load(std::optional<QString> receptionDay = std::nullopt) {
        return runTask(repository->load(store, std::move(receptionDay)));
    }

    // The client needs the address of backend, and the repository needs the client and the clock,
    // so these members must stay in this order.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 1500ms);
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    std::shared_ptr<TarnelShopRepository> repository = TarnelShopRepository::create(client, clock);
    StoreIdentity store{QStringLiteral("S-1"), QStringLiteral("M-1"), QStringLiteral("云朵店"), QString(), true};
};

// Which sections of a snapshot hold their values.
struct Loaded {
    bool appointments, reception, reports, orders, team;
};
// A flag is true only when all the tested fields of its section are filled, which works because
// the good replies have no empty lists or texts. A false flag says only that something is missing,
// so half-filled sections need a check of their own.
Loaded loadedOf(const StoreSnapshot& snapshot) {
    return Loaded{!snapshot.hospitalAppointments.isEmpty() && snapshot.appointmentTotal.has_value(),
                  !snapshot.queue.isEmpty() && !snapshot.visitCounts.isEmpty() && snapshot.visitTotal.has_value(),
                  snapshot.paidAmount.has_value() && snapshot.paidOrders.has_value() &&
                      !snapshot.metricDescription.isEmpty(),
                  !snapshot.orders.isEmpty(), !snapshot.staff.isEmpty()};
}

} // namespace

TEST_F(ShopRepositoryTest, AllSectionsReadIntoTheSnapshot) {
    const StoreSnapshotPtr snapshot = load();

    EXPECT_EQ(snapshot->unavailable.keys(), kFixedKeys);
    EXPECT_EQ(*snapshot->unavailable.value("shift"), QStringLiteral("本店尚未配置收银设备与班次。"));
    EXPECT_EQ(*snapshot->unavailable.value("cashier"), QStringLiteral("门店收款服务尚未开通，请联系管理员完成配置。"));
    EXPECT_TRUE(snapshot->products.isEmpty() && snapshot->customers.isEmpty() && snapshot->pets.isEmpty() &&
                snapshot->visits.isEmpty() && snapshot->cages.isEmpty() && snapshot->followUps.isEmpty() &&
                snapshot->pharmacyTasks.isEmpty());

    ASSERT_EQ(snapshot->hospitalAppointments.size(), 1);
    const HospitalAppointment& appointment = snapshot->hospitalAppointments.first();
    EXPECT_EQ(appointment.id, QStringLiteral("9001"));
    EXPECT_EQ(appointment.visitId, QStringLiteral("V-77"));
    EXPECT_EQ(appointment.servicePriceCent, 8000);
    EXPECT_EQ(snapshot->appointmentTotal, 1);

    ASSERT_EQ(snapshot->queue.size(), 1);
    EXPECT_EQ(snapshot->queue.first().doctorId, QStringLiteral("31"));
    EXPECT_FALSE(snapshot->queue.first().followUpAt.has_value());
    EXPECT_EQ(snapshot->visitCounts.keys(), (QStringList{"WAITING", "COMPLETED"})) << "the reply's order";
    EXPECT_EQ(*snapshot->visitCounts.value("WAITING"), 2);
    EXPECT_EQ(snapshot->visitTotal, 3);

    EXPECT_EQ(snapshot->paidAmount, 56800);
    EXPECT_EQ(snapshot->paidOrders, 7);
    EXPECT_EQ(snapshot->metricDescription, QStringLiteral("今日实收"));

    ASSERT_EQ(snapshot->orders.size(), 2);
    const SaleOrder& first = snapshot->orders.first();
    EXPECT_EQ(first.no, QStringLiteral("NO20260302001"));
    EXPECT_EQ(first.statusText, QStringLiteral("已完成"));
    // Code 50 has no label, yet the order still loads and shows the number. An unknown status must
    // not cost the store its whole order list.
    EXPECT_EQ(snapshot->orders.at(1).statusText, QStringLiteral("未知状态（50）"));
    // The reply to the list read names no customer and no way of payment, so both show a dash, and
    // the order is marked as not detailed because it has no lines.
    EXPECT_EQ(first.customerName, QStringLiteral("—"));
    EXPECT_EQ(first.paymentLabel, QStringLiteral("—"));
    EXPECT_EQ(first.payTime, QDateTime::fromMSecsSinceEpoch(1772415000000LL).toLocalTime());
    EXPECT_EQ(first.payTime.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(first.payPrice, 12900);
    EXPECT_FALSE(first.detailed);
    EXPECT_TRUE(first.lines.isEmpty());

    // The merchant-wide account (store id 0 as an integer) and this store's; not another store's.
    ASSERT_EQ(snapshot->staff.size(), 2);
    // The staff rows hold no name or department, so the name is made from adminUserId and the
    // department is a dash.
    EXPECT_EQ(snapshot->staff.at(0).name, QStringLiteral("账号 101"));
    EXPECT_EQ(snapshot->staff.at(0).status, QStringLiteral("在岗"));
    EXPECT_EQ(snapshot->staff.at(0).department, QStringLiteral("—"));
    EXPECT_EQ(snapshot->staff.at(1).adminUserId, QStringLiteral("102"));
    EXPECT_EQ(snapshot->staff.at(1).status, QStringLiteral("停用"));
}

TEST_F(ShopRepositoryTest, ClinicSectionsFollowTheReceptionDayAndTheOthersToday) {
    load(QStringLiteral("2026-03-01"));

    // Also checks that one load asks for a path once, by GET. EXPECT_EQ does not stop the test, so
    // the empty list has to be handled here before front() is called on it.
    const auto rawQuery = [this](const QString& path) {
        const auto requests = backend.requestsTo(path);
        EXPECT_EQ(requests.size(), 1u) << path.toStdString();
        EXPECT_EQ(requests.empty() ? QByteArray() : requests.front().method, QByteArray("GET"));
        return requests.empty() ? QByteArray() : requests.front().rawQuery;
    };
    // The reception day is sent as both begin and end, which makes a range of one day. Dashboard
    // and orders stay on the clock's 2 March whatever day is being looked at. Staff is asked for
    // by merchant alone, which is why rows of other stores come back and have to be filtered.
    EXPECT_EQ(rawQuery(kAppointments), "storeId=S-1&begin=2026-03-01&end=2026-03-01&pageNo=1&pageSize=100");
    EXPECT_EQ(rawQuery(kVisits), "storeId=S-1&date=2026-03-01&pageNo=1&pageSize=100");
    EXPECT_EQ(rawQuery(kDashboard), "merchantId=M-1&storeId=S-1&begin=2026-03-02&end=2026-03-02");
    EXPECT_EQ(rawQuery(kOrders), "merchantId=M-1&storeId=S-1&begin=2026-03-02&end=2026-03-02&pageNo=1&pageSize=50");
    EXPECT_EQ(rawQuery(kStaff), "merchantId=M-1");

    backend.script(kAppointments, {FakeReply::data(appointmentsPage())});
    load();
    EXPECT_EQ(backend.requestsTo(kAppointments).back().queryValue("begin"), QStringLiteral("2026-03-02"));
}

TEST_F(ShopRepositoryTest, AFailingSectionRecordsItsReasonWhileTheOthersStand) {
    struct Case {
        const char* what;
        QString path;
        FakeReply reply;
        const char* key;
        QString reason;
    };
    // One bad row fails its whole section, even when the row before it is good, as with the second
    // appointment from S-2. Staff rows are parsed before other stores are filtered out, so a
    // missing roleCode on the S-9 row costs this store its team list. The late orders reply takes
    // 4 s against a client limit of 1500 ms. The smallest refused amount is one fen past the
    // ceiling.
    const std::vector<Case> cases{
        {"appointment priced in yuan", kAppointments,
         FakeReply::data(appointmentsPage(Json::array({with(appointment(), "amountUnit", "YUAN")}))), "appointments",
         kAppointmentAmountUnitUnknown},
        {"appointment of another store", kAppointments,
         FakeReply::data(appointmentsPage(Json::array({appointment(), appointment("S-2")}))), "appointments",
         kAppointmentStoreMismatch},
        {"appointment total missing", kAppointments, FakeReply::data(without(appointmentsPage(), "total")),
         "appointments", kContractNumberMissing},
        {"visit total as text", kVisits, FakeReply::data(with(visitsPage(), "total", "3")), "reception",
         kContractNumberMissing},
        {"visit count as a real number", kVisits,
         FakeReply::data(with(visitsPage(), "counts", Json{{"WAITING", 2.5}})), "reception", kContractNumberMissing},
        {"visit row without pet name", kVisits,
         FakeReply::data(with(visitsPage(), "list", Json::array({without(visit(), "petName")}))), "reception",
         kContractTextMissing},
        {"visit list not a list", kVisits, FakeReply::data(with(visitsPage(), "list", Json::object())), "reception",
         kContractListMissing},
        {"dashboard in dollars", kDashboard, FakeReply::data(with(dashboard(), "currency", "USD")), "reports",
         ShopText::kDashboardUnitUnknown},
        {"dashboard without description", kDashboard, FakeReply::data(without(dashboard(), "metricDescription")),
         "reports", kContractTextMissing},
        {"dashboard not an object", kDashboard, FakeReply::data(Json::array()), "reports", kContractNotObject},
        {"order paid in a real number", kOrders,
         FakeReply::data(Json{{"list", Json::array({order(30), order(30, 129.5)})}}), "orders",
         kContractNumberMissing},
        {"order paid past the ceiling", kOrders,
         FakeReply::data(Json{{"list", Json::array({order(30, kAmountCeilingFen), order(30, kAmountCeilingFen + 1)})}}),
         "orders", kContractNumberMissing},
        {"order refund negative", kOrders, FakeReply::data(Json{{"list", Json::array({with(order(), "refundPrice", -1)})}}),
         "orders", kContractNumberMissing},
        {"dashboard amount past the ceiling", kDashboard,
         FakeReply::data(with(dashboard(), "commerce", Json{{"paidAmount", kAmountCeilingFen + 1}, {"paidOrders", 7}})),
         "reports", kContractNumberMissing},
        {"appointment priced past the ceiling", kAppointments,
         FakeReply::data(appointmentsPage(Json::array({with(appointment(), "servicePriceCent", -kAmountCeilingFen - 1)}))),
         "appointments", kContractNumberMissing},
        {"order without id", kOrders, FakeReply::data(Json{{"list", Json::array({without(order(), "id")})}}),
         "orders", kContractIdMissing},
        {"orders read timed out", kOrders, FakeReply::data(ordersPage()).after(4s), "orders",
         ClientText::kTimeoutSafe},
        {"staff forbidden", kStaff, FakeReply::raw(403, "{}"), "team", ClientText::kForbidden},
        {"staff row of another store without role", kStaff,
         FakeReply::data(Json::array({staffRow("S-1", "102"), without(staffRow("S-9", "109"), "roleCode")})), "team",
         kContractTextMissing},
        {"staff reply not a list", kStaff, FakeReply::data(Json::object()), "team", kContractListMissing},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Restores all five good replies, because the case before left its bad one on its path and
        // would spoil this case as well.
        SetUp();
        backend.script(testCase.path, {testCase.reply});

        const StoreSnapshotPtr snapshot = load();

        // The failed key follows the seven fixed ones, and no other section may have been drawn
        // in.
        EXPECT_EQ(snapshot->unavailable.keys(), QStringList(kFixedKeys) << testCase.key);
        EXPECT_EQ(snapshot->unavailable.value(testCase.key), testCase.reason);
        const Loaded loaded = loadedOf(*snapshot);
        const QString failed = QString::fromLatin1(testCase.key);
        EXPECT_EQ(loaded.appointments, failed != "appointments");
        EXPECT_EQ(loaded.reception, failed != "reception");
        EXPECT_EQ(loaded.reports, failed != "reports");
        EXPECT_EQ(loaded.orders, failed != "orders");
        EXPECT_EQ(loaded.team, failed != "team");
        // When only the total is bad, the rows and counts were readable and could have been stored
        // already. The flag from loadedOf would not show that, since one missing field is enough
        // to turn it false.
        if (failed == "reception") {
            EXPECT_TRUE(snapshot->queue.isEmpty() && snapshot->visitCounts.isEmpty() && !snapshot->visitTotal);
        }
        // With only metricDescription missing both figures are valid, but they must stay unset all
        // the same.
        if (failed == "reports") {
            EXPECT_FALSE(snapshot->paidAmount.has_value() || snapshot->paidOrders.has_value());
        }
    }
}

TEST_F(ShopRepositoryTest, ReasonsFollowTheOrderInWhichSectionsEnd) {
    // The staff reply comes at once, the dashboard after 200 ms and the appointments after 400 ms,
    // so the reasons must appear as team, reports, appointments. Reads made one after another, or
    // reasons added in a fixed order, would give another sequence. The delays stay well below the
    // client's 1500 ms, so none of them turns into a timeout.
    backend.script(kAppointments, {FakeReply::raw(404, "{}").after(400ms)});
    backend.script(kStaff, {FakeReply::raw(403, "{}")});
    backend.script(kDashboard, {FakeReply::raw(502, "").after(200ms)});

    const StoreSnapshotPtr snapshot = load();

    EXPECT_EQ(keysOf(*snapshot), (kFixedKeys + QStringList{"team", "reports", "appointments"}).join(',').toStdString());
    EXPECT_EQ(snapshot->unavailable.value("reports"), ClientText::kServerBusySafe);
    EXPECT_EQ(snapshot->unavailable.value("appointments"), ClientText::kNotFound);
    EXPECT_EQ(loadedOf(*snapshot).reception, true);
    EXPECT_EQ(loadedOf(*snapshot).orders, true);
}

TEST_F(ShopRepositoryTest, UnreachableBackEndStillGivesASnapshot) {
    // Listening on port 0 lets the system pick a free port. Closing the server again leaves an
    // address that nobody answers, so the reads fail in transport and not with an HTTP status.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    auto nowhere = TarnelClient::create(QStringLiteral("http://127.0.0.1:%1/admin-api").arg(closedPort), 3s);

    const StoreSnapshotPtr snapshot = runTask(TarnelShopRepository::create(nowhere, clock)->load(store));

    const QStringList keys = snapshot->unavailable.keys();
    ASSERT_EQ(keys.size(), 12);
    EXPECT_EQ(keys.mid(0, 7), kFixedKeys);
    // The five reads end in no fixed order here, so their keys are compared as a set. Together
    // with the seven fixed keys they make the twelve counted above.
    const QStringList failed = keys.mid(7);
    EXPECT_EQ(QSet<QString>(failed.begin(), failed.end()),
              (QSet<QString>{"appointments", "reception", "reports", "orders", "team"}));
    for (const QString& key : failed) {
        EXPECT_EQ(snapshot->unavailable.value(key), ClientText::kTransportSafe) << key.toStdString();
    }
    const Loaded loaded = loadedOf(*snapshot);
    EXPECT_FALSE(loaded.appointments || loaded.reception || loaded.reports || loaded.orders || loaded.team);
}

TEST_F(ShopRepositoryTest, ADateBeyondRangeFailsTheLoadOnceEverySectionHasEnded) {
    backend.script(kOrders, {FakeReply::data(Json{{"list", Json::array({with(order(), "payTime", 8640000000000001LL)})}})});
    // Staff is still 300 ms away when the orders reply turns out bad. If the load threw at that
    // moment, the elapsed time would fall short of 300 ms.
    backend.script(kStaff, {FakeReply::data(staffList()).after(300ms)});

    QElapsedTimer elapsed;
    elapsed.start();
    // The exception reaches the caller and is not turned into a reason under orders, so there is
    // no snapshot at all in this case.
    EXPECT_THROW(load(), std::out_of_range);
    EXPECT_GE(elapsed.elapsed(), 300) << "the load waits for the slow section";

    // This is 100,000,000 days of 86,400,000 ms, one millisecond less than the refused value. The
    // reply has no total, which the orders section does not ask for.
    backend.script(kOrders, {FakeReply::data(Json{{"list", Json::array({with(order(), "payTime", 8640000000000000LL)})}})});
    backend.script(kStaff, {FakeReply::data(staffList())});
    EXPECT_EQ(load()->orders.size(), 1) << "the edge of the range is still a date";
}

TEST_F(ShopRepositoryTest, ALoadKeepsTheRepositoryAlive) {
    QCoro::Task<StoreSnapshotPtr> loading = repository->load(store);
    // Drops the fixture's reference before the load is awaited. The task has to hold one of its
    // own, or the code that resumes after the replies would work on a destroyed repository. Seven
    // keys at the end mean that all five sections still succeeded.
    repository.reset();
    EXPECT_EQ(runTask(std::move(loading))->unavailable.size(), 7);
}

TEST(ShopOrderStatus, LabelsEveryCode) {
    // A code between two known ones, such as 5, and one below zero both get the unknown label with
    // their number kept, so nothing is rounded to a neighbouring state.
    const std::vector<std::pair<qint64, QString>> cases{
        {0, "待支付"}, {10, "待发货"}, {20, "已发货"}, {30, "已完成"}, {40, "已取消"}, {-1, "未知状态（-1）"}, {5, "未知状态（5）"}};
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(TarnelShopRepository::orderStatusText(code), text) << code;
    }
}
