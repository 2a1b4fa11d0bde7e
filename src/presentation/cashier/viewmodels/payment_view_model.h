#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/operation_counter.h"
#include "domain/entities/payment_order.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class PaymentLookupStore;
class PaymentRepository;
class QTimer;

// Texts payment verification shows.
namespace PaymentViewText {
inline const QString kInvalidId = QStringLiteral("请输入有效的支付单 ID。");
inline const QString kNotFound = QStringLiteral("未查到支付单，请核对 ID 与企业。");
inline const QString kMismatch = QStringLiteral("返回的支付单不一致，请重新查证。");
inline const QString kInterrupted = QStringLiteral("查证已中断，请重新核实原单。");
inline const QString kSaveFailed = QStringLiteral("无法保存查证记录，退出前请记下原支付单 ID。");
inline const QString kRestoreFailed = QStringLiteral("上次查证记录无法读取，请输入原支付单 ID。");
} // namespace PaymentViewText

// Payment verification: checks a pay order of the organisation by its id, whatever store is
// chosen, and keeps the last verified id across runs.
//
// A verification saves the id first, then reads the order; an order still waiting for payment is
// read again after `retryDelay` while the page is in the foreground, at most three reads in all.
// Every accepted verification and every deactivation moves the generation on, and a result that
// belongs to an older generation is dropped. A failure with code 401 or 403 withdraws the
// permission for the rest of the session. After dispose() nothing changes and nothing is sent.
//
// The operations return their task so that a caller may await it; each handles its own failures.
class PaymentViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRetryDelay{3000};
    static constexpr int kMaxReads = 3;

    // `canVerify`: the session holds "pay:order:query" itself.
    PaymentViewModel(std::shared_ptr<PaymentRepository> repository, std::shared_ptr<PaymentLookupStore> lookupStore,
                     bool canVerify, std::chrono::milliseconds retryDelay = kRetryDelay,
                     std::shared_ptr<Clock> clock = Clock::system(), QObject* parent = nullptr);
    ~PaymentViewModel() override;

    bool canVerify() const noexcept { return canVerify_; }
    bool initializing() const noexcept { return initializing_; }
    bool reading() const noexcept { return reading_; }
    // The id to offer in the input: the restored one, then each accepted one.
    const std::optional<QString>& inputId() const noexcept { return inputId_; }
    // The id of the running or last accepted verification.
    const std::optional<QString>& currentId() const noexcept { return currentId_; }
    // Why the last verification has no result.
    const std::optional<QString>& error() const noexcept { return error_; }
    // A warning about the saved id.
    const std::optional<QString>& notice() const noexcept { return notice_; }
    const std::optional<PaymentOrder>& order() const noexcept { return order_; }
    // Local time of the read that produced the order.
    const std::optional<QDateTime>& checkedAt() const noexcept { return checkedAt_; }
    // Reads made by the current verification, 0 to 3.
    int readCount() const noexcept { return readCount_; }
    bool disposed() const noexcept { return disposed_; }
    bool active() const noexcept { return active_; }
    quint64 generation() const noexcept { return generations_.current(); }
    bool hasPendingRead() const;
    std::chrono::milliseconds retryDelay() const noexcept { return retryDelay_; }

    // Loads the saved id into inputId; reads nothing.
    QCoro::Task<void> initialize();
    // Verifies the id typed (trimmed): saves it, then reads the order.
    QCoro::Task<void> verify(QString text);
    // The page is in the foreground; an interrupted verification is not resumed.
    void activate();
    // The page left the foreground: the re-read stops, a read in flight will be dropped and the
    // result shown is cleared. Sends no notification; the page redraws itself.
    void deactivate();
    // Deactivates, drops every later result, lets go of the listeners and deletes the view model
    // from the event loop.
    void dispose();

signals:
    void changed();

private:
    QCoro::Task<void> read(QString id, quint64 generation);
    bool counts(quint64 generation) const { return !disposed_ && generations_.isCurrent(generation); }
    void notify();

    std::shared_ptr<PaymentRepository> repository_;
    std::shared_ptr<PaymentLookupStore> lookupStore_;
    std::chrono::milliseconds retryDelay_;
    std::shared_ptr<Clock> clock_;

    bool canVerify_;
    bool initializing_ = false;
    bool reading_ = false;
    std::optional<QString> inputId_;
    std::optional<QString> currentId_;
    std::optional<QString> error_;
    std::optional<QString> notice_;
    std::optional<PaymentOrder> order_;
    std::optional<QDateTime> checkedAt_;
    int readCount_ = 0;
    bool disposed_ = false;
    bool active_ = false;
    OperationCounter generations_;
    QTimer* timer_;
    // What the pending re-read reads.
    QString timerId_;
    quint64 timerGeneration_ = 0;
};
