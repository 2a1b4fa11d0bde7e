#pragma once

#include "domain/entities/warehouse.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ActionButton;
class EmptyState;
class IconButton;
class PageHeading;
class QComboBox;
class QLabel;
class QListView;
class QModelIndex;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class Surface;

namespace detail {
class WarehouseDocumentModel;
}

// Fixed texts of the warehouse workspace page.
namespace WarehousePageText {
inline const QString kTitle = QStringLiteral("仓库作业");
inline const QString kSubtitle = QStringLiteral("按授权仓库作业 · 审批通过后开始拣货");
inline const QString kRefreshTooltip = QStringLiteral("刷新授权仓库");
inline const QString kRereadResult = QStringLiteral("重读原单核对结果");
inline const QString kChooserLabel = QStringLiteral("作业仓库");
inline const QString kNoWarehouseTitle = QStringLiteral("尚未获得仓库授权");
inline const QString kNoWarehouseText = QStringLiteral("请管理员为当前账号分配仓库与作业岗位，门店选择不会扩大仓库权限。");
inline const QString kChooseTitle = QStringLiteral("请选择作业仓库");
inline const QString kChooseText = QStringLiteral("在上方选择已授权仓库后查看待办任务。");
inline const QString kNoDocumentsTitle = QStringLiteral("当前没有作业任务");
inline const QString kNoDocumentsText = QStringLiteral("管理端提交仓库作业后，可在这里扫码拣货、复核和发运。");
inline const QString kScene = QStringLiteral("inventory");
inline const QString kReread = QStringLiteral("重读原单");
inline const QString kScanLine = QStringLiteral("扫描并核对实物");
inline const QString kRescanLine = QStringLiteral("已核对，重新扫描");
inline const QString kReasonLabel = QStringLiteral("审批 / 操作说明");
inline const QString kReasonHint = QStringLiteral("填写真实核对情况；代审请写明原因");
inline const QString kApprove = QStringLiteral("同意放行");
inline const QString kReject = QStringLiteral("驳回");
inline const QString kException = QStringLiteral("登记缺货 / 破损异常");
inline const QString kBackToList = QStringLiteral("返回任务列表");
inline const QString kNoExpiry = QStringLiteral("—");
inline const QString kScanTargetBin = QStringLiteral("扫描目标货位");
inline const QString kScanBin = QStringLiteral("扫描货位");
inline const QString kScanProduct = QStringLiteral("扫描商品条码");
inline const QString kScanBatch = QStringLiteral("扫描批次标签");
inline const QString kQuantityTitle = QStringLiteral("清点实际数量");
inline const QString kQuantityLabel = QStringLiteral("数量");
inline const QString kQuantityHint = QStringLiteral("请清点实物后填写");
inline const QString kQuantityBack = QStringLiteral("返回");
inline const QString kQuantityConfirm = QStringLiteral("确认数量");
inline const QString kQuantityRefused = QStringLiteral("请填写清点的实际数量：0 至 999999，最多 6 位小数，不含空格或符号。");
// The greatest count a line can have: a barcode scanned into the field is none.
inline constexpr int kQuantityMaxDigits = 6;
inline constexpr int kReasonMaxLength = 500;

// The label of the button for a next action; an action not listed shows its own text.
QString actionLabel(const QString& action);
} // namespace WarehousePageText

// The warehouse workspace: the authorised warehouses, the chosen warehouse's documents as tiles,
// and the open document with its lines, the scan of each line, the reason field and the actions
// and approvals. Everything it shows comes from the view model; every control calls one of its
// operations. It starts the view model's `initialize` when it is made, and follows `changed()`
// by updating its widgets in place (a scanner typing into a dialog keeps the focus).
class WarehousePage : public QWidget {
    Q_OBJECT

public:
    explicit WarehousePage(WarehouseViewModel* viewModel, QWidget* parent = nullptr);
    ~WarehousePage() override;

    WarehouseViewModel* viewModel() const { return viewModel_; }
    QPlainTextEdit* reasonField() const { return reason_; }

    // The four steps for one line of the open document: bin, product, batch and the counted
    // quantity, then the evidence. Ends without a word when a step gives nothing, the page goes
    // away or the open document is no longer the one the scan began on.
    QCoro::Task<void> scanLine(QString lineId);
    // The quantity dialog: the trimmed text (possibly empty), or nothing on "返回" or Esc.
    QCoro::Task<std::optional<QString>> askQuantity();

protected:
    // Tab follows the screen, also through the parts rebuilt for each open document.
    bool focusNextPrevChild(bool next) override;
    // Enter and Space open the focused document tile.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openDocument(const QModelIndex& index);
    void refresh();
    void refreshChooser();
    void rebuildDetail();
    void buildLines(int count);
    void buildMoreLinesIfNear();
    void rebuildButtons();
    void refreshDetailState();
    void clearReason();
    void limitReason();
    bool scanStillValid(const WarehouseDetailPtr& started) const;

    QPointer<WarehouseViewModel> viewModel_;
    QScrollArea* scroll_;
    QVBoxLayout* column_;
    PageHeading* heading_;
    IconButton* refresh_;
    Surface* messageCard_;
    QLabel* messageText_;
    ActionButton* messageReread_;
    QProgressBar* progress_;
    QWidget* chooserRow_;
    QComboBox* chooser_;
    EmptyState* empty_;
    QListView* tiles_;
    detail::WarehouseDocumentModel* model_;

    // The open document, rebuilt when a new detail object arrives.
    QWidget* detail_;
    QVBoxLayout* detailColumn_;
    QWidget* detailBody_ = nullptr;
    QVBoxLayout* linesColumn_ = nullptr;
    int builtLines_ = 0;
    static constexpr int kFirstLines = 20;
    static constexpr int kMoreLines = 20;
    ActionButton* headerReread_ = nullptr;
    QList<QPair<QString, ActionButton*>> scanButtons_;
    QWidget* reasonBox_;
    QPlainTextEdit* reason_;
    QLabel* reasonCounter_;
    QWidget* buttonRow_;
    QList<ActionButton*> actionButtons_;
    ActionButton* nextAction_ = nullptr;
    WarehouseDetailPtr shownDetail_;
    QStringList shownCapabilities_;
    bool updatingChooser_ = false;
    // A write was running at the last update.
    bool wasBusy_ = false;
    // The document as it stood when a write failed, while the page waits for it to be read again.
    std::optional<WarehouseDocument> lockedOn_;
};
