/*
 * Keeps the wording of the printer card and its forms in one place, as constants that are `inline`
 * so that all including sources share one object each. Some are whole lines and others are
 * fragments that code joins around values, so their leading and trailing spaces and separators are
 * part of the layout.
 */
#pragma once

#include <QString>

// The fixed texts of the cloud printers panel and its two forms.
namespace CloudPrintersPanelText {
inline const QString kTitle = QStringLiteral("云打印机");
inline const QString kSubtitle =
    QStringLiteral("芯烨云 / 飞鹅云 · 当前门店设备由 TARNEL 统一保存。扫码识别后确认绑定，Key 不保存在本机。");
inline const QString kAdd = QStringLiteral("添加打印机 / 扫码 SN");
inline const QString kRefresh = QStringLiteral("刷新设备");
inline const QString kTestPrint = QStringLiteral("模板试打");
// Shown by the panel while the account can't configure; refreshing and asking a state stay
// possible then.
inline const QString kViewOnly = QStringLiteral("当前账号可查看设备，添加和配置需要云打印配置权限。");
inline const QString kEmptyTitle = QStringLiteral("当前门店尚未配置云打印机");
inline const QString kEmptyText = QStringLiteral("选择厂商，扫描机身设备码或手动填写 SN，然后完成绑定核验。");
// Handed to EmptyState beside the title and text as a scene name, not as a line to translate.
inline const QString kEmptyScene = QStringLiteral("operations");
// Brings its own space on both sides, so callers join the parts without adding any.
inline const QString kNameSeparator = QStringLiteral(" · ");
inline const QString kSnPrefix = QStringLiteral("SN：");
inline const QString kBound = QStringLiteral("已核验绑定");
inline const QString kUnbound = QStringLiteral("绑定待核验");
inline const QString kEnabled = QStringLiteral("已启用");
inline const QString kDisabled = QStringLiteral("未启用");
// Holds the unit and the separator for the next part, so the copies follow at once: 58, this, 1
// and the copies suffix give "58mm · 1 份".
inline const QString kWidthSuffix = QStringLiteral("mm · ");
inline const QString kCopiesSuffix = QStringLiteral(" 份");
inline const QString kDeviceStatePrefix = QStringLiteral("设备状态：");
inline const QString kStateOnline = QStringLiteral("在线，工作正常");
inline const QString kStateOffline = QStringLiteral("离线");
inline const QString kStateError = QStringLiteral("在线，工作异常（请检查缺纸或设备告警）");
// Also the fallback of statusLabel() for codes it doesn't know, so it must not claim that the
// printer is on or off.
inline const QString kStateUnknown = QStringLiteral("状态待核验");
inline const QString kQueryStatus = QStringLiteral("查询状态");
inline const QString kConfigure = QStringLiteral("配置打印规则");
// Takes the place of kConfigure on the same row button while the printer is unbound.
inline const QString kContinueBinding = QStringLiteral("继续绑定核验");

// The bind form.
inline const QString kBindNewTitle = QStringLiteral("添加云打印机");
inline const QString kBindAgainTitle = QStringLiteral("核验设备绑定");
inline const QString kProviderLabel = QStringLiteral("打印机厂商");
inline const QString kNameLabel = QStringLiteral("设备名称 *");
inline const QString kDefaultName = QStringLiteral("收银台打印机");
inline const QString kSnLabel = QStringLiteral("设备 SN *");
inline const QString kSnHint = QStringLiteral("机身标签上的序列号，保留前导零");
inline const QString kKeyLabel = QStringLiteral("设备识别码 Key *");
inline const QString kKeyHint = QStringLiteral("飞鹅机身识别码，用于本次厂商核验");
inline const QString kScan = QStringLiteral("摄像头扫码 / 扫码枪录入");
// Neither this nor the suffix has a space, so text put between them runs straight on.
inline const QString kScanTitlePrefix = QStringLiteral("扫描");
inline const QString kScanTitleSuffix = QStringLiteral("机身设备码");
// Tells the user the SN:Key form, so it has to change along with the scan format.
inline const QString kFeieHint = QStringLiteral("飞鹅设备码格式为 SN:Key，识别后请核对再绑定。");
inline const QString kXprinterHint = QStringLiteral("支持机身 SN 条码，以及含 SN 字段的芯烨设备二维码。");
inline const QString kBindSubmit = QStringLiteral("确认绑定并核验");
inline const QString kConfirmTitle = QStringLiteral("确认绑定当前门店");
inline const QString kConfirmLast = QStringLiteral("设备将绑定到当前门店，请核对厂商和机身 SN。");
inline const QString kConfirmAction = QStringLiteral("确认并核验绑定");

// The print rules form.
inline const QString kRulesTitlePrefix = QStringLiteral("打印规则 · ");
// Starts with the separator, unlike kSnPrefix, and so belongs after other text, not at the start
// of a line.
inline const QString kSnLinePrefix = QStringLiteral(" · SN：");
inline const QString kEnabledSwitch = QStringLiteral("启用设备");
inline const QString kWidthLabel = QStringLiteral("打印纸宽");
// A bare unit with a leading space: 58 gives "58 mm", where kWidthSuffix gives "58mm · ". The two
// can't be swapped.
inline const QString kWidthUnit = QStringLiteral(" mm");
inline const QString kCopiesLabel = QStringLiteral("打印份数");
// Same text as kCopiesSuffix but a separate constant; changing one leaves the other as it is.
inline const QString kCopiesUnit = QStringLiteral(" 份");
inline const QString kAutoCashier = QStringLiteral("收银支付入账后自动打印");
inline const QString kCashierTemplate = QStringLiteral("收银小票模板");
inline const QString kAutoNew = QStringLiteral("平台新单自动打印");
inline const QString kNewTemplate = QStringLiteral("平台新单模板");
inline const QString kAutoCancel = QStringLiteral("平台取消单自动打印");
inline const QString kCancelTemplate = QStringLiteral("平台取消单模板");
inline const QString kAllowBasic = QStringLiteral("允许基础排版");
inline const QString kAllowBasicSubtitle = QStringLiteral("模板含厂商不支持的排版时，允许按基础排版出纸。");
inline const QString kNoTemplate = QStringLiteral("请先在 TARNEL 后台设计并启用同纸宽模板");
inline const QString kServerNote =
    QStringLiteral("自动打印由 TARNEL 服务端执行，POS 离线时也按门店设备规则处理。模板在后台“渠道订单与云打印”设计。");
inline const QString kSaveSubmit = QStringLiteral("保存打印设置");
} // namespace CloudPrintersPanelText
