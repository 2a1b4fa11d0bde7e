#pragma once

#include "domain/entities/cart_line.h"
#include "domain/entities/customer.h"
#include "domain/entities/pet.h"
#include "domain/entities/quoted_bill.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The rules of an experience bill. Pure: no state, no clock of their own, nothing changed.
// Failures are AppFailure with one of the texts below and no code.

inline const QString kCartEmpty = QStringLiteral("请先添加商品或待结算项目。");
inline const QString kCartPetOwnerMismatch = QStringLiteral("宠物与当前宠主不匹配，请重新选择。");
inline const QString kCartMedicalWithoutSource = QStringLiteral("医疗费用须关联原业务单据，不能自行添加。");
inline const QString kCartQuantityOutOfRange = QStringLiteral("商品数量须在 1～999 之间。");
inline const QString kCartServiceNeedsOwnerAndPet =
    QStringLiteral("服务及诊疗费用需要关联真实宠主与宠物，请先选择。");
inline const QString kCartAmountPastLimit = QStringLiteral("合计金额超过单笔结算上限，请分开结算。");
// Follows the product's name.
inline const QString kCartStockShortSuffix = QStringLiteral("可售库存不足。");

inline constexpr int kMinLineQuantity = 1;
inline constexpr int kMaxLineQuantity = 999;
inline constexpr qint64 kQuoteLifetimeSeconds = 300;

// Throws the first failure found: an empty cart, a pet that is not the customer's, then line by
// line (each line alone) a medical charge without source, a quantity outside 1-999, a service
// without customer and pet, and a line beyond its own product's stock.
// (The amounts are checked when the cart is priced: a line or subtotal past the ceiling of
// ¥100,000,000 is kCartAmountPastLimit.)
void validateCart(const QList<CartLine>& lines, const std::optional<Customer>& customer,
                  const std::optional<Pet>& pet);

// The 5 % member discount of one line: 5 % of price x quantity, rounded half up. Throws
// kCartAmountPastLimit when price x quantity passes the ceiling of amounts.
qint64 memberLineDiscount(const CartLine& line);

// Validates, then prices the cart: subtotal, member discount (only with a customer, only on
// lines whose product earns it, rounded line by line), payable, fingerprint, and expiry at
// `quoteTime` plus 300 seconds.
QuotedBill experienceQuote(const QList<CartLine>& lines, const std::optional<Customer>& customer,
                           const std::optional<Pet>& pet, const QDateTime& quoteTime);

// The text that identifies a cart's content: "m1|none|p1:2:18900:" (customer id or "walk-in",
// pet id or "none", then each line as id:quantity:price:sourceRef, joined by "|").
QString cartFingerprint(const QList<CartLine>& lines, const std::optional<Customer>& customer,
                        const std::optional<Pet>& pet);
