/*
 * Keeps the sheet's wording in one place as inline constants, so that several sources can include
 * it and still share one object per text. Most are complete labels or messages; the unit and
 * separators are pieces joined to values at run time.
 */
#pragma once

#include <QString>

// The receipt print sheet's fixed texts.
namespace ReceiptPrintSheetText {
inline const QString kCashierTitle = QStringLiteral("补打收银小票");
inline const QString kTestTitle = QStringLiteral("云打印试打");
// Both default reasons are put into an editable field with a length limit, where setText() would
// cut a longer text.
inline const QString kCashierReason = QStringLiteral("核对原交易后补打收银小票");
inline const QString kTestReason = QStringLiteral("设备模板试打");
inline const QString kWarning =
    QStringLiteral("云端受理后仍需查询出纸结果。超时会保留原请求，再次打开可恢复查询，请勿另建任务重复打印。");
inline const QString kDeviceLabel = QStringLiteral("云打印机");
inline const QString kTemplateLabel = QStringLiteral("小票模板");
inline const QString kReasonLabel = QStringLiteral("打印原因");
inline const QString kNoDevices = QStringLiteral("请先在门店设置中绑定并启用云打印机。");
inline const QString kAttemptKept = QStringLiteral("已保留原设备、模板和请求号，恢复请求时不会改成新的打印。");
inline const QString kStateSeparator = QStringLiteral("：");
inline const QString kQuery = QStringLiteral("查询原任务");
inline const QString kAcknowledge = QStringLiteral("确认已核对，需要时再次补打");
// Replaces kSubmit on the same button while an earlier request is still held.
inline const QString kResume = QStringLiteral("恢复原打印请求");
inline const QString kSubmit = QStringLiteral("提交云打印");
inline const QString kDiscard = QStringLiteral("放弃原请求");
inline const QString kDiscardTitle = QStringLiteral("放弃原打印请求");
inline const QString kDiscardMessage =
    QStringLiteral("主站已明确拒绝该打印请求，未生成云打印任务。放弃后将以新的请求号重新提交。");
inline const QString kDiscardConfirm = QStringLiteral("确认放弃");
inline const QString kWidthUnit = QStringLiteral("mm");
inline const QString kDeviceSeparator = QStringLiteral(" · ");
} // namespace ReceiptPrintSheetText
