#pragma once

#include "core/foundation/clock.h"
#include "domain/entities/pharmacy_task.h"
#include "presentation/pharmacy/viewmodels/pharmacy_view_model.h"
#include "presentation/shared/kit/queued_once.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QListView;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class SearchField;

namespace pharmacy_detail {
class ExpirySummary;
class StatusTab;
class TaskListModel;
} // namespace pharmacy_detail

// The colour of a stage in its labels and pills (`all` takes the blue of `dispense`).
QColor stageColor(PharmacyFilter stage);

// The experience pharmacy's screen: the tasks as a queue with stage tabs, a search and a filter
// menu, and beside it the selected task's details (workflow, drug line, document trace) above
// the actions its stage allows. Everything is read through the view model; the store is changed
// only through the store view model (a visit's bill to the cashier, the settings page for another
// role). Dispensing is left to `onDispense`.
//
// Two panes from 620 x 400 at a text scale of at most 1.5, else one scrolling column. The widgets
// are updated in place on each notification; the details are made again when the selected task
// or what they show changes, each task in a scroll area of its own (so it opens at the top).
class PharmacyDashboard : public QWidget {
    Q_OBJECT
public:
    using OnDispense = std::function<QCoro::Task<void>(PharmacyTask)>;

    static constexpr int kTwoPaneMinWidth = 620;
    static constexpr int kTwoPaneMinHeight = 400;
    static constexpr int kArtMinWidth = 900;

    PharmacyDashboard(PharmacyViewModel* viewModel, OnDispense onDispense, std::shared_ptr<Clock> clock = Clock::system(),
                      QWidget* parent = nullptr);
    ~PharmacyDashboard() override;

    PharmacyViewModel* viewModel() const { return vm_; }
    bool twoPane() const { return twoPane_; }
    bool wideToolbar() const { return wideToolbar_; }
    // The queue pane's width in the two-pane layout: 280 from 1000, 264 from 800, else 236.
    static int queueWidthFor(int width);
    SearchField* searchField() const { return search_; }
    QMenu* filterMenu() const { return menu_; }

    // Brings every part up to the view model.
    void sync();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildToolbar();
    QWidget* buildQueue();
    void syncList();
    void syncDetail();
    void showMenu();

    QPointer<PharmacyViewModel> vm_;
    OnDispense onDispense_;
    std::shared_ptr<Clock> clock_;

    bool built_ = false;
    bool twoPane_ = false;
    bool wideToolbar_ = false;
    bool showArt_ = false;
    QueuedOnce rebuildLater_{this, &PharmacyDashboard::build};
    int queueWidth_ = 0;

    QWidget* root_ = nullptr;
    QList<pharmacy_detail::StatusTab*> tabs_;
    SearchField* search_ = nullptr;
    QAbstractButton* clearFilter_ = nullptr;
    QAbstractButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QListView* list_ = nullptr;
    pharmacy_detail::TaskListModel* model_ = nullptr;
    QWidget* emptyQueue_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyText_ = nullptr;
    pharmacy_detail::ExpirySummary* summary_ = nullptr;
    QWidget* detailPane_ = nullptr;
    QVBoxLayout* detailLayout_ = nullptr;
    QWidget* detailContent_ = nullptr;
    QString detailKey_;
};
