/*
 * Holds the wording of the prescription list, the detail pane and the QR sheet as shared
 * constants. Several are fragments that the code showing them joins around values, so their
 * leading and trailing spaces and " · " separators are part of the layout. Being inline, each
 * constant is one object across the sources that include it.
 */
#pragma once

// The prescription workbench's fixed texts.

#include <QString>

namespace PrescriptionWorkbenchText {
inline const QString kTitle = QStringLiteral("药房工作台");
inline const QString kRefresh = QStringLiteral("刷新处方");
inline const QString kHeaderArt = QStringLiteral("scenes/pharmacy-idle");
inline const QString kScene = QStringLiteral("pharmacy");
inline const QString kFieldLabel = QStringLiteral("原处方 ID / 药单码");
inline const QString kScan = QStringLiteral("扫码取药");
inline const QString kScanTitle = QStringLiteral("扫码取药 · 原处方核对");
inline const QString kRead = QStringLiteral("读取处方");
inline const QString kListErrorTitle = QStringLiteral("处方暂时无法读取");
inline const QString kListEmptyTitle = QStringLiteral("当前没有处方");
inline const QString kListEmptyText = QStringLiteral("可扫描主站药单核对");
inline const QString kRowTitlePrefix = QStringLiteral("处方 #");
// Opens a row's second line: visit "V7" at revision 2 reads "就诊 V7 · 第 2 版", built from this
// prefix, kRevisionPrefix and kRevisionSuffix.
inline const QString kRowVisitPrefix = QStringLiteral("就诊 ");
inline const QString kRevisionPrefix = QStringLiteral(" · 第 ");
inline const QString kRevisionSuffix = QStringLiteral(" 版");
inline const QString kTotalPrefix = QStringLiteral("共 ");
inline const QString kTotalSuffix = QStringLiteral(" 张");
inline const QString kPreviousPage = QStringLiteral("上一页");
inline const QString kNextPage = QStringLiteral("下一页");

inline const QString kDetailTitle = QStringLiteral("药单核对");
inline const QString kQrButton = QStringLiteral("药单二维码");
inline const QString kNothingTitle = QStringLiteral("选择或扫描药单");
inline const QString kNothingText = QStringLiteral("核对宠物、审方状态和用药明细");
inline const QString kSpeciesSeparator = QStringLiteral(" · ");
inline const QString kWeightSuffix = QStringLiteral(" kg · 第 ");
inline const QString kAllergiesPrefix = QStringLiteral("过敏史：");
inline const QString kQuantityPrefix = QStringLiteral("处方量 ");
// The dose line runs through four fragments in this order: "每次 " amount and unit " · 每日 " times "
// 次 · " days " 天". Two tablets three times a day for five days gives "每次 2 片 · 每日 3 次 · 5 天".
inline const QString kDosePrefix = QStringLiteral("每次 ");
inline const QString kDailyPrefix = QStringLiteral(" · 每日 ");
inline const QString kTimesSuffix = QStringLiteral(" 次 · ");
inline const QString kDaysSuffix = QStringLiteral(" 天");
inline const QString kReadOnlyNote = QStringLiteral("仅供处方核对，暂不支持发药。");
inline const QString kDispense = QStringLiteral("确认发药");

inline const QString kQrTitle = QStringLiteral("药单二维码");
inline const QString kQrHint = QStringLiteral("到店扫描后核对原处方");
} // namespace PrescriptionWorkbenchText
