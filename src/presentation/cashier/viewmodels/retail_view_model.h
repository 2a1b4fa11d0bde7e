#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/operation_counter.h"
#include "core/foundation/shared_result.h"
#include "domain/entities/cashier_order.h"
#include "domain/entities/retail_sale.h"
#include "domain/repositories/retail_repository.h"
#include "domain/repositories/retail_request_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class MemberProfileViewModel;

// What the counter sale tells the cashier.
namespace RetailSaleText {
inline const QString kMobileIncomplete = QStringLiteral("请输入完整的会员手机号。");
inline const QString kNoMember = QStringLiteral("未找到此手机号的启用会员，请先在后台核对会员资料。");
inline const QString kNoPickup = QStringLiteral("此商品不支持门店自提，不能在当前收银入口开单。");
inline const QString kCartLimit = QStringLiteral("数量超过可售库存或开单上限，请调整购物车。");
inline const QString kQuoteIncomplete = QStringLiteral("请选择商品、真实会员，补齐联系人、手机和开单用途后报价。");
inline const QString kNotPositive = QStringLiteral("本入口只支持正金额订单。");
// Why the key could not be read, and what to mend: the workstation's preferences file at `where`.
inline QString keyUnreadable(const QString& where) {
    return QStringLiteral("无法恢复上次开单编号，尚未提交订单。工作台的偏好设置文件无法读取：%1。"
                          "在它可以读取之前，开单保持锁定；请修复或恢复该文件后点“重试恢复”。")
        .arg(where);
}
inline const QString kKeyNotStored = QStringLiteral("无法保存开单编号，尚未提交订单。请检查设备存储后重试。");
inline const QString kVerifyFirst = QStringLiteral(" 请先查证本次开单，不要重复新建。");
inline const QString kOtherStore = QStringLiteral("开单门店不一致，请联系管理员核对。");
inline const QString kOtherMemberOrAmount = QStringLiteral("开单关联或金额不一致，请按原请求编号查证。");
inline const QString kNothingCreated = QStringLiteral("尚未查到已创建订单。可补正并重新报价；提交仍使用原请求编号。");
inline const QString kKeyNotCleared = QStringLiteral("无法确认原开单记录，请重试。");
} // namespace RetailSaleText

// One live counter sale in one store: the catalogue being browsed, the cart, the chosen member,
// the contact and purpose, the back end's binding quote, and the order the sale created.
//
// The order is created exactly once: its request key is on disk before the create request
// leaves and is sent again unchanged on every repeat; a create whose outcome is not confirmed
// leaves the sale pending (locked) until the back end has been asked what the key created; the
// key stays, across restarts too, until `newSale` has removed it.
//
// The catalogue reads are numbered and run beside everything else; a stale list is dropped. The
// sale's own operations run one at a time under `busy` and need the edit lock; their results are
// dropped only after `dispose` or once the selling permission is lost (a 401 or 403 clears it for
// good). `dispose` ends every notification and deletes the object later.
class RetailViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kPageSize = 24;
    static constexpr qint64 kMostUnits = 999;
    static constexpr qsizetype kMostLines = 100;
    static constexpr qint64 kNothingCreatedCode = 121000002;

    // A number below 2^32 from a secure source; tests pass their own.
    using RandomSource = std::function<quint32()>;
    static RandomSource systemRandom();

    RetailViewModel(bool canSell, bool canQueryPurchases, std::shared_ptr<RetailRepository> repository,
                    std::shared_ptr<RetailRequestStore> requestStore, QString storeId,
                    std::shared_ptr<Clock> clock = Clock::system(), RandomSource random = systemRandom(),
                    QObject* parent = nullptr);
    ~RetailViewModel() override;

    // Fields.
    const QString& storeId() const noexcept { return storeId_; }
    bool canSell() const noexcept { return canSell_; }
    bool canQueryPurchases() const noexcept { return canQueryPurchases_; }
    const QList<RetailCategory>& categories() const noexcept { return categories_; }
    const std::optional<QString>& selectedCategoryId() const noexcept { return selectedCategoryId_; }
    const std::optional<QString>& categoriesError() const noexcept { return categoriesError_; }
    bool loadingCategories() const noexcept { return loadingCategories_; }
    bool busy() const noexcept { return busy_; }
    bool loadingProducts() const noexcept { return loadingProducts_; }
    bool initialized() const noexcept { return initialized_; }
    bool pendingCreation() const noexcept { return pendingCreation_; }
    bool disposed() const noexcept { return disposed_; }
    const QString& term() const noexcept { return term_; }
    const QString& contactName() const noexcept { return contactName_; }
    const QString& contactMobile() const noexcept { return contactMobile_; }
    const QString& purpose() const noexcept { return purpose_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    const std::optional<QString>& productsError() const noexcept { return productsError_; }
    const std::optional<QString>& requestKey() const noexcept { return requestKey_; }
    qint64 pageNo() const noexcept { return pageNo_; }
    qint64 total() const noexcept { return total_; }
    const QList<RetailProduct>& products() const noexcept { return products_; }
    const std::optional<RetailMember>& member() const noexcept { return member_; }
    // Compared by identity: a new quote is a new object.
    const std::shared_ptr<const RetailQuote>& currentQuote() const noexcept { return currentQuote_; }
    const std::shared_ptr<const RetailDraft>& currentDraft() const noexcept { return currentDraft_; }
    const CashierOrderPtr& createdOrder() const noexcept { return createdOrder_; }

    // Derived values.
    QList<RetailCartLine> lines() const { return lines_; }
    qint64 itemCount() const;
    // Sum of SKU price x count; none only if a line's price is negative or the sum passes the
    // ceiling of amounts, which `add` and `quantity` never let the cart reach.
    std::optional<qint64> referenceCent() const;
    // The sale may be edited: selling allowed, started, nothing running, nothing pending or created.
    bool editable() const;
    bool canCreate() const;

    // Catalogue; runs beside the sale's operations.
    QCoro::Task<void> loadCategories();
    // `pageNo` 1 and the current term when not given.
    QCoro::Task<void> loadProducts(std::optional<qint64> pageNo = std::nullopt,
                                   std::optional<QString> term = std::nullopt);
    QCoro::Task<void> selectCategory(std::optional<QString> categoryId);

    // Product and cart.
    QCoro::Task<std::optional<RetailProduct>> selectProduct(RetailProduct product);
    void add(const RetailProduct& product, const RetailSku& sku);
    void quantity(const QString& skuId, qint64 count);

    // Member and contact.
    QCoro::Task<QList<RetailMember>> findMembers(QString mobile);
    void chooseMember(const RetailMember& member);
    void editMemberSearch(const QString& text);
    void contact(QString mobile, QString name, QString purpose);

    QCoro::Task<void> quote();
    // A new profile of the chosen member for its panel to own, or none.
    MemberProfileViewModel* profile() const;

    // Start, creation and recovery.
    QCoro::Task<void> initialize();
    QCoro::Task<void> create();
    QCoro::Task<void> recover();
    QCoro::Task<void> newSale();

    void dispose();

    // "pos-" + the clock's time in microseconds since the epoch + "-" + the random number.
    QString makeRequestKey() const;

signals:
    void changed();

private:
    // The reference amount of these lines (see referenceCent).
    static std::optional<qint64> referenceOf(const QList<RetailCartLine>& lines);
    using Initialization = SharedResult<std::monostate>;

    QCoro::Task<void> runInitialization(std::shared_ptr<Initialization> done);
    QCoro::Task<void> startUp();
    // Takes an order the back end returned for the key: it must belong to this store.
    void accept(CashierOrderPtr order);
    // A cart, member or contact change: the quote no longer holds.
    void changedSale();
    void revoke(std::exception_ptr failure);
    void notify();

    std::shared_ptr<RetailRepository> repository_;
    std::shared_ptr<RetailRequestStore> requestStore_;
    QString storeId_;
    std::shared_ptr<Clock> clock_;
    RandomSource random_;
    bool canSell_;
    bool canQueryPurchases_;

    QList<RetailCategory> categories_;
    std::optional<QString> selectedCategoryId_;
    std::optional<QString> categoriesError_;
    bool loadingCategories_ = false;
    OperationCounter categoriesGeneration_;
    bool busy_ = false;
    bool loadingProducts_ = false;
    bool initialized_ = false;
    bool pendingCreation_ = false;
    bool disposed_ = false;
    OperationCounter productsGeneration_;
    QString term_;
    QString contactName_;
    QString contactMobile_;
    QString purpose_;
    std::optional<QString> error_;
    std::optional<QString> productsError_;
    std::optional<QString> requestKey_;
    qint64 pageNo_ = 1;
    qint64 total_ = 0;
    QList<RetailProduct> products_;
    QList<RetailCartLine> lines_;
    std::optional<RetailMember> member_;
    std::shared_ptr<const RetailQuote> currentQuote_;
    std::shared_ptr<const RetailDraft> currentDraft_;
    CashierOrderPtr createdOrder_;
    std::shared_ptr<Initialization> initialization_;
};
