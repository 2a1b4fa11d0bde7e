#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/operation_counter.h"
#include "domain/entities/held_cart.h"
#include "domain/entities/session.h"
#include "domain/entities/store_snapshot.h"
#include "domain/repositories/experience_commands.h"
#include "domain/repositories/shop_repository.h"
#include "presentation/shared/module_key.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the store view model tells the user: refusals and notices (shown by the shell until
// closed) and the experience roles of the settings page.
namespace StoreText {
inline const QString kAllCategories = QStringLiteral("全部");
inline const QString kAllStatuses = QStringLiteral("ALL");
inline const QString kFrontDeskRole = QStringLiteral("前台收银");
inline const QString kPharmacistRole = QStringLiteral("药房药师");
inline const QString kManagerRole = QStringLiteral("店长");

inline const QString kBusy = QStringLiteral("正在处理，请等待操作完成。");
inline const QString kNotOpen = QStringLiteral("当前门店尚未开通此业务。");
inline const QString kLiveCashier = QStringLiteral("请先开通门店收银服务。");
inline const QString kServiceNeedsOwnerAndPet = QStringLiteral("请先选择宠主与宠物，再添加服务项目。");
inline const QString kMedicalFromSource = QStringLiteral("诊疗及药品费用须从原业务单据带入。");
inline const QString kStockOrLimit = QStringLiteral("当前可售库存不足，或数量已达上限。");
inline const QString kNoUniqueBarcode = QStringLiteral("未找到唯一可售商品，请核对完整条码。");
inline const QString kLockedQuantity = QStringLiteral("原诊疗费用的数量须在来源单据中调整。");
inline const QString kStockShort = QStringLiteral("可售库存不足。");
inline const QString kLockedRemoval = QStringLiteral("原费用请在来源单据中核对，不能从收银端直接删除。");
inline const QString kSourceOwnerFixed = QStringLiteral("原业务账单的宠主与宠物不能更换。");
inline const QString kPetOwnerMismatch = QStringLiteral("宠物与宠主不匹配。");
inline const QString kKeepOwnerAndPet = QStringLiteral("当前账单包含服务，请保留宠主与宠物关联。");
inline const QString kHoldEmpty = QStringLiteral("请先添加商品。");
inline const QString kHeld = QStringLiteral("已挂起体验购物车，仅保留在本次体验中。");
inline const QString kRestoreOverCart = QStringLiteral("请先挂起或清空当前购物车。");
inline const QString kVisitNotBilling = QStringLiteral("原业务尚未进入待结算状态。");
inline const QString kHoldBeforeVisit = QStringLiteral("请先挂起当前购物车，再带入原业务账单。");
inline const QString kVisitAlreadyBilled = QStringLiteral("该原业务已有关联账单，请到订单中查看。");
inline const QString kNoConfirmedCharges = QStringLiteral("尚无已确认的费用明细，请等待业务人员确认。");
inline const QString kOwnerOrPetMissing = QStringLiteral("宠主或宠物关联缺失，请先补齐原单资料。");
inline const QString kLiveQuote = QStringLiteral("当前门店尚未开通收款服务。");
inline const QString kRecheckBill = QStringLiteral("请重新核对账单。");
inline const QString kSettled = QStringLiteral("体验账单已完成，未发生真实收款。");
} // namespace StoreText

// The view model of one selected store, in both modes: the store snapshot for the store and the
// reception day, the current module and the message the shell shows, and in experience mode the
// experience cart with its customer and pet, the held carts, the quote with the settlement's
// operation id, and the experience commands.
//
// Loads are numbered: a result whose number has moved on (a newer load, disposal) is dropped.
// Commands run one at a time under `busy`; while it is set the cart cannot be edited.
// `dispose` ends every notification and deletes the object later: whoever holds it keeps only a
// QPointer (or a parent) from then on.
class StoreViewModel : public QObject {
    Q_OBJECT

public:
    // `experience` is absent in live mode. In experience mode the experience shop is passed as
    // both `experience` and `shopRepository`.
    StoreViewModel(std::shared_ptr<ExperienceCommands> experience, std::shared_ptr<ShopRepository> shopRepository,
                   SessionPtr session, StoreIdentity store, std::shared_ptr<Clock> clock = Clock::system(),
                   QObject* parent = nullptr);
    ~StoreViewModel() override;

    // Fields.
    const SessionPtr& session() const noexcept { return session_; }
    const StoreIdentity& store() const noexcept { return store_; }
    const StoreSnapshotPtr& snapshot() const noexcept { return snapshot_; }
    ModuleKey module() const noexcept { return module_; }
    const QString& search() const noexcept { return search_; }
    const QString& category() const noexcept { return category_; }
    const QString& experienceRole() const noexcept { return experienceRole_; }
    const std::optional<QString>& message() const noexcept { return message_; }
    const std::optional<QString>& loadError() const noexcept { return loadError_; }
    bool loading() const noexcept { return loading_; }
    bool busy() const noexcept { return busy_; }
    const std::optional<Customer>& customer() const noexcept { return customer_; }
    const std::optional<Pet>& pet() const noexcept { return pet_; }
    const std::optional<QString>& sourceVisitId() const noexcept { return sourceVisitId_; }
    const std::optional<QuotedBill>& quote() const noexcept { return quote_; }
    const std::optional<QString>& operationId() const noexcept { return operationId_; }
    bool disposed() const noexcept { return disposed_; }
    quint64 generation() const noexcept { return generation_.current(); }
    const QDateTime& appointmentDay() const noexcept { return appointmentDay_; }
    const QString& appointmentQuery() const noexcept { return appointmentQuery_; }
    const QString& appointmentStatus() const noexcept { return appointmentStatus_; }
    const std::optional<QString>& focusedVisitId() const noexcept { return focusedVisitId_; }

    // Derived values, computed afresh on every read.
    bool isExperience() const;
    // The cart lines in the order they were added (a copy: the caller cannot change the cart).
    QList<CartLine> cart() const { return cart_; }
    // The parked carts, oldest first (a copy).
    QList<HeldCart> held() const { return held_; }
    // Amounts are summed with checked arithmetic: a figure past the ceiling of amounts is none.
    std::optional<qint64> subtotal() const;
    qint64 units() const;
    // "全部", then the distinct categories of the sellable products in order of first appearance.
    QStringList categories() const;
    // The retail and grooming products of the category whose name, barcode or spec contains the
    // search text (case-sensitive), in snapshot order.
    QList<Product> visibleProducts() const;
    bool canDispense() const;
    // The snapshot's visits on the calendar day of `appointmentDay`, earliest first.
    QList<Visit> dayVisits() const;
    QList<HospitalAppointment> visibleHospitalAppointments() const;
    std::optional<qint64> refundTotal() const;
    // Experience mode with a known paid amount: paid less refunds; absent otherwise.
    std::optional<qint64> netAmount() const;
    // Experience mode only: payment label -> pay price less refund, in order of first appearance.
    InsertionOrderedMap<std::optional<qint64>> experiencePaymentTotals() const;
    // Experience mode only: item kind label -> price x quantity over the lines of bills that are
    // not refunded, in order of first appearance.
    InsertionOrderedMap<std::optional<qint64>> experienceCategoryTotals() const;

    // Loading and module.
    QCoro::Task<void> initialize();
    void navigate(ModuleKey module);
    void clearMessage();
    // For a form that shows a refusal itself: the message, which the store then no longer holds
    // (the shell would show it a second time behind the form).
    std::optional<QString> takeMessage();
    void dispose();

    // Experience catalogue and cart.
    void selectCategory(QString category);
    void setSearch(QString search);
    void add(const Product& product);
    bool addBarcode(const QString& code);
    void changeQuantity(int index, int delta);
    void removeLine(int index);
    void clearCart();
    void selectCustomer(std::optional<Customer> customer, std::optional<Pet> pet);
    void holdCart();
    void restore(const HeldCart& held);
    void bringVisitToCashier(const Visit& visit);
    bool prepareQuote();
    // The settled bill, or nothing after a refusal or failure (then in `message`).
    QCoro::Task<std::optional<SaleOrder>> settle(QString paymentMethod);

    // Other experience commands; each yields whether it succeeded.
    QCoro::Task<bool> refund(SaleOrder order);
    QCoro::Task<bool> transition(Visit visit, VisitStage stage);
    QCoro::Task<bool> schedule(Customer customer, QString note, Pet pet, Product product, StaffMember staff,
                               QDateTime time);
    QCoro::Task<bool> dispense(PharmacyTask task, QString drugCode, QString batchNo, int quantity);
    QCoro::Task<bool> completeFollowUp(FollowUp followUp, QString result);
    void setExperienceRole(QString role);

    // Reception and appointment view.
    QCoro::Task<void> setAppointmentDay(QDateTime day);
    void setHospitalAppointmentStatus(QString status);
    void setHospitalAppointmentQuery(const QString& query);
    // Focuses the visit, moves the day to `dayText` (year-month-day; any other text keeps the
    // day), shows reception and reloads.
    QCoro::Task<void> openHospitalVisit(QString dayText, QString visitId);

signals:
    void changed();

private:
    template <typename T>
    using CommandCall = std::function<QCoro::Task<T>(std::shared_ptr<ExperienceCommands>)>;

    // The command runner: one command at a time under `busy`, then a reload of the snapshot
    // (without a reception day). Yields the command's result, or nothing when it was not run, or
    // when the command or the reload failed (the failure is then the message).
    template <typename T>
    QCoro::Task<std::optional<T>> runCommand(CommandCall<T> command);

    void notify();
    void refuse(const QString& text);
    bool editable();
    void cartChanged();
    qint64 quantityOf(const QString& productId) const;
    // Microseconds since the epoch now, strictly above every stamp handed out before.
    qint64 nextStamp();

    SessionPtr session_;
    std::shared_ptr<ShopRepository> shopRepository_;
    std::shared_ptr<ExperienceCommands> experience_;
    StoreIdentity store_;
    std::shared_ptr<Clock> clock_;

    StoreSnapshotPtr snapshot_ = emptyStoreSnapshot();
    ModuleKey module_ = ModuleKey::cashier;
    QString search_;
    QString category_ = StoreText::kAllCategories;
    QString experienceRole_ = StoreText::kFrontDeskRole;
    std::optional<QString> message_;
    std::optional<QString> loadError_;
    bool loading_ = true;
    bool busy_ = false;
    QList<CartLine> cart_;
    QList<HeldCart> held_;
    std::optional<Customer> customer_;
    std::optional<Pet> pet_;
    std::optional<QString> sourceVisitId_;
    std::optional<QuotedBill> quote_;
    std::optional<QString> operationId_;
    bool disposed_ = false;
    OperationCounter generation_;
    QDateTime appointmentDay_;
    QString appointmentQuery_;
    QString appointmentStatus_ = StoreText::kAllStatuses;
    std::optional<QString> focusedVisitId_;
    qint64 lastStamp_ = 0;
};
