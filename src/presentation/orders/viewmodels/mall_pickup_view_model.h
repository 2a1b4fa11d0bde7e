#pragma once

#include "core/config/app_config.h"
#include "domain/entities/mall_pickup.h"
#include "domain/repositories/mall_pickup_repository.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace MallPickupViewText {
inline const QString kLocked = QStringLiteral("上笔核销结果待确认，请先查证原自提订单。");
inline const QString kUncertain = QStringLiteral("核销结果待核对，请勿再次交货，请查证原单。");
} // namespace MallPickupViewText

// Mall self pick-up at the counter of one store: scan the customer's pick-up code, look the
// order up without changing it, and confirm the hand-over.
//
// A confirmation whose outcome is not proven (no reply, a server failure, a reply that does not
// show the order picked up) locks further hand-overs (`outcomeUncertain`) until a lookup shows
// the order picked up or cancelled; meanwhile codes of other orders are refused. The lock lives
// as long as the view model.
//
// Lookups and confirmations run one at a time (`busy`); a call while one runs does nothing, and
// without `canQuery` nothing ever happens. Operations never throw. `dispose` ends every
// notification and deletes the object later: holders keep a QPointer.
class MallPickupViewModel : public QObject {
    Q_OBJECT
public:
    // `apiBaseUrl` is the base URL of the main back-end client, whose origin every pick-up code
    // must carry as its issuer.
    MallPickupViewModel(bool canQuery, std::shared_ptr<MallPickupRepository> repository, QString storeId,
                        QString tenantId, QString apiBaseUrl = AppConfig::fromBuild().apiBaseUrl,
                        QObject* parent = nullptr);
    ~MallPickupViewModel() override;

    const QString& storeId() const noexcept { return storeId_; }
    const QString& tenantId() const noexcept { return tenantId_; }
    const QString& apiBaseUrl() const noexcept { return apiBaseUrl_; }
    bool canQuery() const noexcept { return canQuery_; }
    bool busy() const noexcept { return busy_; }
    bool outcomeUncertain() const noexcept { return outcomeUncertain_; }
    bool disposed() const noexcept { return disposed_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    // The last code taken (it passed the code rules and the lock); kept when a later code fails.
    const std::optional<PickupReference>& reference() const noexcept { return reference_; }
    // The order on screen.
    const PickupOrderPtr& order() const noexcept { return order_; }
    // Whether the hand-over of the order on screen may be confirmed now.
    bool canConfirm() const;

    // Takes a scanned pick-up code and looks its order up.
    QCoro::Task<void> scan(QString text);
    // Looks the order of the last taken code up again ("查证原单").
    QCoro::Task<void> reload();
    // Records the hand-over of `order`, which must be the very order on screen (not a copy).
    QCoro::Task<void> confirm(PickupOrderPtr order);

    void dispose();

signals:
    void changed();

private:
    enum class Call { lookup, confirm };
    struct Outcome {
        PickupOrderPtr order;
        std::exception_ptr failure;
    };
    // One call of the repository for the code; never throws. Holds the repository for its run.
    static QCoro::Task<Outcome> ask(std::shared_ptr<MallPickupRepository> repository, Call call, QString storeId,
                                    PickupReference reference);

    void notify();
    // Whether a failed confirmation may have been recorded anyway.
    static bool outcomeUnknown(const std::exception_ptr& failure);

    bool canQuery_;
    std::shared_ptr<MallPickupRepository> repository_;
    QString storeId_;
    QString tenantId_;
    QString apiBaseUrl_;
    bool busy_ = false;
    bool outcomeUncertain_ = false;
    bool disposed_ = false;
    std::optional<QString> error_;
    std::optional<PickupReference> reference_;
    PickupOrderPtr order_;
};
