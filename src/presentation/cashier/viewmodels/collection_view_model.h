#pragma once

#include "core/foundation/operation_counter.h"
#include "core/foundation/shared_result.h"
#include "domain/entities/cashier_order.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class AlipayTapReader;
class CashierRepository;
class PaymentLookupStore;
class QTimer;

// Texts collection shows.
namespace CollectionViewText {
inline const QString kRestoreFailed = QStringLiteral("无法读取上次收款记录，请重试恢复。");
inline const QString kInvalidId = QStringLiteral("请输入原交易订单 ID 或扫描棠栖订单码。");
inline const QString kMismatch = QStringLiteral("返回的原订单或门店不一致，请重新查证。");
inline const QString kVerifyFirst = QStringLiteral("请先查证上次待核实原单，再收取下一单。");
inline const QString kFubeiNeedsCode = QStringLiteral("请扫描顾客的微信或支付宝付款码。");
inline const QString kCodeChannelMismatch = QStringLiteral("付款码与收款方式不匹配，请重新选择。");
inline const QString kChannelNotOffered = QStringLiteral("主站未启用此订单的收款渠道。");
inline const QString kSaveFailed = QStringLiteral("无法保存收款恢复记录，请检查设备存储后重试。");
inline const QString kLinkChanged = QStringLiteral("原订单关联已变化，请在主站核对。");
inline const QString kTapNotAlipay = QStringLiteral("碰一下未返回支付宝付款码，请使用扫码收款。");
inline const QString kChangedDuringTap = QStringLiteral("原单状态或金额已变化，请重新查证并核对金额。");
inline const QString kUnconfirmed = QStringLiteral("操作结果尚未确认，请查证原单。");
// A collection confirmed for terms the order on screen no longer has.
inline const QString kChangedSinceConfirmed = kChangedDuringTap;
} // namespace CollectionViewText

// Channel codes a collection may use.
namespace CollectionChannel {
inline const QString kWechatCode = QStringLiteral("wx_bar");
inline const QString kAlipayCode = QStringLiteral("alipay_bar");
inline const QString kFubeiCode = QStringLiteral("fubei_bar");
inline const QString kWechatQr = QStringLiteral("wx_native");
inline const QString kAlipayQr = QStringLiteral("alipay_qr");
// The page's name for a tap collection; never sent (a tap goes out as "alipay_bar").
inline const QString kAlipayTap = QStringLiteral("alipay_tap");
} // namespace CollectionChannel

// What a collection sends as the cashier's view of the order, and so what a confirmation agrees
// to: which order, the amount due and its last payment attempt. A re-read that leaves these as
// they were leaves the confirmation standing, though it replaces the order object.
struct CollectionTerms {
    QString tradeOrderId;
    qint64 priceCent = 0;
    std::optional<QString> lastExtensionId;

    static CollectionTerms of(const CashierOrder& order) {
        return {order.tradeOrderId, order.priceCent, order.lastExtensionId};
    }
    bool operator==(const CollectionTerms&) const = default;
};

// Collection on an order the back end holds ("原单收款"): looks the order up by its id or its
// order QR code, collects on it by a scanned or tapped pay code or a payment QR code the back end
// returns, and re-reads it every `rereadDelay` while it waits for the payment (at most five times
// after each lookup or collection, only while the page is shown).
//
// A lost reply is made safe by the recovery id: the order's id is saved before the collect
// request leaves and stays saved until the order is found complete, refunded or closed; while it
// names another order, no collection starts. Every lookup, collection, tap read, tap cancel and
// deactivation moves the generation on, and a result of an older generation is dropped. A
// failure with code 401 or 403 withdraws the permission for the rest of the session. After
// dispose() nothing changes.
//
// The operations return their task so that a caller may await it; each handles its own failures.
class CollectionViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRereadDelay{3000};
    static constexpr int kMaxRereads = 5;

    // `canQuery`: the session holds "movik:cashier:query". `lookupStore` keeps the recovery id
    // for this operator and store; `server` is the configured back-end base URL.
    CollectionViewModel(bool canQuery, std::shared_ptr<PaymentLookupStore> lookupStore,
                        std::shared_ptr<CashierRepository> repository, QString storeId,
                        std::shared_ptr<AlipayTapReader> reader, QString tenantId, QString server,
                        std::chrono::milliseconds rereadDelay = kRereadDelay, QObject* parent = nullptr);
    ~CollectionViewModel() override;

    bool canQuery() const noexcept { return canQuery_; }
    bool busy() const noexcept { return busy_; }
    bool disposed() const noexcept { return disposed_; }
    bool active() const noexcept { return active_; }
    quint64 generation() const noexcept { return generations_.current(); }
    int pollCount() const noexcept { return pollCount_; }
    const QString& storeId() const noexcept { return storeId_; }
    const QString& tenantId() const noexcept { return tenantId_; }
    const QString& server() const noexcept { return server_; }
    // The last order id asked for.
    const std::optional<QString>& lookupId() const noexcept { return lookupId_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    // The payment QR code's content for the customer to scan.
    const std::optional<QString>& qrContent() const noexcept { return qrContent_; }
    // The order on which a collection went out and whose outcome is not confirmed yet.
    const std::optional<QString>& recoveryId() const noexcept { return recoveryId_; }
    const std::optional<QString>& tapError() const noexcept { return tapError_; }
    bool tapping() const noexcept { return tapping_; }
    bool restored() const noexcept { return restored_; }
    // The order shown; a newer state of it is a new object.
    const CashierOrderPtr& order() const noexcept { return order_; }
    bool hasPendingReread() const;
    std::chrono::milliseconds rereadDelay() const noexcept { return rereadDelay_; }

    // A collection may start on the shown order now.
    bool canSubmit() const;
    // The tap reader is set up for this back end, store and tenant.
    bool tapConfigured() const;
    bool canTap() const;
    // A collection may start now, and the order on screen still has `terms`.
    bool holds(const CollectionTerms& terms) const;

    // Loads the recovery id once; every caller waits for the one restore that runs, and a
    // failed restore is tried again by the next call.
    QCoro::Task<void> initialize();
    // Reads the order of a typed id or a scanned order code.
    QCoro::Task<void> lookup(QString text);
    // Collects on the shown order: with a pay code (its channel follows from it, unless
    // "fubei_bar" is named) or through the named channel. With `confirmed`, only on those terms:
    // an order that no longer has them keeps its place on screen with kChangedSinceConfirmed and
    // nothing is sent.
    QCoro::Task<void> collect(std::optional<QString> payCode, std::optional<QString> channel = std::nullopt,
                              std::optional<CollectionTerms> confirmed = std::nullopt);
    // Reads a pay code with the tap reader, checks the order again and collects with the code;
    // with `confirmed`, only on those terms, as collect().
    QCoro::Task<void> collectWithTap(std::optional<CollectionTerms> confirmed = std::nullopt);
    // Stops a running tap read.
    QCoro::Task<void> cancelTap();
    // The page is shown; nothing is read.
    void activate();
    // The page is hidden or gone: re-reads stop, a running tap read is cancelled, a result in
    // flight will be dropped and the order is no longer shown. Sends no notification.
    void deactivate();
    // Deactivates, drops every later result, lets go of the listeners and deletes the view model
    // from the event loop.
    void dispose();

signals:
    void changed();

private:
    QCoro::Task<void> restore(std::shared_ptr<SharedResult<>> running);
    QCoro::Task<void> read(QString id, quint64 generation);
    // Reads the order `id`, checks it is the one asked for and settles the recovery id on it;
    // null when the result no longer counts.
    QCoro::Task<CashierOrderPtr> fetch(QString id, quint64 generation);
    // A read or a collection of `generation` has ended: shows its failure, if any, and plans the
    // next re-read.
    void finish(quint64 generation, std::exception_ptr failure);
    QCoro::Task<void> reread(quint64 generation);
    QCoro::Task<void> resolveRecovery(CashierOrderPtr order);
    // One write of the lookup store, after every earlier one has settled: saves `id`, or clears
    // the store when the recovery id still is `id`.
    QCoro::Task<void> write(bool save, QString id);
    QCoro::Task<void> cancelDetached();
    void validate(const CashierOrderPtr& order, const QString& id) const;
    void applyFailure(std::exception_ptr failure);
    void scheduleReread(quint64 generation);
    // Whether the shown order has `confirmed` (when given); otherwise shows why nothing is sent.
    bool stillAsConfirmed(const std::optional<CollectionTerms>& confirmed);
    bool counts(quint64 generation) const { return !disposed_ && generations_.isCurrent(generation); }
    void notify();

    std::shared_ptr<CashierRepository> repository_;
    std::shared_ptr<PaymentLookupStore> lookupStore_;
    std::shared_ptr<AlipayTapReader> reader_;
    QString storeId_;
    QString tenantId_;
    QString server_;
    std::chrono::milliseconds rereadDelay_;

    bool canQuery_;
    bool busy_ = false;
    bool disposed_ = false;
    bool active_ = false;
    OperationCounter generations_;
    int pollCount_ = 0;
    QTimer* timer_;
    quint64 timerGeneration_ = 0;
    std::optional<QString> lookupId_;
    std::optional<QString> error_;
    std::optional<QString> qrContent_;
    std::optional<QString> recoveryId_;
    std::optional<QString> tapError_;
    bool tapping_ = false;
    bool restored_ = false;
    CashierOrderPtr order_;
    std::shared_ptr<SharedResult<>> restoring_;
    std::shared_ptr<SharedResult<>> writes_;
};
