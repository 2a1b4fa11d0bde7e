/*
 * Builds one store snapshot from five back-end replies that are fetched side by side. load() fills
 * a shared LoadState with the dates, the query and the fixed reasons, then starts one runSection()
 * per reply; each awaits its request and hands the JSON to its reader, which stores the values in
 * the state. runSection() turns errors into entries of that state, so load() can wait for all
 * five, rethrow a kept error if there is one, and only then move the values into the snapshot.
 */
#include "data/repositories/tarnel_shop_repository.h"

#include "core/foundation/money.h"
#include "data/dto/hospital_record_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "domain/entities/module_key.h"

#include <QDateTime>

#include <exception>
#include <stdexcept>
#include <utility>

namespace {

// The values one load works on. Each section writes only its own values, and only once its whole
// reply has been read; all of them add to `unavailable`, in the order in which they end.
struct LoadState {
    StoreIdentity store;
    // Fixed once at the start, so the sections agree on the date even if midnight passes during
    // the load.
    QString today;
    QString clinicDay;
    QueryItems baseQuery;

    InsertionOrderedMap<QString> unavailable;
    // Empty until the dashboard was read, which keeps a figure that could not be fetched apart
    // from a real 0.
    std::optional<qint64> paidAmount;
    std::optional<qint64> paidOrders;
    QString metricDescription;
    QList<SaleOrder> orders;
    QList<StaffMember> staff;
    QList<HospitalQueueEntry> queue;
    InsertionOrderedMap<qint64> visitCounts;
    std::optional<qint64> visitTotal;
    QList<HospitalAppointment> hospitalAppointments;
    std::optional<qint64> appointmentTotal;

    // The first error of a section that was not an AppFailure; it fails the load.
    std::exception_ptr firstError;
};

constexpr qint64 kLargestDateMs = 8'640'000'000'000'000;

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// Milliseconds since the epoch as a local date-time. A value beyond the representable range of a
// date is not a reply the sections know how to handle: it fails the whole load.
QDateTime localTimeOfEpochMs(qint64 ms) {
    // Both limits themselves pass. std::out_of_range is no AppFailure, so runSection() keeps it as
    // firstError instead of recording a reason for one module.
    if (ms > kLargestDateMs || ms < -kLargestDateMs) {
        throw std::out_of_range("date beyond the representable range");
    }
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// Takes the query by value, so baseQuery stays as it was for the next section. merchantId, storeId
// plus begin, end gives four items in that order.
QueryItems withItems(QueryItems query, std::initializer_list<std::pair<QString, QString>> more) {
    for (const auto& item : more) {
        query.push_back(item);
    }
    return query;
}

// Reads one section's reply into the state; throws AppFailure at the first field that fails.
using SectionReader = void (*)(const Json& data, LoadState& state);

// Every element of a list read in order; the first that fails fails them all.
template <typename Read> auto readRows(const Json& list, Read read) {
    QList<decltype(read(list))> rows;
    rows.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& element : list) {
        rows.append(read(element));
    }
    return rows;
}

void readAppointments(const Json& data, LoadState& state) {
    const Json& page = objectValue(data);
    const QString& storeId = state.store.id;
    QList<HospitalAppointment> appointments =
        readRows(listValue(page, "list"),
                 [&storeId](const Json& element) { return lenientHospitalAppointment(element, storeId); });
    // Read before anything is stored, so a bad total leaves the list empty too. It may exceed the
    // list, for which up to 100 rows are requested.
    const qint64 total = intValue(page, "total");
    state.hospitalAppointments = std::move(appointments);
    state.appointmentTotal = total;
}

void readVisits(const Json& data, LoadState& state) {
    const Json& page = objectValue(data);
    QList<HospitalQueueEntry> queue = readRows(listValue(page, "list"), hospitalQueueEntry);
    InsertionOrderedMap<qint64> counts;
    for (const auto& [key, value] : objectValue(page, "counts").items()) {
        counts.insert(fromUtf8(key), intValue(value));
    }
    // The last read that can fail; after it the three values are stored together.
    const qint64 total = intValue(page, "total");
    state.queue = std::move(queue);
    state.visitCounts = std::move(counts);
    state.visitTotal = total;
}

void readDashboard(const Json& data, LoadState& state) {
    const Json& dashboard = objectValue(data);
    // Comes first because amounts are kept as bare integers: 1250 means 12.50 yuan only while the
    // unit is CENT. Another currency or unit fails the section before a figure is read.
    if (fieldOf(dashboard, "currency") != "CNY" || fieldOf(dashboard, "amountUnit") != "CENT") {
        throw AppFailure(ShopText::kDashboardUnitUnknown);
    }
    const Json& commerce = objectValue(dashboard, "commerce");
    const qint64 paidAmount = amountValue(commerce, "paidAmount");
    const qint64 paidOrders = intValue(commerce, "paidOrders");
    // Checked as part of the contract; the snapshot does not carry it.
    localTimeOfEpochMs(intValue(dashboard, "updatedAt"));
    const QString description = textValue(dashboard, "metricDescription");
    state.paidAmount = paidAmount;
    state.paidOrders = paidOrders;
    state.metricDescription = description;
}

// Customer and payment label are not read from the row but set to a dash, and detailed is false to
// mark the order as incomplete.
SaleOrder readOrder(const Json& element) {
    const Json& object = objectValue(element);
    SaleOrder order;
    order.id = idValue(object, "id");
    order.no = textValue(object, "no");
    // Converted only after the other fields were read, so a bad field ends just this section
    // before a time out of range can fail the whole load.
    const qint64 payTime = intValue(object, "payTime");
    order.payPrice = amountValue(object, "payPrice");
    order.refundPrice = amountValue(object, "refundPrice");
    const qint64 status = intValue(object, "status");
    order.customerName = QStringLiteral("—");
    order.statusText = TarnelShopRepository::orderStatusText(status);
    order.paymentLabel = QStringLiteral("—");
    order.payTime = localTimeOfEpochMs(payTime);
    order.detailed = false;
    return order;
}

// Unlike the visits and appointments, no total is read. The request asks for 50 rows, so a full
// list does not tell whether today had more orders.
void readOrders(const Json& data, LoadState& state) {
    // Only a list whose every order was read replaces the empty one.
    state.orders = readRows(listValue(objectValue(data), "list"), readOrder);
}

void readStaff(const Json& data, LoadState& state) {
    QList<StaffMember> staff;
    for (const Json& element : listValue(data)) {
        // Every row is read, whichever store it belongs to, so a malformed row fails the section.
        const Json& object = objectValue(element);
        // For store 7, rows of the stores 0, 7 and 9 are all read, and the first two are kept.
        const QString scope = idValue(object, "storeId");
        StaffMember person;
        person.id = idValue(object, "id");
        person.adminUserId = idValue(object, "adminUserId");
        person.roleCode = textValue(object, "roleCode");
        const qint64 status = intValue(object, "status");
        // No name is read from the row; the account id stands in for it, as in "账号 42".
        person.name = QStringLiteral("账号 ") + person.adminUserId;
        person.department = QStringLiteral("—");
        person.status = status == 0 ? QStringLiteral("在岗") : QStringLiteral("停用");
        // "0" is a merchant-wide account.
        if (scope == QStringLiteral("0") || scope == state.store.id) {
            staff.append(std::move(person));
        }
    }
    state.staff = std::move(staff);
}

// Runs one section to its end. It never throws: an AppFailure becomes the module's unavailable
// reason, and the first other error is kept for the load to rethrow.
QCoro::Task<void> runSection(std::shared_ptr<TarnelClient> client, std::shared_ptr<LoadState> state,
                             ModuleKey module, QString path, QueryItems query, SectionReader read) {
    // The try covers the request, the wait and the reader. The parameters are values or shared
    // pointers, so they live in the coroutine frame across the wait.
    try {
        QCoro::Task<Json> reading = client->request(std::move(path), RequestOptions::read(std::move(query)));
        const Json data = co_await std::move(reading);
        read(data, *state);
    } catch (const AppFailure& failure) {
        // The five section modules differ from the seven that load() fills in beforehand, so no
        // reason replaces another.
        state->unavailable.insert(name(module), failure.message());
    } catch (...) {
        if (!state->firstError) {
            state->firstError = std::current_exception();
        }
    }
}

} // namespace

TarnelShopRepository::TarnelShopRepository(std::shared_ptr<TarnelClient> client, std::shared_ptr<Clock> clock)
    : client_(std::move(client)), clock_(std::move(clock)) {}

QString TarnelShopRepository::orderStatusText(qint64 status) {
    switch (status) {
    case 0:
        return QStringLiteral("待支付");
    case 10:
        return QStringLiteral("待发货");
    case 20:
        return QStringLiteral("已发货");
    case 30:
        return QStringLiteral("已完成");
    case 40:
        return QStringLiteral("已取消");
    // An unknown code is no failure: 25 gives "未知状态（25）" and the order stays in the list.
    default:
        return QStringLiteral("未知状态（") + QString::number(status) + QStringLiteral("）");
    }
}

QCoro::Task<StoreSnapshotPtr> TarnelShopRepository::load(StoreIdentity store,
                                                         std::optional<QString> receptionDay) {
    auto self = shared_from_this();
    auto client = client_;

    // Shared by load() and the sections and written without a lock, so the sections must resume on
    // one thread.
    auto state = std::make_shared<LoadState>();
    state->store = store;
    state->today = dayKey(clock_->now());
    // An absent day falls back to the same today; a given one is used as it is, without a check of
    // its form.
    state->clinicDay = receptionDay.value_or(state->today);
    state->baseQuery = {{QStringLiteral("merchantId"), store.merchantId},
                        {QStringLiteral("storeId"), store.id}};
    // Inserted before any section starts, so these seven come first in the map and section
    // failures follow.
    state->unavailable.insert(name(ModuleKey::cashier), ShopText::kCashierUnavailable);
    state->unavailable.insert(name(ModuleKey::catalog), ShopText::kCatalogUnavailable);
    state->unavailable.insert(name(ModuleKey::customers), ShopText::kCustomersUnavailable);
    state->unavailable.insert(name(ModuleKey::pharmacy), ShopText::kPharmacyUnavailable);
    state->unavailable.insert(name(ModuleKey::boarding), ShopText::kBoardingUnavailable);
    state->unavailable.insert(name(ModuleKey::followups), ShopText::kFollowupsUnavailable);
    state->unavailable.insert(name(ModuleKey::shift), ShopText::kShiftUnavailable);

    const QString& day = state->clinicDay;
    const QString& today = state->today;
    // Tasks start at once: the five requests leave in this order, each without waiting for the last.
    QCoro::Task<void> sections[] = {
        runSection(client, state, ModuleKey::appointments, text(BackendPath::kHisAppointmentsPage),
                   {{QStringLiteral("storeId"), store.id},
                    {QStringLiteral("begin"), day},
                    {QStringLiteral("end"), day},
                    {QStringLiteral("pageNo"), QStringLiteral("1")},
                    {QStringLiteral("pageSize"), QStringLiteral("100")}},
                   readAppointments),
        runSection(client, state, ModuleKey::reception, text(BackendPath::kHisVisitPage),
                   {{QStringLiteral("storeId"), store.id},
                    {QStringLiteral("date"), day},
                    {QStringLiteral("pageNo"), QStringLiteral("1")},
                    {QStringLiteral("pageSize"), QStringLiteral("100")}},
                   readVisits),
        runSection(
            client, state, ModuleKey::reports, text(BackendPath::kDashboard),
            withItems(state->baseQuery, {{QStringLiteral("begin"), today}, {QStringLiteral("end"), today}}),
            readDashboard),
        runSection(client, state, ModuleKey::orders, text(BackendPath::kOrders),
                   withItems(state->baseQuery, {{QStringLiteral("begin"), today},
                                                {QStringLiteral("end"), today},
                                                {QStringLiteral("pageNo"), QStringLiteral("1")},
                                                {QStringLiteral("pageSize"), QStringLiteral("50")}}),
                   readOrders),
        runSection(client, state, ModuleKey::team, text(BackendPath::kMerchantStaffList),
                   {{QStringLiteral("merchantId"), store.merchantId}}, readStaff),
    };
    // The sections already run, so waiting in array order takes no longer than the slowest. As
    // runSection() lets no exception out, the loop reaches all five, and none writes to the state
    // afterwards.
    for (QCoro::Task<void>& section : sections) {
        co_await std::move(section);
    }
    // Tested after the loop, when no section can set it any more. Values already read are dropped
    // with the state.
    if (state->firstError) {
        std::rethrow_exception(state->firstError);
    }

    auto snapshot = std::make_shared<StoreSnapshot>();
    // Moving is possible because the sections have ended and the state is not needed again; before
    // the loop the values could still be empty.
    snapshot->staff = std::move(state->staff);
    snapshot->orders = std::move(state->orders);
    snapshot->unavailable = std::move(state->unavailable);
    snapshot->paidAmount = state->paidAmount;
    snapshot->paidOrders = state->paidOrders;
    snapshot->metricDescription = std::move(state->metricDescription);
    snapshot->queue = std::move(state->queue);
    snapshot->visitCounts = std::move(state->visitCounts);
    snapshot->visitTotal = state->visitTotal;
    snapshot->hospitalAppointments = std::move(state->hospitalAppointments);
    snapshot->appointmentTotal = state->appointmentTotal;
    co_return snapshot;
}
