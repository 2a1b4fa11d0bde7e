/*
 * Looks up cashier orders and starts collections through the shared client, turning the replies
 * into immutable CashierOrder objects. The order from `lookup` feeds `collect`, which sends its
 * price and last extension id back as the state the caller expects. The result carries a new order
 * object, to be used for the next attempt in place of the old one.
 */
#include "data/repositories/tarnel_cashier_repository.h"

#include "core/foundation/app_failure.h"
#include "data/dto/cashier_order_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"

#include <utility>

TarnelCashierRepository::TarnelCashierRepository(std::shared_ptr<TarnelClient> client) : client_(std::move(client)) {}

QCoro::Task<CashierOrderPtr> TarnelCashierRepository::lookup(QString storeId, QString tradeOrderId) {
    auto self = shared_from_this();
    RequestOptions options;
    options.query = QueryItems{{QStringLiteral("storeId"), storeId},
                               {QStringLiteral("tradeOrderId"), tradeOrderId},
                               {QStringLiteral("sync"), QStringLiteral("true")}};
    const Json data = co_await client_->request(QString::fromLatin1(BackendPath::kCashierOrder), std::move(options));
    co_return std::make_shared<const CashierOrder>(cashierOrderFromJson(objectValue(data)));
}

QCoro::Task<CollectionResult> TarnelCashierRepository::collect(CashierOrderPtr order, QString channelCode,
                                                               std::optional<QString> authCode) {
    auto self = shared_from_this();
    // Refused before any request goes out.
    if (!order) {
        throw AppFailure(kGenericFailureText);
    }
    // The keys in this order; "expectedLastExtensionId" is always there, null before the first attempt.
    Json body = Json::object();
    body["storeId"] = utf8(order->storeId);
    body["tradeOrderId"] = utf8(order->tradeOrderId);
    body["expectedPriceCent"] = order->priceCent;
    body["expectedLastExtensionId"] = order->lastExtensionId ? Json(utf8(*order->lastExtensionId)) : Json(nullptr);
    body["channelCode"] = utf8(channelCode);
    // Left out entirely when absent, unlike the extension id, which is sent as null. A present but
    // empty code is still sent.
    if (authCode) {
        body["authCode"] = utf8(*authCode);
    }

    RequestOptions options;
    options.post = true;
    options.body = std::move(body);
    const Json data = co_await client_->request(QString::fromLatin1(BackendPath::kCashierCollect), std::move(options));

    const Json& reply = objectValue(data);
    const Json& orderJson = fieldOf(reply, "order");
    if (!orderJson.is_object()) {
        throw AppFailure(kContractNotObject);
    }
    CollectionResult result;
    result.order = std::make_shared<const CashierOrder>(cashierOrderFromJson(orderJson));
    // The type is tested first because get_ref throws on a non-string. `displayContent` is read,
    // and so required, only for "qr_code"; with any other mode it keeps its default.
    const Json& displayMode = fieldOf(reply, "displayMode");
    if (displayMode.is_string() && displayMode.get_ref<const std::string&>() == "qr_code") {
        result.displayContent = textValue(reply, "displayContent");
    }
    co_return result;
}
