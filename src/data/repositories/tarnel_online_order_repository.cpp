/*
 * Reads platform orders, their figures and print tasks from the back end, and sends the calls that
 * sync, ship and print. Each method builds its request options first, awaits the client, then
 * converts the JSON reply through the small readers at the top. Which options helper a method uses
 * matters: it decides whether the client treats the call as a read or as a write. Order and task
 * replies share one reader each, so an order in a page is checked like one in a detail. No state
 * is kept between calls apart from the client.
 */
#include "data/repositories/tarnel_online_order_repository.h"

#include "core/foundation/app_failure.h"
#include "data/dto/contract_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"

#include <utility>

namespace {

QString path(const char* backendPath) { return QString::fromLatin1(backendPath); }

const QString kStoreId = QStringLiteral("storeId");
const QString kId = QStringLiteral("id");

ChannelOrder readOrder(const Json& value) {
    const Json& object = objectValue(value);
    ChannelOrder order;
    // Read signed: a negative amount fails with the order's own text below.
    order.paidCent = signedAmountValue(object, "paidCent");
    order.refundCent = signedAmountValue(object, "refundCent");
    // Zero is a valid payment and a full refund is allowed: 1000 paid with 1000 refunded passes,
    // 1000 with 1001 fails. The check comes before the id and the texts, so an order with several
    // faults reports its amounts.
    if (order.paidCent < 0 || order.refundCent < 0 || order.refundCent > order.paidCent) {
        throw AppFailure(OnlineOrderText::kAmountsIncomplete);
    }
    order.id = idValue(object, "id");
    order.externalOrderId = textValue(object, "externalOrderId");
    order.channel = textValue(object, "channel");
    order.status = textValue(object, "status");
    textValue(object, "syncState"); // must be there; not kept
    order.paidAt = textValue(object, "paidAt");
    order.version = intValue(object, "version");
    order.deliveryMode = textValue(object, "deliveryMode");
    return order;
}

ChannelLine readLine(const Json& value) {
    const Json& object = objectValue(value);
    ChannelLine line;
    line.name = textValue(object, "name");
    // Null is accepted and leaves the specification as constructed; other values must pass
    // textValue.
    const Json& specification = fieldOf(object, "specification");
    if (!specification.is_null()) {
        line.specification = textValue(specification);
    }
    line.quantity = textValue(object, "quantity");
    // The amount may be missing, and its sign is not checked here; the limits in readOrder apply
    // to the order's totals.
    line.paidCent = optionalSignedAmountValue(object, "paidCent");
    return line;
}

// Shared by the task list, print, submit and refresh, so a task has the same required fields
// wherever it comes from. The state stays the back end's own text and is not mapped to an enum.
OnlinePrintTask readTask(const Json& value) {
    const Json& object = objectValue(value);
    OnlinePrintTask task;
    task.id = idValue(object, "id");
    task.state = textValue(object, "state");
    task.description = textValue(object, "description");
    task.requestKey = textValue(object, "requestKey");
    return task;
}

// The elements of a printer or template list: every one an object, then only those `keep`
// accepts, in array order. Dropped elements are not checked further.
template <typename Keep>
std::vector<const Json*> keptElements(const Json& data, Keep keep) {
    const Json& list = listValue(data);
    // A full pass before filtering, because keep looks up fields and needs an object. It also
    // makes the outcome independent of the filter: a list with a disabled device followed by the
    // number 5 fails, although neither would have been kept.
    for (const Json& element : list) {
        objectValue(element);
    }
    // The pointers refer to elements inside data, so data must outlive the result and stay
    // unchanged. The callers hold it in a local const for that reason.
    std::vector<const Json*> kept;
    for (const Json& element : list) {
        if (keep(element)) {
            kept.push_back(&element);
        }
    }
    return kept;
}

// Unlike the readers above, a value of the wrong type is no failure here: 1 or "true" counts as
// not true, and the element is dropped.
bool isTrue(const Json& object, std::string_view key) {
    const Json& value = fieldOf(object, key);
    return value.is_boolean() && value.get<bool>();
}

// The type is tested first because get_ref throws on a value that is not a string. The comparison
// is exact, so "bound" does not match "BOUND".
bool equalsText(const Json& object, std::string_view key, std::string_view text) {
    const Json& value = fieldOf(object, key);
    return value.is_string() && value.get_ref<const std::string&>() == text;
}

RequestOptions readOptions(QueryItems query) {
    RequestOptions options;
    options.query = std::move(query);
    return options;
}

// A read-only POST: safe like a GET (renewed and repeated once after a 401).
RequestOptions readOnlyPost(std::optional<QueryItems> query, Json body) {
    RequestOptions options;
    options.post = true;
    options.readOnlyPost = true;
    options.query = std::move(query);
    options.body = std::move(body);
    return options;
}

// Differs from readOnlyPost just in leaving that flag unset. A call that changes something on the
// back end must be built here, since the flag would allow the client to send it twice.
RequestOptions writeOptions(std::optional<QueryItems> query, Json body) {
    RequestOptions options;
    options.post = true;
    options.query = std::move(query);
    options.body = std::move(body);
    return options;
}

QueryItems storeAndId(const QString& storeId, const QString& id) { return QueryItems{{kStoreId, storeId}, {kId, id}}; }

Json printBody(const QString& storeId, const OnlinePrintAttempt& attempt) {
    Json body = Json::object();
    body["storeId"] = utf8(storeId);
    body["deviceId"] = utf8(attempt.deviceId);
    body["templateId"] = utf8(attempt.templateId);
    // The scene decides the key of the order id: kCashier sends it as tradeOrderId, kTest sends
    // none even if the attempt holds one, and other scenes send orderId.
    if (attempt.scene == PrintScene::kCashier) {
        body["tradeOrderId"] = utf8(attempt.orderId);
    } else if (attempt.scene != PrintScene::kTest) {
        body["orderId"] = utf8(attempt.orderId);
    }
    body["scene"] = utf8(attempt.scene);
    body["reason"] = utf8(attempt.reason);
    // The key comes from the attempt and is not made here, so sending the same attempt again
    // carries the same key.
    body["requestKey"] = utf8(attempt.requestKey);
    return body;
}

} // namespace

TarnelOnlineOrderRepository::TarnelOnlineOrderRepository(std::shared_ptr<TarnelClient> client)
    : client_(std::move(client)) {}

QCoro::Task<ChannelOrderPage> TarnelOnlineOrderRepository::orders(QString storeId, QString channel, int page,
                                                                 QString status) {
    // Holds the repository, and so client_, until the coroutine ends, even if the caller lets go
    // of it during the await. The other methods do the same.
    auto self = shared_from_this();
    QueryItems query{{kStoreId, storeId},
                     {QStringLiteral("pageNo"), QString::number(page)},
                     {QStringLiteral("pageSize"), QStringLiteral("20")}};
    // An empty status or channel means no filter, and the item is left out instead of being sent
    // empty. Page 2 with both empty asks with storeId, pageNo=2 and pageSize=20 alone.
    if (!status.isEmpty()) {
        query.emplace_back(QStringLiteral("status"), status);
    }
    if (!channel.isEmpty()) {
        query.emplace_back(QStringLiteral("channel"), channel);
    }
    // Made before the await: GCC 12 mishandles a string literal's array inside a co_await expression.
    RequestOptions options = readOptions(std::move(query));
    const QString where = path(BackendPath::kOnlineOrders);
    const Json data = co_await client_->request(where, std::move(options));
    const Json& object = objectValue(data);
    const Json& list = listValue(object, "list");
    ChannelOrderPage result;
    result.orders.reserve(qsizetype(list.size()));
    for (const Json& element : list) {
        result.orders.append(readOrder(element));
    }
    // Taken from the reply and not counted from the list, so it can be larger than the number of
    // orders on this page.
    result.total = intValue(object, "total");
    co_return result;
}

QCoro::Task<ChannelOrderDetail> TarnelOnlineOrderRepository::detail(QString storeId, QString id) {
    auto self = shared_from_this();
    RequestOptions options = readOptions(storeAndId(storeId, id));
    const QString where = path(BackendPath::kOnlineOrder);
    const Json data = co_await client_->request(where, std::move(options));
    const Json& object = objectValue(data);
    const Json& canShip = fieldOf(object, "canShip");
    // Has a failure text of its own and is tested before the order is read. A missing capability
    // must not pass as false, which would look like a real answer.
    if (!canShip.is_boolean()) {
        throw AppFailure(OnlineOrderText::kShipCapabilityIncomplete);
    }
    ChannelOrderDetail result;
    result.canShip = canShip.get<bool>();
    result.order = readOrder(fieldOf(object, "order"));
    // The order must be the one asked for; otherwise the caller would show, and perhaps ship, a
    // different order under this id.
    if (result.order.id != id) {
        throw AppFailure(OnlineOrderText::kIdentityMismatch);
    }
    const Json& items = listValue(object, "items");
    result.items.reserve(qsizetype(items.size()));
    for (const Json& element : items) {
        result.items.append(readLine(element));
    }
    result.integrationState = textValue(object, "integrationState");
    co_return result;
}

QCoro::Task<void> TarnelOnlineOrderRepository::syncOrder(QString storeId, QString id) {
    auto self = shared_from_this();
    // The store and the id travel in the query, and the body is an empty JSON object. submitTask
    // and refreshTask follow the same form.
    RequestOptions options = writeOptions(storeAndId(storeId, id), Json::object());
    const QString where = path(BackendPath::kOnlineOrderSync);
    co_await client_->request(where, std::move(options)); // whatever data comes back is not read
}

QCoro::Task<QString> TarnelOnlineOrderRepository::ship(QString storeId, ChannelOrder order, QString requestKey,
                                                       QString trackingNo, std::optional<DeliveryCourier> courier) {
    auto self = shared_from_this();
    Json body = Json::object();
    body["storeId"] = utf8(storeId);
    body["id"] = utf8(order.id);
    // Sends back the version that came with the order, as a number, so the request names the
    // reading it is based on. Of the order, just the id and the version are used.
    body["version"] = order.version;
    body["requestKey"] = utf8(requestKey);
    body["trackingNo"] = utf8(trackingNo);
    // Without a courier the key is absent, not null. The coordinates go out as text, like the
    // other courier fields.
    if (courier) {
        Json data = Json::object();
        data["providerCode"] = utf8(courier->providerCode);
        data["name"] = utf8(courier->name);
        data["phone"] = utf8(courier->phone);
        data["latitude"] = utf8(courier->latitude);
        data["longitude"] = utf8(courier->longitude);
        body["courier"] = std::move(data);
    }
    RequestOptions options = writeOptions(std::nullopt, std::move(body));
    const QString where = path(BackendPath::kOnlineShip);
    const Json data = co_await client_->request(where, std::move(options));
    // The back end has already answered by now, so a failure while reading the description does
    // not show that the order was not shipped.
    co_return textValue(objectValue(data), "description");
}

QCoro::Task<QList<ChannelMetric>> TarnelOnlineOrderRepository::metrics(QString storeId, QString begin, QString end) {
    auto self = shared_from_this();
    Json body = Json::object();
    body["storeId"] = utf8(storeId);
    body["begin"] = utf8(begin);
    body["end"] = utf8(end);
    // A POST because the store and the period are sent in a body; marked read-only so it still
    // counts as a read.
    RequestOptions options = readOnlyPost(std::nullopt, std::move(body));
    const QString where = path(BackendPath::kOnlineReport);
    const Json data = co_await client_->request(where, std::move(options));
    const Json& channels = listValue(objectValue(data), "channels");
    QList<ChannelMetric> result;
    result.reserve(qsizetype(channels.size()));
    for (const Json& element : channels) {
        const Json& object = objectValue(element);
        ChannelMetric metric;
        metric.channel = textValue(object, "channel");
        metric.paidOrders = intValue(object, "paidOrders");
        // Figures of a period: no sign is checked (a net amount may be negative).
        metric.paidCent = signedAmountValue(object, "paidCent");
        metric.lifetimeRefundCent = signedAmountValue(object, "lifetimeRefundCent");
        // Read from the reply, not worked out as paid minus refunded, and not compared with the
        // two amounts above.
        metric.orderNetCent = signedAmountValue(object, "orderNetCent");
        result.append(metric);
    }
    co_return result;
}

QCoro::Task<QList<OnlinePrintTask>> TarnelOnlineOrderRepository::tasks(QString storeId) {
    auto self = shared_from_this();
    RequestOptions options = readOptions(QueryItems{{kStoreId, storeId}});
    const QString where = path(BackendPath::kOnlineTasks);
    const Json data = co_await client_->request(where, std::move(options));
    // The data itself is the array here, as it is for devices and templates, while orders finds
    // its array under "list".
    const Json& list = listValue(data);
    QList<OnlinePrintTask> result;
    result.reserve(qsizetype(list.size()));
    for (const Json& element : list) {
        result.append(readTask(element));
    }
    co_return result;
}

QCoro::Task<QList<OnlinePrintDevice>> TarnelOnlineOrderRepository::devices(QString storeId) {
    auto self = shared_from_this();
    RequestOptions options = readOptions(QueryItems{{kStoreId, storeId}});
    const QString where = path(BackendPath::kOnlineDevices);
    const Json data = co_await client_->request(where, std::move(options));
    const auto kept = keptElements(data, [](const Json& element) {
        // A device has to be enabled and bound to be offered. Others are dropped silently, so an
        // empty result can mean that devices exist but none qualifies.
        return isTrue(element, "enabled") && equalsText(element, "status", "BOUND");
    });
    QList<OnlinePrintDevice> result;
    result.reserve(qsizetype(kept.size()));
    for (const Json* element : kept) {
        OnlinePrintDevice device;
        // The strict readers run on kept devices alone: a disabled device without a name does no
        // harm, while a usable one without a name fails the whole call.
        device.id = idValue(*element, "id");
        device.name = textValue(*element, "name");
        device.provider = textValue(*element, "provider");
        device.paperWidth = intValue(*element, "paperWidth");
        result.append(std::move(device));
    }
    co_return result;
}

QCoro::Task<QList<OnlinePrintTemplate>> TarnelOnlineOrderRepository::templates(QString storeId) {
    auto self = shared_from_this();
    RequestOptions options = readOptions(QueryItems{{kStoreId, storeId}});
    const QString where = path(BackendPath::kOnlineTemplates);
    const Json data = co_await client_->request(where, std::move(options));
    // Being enabled is the sole condition. Scene and paper width are passed on, so matching a
    // template to a device and a purpose is left to the caller.
    const auto kept = keptElements(data, [](const Json& element) { return isTrue(element, "enabled"); });
    QList<OnlinePrintTemplate> result;
    result.reserve(qsizetype(kept.size()));
    for (const Json* element : kept) {
        OnlinePrintTemplate made;
        made.id = idValue(*element, "id");
        made.name = textValue(*element, "name");
        made.scene = textValue(*element, "scene");
        made.paperWidth = intValue(*element, "paperWidth");
        result.append(std::move(made));
    }
    co_return result;
}

QCoro::Task<OnlinePrintTask> TarnelOnlineOrderRepository::print(QString storeId, OnlinePrintAttempt attempt) {
    auto self = shared_from_this();
    // Here the store goes into the body along with the attempt, and no query is sent.
    RequestOptions options = writeOptions(std::nullopt, printBody(storeId, attempt));
    const QString where = path(BackendPath::kOnlinePrint);
    const Json data = co_await client_->request(where, std::move(options));
    co_return readTask(data);
}

QCoro::Task<OnlinePrintTask> TarnelOnlineOrderRepository::submitTask(QString storeId, QString id) {
    auto self = shared_from_this();
    RequestOptions options = writeOptions(storeAndId(storeId, id), Json::object());
    const QString where = path(BackendPath::kOnlineTaskSubmit);
    const Json data = co_await client_->request(where, std::move(options));
    co_return readTask(data);
}

QCoro::Task<OnlinePrintTask> TarnelOnlineOrderRepository::refreshTask(QString storeId, QString id) {
    auto self = shared_from_this();
    // Same query and empty body as submitTask, but marked read-only: it asks for the task's
    // current state, so repeating it is acceptable.
    RequestOptions options = readOnlyPost(storeAndId(storeId, id), Json::object());
    const QString where = path(BackendPath::kOnlineTaskRefresh);
    const Json data = co_await client_->request(where, std::move(options));
    co_return readTask(data);
}
