/*
 * Loads one member's purchase history through the repository and works out habits and totals from
 * it. load() is what fills history_, and notify() tells listeners when a load starts and when it
 * ends. The derived values are not cached, so each call walks the list again. usualTime() and
 * frequentProducts() both start from habitOrders() and so leave out purchases with a refund, while
 * paidCent() and refundCent() run over the whole history.
 */
#include "presentation/cashier/viewmodels/member_profile_view_model.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/money.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr int kLeastHabitOrders = 3;
constexpr qint64 kLeastOrdersForHabit = 2;
constexpr int kMostFrequentProducts = 3;

// The ordering hour bands of China time, six hours each.
const std::array<QString, 4> kBands{QStringLiteral("凌晨 00–06时"), QStringLiteral("上午 06–12时"),
                                    QStringLiteral("下午 12–18时"), QStringLiteral("晚间 18–24时")};

} // namespace

MemberProfileViewModel::MemberProfileViewModel(RetailMember member, std::shared_ptr<RetailRepository> repository,
                                               QString storeId, bool canQueryPurchases, QObject* parent)
    : QObject(parent),
      member_(std::move(member)),
      repository_(std::move(repository)),
      storeId_(std::move(storeId)),
      canQueryPurchases_(canQueryPurchases) {}

void MemberProfileViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

// A failed load sets error_ but leaves an earlier history_ in place, so the derived values keep
// working on the last good result.
QCoro::Task<void> MemberProfileViewModel::load() {
    if (!canQueryPurchases_ || busy_ || disposed_) {
        co_return;
    }
    // The object may be deleted while the read is suspended, so after the await self is tested
    // before any member is touched, disposed_ included.
    QPointer<MemberProfileViewModel> self(this);
    busy_ = true;
    error_.reset();
    notify();

    // The local copy keeps the repository alive for the read even if the view model goes away
    // meanwhile.
    const std::shared_ptr<RetailRepository> repository = repository_;
    std::optional<MemberPurchaseHistory> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<MemberPurchaseHistory> reading = repository->purchases(member_.id, storeId_);
        result.emplace(co_await std::move(reading));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return;
    }
    if (result) {
        history_ = std::move(result);
    } else {
        error_ = failureMessage(failure);
    }
    // Cleared before notify(), so a listener that reacts to the signal sees the load as ended and
    // may start another.
    busy_ = false;
    notify();
}

void MemberProfileViewModel::dispose() {
    if (disposed_) {
        return;
    }
    // Set at once because deleteLater() acts only from the event loop, and a read may still resume
    // before that.
    disposed_ = true;
    deleteLater();
}

QList<MemberPurchase> MemberProfileViewModel::habitOrders() const {
    QList<MemberPurchase> orders;
    if (history_) {
        for (const MemberPurchase& purchase : history_->purchases) {
            // A partial refund is enough to drop the whole purchase.
            if (purchase.refundPrice == 0) {
                orders.append(purchase);
            }
        }
    }
    return orders;
}

// Counts orders per six-hour band and names the fullest one with its share. Orders at 13, 15 and
// 19 o'clock fall into bands 2, 2 and 3, which gives the 12–18 band with "2/3".
QString MemberProfileViewModel::usualTime() const {
    const QList<MemberPurchase> orders = habitOrders();
    if (orders.size() < kLeastHabitOrders) {
        return MemberProfileText::kTooFewOrders;
    }
    // Bands in the order first met, with their counts.
    std::vector<std::pair<int, qint64>> bands;
    for (const MemberPurchase& order : orders) {
        const int band = order.createTime.time().hour() / 6;
        auto found = std::find_if(bands.begin(), bands.end(), [band](const auto& entry) { return entry.first == band; });
        if (found == bands.end()) {
            bands.emplace_back(band, 1);
        } else {
            ++found->second;
        }
    }
    std::stable_sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // A tie for first place means no usual time: counts of 2, 2 and 1 give the dispersed text.
    // bands[0] exists because at least three orders were counted.
    if (bands.size() >= 2 && bands[0].second == bands[1].second) {
        return MemberProfileText::kDispersed;
    }
    return kBands.at(static_cast<std::size_t>(bands[0].first)) + QStringLiteral(" · ") +
           QString::number(bands[0].second) + QLatin1Char('/') + QString::number(orders.size()) + QStringLiteral(" 笔");
}

// Gathers totals per spuId, keeps products found in enough orders, then ranks and cuts the list.
// indexOf holds positions rather than pointers because append() may move the elements.
QList<MemberProductHabit> MemberProfileViewModel::frequentProducts() const {
    QList<MemberProductHabit> products;
    QHash<QString, qsizetype> indexOf;
    for (const MemberPurchase& order : habitOrders()) {
        QHash<QString, bool> seenInOrder;
        for (const MemberPurchaseItem& item : order.items) {
            auto found = indexOf.constFind(item.spuId);
            qsizetype index;
            if (found == indexOf.constEnd()) {
                index = products.size();
                indexOf.insert(item.spuId, index);
                products.append(MemberProductHabit{});
            } else {
                index = *found;
            }
            MemberProductHabit& habit = products[index];
            habit.name = item.spuName; // the name met last wins
            habit.totalCount += item.count;
            // A product on several lines of one order counts as one order: lines of 1 and 2 units
            // add 3 to totalCount but 1 to orderCount.
            if (!seenInOrder.contains(item.spuId)) {
                seenInOrder.insert(item.spuId, true);
                ++habit.orderCount;
            }
        }
    }
    QList<MemberProductHabit> frequent;
    for (const MemberProductHabit& habit : products) {
        if (habit.orderCount >= kLeastOrdersForHabit) {
            frequent.append(habit);
        }
    }
    // Number of orders outranks units, so 3 orders with 3 units come before 2 orders with 10. The
    // name settles what is still equal.
    std::stable_sort(frequent.begin(), frequent.end(), [](const MemberProductHabit& a, const MemberProductHabit& b) {
        if (a.orderCount != b.orderCount) {
            return a.orderCount > b.orderCount;
        }
        if (a.totalCount != b.totalCount) {
            return a.totalCount > b.totalCount;
        }
        return a.name < b.name;
    });
    // Resized only when longer, since resize() on a shorter list would pad it with empty entries.
    if (frequent.size() > kMostFrequentProducts) {
        frequent.resize(kMostFrequentProducts);
    }
    return frequent;
}

std::optional<qint64> MemberProfileViewModel::paidCent() const {
    // Starts at 0 rather than none, so a missing or empty history sums to 0. Refunds are not
    // subtracted: a purchase paid 1000 and refunded 300 adds 1000 here and 300 in refundCent().
    std::optional<qint64> sum = 0;
    if (history_) {
        for (const MemberPurchase& purchase : history_->purchases) {
            sum = addAmounts(sum, purchase.payPrice);
        }
    }
    return sum;
}

std::optional<qint64> MemberProfileViewModel::refundCent() const {
    std::optional<qint64> sum = 0;
    if (history_) {
        for (const MemberPurchase& purchase : history_->purchases) {
            sum = addAmounts(sum, purchase.refundPrice);
        }
    }
    return sum;
}
