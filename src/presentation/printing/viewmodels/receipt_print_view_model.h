#pragma once

#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class OnlineAttemptStore;
class OnlineOrderRepository;

// Texts of the receipt print flow's own refusals.
namespace ReceiptPrintText {
inline const QString kNoOrder = QStringLiteral("请先选择原单或试打场景。");
inline const QString kNotResolved = QStringLiteral("请先查询原任务，未知任务不能清除后重打。");
} // namespace ReceiptPrintText

// One cloud print at a time for the receipt print sheet: a cashier receipt of a back-end trade
// order (scene "CASHIER") or a test print (order and scene "TEST").
//
// A print request is put on disk before it is sent and stays there, whatever happens to the
// call, until staff acknowledge its task as final; while one is current it is the only thing a
// submit sends, again with its own key, device, template and reason. A request that the back
// end refused outright (a failure with a code that is neither 401 nor 5xx) made no task; staff
// may discard it, after which the next submit is a new request.
//
// One operation at a time (`busy`); a call made meanwhile is dropped silently. After `dispose`
// nothing more is sent, stored in the view model or notified.
class ReceiptPrintViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxReasonLength = 500;
    static inline const QString kKeyPrefix = QStringLiteral("pos-receipt-");

    ReceiptPrintViewModel(std::shared_ptr<OnlineAttemptStore> attemptStore,
                          std::shared_ptr<OnlineOrderRepository> repository, QString storeId,
                          QObject* parent = nullptr);
    ~ReceiptPrintViewModel() override;

    const QString& storeId() const noexcept { return storeId_; }
    bool busy() const noexcept { return busy_; }
    bool disposed() const noexcept { return disposed_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    const std::optional<QString>& orderId() const noexcept { return orderId_; }
    const std::optional<QString>& scene() const noexcept { return scene_; }
    const QList<OnlinePrintDevice>& devices() const noexcept { return devices_; }
    const QList<OnlinePrintTemplate>& templates() const noexcept { return templates_; }
    const std::optional<OnlinePrintAttempt>& attempt() const noexcept { return attempt_; }
    const std::optional<OnlinePrintTask>& task() const noexcept { return task_; }
    // The task is final: PRINTED, FAILED or CANCELLED.
    bool resolved() const;
    // The back end refused the current request outright: no task was made for it.
    bool refused() const;

    // Sets the flow up for one print: the stored request of the order and scene, the printers
    // and the templates.
    QCoro::Task<void> prepare(QString orderId, QString scene);
    // Sends the current request again, or a new one made of these choices.
    QCoro::Task<void> submit(QString deviceId, QString templateId, QString reason);
    // Reads the current task again.
    QCoro::Task<void> query();
    // Ends a request whose task is final: the record goes, the next submit is a new request.
    QCoro::Task<void> acknowledge();
    // Gives up a refused request: when the back end holds a task under its key after all, that
    // task becomes current and the record stays; otherwise the record goes.
    QCoro::Task<void> discard();
    void dispose();

    // "pos-receipt-" and 16 lowercase hex digits from the system's secure random source.
    static QString makeRequestKey();

signals:
    void changed();

private:
    using Self = QPointer<ReceiptPrintViewModel>;

    bool begin();
    static void finish(Self self, std::exception_ptr failure);
    static bool alive(const Self& self) { return self && !self->disposed_; }
    static QCoro::Task<void> prepareSteps(Self self, QString orderId, QString scene);
    static QCoro::Task<void> submitSteps(Self self, QString deviceId, QString templateId, QString reason);
    static QCoro::Task<void> querySteps(Self self);
    static QCoro::Task<void> acknowledgeSteps(Self self);
    static QCoro::Task<void> discardSteps(Self self);
    void notify();

    std::shared_ptr<OnlineAttemptStore> attemptStore_;
    std::shared_ptr<OnlineOrderRepository> repository_;
    QString storeId_;
    bool busy_ = false;
    bool disposed_ = false;
    std::optional<QString> error_;
    std::optional<QString> orderId_;
    std::optional<QString> scene_;
    QList<OnlinePrintDevice> devices_;
    QList<OnlinePrintTemplate> templates_;
    std::optional<OnlinePrintAttempt> attempt_;
    std::optional<OnlinePrintTask> task_;
    std::optional<QString> refusedKey_; // the request key the back end refused
};
