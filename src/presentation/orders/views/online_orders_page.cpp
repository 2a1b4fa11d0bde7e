/*
 * Builds the platform orders screen, with tabs for orders, print tasks and the channel report, all
 * drawn from one view model. Taps, filters and page turns only start work on the view model in
 * detached coroutines; the screen is redrawn by sync() when the view model signals a change. Room
 * is handled apart from data: applyRoom() shows or hides the detail pane beside the list and
 * decides through placeFilters() which row the filters stand in. The error and notice notes float
 * outside the layout, so placeNotes() has to run again whenever the widget under them moves,
 * changes size, scrolls its chosen card or gives way to its empty state.
 */
#include "presentation/orders/views/online_orders_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/orders/views/online_order_detail.h"
#include "presentation/orders/views/online_orders_page_parts.h"
#include "presentation/orders/views/online_orders_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/tab_bar_look.h"
#include "presentation/printing/views/print_form_fields.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace OnlineOrdersPageText;
using detail::OnlineOrderModel;
using detail::PrintTaskModel;

namespace {

// These values are indexes into both the tab bar and the stack. The constructor adds titles and
// pages in this same order, so a new or moved tab must be changed in all three places.
enum Tab { ordersTab = 0, tasksTab = 1, reportTab = 2 };

QLabel* caption(const QString& text, QWidget* parent) {
    return Brand::label(text, 14, QFont::DemiBold, BrandColors::textSecondary(), parent);
}

QListView* cardList(const QString& name, QWidget* parent) {
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view measures one row and takes its size for the others, so the delegates must give
    // their cards one common height.
    list->setUniformItemSizes(true);
    // Delivers mouse moves without a pressed button, which hover effects need.
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return list;
}

// A note with a close button "关闭提示" at its end, which calls `onClose`.
Note* closableNote(bool warning, const QString& name, std::function<void()> onClose) {
    // Made without a parent; the layout it is added to gives it one.
    auto* note = new Note(QString(), warning);
    note->setObjectName(name);
    auto* close = new IconButton(KitIcons::kClose, kCloseNote, std::move(onClose), note);
    close->setObjectName(name + QStringLiteral("-close"));
    close->setFixedSize(30, 30); // inside the note: no taller than a line of it needs
    // Appended to the note's own row, after what the note already holds there.
    if (auto* row = qobject_cast<QBoxLayout*>(note->layout())) {
        row->addWidget(close, 0, Qt::AlignVCenter);
    }
    return note;
}

// Selects `order` and, when the detail is not beside the list, opens it in the sheet "平台原订单"
// for that order only: a failed or dropped select leaves the error on the page.
QCoro::Task<void> tapCard(QPointer<OnlineOrdersPage> page, QPointer<OnlineOrdersViewModel> viewModel,
                          ChannelOrder order) {
    // The parameters are held by value because the suspended coroutine outlives the call that
    // started it, and a reload may replace the list's orders meanwhile.
    QCoro::Task<void> selecting = viewModel->select(order);
    co_await std::move(selecting);
    // Checked after the wait, since the page may have been closed or widened during it. The null
    // tests must stand before the member calls.
    if (!page || !viewModel || viewModel->disposed() || page->wide() || viewModel->error()) {
        co_return;
    }
    // The selection may by now belong to another order, or a reload may have dropped this one from
    // the list. In either case no sheet opens; a null list counts as not listed.
    const auto& selected = viewModel->selected();
    const auto& orders = viewModel->orders();
    const bool stillListed = orders && std::any_of(orders->begin(), orders->end(), [&order](const ChannelOrder& shown) {
                                 return shown.id == order.id;
                             });
    if (!selected || selected->order.id != order.id || !stillListed) {
        co_return;
    }
    auto* sheetDetail = new OnlineOrderDetail(viewModel);
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(page, sheetDetail, kDetailSheetTitle);
    co_await std::move(showing);
}

// Refreshes a task and shows the answer in its row at once.
QCoro::Task<void> queryRow(QPointer<PrintTaskModel> model, QPointer<OnlineOrdersViewModel> viewModel,
                           OnlinePrintTask task) {
    // As in tapCard(), the task is a copy that survives the wait.
    QCoro::Task<void> querying = viewModel->queryTask(task);
    co_await std::move(querying);
    // The row is rewritten only when the answer belongs to this very task; after an error it keeps
    // what it showed.
    if (model && viewModel && !viewModel->error() && viewModel->task() && viewModel->task()->id == task.id) {
        model->showRefreshed(*viewModel->task());
    }
}

} // namespace

OnlineOrdersPage::OnlineOrdersPage(OnlineOrdersViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("online-orders-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 12, kMargin, kMargin);
    column->setSpacing(10);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("online-orders-tabs"));
    KitTabs::underlined(tabs_);
    for (const QString& title : {kOrdersTab, kTasksTab, kReportTab}) {
        tabs_->addTab(title);
    }
    // In a low window the order filters fold up to the end of this row (applyRoom).
    tabs_->setUsesScrollButtons(false); // whole, also beside the filters
    tabRow_ = new QHBoxLayout;
    tabRow_->setSpacing(8);
    tabRow_->addWidget(tabs_);
    // Keeps the tabs at the left and pushes the folded filters, which are added after it, to the
    // right end.
    tabRow_->addStretch(1);
    column->addLayout(tabRow_);
    column_ = column;

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("online-orders-progress"));
    // An empty range makes Qt draw a moving busy bar instead of a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    // Its line stays when it is hidden: work starting or ending moves nothing below it.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    column->addWidget(progress_);

    // The view model's error and notice float over the top edge of the tab's list (placeNotes):
    // a note that comes after an action takes no room from what the pointer is on.
    notes_ = new QWidget(this);
    // Added to no layout of the page: its geometry comes from placeNotes() alone.
    notes_->setObjectName(QStringLiteral("online-orders-notes"));
    auto* notesColumn = new QVBoxLayout(notes_);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->setSpacing(6);
    errorNote_ = closableNote(true, QStringLiteral("online-orders-error"), [this] {
        // The view model still holds the message, so closing the note means remembering its text;
        // sync() then hides the note while the text is the same.
        dismissedError_ = errorNote_->text();
        sync();
    });
    notesColumn->addWidget(errorNote_);
    noticeNote_ = closableNote(false, QStringLiteral("online-orders-notice"), [this] {
        dismissedNotice_ = noticeNote_->text();
        sync();
    });
    notesColumn->addWidget(noticeNote_);
    notes_->hide();

    stack_ = new QStackedWidget(this);
    stack_->addWidget(buildOrdersTab());
    stack_->addWidget(buildTasksTab());
    stack_->addWidget(buildReportTab());
    column->addWidget(stack_, 1);

    connect(tabs_, &QTabBar::currentChanged, stack_, &QStackedWidget::setCurrentIndex);
    // Passing the present fold state moves nothing here; it only refreshes whether folded filters
    // are visible on the tab now shown. The notes need a new place because their anchor depends on
    // the tab.
    connect(stack_, &QStackedWidget::currentChanged, this, [this] {
        placeFilters(filtersFolded_);
        placeNotes();
    });
    // Every tap loads again, also on the tab already shown.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        OnlineOrdersViewModel* vm = viewModel_;
        if (!vm) {
            return;
        }
        if (index == tasksTab) {
            runDetached("online-tasks", vm->loadTasks());
        } else if (index == reportTab && vm->canReport()) {
            runDetached("online-report", vm->loadMetrics());
        }
    });

    if (viewModel_) {
        connect(viewModel_, &OnlineOrdersViewModel::changed, this, [this] { sync(); });
    }
    // The notes are placed over one of these widgets, so their moves and resizes are watched. This
    // must follow the three build calls, which create the widgets and also set taskList_, which
    // eventFilter() uses.
    for (QWidget* anchor : std::initializer_list<QWidget*>{orderList_, ordersEmpty_, taskList_, tasksEmpty_, metrics_, reportEmpty_}) {
        anchor->installEventFilter(this);
    }
    // Fills the page before any signal arrives; applyRoom() then settles the pane and the filters
    // before the first resize.
    sync();
    applyRoom();
}

OnlineOrdersPage::~OnlineOrdersPage() = default;

QWidget* OnlineOrdersPage::buildOrdersTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("online-orders-tab"));
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto* listColumn = new QWidget(tab);
    auto* column = new QVBoxLayout(listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    filters_ = new QWidget(listColumn);
    filters_->setObjectName(QStringLiteral("online-orders-filters"));
    auto* filters = new QHBoxLayout(filters_);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(8);
    QLabel* channelCaption = caption(kChannelLabel, filters_);
    filters->addWidget(channelCaption);
    channels_ = print_form::dropDown(QStringLiteral("online-orders-channel"), kChannelLabel, filters_);
    // The entry for all channels carries an empty code as its data: chooseFilter() passes that on,
    // and sync() finds the entry again by it. The status box below works alike.
    channels_->addItem(kAllChannels, QString());
    for (const QString& code : OnlineOrdersFilter::kChannels) {
        channels_->addItem(onlineChannelLabel(code), code);
    }
    filters->addWidget(channels_, 1);
    filters->addSpacing(8);
    QLabel* statusCaption = caption(kStatusLabel, filters_);
    filters->addWidget(statusCaption);
    filterCaptions_ = {channelCaption, statusCaption};
    statuses_ = print_form::dropDown(QStringLiteral("online-orders-status"), kStatusLabel, filters_);
    statuses_->addItem(kAllStatuses, QString());
    for (const QString& code : OnlineOrdersFilter::kStatuses) {
        statuses_->addItem(onlineStatusLabel(code), code);
    }
    filters->addWidget(statuses_, 1);
    QPointer<OnlineOrdersPage> self(this);
    refresh_ = new IconButton(KitIcons::kRefresh, kRefreshOrders, [self] {
        if (self && self->viewModel_) {
            runDetached("online-orders-refresh", self->viewModel_->reload());
        }
    }, filters_);
    refresh_->setObjectName(QStringLiteral("online-orders-refresh"));
    filters->addWidget(refresh_);
    listColumn_ = column;
    column->addWidget(filters_);
    // activated comes only from the user's choice, not from setCurrentIndex(). With
    // currentIndexChanged instead, sync() setting the box would start another reload.
    connect(channels_, &QComboBox::activated, this, [this](int index) { chooseFilter(true, index); });
    connect(statuses_, &QComboBox::activated, this, [this](int index) { chooseFilter(false, index); });

    orderModel_ = new OnlineOrderModel(this);
    orderList_ = cardList(QStringLiteral("online-orders-list"), listColumn);
    orderList_->setModel(orderModel_);
    orderList_->setItemDelegate(new detail::OnlineOrderDelegate(orderList_));
    connect(orderList_, &QListView::clicked, this, [this](const QModelIndex& index) { tapOrder(index.row()); });
    // Brings in the keyboard's Enter key beside the mouse click above.
    connect(orderList_, &QListView::activated, this, [this](const QModelIndex& index) { tapOrder(index.row()); });
    // The notes keep off the chosen card wherever the list is scrolled (placeNotes).
    connect(orderList_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeNotes(); });
    column->addWidget(orderList_, 1);
    ordersEmpty_ = new EmptyState(kNoOrdersTitle, kNoOrdersText, kCommerceScene, nullptr, listColumn);
    ordersEmpty_->setObjectName(QStringLiteral("online-orders-empty"));
    // Has the same stretch as the list. Only one of the two is visible, and it takes the free
    // height, so the pager stays at the bottom in both cases.
    column->addWidget(ordersEmpty_, 1);

    auto* pagerRow = new QHBoxLayout;
    pagerRow->setSpacing(12);
    pagerRow->addStretch(1);
    previous_ = new ActionButton(ActionButtonSpec{.label = kPrevious, .icon = KitIcons::kChevronLeft,
                                                  .style = ActionStyle::neutral},
                                 listColumn);
    previous_->setObjectName(QStringLiteral("online-orders-previous"));
    pager_ = Brand::label(QString(), 14, QFont::Medium, BrandColors::textSecondary(), listColumn);
    pager_->setObjectName(QStringLiteral("online-orders-pager"));
    next_ = new ActionButton(ActionButtonSpec{.label = kNext, .icon = KitIcons::kChevronRight,
                                              .style = ActionStyle::neutral},
                             listColumn);
    next_->setObjectName(QStringLiteral("online-orders-next"));
    pagerRow->addWidget(previous_);
    pagerRow->addWidget(pager_);
    pagerRow->addWidget(next_);
    pagerRow->addStretch(1);
    column->addLayout(pagerRow);
    row->addWidget(listColumn, 1);

    detailPane_ = new QScrollArea(tab);
    detailPane_->setObjectName(QStringLiteral("online-orders-detail-pane"));
    detailPane_->setWidgetResizable(true);
    detailPane_->setFrameShape(QFrame::NoFrame);
    detailPane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailPane_->setFocusPolicy(Qt::NoFocus); // its buttons take the keyboard, not the pane
    // Created for narrow pages too, where applyRoom() merely hides the pane. The sheet that
    // tapCard() opens gets a second detail on the same view model, so both show the same
    // selection.
    detail_ = new OnlineOrderDetail(viewModel_);
    auto* card = new Surface(detail_, 20);
    detailPane_->setWidget(card);
    // Equal stretch factors on list and pane share the width evenly, as far as their minimum sizes
    // allow.
    row->addWidget(detailPane_, 1);
    return tab;
}

QWidget* OnlineOrdersPage::buildTasksTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("online-tasks-tab"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* warning = new Note(kTasksWarning, true, tab);
    warning->setObjectName(QStringLiteral("online-tasks-warning"));
    column->addWidget(warning);
    taskModel_ = new PrintTaskModel(this);
    taskList_ = cardList(QStringLiteral("online-tasks-list"), tab);
    taskList_->setModel(taskModel_);
    taskList_->setItemDelegate(new detail::PrintTaskDelegate(taskList_));
    // An item view receives its mouse events on the viewport, so a filter on the view itself would
    // miss the releases over the rows.
    taskList_->viewport()->installEventFilter(this);
    column->addWidget(taskList_, 1);
    tasksEmpty_ = new EmptyState(kNoTasksTitle, kNoTasksText, kOperationsScene, nullptr, tab);
    tasksEmpty_->setObjectName(QStringLiteral("online-tasks-empty"));
    column->addWidget(tasksEmpty_, 1);
    return tab;
}

QWidget* OnlineOrdersPage::buildReportTab() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("online-report-tab"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* note = new Note(kReportNote, false, content);
    note->setObjectName(QStringLiteral("online-report-note"));
    column->addWidget(note);
    reportEmpty_ = new EmptyState(kNoMetricsTitle, kNoMetricsText, kOperationsScene, nullptr, content);
    reportEmpty_->setObjectName(QStringLiteral("online-report-empty"));
    column->addWidget(reportEmpty_);
    metrics_ = new QWidget(content);
    metrics_->setObjectName(QStringLiteral("online-report-cards"));
    metricColumn_ = new QVBoxLayout(metrics_);
    metricColumn_->setContentsMargins(0, 0, 0, 0);
    metricColumn_->setSpacing(10);
    column->addWidget(metrics_);
    // Keeps the cards at their own height at the top when they do not fill the tab.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

bool OnlineOrdersPage::wide() const {
    // Measured between the side margins, and worked out on each call, so tapCard() gets the
    // present answer after its wait.
    return width() - 2 * kMargin >= kWideFrom;
}

void OnlineOrdersPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Laid out after the event: a layout change inside it leaves a grabbed page blank.
    layoutLater_.request();
}

void OnlineOrdersPage::applyRoom() {
    // A tab bar polished while hidden keeps its first size in the row until told.
    tabs_->updateGeometry();
    detailPane_->setVisible(wide());
    // The list's height with the filters in their own row: below two whole cards the filters fold
    // up beside the tabs, without their captions (the drop-downs' "全部平台" and "全部状态" and
    // their choices name them).
    const QMargins margins = column_->contentsMargins();
    // The page column holds three items (tab row, progress line, stack), hence two gaps. The
    // progress line counts even when hidden, because it keeps its room.
    const int around = margins.top() + margins.bottom() + 2 * column_->spacing() + tabs_->sizeHint().height() +
                       progress_->height();
    // Counted as if the filters were unfolded even when they are not. Measuring the real list
    // would make the result depend on the previous one, and the filters could flip between the
    // rows. The list column also has three items: filters, list and pager.
    const int listRoom = height() - around - filters_->sizeHint().height() - previous_->sizeHint().height() -
                         2 * listColumn_->spacing();
    // A row's height includes the gap below its card, and the gap under the second card need not
    // fit. With a row of 100 and a gap of 10, say, the limit is 2 × 100 - 10 = 190: room for 189
    // folds the filters, 190 does not.
    placeFilters(listRoom < 2 * detail::OnlineOrderDelegate::rowHeight() - detail::OnlineOrderDelegate::kGap);
}

void OnlineOrdersPage::placeFilters(bool folded) {
    // The parent tells where the filters are now, so a repeated call with the same answer moves
    // nothing.
    const bool there = filters_->parentWidget() == this;
    for (QLabel* label : std::as_const(filterCaptions_)) {
        label->setVisible(!folded);
    }
    if (folded && !there) {
        listColumn_->removeWidget(filters_);
        // setParent() hides the widget, in both directions; the setVisible() at the end is what
        // brings the filters back after a move.
        filters_->setParent(this);
        tabRow_->addWidget(filters_, 0, Qt::AlignVCenter);
    } else if (!folded && there) {
        tabRow_->removeWidget(filters_);
        filters_->setParent(orderList_->parentWidget());
        // Index 0 puts them above the list again, and the list's parent is the widget they were
        // created in.
        listColumn_->insertWidget(0, filters_);
    }
    filtersFolded_ = folded;
    // Folded, they belong to the orders tab alone.
    filters_->setVisible(!folded || stack_->currentIndex() == ordersTab);
}

bool OnlineOrdersPage::eventFilter(QObject* watched, QEvent* event) {
    // The viewport is watched for clicks only; the list around it already reports its own moves
    // and resizes.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched != taskList_->viewport()) {
        placeNotes(); // the list under the notes moved or took another size
    }
    if (taskList_ && watched == taskList_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = taskList_->indexAt(at);
        // The query button is painted by the delegate and is no widget, so its area is worked out
        // from the row's rectangle. The mouse position and visualRect() both use viewport
        // coordinates and need no mapping.
        if (index.isValid() && detail::PrintTaskDelegate::queryButtonRect(taskList_->visualRect(index)).contains(at)) {
            queryTaskAt(index.row());
            // Keeps the release from reaching the list as an ordinary click on the row.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OnlineOrdersPage::tapOrder(int row) {
    const ChannelOrder* order = orderModel_->orderAt(row);
    // A tap during running work is dropped, not queued.
    if (!order || !viewModel_ || viewModel_->busy()) {
        return;
    }
    // The order is copied into the coroutine's parameter here, so the pointer into the model is
    // not needed after this call.
    runDetached("online-order-tap", tapCard(this, viewModel_, *order));
}

void OnlineOrdersPage::queryTaskAt(int row) {
    const OnlinePrintTask* task = taskModel_->taskAt(row);
    if (!task || !viewModel_ || viewModel_->busy()) {
        return;
    }
    // The task is copied in the same way; the model goes along so that the coroutine can update
    // the row.
    runDetached("online-task-row-query", queryRow(taskModel_, viewModel_, *task));
}

void OnlineOrdersPage::chooseFilter(bool channel, int index) {
    OnlineOrdersViewModel* vm = viewModel_;
    QComboBox* box = channel ? channels_ : statuses_;
    if (!vm || vm->busy() || index < 0) {
        return;
    }
    const QString code = box->itemData(index).toString();
    if (channel) {
        vm->setChannelFilter(code);
    } else {
        vm->setStatusFilter(code);
    }
    // Back to the first page, since the page shown may lie beyond the end of the newly filtered
    // result. Filter and page are both set before the single reload.
    vm->setPage(1);
    runDetached("online-orders-filter", vm->reload());
}

void OnlineOrdersPage::turnPage(int delta) {
    OnlineOrdersViewModel* vm = viewModel_;
    if (!vm || vm->busy()) {
        return;
    }
    // The range is not checked here: sync() hands out a handler only when there is a page in that
    // direction.
    vm->setPage(vm->page() + delta);
    runDetached("online-orders-page", vm->reload());
}

void OnlineOrdersPage::sync() {
    OnlineOrdersViewModel* vm = viewModel_;
    // No view model counts as busy, which turns the controls off, but the progress bar needs a
    // real one to show.
    const bool busy = !vm || vm->busy();
    progress_->setVisible(vm && (vm->busy() || vm->polling()));
    // A closed note stays closed until its text goes or changes.
    const std::optional<QString> error = vm ? vm->error() : std::nullopt;
    // Having no error also differs from a remembered text, so the memory clears once the error
    // goes. If "A" is closed it stays hidden while the error is "A"; after a state without an
    // error, a new "A" shows again.
    if (error != dismissedError_) {
        dismissedError_.reset();
    }
    errorNote_->setVisible(error.has_value() && !dismissedError_);
    errorNote_->setText(error.value_or(QString()));
    const std::optional<QString> notice = vm ? vm->notice() : std::nullopt;
    if (notice != dismissedNotice_) {
        dismissedNotice_.reset();
    }
    noticeNote_->setVisible(notice.has_value() && !dismissedNotice_);
    noticeNote_->setText(notice.value_or(QString()));

    // The filters show the view model's own choice.
    for (QComboBox* box : {channels_, statuses_}) {
        const QString code = vm ? (box == channels_ ? vm->channelFilter() : vm->statusFilter()) : QString();
        // findData() gives -1 for a code the box does not offer, and the box then shows no choice.
        const int index = box->findData(code);
        if (box->currentIndex() != index) {
            box->setCurrentIndex(index);
        }
        box->setEnabled(!busy);
    }
    refresh_->setEnabled(!busy);

    orderModel_->setOrders(vm ? vm->orders() : nullptr);
    orderModel_->setChosenId(vm && vm->selected() ? vm->selected()->order.id : QString());
    const bool noOrders = orderModel_->rowCount() == 0;
    orderList_->setVisible(!noOrders);
    orderList_->setEnabled(!busy);
    ordersEmpty_->setVisible(noOrders);

    const int page = vm ? vm->page() : 1;
    const qint64 total = vm ? vm->total() : 0;
    pager_->setText(kPagerPage + QString::number(page) + kPagerTotal + QString::number(total) + kPagerUnit);
    previous_->setOnPressed(busy || page <= 1 ? std::function<void()>() : [this] { turnPage(-1); });
    // Next is off once the pages so far cover the total. With 20 orders a page, say, and 40 in
    // total, page 1 gives 20 and leaves it on, page 2 gives 40 and turns it off; a total of 0
    // turns it off at once. Widening to 64 bits before multiplying avoids an int overflow.
    next_->setOnPressed(busy || qint64(page) * OnlineOrdersViewModel::kPageSize >= total ? std::function<void()>()
                                                                                         : [this] { turnPage(1); });

    taskModel_->setTasks(vm ? vm->tasks() : QList<OnlinePrintTask>());
    const bool noTasks = taskModel_->rowCount() == 0;
    taskList_->setVisible(!noTasks);
    taskList_->setEnabled(!busy);
    tasksEmpty_->setVisible(noTasks);

    syncMetrics();
    // Last, because the place of the notes depends on which lists were just shown or hidden, and
    // their height on the new texts.
    placeNotes();
}

// isVisibleTo(this) ignores whether the page itself is on screen, so the choice between list and
// empty state is right even before the page is shown.
QWidget* OnlineOrdersPage::noteAnchor() const {
    switch (stack_->currentIndex()) {
    case ordersTab:
        return orderList_->isVisibleTo(this) ? static_cast<QWidget*>(orderList_) : ordersEmpty_;
    case tasksTab:
        return taskList_->isVisibleTo(this) ? static_cast<QWidget*>(taskList_) : tasksEmpty_;
    default:
        return metrics_->isVisibleTo(this) ? metrics_ : static_cast<QWidget*>(reportEmpty_);
    }
}

void OnlineOrdersPage::placeNotes() {
    // isHidden() reads each note's own flag. isVisible() would be false for both while notes_ is
    // hidden, and the notes could not come back.
    const bool any = !errorNote_->isHidden() || !noticeNote_->isHidden();
    QWidget* anchor = noteAnchor();
    if (!any || !anchor) {
        notes_->hide();
        return;
    }
    const QRect edge(anchor->mapTo(this, QPoint(0, 0)), anchor->size());
    const int width = qMax(1, edge.width());
    QLayout* column = notes_->layout();
    // Brings the layout up to date with the texts and visibility just changed; otherwise the
    // height below could be the old one.
    column->activate();
    // Wrapped text gets taller as it gets narrower, so the height is asked for the anchor's width.
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
    // Over the top edge, unless the chosen card stands there: a ship's notice must leave the status
    // it changed in view, so it then floats over the bottom edge.
    const QRect top(edge.left(), edge.top(), width, height);
    const QRect chosen = anchor == orderList_ ? chosenCard() : QRect();
    // Moves down only when the anchor is taller than the notes. In a list 300 high with notes 50
    // high, they go 300 - 50 = 250 below its top.
    const bool atBottom = chosen.intersects(top) && edge.height() > height;
    notes_->setGeometry(atBottom ? top.translated(0, edge.height() - height) : top);
    // The stack is created after notes_ and would otherwise be drawn above it.
    notes_->raise();
    notes_->show();
}

// Gives the visible part of the chosen card in page coordinates, the same ones placeNotes() uses.
// A card scrolled out of view gives an empty rectangle, which intersects nothing, so the notes
// stay at the top.
QRect OnlineOrdersPage::chosenCard() const {
    const int row = orderModel_->rowOf(orderModel_->chosenId());
    if (row < 0) {
        return {};
    }
    QWidget* view = orderList_->viewport();
    // The row's rectangle includes the gap below the card, which is cut off: notes over the gap
    // alone cover nothing.
    const QRect card = orderList_->visualRect(orderModel_->index(row)).adjusted(0, 0, 0, -detail::OnlineOrderDelegate::kGap);
    return card.intersected(view->rect()).translated(view->mapTo(this, QPoint(0, 0)));
}

void OnlineOrdersPage::syncMetrics() {
    OnlineOrdersViewModel* vm = viewModel_;
    const bool canReport = vm && vm->canReport();
    const QList<ChannelMetric> metrics = vm ? vm->metrics() : QList<ChannelMetric>();
    // The same empty state serves two cases, a missing right to the report and a report without
    // figures; the right is tested first.
    reportEmpty_->setTitle(canReport ? kNoMetricsTitle : kNoReportRightTitle);
    reportEmpty_->setText(canReport ? kNoMetricsText : kNoReportRightText);
    reportEmpty_->setVisible(!canReport || metrics.isEmpty());
    metrics_->setVisible(canReport && !metrics.isEmpty());
    // Comes after the texts and visibility above, because the right can change while the figures
    // stay equal.
    if (shownMetrics_ == metrics) {
        return;
    }
    shownMetrics_ = metrics;
    // Layout item and card are deleted separately, since the item does not own its widget.
    while (QLayoutItem* item = metricColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ChannelMetric& metric : metrics) {
        auto* body = new QWidget;
        auto* lines = new QVBoxLayout(body);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        auto* title = Brand::label(onlineChannelLabel(metric.channel), 16, QFont::Bold, BrandColors::textPrimary(), body);
        title->setWordWrap(true);
        lines->addWidget(title);
        // Two lines of figures: paid orders and the amount collected, then refunds and net.
        auto* figures = Brand::label(kMetricPaid + QString::number(metric.paidOrders) + kMetricCollected +
                                         money(metric.paidCent) + QLatin1Char('\n') + kMetricRefund +
                                         money(metric.lifetimeRefundCent) + kMetricNet + money(metric.orderNetCent),
                                     14, QFont::Normal, BrandColors::textSecondary(), body);
        figures->setObjectName(QStringLiteral("online-report-figures"));
        figures->setWordWrap(true);
        lines->addWidget(figures);
        auto* card = new Surface(body, 16, BrandColors::surface(), metrics_);
        card->setObjectName(QStringLiteral("online-report-card"));
        metricColumn_->addWidget(card);
    }
}
