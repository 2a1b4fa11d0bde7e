#pragma once

#include "domain/entities/retail_sale.h"
#include "domain/repositories/retail_repository.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace MemberProfileText {
inline const QString kTooFewOrders = QStringLiteral("数据不足，至少需要 3 笔未退款完成订单");
inline const QString kDispersed = QStringLiteral("下单时段分散，暂无明显集中");
} // namespace MemberProfileText

// The profile of the member chosen in a counter sale: what the member record carries and, when
// the operator may query trade orders, the member's recent completed pick-up orders at this store
// with the facts drawn from them. One is made per opened profile; the panel that shows it loads it
// once and disposes it when it closes.
//
// A load is refused while another runs, so the only result ever dropped is one that arrives after
// `dispose`. `dispose` ends every notification and deletes the object later.
class MemberProfileViewModel : public QObject {
    Q_OBJECT

public:
    MemberProfileViewModel(RetailMember member, std::shared_ptr<RetailRepository> repository, QString storeId,
                           bool canQueryPurchases, QObject* parent = nullptr);

    const RetailMember& member() const noexcept { return member_; }
    const QString& storeId() const noexcept { return storeId_; }
    bool canQueryPurchases() const noexcept { return canQueryPurchases_; }
    bool busy() const noexcept { return busy_; }
    bool disposed() const noexcept { return disposed_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    const std::optional<MemberPurchaseHistory>& history() const noexcept { return history_; }

    // Reads the history; does nothing without permission, while a read runs or after disposal.
    QCoro::Task<void> load();
    void dispose();

    // Derived from the history (none counts as no purchases), afresh on every call.
    // The purchases with nothing refunded, in list order.
    QList<MemberPurchase> habitOrders() const;
    // The China-time hour band in which the member usually orders.
    QString usualTime() const;
    // At most three products found in two habit orders or more, the most frequent first.
    QList<MemberProductHabit> frequentProducts() const;
    // Summed with checked arithmetic: none past the ceiling of amounts.
    std::optional<qint64> paidCent() const;
    std::optional<qint64> refundCent() const;

signals:
    void changed();

private:
    void notify();

    RetailMember member_;
    std::shared_ptr<RetailRepository> repository_;
    QString storeId_;
    bool canQueryPurchases_;
    bool busy_ = false;
    bool disposed_ = false;
    std::optional<QString> error_;
    std::optional<MemberPurchaseHistory> history_;
};
