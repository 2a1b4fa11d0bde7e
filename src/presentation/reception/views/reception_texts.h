/*
 * Keeps the module's wording in one place as inline constants, so the files that include it share
 * one object per text and need no separate definition. Many entries are fragments to be joined
 * with values by plain concatenation, as the page does for its arriving subtitle. Spaces, line
 * breaks and punctuation at their ends are therefore part of the text, and trimming one changes
 * the joined sentence.
 */
#pragma once

#include <QString>

// The texts of the reception module: the outpatient queue, the stand-by appointment list, and
// the experience store's visit board and grooming booking form.
namespace ReceptionText {
// Day navigation.
inline const QString kPreviousDay = QStringLiteral("前一天");
inline const QString kNextDay = QStringLiteral("后一天");
inline const QString kToday = QStringLiteral("今天");
inline const QString kReread = QStringLiteral("重新读取");
// Brings its own spaces, so the parts on both sides are joined without any.
inline const QString kSeparator = QStringLiteral(" · ");

// Outpatient queue.
inline const QString kQueueTitle = QStringLiteral("主 PMS 门诊队列");
inline const QString kQueueSubtitle = QStringLiteral("按门店与就诊日期读取 · 仅显示前台允许访问的摘要");
// Tells the reader that an archived record means signed paperwork only; payment and dispensing are
// confirmed by their own documents.
inline const QString kArchivedNote =
    QStringLiteral("“病历已归档”仅表示诊疗文书已签署，收款与发药状态由各自原单确认。");
// kStartPressVerify quotes this label word for word to tell the user what to press, so the two
// must change together.
inline const QString kVerifyConsultation = QStringLiteral("查证原接诊结果");
inline const QString kOriginalVisitTitle = QStringLiteral("本次预约的原就诊单");
inline const QString kVisitPrefix = QStringLiteral("原就诊单 ");
inline const QString kRefreshVisit = QStringLiteral("刷新原就诊状态");
// Ends in a space for the visit number, and kFocusSuffix opens with the full stop that closes the
// sentence; the value between them needs no punctuation.
inline const QString kFocusPrefix = QStringLiteral("从预约进入：请核对原就诊单 ");
inline const QString kFocusSuffix = QStringLiteral("。到院登记不代表已接诊、收款或发药。");
inline const QString kQueueUnavailableTitle = QStringLiteral("门诊队列暂时无法读取");
inline const QString kOutpatientScene = QStringLiteral("outpatient");
inline const QString kQueueEmptyTitle = QStringLiteral("该日期暂无门诊记录");
inline const QString kQueueEmptyText = QStringLiteral("核实预约到院或由主 PMS 完成挂号后，可刷新查看队列。");
// The full-width colon already gives the gap, so this prefix and the two below have no trailing
// space.
inline const QString kDoctorPrefix = QStringLiteral("接诊医生：");
inline const QString kVisitDatePrefix = QStringLiteral("就诊日期：");
inline const QString kFollowUpPrefix = QStringLiteral("计划随访：");
// Asks the user to check the date and the original visit, and warns against registering again,
// which could leave a second visit for the same arrival.
inline const QString kFocusMissing = QStringLiteral("本页未查到该原就诊单，请核对日期与主 PMS 原单；不要重新挂号。");
inline const QString kQueueFooterPrefix = QStringLiteral("共 ");
// The limit of 100 is plain text here, not taken from a constant. Should the number of entries
// read ever change, this sentence has to follow.
inline const QString kQueueFooterSuffix =
    QStringLiteral(" 条，本页最多 100 条。需要挂号或临床操作时请使用主 PMS 对应岗位入口。");
inline const QString kMissingCount = QStringLiteral("—");
inline const QString kPillGap = QStringLiteral("  ");
inline const QString kInConsultationNote =
    QStringLiteral("已进入接诊。指定兽医可在医院医生工作台继续病历、检查、AI分析和处方。");
inline const QString kStartConsultation = QStringLiteral("开始接诊");
// Begins with a line break, as kStartDialogLastLine does, so the pieces form separate lines when
// joined; the trailing space is for the visit number.
inline const QString kStartDialogSecondLine = QStringLiteral("\n原就诊单 ");
inline const QString kStartDialogLastLine = QStringLiteral("\n请确认本人负责该宠物本次接诊。");
// Why "开始接诊" is greyed, beside it (the reason of an unverified start is the view model's own
// text, followed by what to press).
inline const QString kStartPressVerify = QStringLiteral("请先点页面上方的“查证原接诊结果”。");
inline const QString kStartSending = QStringLiteral("接诊请求处理中，请稍候。");
inline const QString kStartAppointmentBusy = QStringLiteral("预约正在办理，请稍候。");
// States the rule that a consultation can be started only on the day of the visit itself.
inline const QString kStartOnlyToday = QStringLiteral("仅可在就诊当天开始接诊。");
inline const QString kStartDialogBack = QStringLiteral("返回");
inline const QString kStartDialogConfirm = QStringLiteral("确认接诊");

// Stand-by appointment list.
inline const QString kRefreshAppointments = QStringLiteral("刷新预约");
inline const QString kAppointmentsInfo =
    QStringLiteral("小程序预约与到院状态来自主 PMS。到院核实请使用主站接待入口。");
inline const QString kAppointmentSearchHint = QStringLiteral("本页搜索：预约号 / 宠物 / 医生 / 服务");
inline const QString kAppointmentsUnavailableTitle = QStringLiteral("预约暂时无法读取");
// An identifier among display texts: the page hands it to EmptyState next to the title and the
// text, so it must not be translated.
inline const QString kAppointmentScene = QStringLiteral("appointment");
inline const QString kNoAppointmentsTitle = QStringLiteral("该日期暂无到院预约");
inline const QString kNoAppointmentsText = QStringLiteral("宠主在小程序完成预约后，可刷新查看。");
inline const QString kNoMatchTitle = QStringLiteral("没有匹配的预约");
inline const QString kNoMatchText = QStringLiteral("请调整本页搜索条件或状态筛选。");
// Opens the footer made of this and the three pieces below. With 3 matched, 40 read and 57 in
// total it reads "本页匹配 3 条 / 已读取 40 条 · 共 57 条，最多读取 100 条。" and then the remark that reference
// prices are neither bills nor receipts.
inline const QString kMatchedPrefix = QStringLiteral("本页匹配 ");
inline const QString kReadPrefix = QStringLiteral(" 条 / 已读取 ");
inline const QString kTotalPrefix = QStringLiteral(" 条 · 共 ");
inline const QString kAppointmentsFooterSuffix = QStringLiteral(" 条，最多读取 100 条。参考价不代表账单或实收。");
inline const QString kSlotSeparator = QStringLiteral(" — ");
inline const QString kRowDoctor = QStringLiteral("医生 ");
inline const QString kRowPrice = QStringLiteral("参考价 ");
inline const QString kRowUnitSeparator = QStringLiteral(" / ");
// A complete phrase, unlike kPaymentStatusPrefix below, which needs a status after it. kAtStore
// and kPaymentModePrefix differ in the same way.
inline const QString kNotRequested = QStringLiteral("未发起收款");
inline const QString kPaymentStatusPrefix = QStringLiteral("收款状态 ");
inline const QString kAtStore = QStringLiteral("到店结算");
inline const QString kPaymentModePrefix = QStringLiteral("结算方式 ");
inline const QString kComplaintPrefix = QStringLiteral("主诉 ");
inline const QString kAppointmentPrefix = QStringLiteral("预约 ");
inline const QString kMiniApp = QStringLiteral("小程序");
// The same words as kVisitPrefix with a line break in front, which puts the visit number on a line
// of its own.
inline const QString kRowVisitPrefix = QStringLiteral("\n原就诊单 ");

// Experience reception.
inline const QString kReceptionTitle = QStringLiteral("今日接待");
inline const QString kReceptionSubtitle = QStringLiteral("预约 → 签到 → 接诊 / 服务 → 结算");
inline const QString kScheduleTitle = QStringLiteral("预约安排");
inline const QString kScheduleSubtitle = QStringLiteral("预约与到店状态同步，服务费用随原单流转");
inline const QString kNewBooking = QStringLiteral("新建预约");
inline const QString kDayEmptyTitle = QStringLiteral("这一天还没有预约");
inline const QString kDayEmptyText = QStringLiteral("新建预约后，可在这里完成签到、服务跟进和结算。");
inline const QString kNothingToDo = QStringLiteral("当前没有待办");
inline const QString kArrivingTitle = QStringLiteral("即将到店");
// With two booked visits the page shows "小程序与门店预约统一接待 · 2 位".
inline const QString kArrivingSubtitlePrefix = QStringLiteral("小程序与门店预约统一接待 · ");
inline const QString kArrivingSubtitleSuffix = QStringLiteral(" 位");
inline const QString kFrontDeskNote = QStringLiteral("临床诊断、病历与处方由医生工作台确认；前台按原单跟进接待和收款。");
inline const QString kPetOwnerSeparator = QStringLiteral(" / ");
inline const QString kCheckIn = QStringLiteral("到店签到");
// Reads the same as kStartConsultation of the outpatient queue but is a separate constant, so a
// new wording for one does not reach the other.
inline const QString kStartService = QStringLiteral("开始接诊");
inline const QString kEnterService = QStringLiteral("进入服务");
inline const QString kFinishService = QStringLiteral("服务完成");
inline const QString kToCashier = QStringLiteral("带入收银");
inline const QString kCompletedText = QStringLiteral("原单已完成");
inline const QString kCancelledText = QStringLiteral("预约已取消");
inline const QString kStepColon = QStringLiteral("：");
inline const QString kStepArrow = QStringLiteral(" → ");
// Starts with the full stop of the sentence before it, then says that the step only updates the
// state of the demo flow.
inline const QString kStepSuffix = QStringLiteral("。此操作仅更新体验流程状态。");

// Grooming booking form.
inline const QString kBookingSheetTitle = QStringLiteral("新建洗护预约");
// Explains why the form offers grooming only: a medical appointment has to come from a doctor's
// real schedule.
inline const QString kBookingNote = QStringLiteral("体验预约支持洗护服务；诊疗预约需从医生的真实排班号源创建。");
// The star marks a required field, while kNoteField says in words that it is optional. kIncomplete
// names the same four starred choices, so a further required field needs both a star and a place
// in that sentence.
inline const QString kOwnerField = QStringLiteral("宠主 *");
inline const QString kPetField = QStringLiteral("该宠主的宠物 *");
inline const QString kItemField = QStringLiteral("洗护项目 *");
inline const QString kGroomerField = QStringLiteral("在岗美容师 *");
inline const QString kNoteField = QStringLiteral("服务备注（选填）");
inline const QString kIncomplete = QStringLiteral("请完整选择宠主、宠物、项目和员工。");
inline const QString kCreateBooking = QStringLiteral("创建体验预约");
inline const QString kGroomerRole = QStringLiteral("美容师");
inline const QString kOnDuty = QStringLiteral("在岗");
inline const QString kBookingDateTitle = QStringLiteral("选择预约日期");
inline const QString kBookingTimeTitle = QStringLiteral("选择预约时间");
} // namespace ReceptionText
