/*
 * Lists the orders of the current store snapshot as a table in a wide window and as cards
 * otherwise, and opens the bill or the refund question from either. Each change of the view model
 * runs sync(), which first settles whether a loading, failure or unavailable view covers the
 * content, then either refreshes only the busy state or takes the new snapshot and filters it
 * again. Both layouts read one shared Rows object, whose kept positions are valid only for the
 * snapshot stored beside them, so refilter() must follow any change of that snapshot. The table
 * and the single search field exist from the start, while the card layout is built when it is
 * first needed. A confirmed refund goes to the view model, and its effect returns through the same
 * changed signal.
 */
#include "presentation/management/views/orders_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "domain/entities/module_key.h"
#include "presentation/management/views/management_texts.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/flow_layout.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/loading_ring.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/kit/workspace_table.h"
#include "presentation/shared/module_key.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/shortcut_dispatcher.h"
#include "presentation/shell/views/store_shell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace OrdersText;
using namespace page_parts;

namespace {

// The colour follows isRefunded() alone, while the wording of the pill comes from the order's
// statusText, so a new status text keeps one of these two colours.
QColor statusColor(const SaleOrder& order) {
    return order.isRefunded() ? KitColors::amber() : KitColors::success();
}

// Both parts come from payTime, so a refunded order still shows when it was paid, not when it was
// refunded.
QString timeText(const SaleOrder& order) {
    return dayKey(order.payTime) + QLatin1Char(' ') + clockText(order.payTime);
}

// The order must match the five cells returned by the row builder in refilter(); a column added or
// moved here needs the same change there.
QList<WorkspaceColumn> tableColumns() {
    return {{4, kColumnOrder}, {3, kColumnCustomer}, {2, kColumnStatus}, {2, kColumnAmount}, {3, kColumnActions}};
}

// Makes a new widget on each call because the table and the card list each need their own: a
// widget has one parent at a time.
EmptyState* emptyState() {
    auto* empty = new EmptyState(kEmptyTitle, kEmptyText, kEmptyScene);
    empty->setObjectName(QStringLiteral("orders-empty"));
    return empty;
}

} // namespace

// The table's rows: the snapshot, the positions of the orders kept in it, and whether a store
// command runs (the refund buttons are then disabled). The row builder reads it, so a refreshed
// snapshot shows without a new builder.
struct OrdersPage::Rows {
    // Starts with the empty snapshot and is never set to null, so refilter() and order() can
    // dereference it without a check, even before the first load.
    StoreSnapshotPtr snapshot = emptyStoreSnapshot();
    // Ascending indexes into snapshot->orders. If only the orders at 1 and 3 match the search,
    // kept is {1, 3} and row 1 of the table is orders[3].
    QList<int> kept;
    bool busy = false;

    // Checks no range: callers test the row against kept first. The reference points into the
    // snapshot, so code that runs later copies the order instead.
    const SaleOrder& order(int row) const { return snapshot->orders[kept[row]]; }
};

// One order of the list layout: number, time, customer and pet, the status pill and the amount
// on a line that wraps; below, the bill and refund buttons and the amber refund line.
class OrdersPage::OrderCard : public Surface {
public:
    // Fills the card once from the order. Only the refund button changes afterwards, through
    // setBusy(); any other change of data needs a new card, which syncCards() makes.
    OrderCard(OrdersPage* page, const SaleOrder& order, bool busy) : Surface(nullptr, 16, BrandColors::surface()) {
        setObjectName(QStringLiteral("orders-card"));
        setAccessibleName(order.no);
        auto* body = new QWidget(this);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);

        auto* top = new QWidget(body);
        auto* flow = new FlowLayout(top, 16, 8);
        auto* texts = new QWidget(top);
        auto* textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->setSpacing(3);
        QLabel* number = selectableText(order.no, 15, BrandColors::textPrimary(), texts);
        QFont bold = number->font();
        bold.setBold(true);
        number->setFont(bold);
        number->setObjectName(QStringLiteral("orders-card-no"));
        textColumn->addWidget(number);
        QLabel* meta = Brand::label(timeText(order) + kDotSeparator + customerText(order), 12, QFont::Normal,
                                    BrandColors::textSecondary(), texts);
        meta->setObjectName(QStringLiteral("orders-card-meta"));
        textColumn->addWidget(meta);
        flow->addWidget(texts);
        auto* status = new StatusPill(order.statusText, statusColor(order), top);
        status->setObjectName(QStringLiteral("orders-card-status"));
        flow->addWidget(status);
        auto* amount = new AmountText(money(order.payPrice),
                                      TextStyle{.pixelSize = 20, .weight = QFont::Bold, .color = BrandColors::textPrimary()}, top);
        amount->setObjectName(QStringLiteral("orders-card-amount"));
        flow->addWidget(amount);
        column->addWidget(top);

        auto* actions = new QWidget(body);
        auto* actionFlow = new FlowLayout(actions, 10, 8);
        // The callbacks hold the page through a QPointer, which turns null if the page is
        // destroyed, and hold the order by value because the constructor's reference points into a
        // snapshot that can be replaced.
        QPointer<OrdersPage> owner(page);
        auto* bill = new ActionButton(kViewBill,
                                      [owner, order] {
                                          if (owner) {
                                              runDetached("order bill", owner->showBill(order));
                                          }
                                      },
                                      ActionStyle::neutral, actions);
        bill->setObjectName(QStringLiteral("orders-card-bill"));
        actionFlow->addWidget(bill);
        // Summary orders and refunded ones get no refund button, and refund_ then stays null. The
        // table applies the same condition in refilter(); the two have to agree.
        if (order.detailed && !order.isRefunded()) {
            refund_ = new ActionButton(kRefund, {}, ActionStyle::neutral, actions);
            refund_->setObjectName(QStringLiteral("orders-card-refund"));
            setDecides(refund_); // gives money back
            // Kept apart from the button, since setBusy() takes the action away while a command
            // runs and needs it again afterwards.
            refundAction_ = [owner, order] {
                if (owner) {
                    owner->startRefund(order);
                }
            };
            // Must follow the assignment of refundAction_: the button was created without an
            // action and receives it here.
            setBusy(busy);
            actionFlow->addWidget(refund_);
        }
        if (order.isRefunded()) {
            QLabel* refunded = Brand::label(kRefundedPrefix + money(order.refundPrice) + kNotRestocked, 13, QFont::Medium,
                                            KitColors::amber(), actions);
            refunded->setObjectName(QStringLiteral("orders-card-refunded"));
            actionFlow->addWidget(refunded);
        }
        column->addWidget(actions);
        setChild(body);
    }

    // Swaps the button's action for an empty function while busy and restores the kept one when
    // idle. Cards without a refund button ignore the call.
    void setBusy(bool busy) {
        if (refund_) {
            refund_->setOnPressed(busy ? std::function<void()>{} : refundAction_);
        }
    }

private:
    ActionButton* refund_ = nullptr;
    std::function<void()> refundAction_;
};

// ---------------------------------------------------------------------------------------------

bool OrdersPage::passes(const SaleOrder& order, const QString& query) {
    // An empty query is contained in any string, so it keeps all orders. Matching is
    // case-sensitive and takes the query as typed: "ab" does not find "AB-7".
    return order.no.contains(query, Qt::CaseSensitive) || order.customerName.contains(query, Qt::CaseSensitive) ||
           order.petName.contains(query, Qt::CaseSensitive);
}

// Both conditions must hold. A window of exactly kWideWindowWidth counts as wide, but a large text
// scale forces the cards at any width.
bool OrdersPage::wideLayoutFor(int windowWidth, qreal textScale) {
    return windowWidth >= kWideWindowWidth && !TextScale::isLarge(textScale);
}

QString OrdersPage::customerText(const SaleOrder& order) {
    return order.petName.isEmpty() ? order.customerName : order.customerName + kPetSeparator + order.petName;
}

// The order of the steps matters: sync() writes to the heading, the count and the table, so
// buildWide() has to run before it. Without a view model sync() returns at once and the page stays
// empty.
OrdersPage::OrdersPage(StoreViewModel* viewModel, bool storeStatesInside, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), storeStatesInside_(storeStatesInside), rows_(std::make_shared<Rows>()) {
    setObjectName(QStringLiteral("orders-page"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    auto* root = new QVBoxLayout(content_);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    stack_->addWidget(content_);

    // One search field, moved between the two layouts.
    search_ = new SearchField(kSearchHint, [this](const QString& text) { searchEdited(text); }, {}, nullptr, content_);
    // The field is in no layout yet; the first applyLayout() places it.
    search_->setObjectName(QStringLiteral("orders-search"));

    buildWide();
    root->addWidget(wideBox_);

    QPointer<OrdersPage> self(this);
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [self] {
        // The shortcut does nothing while a store state view covers the content, since the search
        // field is then hidden behind it.
        if (self && self->storeState_ == StoreState::none) {
            self->search_->focusField();
            self->search_->lineEdit()->selectAll();
        }
    });

    sync();
    if (viewModel) {
        // Passing this as context ends the connection when the page is destroyed, so the lambda
        // cannot run on a dead page.
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

OrdersPage::~OrdersPage() = default;

PageHeading* OrdersPage::heading() const {
    // Falls back to the wide heading until buildList() has created the other one.
    return wide_ || !listHeading_ ? wideHeading_ : listHeading_;
}

// Built even when the window is narrow, because refilter() and sync() write to count_, table_ and
// wideHeading_ without checking them.
void OrdersPage::buildWide() {
    wideBox_ = new QWidget(content_);
    wideBox_->setObjectName(QStringLiteral("orders-wide"));
    auto* column = new QVBoxLayout(wideBox_);
    column->setContentsMargins(kPageMargin, 16, kPageMargin, kPageMargin);
    column->setSpacing(kSectionSpacing);
    wideHeading_ = new PageHeading(kTitle, QString(), nullptr, wideBox_);
    column->addWidget(wideHeading_);
    // Holds only the count for now; applyLayout() inserts the search field in front of it at index
    // 0.
    wideFilters_ = new QHBoxLayout;
    wideFilters_->setSpacing(12);
    count_ = Brand::label(QString(), 14, QFont::Medium, BrandColors::textSecondary(), wideBox_);
    count_->setObjectName(QStringLiteral("orders-count"));
    wideFilters_->addWidget(count_);
    column->addLayout(wideFilters_);
    // The table starts with no rows and an empty row builder. The first refilter(true) supplies
    // the real one.
    table_ = new WorkspaceTable(tableColumns(), 0, {}, emptyState(), [this](int row) { openBill(row); }, wideBox_);
    table_->setObjectName(kTableKey);
    table_->setTwoLineRows(true);
    column->addWidget(table_, 1);
}

void OrdersPage::buildList() {
    listBox_ = new ScrollingColumn(content_);
    listBox_->setObjectName(QStringLiteral("orders-list"));
    // Takes the subtitle from the wide heading because sync() may have run long before this
    // heading existed.
    listHeading_ = new PageHeading(kTitle, wideHeading_->subtitle());
    listBox_->add(listHeading_);
    auto* searchSlot = new QWidget;
    listSearchSlot_ = new QVBoxLayout(searchSlot);
    listSearchSlot_->setContentsMargins(0, 0, 0, 0);
    listBox_->add(searchSlot);
    listEmpty_ = new Surface(emptyState(), 28);
    listEmpty_->setObjectName(QStringLiteral("orders-list-empty"));
    listBox_->add(listEmpty_);
    cards_ = new QWidget;
    cards_->setObjectName(QStringLiteral("orders-cards"));
    auto* cardColumn = new QVBoxLayout(cards_);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(12);
    listBox_->add(cards_);
    listBox_->addStretch();
    // Both layouts sit in the same column of content_; applyLayout() hides one and shows the
    // other.
    static_cast<QVBoxLayout*>(content_->layout())->addWidget(listBox_);
}

void OrdersPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!windowWatch_) {
        // Created at the first show, when the page has its place in a window. The watch is needed
        // because the layout depends on the window's width, which can change without a resize of
        // the page.
        windowWatch_ = new page_parts::WindowResizeWatch(this, [this] { applyLayout(); });
    }
    windowWatch_->follow();
    applyLayout();
}

void OrdersPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void OrdersPage::applyLayout() {
    // The width is the whole window's, not the room left to the page.
    const bool wide = wideLayoutFor(window()->width(), TextScale::factor());
    // laidOut_ forces the first pass through, when wide_ does not yet describe a real layout.
    // Later calls return here unless the layout flips, so frequent resize events stay cheap.
    if (laidOut_ && wide == wide_) {
        return;
    }
    laidOut_ = true;
    // Set before the branches because syncCards() returns early while wide_ is true.
    wide_ = wide;
    // Read before the move: putting the field into the other layout changes its parent, which
    // hides it and costs it the focus. That is why it is shown and, if needed, focused again at
    // the end.
    const bool hadFocus = search_->lineEdit()->hasFocus();
    if (wide) {
        wideFilters_->insertWidget(0, search_, 1);
        if (listBox_) {
            listBox_->hide();
        }
        wideBox_->show();
    } else {
        if (!listBox_) {
            buildList();
        }
        listSearchSlot_->addWidget(search_);
        wideBox_->hide();
        listBox_->show();
        // Catches up with any snapshot, search or busy change that was skipped while the table was
        // showing.
        syncCards();
    }
    search_->show();
    if (hadFocus) {
        search_->focusField();
    }
}

void OrdersPage::searchEdited(const QString& text) {
    if (text == query_) {
        return;
    }
    query_ = text;
    refilter(true);
}

bool OrdersPage::busy() const {
    // A missing view model counts as idle.
    return viewModel_ && viewModel_->busy();
}

QList<SaleOrder> OrdersPage::shownOrders() const {
    QList<SaleOrder> shown;
    shown.reserve(rows_->kept.size());
    for (int index : rows_->kept) {
        shown.append(rows_->snapshot->orders[index]);
    }
    return shown;
}

// Recomputes which orders match, then updates the count, the table and the cards. With
// filterChanged the table gets a new row builder; otherwise only its row count is set and the
// existing builder reads the new data.
void OrdersPage::refilter(bool filterChanged) {
    QList<int> kept;
    const QList<SaleOrder>& orders = rows_->snapshot->orders;
    for (int i = 0; i < orders.size(); ++i) {
        if (passes(orders[i], query_)) {
            kept.append(i);
        }
    }
    // The shared rows must be complete before the table is touched, since its builder reads them.
    rows_->kept = std::move(kept);
    rows_->busy = busy();
    // Records the busy state being drawn now, so that syncBusy() does not redraw for a change
    // already shown.
    busyShown_ = rows_->busy;
    const int count = int(rows_->kept.size());
    count_->setText(QString::number(count) + kCountSuffix);
    if (filterChanged) {
        // Shares ownership of the same Rows object the page keeps changing, so the builder sees
        // later snapshots. This works because the page changes the contents of rows_ and does not
        // replace the object.
        const std::shared_ptr<const Rows> rows = rows_;
        QPointer<OrdersPage> self(this);
        table_->setRows(count, [rows, self](int row) -> QList<WorkspaceCell> {
            // The table may ask for a row it is about to drop while the list shrinks.
            if (row >= rows->kept.size()) {
                return {};
            }
            const SaleOrder& order = rows->order(row);
            WorkspaceCell number = WorkspaceCell::copyable(order.no);
            number.detail = timeText(order);
            WorkspaceCell status(order.statusText);
            status.color = statusColor(order);
            WorkspaceCell amount = WorkspaceCell::emphasised(money(order.payPrice));
            if (order.isRefunded()) {
                amount.detail = kRefundedPrefix + money(order.refundPrice);
                amount.detailColor = KitColors::amber();
            }
            // The action holds a copy of the order rather than the row number: by the time it is
            // pressed, the same row may stand for another order.
            QList<WorkspaceCellAction> actions{{kViewBill, [self, order] {
                                                    if (self) {
                                                        runDetached("order bill", self->showBill(order));
                                                    }
                                                }}};
            if (order.detailed && !order.isRefunded()) {
                actions.append({kRefund,
                                [self, order] {
                                    if (self) {
                                        self->startRefund(order);
                                    }
                                },
                                !rows->busy});
            }
            return {number, WorkspaceCell(customerText(order)), status, amount, WorkspaceCell::withActions(actions)};
        });
    } else {
        table_->setRowCount(count);
    }
    syncCards();
}

void OrdersPage::syncCards() {
    if (!cards_ || wide_) {
        return; // built and brought up to date when the list layout shows
    }
    const bool busyNow = busy();
    // Cards are rebuilt only when the snapshot or the query differs from the one they were made
    // for. A mere busy change takes the other branch and keeps the existing widgets.
    if (cardsFor_ != rows_->snapshot || cardsQuery_ != query_) {
        cardsFor_ = rows_->snapshot;
        cardsQuery_ = query_;
        auto* column = static_cast<QVBoxLayout*>(cards_->layout());
        // takeAt() hands over the layout item but does not delete its widget, so both are deleted.
        // It returns null once the column is empty, which ends the loop.
        while (QLayoutItem* item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int index : rows_->kept) {
            column->addWidget(new OrderCard(this, rows_->snapshot->orders[index], busyNow));
        }
    } else {
        // The cards are the direct children of cards_; limiting the search to them skips the
        // widgets nested inside each card.
        for (OrderCard* card : cards_->findChildren<OrderCard*>(Qt::FindDirectChildrenOnly)) {
            card->setBusy(busyNow);
        }
    }
    listEmpty_->setVisible(rows_->kept.isEmpty());
    cards_->setVisible(!rows_->kept.isEmpty());
}

void OrdersPage::syncBusy() {
    const bool busyNow = busy();
    // The view model's signal can arrive for many reasons, so the table is left alone unless the
    // busy state really flipped.
    if (busyNow == busyShown_) {
        return;
    }
    busyShown_ = busyNow;
    // Comes before setRowCount(), which makes the table read the rows again although the count is
    // unchanged.
    rows_->busy = busyNow;
    table_->setRowCount(int(rows_->kept.size())); // the buttons redraw in place
    syncCards();
}

// Chooses the view that covers the page, if any. Loading wins over a load error, and an error over
// an unavailable module, so a reload replaces the failure view with the ring while the old error
// is still set.
void OrdersPage::syncStoreState() {
    if (!storeStatesInside_) {
        return;
    }
    const StoreViewModel* vm = viewModel_.data();
    StoreState state = StoreState::none;
    QString detail;
    if (vm && vm->loading()) {
        state = StoreState::loading;
    } else if (vm && vm->loadError()) {
        state = StoreState::failure;
        detail = *vm->loadError();
    } else if (vm && vm->snapshot()) {
        if (const auto reason = vm->snapshot()->unavailable.value(name(ModuleKey::orders))) {
            state = StoreState::unavailable;
            detail = *reason;
        }
    }
    // The detail is compared too: a second failure with another message rebuilds the view, while
    // an identical one keeps it.
    if (state == storeState_ && detail == stateDetail_) {
        return;
    }
    storeState_ = state;
    stateDetail_ = detail;
    if (stateView_) {
        stack_->removeWidget(stateView_);
        // Deleted later, not at once, because this can run during a press of the view's own
        // button: reload starts initialize(), whose changes lead back here.
        stateView_->deleteLater();
        stateView_ = nullptr;
    }
    if (state == StoreState::none) {
        // The content was only covered, not destroyed, so the search text and the layout are as
        // they were.
        stack_->setCurrentWidget(content_);
        return;
    }
    QPointer<StoreViewModel> model(viewModel_);
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    switch (state) {
    case StoreState::loading: {
        box->setObjectName(QStringLiteral("orders-store-loading"));
        auto* ring = new LoadingRing(36, box);
        ring->setObjectName(QStringLiteral("orders-loading"));
        column->addWidget(ring, 1);
        break;
    }
    case StoreState::failure: {
        box->setObjectName(QStringLiteral("orders-store-failure"));
        auto* reload = new ActionButton(ActionButtonSpec{.label = StoreShellText::kReload,
                                                         .onPressed =
                                                             [model] {
                                                                 if (model && !model->disposed()) {
                                                                     runDetached("orders reload", model->initialize());
                                                                 }
                                                             },
                                                         .icon = KitIcons::kRefresh,
                                                         .style = ActionStyle::primary},
                                        nullptr);
        reload->setObjectName(QStringLiteral("orders-reload"));
        column->addWidget(new EmptyState(StoreShellText::kLoadFailedTitle, detail, scene(ModuleKey::orders), reload), 1);
        break;
    }
    case StoreState::unavailable: {
        box->setObjectName(QStringLiteral("orders-store-unavailable"));
        auto* settings = new ActionButton(StoreShellText::kOpenSettings,
                                          [model] {
                                              if (model && !model->disposed()) {
                                                  model->navigate(ModuleKey::settings);
                                              }
                                          },
                                          ActionStyle::neutral, nullptr);
        settings->setObjectName(QStringLiteral("orders-open-settings"));
        column->addWidget(new Surface(new EmptyState(StoreShellText::kUnavailableTitle, detail, scene(ModuleKey::orders), settings), 32),
                          1);
        break;
    }
    // Cannot be reached, since this state returned above.
    case StoreState::none:
        break;
    }
    stateView_ = box;
    stack_->addWidget(box);
    stack_->setCurrentWidget(box);
}

void OrdersPage::sync() {
    const StoreViewModel* vm = viewModel_.data();
    // After the view model is gone or disposed the page keeps what it last showed.
    if (!vm || vm->disposed()) {
        return;
    }
    // Runs before the snapshot comparison because loading and errors can change while the snapshot
    // stays the same.
    syncStoreState();
    const QString subtitle = vm->isExperience() ? kExperienceSubtitle : kLiveSubtitle;
    wideHeading_->setSubtitle(subtitle);
    if (listHeading_) {
        listHeading_->setSubtitle(subtitle);
    }
    // Compares the snapshot pointers, not their contents: the same pointer means the same orders,
    // so only the busy state may need a redraw.
    if (vm->snapshot() == shown_) {
        syncBusy();
        return;
    }
    // True when no snapshot was shown before; the table then needs its row builder, which
    // refilter(true) installs.
    const bool first = !shown_;
    shown_ = vm->snapshot();
    // A null snapshot is replaced by the empty one, which clears the list and keeps the rows
    // dereferenceable.
    rows_->snapshot = shown_ ? shown_ : emptyStoreSnapshot();
    refilter(first);
}

void OrdersPage::openBill(int row) {
    // The row number comes from the table and is checked because order() does not check it.
    if (row < 0 || row >= rows_->kept.size()) {
        return;
    }
    runDetached("order bill", showBill(rows_->order(row)));
}

void OrdersPage::startRefund(const SaleOrder& order) {
    // Asked again at the press, since a command may have started after the button was drawn.
    if (busy()) {
        return;
    }
    runDetached("order refund", confirmRefund(order));
}

// The order is taken by value so that the coroutine owns its copy while the sheet is open, even if
// the snapshot is replaced meanwhile.
QCoro::Task<void> OrdersPage::showBill(SaleOrder order) {
    auto* bill = new QWidget;
    bill->setObjectName(QStringLiteral("orders-bill"));
    auto* column = new QVBoxLayout(bill);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel* number = selectableText(order.no, 16, BrandColors::textPrimary(), bill);
    number->setObjectName(QStringLiteral("orders-bill-no"));
    column->addWidget(number);
    // An order without a visit shows the retail text as its source, followed by the payment label.
    QLabel* source = Brand::label(kSourcePrefix + order.visitId.value_or(kWalkInRetail) + kDotSeparator + order.paymentLabel, 13,
                                  QFont::Normal, BrandColors::textSecondary(), bill);
    source->setObjectName(QStringLiteral("orders-bill-source"));
    source->setWordWrap(true);
    column->addWidget(source);
    column->addWidget(new Divider(QString(), bill));
    if (!order.detailed) {
        auto* empty = new EmptyState(kSummaryOnlyTitle, kSummaryOnlyText, kEmptyScene, nullptr, bill);
        empty->setObjectName(QStringLiteral("orders-bill-summary-only"));
        column->addWidget(empty);
    } else {
        for (const CartLine& line : order.lines) {
            auto* row = new QWidget(bill);
            row->setObjectName(QStringLiteral("orders-bill-line"));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(12);
            QLabel* name = Brand::label(line.product.name + kLineTimes + QString::number(line.quantity), 14, QFont::Normal,
                                        BrandColors::textPrimary(), row);
            name->setWordWrap(true);
            rowLayout->addWidget(name, 1);
            // List price times quantity: 2 pieces at 30 show 60, whatever discount the order had.
            rowLayout->addWidget(new AmountText(money(multiplyAmount(line.product.price, line.quantity)),
                                                TextStyle{.pixelSize = 14, .weight = QFont::Medium}, row),
                                 0, Qt::AlignRight | Qt::AlignVCenter);
            column->addWidget(row);
        }
        column->addWidget(new Divider(QString(), bill));
        // Taken from payPrice rather than summed from the lines, which carry no discount.
        auto* paid = new AmountText(kPaidPrefix + money(order.payPrice),
                                    TextStyle{.pixelSize = 22, .weight = QFont::Bold, .color = BrandColors::textPrimary()}, bill);
        paid->setObjectName(QStringLiteral("orders-bill-paid"));
        column->addWidget(paid);
        QLabel* note = Brand::label(kListPriceNote, 12, QFont::Normal, BrandColors::textSecondary(), bill);
        note->setWordWrap(true);
        column->addWidget(note);
    }
    QCoro::Task<std::optional<QVariant>> sheet = sheetDialog(this, bill, kBillTitle);
    co_await std::move(sheet);
}

QCoro::Task<void> OrdersPage::confirmRefund(SaleOrder order) {
    // The page can be destroyed while the question is open, so after the wait its members are
    // reached only through this pointer.
    QPointer<OrdersPage> self(this);
    const QString message = kRefundMessagePrefix + money(order.payPrice) + kRefundMessageSuffix;
    QCoro::Task<bool> asking = confirmGuarded(this, kRefundTitle, message, kRefundAction, true);
    const bool confirmed = co_await std::move(asking);
    // Only a confirmation given while the page still shows refunds.
    if (!confirmed || !self || !self->isVisible()) {
        co_return;
    }
    // Fetched after the wait, because the view model may have been disposed or destroyed while the
    // user was deciding.
    StoreViewModel* vm = self->viewModel_.data();
    if (!vm || vm->disposed()) {
        co_return;
    }
    QCoro::Task<bool> refunding = vm->refund(order);
    // Nothing of the page is touched after this wait, so it may be closed while the refund runs.
    co_await std::move(refunding);
}
