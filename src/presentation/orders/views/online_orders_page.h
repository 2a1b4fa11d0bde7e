#pragma once

// The platform orders page: tabs "平台订单" (filters, order cards, pager and the chosen order's
// detail), "云打印任务" and "渠道代收", over the platform orders view model. It updates its
// widgets in place on every change and never disposes the view model.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "domain/entities/online_order.h"
#include "presentation/shared/kit/queued_once.h"

class ActionButton;
class EmptyState;
class IconButton;
class Note;
class OnlineOrderDetail;
class OnlineOrdersViewModel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QListView;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace detail {
class OnlineOrderModel;
class PrintTaskModel;
} // namespace detail

class OnlineOrdersPage : public QWidget {
    Q_OBJECT
public:
    // The list and the detail stand side by side from this tab width on.
    static constexpr int kWideFrom = 950;
    static constexpr int kMargin = 20;

    explicit OnlineOrdersPage(OnlineOrdersViewModel* viewModel, QWidget* parent = nullptr);
    ~OnlineOrdersPage() override;

    OnlineOrdersViewModel* viewModel() const { return viewModel_; }
    QTabBar* tabBar() const { return tabs_; }
    QProgressBar* progress() const { return progress_; }
    Note* errorNote() const { return errorNote_; }
    Note* noticeNote() const { return noticeNote_; }
    // The error and notice, floating over the top edge of the tab's list.
    QWidget* notes() const { return notes_; }
    QComboBox* channelBox() const { return channels_; }
    QComboBox* statusBox() const { return statuses_; }
    IconButton* refreshButton() const { return refresh_; }
    QListView* orderList() const { return orderList_; }
    EmptyState* ordersEmpty() const { return ordersEmpty_; }
    ActionButton* previousButton() const { return previous_; }
    ActionButton* nextButton() const { return next_; }
    QLabel* pagerLabel() const { return pager_; }
    QScrollArea* detailPane() const { return detailPane_; }
    OnlineOrderDetail* detail() const { return detail_; }
    QListView* taskList() const { return taskList_; }
    EmptyState* tasksEmpty() const { return tasksEmpty_; }
    EmptyState* reportEmpty() const { return reportEmpty_; }
    QWidget* metricCards() const { return metrics_; }
    // The tab is wide enough for the detail beside the list.
    bool wide() const;
    // The tab is too low for two whole cards below the filters: the filters stand beside the tabs.
    bool filtersFolded() const { return filtersFolded_; }
    QWidget* filters() const { return filters_; }

    // What a tap on the order card in `row` does (ignored while busy).
    void tapOrder(int row);
    // What the query button of the task row `row` does.
    void queryTaskAt(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildOrdersTab();
    QWidget* buildTasksTab();
    QWidget* buildReportTab();
    void sync();
    void syncMetrics();
    // Where the notes float: the top edge of the current tab's list, or of what stands in its place.
    QWidget* noteAnchor() const;
    void placeNotes();
    // The visible part of the chosen order's card, in the page; empty when none shows.
    QRect chosenCard() const;
    // The detail beside the list from 950 wide; the filters folded beside the tabs when low.
    void applyRoom();
    void placeFilters(bool folded);
    void chooseFilter(bool channel, int index);
    void turnPage(int delta);

    QPointer<OnlineOrdersViewModel> viewModel_;
    QTabBar* tabs_;
    QProgressBar* progress_;
    QWidget* notes_;
    Note* errorNote_;
    Note* noticeNote_;
    std::optional<QString> dismissedError_;
    std::optional<QString> dismissedNotice_;
    QStackedWidget* stack_;
    QVBoxLayout* column_ = nullptr;
    QHBoxLayout* tabRow_ = nullptr;
    QWidget* filters_ = nullptr;
    QList<QLabel*> filterCaptions_;
    QVBoxLayout* listColumn_ = nullptr;
    bool filtersFolded_ = false;
    QComboBox* channels_ = nullptr;
    QComboBox* statuses_ = nullptr;
    IconButton* refresh_ = nullptr;
    detail::OnlineOrderModel* orderModel_ = nullptr;
    QListView* orderList_ = nullptr;
    EmptyState* ordersEmpty_ = nullptr;
    ActionButton* previous_ = nullptr;
    ActionButton* next_ = nullptr;
    QLabel* pager_ = nullptr;
    QScrollArea* detailPane_ = nullptr;
    OnlineOrderDetail* detail_ = nullptr;
    detail::PrintTaskModel* taskModel_ = nullptr;
    QListView* taskList_ = nullptr;
    EmptyState* tasksEmpty_ = nullptr;
    EmptyState* reportEmpty_ = nullptr;
    QWidget* metrics_ = nullptr;
    QVBoxLayout* metricColumn_ = nullptr;
    std::optional<QList<ChannelMetric>> shownMetrics_;
    QueuedOnce layoutLater_{this, &OnlineOrdersPage::applyRoom};
};
