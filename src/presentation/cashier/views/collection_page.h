#pragma once

#include "presentation/cashier/views/collection_page_parts.h"
#include "presentation/shared/app_lifecycle.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ActionButton;
class BrandArt;
class CartAmountRow;
class CheckoutAmount;
class CollectionViewModel;
struct CollectionTerms;
class Divider;
class EmptyState;
class IconButton;
class Note;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QrCodeView;
class ReceiptPrintViewModel;
class StatusPill;
class Surface;
class TextButton;

// The screen of collection on a back-end order ("原单收银"): the order field (typed, or scanned
// into it, or through the scan dialog), the order's lines and amount, and the collection by pay
// code, tap or payment QR code, with the pending verification of an unconfirmed collection.
//
// Two layouts from one set of view-model reads: the wide one (from 850 x 500, text scale below
// 22/14) with the 350-wide payment panel and its docked actions, and the mobile one, whose payment
// dock stays below the list unless the space is compact (below 440 high, or text beyond 1.5), when
// it scrolls with the list. While a payment QR is shown the actions of both layouts follow the
// code in its scrolling column, and a new code is scrolled into view once. The page updates its
// widgets in place on every change: a re-read never takes the focus or moves a scroll position.
// While a collection runs the focus waits in the page; after a reply that was lost it is on
// 查证原单, the way forward (FocusScope).
//
// The page activates the view model when made and when the application is resumed, deactivates
// it when hidden, paused or destroyed, and ignores the inactive state. It never disposes it.
class CollectionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideMinWidth = 850;
    static constexpr int kWideMinHeight = 500;
    static constexpr int kPanelWidth = 350;
    static constexpr int kCompactHeightBelow = 440;
    static constexpr int kWideQrSide = 230;
    static constexpr int kMobileQrSide = 220;

    enum class Layout { denied, wide, mobile };

    // `receiptPrint` is the receipt print view model, or none when the session may not print.
    explicit CollectionPage(CollectionViewModel* viewModel, ReceiptPrintViewModel* receiptPrint = nullptr,
                            QWidget* parent = nullptr);
    ~CollectionPage() override;

    CollectionViewModel* viewModel() const;
    ReceiptPrintViewModel* receiptPrintViewModel() const { return receiptPrint_; }

    // The reprint of a complete order's cashier receipt, set by whoever has the receipt print
    // dialog: `show` opens it for the order's trade id (scene "CASHIER"), `busy` says whether the
    // receipt print view model is busy. Shown only with a receipt print view model.
    void setReceiptReprint(std::function<void(QWidget* page, const QString& tradeOrderId)> show,
                           std::function<bool()> busy);
    // Redraws the reprint button (the receipt print view model changed).
    void refreshReprint();

    static bool prefersWide(QSize size, qreal textScale);
    static bool isCompact(QSize size, qreal textScale);

    // Resumed: activate; hidden, paused: deactivate; inactive: nothing. Then redraws.
    void lifecycleChanged(AppLifecycleState state);

    // Whether the cashier has typed in the order field or scanned an order code since the page was
    // made.
    bool cashierEntered() const { return entered_; }

    // The page's operations.
    QCoro::Task<void> lookupText(QString text);
    QCoro::Task<void> scanOrder();
    QCoro::Task<void> collect(std::optional<QString> channel);

    // Parts, for tests and screenshots.
    Layout layout() const { return layout_; }
    bool compact() const { return compact_; }
    QLineEdit* orderField() const;
    QLineEdit* wideField() const { return wideField_; }
    QLineEdit* mobileField() const { return mobileField_; }
    collection_detail::CollectionActions* actions() const;
    collection_detail::CollectionActions* wideActions() const { return wideActions_; }
    collection_detail::CollectionActions* mobileActions() const { return mobileActions_; }
    ActionButton* readButton() const { return wideRead_; }
    ActionButton* verifyButton() const { return wideVerify_; }
    TextButton* mobileVerifyButton() const { return mobileVerify_; }
    ActionButton* retryButton() const { return wideRetry_; }
    QString errorText() const;
    // The pending-verification note shown, or empty.
    QString pendingText() const;
    QrCodeView* qrView() const;
    collection_detail::OrderLinesView* linesView() const;
    QWidget* mobileDock() const { return mobileDock_; }
    // Whether the mobile payment dock lies inside the scrolling list.
    bool dockScrolls() const;
    QScrollArea* mobileScroll() const { return mobileScroll_; }
    QScrollArea* wideLinesScroll() const { return wideLinesScroll_; }
    collection_detail::FoldingSection* orderInfo() const { return infoSection_; }
    QString orderInfoText() const;
    // The panel's texts shown for the order: "订单 …", "会员 …", "支付单 …", the status.
    QStringList panelTexts() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The payment panel's spacing, and the closer one while a QR is shown.
    static constexpr int kPanelSpacing = 12;
    static constexpr int kPanelSpacingWithQr = 6;
    static constexpr int kOrderSpacing = 10;
    static constexpr int kOrderSpacingWithQr = 4;

    void sync();
    void applyLayout();
    QWidget* buildWide();
    QWidget* buildPanel(QWidget* parent);
    QWidget* buildMobile();
    // The order field names the order on screen once another order comes up.
    void syncField();
    void syncWide();
    void syncPanel();
    void syncMobile();
    // Where the action columns stand: docked, or below the payment QR while one is shown.
    void placeActions();
    // Scrolls a newly shown payment QR into view.
    void revealQr();
    // Moves the actions following the QR down past the panel's lower edge where it would cut one.
    void trimActionSliver();
    void lookupFromField();
    // The confirmation's lines on what changed between `before` and `now`.
    static QString changeNotice(const CollectionTerms& before, const CollectionTerms& now);
    // Tells the cashier that the order changed and cannot be collected now; offers its verification.
    QCoro::Task<void> reportUncollectable();
    std::optional<QString> verifyTarget() const;
    void verifyOriginal();
    void retryRestore();

    QPointer<CollectionViewModel> viewModel_;
    ReceiptPrintViewModel* receiptPrint_;
    std::function<void(QWidget*, const QString&)> reprintShow_;
    std::function<bool()> reprintBusy_;
    AppLifecycle* lifecycle_ = nullptr;
    Layout layout_ = Layout::wide;
    bool compact_ = false;
    bool refocus_ = false;
    bool entered_ = false;
    QSet<QString> openInfo_;
    QString infoOrderId_;
    QString fieldOrderId_; // the order the field was last made to name, empty with none on screen
    QString revealedQr_;

    EmptyState* denied_ = nullptr;

    // Wide.
    QWidget* wide_ = nullptr;
    IconButton* wideScan_ = nullptr;
    QLineEdit* wideField_ = nullptr;
    ActionButton* wideRead_ = nullptr;
    ActionButton* wideVerify_ = nullptr;
    Note* wideError_ = nullptr;
    ActionButton* wideRetry_ = nullptr;
    Note* widePending_ = nullptr;
    QScrollArea* wideEmptyScroll_ = nullptr;
    QScrollArea* wideLinesScroll_ = nullptr;
    collection_detail::OrderLinesView* wideLines_ = nullptr;
    QScrollArea* panelScroll_ = nullptr;
    BrandArt* panelArt_ = nullptr;
    QLabel* panelWaiting_ = nullptr;
    QWidget* panelOrder_ = nullptr;
    QLabel* panelOrderNo_ = nullptr;
    QLabel* panelMember_ = nullptr;
    QLabel* panelPayOrder_ = nullptr;
    collection_detail::AmountBox* panelDue_ = nullptr;
    collection_detail::AmountBox* panelPaid_ = nullptr;
    StatusPill* panelStatus_ = nullptr;
    CartAmountRow* panelRefund_ = nullptr;
    QWidget* panelQrBox_ = nullptr;
    QrCodeView* panelQr_ = nullptr;
    QWidget* panelDock_ = nullptr;
    collection_detail::CollectionActions* wideActions_ = nullptr;
    QWidget* actionsGap_ = nullptr;

    // Mobile.
    QWidget* mobile_ = nullptr;
    QVBoxLayout* mobileLayout_ = nullptr;
    QLineEdit* mobileField_ = nullptr;
    IconButton* mobileScan_ = nullptr;
    TextButton* mobileRead_ = nullptr;
    TextButton* mobileVerify_ = nullptr;
    QScrollArea* mobileScroll_ = nullptr;
    QVBoxLayout* mobileListLayout_ = nullptr;
    Note* mobileError_ = nullptr;
    ActionButton* mobileRetry_ = nullptr;
    Note* mobilePending_ = nullptr;
    QWidget* idleCard_ = nullptr;
    QLabel* idleTitle_ = nullptr;
    ActionButton* idleScan_ = nullptr;
    QWidget* amountCard_ = nullptr;
    StatusPill* mobileStatus_ = nullptr;
    collection_detail::AmountBox* mobileDue_ = nullptr;
    collection_detail::AmountBox* mobilePaid_ = nullptr;
    QLabel* mobileOrderNo_ = nullptr;
    CartAmountRow* mobileRefund_ = nullptr;
    QWidget* mobileQrBox_ = nullptr;
    QrCodeView* mobileQr_ = nullptr;
    QWidget* linesCard_ = nullptr;
    QLabel* linesTitle_ = nullptr;
    collection_detail::OrderLinesView* mobileLines_ = nullptr;
    QLabel* noLines_ = nullptr;
    QWidget* infoCard_ = nullptr;
    collection_detail::FoldingSection* infoSection_ = nullptr;
    QLabel* infoText_ = nullptr;
    QWidget* mobileDock_ = nullptr;
    collection_detail::CollectionActions* mobileActions_ = nullptr;
};
