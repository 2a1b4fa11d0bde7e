/*
 * Builds JSON rows for products and a member, and scripts them with the categories as the fake
 * back end's replies to three retail paths. A test calls the scripting function before the
 * application reads the catalogue. Product rows are computed from their id alone, so a test can
 * work out any row's name, price and stock.
 */
#pragma once

// A live catalogue to sell from in the application's tests: a page of 24 products (every seventh
// out of stock, every ninth without store pick-up) of 137, four categories and one member who
// owns the mobile number `kRetailMobile`.

#include "app_fixture.h"
#include "retail_paths.h"

#include <string>

namespace app_testing {

inline const QString kRetailMobile = QStringLiteral("13800000001");

inline const char* const kRetailNames[] = {"皇家 小型犬成犬粮 鸡肉配方 2kg", "渴望 六种鱼 全猫粮 1.8kg",
                                           "冻干鸡肉粒", "宠物益生菌 调理肠胃 猫犬通用 30 袋装 附赠量勺",
                                           "猫砂 豆腐砂 原味 6L", "洁齿骨 中型犬 7 支"};

// For id 7 this gives the second name, price 1990 + 7 * 731 = 7107 and stock 0; for id 9 the
// fourth name, price 8569, stock 12 and only delivery type 1. The id must not be negative, as it
// indexes the names.
inline Json retailProductRow(int id) {
    return Json{{"id", id},
                {"name", kRetailNames[id % 6]},
                {"picUrl", ""},
                {"price", 1990 + id * 731},
                {"stock", id % 7 == 0 ? 0 : 3 + id},
                {"deliveryTypes", id % 9 == 0 ? Json::array({1}) : Json::array({1, 2})}};
}

inline Json retailMemberRow(const char* nickname = "团子妈妈") {
    return Json{{"id", 501},          {"nickname", nickname},          {"mobile", kRetailMobile.toStdString()},
                {"status", 0},        {"levelName", "金卡会员"},       {"groupName", "猫咪俱乐部"},
                {"point", 1280},      {"experience", 3650},            {"mark", "对鸡肉轻微过敏，推荐鱼肉配方"},
                {"tagNames", Json::array({"多猫家庭", "高频复购"})}};
}

inline void scriptRetailCatalogue(FakeBackend& backend, const char* nickname = "团子妈妈") {
    Json rows = Json::array();
    for (int i = 1; i <= 24; ++i) {
        rows.push_back(retailProductRow(i));
    }
    backend.script(kRetailCategories, {FakeReply::data(Json::array({{{"id", 3}, {"parentId", 0}, {"name", "主粮"}},
                                                                    {{"id", 4}, {"parentId", 0}, {"name", "零食冻干"}},
                                                                    {{"id", 5}, {"parentId", 0}, {"name", "保健营养"}},
                                                                    {{"id", 6}, {"parentId", 0}, {"name", "清洁用品"}}}))});
    // The total is larger than the 24 rows sent, so the list reads as the first page of several.
    backend.script(kRetailProducts, {FakeReply::data(Json{{"list", rows}, {"total", 137}})});
    backend.script(kRetailMembers, {FakeReply::data(Json{{"list", Json::array({retailMemberRow(nickname)})}})});
}

} // namespace app_testing
