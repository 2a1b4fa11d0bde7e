#pragma once

#include "domain/entities/cashier_order.h"
#include "domain/entities/retail_sale.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The live counter sale's way to the back end: members, the store's catalogue, the binding quote,
// the order made under a request key, and a member's purchase history. Every operation fails with AppFailure (any other error is shown
// as the caller's fallback text). Always owned by a std::shared_ptr.
class RetailRepository {
public:
    virtual ~RetailRepository() = default;

    // The enabled members whose mobile is exactly `mobile`, in the back end's order.
    virtual QCoro::Task<QList<RetailMember>> members(QString mobile) = 0;
    virtual QCoro::Task<QList<RetailCategory>> categories() = 0;
    // One page of 24; `term` is sent as given (no "keyword" when empty).
    virtual QCoro::Task<RetailProductPage> products(QString term, qint64 pageNo,
                                                    std::optional<QString> categoryId) = 0;
    // One product on sale, with its SKUs.
    virtual QCoro::Task<RetailProduct> product(QString productId) = 0;
    virtual QCoro::Task<RetailQuote> quote(RetailDraft draft) = 0;
    // Creates the order of a quoted draft under the client-made `requestKey` (a write: a lost
    // reply is not confirmed either way). The same key never makes a second order.
    virtual QCoro::Task<CashierOrderPtr> create(RetailDraft draft, RetailQuote quote, QString requestKey) = 0;
    // The order that `requestKey` created in the store; fails with code 121000002 when none was.
    virtual QCoro::Task<CashierOrderPtr> creation(QString storeId, QString requestKey) = 0;
    // The member's most recent completed self pick-up orders at the store.
    virtual QCoro::Task<MemberPurchaseHistory> purchases(QString userId, QString storeId) = 0;
};
