/*
 * Keeps the wording of the page in one place as constants that are shared by the sources including
 * it. Many are fragments which the page joins with a number or a value, so their leading and
 * trailing spaces are part of the layout. A few are keys passed to code instead of wording, and
 * changing those changes behaviour.
 */
#pragma once

#include <QString>

// The texts of the appointment workbench and its two dialogs.
namespace WorkbenchText {
// Toolbar.
inline const QString kPreviousDay = QStringLiteral("前一天");
inline const QString kNextDay = QStringLiteral("后一天");
inline const QString kToday = QStringLiteral("今天");
inline const QString kRefresh = QStringLiteral("刷新预约");
// Joined around the number: a total of 12 reads "医院预约 · 共 12 条". The spaces beside the number come
// from these two texts.
inline const QString kTotalPrefix = QStringLiteral("医院预约 · 共 ");
inline const QString kTotalSuffix = QStringLiteral(" 条");
inline const QString kTicket = QStringLiteral("到院码核验");
// A key, not a label. It must equal the first filter chip's key and the one statusChipLabel()
// tests for: the page turns it into "no filter", and any other key is sent on as a status.
inline const QString kAllStatuses = QStringLiteral("ALL");
// After the view model's own text for an unverified consultation start: where to settle it.
inline const QString kConsultationLocked = QStringLiteral("请到“前台接待”的门诊队列点“查证原接诊结果”，查证后才可办理预约。");

// List pane.
inline const QString kListErrorTitle = QStringLiteral("预约暂时无法读取");
inline const QString kReread = QStringLiteral("重新读取");
inline const QString kListEmptyTitle = QStringLiteral("当前日期与状态下没有预约");
inline const QString kListEmptyText = QStringLiteral("宠主确认小程序预约后，可刷新查看。");
// Handed to the page's empty states as an argument, not as wording.
inline const QString kScene = QStringLiteral("appointment");
inline const QString kRowIdPrefix = QStringLiteral("预约 ");
// Also joins the pet and the status in a row's accessible name.
inline const QString kServiceSeparator = QStringLiteral(" · ");
inline const QString kPreviousPage = QStringLiteral("上一页");
inline const QString kNextPage = QStringLiteral("下一页");
inline const QString kPagePrefix = QStringLiteral("第 ");
// The 20 is plain text, while the pager calculates with HospitalAppointmentViewModel::kPageSize.
// The two must be changed together.
inline const QString kPageSuffix = QStringLiteral(" 页 · 每页20条");
inline const QString kLoading = QStringLiteral("正在读取");

// Detail pane.
inline const QString kNothingSelectedTitle = QStringLiteral("选择一条医院预约");
inline const QString kNothingSelectedText = QStringLiteral("核对宠物、医生与时段后办理到院或取消。");
inline const QString kBackToList = QStringLiteral("返回预约列表");
inline const QString kSlot = QStringLiteral("预约时段");
// Begins with a line break, so the end of the slot stands on a second line of the same value.
inline const QString kSlotUntil = QStringLiteral("\n至 ");
inline const QString kPrice = QStringLiteral("参考价格");
inline const QString kPriceUnitSeparator = QStringLiteral(" / ");
inline const QString kNumber = QStringLiteral("预约编号");
inline const QString kSource = QStringLiteral("预约来源");
inline const QString kMiniApp = QStringLiteral("小程序");
inline const QString kVisit = QStringLiteral("原就诊单");
inline const QString kComplaintHeading = QStringLiteral("本次到院原因");
inline const QString kClosedPrefix = QStringLiteral("关闭说明：");
inline const QString kAuthorisationNote =
    QStringLiteral("到院前须核实宠物、宠主、时段及对本医院的有效健康授权。预约不代表授权；参考价不代表账单或实收。");
inline const QString kReadOnly = QStringLiteral("当前岗位仅可查看。到院与取消由已授权的医院接待岗位办理。");
inline const QString kCheckInWindow = QStringLiteral("到院办理限预约当天有效排班内；过期未到院请核实并记录原因。");
// While a check-in or cancellation is on its way (nothing uncertain yet).
inline const QString kSending = QStringLiteral("正在提交办理请求，请稍候。");
inline const QString kHistoryKept = QStringLiteral("已到院保留历史事实。接诊、病历、诊疗结算与发药按各自原单办理。");
inline const QString kCheckIn = QStringLiteral("核实到院并挂号");
// Replaces kCheckIn on the same button while the view model holds a ticket code.
inline const QString kRedeem = QStringLiteral("确认核销到院");
inline const QString kOpenVisit = QStringLiteral("查看原就诊队列");
inline const QString kRefreshSelected = QStringLiteral("刷新当前预约");
// Replaces kRefreshSelected on the same button while an action is pending; the press does the same
// in both cases.
inline const QString kVerifyOriginal = QStringLiteral("查证原操作");
inline const QString kRetryOriginal = QStringLiteral("重试同一笔原操作");

// Action dialog.
inline const QString kCheckInTitle = QStringLiteral("核实到院");
inline const QString kCheckInIntro = QStringLiteral("确认本人携宠到院并核对授权。只生成原候诊挂号，不收款。");
inline const QString kCancelIntro = QStringLiteral("取消会释放原预约号源；超过排班结束将登记为未到院。");
inline const QString kCheckInField = QStringLiteral("到院核实说明（必填）");
inline const QString kCancelField = QStringLiteral("实际原因（必填）");
inline const QString kDialogBack = QStringLiteral("返回");
inline const QString kConfirmCheckIn = QStringLiteral("确认到院");
inline const QString kSubmit = QStringLiteral("提交");
inline const QString kNoteRequired = QStringLiteral("请填写实际说明");

// Ticket dialog.
inline const QString kTicketTitle = QStringLiteral("预约到院码核验");
inline const QString kTicketIntro =
    QStringLiteral("请宠主打开小程序原预约。扫码枪扫描二维码并回车，或输入20位到院码。先核对预约，再确认到院。");
inline const QString kTicketField = QStringLiteral("到院码 / 扫码枪输入");
inline const QString kTicketFootnote = QStringLiteral("仅确认到院，不扣款，不代替宠主健康授权。");
inline const QString kFindOriginal = QStringLiteral("查找原预约");
inline const QString kVerifying = QStringLiteral("核验中…");
} // namespace WorkbenchText
