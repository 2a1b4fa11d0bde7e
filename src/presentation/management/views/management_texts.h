/*
 * Keeps the wording of the store pages as inline constants, one namespace per page or group of
 * pages, so that each string is a single object shared by all sources that include it. Names such
 * as kTitle, kNote and kEmptyText recur across the namespaces, so a source that opens two of them
 * with using directives gets an ambiguity error when it uses a shared name; orders_page.cpp opens
 * OrdersText alone. Many entries are fragments joined with + around a number, name or amount, so
 * their leading and trailing spaces belong to the text. A few Latin entries are keys for the code
 * and must not be translated.
 */
#pragma once

// The fixed texts of the store pages: figures and handover, settings, team, cages, follow-ups
// and the catalogue.

#include <QString>
#include <QStringList>

namespace ReportsText {
inline const QString kShiftTitle = QStringLiteral("交班前，把账核清");
inline const QString kReportsTitle = QStringLiteral("看清今天的门店日常");
inline const QString kMetricFooter = QStringLiteral("当日口径");
inline const QString kNoFigure = QStringLiteral("—");
inline const QString kPaidAmount = QStringLiteral("支付金额");
inline const QString kPaidOrders = QStringLiteral("支付订单");
// The leading space is part of the suffix: joined straight to a count of 12 it reads "12 笔".
inline const QString kOrdersSuffix = QStringLiteral(" 笔");
inline const QString kRefundTotal = QStringLiteral("退费金额");
inline const QString kNetAmount = QStringLiteral("体验净收");
inline const QString kNoDescription = QStringLiteral("统计口径尚未返回。");
inline const QString kLiveEmptyTitle = QStringLiteral("更多经营维度等待接入");
inline const QString kLiveEmptyText = QStringLiteral("主站当前返回支付金额和笔数；毛利、库存周转、岗位工作量需有对应统计接口。");
inline const QString kLiveEmptyScene = QStringLiteral("operations");
inline const QString kIncomeTitle = QStringLiteral("收入构成");
inline const QString kIncomeSubtitle = QStringLiteral("按未退费订单的项目标价汇总，未分摊会员优惠");
inline const QString kPaymentsTitle = QStringLiteral("按支付方式核对");
inline const QString kPaymentsSubtitle = QStringLiteral("体验账单实收减已退费 · 不代表渠道实际到账");
inline const QString kShiftWarning = QStringLiteral("班次服务尚未接入。可以核对摘要，尚未提交正式交班或锁定账目。");
inline const QString kCheckHandover = QStringLiteral("核对交班摘要");
inline const QString kHandoverTitle = QStringLiteral("体验交班摘要");
// This label and the next four end in a full-width colon, which brings its own spacing, so a value
// can follow without a space.
inline const QString kHandoverOperator = QStringLiteral("当前操作员：");
inline const QString kHandoverOrders = QStringLiteral("体验订单：");
inline const QString kHandoverPaid = QStringLiteral("支付金额：");
inline const QString kHandoverRefund = QStringLiteral("体验退费：");
inline const QString kHandoverNet = QStringLiteral("体验净收：");
inline const QString kHandoverNote = QStringLiteral("这是本次体验的核对摘要，未提交正式交班。");
} // namespace ReportsText

namespace SettingsText {
inline const QString kTitle = QStringLiteral("门店与终端设置");
inline const QString kSubtitle = QStringLiteral("门店、账号、连接与设备");
inline const QString kCurrentStore = QStringLiteral("当前门店");
inline const QString kLiveSignedIn = QStringLiteral("主站已登录");
inline const QString kExperienceIsolated = QStringLiteral("隔离体验");
inline const QString kServer = QStringLiteral("主站地址");
inline const QString kPermissionTitle = QStringLiteral("POS 权限由主站后台管理");
// One literal, put on its own line only for its length; a break inside the quotes would not
// compile.
inline const QString kPermissionText = QStringLiteral(
    "请由管理员在 TARNEL 后台配置员工角色、业务权限与可访问门店。权限变更后重新登录同步，实际操作以服务端校验为准。");
inline const QString kRoleTitle = QStringLiteral("切换体验岗位");
inline const QString kRoleText = QStringLiteral("用于验证前台与药房协作，不修改真实账号权限。");
inline const QString kDevicesTitle = QStringLiteral("收银设备");
inline const QString kScannerTitle = QStringLiteral("条码扫描枪");
inline const QString kScannerSubtitle = QStringLiteral("支持键盘输入型扫码枪");
inline const QString kPrinterTitle = QStringLiteral("云小票打印机");
inline const QString kPrinterSubtitle = QStringLiteral("芯烨云 / 飞鹅云，见下方配置");
inline const QString kTillTitle = QStringLiteral("钱箱与客显");
inline const QString kTillSubtitle = QStringLiteral("尚未连接");
inline const QString kLabTitle = QStringLiteral("检验与影像设备");
inline const QString kLabSubtitle = QStringLiteral("需通过设备服务接入");
// This note speaks of a signed-in account that lacks the permission, the next one of the
// experience mode, so the two are not interchangeable.
inline const QString kLivePrintersNote = QStringLiteral("云打印机配置需要渠道查询权限，请联系管理员授权。");
inline const QString kExperiencePrintersNote = QStringLiteral("体验模式不绑定真实云打印机，请登录主站账号配置。");
inline const QString kManagedNote = QStringLiteral("商品、促销、会员由 TARNEL 统一管理；诊疗、药房任务按门店、岗位和原单权限协作。");
} // namespace SettingsText

namespace TeamText {
inline const QString kTitle = QStringLiteral("部门与员工");
inline const QString kSubtitle = QStringLiteral("主站账号关联员工，按岗位与门店范围授权");
inline const QString kEmptyTitle = QStringLiteral("当前门店没有可显示的员工");
inline const QString kEmptyText = QStringLiteral("请在主站检查员工、账号及门店关联。");
inline const QString kEmptyScene = QStringLiteral("system");
inline const QString kOnDuty = QStringLiteral("在岗");
// Ends in a space so that an account can be appended directly.
inline const QString kAccountPrefix = QStringLiteral("账号 ");
inline const QString kNote = QStringLiteral(
    "部门用于组织管理，门店用于业务范围。真实员工接口未返回姓名、部门时显示账号与“—”，不推断对应关系。");
} // namespace TeamText

namespace BoardingText {
inline const QString kTitle = QStringLiteral("笼位与照护一览");
inline const QString kSubtitle = QStringLiteral("住院、隔离与寄养分别管理协议、护理与计费");
// The order of the entries is the order in which any loop over the list meets them. An entry
// followed by kAreaSuffix reads, for example, "住院区域", so the suffix has no leading space.
inline const QStringList kAreas{QStringLiteral("住院"), QStringLiteral("寄养"), QStringLiteral("隔离")};
inline const QString kAreaSuffix = QStringLiteral("区域");
inline const QString kFree = QStringLiteral("空闲");
inline const QString kToDisinfect = QStringLiteral("待消毒");
inline const QString kNoGuest = QStringLiteral("等待下一位小住客");
inline const QString kNote = QStringLiteral("当前为笼位概览。入院医嘱、护理执行、寄养入住与出院结算需连接对应业务服务。");
} // namespace BoardingText

namespace FollowUpsText {
inline const QString kTitle = QStringLiteral("客户回访");
inline const QString kSubtitle = QStringLiteral("诊疗回访、疫苗提醒与客户关怀");
inline const QString kRecorded = QStringLiteral("已记录");
// The trailing space separates the word from the time that follows it.
inline const QString kPlanPrefix = QStringLiteral("计划 ");
inline const QString kRecord = QStringLiteral("记录体验回访");
inline const QString kNote = QStringLiteral("当前只记录体验回访结果，不发送微信或短信。正式通知由主站消息任务统一发送。");
inline const QString kSheetTitle = QStringLiteral("记录回访结果");
// The asterisk is plain text that tells the user the field is required; the label itself enforces
// nothing.
inline const QString kResultLabel = QStringLiteral("实际回访结果 *");
inline const QString kResultHint = QStringLiteral("记录联系情况、反馈和后续安排");
inline const QString kSave = QStringLiteral("保存体验记录");
} // namespace FollowUpsText

namespace CatalogText {
inline const QString kTitle = QStringLiteral("商品资料与可售库存");
inline const QString kSubtitle = QStringLiteral("零售、服务与药品分开管理 · 总部资料统一下发");
inline const QString kSearchHint = QStringLiteral("搜索商品名称或条码");
inline const QString kLowStockOnly = QStringLiteral("只看低库存");
inline const QString kCountSuffix = QStringLiteral(" 项");
inline const QString kTableKey = QStringLiteral("desktop-catalog-table");
inline const QString kColumnProduct = QStringLiteral("商品 / 规格");
inline const QString kColumnBarcode = QStringLiteral("条码");
inline const QString kColumnKind = QStringLiteral("类型");
inline const QString kColumnPrice = QStringLiteral("售价");
inline const QString kColumnStock = QStringLiteral("可售库存");
inline const QString kService = QStringLiteral("服务项目");
// A prefix with its own trailing space: followed by 8 it reads "可售 8".
inline const QString kSellablePrefix = QStringLiteral("可售 ");
inline const QString kEmptyScene = QStringLiteral("inventory");
inline const QString kEmptyTitle = QStringLiteral("当前筛选没有商品");
inline const QString kEmptyText = QStringLiteral("调整搜索词或关闭低库存筛选。");
inline const QString kNote = QStringLiteral("药品实物出库在发药时执行；零售出库随收银结算。采购、批次调拨与盘点通过库存服务接入。");
} // namespace CatalogText

namespace OrdersText {
inline const QString kTitle = QStringLiteral("订单记录");
inline const QString kExperienceSubtitle = QStringLiteral("体验账单与全额退费记录");
// The 50 is only wording. The orders page lists each order of the snapshot that passes the search
// and cuts nothing off, so this number has to agree with what the snapshot is filled with.
inline const QString kLiveSubtitle = QStringLiteral("今日最近 50 笔已支付订单摘要 · 支付时间口径");
inline const QString kSearchHint = QStringLiteral("搜索订单号、宠主或宠物");
inline const QString kCountSuffix = QStringLiteral(" 笔");
// Serves as the object name of the table, not as visible text. Code or style rules that look the
// table up by name depend on the exact spelling.
inline const QString kTableKey = QStringLiteral("desktop-orders-table");
// The five headings are placed by tableColumns() in orders_page.cpp, and the cells of a row are
// listed there in the same order.
inline const QString kColumnOrder = QStringLiteral("订单号 / 时间");
inline const QString kColumnCustomer = QStringLiteral("宠主 / 宠物");
inline const QString kColumnStatus = QStringLiteral("状态");
inline const QString kColumnAmount = QStringLiteral("实收 / 已退");
inline const QString kColumnActions = QStringLiteral("操作");
// Used only when an order has a pet name; an order without one shows the customer alone, with no
// separator left hanging.
inline const QString kPetSeparator = QStringLiteral(" / ");
inline const QString kDotSeparator = QStringLiteral(" · ");
inline const QString kRefundedPrefix = QStringLiteral("已退 ");
// Starts with the dot separator because it follows the refunded amount on a card: "已退 ", the
// amount, then this text. The table shows the amount without it.
inline const QString kNotRestocked = QStringLiteral(" · 未自动回库");
inline const QString kViewBill = QStringLiteral("查看账单");
inline const QString kRefund = QStringLiteral("体验全额退费");
inline const QString kEmptyTitle = QStringLiteral("没有找到对应订单");
inline const QString kEmptyText = QStringLiteral("当前范围没有匹配记录，可调整搜索内容。");
// A scene key that is passed to EmptyState, not text for the user.
inline const QString kEmptyScene = QStringLiteral("commerce");
inline const QString kBillTitle = QStringLiteral("原账单明细");
inline const QString kSourcePrefix = QStringLiteral("来源 ");
inline const QString kWalkInRetail = QStringLiteral("独立零售");
// Stands in the bill in place of the lines and the paid total when an order is not marked as
// detailed.
inline const QString kSummaryOnlyTitle = QStringLiteral("当前接口仅返回订单摘要");
inline const QString kSummaryOnlyText = QStringLiteral("商品、支付方式与客户明细需由门店原单查询接口提供。");
inline const QString kLineTimes = QStringLiteral(" × ");
inline const QString kPaidPrefix = QStringLiteral("实收 ");
// Explains why the lines need not add up to the total: two lines of 60 list 120 while the order
// may have been paid with 100.
inline const QString kListPriceNote = QStringLiteral("明细为标价，实际优惠已计入实收总额。");
inline const QString kRefundTitle = QStringLiteral("核对体验退费");
// The question is built as this prefix, the paid amount and kRefundMessageSuffix. The suffix
// therefore opens with the full stop that ends the first sentence, and neither half reads
// correctly alone.
inline const QString kRefundMessagePrefix = QStringLiteral("将对原体验单全额退费 ");
inline const QString kRefundMessageSuffix = QStringLiteral("。退费不会自动回库，药品退回需要独立验收。");
inline const QString kRefundAction = QStringLiteral("确认体验退费");
} // namespace OrdersText
