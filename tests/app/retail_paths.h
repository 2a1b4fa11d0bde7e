/*
 * Turns the back end's path constants into QStrings for scripting replies and counting requests.
 * The category list and the product page carry "/app-api" in front, the base path of the catalogue
 * client; the others are used as they stand.
 */
#pragma once

// The back-end paths of the counter sale and collection, as the fake back end records them.

#include "data/repositories/backend_paths.h"

#include <QString>

namespace app_testing {

inline const QString kRetailCategories = QStringLiteral("/app-api") + QString::fromLatin1(BackendPath::kProductCategoryList);
inline const QString kRetailProducts = QStringLiteral("/app-api") + QString::fromLatin1(BackendPath::kProductSpuPage);
// Unlike the product page above, the product detail has no prefix, so the two must not be built
// alike.
inline const QString kRetailDetail = QString::fromLatin1(BackendPath::kProductSpuDetail);
inline const QString kRetailMembers = QString::fromLatin1(BackendPath::kMemberUserPage);
inline const QString kRetailQuote = QString::fromLatin1(BackendPath::kCashierQuote);
inline const QString kRetailCreate = QString::fromLatin1(BackendPath::kCashierCreateOrder);
inline const QString kRetailCreation = QString::fromLatin1(BackendPath::kCashierCreation);
inline const QString kCashierOrderPath = QString::fromLatin1(BackendPath::kCashierOrder);
inline const QString kCashierCollectPath = QString::fromLatin1(BackendPath::kCashierCollect);
inline const QString kPurchasesPath = QString::fromLatin1(BackendPath::kTradeOrderPage);

} // namespace app_testing
