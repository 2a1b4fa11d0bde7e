/*
 * Builds warehouse replies as JSON values with complete defaults, so a test passes only the field
 * it is about. The builders nest through their arguments: a line goes into a document detail, a
 * document into a workspace. No state is shared, as each call returns a new value.
 */
#pragma once

// Warehouse replies as the back end sends them, for the repository and view-model tests.

#include "data/dto/contract_json.h"

#include <utility>

namespace warehouse_json {

inline Json document(const char* id = "D-1", const char* type = "SHIP", const char* state = "READY",
                     qint64 version = 3) {
    return Json{{"id", id},       {"warehouseId", "W-1"}, {"type", type},
                {"state", state}, {"version", version},  {"reason", "门店补货"}};
}

// Quantity is text while the product id is a number, so a reader of this reply has to handle both
// forms.
inline Json line(const char* id = "L-1", Json targetBin = nullptr) {
    return Json{{"id", id},
                {"productId", 501},
                {"productName", "全价猫粮 2kg"},
                {"productBarcode", "6901234567890"},
                {"binCode", "A-01-02-03"},
                {"targetBinCode", std::move(targetBin)},
                {"batchNo", "B20260301"},
                {"expiryDate", "2027-03-01"},
                {"quantity", "12"},
                {"actualQuantity", nullptr}};
}

// The document is taken by value, so replacing its lines and tasks leaves the caller's own value
// unchanged.
inline Json documentDetail(Json document, Json lines = Json::array({line()}), Json tasks = Json::array()) {
    document["lines"] = std::move(lines);
    document["tasks"] = std::move(tasks);
    return document;
}

inline Json task(const char* id = "T-1") { return Json{{"id", id}, {"assigneeId", 77}}; }

inline Json catalog(Json capabilities = Json{{"operate", true}, {"verify", true}, {"approve", true}},
                    Json warehouses = Json::array({Json{{"warehouseId", "W-1"}, {"name", "城东中心仓"}}})) {
    return Json{{"capabilities", std::move(capabilities)}, {"warehouses", std::move(warehouses)}};
}

inline Json workspace(Json documents = Json::array({document()})) {
    return Json{{"documents", std::move(documents)}};
}

} // namespace warehouse_json
