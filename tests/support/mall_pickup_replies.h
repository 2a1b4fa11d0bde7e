#pragma once

// Replies of the mall pick-up calls on the fake back end: order 9001 of store "88", to be
// picked up at store "77", paid and waiting, one article; and codes of that order.

#include "data/dto/contract_json.h"
#include "data/repositories/backend_paths.h"
#include "domain/entities/mall_pickup.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace testing_support::pickup {

inline const QString kLookup = QString::fromLatin1(BackendPath::kMallPickupLookup);
inline const QString kConfirm = QString::fromLatin1(BackendPath::kMallPickupConfirm);
inline const QString kStore = QStringLiteral("88");
inline const QString kTenant = QStringLiteral("1");
inline const PickupReference kReference{QStringLiteral("9001"), QStringLiteral("77"), QStringLiteral("12345678")};

inline Json lineJson(const char* name = "冻干鸡肉粒", const char* specification = "", qint64 count = 2,
                     qint64 pay = 3980) {
    return Json{{"name", name}, {"specification", specification}, {"count", count}, {"payPriceCent", pay}};
}

// The order as the back end reports it, in `status` (allowed only while 10 and paid).
inline Json orderJson(qint64 status = 10, std::optional<bool> canPickUp = std::nullopt, const Json& tradeOrderId = 9001) {
    return Json{{"tradeOrderId", tradeOrderId},
                {"storeId", "88"},
                {"pickUpStoreId", 77},
                {"orderNo", "MO202612160001"},
                {"storeName", "棠栖宠物·滨江店"},
                {"receiverName", "林小满"},
                {"receiverMobileMasked", "138****0000"},
                {"priceCent", 3980},
                {"tradeStatus", status},
                {"businessPaid", status != 0},
                {"canPickUp", canPickUp.value_or(status == 10)},
                {"lines", Json::array({lineJson()})}};
}

// `json` with the value at `pointer` replaced, or removed when `value` is absent.
inline Json with(Json json, const char* pointer, std::optional<Json> value) {
    const Json::json_pointer at(pointer);
    if (value) {
        json[at] = *value;
    } else {
        json[at.parent_pointer()].erase(at.back());
    }
    return json;
}

// A pick-up code of order `orderId` for tenant "1", issued by the back end at `baseUrl`.
inline QString codeFor(const QString& baseUrl, const QString& orderId = QStringLiteral("9001")) {
    return QStringLiteral("movik://v1/pickup?orderId=") + orderId +
           QStringLiteral("&pickUpStoreId=77&verifyCode=12345678&tenantId=1&issuer=") +
           QString::fromLatin1(QUrl::toPercentEncoding(PickupReference::issuerOf(baseUrl)));
}

} // namespace testing_support::pickup
