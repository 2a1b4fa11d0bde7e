#pragma once

#include "domain/entities/pharmacy_task.h"
#include "domain/entities/store_snapshot.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class StoreViewModel;

// The dashboard's stage filter, and the stage of a task (never `all`).
enum class PharmacyFilter { all, review, settlement, dispense, completed, refunded };

inline constexpr PharmacyFilter kPharmacyFilters[] = {PharmacyFilter::all,        PharmacyFilter::review,
                                                      PharmacyFilter::settlement, PharmacyFilter::dispense,
                                                      PharmacyFilter::completed,  PharmacyFilter::refunded};

// "全部任务", "待审核", "待结算", "待发药", "已发药", "已退费".
QString label(PharmacyFilter filter);
// The value's name: "all", "review", ...
QString name(PharmacyFilter filter);
// "PharmacyFilter." followed by the value's name.
QString toString(PharmacyFilter filter);

// The state behind the experience pharmacy's task dashboard. It keeps only the filter, the search
// text as typed and the id of the task chosen last; everything else is read from the store view
// model's current snapshot at each call, so a reload (a dispense, a settlement at the cashier
// that links the visit's tasks, a refund) reaches the dashboard through the store's notification.
//
// Reads over the snapshot's lists go through an index built once per snapshot and kept while the
// store holds that snapshot (a snapshot never changes, so the index always answers as a fresh
// read would).
class PharmacyViewModel : public QObject {
    Q_OBJECT
public:
    explicit PharmacyViewModel(StoreViewModel* store, QObject* parent = nullptr);
    ~PharmacyViewModel() override;

    StoreViewModel* store() const { return store_; }
    PharmacyFilter filter() const { return filter_; }
    const QString& search() const { return search_; }
    const std::optional<QString>& selectedId() const { return selectedId_; }
    bool disposed() const { return disposed_; }

    // The tasks of the store's current snapshot, in snapshot order.
    QList<PharmacyTask> tasks() const;

    bool isRefunded(const PharmacyTask& task) const;
    PharmacyFilter stageOf(const PharmacyTask& task) const;
    int count(PharmacyFilter filter) const;
    QList<PharmacyTask> visibleTasks() const;
    std::optional<PharmacyTask> selected() const;
    // The tasks still to dispense and not refunded whose batch expires before the start of the
    // 31st day after `now`'s day (already expired ones too), earliest first; equal expiry dates
    // keep snapshot order.
    QList<PharmacyTask> expiringTasks(const QDateTime& now) const;
    std::optional<QString> speciesOf(const PharmacyTask& task) const;

    // Each setter notifies, also when the value stays the same.
    void selectFilter(PharmacyFilter filter);
    void setSearch(const QString& text);
    void selectTask(const PharmacyTask& task);

    // Stops listening to the store, marks the view model disposed and deletes it later.
    void dispose();

    // Whole seconds from the start of today to the expiry horizon.
    static constexpr qint64 kExpiryHorizonSeconds = 2678400;

signals:
    void changed();

private:
    struct Index;
    const Index& index() const;
    QList<int> visibleRows() const;

    QPointer<StoreViewModel> store_;
    QMetaObject::Connection relay_;
    PharmacyFilter filter_ = PharmacyFilter::all;
    QString search_;
    std::optional<QString> selectedId_;
    bool disposed_ = false;
    mutable std::shared_ptr<const Index> index_;
};
