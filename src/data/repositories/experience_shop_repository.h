#pragma once

#include "core/foundation/clock.h"
#include "domain/entities/session.h"
#include "domain/repositories/experience_commands.h"
#include "domain/repositories/shop_repository.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The experience store: a whole demo store in memory, without the back end. One shop is made for
// each experience session and dropped with it; nothing of it is written anywhere, so every
// experience sign-in starts again from the seed.
//
// `load` and every command run from start to end without waiting (their tasks are complete when
// the call returns), so no two of them interleave; a command that refuses changes nothing.
// All calls come from the UI thread.
class ExperienceShopRepository final : public ShopRepository, public ExperienceCommands {
  public:
    static inline const QString kStoreId = QStringLiteral("EXP-STORE-1");
    static inline const QString kOperatorId = QStringLiteral("EXP-OP-1");
    static inline const QString kPharmacistRole = QStringLiteral("药房药师");
    static inline const QString kGroomerRole = QStringLiteral("美容师");
    static inline const QString kOnDutyStatus = QStringLiteral("在岗");

    // Seeds the demo data with every time on the clock's current calendar day (local time).
    explicit ExperienceShopRepository(std::shared_ptr<Clock> clock = Clock::system());

    // The experience session: operator EXP-OP-1 宋小米 "前台收银", the single permission
    // "experience", and the one demo store.
    static SessionPtr session();

    QDateTime seededAt() const { return seededAt_; }

    // The snapshot of the demo store, from copies of the shop's lists as they stand. Any store but
    // EXP-STORE-1 is refused. The reception day is ignored.
    QCoro::Task<StoreSnapshotPtr> load(StoreIdentity store,
                                       std::optional<QString> receptionDay = std::nullopt) override;

    QCoro::Task<SaleOrder> settle(SettleRequest request) override;
    QCoro::Task<SaleOrder> refund(QString orderId) override;
    QCoro::Task<Visit> transition(QString visitId, qint64 expectedVersion, VisitStage stage) override;
    QCoro::Task<Visit> schedule(ScheduleRequest request) override;
    QCoro::Task<void> dispense(DispenseRequest request) override;
    QCoro::Task<void> completeFollowUp(QString id, QString result) override;

  private:
    struct Settlement {
        QString fingerprint; // the settlement key the bill was booked under
        SaleOrder order;     // the bill as first booked
    };

    StoreSnapshotPtr snapshotOf(const StoreIdentity& store) const;
    SaleOrder settleNow(const SettleRequest& request);
    SaleOrder refundNow(const QString& orderId);
    Visit transitionNow(const QString& visitId, qint64 expectedVersion, VisitStage stage);
    Visit scheduleNow(const ScheduleRequest& request);
    void dispenseNow(const DispenseRequest& request);
    void completeFollowUpNow(const QString& id, const QString& result);

    QDateTime now() const;
    QString nextBillNumber();

    std::shared_ptr<Clock> clock_;
    QDateTime seededAt_;
    QList<Product> products_;
    QList<Customer> customers_;
    QList<Pet> pets_;
    QList<StaffMember> staff_;
    QList<Visit> visits_;
    QList<SaleOrder> orders_; // newest first
    QList<Cage> cages_;
    QList<FollowUp> followUps_;
    QList<PharmacyTask> pharmacyTasks_;
    QHash<QString, Settlement> settled_; // by operation id; only grows
    qint64 counter_ = 100;               // raised for every bill and every booked visit
    qint64 lastBillMicros_ = 0;          // the stamp of the last bill number issued
};
