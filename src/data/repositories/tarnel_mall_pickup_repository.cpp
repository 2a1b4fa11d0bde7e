/*
 * Posts a store and a pick-up reference to the back end and turns the reply into an order that has
 * been checked against that same store and reference. Both public methods run through call, which
 * picks the path and marks the lookup as read-only, then passes the reply to readOrder. A
 * confirmation is therefore read as strictly as a lookup. The helpers throw on the first broken
 * rule, so a caller gets a whole order or a failure.
 */
#include "data/repositories/tarnel_mall_pickup_repository.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"

#include <utility>

namespace {

// Takes nothing but a JSON boolean: 1, "true" and null fail instead of being converted, so an
// unclear flag can't end up permitting a hand-over.
bool boolField(const Json& object, std::string_view key) {
    const Json& value = fieldOf(object, key);
    if (!value.is_boolean()) {
        throw AppFailure(MallPickupText::kIdentityOrStatus);
    }
    return value.get<bool>();
}

void require(bool holds) {
    if (!holds) {
        throw AppFailure(MallPickupText::kIdentityOrStatus);
    }
}

PickupLine readLine(const Json& value) {
    const Json& object = objectValue(value);
    PickupLine line;
    line.count = intValue(object, "count");
    line.payPriceCent = signedAmountValue(object, "payPriceCent"); // negative: the line's own text
    // A price of 0 is allowed but a count of 0 is not: one piece at 0 cents passes, no pieces at
    // 500 cents fails.
    if (line.count <= 0 || line.payPriceCent < 0) {
        throw AppFailure(MallPickupText::kLineAmount);
    }
    line.name = textValue(object, "name");
    line.specification = textValue(object, "specification");
    return line;
}

} // namespace

TarnelMallPickupRepository::TarnelMallPickupRepository(std::shared_ptr<TarnelClient> client)
    : client_(std::move(client)) {}

PickupOrder TarnelMallPickupRepository::readOrder(const Json& data, const QString& storeId,
                                                  const PickupReference& reference) {
    const Json& object = objectValue(data);
    PickupOrder order;
    order.tradeStatus = intValue(object, "tradeStatus");
    order.priceCent = signedAmountValue(object, "priceCent"); // negative: the identity text below
    order.businessPaid = boolField(object, "businessPaid");
    order.canPickUp = boolField(object, "canPickUp");
    require(order.priceCent >= 0);
    // The ids are matched before the lines are read, so a reply about another order fails as such
    // even when its lines are faulty too. The selected store and the pick-up store are compared
    // separately and may differ.
    require(idValue(object, "tradeOrderId") == reference.tradeOrderId);
    require(idValue(object, "storeId") == storeId);
    require(idValue(object, "pickUpStoreId") == reference.pickUpStoreId);
    // This works in one direction: canPickUp may be false with whatever status or payment state,
    // but true requires both a paid order and the awaiting status. An unpaid order marked
    // canPickUp fails.
    require(!order.canPickUp || (order.businessPaid && order.tradeStatus == PickupOrder::kAwaitingPickup));
    const Json& lines = listValue(object, "lines");
    order.lines.reserve(qsizetype(lines.size()));
    for (const Json& line : lines) {
        order.lines.append(readLine(line));
    }
    order.orderNo = textValue(object, "orderNo");
    order.storeName = textValue(object, "storeName");
    order.receiverName = textValue(object, "receiverName");
    order.receiverMobileMasked = textValue(object, "receiverMobileMasked");
    return order;
}

QCoro::Task<PickupOrder> TarnelMallPickupRepository::lookup(QString storeId, PickupReference reference) {
    // Not a coroutine itself: it hands back the task of call, whose by-value parameters own the
    // strings while the request is pending.
    return call(Operation::lookup, std::move(storeId), std::move(reference));
}

QCoro::Task<PickupOrder> TarnelMallPickupRepository::confirm(QString storeId, PickupReference reference) {
    return call(Operation::confirm, std::move(storeId), std::move(reference));
}

QCoro::Task<PickupOrder> TarnelMallPickupRepository::call(Operation operation, QString storeId,
                                                          PickupReference reference) {
    // Keeps the repository, and with it client_, alive while the request is suspended.
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the object.
    const auto self = shared_from_this();
    Json body = Json::object();
    body["storeId"] = utf8(storeId);
    body["pickUpStoreId"] = utf8(reference.pickUpStoreId);
    body["tradeOrderId"] = utf8(reference.tradeOrderId);
    body["verifyCode"] = utf8(reference.verifyCode);
    RequestOptions options = RequestOptions::write(std::move(body));
    // The lookup changes nothing: safe to repeat, worded as a read.
    options.readOnlyPost = operation == Operation::lookup;
    const QString path = QString::fromLatin1(operation == Operation::lookup ? BackendPath::kMallPickupLookup
                                                                            : BackendPath::kMallPickupConfirm);
    const Json data = co_await client_->request(path, std::move(options));
    // storeId and reference are needed again here, so they must not be moved into the body above.
    co_return readOrder(data, storeId, reference);
}
