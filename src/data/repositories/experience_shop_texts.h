/*
 * Defines the fixed Chinese strings as inline constants, so source files that include the header
 * share one object for each and no matching .cpp is needed. Two are fragments that make sense only
 * once joined to other text: kSettleStockShortSuffix goes after a name, kExperiencePaymentPrefix
 * before a payment method.
 */
#pragma once

#include <QString>

// The experience shop's own texts: refusals of its load and commands, and the labels it writes.

// Load.
inline const QString kExperienceStoreMismatch = QStringLiteral("体验数据与当前门店不匹配。");
inline const QString kExperienceMetricDescription = QStringLiteral("体验门店示例数据，不代表实际经营情况");

// Shared record lookups.
inline const QString kExperienceCustomerMissing = QStringLiteral("宠主档案不存在。");
inline const QString kExperiencePetMissing = QStringLiteral("宠物档案不存在。");

// Settlement.
inline const QString kSettleOperationReused = QStringLiteral("该体验操作已完成，不能更换账单内容。");
inline const QString kSettleQuoteStale = QStringLiteral("账单内容已变化或报价已过期，请重新核对。");
inline const QString kSettlePaymentUnsupported = QStringLiteral("请选择受支持的体验支付方式。");
// Concerns the amount alone; changed contents or an expired quote have kSettleQuoteStale.
inline const QString kSettleQuoteMismatch = QStringLiteral("报价金额不一致，请重新核对。");
inline const QString kSettleStockShortSuffix = QStringLiteral("库存不足，请重新选择。"); // follows the name
inline const QString kSettleSourceChanged = QStringLiteral("原单状态或宠主关联已变化。");
inline const QString kSettleSourceChargesChanged = QStringLiteral("原单费用不完整或被更改。");
inline const QString kSettleProductChanged = QStringLiteral("商品资料已变化，请重新选择。");
inline const QString kSettleVisitAlreadyBilled =
    QStringLiteral("原预约已结算，请从原单查看；加项需独立开单。");

// Visit stage changes.
inline const QString kVisitMissing = QStringLiteral("预约记录不存在。");
// Asks for a refresh first, because the expectedVersion given to transition comes from an earlier
// read of the visit.
inline const QString kVisitVersionChanged = QStringLiteral("预约状态已变化，请刷新后重试。");
inline const QString kVisitMoveNotAllowed = QStringLiteral("当前状态不允许此操作。");

// Grooming bookings.
inline const QString kScheduleStaffMissing = QStringLiteral("员工档案不存在。");
inline const QString kScheduleProductMissing = QStringLiteral("项目资料不存在。");
inline const QString kSchedulePetNotOwned = QStringLiteral("请选择该宠主的宠物。");
inline const QString kScheduleGroomingOnly = QStringLiteral("体验预约支持洗护项目，诊疗挂号需使用排班号源。");
inline const QString kScheduleGroomerNeeded = QStringLiteral("请选择在岗美容师。");
inline const QString kScheduleInPast = QStringLiteral("预约时间须晚于当前时间。");
// The hours and the 90 minutes are spelled out in the text, so a change to either must be made
// here too. By these figures the latest start is 18:30, ending at 20:00; 18:31 would end at 20:01.
inline const QString kScheduleOutsideHours =
    QStringLiteral("请选择营业时间 09:00～20:00 内可完成的90分钟服务时段。");
inline const QString kScheduleClash = QStringLiteral("该员工在此时段已有服务，请选择其他时间。");

// Dispensing.
inline const QString kDispenseRoleRefused = QStringLiteral("仅药房药师岗位可以执行体验发药。");
inline const QString kDispenseTaskMissing = QStringLiteral("发药任务不存在。");
inline const QString kDispenseAlreadyDone = QStringLiteral("该任务已发药，请勿重复执行。");
inline const QString kDispenseNotReviewed = QStringLiteral("处方尚未审核，禁止发药。");
// One text for two states: a bill not yet settled, and one refunded since.
inline const QString kDispenseNotPaid = QStringLiteral("尚未完成结算，或账单已退费。");
inline const QString kDispenseBatchExpired = QStringLiteral("当前批次已过期，禁止发药。");
// Covers barcode, batch number and quantity together, without telling which differs.
inline const QString kDispenseMismatch = QStringLiteral("药品条码、批号或数量不匹配，请重新核对。");
inline const QString kDispenseDrugMissing = QStringLiteral("药品资料不存在。");
inline const QString kDispenseStockShort = QStringLiteral("当前药品实物库存不足。");

// Refunds.
inline const QString kRefundOrderMissing = QStringLiteral("原体验账单不存在。");

// Follow-ups.
inline const QString kFollowUpResultEmpty = QStringLiteral("请记录实际回访结果。");
inline const QString kFollowUpMissing = QStringLiteral("回访任务不存在。");

// Labels the shop writes.
inline const QString kExperienceSettledStatus = QStringLiteral("体验已结算");
// Rewording a label leaves no saved records with the old one, since the shop lives in memory only.
inline const QString kExperienceRefundedStatus = QStringLiteral("体验已退费");
// Carries no separator: joined to 现金 it gives 体验现金.
inline const QString kExperiencePaymentPrefix = QStringLiteral("体验"); // + the payment method
inline const QString kExperienceWalkInName = QStringLiteral("散客");
inline const QString kExperienceBookingSource = QStringLiteral("门店预约");
