#pragma once

#include "domain/entities/store_snapshot.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class AdaptiveTiles;
class EmptyState;
class StoreViewModel;

// The store's staff as cards, in snapshot order: name, status (green "在岗", amber otherwise),
// department and role, the account id as selectable text, and the skill tags. A store without
// staff shows an empty state. The page has no controls; it follows the view model in place.
class TeamPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardMinWidth = 270;

    explicit TeamPage(StoreViewModel* viewModel, QWidget* parent = nullptr);

    // The staff cards shown, in order.
    QList<QWidget*> cards() const;

private:
    class StaffCard;
    void sync();

    QPointer<StoreViewModel> viewModel_;
    StoreSnapshotPtr shown_;
    EmptyState* empty_ = nullptr;
    QWidget* emptyBox_ = nullptr;
    AdaptiveTiles* tiles_ = nullptr;
};
