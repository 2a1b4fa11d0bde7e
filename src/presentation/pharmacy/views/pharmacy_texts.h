/*
 * Holds the strings the pharmacy views show or join, the names of their pictures and the code
 * points of their icons. Whole sentences stand beside fragments named as prefixes and suffixes,
 * which are joined with task data by plain concatenation. The blanks, dots and counter words at a
 * fragment's edges are therefore part of the layout, and trimming one runs two values together.
 */
#pragma once

// The fixed texts and glyphs of the experience pharmacy: the task dashboard and the dispense form.

#include <QString>

namespace PharmacyText {

// Toolbar and tabs.
inline const QString kTitle = QStringLiteral("药房驾驶舱");
inline const QString kAllTab = QStringLiteral("全部");
// Begins with a blank and a counter word, so it reads right only after a number, as in "3 笔，筛选任务".
inline const QString kTabAccessibleSuffix = QStringLiteral(" 笔，筛选任务");
// States a rule that kRefundedWarning and kHintCompleted repeat: a refund does not return drugs to
// stock. The three have to change together.
inline const QString kToolbarInfo =
    QStringLiteral("付款仅解除结算限制。处方审核、药师核对、发药分别留痕；退费不等于退药回库。");
inline const QString kIdleArt = QStringLiteral("scenes/pharmacy-idle");

// Queue.
inline const QString kSearchHint = QStringLiteral("处方号 / 宠物 / 宠主");
inline const QString kShowAll = QStringLiteral("显示全部处方");
inline const QString kFilterMenu = QStringLiteral("筛选处方状态");
inline const QString kMenuSeparator = QStringLiteral(" · ");
inline const QString kEmptyArt = QStringLiteral("scenes/pharmacy-empty");
// The first pair is for a filter or search that hides the tasks, the second for no tasks at all;
// kPickNoMatch and kPickNoTasks keep the same distinction.
inline const QString kNoMatchTitle = QStringLiteral("没有匹配的处方");
inline const QString kNoMatchText = QStringLiteral("试试其他状态或搜索条件");
inline const QString kNoTasksTitle = QStringLiteral("暂无处方任务");
inline const QString kNoTasksText = QStringLiteral("处方确认后将在这里显示");

// Expiry summary.
inline const QString kNoBatches = QStringLiteral("暂无任务批次");
inline const QString kNoneExpiring = QStringLiteral("未见临期任务批次");
inline const QString kExpiringSuffix = QStringLiteral(" 笔临期或过期任务");
// The 30 days are written into the text, so a change of the range used for the count has to be
// made here as well.
inline const QString kExpiryInfo = QStringLiteral("仅检查当前待发任务中的批次，临期范围为30天；不是全药库库存统计。");

// Detail.
inline const QString kPickTitle = QStringLiteral("选择处方，开始核对");
inline const QString kPickNoMatch = QStringLiteral("当前筛选没有匹配任务，调整条件后选择一笔处方。");
inline const QString kPickNoTasks = QStringLiteral("当前没有处方任务，后续任务将在左侧队列显示。");
inline const QString kPickScene = QStringLiteral("pharmacy");
// With kPrescriberPrefix this forms one line, such as "宠主 A · 医生 B".
inline const QString kOwnerPrefix = QStringLiteral("宠主 ");
inline const QString kPrescriberPrefix = QStringLiteral(" · 医生 ");
inline const QString kDrugHeading = QStringLiteral("处方药品");
inline const QString kQuantityHeading = QStringLiteral("应发数量");
// Has no blank in front, to start a text; kDueTimes has one on both sides, to stand between a
// title and a number.
inline const QString kTimes = QStringLiteral("× ");
inline const QString kDrugCode = QStringLiteral("药品条码");
inline const QString kBatch = QStringLiteral("核对批号");
inline const QString kExpiresAt = QStringLiteral("有效期至");
inline const QString kTrace = QStringLiteral("单据追溯");
inline const QString kSourcePrescription = QStringLiteral("来源处方");
inline const QString kSourceVisit = QStringLiteral("原就诊单");
inline const QString kLinkedOrder = QStringLiteral("关联收款单");
inline const QString kNotLinked = QStringLiteral("尚未关联");
inline const QString kDispenseRecord = QStringLiteral("发药记录");
inline const QString kNoOperator = QStringLiteral("未返回操作人");
inline const QString kRefundedWarning = QStringLiteral("账单已退费。已发药品需另行验收，当前未执行退药回库。");

// Workflow.
inline const QString kReviewed = QStringLiteral("已审核");
inline const QString kAwaitingReview = QStringLiteral("待审核");
inline const QString kBillRefunded = QStringLiteral("账单已退费");
inline const QString kAwaitingSettlement = QStringLiteral("原单待结算");
inline const QString kPaymentLinked = QStringLiteral("已关联收款");
inline const QString kDispensed = QStringLiteral("已发药");
inline const QString kAwaitingDispense = QStringLiteral("待核对发药");

// Action dock.
inline const QString kHintReview = QStringLiteral("等待医生与审方人员处理，前台不能代审");
inline const QString kHintSettlement = QStringLiteral("请先完成原业务单据的结算");
// Dispensing has two hints: this one for a role that may dispense, kHintSwitchRole for one that
// has to be changed first.
inline const QString kHintDispense = QStringLiteral("核对实物条码、批号与数量后发药");
inline const QString kHintSwitchRole = QStringLiteral("需切换药房药师岗位后核对发药");
inline const QString kHintCompleted = QStringLiteral("发药已留痕，退费后仍须单独办理退药");
inline const QString kHintRefunded = QStringLiteral("账单已退费，禁止继续发药");
inline const QString kToCashier = QStringLiteral("去原单收银");
inline const QString kCheckAndDispense = QStringLiteral("核对并体验发药");
inline const QString kSwitchRole = QStringLiteral("切换体验岗位");

// Dispense form.
inline const QString kSheetTitle = QStringLiteral("药师发药核对");
// The form's note joins these: title X, quantity 2, code C and batch B give "应发 X × 2", then "条码 C
// · 批号 B", then the expiry day on a third line.
inline const QString kDuePrefix = QStringLiteral("应发 ");
inline const QString kDueTimes = QStringLiteral(" × ");
inline const QString kCodePrefix = QStringLiteral("条码 ");
inline const QString kBatchPrefix = QStringLiteral(" · 批号 ");
inline const QString kExpiryPrefix = QStringLiteral("有效期 ");
// The star only tells the reader that the field is required; the form sends an empty one to the
// store like any other. The label is also the field's accessible name.
inline const QString kBarcodeField = QStringLiteral("扫描 / 输入药品条码 *");
inline const QString kScanTitle = QStringLiteral("扫描药品条码");
inline const QString kBatchField = QStringLiteral("核对批号 *");
inline const QString kQuantityField = QStringLiteral("实际发药数量 *");
inline const QString kConfirm = QStringLiteral("确认体验发药");

// Glyphs of the Material Icons font.
inline constexpr char16_t kMedication = 0xF033;
inline constexpr char16_t kInfo = 0xE88E;
inline constexpr char16_t kInfoOutline = 0xE88F;
inline constexpr char16_t kFilterOff = 0xEB32;
inline constexpr char16_t kFilterList = 0xE152;
inline constexpr char16_t kCalendar = 0xEBCC;
inline constexpr char16_t kLink = 0xE157;
inline constexpr char16_t kCheckCircle = 0xE86C;
inline constexpr char16_t kEmptyCircle = 0xE836;
inline constexpr char16_t kChevronRight = 0xE5CC;
inline constexpr char16_t kVerified = 0xEF76;
inline constexpr char16_t kPointOfSale = 0xF17E;
inline constexpr char16_t kScanner = 0xF206;
inline constexpr char16_t kBadge = 0xEA67;
inline constexpr char16_t kCamera = 0xE412;
inline constexpr char16_t kPets = 0xE91D;

} // namespace PharmacyText
