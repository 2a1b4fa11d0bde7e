#pragma once

#include "presentation/shared/app_lifecycle.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ActionButton;
class AmountText;
class Divider;
class EmptyState;
class Note;
class PaymentViewModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class StatusPill;

namespace PaymentPageText {
inline const QString kDeniedTitle = QStringLiteral("暂无支付查证权限");
inline const QString kDeniedText = QStringLiteral("请在后台授予支付订单查询权限后重新登录。");
inline const QString kScene = QStringLiteral("finance");
inline const QString kTitle = QStringLiteral("主站支付查证");
inline const QString kScope = QStringLiteral("企业范围");
inline const QString kIntro = QStringLiteral("新单收款待接通统一结算。此处按支付单 ID 查证，结果不计入当前门店账目。");
inline const QString kFieldLabel = QStringLiteral("主站支付单 ID");
inline const QString kFieldName = QStringLiteral("payment-id-input");
inline const QString kVerify = QStringLiteral("查证支付");
inline const QString kReadingPrefix = QStringLiteral("正在核实原单 · 第 ");
inline const QString kReadingSuffix = QStringLiteral(" 次");
inline const QString kUnsettled = QStringLiteral("结果待核实");
inline const QString kOriginalPrefix = QStringLiteral("原支付单 ");
inline const QString kNoDoubleCharge = QStringLiteral("已扣款请先查证原单，勿重复收款。");
inline const QString kRestoringTitle = QStringLiteral("读取上次查证记录");
inline const QString kStartTitle = QStringLiteral("输入支付单 ID 开始查证");
inline const QString kRestoredText = QStringLiteral("已恢复上次支付单 ID，请重新查证当前状态。");
inline const QString kStartText = QStringLiteral("使用主站原支付单，查询渠道返回状态。");
inline const QString kCheckedPrefix = QStringLiteral("查证于 ");
inline const QString kNone = QStringLiteral("—");
inline const QString kWaitingHint = QStringLiteral("稍后自动查证，最多 3 次。已扣款请勿重复收款。");
inline const QString kWaitingEndedHint = QStringLiteral("本轮查证已结束，仍待支付；可再次查证原单。");
inline const QString kSettledHint = QStringLiteral("支付与门店结算分别核实；退款状态请结合已退金额核对。");
inline const QString kUnsupportedHint = QStringLiteral("状态暂不支持，请在主站核对原单。");
// The rows of a pay order, in their order.
inline const QString kRowId = QStringLiteral("支付单 ID");
inline const QString kRowMerchantOrder = QStringLiteral("商户订单号");
inline const QString kRowAppId = QStringLiteral("支付应用 ID");
inline const QString kRowSubject = QStringLiteral("商品标题");
inline const QString kRowChannel = QStringLiteral("支付渠道");
inline const QString kRowChannelOrder = QStringLiteral("渠道流水");
inline const QString kRowRefunded = QStringLiteral("已退金额");
inline const QString kRowPaidAt = QStringLiteral("支付时间");
} // namespace PaymentPageText

// The screen of payment verification: the id field with "查证支付", a notice about the saved id,
// and the result of the last verification (reading, a failure, nothing yet, or the pay order with
// its rows and a hint by its status). Without the permission it shows only why.
//
// The page reads everything from its view model and updates its widgets in place on each change.
// It activates the view model when first shown and deactivates it when it goes away; it never
// disposes it. A restored id fills the field as long as the cashier has not edited it.
class PaymentVerificationPage : public QWidget {
    Q_OBJECT
public:
    // The field and the button share one line from this width, unless the text is scaled beyond
    // one and a half times; the rows' labels stand in their own column from kRowsSideBySideWidth.
    static constexpr int kInlineInputWidth = 540;
    static constexpr int kRowsSideBySideWidth = 320;
    static constexpr int kRowLabelWidth = 112;

    // What the result area shows.
    enum class Shown { denied, reading, error, empty, order };

    explicit PaymentVerificationPage(PaymentViewModel* viewModel, QWidget* parent = nullptr);
    ~PaymentVerificationPage() override;

    PaymentViewModel* viewModel() const;

    // Resumed: the view model is in the foreground again; any other state deactivates it (a read
    // in flight is cut off and says so). The page then redraws.
    void lifecycleChanged(AppLifecycleState state);

    static bool inputFitsOneLine(int width, qreal textScale);
    static bool rowsFitSideBySide(int width, qreal textScale);

    // Parts, for tests and screenshots.
    Shown shown() const;
    QLineEdit* idField() const { return field_; }
    ActionButton* verifyButton() const { return button_; }
    bool edited() const { return edited_; }
    bool inputOnOneLine() const;
    bool rowsSideBySide() const;
    QString readingText() const;
    QString statusText() const;
    QString emptyTitle() const;
    QString emptyText() const;
    // The hint under the order: its text and whether it is a warning; empty when there is none.
    QString hintText() const;
    QString noticeText() const;
    QString errorText() const;
    // The rows shown, as "label: value".
    QStringList rowTexts() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void verify();
    void fillInRestoredId();
    QWidget* buildMain(QWidget* parent);
    QWidget* buildResult(QWidget* parent);
    void syncOrder();

    QPointer<PaymentViewModel> viewModel_;
    AppLifecycle* lifecycle_ = nullptr;
    bool shownOnce_ = false;
    bool edited_ = false;
    bool refocus_ = false;

    QScrollArea* scroll_ = nullptr;
    EmptyState* denied_ = nullptr;
    QWidget* main_ = nullptr;
    QLineEdit* field_ = nullptr;
    ActionButton* button_ = nullptr;
    QWidget* inputRow_ = nullptr;
    Note* notice_ = nullptr;

    QWidget* reading_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* readingLine_ = nullptr;

    QWidget* error_ = nullptr;
    Note* errorNote_ = nullptr;
    QWidget* original_ = nullptr;
    class QTextEdit* originalId_ = nullptr;

    EmptyState* empty_ = nullptr;

    QWidget* order_ = nullptr;
    StatusPill* statusPill_ = nullptr;
    AmountText* price_ = nullptr;
    QLabel* checkedAt_ = nullptr;
    QWidget* rows_ = nullptr;
    QLabel* waitingHint_ = nullptr;
    Note* hintNote_ = nullptr;
};
