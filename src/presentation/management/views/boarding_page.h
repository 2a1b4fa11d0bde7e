#pragma once

#include "domain/entities/store_snapshot.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AdaptiveTiles;
class StoreViewModel;

// The cages of the store by area, 住院, 寄养 and 隔离 in that order, each area titled even when it
// has no cage: code, status (green "空闲", amber "待消毒", blue otherwise), the guest and owner,
// the plan and the care progress. The page has no controls; it follows the view model in place.
class BoardingPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardMinWidth = 255;

    explicit BoardingPage(StoreViewModel* viewModel, QWidget* parent = nullptr);

    // The cage cards of one area, in order.
    QList<QWidget*> cards(const QString& area) const;

private:
    class CageCard;
    void sync();

    QPointer<StoreViewModel> viewModel_;
    StoreSnapshotPtr shown_;
    QList<AdaptiveTiles*> areas_; // one per area, in the order of the areas
};
