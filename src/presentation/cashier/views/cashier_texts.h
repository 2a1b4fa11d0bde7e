/*
 * Holds display strings and a few lookup names as inline constants, so every source that includes
 * the header shares one object for each. Many entries are fragments for joining around a number or
 * a name, and they carry their own spaces, separators and brackets; changing one changes the
 * joined sentence. The texts are plain literals without tr(), so Qt's translators do not touch
 * them.
 */
#pragma once

// The fixed texts of the experience cashier: the page, the cart panel, the held-cart picker, the
// checkout sheet, the customer picker and the narrow catalogue.

#include <QString>

namespace CashierText {
// The page and its product grid.
inline const QString kSearchHint = QStringLiteral("扫条码 / 搜索商品、服务");
inline const QString kScanTitle = QStringLiteral("扫描商品条码");
inline const QString kCountSuffix = QStringLiteral(" 项");
// A name rather than text to read: translating it with its neighbours would change what is looked
// up, not what is shown.
inline const QString kEmptyScene = QStringLiteral("inventory");
inline const QString kEmptyTitle = QStringLiteral("没有找到对应商品");
inline const QString kEmptyText = QStringLiteral("试试商品名称或完整条码，也可以切换分类。");
// Ends in a full-width colon, which needs no space before the name that follows.
inline const QString kAddPrefix = QStringLiteral("加入购物车：");
inline const QString kInCartPrefix = QStringLiteral("已选 ");
inline const QString kStockPrefix = QStringLiteral("库存 ");
inline const QString kServiceLine = QStringLiteral("服务项目 · 关联宠物");

// The cart panel.
inline const QString kCartTitle = QStringLiteral("购物车");
inline const QString kUnitsSuffix = QStringLiteral(" 件");
inline const QString kCollapseTooltip = QStringLiteral("收起购物车");
inline const QString kClearTooltip = QStringLiteral("清空购物车");
inline const QString kClearTitle = QStringLiteral("清空当前账单");
inline const QString kClearMessage = QStringLiteral("清空仅移除当前购物车，原业务费用仍保留在来源单据。");
inline const QString kWalkInChoose = QStringLiteral("散客 · 选择会员");
inline const QString kCurrentPetPrefix = QStringLiteral("当前宠物 · ");
inline const QString kSourceNotePrefix = QStringLiteral("关联原单 ");
inline const QString kSourceNoteSuffix = QStringLiteral(" · 原费用已锁定");
// Same rule as kEmptyScene: a resource-style name that has to stay as it is.
inline const QString kEmptyCartArt = QStringLiteral("scenes/finance-empty");
inline const QString kEmptyCartTitle = QStringLiteral("购物车还是空的");
inline const QString kEmptyCartHint = QStringLiteral("选择商品或扫描条码添加");
// Equal to kInCartPrefix today but a separate constant, so either wording can change alone. With
// kLinesMiddle, a count of 3 reads "已选 3 项 / ", left open for a second figure.
inline const QString kLinesPrefix = QStringLiteral("已选 ");
inline const QString kLinesMiddle = QStringLiteral(" 项 / ");
inline const QString kLockedPrefix = QStringLiteral("原单 ");
inline const QString kLockedQuantitySuffix = QStringLiteral(" · 原单锁定");
// The three button prefixes have no trailing space, so a name joined to one follows it directly.
inline const QString kRemovePrefix = QStringLiteral("移除");
inline const QString kMinusPrefix = QStringLiteral("减少");
inline const QString kPlusPrefix = QStringLiteral("增加");
inline const QString kLineAmount = QStringLiteral("商品金额");
inline const QString kReviewAmount = QStringLiteral("待核对金额");
inline const QString kCheckout = QStringLiteral("核对账单并结算");
inline const QString kHold = QStringLiteral("挂单");
// Opens a bracket that the joining code has to close after the number; kMobileTakeHeldPrefix has
// none.
inline const QString kTakeHeldPrefix = QStringLiteral("取单 (");
inline const QString kHoldInSheet = QStringLiteral("挂起当前账单");

// The held-cart picker.
inline const QString kHeldTitle = QStringLiteral("挂起的体验账单");
inline const QString kWalkIn = QStringLiteral("散客");
// Starts with its own separator, so it belongs after other text and not at the start of a line.
inline const QString kHeldSourcePrefix = QStringLiteral(" · 原单 ");

// The checkout sheet and the done sheet.
inline const QString kCheckoutTitle = QStringLiteral("核对体验账单");
inline const QString kNoRealMoney = QStringLiteral("体验账单 · 不发生真实交易");
inline const QString kSubtotalLabel = QStringLiteral("商品与服务");
inline const QString kDiscountLabel = QStringLiteral("体验会员优惠");
// A true minus sign followed by a space, not the ASCII hyphen; a search for "-" does not find it.
inline const QString kDiscountPrefix = QStringLiteral("− ");
inline const QString kPayableLabel = QStringLiteral("体验应付");
inline const QString kWeChat = QStringLiteral("微信");
inline const QString kAlipay = QStringLiteral("支付宝");
inline const QString kCash = QStringLiteral("现金");
inline const QString kConfirmPrefix = QStringLiteral("确认体验结算 ");
inline const QString kDoneTitle = QStringLiteral("体验结算已完成");
// A resource-style name like kEmptyCartArt, not a text for the screen.
inline const QString kDoneArt = QStringLiteral("brand/duo-success");
inline const QString kDoneText = QStringLiteral("未发生真实收款。已审核处方可在药房核对后发药，零售商品已更新体验库存。");
inline const QString kToPharmacy = QStringLiteral("查看药房任务");

// The customer picker.
inline const QString kPickerTitle = QStringLiteral("选择宠主与宠物");
inline const QString kWalkInRetail = QStringLiteral("散客零售");
inline const QString kConfirmChoice = QStringLiteral("确认选择");

// The narrow catalogue.
inline const QString kMobileSearchHint = QStringLiteral("搜索商品 / 扫条码");
inline const QString kMobileTakeHeldPrefix = QStringLiteral("取单 ");
inline const QString kMobileEmptyTitle = QStringLiteral("没有找到商品");
inline const QString kMobileEmptyText = QStringLiteral("更换关键词或切换分类");
// Brings spaces and a dot on both sides of the word, so the parts around it need none.
inline const QString kMobileStockMiddle = QStringLiteral(" · 库存 ");
inline const QString kViewCart = QStringLiteral("查看购物车");
inline const QString kMobileCheckout = QStringLiteral("核对结算");
} // namespace CashierText
