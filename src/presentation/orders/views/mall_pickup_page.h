#pragma once

#include "domain/entities/mall_pickup.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class ActionButton;
class EmptyState;
class MallPickupPage;
class MallPickupViewModel;
class Note;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// What the orders module shows: the store's own order records and, where the store has them,
// mall pick-up and the platform orders, as tabs "门店订单" (always first), "商城自提" and
// "平台订单" over a scrollable tab bar. With neither of the last two the records stand alone,
// without a tab bar. The first tab is chosen when the workspace is first shown. The pages
// become the workspace's children; the pick-up view model stays its holder's.
class MallPickupWorkspace : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabGap = 12;

    // `onlineOrders` is the platform orders page, or null.
    MallPickupWorkspace(QWidget* ordersPage, MallPickupViewModel* pickup, QWidget* onlineOrders,
                        QWidget* parent = nullptr);

    // The tab bar; null when the records stand alone.
    QTabBar* tabBar() const { return tabBar_; }
    QStringList tabTitles() const;
    QWidget* currentPage() const;
    QWidget* ordersPage() const { return ordersPage_; }
    MallPickupPage* pickupPage() const { return pickupPage_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* ordersPage_;
    MallPickupPage* pickupPage_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    bool shownOnce_ = false;
};

// The counter screen of mall self pick-up: scan the customer's pick-up code, check the order,
// confirm the hand-over. Shows only what the view model holds, redrawn in place on each change.
class MallPickupPage : public QWidget {
    Q_OBJECT
public:
    explicit MallPickupPage(MallPickupViewModel* viewModel, QWidget* parent = nullptr);
    ~MallPickupPage() override;

    // The status title of an order ("待提货", ...).
    static QString statusText(const PickupOrder& order);

    ActionButton* scanButton() const { return scan_; }
    ActionButton* reloadButton() const { return reload_; }
    ActionButton* confirmButton() const { return confirm_; }
    QProgressBar* progress() const { return progress_; }
    Note* errorNote() const { return note_; }
    QWidget* orderCard() const { return card_; }
    EmptyState* waitingState() const { return waiting_; }
    EmptyState* noRightState() const { return noRight_; }
    // The shown order's lines, one widget each.
    QWidget* lines() const { return lines_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* notAllowedLabel() const { return notAllowed_; }

    // Opens the scan dialog and looks the scanned code up.
    QCoro::Task<void> scan();
    // Asks to confirm the hand-over of the order on screen, then confirms it.
    QCoro::Task<void> confirm();

private:
    QWidget* buildCard();
    void sync();
    void syncCard(const PickupOrderPtr& order);

    QPointer<MallPickupViewModel> viewModel_;
    ActionButton* scan_ = nullptr;
    ActionButton* reload_ = nullptr;
    QProgressBar* progress_ = nullptr;
    Note* note_ = nullptr;
    QWidget* card_ = nullptr;
    EmptyState* waiting_ = nullptr;
    EmptyState* noRight_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* orderNo_ = nullptr;
    QLabel* store_ = nullptr;
    QLabel* receiver_ = nullptr;
    QWidget* lines_ = nullptr;
    QVBoxLayout* linesLayout_ = nullptr;
    QLabel* paid_ = nullptr;
    ActionButton* confirm_ = nullptr;
    QLabel* notAllowed_ = nullptr;
    PickupOrderPtr shownLines_;
};
