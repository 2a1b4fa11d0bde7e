/*
 * Reads a pay order by id and checks it before the caller sees it. readOrder drives the work: it
 * validates the id, fetches once, and fetches again with sync set if the order is still waiting.
 * Both replies pass through decode, and the second must also belong to the same app and merchant
 * order as the first. fetch returns the raw JSON because a null reply means something different on
 * each of the two reads.
 */
#include "data/repositories/tarnel_payment_repository.h"

#include "core/foundation/app_failure.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"

#include <utility>

namespace {

// The widest span of time a date can hold, either side of the epoch.
constexpr qint64 kMaxEpochMilliseconds = 8640000000000000LL;

} // namespace

TarnelPaymentRepository::TarnelPaymentRepository(std::shared_ptr<TarnelClient> client)
    : client_(std::move(client)) {}

PaymentOrder TarnelPaymentRepository::decode(const Json& data, const QString& id) {
    objectValue(data);
    if (idValue(data, "id") != id) {
        throw AppFailure(PaymentReadText::kMismatch);
    }
    PaymentOrder order;
    order.id = id;
    order.price = intValue(data, "price");
    order.refundPrice = intValue(data, "refundPrice");
    // Both ends are included: a price of 0 or kMaxPrice passes, and so does a full refund. With a
    // price of 500, a refund of 500 is accepted and 501 fails.
    if (order.price < 0 || order.price > PaymentOrder::kMaxPrice || order.refundPrice < 0 ||
        order.refundPrice > order.price) {
        throw AppFailure(PaymentReadText::kAmountUnverifiable);
    }
    order.appId = idValue(data, "appId");
    order.merchantOrderId = textValue(data, "merchantOrderId");
    order.subject = textValue(data, "subject");
    order.status = intValue(data, "status");
    order.channelCode = optionalTextValue(data, "channelCode");
    order.channelOrderNo = optionalTextValue(data, "channelOrderNo");
    // Null means no success time was given and leaves the field as constructed.
    if (const Json& successTime = fieldOf(data, "successTime"); !successTime.is_null()) {
        const qint64 milliseconds = intValue(successTime);
        // The limits themselves are accepted. The check precedes the conversion, which yields a
        // QDateTime in local time.
        if (milliseconds < -kMaxEpochMilliseconds || milliseconds > kMaxEpochMilliseconds) {
            throw PaymentTimeRangeError("payment time out of range");
        }
        order.successTime = QDateTime::fromMSecsSinceEpoch(milliseconds);
    }
    return order;
}

QCoro::Task<Json> TarnelPaymentRepository::fetch(QString id, bool sync) {
    auto self = shared_from_this();
    RequestOptions options;
    options.query =
        QueryItems{{QStringLiteral("id"), id},
                   {QStringLiteral("sync"), sync ? QStringLiteral("true") : QStringLiteral("false")}};
    co_return co_await client_->request(QString::fromLatin1(BackendPath::kPayOrderGet), std::move(options));
}

QCoro::Task<std::optional<PaymentOrder>> TarnelPaymentRepository::readOrder(QString id) {
    auto self = shared_from_this();
    if (!validPaymentId(id)) {
        throw AppFailure(PaymentReadText::kInvalidId);
    }
    const Json first = co_await fetch(id, false);
    // On the first read null is a normal answer: there is no such order.
    if (first.is_null()) {
        co_return std::nullopt;
    }
    PaymentOrder order = decode(first, id);
    if (order.status != PaymentOrder::kWaiting) {
        co_return order;
    }

    // Still waiting: the back end asks the payment channel before it answers again.
    const Json second = co_await fetch(id, true);
    // The order existed on the first read, so null now is a contradiction and fails instead of
    // reporting "not found".
    if (second.is_null()) {
        throw AppFailure(PaymentReadText::kUnverifiable);
    }
    PaymentOrder settled = decode(second, id);
    // Status, price and refund may change between the reads, but these two may not. The result can
    // still be waiting; there is no third read.
    if (settled.appId != order.appId || settled.merchantOrderId != order.merchantOrderId) {
        throw AppFailure(PaymentReadText::kRelationChanged);
    }
    co_return settled;
}
