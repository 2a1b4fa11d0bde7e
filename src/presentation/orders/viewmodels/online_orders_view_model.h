#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/operation_counter.h"
#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class OnlineAttemptStore;
class OnlineOrderRepository;
class QTimer;

// The order status that makes a print a cancellation receipt.
namespace OnlineOrderStatus {
inline const QString kCancelled = QStringLiteral("CANCELLED");
} // namespace OnlineOrderStatus

// Texts of the platform orders' own refusals and results.
namespace OnlineOrdersText {
inline const QString kNoPrintRight = QStringLiteral("当前账号无打印权限。");
inline const QString kNoReportRight = QStringLiteral("当前账号无渠道报表权限。");
inline const QString kNotFinal = QStringLiteral("请先确认原任务终态，未知任务不能清除后重打。");
inline const QString kAcknowledged = QStringLiteral("原任务已核对。如需再次补打，请重新选择设备并填写原因。");
// Shown for any failure that is not one of ours or the back end's own words.
inline const QString kUnconfirmed = QStringLiteral("操作结果尚未确认，请核对原单或打印任务。");
} // namespace OnlineOrdersText

// The state of the platform orders page: the polled, filtered and paged order list, the chosen
// order's detail, its ship, synchronisation and cloud print, the store's print tasks and today's
// channel report.
//
// One user operation at a time (`busy`); a call made while one runs is dropped. The poll reads
// the list in the background and gives way: a user operation arriving while only the poll reads
// runs at once, and the poll's late list is dropped. A tick while anything reads does nothing,
// so two polls are never in flight. The poll's own failure shows only when no user operation's
// text does, and the next good poll clears it again.
//
// A ship keeps its request key until the next successful select, so a repeat after an unknown
// outcome carries the same key. A print request is saved before it is sent and is sent again
// unchanged until staff acknowledge its final task; one the back end refused outright (no task)
// may be discarded.
class OnlineOrdersViewModel : public QObject {
    Q_OBJECT
public:
    using OrderList = std::shared_ptr<const QList<ChannelOrder>>;
    static constexpr std::chrono::milliseconds kPollInterval{20000};
    static constexpr int kPageSize = 20;
    static inline const QString kKeyPrefix = QStringLiteral("pos-");

    OnlineOrdersViewModel(std::shared_ptr<OnlineAttemptStore> attemptStore, bool canPrint, bool canReport,
                          std::shared_ptr<OnlineOrderRepository> repository, QString storeId,
                          std::shared_ptr<Clock> clock = Clock::system(),
                          std::chrono::milliseconds pollInterval = kPollInterval, QObject* parent = nullptr);
    ~OnlineOrdersViewModel() override;

    bool canPrint() const noexcept { return canPrint_; }
    bool canReport() const noexcept { return canReport_; }
    const QString& storeId() const noexcept { return storeId_; }
    // A user operation runs: the page's controls are disabled.
    bool busy() const noexcept { return busy_; }
    // The poll reads the list (controls stay enabled).
    bool polling() const noexcept { return polling_; }
    bool disposed() const noexcept { return disposed_; }
    quint64 generation() const noexcept { return generation_.current(); }
    int page() const noexcept { return page_; }
    qint64 total() const noexcept { return total_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    const std::optional<QString>& notice() const noexcept { return notice_; }
    const QString& statusFilter() const noexcept { return statusFilter_; }
    const QString& channelFilter() const noexcept { return channelFilter_; }
    const OrderList& orders() const noexcept { return orders_; }
    const QList<OnlinePrintDevice>& devices() const noexcept { return devices_; }
    const QList<OnlinePrintTemplate>& templates() const noexcept { return templates_; }
    const QList<OnlinePrintTask>& tasks() const noexcept { return tasks_; }
    const QList<ChannelMetric>& metrics() const noexcept { return metrics_; }
    const std::optional<ChannelOrderDetail>& selected() const noexcept { return selected_; }
    const std::optional<OnlinePrintTask>& task() const noexcept { return task_; }
    const std::optional<OnlinePrintAttempt>& attempt() const noexcept { return attempt_; }
    const std::optional<QString>& shipRequestKey() const noexcept { return shipRequestKey_; }
    bool pollRunning() const;
    // The back end refused the current print request outright: no task was made for it.
    bool refused() const;

    // The page sets these, then calls reload.
    void setStatusFilter(QString status) { statusFilter_ = std::move(status); }
    void setChannelFilter(QString channel) { channelFilter_ = std::move(channel); }
    void setPage(int page) { page_ = qMax(1, page); }

    // The first list, then the poll.
    QCoro::Task<void> initialize();
    QCoro::Task<void> reload();
    QCoro::Task<void> select(ChannelOrder order);
    QCoro::Task<void> syncOrder();
    QCoro::Task<void> ship(QString trackingNo, std::optional<DeliveryCourier> courier);
    QCoro::Task<void> preparePrint();
    QCoro::Task<void> print(QString deviceId, QString templateId, QString reason);
    QCoro::Task<void> queryTask(OnlinePrintTask task);
    QCoro::Task<void> acknowledgePrint();
    // Gives up a refused request: when the back end holds a task under its key after all, that
    // task becomes current and the record stays; otherwise the record goes.
    QCoro::Task<void> discardPrint();
    QCoro::Task<void> loadTasks();
    QCoro::Task<void> loadMetrics();
    void dispose();

    // "pos-" and 16 lowercase hex digits from the system's secure random source.
    static QString makeRequestKey();
    // The report's [begin, end) for `today`: its midnight and the next calendar day's.
    static std::pair<QString, QString> reportRange(QDate today);

signals:
    void changed();

private:
    using Self = QPointer<OnlineOrdersViewModel>;
    using Action = std::function<QCoro::Task<void>(Self, quint64)>;

    // One user operation: dropped while another runs; its failure lands in `error`.
    QCoro::Task<void> perform(Action action);
    static QCoro::Task<void> performSteps(Self self, std::optional<quint64> run, Action action);

    std::optional<quint64> begin();
    static void finish(Self self, quint64 run, std::exception_ptr failure);
    static bool current(const Self& self, quint64 run) {
        return self && !self->disposed_ && self->generation_.isCurrent(run);
    }
    void notify();
    // The detail read back stands in for the order's row of the listed page at once (the page
    // keeps its rows); the next list read replaces it as usual.
    void showInList(const ChannelOrder& order);
    // The other way round: after a list read, the chosen order is the one the list shows.
    void followList();
    void tick();
    static QCoro::Task<void> poll(Self self);

    static QCoro::Task<void> reloadSteps(Self self, quint64 run);
    static QCoro::Task<void> selectSteps(Self self, quint64 run, ChannelOrder order);
    static QCoro::Task<void> syncSteps(Self self, quint64 run);
    static QCoro::Task<void> shipSteps(Self self, quint64 run, QString trackingNo, std::optional<DeliveryCourier> courier);
    static QCoro::Task<void> prepareSteps(Self self, quint64 run);
    static QCoro::Task<void> printSteps(Self self, quint64 run, QString deviceId, QString templateId, QString reason);
    static QCoro::Task<void> querySteps(Self self, quint64 run, OnlinePrintTask task);
    static QCoro::Task<void> acknowledgeSteps(Self self, quint64 run);
    static QCoro::Task<void> discardSteps(Self self, quint64 run);
    static QCoro::Task<void> tasksSteps(Self self, quint64 run);
    static QCoro::Task<void> metricsSteps(Self self, quint64 run);
    // The stored request of the selected order: "NEW" first, then "CANCEL" for a cancelled order.
    static QCoro::Task<std::optional<OnlinePrintAttempt>> loadStored(std::shared_ptr<OnlineAttemptStore> store,
                                                                     QString storeId, ChannelOrder order);

    std::shared_ptr<OnlineAttemptStore> attemptStore_;
    bool canPrint_;
    bool canReport_;
    std::shared_ptr<OnlineOrderRepository> repository_;
    QString storeId_;
    std::shared_ptr<Clock> clock_;
    std::chrono::milliseconds pollInterval_;

    bool busy_ = false;
    bool polling_ = false;       // the poll's read is current (not superseded)
    bool pollInFlight_ = false;  // the poll's read has not come back yet
    bool errorFromPoll_ = false; // `error_` is the poll's own
    bool disposed_ = false;
    OperationCounter generation_;
    int page_ = 1;
    qint64 total_ = 0;
    std::optional<QString> error_;
    std::optional<QString> notice_;
    QString statusFilter_;
    QString channelFilter_;
    OrderList orders_ = std::make_shared<const QList<ChannelOrder>>();
    QList<OnlinePrintDevice> devices_;
    QList<OnlinePrintTemplate> templates_;
    QList<OnlinePrintTask> tasks_;
    QList<ChannelMetric> metrics_;
    std::optional<ChannelOrderDetail> selected_;
    std::optional<OnlinePrintTask> task_;
    std::optional<OnlinePrintAttempt> attempt_;
    std::optional<QString> shipRequestKey_;
    std::optional<QString> refusedKey_; // the request key the back end refused
    QTimer* timer_ = nullptr;
};
