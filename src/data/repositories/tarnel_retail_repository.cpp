/*
 * Turns the counter sale's calls into back-end requests and their replies into domain values. Each
 * public method awaits one reply and reads it with the helpers below; nothing here catches, so a
 * failed check reaches the caller as an exception. Category and product lists go through
 * catalog(), the other calls through the main client. A sale goes from quote(), which prices a
 * draft and checks the reply, to create(), which sends the draft with the quoted price and a
 * request key; creation() asks by store and key.
 */
#include "data/repositories/tarnel_retail_repository.h"

#include "data/dto/cashier_order_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"

#include <QHash>
#include <QTimeZone>

#include <stdexcept>
#include <utility>

namespace {

constexpr qint64 kLargestDateMs = 8'640'000'000'000'000;
constexpr qint64 kChinaOffsetMs = 8LL * 3600 * 1000;
constexpr qint64 kCompletedStatus = 30;
// Units of one product in one order beyond this are not a purchase but a corrupt reply; the
// profile adds them up per product.
constexpr qint64 kMostItemUnits = 1'000'000;

QString path(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// An absent level, group or mark becomes an empty text, while point and experience stay optional,
// so a missing balance is not taken for 0.
RetailMember readMember(const Json& object) {
    RetailMember member;
    member.id = idValue(object, "id");
    member.nickname = textValue(object, "nickname");
    member.mobile = textValue(object, "mobile");
    member.levelName = optionalTextValue(object, "levelName").value_or(QString());
    member.groupName = optionalTextValue(object, "groupName").value_or(QString());
    member.mark = optionalTextValue(object, "mark").value_or(QString());
    member.point = optionalIntValue(object, "point");
    member.experience = optionalIntValue(object, "experience");
    const Json& tags = fieldOf(object, "tagNames");
    if (!tags.is_null()) {
        for (const Json& tag : listValue(tags)) {
            member.tagNames.append(textValue(tag));
        }
    }
    return member;
}

RetailSku readSku(const Json& element) {
    const Json& object = objectValue(element);
    QStringList parts;
    const Json& properties = fieldOf(object, "properties");
    if (!properties.is_null()) {
        for (const Json& property : listValue(properties)) {
            const Json& pair = objectValue(property);
            parts.append(textValue(pair, "propertyName") + QStringLiteral(": ") +
                         textValue(pair, "valueName"));
        }
    }
    RetailSku sku;
    // Two property pairs give a name such as "Colour: Red / Size: L". A null and an empty property
    // list both end here without parts and take the default.
    sku.name = parts.isEmpty() ? RetailText::kDefaultSkuName : parts.join(QStringLiteral(" / "));
    sku.id = idValue(object, "id");
    sku.picUrl = textValue(object, "picUrl");
    sku.price = amountValue(object, "price");
    sku.stock = intValue(object, "stock");
    return sku;
}

// With detail off the skus are not read, so a row of the product page comes back without them;
// product() is the call that fills them.
RetailProduct readProduct(const Json& object, bool detail = false) {
    RetailProduct product;
    product.id = idValue(object, "id");
    product.name = textValue(object, "name");
    product.picUrl = textValue(object, "picUrl");
    product.price = amountValue(object, "price");
    product.stock = intValue(object, "stock");
    // Other entries, of whatever type, are passed over without failing the product.
    for (const Json& type : listValue(object, "deliveryTypes")) {
        // Store pick-up is the integer 2; a text "2" is not.
        if (type.is_number_integer() && type.get<qint64>() == 2) {
            product.supportsPickup = true;
        }
    }
    if (detail) {
        for (const Json& sku : listValue(object, "skus")) {
            product.skus.append(readSku(sku));
        }
    }
    return product;
}

// The Beijing wall-clock time of an instant, held as a UTC date-time. An instant beyond what a
// date-time holds is not an answer the profile can use: a range error, not a contract failure.
QDateTime chinaWallClock(qint64 epochMs) {
    // Checked before the shift is added, so the sum cannot overflow. Both limits themselves pass;
    // one millisecond beyond either throws.
    if (epochMs > kLargestDateMs || epochMs < -kLargestDateMs) {
        throw std::out_of_range("order time beyond the representable range");
    }
    // Epoch 0 becomes 08:00 on 1 January 1970, labelled UTC. Converting the result to local time
    // would shift it a second time.
    return QDateTime::fromMSecsSinceEpoch(epochMs + kChinaOffsetMs, QTimeZone::utc());
}

// Member and store are compared first, so a foreign row is refused before its amounts or items are
// looked at. Rows are not skipped as in members(): one refused row fails the whole history.
MemberPurchase readPurchase(const Json& element, const QString& userId, const QString& storeId) {
    const Json& row = objectValue(element);
    if (idValue(row, "userId") != userId || idValue(row, "pickUpStoreId") != storeId) {
        throw AppFailure(RetailText::kPurchaseScope);
    }
    // payStatus must be the JSON value true; a 1 or a text "true" is unequal to it and fails.
    if (intValue(row, "status") != kCompletedStatus || fieldOf(row, "payStatus") != Json(true)) {
        throw AppFailure(RetailText::kPurchaseScope);
    }
    MemberPurchase purchase;
    // Read signed: a negative amount fails with the purchase's own text below.
    purchase.payPrice = signedAmountValue(row, "payPrice");
    purchase.refundPrice = signedAmountValue(row, "refundPrice");
    // A full refund passes: paid 500 and refunded 500 is accepted, refunded 501 is not. The net
    // amount is therefore 0 or more.
    if (purchase.payPrice < 0 || purchase.refundPrice < 0 || purchase.refundPrice > purchase.payPrice) {
        throw AppFailure(RetailText::kPurchaseAmount);
    }
    idValue(row, "id"); // part of the contract; not kept
    purchase.no = textValue(row, "no");
    purchase.createTime = chinaWallClock(intValue(row, "createTime"));
    for (const Json& entry : listValue(row, "items")) {
        const Json& object = objectValue(entry);
        MemberPurchaseItem item;
        item.count = intValue(object, "count");
        // 1 and 1,000,000 pass, 0 and 1,000,001 fail the whole purchase.
        if (item.count < 1 || item.count > kMostItemUnits) {
            throw AppFailure(RetailText::kPurchaseItemCount);
        }
        item.spuId = idValue(object, "spuId");
        item.spuName = textValue(object, "spuName");
        purchase.items.append(std::move(item));
    }
    return purchase;
}

} // namespace

TarnelRetailRepository::TarnelRetailRepository(std::shared_ptr<TarnelClient> client,
                                               std::shared_ptr<TarnelClient> catalogClient)
    : client_(std::move(client)), catalogClient_(std::move(catalogClient)) {}

// Copying on each use lets the next catalogue call follow a tenant changed on the main client. The
// const covers only the pointers: the shared client itself is changed. Going to catalogClient_
// directly could send an older tenant.
std::shared_ptr<TarnelClient> TarnelRetailRepository::catalog() const {
    catalogClient_->setTenantId(client_->tenantId());
    return catalogClient_;
}

Json TarnelRetailRepository::draftBody(const RetailDraft& draft) {
    // Begins as an array so that a draft without lines sends [] and not null.
    Json items = Json::array();
    for (const RetailCartLine& line : draft.lines) {
        items.push_back(Json{{"skuId", utf8(line.sku.id)}, {"count", line.count}});
    }
    return Json{{"storeId", utf8(draft.storeId)},
                {"memberId", utf8(draft.memberId)},
                {"items", std::move(items)},
                {"receiverName", utf8(draft.receiverName)},
                {"receiverMobile", utf8(draft.receiverMobile)},
                {"remark", utf8(draft.remark)}};
}

QCoro::Task<QList<RetailMember>> TarnelRetailRepository::members(QString mobile) {
    // Held in the coroutine frame, so the clients outlive the wait even if the caller lets go.
    // shared_from_this() throws on an object that no std::shared_ptr owns.
    const auto self = shared_from_this();
    QCoro::Task<Json> reading =
        client_->request(path(BackendPath::kMemberUserPage),
                         RequestOptions::read({{QStringLiteral("pageNo"), QStringLiteral("1")},
                                               {QStringLiteral("pageSize"), QStringLiteral("20")},
                                               {QStringLiteral("mobile"), mobile}}));
    const Json data = co_await std::move(reading);
    QList<RetailMember> members;
    // One page of at most 20 rows is asked for, so a match further down the back end's list is not
    // found.
    for (const Json& element : listValue(objectValue(data), "list")) {
        const Json& object = objectValue(element);
        // Read on every row, also on those about to be skipped: a row without an integer status
        // fails the search, whereas a null mobile just drops its row.
        const qint64 status = intValue(object, "status");
        const Json& rowMobile = fieldOf(object, "mobile");
        // Disabled members and rows of another (or a masked) mobile are skipped unread.
        if (status != 0 || !rowMobile.is_string() || fromUtf8(rowMobile.get<std::string>()) != mobile) {
            continue;
        }
        members.append(readMember(object));
    }
    co_return members;
}

QCoro::Task<QList<RetailCategory>> TarnelRetailRepository::categories() {
    const auto self = shared_from_this();
    QCoro::Task<Json> reading =
        catalog()->request(path(BackendPath::kProductCategoryList), RequestOptions::read({}, false));
    const Json data = co_await std::move(reading);
    QList<RetailCategory> categories;
    for (const Json& element : listValue(data)) {
        const Json& object = objectValue(element);
        RetailCategory category;
        category.id = idValue(object, "id");
        idValue(object, "parentId"); // must be there, although the sale does not use it
        category.name = textValue(object, "name");
        categories.append(std::move(category));
    }
    co_return categories;
}

QCoro::Task<RetailProductPage> TarnelRetailRepository::products(QString term, qint64 pageNo,
                                                                std::optional<QString> categoryId) {
    const auto self = shared_from_this();
    QueryItems query{{QStringLiteral("pageNo"), QString::number(pageNo)},
                     {QStringLiteral("pageSize"), QString::number(kPageSize)}};
    if (!term.isEmpty()) {
        query.emplace_back(QStringLiteral("keyword"), term);
    }
    // An absent category adds nothing to the query; a present but empty text is still sent as a
    // value.
    if (categoryId) {
        query.emplace_back(QStringLiteral("categoryId"), *categoryId);
    }
    QCoro::Task<Json> reading =
        catalog()->request(path(BackendPath::kProductSpuPage), RequestOptions::read(std::move(query), false));
    const Json data = co_await std::move(reading);
    const Json& page = objectValue(data);
    RetailProductPage result;
    for (const Json& element : listValue(page, "list")) {
        result.products.append(readProduct(objectValue(element)));
    }
    result.total = intValue(page, "total");
    co_return result;
}

QCoro::Task<RetailProduct> TarnelRetailRepository::product(QString productId) {
    const auto self = shared_from_this();
    QCoro::Task<Json> reading = client_->request(path(BackendPath::kProductSpuDetail),
                                                 RequestOptions::read({{QStringLiteral("id"), productId}}));
    const Json data = co_await std::move(reading);
    const Json& object = objectValue(data);
    // Checked before the product is read, so an off-shelf product gives its own text even when its
    // other fields are bad.
    if (idValue(object, "id") != productId || intValue(object, "status") != 1) {
        throw AppFailure(RetailText::kProductOffShelf);
    }
    co_return readProduct(object, true);
}

// The draft is taken by value because its lines are compared after the wait, when a reference
// could have died.
QCoro::Task<RetailQuote> TarnelRetailRepository::quote(RetailDraft draft) {
    const auto self = shared_from_this();
    RequestOptions options;
    options.post = true;
    // Marks a POST that only reads; create() leaves the flag off because its POST makes an order.
    options.readOnlyPost = true;
    options.body = draftBody(draft);
    QCoro::Task<Json> reading = client_->request(path(BackendPath::kCashierQuote), std::move(options));
    const Json data = co_await std::move(reading);

    const Json& reply = objectValue(data);
    const Json& price = objectValue(reply, "price");
    RetailQuote quote;
    // Read signed: an amount below 1 fails with the quote's own text.
    quote.priceCent = signedAmountValue(reply, "priceCent");
    if (quote.priceCent < 1) {
        throw AppFailure(RetailText::kQuoteMismatch);
    }
    // The reply states the amount to pay twice. Both must be equal, since create() sends this
    // figure as the expected price.
    if (signedAmountValue(price, "payPrice") != quote.priceCent) {
        throw AppFailure(RetailText::kQuoteMismatch);
    }
    const Json& items = listValue(reply, "items");
    // Each item must be an object before the sizes are compared, so a malformed one fails as a
    // contract error and not as a cart mismatch.
    for (const Json& item : items) {
        objectValue(item);
    }
    if (items.size() != static_cast<std::size_t>(draft.lines.size())) {
        throw AppFailure(RetailText::kQuoteItemsMismatch);
    }
    // Sku and count must fit together, in any order: a cart of A×2 and B×1 accepts B×1, A×2. If
    // the reply has A×3 instead, line A finds 0 matches; with A×2 twice it finds 2. Either fails.
    for (const RetailCartLine& line : draft.lines) {
        int matches = 0;
        for (const Json& item : items) {
            if (idValue(item, "skuId") == line.sku.id && intValue(item, "count") == line.count) {
                ++matches;
            }
        }
        if (matches != 1) {
            throw AppFailure(RetailText::kQuoteItemsMismatch);
        }
    }
    // The back end's breakdown: its signs are the back end's (an adjustment may be negative).
    quote.totalPrice = signedAmountValue(price, "totalPrice");
    // These parts are taken as they come; their sum is not checked against the amount to pay.
    quote.discountPrice = signedAmountValue(price, "discountPrice");
    quote.deliveryPrice = signedAmountValue(price, "deliveryPrice");
    quote.couponPrice = signedAmountValue(price, "couponPrice");
    quote.pointPrice = signedAmountValue(price, "pointPrice");
    quote.vipPrice = signedAmountValue(price, "vipPrice");
    co_return quote;
}

Json TarnelRetailRepository::createBody(const RetailDraft& draft, const RetailQuote& quote,
                                        const QString& requestKey) {
    Json body = draftBody(draft);
    body["requestKey"] = utf8(requestKey);
    body["expectedPriceCent"] = quote.priceCent;
    return body;
}

// A failure during the wait does not tell whether the order was made. The caller should keep the
// key, as creation() can then be asked with the same store and key.
QCoro::Task<CashierOrderPtr> TarnelRetailRepository::create(RetailDraft draft, RetailQuote quote,
                                                            QString requestKey) {
    const auto self = shared_from_this();
    RequestOptions options;
    options.post = true;
    options.body = createBody(draft, quote, requestKey);
    QCoro::Task<Json> sending = client_->request(path(BackendPath::kCashierCreateOrder), std::move(options));
    const Json data = co_await std::move(sending);
    co_return std::make_shared<const CashierOrder>(cashierOrderFromJson(objectValue(data)));
}

QCoro::Task<CashierOrderPtr> TarnelRetailRepository::creation(QString storeId, QString requestKey) {
    const auto self = shared_from_this();
    QCoro::Task<Json> reading =
        client_->request(path(BackendPath::kCashierCreation),
                         RequestOptions::read({{QStringLiteral("storeId"), storeId},
                                               {QStringLiteral("requestKey"), requestKey}}));
    const Json data = co_await std::move(reading);
    co_return std::make_shared<const CashierOrder>(cashierOrderFromJson(objectValue(data)));
}

QCoro::Task<MemberPurchaseHistory> TarnelRetailRepository::purchases(QString userId, QString storeId) {
    const auto self = shared_from_this();
    // The member, store and status filters sent here are checked again on each row in
    // readPurchase().
    QCoro::Task<Json> reading = client_->request(
        path(BackendPath::kTradeOrderPage),
        RequestOptions::read({{QStringLiteral("pageNo"), QStringLiteral("1")},
                              {QStringLiteral("pageSize"), QString::number(kPurchasePageSize)},
                              {QStringLiteral("userId"), userId},
                              {QStringLiteral("pickUpStoreIds[0]"), storeId},
                              {QStringLiteral("status"), QString::number(kCompletedStatus)}}));
    const Json data = co_await std::move(reading);
    const Json& page = objectValue(data);
    MemberPurchaseHistory history;
    for (const Json& row : listValue(page, "list")) {
        history.purchases.append(readPurchase(row, userId, storeId));
    }
    history.total = intValue(page, "total");
    // 3 rows with a total of 2, or 21 rows, are refused. 20 rows with a total of 57 pass, so the
    // purchases may be just the first page of the history.
    if (history.purchases.size() > kPurchasePageSize || history.total < history.purchases.size()) {
        throw AppFailure(RetailText::kPurchasePage);
    }
    co_return history;
}
