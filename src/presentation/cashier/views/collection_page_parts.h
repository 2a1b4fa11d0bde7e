#pragma once

// The pieces of the collection page: the order's lines, a folding section, the action column
// that both layouts show, and the page's plain widgets.

#include "domain/entities/cashier_order.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ActionButton;
class CollectionViewModel;
class Note;
class QColor;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QrCodeView;
class QToolButton;
class QVBoxLayout;
class TextButton;

namespace CollectionPageText {
inline const QString kDeniedTitle = QStringLiteral("暂无收银权限");
inline const QString kDeniedText = QStringLiteral("请在后台角色管理分配门店原单查询、收款权限。");
inline const QString kScene = QStringLiteral("commerce");
inline const QString kIdleArt = QStringLiteral("scenes/commerce-idle");
inline const QString kTitle = QStringLiteral("原单收银");
inline const QString kScanTooltip = QStringLiteral("扫描订单");
inline const QString kFieldLabel = QStringLiteral("原交易订单 ID");
inline const QString kMobileHint = QStringLiteral("输入原订单 ID");
inline const QString kRead = QStringLiteral("读取订单");
inline const QString kVerifyOriginal = QStringLiteral("查证原单");
inline const QString kRetryRestore = QStringLiteral("重试恢复");
inline const QString kPendingWide = QStringLiteral("上次收款尚待核实，请先查证原单。");
inline const QString kPendingMobile = QStringLiteral("上次收款待核实，请先查证原单。");
inline const QString kEmptyTitle = QStringLiteral("扫描或输入原订单");
inline const QString kEmptyText = QStringLiteral("读取主站商品明细与应收金额");
inline const QString kCountPrefix = QStringLiteral("数量 ");
inline const QString kTimesPrefix = QStringLiteral("× ");
inline const QString kPanelTitle = QStringLiteral("收款台");
inline const QString kWaitingOrder = QStringLiteral("等待选择订单");
inline const QString kOrderPrefix = QStringLiteral("订单 ");
inline const QString kMemberPrefix = QStringLiteral("会员 ");
inline const QString kPayOrderPrefix = QStringLiteral("支付单 ");
inline const QString kDue = QStringLiteral("应收");
inline const QString kPaid = QStringLiteral("实收");
inline const QString kPaidNote = QStringLiteral("原支付单成功 · 业务已入账");
inline const QString kRefunded = QStringLiteral("已退款");
inline const QString kReadingTitle = QStringLiteral("正在读取原订单");
inline const QString kIdleTitle = QStringLiteral("扫描订单，开始收款");
inline const QString kIdleText = QStringLiteral("金额与商品明细以主站原单为准");
inline const QString kScanOrder = QStringLiteral("扫描原订单");
inline const QString kDueCard = QStringLiteral("应收金额");
inline const QString kQrHint = QStringLiteral("请顾客扫码，收款结果以查证为准");
inline const QString kLinesPrefix = QStringLiteral("商品明细 · ");
inline const QString kLinesSuffix = QStringLiteral(" 项");
inline const QString kNoLines = QStringLiteral("原单未提供商品明细");
inline const QString kOrderInfo = QStringLiteral("订单信息");
inline const QString kInfoKeyPrefix = QStringLiteral("collection-order-info-");
inline const QString kTradeIdLabel = QStringLiteral("原交易 ID  ");
inline const QString kMemberIdLabel = QStringLiteral("会员 ID  ");
inline const QString kPayOrderIdLabel = QStringLiteral("支付单 ID  ");
// The action column.
inline const QString kTappingNote = QStringLiteral("请顾客核对设备金额后碰一下。当前仅等待设备采码。");
inline const QString kStopTap = QStringLiteral("停止碰一下");
inline const QString kVerifying = QStringLiteral("正在核实收款结果");
inline const QString kTap = QStringLiteral("支付宝碰一下");
inline const QString kScanPayCode = QStringLiteral("扫描顾客付款码");
inline const QString kTapUnconfigured = QStringLiteral("微信／支付宝自动识别；碰一下设备尚未配置。");
inline const QString kMoreChannels = QStringLiteral("更多收款方式");
inline const QString kFubei = QStringLiteral("付呗扫码收款");
inline const QString kWechatQr = QStringLiteral("微信收款码");
inline const QString kAlipayQr = QStringLiteral("支付宝收款码");
inline const QString kNoChannel = QStringLiteral("主站尚未启用可用收款渠道。");
inline const QString kCheckFirst = QStringLiteral("请查证原支付结果，确认前勿再次收款。");
inline const QString kComplete = QStringLiteral("收款完成。收银小票按门店云打印规则处理，出纸结果请查看打印任务。");
inline const QString kReprint = QStringLiteral("补打收银小票");
// The dialogs of a collection.
inline const QString kScanPayTitle = QStringLiteral("扫描顾客付款码");
inline const QString kConfirmTapTitle = QStringLiteral("确认碰一下收款");
inline const QString kConfirmTapTail = QStringLiteral("请顾客核对金额后，解锁手机碰一下设备。");
inline const QString kConfirmTitle = QStringLiteral("确认收款");
inline const QString kConfirmTail = QStringLiteral("请与顾客核对金额。");
inline const QString kDuePrefix = QStringLiteral("应收 ");
inline const QString kReceiptScene = QStringLiteral("CASHIER");
// A confirmation pressed after the order on screen changed: what changed, above the order asked
// about again; or, when it can no longer be collected, why, with its verification.
inline const QString kChangedHead = QStringLiteral("订单在确认前已变化，尚未收款。");
inline const QString kChangedOrder = QStringLiteral("现在显示的是另一笔订单，请核对订单号与金额。");
inline const QString kChangedAmountPrefix = QStringLiteral("应收金额由 ");
inline const QString kChangedAmountMiddle = QStringLiteral(" 变为 ");
inline const QString kChangedAmountSuffix = QStringLiteral("，请与顾客重新核对金额。");
inline const QString kChangedAttempt = QStringLiteral("主站记录了新的支付尝试，请先向顾客确认是否已经付款。");
inline const QString kChangedTitle = QStringLiteral("订单已变化");
inline const QString kChangedNotCollectable = QStringLiteral("订单在确认前已变化，本次未收款，当前不能再收款。");
inline const QString kStatePrefix = QStringLiteral("状态 ");
} // namespace CollectionPageText

namespace collection_detail {

// The lines of an order, painted row by row (only the rows in view), one row each: the name over
// "数量 n" with the amount at the end (wide), or the name with "× n" and the amount (mobile).
// Amounts are never cut; a long name is.
class OrderLinesView : public QWidget {
    Q_OBJECT
public:
    enum class Look { wide, mobile };
    OrderLinesView(Look look, QWidget* parent = nullptr);

    // Keeps the old rows' geometry when the count stays, so a re-read repaints in place.
    void setOrder(const CashierOrderPtr& order);
    int rowHeight() const;
    int rowCount() const;
    // The texts of a row: name, count text, amount.
    QStringList rowTexts(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    CashierOrderPtr order_;
};

// A box tinted with `color`: the label and the amount in large heavy type at the two ends of one
// line, an optional note in small grey type below. The amount is never cut: the box asks for
// its whole width.
class AmountBox : public QWidget {
    Q_OBJECT
public:
    AmountBox(const QString& label, const QString& note, const QColor& color, QWidget* parent = nullptr);
    void setAmount(const QString& amount);
    QString amount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* amount_;
    QColor color_;
};

// A folding section: a header line with a chevron that opens and closes the body.
class FoldingSection : public QWidget {
    Q_OBJECT
public:
    FoldingSection(const QString& title, QWidget* body, QWidget* parent = nullptr);
    bool isOpen() const { return open_; }
    void setOpen(bool open);
    QToolButton* header() const { return header_; }
    std::function<void(bool)> onToggled;

private:
    QToolButton* header_;
    QWidget* body_;
    bool open_ = false;
};

// What a collection button asks the page for: the channel, or none for a scanned pay code.
using CollectAction = std::function<void(std::optional<QString> channel)>;

// The action column under the order, in both layouts, decided in this order: nothing without an
// order; the tapping note with "停止碰一下"; "正在核实收款结果" while busy; the collection
// buttons by the order's channels when a collection may start; the warning to verify first; the
// completion note with "补打收银小票" when a reprint is wired.
//
// The keyboard's focus stays in the column through its changes: a button of it that had the focus
// and goes (the collection starts, the order is paid) hands it to the first button the column
// shows next ("补打收银小票" once the collection is complete); while the column shows none (a
// collection runs), the column holds it.
class CollectionActions : public QWidget {
    Q_OBJECT
public:
    // What the column shows.
    enum class Shown { nothing, tapping, busy, buttons, checkFirst, complete };

    CollectionActions(CollectionViewModel* viewModel, CollectAction collect, QWidget* parent = nullptr);

    // The reprint of the cashier receipt: shown on a complete order when set; `busy` disables it.
    void setReprint(std::function<void()> reprint, std::function<bool()> busy);

    void sync();
    // The focus to the first button the column shows that does not collect (the program never
    // gives a way to collect the focus); false when it shows none.
    bool focusFirstButton();
    Shown shown() const { return shown_; }
    // The buttons and notes shown, in their order, by their texts.
    QStringList shownTexts() const;
    // The same parts as widgets, top to bottom.
    QList<QWidget*> shownParts() const;
    ActionButton* tapButton() const { return tap_; }
    ActionButton* scanButton() const { return scan_; }
    ActionButton* stopTapButton() const { return stopTap_; }
    ActionButton* fubeiButton() const { return fubei_; }
    TextButton* wechatQrButton() const { return wechatQr_; }
    TextButton* alipayQrButton() const { return alipayQr_; }
    ActionButton* reprintButton() const { return reprint_; }
    FoldingSection* moreChannels() const { return more_; }

private:
    QPointer<CollectionViewModel> viewModel_;
    CollectAction collect_;
    std::function<void()> reprintAction_;
    std::function<bool()> reprintBusy_;
    Shown shown_ = Shown::nothing;

    QWidget* tapping_;
    QWidget* busy_;
    QWidget* buttons_;
    Note* tapError_;
    ActionButton* stopTap_;
    ActionButton* tap_;
    ActionButton* scan_;
    QLabel* tapHint_;
    FoldingSection* more_;
    ActionButton* fubei_;
    QWidget* qrRow_;
    TextButton* wechatQr_;
    TextButton* alipayQr_;
    Note* noChannel_;
    Note* checkFirst_;
    QWidget* complete_;
    ActionButton* reprint_;
};

// The page's plain widgets: a frameless vertical scroll area named `name` (no Tab stop); a wrapping,
// selectable secondary text; the order field; the payment QR code of `side` pixels.
QScrollArea* scrollArea(QWidget* parent, const QString& name);
QLabel* selectableLabel(qreal pixelSize, QWidget* parent);
QLineEdit* orderEdit(const QString& placeholder, QWidget* parent);
QrCodeView* makeQrView(int side, QWidget* parent);
// The colour of the order's status pill.
QColor statusColor(const CashierOrder& order);

} // namespace collection_detail
