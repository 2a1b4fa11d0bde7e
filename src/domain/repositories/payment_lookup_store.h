#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Texts of the saved lookup id.
namespace PaymentLookupText {
inline const QString kUnreadable = QStringLiteral("上次查证记录无法读取，请输入原支付单 ID。");
inline const QString kInvalidId = QStringLiteral("支付单 ID 无效。");
} // namespace PaymentLookupText

// One order id kept across runs of the application, for one scope (back end, tenant, operator
// and, for collection, store): payment verification keeps the last verified pay-order id,
// collection the order whose collection is not yet confirmed. Always owned by a std::shared_ptr.
//
// The store does not order its operations itself: a caller that writes awaits each write before
// its next step (or runs its writes on one chain of its own).
class PaymentLookupStore {
public:
    virtual ~PaymentLookupStore() = default;

    // The saved id, or nothing. A saved value that is no valid id fails with AppFailure
    // PaymentLookupText::kUnreadable and stays where it is.
    virtual QCoro::Task<std::optional<QString>> load() = 0;
    // Saves `id` in place of any earlier one; an invalid id fails with AppFailure
    // PaymentLookupText::kInvalidId and writes nothing.
    virtual QCoro::Task<void> save(QString id) = 0;
    // Forgets the saved id; forgetting nothing is no failure.
    virtual QCoro::Task<void> clear() = 0;
};
