#pragma once

#include "data/dto/contract_json.h"
#include "domain/repositories/retail_repository.h"

#include <QString>

#include <memory>

class TarnelClient;

// The counter sale's own reply texts.
namespace RetailText {
inline const QString kProductOffShelf = QStringLiteral("商品已下架，请重新选择。");
inline const QString kQuoteMismatch = QStringLiteral("主站报价不一致，请重新报价。");
inline const QString kQuoteItemsMismatch = QStringLiteral("主站报价商品不一致，请重新核对。");
inline const QString kDefaultSkuName = QStringLiteral("默认规格");
inline const QString kPurchasePage = QStringLiteral("订单分页信息不完整，请重试。");
inline const QString kPurchaseScope = QStringLiteral("订单范围与当前会员或门店不符，请重新读取。");
inline const QString kPurchaseAmount = QStringLiteral("订单金额不完整，暂不生成消费画像。");
inline const QString kPurchaseItemCount = QStringLiteral("订单商品数量不完整，暂不生成消费画像。");
} // namespace RetailText

// The counter sale on the back end. It holds the main client (signed in, with the tenant id) and
// the catalogue client of the same host's catalogue API: before each catalogue call the main
// client's current tenant id is copied in, and the call carries no access token.
//
// Every reply is read field by field; the first missing or wrongly typed field fails the call with
// one of the contract texts and nothing is returned. What the caller gives is sent as it is.
// Always owned by a std::shared_ptr: a call keeps the repository alive.
class TarnelRetailRepository final : public RetailRepository,
                                     public std::enable_shared_from_this<TarnelRetailRepository> {
public:
    static constexpr qint64 kPageSize = 24;
    static constexpr qint64 kPurchasePageSize = 20;

    TarnelRetailRepository(std::shared_ptr<TarnelClient> client, std::shared_ptr<TarnelClient> catalogClient);

    static std::shared_ptr<TarnelRetailRepository> create(std::shared_ptr<TarnelClient> client,
                                                          std::shared_ptr<TarnelClient> catalogClient) {
        return std::make_shared<TarnelRetailRepository>(std::move(client), std::move(catalogClient));
    }

    QCoro::Task<QList<RetailMember>> members(QString mobile) override;
    QCoro::Task<QList<RetailCategory>> categories() override;
    QCoro::Task<RetailProductPage> products(QString term, qint64 pageNo, std::optional<QString> categoryId) override;
    QCoro::Task<RetailProduct> product(QString productId) override;
    QCoro::Task<RetailQuote> quote(RetailDraft draft) override;
    QCoro::Task<CashierOrderPtr> create(RetailDraft draft, RetailQuote quote, QString requestKey) override;
    QCoro::Task<CashierOrderPtr> creation(QString storeId, QString requestKey) override;
    QCoro::Task<MemberPurchaseHistory> purchases(QString userId, QString storeId) override;

    // The body of a quote: "storeId", "memberId", "items" ({"skuId", "count"} per line, in cart
    // order), "receiverName", "receiverMobile", "remark", in this order.
    static Json draftBody(const RetailDraft& draft);
    // The draft body, then "requestKey" and "expectedPriceCent" (the quote's amount to pay).
    static Json createBody(const RetailDraft& draft, const RetailQuote& quote, const QString& requestKey);

private:
    // The catalogue client, with the main client's tenant id.
    std::shared_ptr<TarnelClient> catalog() const;

    std::shared_ptr<TarnelClient> client_;
    std::shared_ptr<TarnelClient> catalogClient_;
};
