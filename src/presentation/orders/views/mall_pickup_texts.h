/*
 * Supplies the Chinese wording of the orders workspace tabs and the pick-up screen as inline
 * QString constants, so all sources that include the header share one object per text. Their
 * characters are fixed at compile time by QStringLiteral and need no heap copy at start-up. Some
 * of them are fragments that carry their own spacing or colon and are meant to be joined to a
 * value.
 */
#pragma once

#include <QString>

// The texts of the orders workspace and the mall pick-up page.
namespace MallPickupPageText {
inline const QString kStoreOrdersTab = QStringLiteral("门店订单");
inline const QString kPickupTab = QStringLiteral("商城自提");
inline const QString kOnlineOrdersTab = QStringLiteral("平台订单");

inline const QString kTitle = QStringLiteral("商城自提");
inline const QString kSubtitle = QStringLiteral("先扫码查单，核对实物后再确认提货");
inline const QString kNoRightTitle = QStringLiteral("暂无自提查单权限");
inline const QString kNoRightText = QStringLiteral("请由管理员分配订单查询与门店核销权限。");
inline const QString kScene = QStringLiteral("commerce");
inline const QString kScan = QStringLiteral("扫描提货码");
inline const QString kScanTitle = QStringLiteral("扫描商城提货码");
inline const QString kReload = QStringLiteral("查证原单");
inline const QString kWaitingTitle = QStringLiteral("等待顾客出示提货码");
inline const QString kWaitingText = QStringLiteral("仅查询本门店绑定的商城自提订单；扫码不会自动核销。");

inline const QString kUnpaid = QStringLiteral("待付款");
inline const QString kAwaiting = QStringLiteral("待提货");
inline const QString kPickedUp = QStringLiteral("已提货");
inline const QString kCancelled = QStringLiteral("已取消");
inline const QString kUnclear = QStringLiteral("状态待核对");
// The space at the end belongs to the text, so a value can follow directly; the two prefixes below
// end in a full-width colon for the same reason.
inline const QString kOrderPrefix = QStringLiteral("订单 ");
inline const QString kStorePrefix = QStringLiteral("自提门店：");
inline const QString kReceiverPrefix = QStringLiteral("取货人：");
inline const QString kDefaultSpecification = QStringLiteral("默认规格");
// Spaces on both sides are included: between "茶" and "2" it reads "茶 × 2".
inline const QString kTimes = QStringLiteral(" × ");
inline const QString kPaid = QStringLiteral("已付款");
inline const QString kNotPaid = QStringLiteral("尚未付款");
inline const QString kConfirm = QStringLiteral("确认提货");
inline const QString kNotAllowed = QStringLiteral("当前订单不可核销，请核对支付、取消、已提货及售后状态。");

inline const QString kConfirmTitle = QStringLiteral("确认商品已交给顾客");
inline const QString kConfirmPaidPrefix = QStringLiteral("已付 ");
inline const QString kConfirmCheck = QStringLiteral("请核对商品、规格、数量及取货人后确认。");
} // namespace MallPickupPageText
