#include "data/repositories/experience_shop_repository.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/money.h"
#include "data/repositories/experience_seed.h"
#include "data/repositories/experience_shop_texts.h"
#include "domain/usecases/bill_rules.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace {

const QStringList kPaymentMethods{QStringLiteral("微信"), QStringLiteral("支付宝"), QStringLiteral("现金")};

constexpr int kServiceMinutes = 90;
constexpr int kFirstOpeningHour = 9;
constexpr int kLastOpeningHour = 19;
constexpr int kClosingMinuteOfDay = 20 * 60;

// The work of a command has already been done when its task is made: the task only hands over
// the outcome, so its frame holds no reference to the shop.
template <typename T> QCoro::Task<T> outcomeTask(std::optional<T> value, std::exception_ptr error) {
    if (error) {
        std::rethrow_exception(error);
    }
    co_return std::move(*value);
}

QCoro::Task<void> outcomeTask(std::exception_ptr error) {
    if (error) {
        std::rethrow_exception(error);
    }
    co_return;
}

template <typename Work> auto runNow(Work&& work) -> QCoro::Task<std::invoke_result_t<Work>> {
    using T = std::invoke_result_t<Work>;
    if constexpr (std::is_void_v<T>) {
        try {
            work();
        } catch (...) {
            return outcomeTask(std::current_exception());
        }
        return outcomeTask(nullptr);
    } else {
        std::optional<T> value;
        try {
            value.emplace(work());
        } catch (...) {
            return outcomeTask<T>(std::nullopt, std::current_exception());
        }
        return outcomeTask<T>(std::move(value), nullptr);
    }
}

template <typename Record, typename Predicate>
qsizetype indexWhere(const QList<Record>& list, Predicate matches) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (matches(list.at(i))) {
            return i;
        }
    }
    return -1;
}

template <typename Record> qsizetype indexOfId(const QList<Record>& list, const QString& id) {
    return indexWhere(list, [&id](const Record& record) { return record.id == id; });
}

template <typename Record> std::optional<Record> recordOf(const QList<Record>& list, const QString& id) {
    const qsizetype index = indexOfId(list, id);
    return index < 0 ? std::nullopt : std::optional<Record>(list.at(index));
}

bool isAllowedMove(VisitStage from, VisitStage to) {
    switch (from) {
    case VisitStage::booked:
        return to == VisitStage::waiting || to == VisitStage::cancelled;
    case VisitStage::waiting:
        return to == VisitStage::consulting || to == VisitStage::cancelled;
    case VisitStage::consulting:
        return to == VisitStage::treating || to == VisitStage::billing;
    case VisitStage::treating:
        return to == VisitStage::billing;
    case VisitStage::billing:
    case VisitStage::completed:
    case VisitStage::cancelled:
        return false;
    }
    return false;
}

} // namespace

ExperienceShopRepository::ExperienceShopRepository(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : Clock::system()), seededAt_(now()) {
    ExperienceSeed seed = experienceSeed(seededAt_);
    products_ = std::move(seed.products);
    customers_ = std::move(seed.customers);
    pets_ = std::move(seed.pets);
    staff_ = std::move(seed.staff);
    visits_ = std::move(seed.visits);
    orders_ = std::move(seed.orders);
    cages_ = std::move(seed.cages);
    followUps_ = std::move(seed.followUps);
    pharmacyTasks_ = std::move(seed.pharmacyTasks);
}

SessionPtr ExperienceShopRepository::session() {
    OperatorIdentity operatorIdentity{kOperatorId, QStringLiteral("宋小米"), QStringLiteral("前台收银")};
    StoreIdentity store{kStoreId, QStringLiteral("EXP-MERCHANT-1"), QStringLiteral("棠栖 · 云朵宠物生活馆"),
                        QStringLiteral("体验门店 · 所有数据均为示例"), true};
    return std::make_shared<const Session>(SessionMode::experience, std::move(operatorIdentity),
                                           QList<StoreIdentity>{std::move(store)},
                                           QSet<QString>{Permission::experience.toString()});
}

QDateTime ExperienceShopRepository::now() const {
    return clock_->now().toLocalTime();
}

// "EXP" and the microseconds since the epoch; each number is above the last one issued, so two
// bills in one microsecond (or under a clock that stands still) never share a number.
QString ExperienceShopRepository::nextBillNumber() {
    const qint64 micros = now().toMSecsSinceEpoch() * 1000;
    lastBillMicros_ = std::max(micros, lastBillMicros_ + 1);
    return QStringLiteral("EXP") + QString::number(lastBillMicros_);
}

// ---------------------------------------------------------------------------------------------
// load

QCoro::Task<StoreSnapshotPtr> ExperienceShopRepository::load(StoreIdentity store, std::optional<QString>) {
    return runNow([&] { return snapshotOf(store); });
}

StoreSnapshotPtr ExperienceShopRepository::snapshotOf(const StoreIdentity& store) const {
    if (store.id != kStoreId) {
        throw AppFailure(kExperienceStoreMismatch);
    }
    auto snapshot = std::make_shared<StoreSnapshot>();
    // Copies: the commands replace the shop's lists, never a snapshot already handed out.
    snapshot->products = products_;
    snapshot->customers = customers_;
    snapshot->pets = pets_;
    snapshot->staff = staff_;
    snapshot->visits = visits_;
    snapshot->orders = orders_;
    snapshot->cages = cages_;
    snapshot->followUps = followUps_;
    std::optional<qint64> paid = 0;
    for (const SaleOrder& order : orders_) {
        paid = addAmounts(paid, order.payPrice); // refunded bills included
    }
    snapshot->paidAmount = paid; // none past the ceiling
    snapshot->paidOrders = orders_.size();
    snapshot->metricDescription = kExperienceMetricDescription;
    snapshot->pharmacyTasks = pharmacyTasks_;
    return snapshot;
}

// ---------------------------------------------------------------------------------------------
// settle

QCoro::Task<SaleOrder> ExperienceShopRepository::settle(SettleRequest request) {
    return runNow([&] { return settleNow(request); });
}

SaleOrder ExperienceShopRepository::settleNow(const SettleRequest& request) {
    // The bill names the shop's own records of the customer and the pet: an id the shop does not
    // hold (a stale cart, another store's member) is refused before anything else is looked at.
    std::optional<Customer> customer;
    if (request.customer) {
        customer = recordOf(customers_, request.customer->id);
        if (!customer) {
            throw AppFailure(kExperienceCustomerMissing);
        }
    }
    std::optional<Pet> pet;
    if (request.pet) {
        pet = recordOf(pets_, request.pet->id);
        if (!pet) {
            throw AppFailure(kExperiencePetMissing);
        }
    }
    const QList<CartLine>& lines = request.lines;
    const QString cartPrint = cartFingerprint(lines, customer, pet);

    // A settlement sent again (a lost reply, a second press) must not book a second bill: the same
    // operation with the same content gets the bill booked the first time, and the same operation
    // with other content is refused as a mistake.
    const QString key = cartPrint + QLatin1Char('|') + request.sourceVisitId.value_or(QString()) +
                        QLatin1Char('|') + request.paymentMethod;
    if (const auto done = settled_.constFind(request.operationId); done != settled_.cend()) {
        if (done->fingerprint == key) {
            return done->order;
        }
        throw AppFailure(kSettleOperationReused);
    }

    // The customer pays what the cashier showed: the cart must still be valid, the quote current and
    // made for this very cart, the payment method one the shop takes, and the amounts the quote
    // gave must be what the cart costs now.
    validateCart(lines, customer, pet);
    const QDateTime at = now();
    if (request.quote.fingerprint != cartPrint || at > request.quote.expiresAt) {
        throw AppFailure(kSettleQuoteStale);
    }
    if (!kPaymentMethods.contains(request.paymentMethod)) {
        throw AppFailure(kSettlePaymentUnsupported);
    }
    const QuotedBill requote = experienceQuote(lines, customer, pet, at);
    if (requote.payable != request.quote.payable || requote.discount != request.quote.discount ||
        requote.subtotal != request.quote.subtotal) {
        throw AppFailure(kSettleQuoteMismatch);
    }

    // Stock is checked per product over all its lines: two lines of one product may each fit the
    // stock and together exceed it.
    QList<std::pair<QString, qint64>> totals;
    for (const CartLine& line : lines) {
        const qsizetype index =
            indexWhere(totals, [&line](const auto& total) { return total.first == line.product.id; });
        if (index < 0) {
            totals.append({line.product.id, line.quantity});
        } else {
            totals[index].second += line.quantity;
        }
    }
    for (const auto& [productId, total] : totals) {
        const qsizetype index = indexOfId(products_, productId);
        if (index < 0) {
            // Not a refusal of the shop: the cart names an item the shop never had.
            throw std::out_of_range("the cart names a product the experience shop does not hold");
        }
        if (products_.at(index).isShortOf(total)) {
            throw AppFailure(products_.at(index).name + kSettleStockShortSuffix);
        }
    }

    // Lines taken from a visit bill that visit: it must still be the same customer's and pet's,
    // waiting for payment, and its charges must be the lines the cart holds, so that a visit
    // changed since the cart was made is never billed from an old copy.
    const bool hasSourcedLine = std::any_of(lines.cbegin(), lines.cend(),
                                            [](const CartLine& line) { return line.sourceRef.has_value(); });
    qsizetype visitIndex = -1;
    if (hasSourcedLine || request.sourceVisitId) {
        if (request.sourceVisitId) {
            visitIndex = indexOfId(visits_, *request.sourceVisitId);
        }
        const bool sameOwner = visitIndex >= 0 && customer && pet &&
                               visits_.at(visitIndex).customerId == customer->id &&
                               visits_.at(visitIndex).petId == pet->id;
        if (!sameOwner || visits_.at(visitIndex).stage != VisitStage::billing) {
            throw AppFailure(kSettleSourceChanged);
        }
        QList<CartLine> sourced;
        for (const CartLine& line : lines) {
            if (line.sourceRef) {
                sourced.append(line);
            }
        }
        QList<CartLine> expected = visits_.at(visitIndex).charges;
        for (CartLine& charge : expected) {
            charge.sourceRef = *request.sourceVisitId;
        }
        if (cartFingerprint(sourced, customer, pet) != cartFingerprint(expected, customer, pet)) {
            throw AppFailure(kSettleSourceChargesChanged);
        }
    }

    // Prices, kinds and member discounts are those of the catalogue now, so that no bill books a
    // price the shop no longer charges.
    for (const CartLine& line : lines) {
        const Product& current = products_.at(indexOfId(products_, line.product.id));
        if (current.price != line.product.price || current.kind != line.product.kind ||
            current.memberDiscount != line.product.memberDiscount) {
            throw AppFailure(kSettleProductChanged);
        }
    }

    // A visit is billed once: a second bill for it, unless the first was refunded, would charge
    // the same treatment twice.
    if (request.sourceVisitId) {
        const bool billed = indexWhere(orders_, [&request](const SaleOrder& order) {
                                return order.visitId == request.sourceVisitId && order.refundPrice == 0;
                            }) >= 0;
        if (billed) {
            throw AppFailure(kSettleVisitAlreadyBilled);
        }
    }

    // Booking: every check has passed.
    ++counter_;
    SaleOrder bill{QStringLiteral("EXP-") + QString::number(counter_),
                   nextBillNumber(),
                   customer ? customer->name : kExperienceWalkInName,
                   pet ? pet->name : QString(),
                   kExperienceSettledStatus,
                   kExperiencePaymentPrefix + request.paymentMethod,
                   request.sourceVisitId,
                   at,
                   request.quote.payable,
                   0,
                   lines,
                   true};

    // Goods leave the stock now; a medicine only when it is dispensed.
    QList<Product> products = products_;
    for (Product& item : products) {
        const qsizetype index =
            indexWhere(totals, [&item](const auto& total) { return total.first == item.id; });
        if (index >= 0 && item.stock && item.kind != ItemKind::medicine) {
            item.stock = int(*item.stock - totals.at(index).second);
        }
    }
    products_ = std::move(products);
    orders_.prepend(bill);
    settled_.insert(request.operationId, Settlement{key, bill});

    if (visitIndex >= 0) {
        QList<Visit> visits = visits_;
        visits[visitIndex] = visits.at(visitIndex).withStage(VisitStage::completed);
        visits_ = std::move(visits);
        QList<PharmacyTask> tasks = pharmacyTasks_;
        for (PharmacyTask& task : tasks) {
            if (task.visitId == *request.sourceVisitId) {
                task = task.copy({.orderId = bill.id});
            }
        }
        pharmacyTasks_ = std::move(tasks);
    }
    return bill;
}

// ---------------------------------------------------------------------------------------------
// refund

QCoro::Task<SaleOrder> ExperienceShopRepository::refund(QString orderId) {
    return runNow([&] { return refundNow(orderId); });
}

// A full refund. Stock is not restored, the visit stays completed and its prescriptions keep the
// bill, so a task whose bill was refunded can no longer be dispensed.
SaleOrder ExperienceShopRepository::refundNow(const QString& orderId) {
    const qsizetype index = indexOfId(orders_, orderId);
    if (index < 0) {
        throw AppFailure(kRefundOrderMissing);
    }
    if (orders_.at(index).isRefunded()) {
        return orders_.at(index);
    }
    SaleOrder refunded = orders_.at(index);
    refunded.refundPrice = refunded.payPrice;
    refunded.statusText = kExperienceRefundedStatus;
    orders_[index] = refunded;
    return refunded;
}

// ---------------------------------------------------------------------------------------------
// transition

QCoro::Task<Visit> ExperienceShopRepository::transition(QString visitId, qint64 expectedVersion,
                                                        VisitStage stage) {
    return runNow([&] { return transitionNow(visitId, expectedVersion, stage); });
}

Visit ExperienceShopRepository::transitionNow(const QString& visitId, qint64 expectedVersion,
                                              VisitStage stage) {
    const qsizetype index = indexOfId(visits_, visitId);
    if (index < 0) {
        throw AppFailure(kVisitMissing);
    }
    const Visit& visit = visits_.at(index);
    if (visit.version != expectedVersion) {
        throw AppFailure(kVisitVersionChanged);
    }
    if (!isAllowedMove(visit.stage, stage)) {
        throw AppFailure(kVisitMoveNotAllowed);
    }
    const Visit moved = visit.withStage(stage);
    visits_[index] = moved;
    return moved;
}

// ---------------------------------------------------------------------------------------------
// schedule

QCoro::Task<Visit> ExperienceShopRepository::schedule(ScheduleRequest request) {
    return runNow([&] { return scheduleNow(request); });
}

Visit ExperienceShopRepository::scheduleNow(const ScheduleRequest& request) {
    const std::optional<Customer> customer = recordOf(customers_, request.customer.id);
    const std::optional<Pet> pet = recordOf(pets_, request.pet.id);
    const std::optional<StaffMember> staff = recordOf(staff_, request.staff.id);
    const std::optional<Product> product = recordOf(products_, request.product.id);
    if (!customer) {
        throw AppFailure(kExperienceCustomerMissing);
    }
    if (!pet) {
        throw AppFailure(kExperiencePetMissing);
    }
    if (!staff) {
        throw AppFailure(kScheduleStaffMissing);
    }
    if (!product) {
        throw AppFailure(kScheduleProductMissing);
    }
    if (pet->ownerId != customer->id) {
        throw AppFailure(kSchedulePetNotOwned);
    }
    if (product->kind != ItemKind::grooming) {
        throw AppFailure(kScheduleGroomingOnly);
    }
    if (staff->roleCode != kGroomerRole || staff->status != kOnDutyStatus) {
        throw AppFailure(kScheduleGroomerNeeded);
    }
    const QDateTime start = request.time.toLocalTime();
    if (start < now()) {
        throw AppFailure(kScheduleInPast);
    }
    // The 90-minute service must end by 20:00: the last start is 18:30 (seconds do not count).
    const QTime clock = start.time();
    const int startMinute = clock.hour() * 60 + clock.minute();
    if (clock.hour() < kFirstOpeningHour || clock.hour() > kLastOpeningHour ||
        startMinute + kServiceMinutes > kClosingMinuteOfDay) {
        throw AppFailure(kScheduleOutsideHours);
    }
    // Whole minutes apart, rounded toward zero; exactly 90 minutes apart is free.
    const bool clashes = indexWhere(visits_, [&](const Visit& visit) {
                             return visit.staffId == staff->id && !isClosed(visit.stage) &&
                                    qAbs(visit.time.msecsTo(start) / 60000) < kServiceMinutes;
                         }) >= 0;
    if (clashes) {
        throw AppFailure(kScheduleClash);
    }

    ++counter_;
    Visit visit{QStringLiteral("EXP-V-") + QString::number(counter_),
                customer->id,
                pet->id,
                pet->name,
                customer->name,
                pet->species,
                product->name,
                staff->id,
                staff->name,
                request.note,
                kExperienceBookingSource,
                request.time,
                VisitStage::booked,
                0,
                {CartLine{*product, 1, std::nullopt}}};
    visits_.append(visit);
    return visit;
}

// ---------------------------------------------------------------------------------------------
// dispense

QCoro::Task<void> ExperienceShopRepository::dispense(DispenseRequest request) {
    return runNow([&] { dispenseNow(request); });
}

void ExperienceShopRepository::dispenseNow(const DispenseRequest& request) {
    if (request.role != kPharmacistRole || request.operatorId != kOperatorId) {
        throw AppFailure(kDispenseRoleRefused);
    }
    const qsizetype taskIndex = indexOfId(pharmacyTasks_, request.taskId);
    if (taskIndex < 0) {
        throw AppFailure(kDispenseTaskMissing);
    }
    const PharmacyTask& task = pharmacyTasks_.at(taskIndex);
    if (task.dispensedAt) {
        throw AppFailure(kDispenseAlreadyDone);
    }
    if (!task.reviewed) {
        throw AppFailure(kDispenseNotReviewed);
    }
    const bool paid = task.orderId && indexWhere(orders_, [&task](const SaleOrder& order) {
                                          return order.id == *task.orderId && order.refundPrice == 0;
                                      }) >= 0;
    if (!paid) {
        throw AppFailure(kDispenseNotPaid);
    }
    const QDateTime at = now();
    if (task.expiresAt < at) {
        throw AppFailure(kDispenseBatchExpired);
    }
    if (request.drugCode.trimmed() != task.drugCode || request.batchNo.trimmed() != task.batchNo ||
        request.quantity != task.quantity) {
        throw AppFailure(kDispenseMismatch);
    }
    const qsizetype productIndex = indexWhere(products_, [&task](const Product& item) {
        return item.kind == ItemKind::medicine && item.barcode == task.drugCode;
    });
    if (productIndex < 0) {
        throw AppFailure(kDispenseDrugMissing);
    }
    Product drug = products_.at(productIndex);
    if (!drug.stock || *drug.stock < request.quantity) {
        throw AppFailure(kDispenseStockShort);
    }
    drug.stock = *drug.stock - request.quantity;
    const PharmacyTask done = task.copy({.dispensedAt = at, .dispensedBy = request.operatorId});
    products_[productIndex] = std::move(drug);
    pharmacyTasks_[taskIndex] = done;
}

// ---------------------------------------------------------------------------------------------
// completeFollowUp

QCoro::Task<void> ExperienceShopRepository::completeFollowUp(QString id, QString result) {
    return runNow([&] { completeFollowUpNow(id, result); });
}

void ExperienceShopRepository::completeFollowUpNow(const QString& id, const QString& result) {
    const QString recorded = result.trimmed();
    if (recorded.isEmpty()) {
        throw AppFailure(kFollowUpResultEmpty);
    }
    const qsizetype index = indexOfId(followUps_, id);
    if (index < 0) {
        throw AppFailure(kFollowUpMissing);
    }
    FollowUp done = followUps_.at(index);
    done.done = true;
    done.result = recorded;
    followUps_[index] = std::move(done);
}
