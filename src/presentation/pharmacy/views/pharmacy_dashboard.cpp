/*
 * Builds the pharmacy task dashboard, with its toolbar, task queue, expiry summary and detail
 * pane, and keeps it in step with the view model. build() makes the whole widget tree for the
 * current layout flags, and resizeEvent() asks for a rebuild when the size calls for other flags.
 * User actions go to the view model, whose changed() signal runs sync(), and sync() writes the
 * state back into the widgets. The detail pane is made again only when a key of its contents
 * differs, which keeps it steady through unrelated notifications.
 */
#include "presentation/pharmacy/views/pharmacy_dashboard.h"

#include "presentation/pharmacy/views/pharmacy_dashboard_parts.h"
#include "presentation/pharmacy/views/pharmacy_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/side_scroll_row.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace PharmacyText;
using namespace pharmacy_detail;

QColor stageColor(PharmacyFilter stage) {
    switch (stage) {
    case PharmacyFilter::review:
    case PharmacyFilter::refunded:
        return QColor(0xB6, 0x6A, 0x0B);
    case PharmacyFilter::settlement:
        return QColor(0x88, 0x64, 0xC2);
    case PharmacyFilter::completed:
        return QColor(0x16, 0x83, 0x6A);
    // Both take the blue below. Listing them in place of a default label lets a compiler that
    // checks enum switches point out a stage added later.
    case PharmacyFilter::all:
    case PharmacyFilter::dispense:
        break;
    }
    return QColor(0x25, 0x63, 0xEB);
}

namespace {

QScrollArea* scroller(QWidget* content, Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(horizontal);
    area->setVerticalScrollBarPolicy(vertical);
    area->viewport()->setAutoFillBackground(false);
    // The area becomes the owner of `content`. setWidget() also switches on the content's
    // background fill, so the line that switches it off has to come after it.
    area->setWidget(content);
    content->setAutoFillBackground(false);
    return area;
}

QWidget* rule(Qt::Orientation orientation) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("pharmacy-rule"));
    line->setAttribute(Qt::WA_StyledBackground, true);
    line->setStyleSheet(QStringLiteral("background: #E2E8F0;"));
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

// Takes `widget` out of the tree at once and deletes it later: it may hold the button whose
// press is being handled.
void discard(QWidget* widget) {
    if (!widget) {
        return;
    }
    // Hidden first, because a widget without a parent counts as a window of its own.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// A list that, in the one-column layout, is as tall as all of its rows.
class TaskList : public QListView {
public:
    using QListView::QListView;
    bool fullHeight = false;
    // In one column the page scrolls as a whole, so the list must not scroll inside it: its height
    // is fixed to rows × row height plus the frame on both sides, and six rows with no frame take
    // six row heights. It has to be called again whenever the number of rows changes.
    void fit() {
        if (!fullHeight) {
            // A fixed height sets both the minimum and the maximum, so both are released for the
            // layout to stretch the list.
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
            return;
        }
        const int rows = model() ? model()->rowCount() : 0;
        setFixedHeight(rows * QueueRowDelegate::rowHeight() + 2 * frameWidth());
    }
};

} // namespace

// A null clock is replaced by the system clock, so sync() can ask for the time without a test. The
// first build uses the layout flags' initial values, and a resize event corrects them later where
// they do not fit.
PharmacyDashboard::PharmacyDashboard(PharmacyViewModel* viewModel, OnDispense onDispense, std::shared_ptr<Clock> clock,
                                     QWidget* parent)
    : QWidget(parent), vm_(viewModel), onDispense_(std::move(onDispense)), clock_(clock ? std::move(clock) : Clock::system()) {
    setObjectName(QStringLiteral("pharmacy-dashboard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (vm_) {
        connect(vm_, &PharmacyViewModel::changed, this, [this] { sync(); });
    }
    build();
}

PharmacyDashboard::~PharmacyDashboard() = default;

// The limits belong to the wider step: 1000 gives 280, 999 gives 264, 800 gives 264 and 799 gives
// 236.
int PharmacyDashboard::queueWidthFor(int width) { return width >= 1000 ? 280 : width >= 800 ? 264 : 236; }

void PharmacyDashboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    const bool normal = !TextScale::isLarge();
    // Two panes need width, height and normal text size, while the one-row toolbar does not look
    // at the height. A wide but low window therefore gets the one-row toolbar above the one-column
    // page.
    const bool twoPane = size.width() >= kTwoPaneMinWidth && size.height() >= kTwoPaneMinHeight && normal;
    const bool wide = size.width() >= kTwoPaneMinWidth && normal;
    const bool art = size.width() >= kArtMinWidth;
    const int queueWidth = queueWidthFor(size.width());
    // The queue's width counts only with two panes. In one column, growing from 799 to 800 would
    // change that number but nothing on screen, so it causes no rebuild by itself.
    if (twoPane != twoPane_ || wide != wideToolbar_ || art != showArt_ || (twoPane && queueWidth != queueWidth_)) {
        twoPane_ = twoPane;
        wideToolbar_ = wide;
        showArt_ = art;
        queueWidth_ = queueWidth;
        // Rebuilt after this event: a resize delivered while the window is being grabbed or
        // painted must not replace the children that pass is drawing.
        rebuildLater_.request();
    }
}

void PharmacyDashboard::build() {
    // What the user is typing stays where it is: the search field moves to the new layout only
    // when the layout changes, which a keystroke never does.
    const bool searchHadFocus = search_ && search_->lineEdit()->hasFocus();
    // root_ is null before the old tree is discarded. The tree itself lives on until the event
    // loop deletes it, so a handler running in one of its buttons can finish.
    discard(std::exchange(root_, nullptr));
    // These tabs belong to the discarded tree; left in the list, they would be updated by sync()
    // and dangle after the deletion.
    tabs_.clear();
    // An empty key makes syncDetail() fill the new pane even when the selected task is the same.
    // It also means that a layout change does not carry the scroll position over.
    detailKey_.clear();
    // Already discarded together with root_ as its descendant, so syncDetail() must not discard it
    // a second time.
    detailContent_ = nullptr;

    root_ = new QWidget;
    root_->setObjectName(QStringLiteral("pharmacy-root"));
    QWidget* toolbar = buildToolbar();
    QWidget* queue = buildQueue();
    detailPane_ = new QWidget;
    detailPane_->setObjectName(QStringLiteral("pharmacy-detail-panel"));
    detailLayout_ = new QVBoxLayout(detailPane_);
    detailLayout_->setSpacing(0);

    auto* column = new QVBoxLayout(root_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The cast holds because buildQueue(), called above, has just stored a TaskList in list_.
    auto* list = static_cast<TaskList*>(list_);
    if (twoPane_) {
        column->addWidget(toolbar);
        column->addWidget(rule(Qt::Horizontal));
        auto* panes = new QHBoxLayout;
        panes->setSpacing(0);
        // The queue keeps its fixed width, and the detail pane, with the stretch of 1, takes the
        // rest of the row.
        queue->setFixedWidth(queueWidth_);
        panes->addWidget(queue);
        panes->addWidget(rule(Qt::Vertical));
        panes->addWidget(detailPane_, 1);
        column->addLayout(panes, 1);
        detailLayout_->setContentsMargins(0, 0, 0, 0);
        list->fullHeight = false;
        layout()->addWidget(root_);
    } else {
        auto* content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 16);
        stack->setSpacing(0);
        stack->addWidget(toolbar);
        stack->addWidget(rule(Qt::Horizontal));
        stack->addWidget(queue);
        stack->addWidget(rule(Qt::Horizontal));
        stack->addWidget(detailPane_);
        // Takes up the spare height, so that short content stays at the top of the page.
        stack->addStretch(1);
        detailLayout_->setContentsMargins(16, 16, 16, 0);
        list->fullHeight = true;
        column->addWidget(scroller(content, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded));
        layout()->addWidget(root_);
    }
    // Shown at once, not on the layout's next pass: the search field that had the focus, or that
    // the page's first focus looks for meanwhile, is never missing.
    root_->show();
    // Set before sync(), which returns at once while it is false. By now the widgets that sync()
    // writes to all exist.
    built_ = true;
    sync();
    if (searchHadFocus) {
        search_->focusField();
    }
}

QWidget* PharmacyDashboard::buildToolbar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("pharmacy-toolbar"));
    bar->setProperty("wide", wideToolbar_);

    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(BrandIcons::pixmap(kMedication, BrandColors::primary(), 22, 2.0));
    icon->setFixedSize(22, 22);
    icon->setScaledContents(true);
    titleRow->addWidget(icon);
    QLabel* titleText = Brand::label(kTitle, 17, QFont::Bold);
    titleText->setObjectName(QStringLiteral("pharmacy-title"));
    titleRow->addWidget(titleText);

    auto* tabsBox = new QWidget;
    auto* tabsRow = new QHBoxLayout(tabsBox);
    tabsRow->setContentsMargins(0, 0, 0, 0);
    tabsRow->setSpacing(2);
    // There is no tab for `refunded`; that filter is reached through the menu, which runs over
    // kPharmacyFilters.
    for (PharmacyFilter filter : {PharmacyFilter::all, PharmacyFilter::review, PharmacyFilter::settlement,
                                  PharmacyFilter::dispense, PharmacyFilter::completed}) {
        auto* tab = new StatusTab(filter, tabsBox);
        // The handler holds a guarded pointer, since the view model can be deleted while these
        // buttons still exist.
        QPointer<PharmacyViewModel> vm(vm_);
        connect(tab, &QAbstractButton::clicked, this, [vm, filter] {
            if (vm) {
                // Pressing the active tab goes back to all tasks: with `dispense` current, a press
                // on its tab selects `all`, and a second press selects `dispense` again.
                vm->selectFilter(vm->filter() == filter ? PharmacyFilter::all : filter);
            }
        });
        tabsRow->addWidget(tab);
        tabs_.append(tab);
    }
    tabsRow->addStretch(1);
    // The status tabs scroll sideways when wider than their room, with the kit's edge hints.
    auto* tabs = new SideScrollRow(tabsBox, BrandColors::pageBackground(), QStringLiteral("pharmacy-tabs"));
    // Measured after the tabs are in the row, since the size hint comes from them.
    tabs->setFixedHeight(tabsBox->sizeHint().height());

    auto* info = new QLabel;
    info->setObjectName(QStringLiteral("pharmacy-info"));
    info->setPixmap(BrandIcons::pixmap(kInfoOutline, BrandColors::icon(), 20, 2.0));
    info->setFixedSize(20, 20);
    info->setScaledContents(true);
    info->setToolTip(kToolbarInfo);
    info->setAccessibleName(kToolbarInfo);

    BrandArt* art = nullptr;
    // The two-row toolbar makes the picture at every width and can add it below without a null
    // test; the one-row toolbar has it only from kArtMinWidth up.
    if (showArt_ || !wideToolbar_) {
        art = new BrandArt(kIdleArt, 36, 26);
        art->setObjectName(QStringLiteral("pharmacy-art"));
    }

    if (wideToolbar_) {
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(20, 6, 16, 6);
        row->setSpacing(12);
        row->addWidget(title);
        row->addWidget(tabs, 1);
        if (art) {
            row->addWidget(art);
        }
        row->addWidget(info);
        return bar;
    }
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 10, 16, 4);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(art);
    top->addWidget(info);
    column->addLayout(top);
    column->addWidget(tabs);
    return bar;
}

QWidget* PharmacyDashboard::buildQueue() {
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("pharmacy-queue-panel"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header: the search, the clear button and the filter menu.
    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(0);
    QPointer<PharmacyViewModel> vm(vm_);
    auto* clear = new IconButton(kFilterOff, kShowAll, [vm] {
        if (vm) {
            vm->selectFilter(PharmacyFilter::all);
        }
    });
    clear->setObjectName(QStringLiteral("pharmacy-clear-filter"));
    clear->setAccessibleName(kShowAll);
    trailingRow->addWidget(clear);
    auto* menuButton = new IconButton(kFilterList, kFilterMenu, [this] { showMenu(); });
    menuButton->setObjectName(QStringLiteral("pharmacy-filter-menu-button"));
    menuButton->setAccessibleName(kFilterMenu);
    trailingRow->addWidget(menuButton);
    clearFilter_ = clear;
    menuButton_ = menuButton;

    search_ = new SearchField(
        kSearchHint,
        [vm](const QString& text) {
            if (vm) {
                vm->setSearch(text);
            }
        },
        nullptr, trailing);
    search_->setObjectName(QStringLiteral("pharmacy-search"));
    search_->lineEdit()->setToolTip(kSearchHint); // whole, also where the field shows it tightened
    if (vm_) {
        // A rebuild makes a new field, so the text is taken back from the view model, which
        // outlasts the layouts.
        search_->setText(vm_->search());
    }
    auto* header = new QWidget;
    auto* headerRow = new QVBoxLayout(header);
    // Narrow side margins: the search hint fits the narrowest queue with its separators tightened.
    headerRow->setContentsMargins(8, 12, 8, 8);
    headerRow->addWidget(search_);
    column->addWidget(header);

    // The list, or the empty queue.
    auto* list = new TaskList;
    list->setObjectName(QStringLiteral("pharmacy-task-list"));
    list->setFrameShape(QFrame::NoFrame);
    // Lets the view take one row's size for all of them. fit() relies on the same rule when it
    // multiplies by a single row height.
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    // The selection belongs to the view model and reaches the rows as an id in syncList(), so Qt's
    // own selection is switched off and the two cannot disagree.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->viewport()->setAutoFillBackground(false);
    // The view takes ownership of neither its delegate nor its model, so both are constructed on
    // the list and a rebuild makes new ones along with it.
    list->setItemDelegate(new QueueRowDelegate(list));
    model_ = new TaskListModel(list);
    list->setModel(model_);
    const auto choose = [this](const QModelIndex& index) {
        // selectTask() emits changed(), which runs sync() and updates the model that `task` points
        // into. It has copied the id by then, but the pointer must not be used after that call.
        const PharmacyTask* task = model_ ? model_->taskAt(index.row()) : nullptr;
        if (task && vm_) {
            vm_->selectTask(*task);
        }
    };
    // Where the platform activates on a single click, one click sends both signals; choosing the
    // same id twice only runs sync() again. `activated` also covers choosing a row by keyboard.
    connect(list, &QListView::clicked, this, choose);
    connect(list, &QListView::activated, this, choose);
    list_ = list;
    // The list and the empty queue have the same stretch, and syncList() shows one of them at a
    // time, so whichever is visible fills the pane above the summary.
    column->addWidget(list, twoPane_ ? 1 : 0);

    emptyQueue_ = new QWidget;
    emptyQueue_->setObjectName(QStringLiteral("pharmacy-queue-empty"));
    auto* empty = new QVBoxLayout(emptyQueue_);
    empty->setContentsMargins(16, 24, 16, 24);
    empty->setSpacing(6);
    empty->addWidget(new BrandArt(kEmptyArt, 100, 72), 0, Qt::AlignHCenter);
    emptyTitle_ = Brand::label(QString(), 14, QFont::Bold);
    emptyTitle_->setObjectName(QStringLiteral("pharmacy-queue-empty-title"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyTitle_->setWordWrap(true);
    empty->addWidget(emptyTitle_);
    emptyText_ = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary());
    emptyText_->setObjectName(QStringLiteral("pharmacy-queue-empty-text"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    empty->addWidget(emptyText_);
    if (twoPane_) {
        empty->addStretch(1);
    }
    column->addWidget(emptyQueue_, twoPane_ ? 1 : 0);

    column->addWidget(rule(Qt::Horizontal));
    summary_ = new ExpirySummary;
    column->addWidget(summary_);
    return pane;
}

void PharmacyDashboard::showMenu() {
    if (!vm_) {
        return;
    }
    // Made once with the dashboard as parent, not the toolbar or queue, so it outlives the
    // rebuilds that replace those.
    if (!menu_) {
        menu_ = new QMenu(this);
        menu_->setObjectName(QStringLiteral("pharmacy-filter-menu"));
        // An action group is exclusive by default, so checking one filter takes the mark off the
        // one before.
        auto* group = new QActionGroup(menu_);
        for (PharmacyFilter filter : kPharmacyFilters) {
            QAction* action = menu_->addAction(label(filter));
            action->setCheckable(true);
            action->setData(int(filter));
            group->addAction(action);
            // Connected to `triggered`, which setChecked() does not emit, so refreshing the mark
            // below never selects a filter.
            connect(action, &QAction::triggered, this, [this, filter] {
                if (vm_) {
                    vm_->selectFilter(filter);
                }
            });
        }
    }
    // The counts and the mark as they stand now.
    for (QAction* action : menu_->actions()) {
        const auto filter = PharmacyFilter(action->data().toInt());
        action->setText(label(filter) + kMenuSeparator + QString::number(vm_->count(filter)));
        action->setChecked(filter == vm_->filter());
    }
    // A rebuild may have removed or hidden the button, and without it there is no place to open
    // the menu. popup() returns at once, so the choice arrives later through the actions.
    if (menuButton_ && menuButton_->isVisible()) {
        menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
    }
}

void PharmacyDashboard::sync() {
    // A notification can arrive before build() has finished or after the view model was disposed;
    // in both cases the widgets are left as they are.
    if (!built_ || !vm_ || vm_->disposed()) {
        return;
    }
    const PharmacyFilter current = vm_->filter();
    for (StatusTab* tab : tabs_) {
        tab->show(vm_->count(tab->filter()), tab->filter() == current);
    }
    clearFilter_->setVisible(current != PharmacyFilter::all);
    // A keystroke comes back here through setSearch() and changed() with the text already equal.
    // Writing it again could move the cursor while the user types.
    if (search_->text() != vm_->search()) {
        search_->setText(vm_->search());
    }
    syncList();
    // Counted over all tasks, not over the visible ones. The time is read at each sync, so the
    // number moves past midnight only when something notifies.
    summary_->show(vm_->count(PharmacyFilter::all) > 0, int(vm_->expiringTasks(clock_->now()).size()));
    syncDetail();
}

void PharmacyDashboard::syncList() {
    QList<PharmacyTask> visible = vm_->visibleTasks();
    std::vector<PharmacyFilter> stages;
    stages.reserve(size_t(visible.size()));
    // Filled in the order of `visible`, because the model is given the two lists side by side and
    // pairs them by row.
    for (const PharmacyTask& task : visible) {
        stages.push_back(vm_->stageOf(task));
    }
    const std::optional<PharmacyTask> selected = vm_->selected();
    // Read now, since `visible` is moved into the model on the next line and tells nothing
    // reliable afterwards.
    const bool empty = visible.isEmpty();
    model_->update(std::move(visible), std::move(stages), selected ? selected->id : QString());
    // Must follow the update, because the height is worked out from the model's new row count.
    static_cast<TaskList*>(list_)->fit();
    list_->setVisible(!empty);
    emptyQueue_->setVisible(empty);
    if (empty) {
        // Tells a queue emptied by the filter or the search from a store that has no tasks, so the
        // user knows whether changing the filter can help.
        const bool hasTasks = vm_->count(PharmacyFilter::all) > 0;
        emptyTitle_->setText(hasTasks ? kNoMatchTitle : kNoTasksTitle);
        emptyText_->setText(hasTasks ? kNoMatchText : kNoTasksText);
    }
}

void PharmacyDashboard::syncDetail() {
    const std::optional<PharmacyTask> task = vm_->selected();
    const StoreViewModel* store = vm_->store();
    QString key;
    if (!task) {
        // The two cases have different keys, so the empty pane's text changes when the store's
        // first tasks arrive but the filter shows none of them.
        key = vm_->count(PharmacyFilter::all) > 0 ? QStringLiteral("none|match") : QStringLiteral("none|empty");
    } else {
        // The key gathers the task's values with its stage, species and the store's state. A value
        // shown in the detail or the dock but left out here would stay outdated on screen, so a
        // new one has to be added to this list too.
        const QStringList parts{
            task->id, task->visitId, task->petName, task->ownerName, task->prescriber, task->title, task->drugCode,
            task->batchNo, task->expiresAt.toString(Qt::ISODateWithMs), QString::number(task->quantity),
            task->reviewed ? QStringLiteral("r") : QString(), task->orderId.value_or(QStringLiteral("-")),
            task->dispensedBy.value_or(QStringLiteral("-")),
            task->dispensedAt ? task->dispensedAt->toString(Qt::ISODateWithMs) : QStringLiteral("-"),
            name(vm_->stageOf(*task)), vm_->speciesOf(*task).value_or(QStringLiteral("-")),
            store && store->canDispense() ? QStringLiteral("pharmacist") : QStringLiteral("other"),
            store && store->busy() ? QStringLiteral("busy") : QStringLiteral("idle"),
            store && store->isExperience() ? QStringLiteral("experience") : QStringLiteral("live")};
        // The separator keeps the borders between fields in the key: "ab" next to "c" must not
        // equal "a" next to "bc".
        key = parts.join(QChar(0x1F));
    }
    // Nothing shown has changed, for example after a keystroke that leaves the same task selected,
    // so the widgets and their scroll position stay.
    if (key == detailKey_) {
        return;
    }
    // The old key starts with its task's id, and the separator is part of the comparison so that
    // "T1" is not taken for "T12".
    const bool sameTask = task && detailKey_.startsWith(task->id + QChar(0x1F));
    int keptScroll = 0;
    if (sameTask && detailContent_) {
        // Found only when the old pane was built for two panes. The one-column page has no such
        // area, and the kept position stays 0.
        if (auto* area = detailContent_->findChild<QScrollArea*>(QStringLiteral("pharmacy-detail-scroll-") + task->id)) {
            keptScroll = area->verticalScrollBar()->value();
        }
    }
    detailKey_ = key;
    discard(std::exchange(detailContent_, nullptr));

    if (!task) {
        auto* empty = new EmptyState(kPickTitle, vm_->count(PharmacyFilter::all) > 0 ? kPickNoMatch : kPickNoTasks,
                                     kPickScene);
        empty->setObjectName(QStringLiteral("pharmacy-detail-empty"));
        detailContent_ = empty;
        detailLayout_->addWidget(empty, twoPane_ ? 1 : 0);
        return;
    }

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pharmacy-detail-content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* details = taskDetails(vm_, *task);
    // With two panes the dock goes below the scroll area and stays in view however long the
    // details are; in one column it follows them and scrolls with the page.
    QWidget* dock = actionDock(vm_, *task, onDispense_);
    if (twoPane_) {
        auto* inner = new QWidget;
        auto* innerColumn = new QVBoxLayout(inner);
        innerColumn->setContentsMargins(20, 18, 20, 18);
        innerColumn->addWidget(details);
        QScrollArea* area = scroller(inner, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded);
        // A scroll area of its own per task, so a newly selected task opens at the top; the same
        // task made again (a reload, the busy flag) keeps its place.
        area->setObjectName(QStringLiteral("pharmacy-detail-scroll-") + task->id);
        column->addWidget(area, 1);
        column->addWidget(rule(Qt::Horizontal));
        auto* foot = new QWidget;
        foot->setObjectName(QStringLiteral("pharmacy-dock-foot"));
        auto* footColumn = new QVBoxLayout(foot);
        footColumn->setContentsMargins(20, 12, 20, 14);
        footColumn->addWidget(dock);
        column->addWidget(foot);
        detailLayout_->addWidget(content, 1);
        // A new scroll bar has no range until the layout has run, so a position such as 120 set
        // now would be cut back to 0. The queued call sets it from the event loop instead, and the
        // guard covers an area that was discarded and deleted meanwhile.
        if (keptScroll > 0) {
            QPointer<QScrollArea> guard(area);
            QMetaObject::invokeMethod(
                area,
                [guard, keptScroll] {
                    if (guard) {
                        guard->verticalScrollBar()->setValue(keptScroll);
                    }
                },
                Qt::QueuedConnection);
        }
    } else {
        column->setSpacing(16);
        column->addWidget(details);
        column->addWidget(dock);
        detailLayout_->addWidget(content);
    }
    detailContent_ = content;
}
