/*
 * Holds the wording of the platform orders page in one place: its tabs, order list, detail, ship
 * and print sheets, task list and report, and after them the codes its filters work with. Many
 * entries are pieces rather than whole sentences, and their leading and trailing spaces are part
 * of the layout once a value is joined on. The constants are inline, so the sources that include
 * the header share one object per text. Length limits for two input fields sit beside the texts of
 * their sheets.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The platform orders page's fixed texts.
namespace OnlineOrdersPageText {
// Tabs.
inline const QString kOrdersTab = QStringLiteral("平台订单");
inline const QString kTasksTab = QStringLiteral("云打印任务");
inline const QString kReportTab = QStringLiteral("渠道代收");

// The order list.
inline const QString kChannelLabel = QStringLiteral("平台");
inline const QString kAllChannels = QStringLiteral("全部平台");
inline const QString kStatusLabel = QStringLiteral("状态");
inline const QString kAllStatuses = QStringLiteral("全部状态");
inline const QString kRefreshOrders = QStringLiteral("刷新订单");
inline const QString kCloseNote = QStringLiteral("关闭提示");
// The print sheet also joins a printer's name, provider and paper width with this, so a change
// here shows there too.
inline const QString kTitleSeparator = QStringLiteral(" · ");
// Joined around 12.00 and 3.00, this and the next piece read "实付 12.00 / 退款 3.00".
inline const QString kPaidPrefix = QStringLiteral("实付 ");
inline const QString kRefundPrefix = QStringLiteral(" / 退款 ");
inline const QString kNoOrdersTitle = QStringLiteral("暂无线上的平台订单");
inline const QString kNoOrdersText = QStringLiteral("授权门店接入后，抖音小时达、京东秒送、美团及淘宝闪购订单在此显示。");
inline const QString kPrevious = QStringLiteral("上一页");
inline const QString kNext = QStringLiteral("下一页");
// The three pager pieces bring their own spaces: around page 2 and a count of 35 they read "第 2 页
// · 共 35 笔".
inline const QString kPagerPage = QStringLiteral("第 ");
inline const QString kPagerTotal = QStringLiteral(" 页 · 共 ");
inline const QString kPagerUnit = QStringLiteral(" 笔");

// The detail.
inline const QString kDetailSheetTitle = QStringLiteral("平台原订单");
inline const QString kNoSelectionTitle = QStringLiteral("选择一笔订单");
inline const QString kNoSelectionText = QStringLiteral("核对平台原单、商品与履约状态。");
inline const QString kPaidOnPlatform = QStringLiteral("平台已付款，请勿在收银台再次收款。");
inline const QString kLineAmountPrefix = QStringLiteral(" · 行实付 ");
inline const QString kNoLineAmount = QStringLiteral("平台未提供");
inline const QString kCustomerPaid = QStringLiteral("顾客实付 ");
inline const QString kRefunded = QStringLiteral("累计成功退款 ");
inline const QString kNotAuthorized = QStringLiteral("本渠道尚待平台授权联调，发货操作暂不可用。");
inline const QString kShipAction = QStringLiteral("确认发货并回传");
inline const QString kSyncAction = QStringLiteral("查回平台原单");
inline const QString kPrintCancelAction = QStringLiteral("打印取消单");
inline const QString kReprintAction = QStringLiteral("补打小票");

// The ship sheet.
inline const QString kShipTitle = QStringLiteral("确认发货");
inline const QString kShipWarning = QStringLiteral("提交后请查询原单核对结果。平台配送呼单成功后，仍需等待骑手取货。");
inline const QString kTrackingNo = QStringLiteral("配送单号（按平台要求）");
// Shown only when the ship form asks for the courier; the tracking number alone does without it.
inline const QString kCourierNote =
    QStringLiteral("确认骑手已取货后回传。填写骑手当前的真实高德坐标；后续轨迹仍需配送商持续回传。");
inline const QString kProvider = QStringLiteral("配送商");
inline const QString kRiderName = QStringLiteral("骑手姓名");
inline const QString kRiderPhone = QStringLiteral("骑手电话／隐私号");
inline const QString kLatitude = QStringLiteral("骑手当前纬度（高德）");
inline const QString kLongitude = QStringLiteral("骑手当前经度（高德）");
// Sits hidden under each required field of the ship form until a confirmation finds that field
// blank.
inline const QString kRequired = QStringLiteral("请填写此项");
// Set as the QLineEdit limit of the rider's name, so typing stops at 60 characters.
inline constexpr int kRiderNameMaxLength = 60;
// Courier provider codes and their texts, the first is the default.
inline const QList<QPair<QString, QString>> kProviders{
    {QStringLiteral("10015"), QStringLiteral("商家自建配送")}, {QStringLiteral("10001"), QStringLiteral("顺丰同城")},
    {QStringLiteral("10002"), QStringLiteral("达达")},         {QStringLiteral("10003"), QStringLiteral("闪送")},
    {QStringLiteral("10004"), QStringLiteral("蜂鸟")},         {QStringLiteral("10005"), QStringLiteral("UU跑腿")},
    {QStringLiteral("10017"), QStringLiteral("其他")},
};

// The print sheet.
inline const QString kPrintNewTitle = QStringLiteral("打印线上订单");
inline const QString kPrintCancelTitle = QStringLiteral("打印取消单");
// Prefilled when no request is stored, so the reason is not blank when the form opens and a device
// and template are enough to submit.
inline const QString kDefaultReason = QStringLiteral("人工核对后补打");
inline const QString kPrintWarning = QStringLiteral("仅使用芯烨云／飞鹅云。未知任务请查询原任务，不要再次补打。");
// Visible only while a request is stored, which is also when the reason is read-only.
inline const QString kAttemptRestored = QStringLiteral("已恢复原打印请求；设备和模板沿用原请求。");
inline const QString kDeviceLabel = QStringLiteral("云打印设备");
inline const QString kTemplateLabel = QStringLiteral("小票模板");
inline const QString kReasonLabel = QStringLiteral("补打原因");
inline const QString kFeie = QStringLiteral("飞鹅云");
// The print sheet shows this for any provider code other than "FEIE".
inline const QString kXpyun = QStringLiteral("芯烨云");
// Follows the number without a space, so 80 becomes "80mm".
inline const QString kWidthUnit = QStringLiteral("mm");
inline const QString kNoDevices = QStringLiteral("当前门店没有已启用的云打印机，请先在主站完成绑定、配置和试打。");
inline const QString kStateSeparator = QStringLiteral("：");
inline const QString kQueryTask = QStringLiteral("查询原任务");
inline const QString kAcknowledge = QStringLiteral("确认已核对原任务");
// Takes the place of the submit label on the same button while a request is stored.
inline const QString kResume = QStringLiteral("恢复并查询原打印请求");
inline const QString kSubmit = QStringLiteral("提交云打印");
inline constexpr int kMaxReasonLength = 500;

// The task list.
inline const QString kTasksWarning = QStringLiteral("云端已受理不代表出纸完成。提交中／未知任务仅核对原任务。");
inline const QString kNoTasksTitle = QStringLiteral("暂无云打印任务");
inline const QString kNoTasksText = QStringLiteral("新单与取消单按主站规则自动打印，也可在原单上人工补打。");

// The report.
inline const QString kReportNote = QStringLiteral(
    "渠道代收不计收银员现金实收。按今日平台支付时间统计，退款为这些订单累计成功退款；实际到账见主站结算报表。");
inline const QString kNoReportRightTitle = QStringLiteral("尚无渠道报表权限");
inline const QString kNoReportRightText = QStringLiteral("请由后台管理员分配渠道报表权限。");
inline const QString kNoMetricsTitle = QStringLiteral("今日尚无渠道数据");
inline const QString kNoMetricsText = QStringLiteral("已授权门店的实际渠道交易会在此汇总。");
// The four metric pieces make two runs: "支付 3 笔 · 代收 88.00" and "累计退款 5.00 · 订单净额 83.00".
inline const QString kMetricPaid = QStringLiteral("支付 ");
inline const QString kMetricCollected = QStringLiteral(" 笔 · 代收 ");
inline const QString kMetricRefund = QStringLiteral("累计退款 ");
inline const QString kMetricNet = QStringLiteral(" · 订单净额 ");

inline const QString kCommerceScene = QStringLiteral("commerce");
inline const QString kOperationsScene = QStringLiteral("operations");
} // namespace OnlineOrdersPageText

// The filters' codes, in the order the drop-downs list them after "all".
namespace OnlineOrdersFilter {
// The order is part of the meaning: with "all" as row 0, row 3 stands for "MEITUAN" at index 2.
// That code is also the one the ship form compares an order's channel with.
inline const QList<QString> kChannels{QStringLiteral("DOUYIN_HOUR"), QStringLiteral("JD_MIAOSONG"),
                                      QStringLiteral("MEITUAN"), QStringLiteral("TAOBAO_INSTANT")};
// Shifted by the "all" row in the same way, so row 4 stands for "CANCELLED" at index 3.
inline const QList<QString> kStatuses{QStringLiteral("PAID"), QStringLiteral("SHIPPED"), QStringLiteral("COMPLETED"),
                                      QStringLiteral("CANCELLED")};
} // namespace OnlineOrdersFilter
