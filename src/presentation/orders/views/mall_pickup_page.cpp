/*
 * Builds the orders workspace, which puts store orders, mall pick-up and online orders behind
 * tabs, and the pick-up page, where staff scan a code, check the order found and confirm the
 * hand-over. The page holds no order logic: its buttons start coroutines that call the view model,
 * and the view model's `changed` signal brings control back to `sync`, which redraws the whole
 * page from the current state. Scanning and confirming each wait for a dialog first, so both check
 * again afterwards that the page and view model still exist before going on. The view model is
 * held weakly and may go away before the page does.
 */
#include "presentation/orders/views/mall_pickup_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/orders/viewmodels/mall_pickup_view_model.h"
#include "presentation/orders/views/mall_pickup_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/tab_bar_look.h"
#include "presentation/shared/scanning/scan_input_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace MallPickupPageText;

namespace {

// "how_to_reg" of the icon font, a person with a tick: the hand-over.
constexpr char16_t kHandOverGlyph = 0xE174;

// Word wrap lets long names and notes grow downwards instead of widening the column.
QLabel* wrapped(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    QLabel* label = Brand::label(text, pixelSize, weight, color, parent);
    label->setWordWrap(true);
    return label;
}

// One article: name, variant and count on the left, the amount paid on the right (never cut).
QWidget* lineRow(const PickupLine& line, QWidget* parent) {
    // Builds one row that `syncCard` adds for each order line. The row is the parent of its
    // labels, so deleting the row removes them too.
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pickup-line"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(wrapped(line.name, 16, QFont::DemiBold, BrandColors::textPrimary(), row));
    // An article without a variant still gets a second line: an empty specification with count 2
    // reads as the default text, the times sign and "2".
    const QString specification = line.specification.isEmpty() ? kDefaultSpecification : line.specification;
    text->addWidget(wrapped(specification + kTimes + QString::number(line.count), 13, QFont::Normal,
                            BrandColors::textSecondary(), row));
    // The text column takes all the spare width, so it is the names that wrap when space is short.
    layout->addLayout(text, 1);
    QLabel* amount = Brand::label(money(line.payPriceCent), 15, QFont::DemiBold, BrandColors::textPrimary(), row);
    amount->setObjectName(QStringLiteral("pickup-line-amount"));
    // The fixed horizontal policy holds the label at its size hint, so a long name beside it
    // cannot squeeze the amount.
    amount->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(amount, 0, Qt::AlignTop);
    return row;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The workspace

MallPickupWorkspace::MallPickupWorkspace(QWidget* ordersPage, MallPickupViewModel* pickup, QWidget* onlineOrders,
                                         QWidget* parent)
    : QWidget(parent), ordersPage_(ordersPage) {
    setObjectName(QStringLiteral("orders-workspace"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With neither extra page there is nothing to switch between, so the orders page fills the
    // workspace directly. `tabBar_` and `stack_` are not created on this path, which is why the
    // other methods test them before use.
    if (!pickup && !onlineOrders) {
        column->addWidget(ordersPage_);
        return;
    }
    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QStringLiteral("orders-workspace-tabs"));
    KitTabs::chips(tabBar_);
    stack_ = new QStackedWidget(this);
    // Tab and page are added together so that a tab's index is also its page's index in the stack;
    // the `currentChanged` connection relies on this. Online orders, for example, sit at index 2
    // when pick-up is present and at index 1 when it is not.
    const auto addTab = [this](const QString& title, QWidget* page) {
        tabBar_->addTab(title);
        stack_->addWidget(page);
    };
    addTab(kStoreOrdersTab, ordersPage_);
    if (pickup) {
        pickupPage_ = new MallPickupPage(pickup);
        addTab(kPickupTab, pickupPage_);
    }
    if (onlineOrders) {
        addTab(kOnlineOrdersTab, onlineOrders);
    }
    // Connected once all tabs exist. Until then both sides stay on index 0, because a tab bar and
    // a stack each make their first entry current by themselves.
    connect(tabBar_, &QTabBar::currentChanged, stack_, &QStackedWidget::setCurrentIndex);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(page_parts::kPageMargin, 12, page_parts::kPageMargin, 0);
    bar->addWidget(tabBar_, 1);
    column->addLayout(bar);
    column->addSpacing(kTabGap);
    column->addWidget(stack_, 1);
}

// The titles in tab order; the list is empty when the workspace was built without tabs.
QStringList MallPickupWorkspace::tabTitles() const {
    QStringList titles;
    for (int i = 0; tabBar_ && i < tabBar_->count(); ++i) {
        titles << tabBar_->tabText(i);
    }
    return titles;
}

// Without a stack the orders page is the only page, so it is the answer.
QWidget* MallPickupWorkspace::currentPage() const {
    return stack_ ? stack_->currentWidget() : ordersPage_;
}

// The first show selects store orders, whatever tab was chosen before it. Later shows leave the
// selection alone, so staff return to the tab they left.
void MallPickupWorkspace::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shownOnce_ && tabBar_) {
        tabBar_->setCurrentIndex(0);
    }
    shownOnce_ = true;
}

// ---------------------------------------------------------------------------------------------
// The pick-up page

MallPickupPage::MallPickupPage(MallPickupViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("mall-pickup-page"));
    auto* column = page_parts::ScrollingColumn::fill(this);
    column->add(new PageHeading(kTitle, kSubtitle, nullptr, column->body()));

    // Without a view model or the query right the page ends here with an explanation. The controls
    // below are not created and `changed` is not connected, so `sync`, which uses those controls
    // unchecked, must not be called on such a page.
    if (!viewModel_ || !viewModel_->canQuery()) {
        noRight_ = new EmptyState(kNoRightTitle, kNoRightText, kScene, nullptr, column->body());
        noRight_->setObjectName(QStringLiteral("pickup-no-right"));
        column->add(noRight_);
        return;
    }

    // The button callbacks hold guarded pointers, so a press handled after the page or view model
    // is destroyed does nothing.
    QPointer<MallPickupPage> self(this);
    auto* buttons = new QWidget(column->body());
    auto* flow = new FlowLayout(buttons, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    scan_ = new ActionButton(ActionButtonSpec{.label = kScan,
                                              .onPressed = [self] {
                                                  if (self) {
                                                      runDetached("pickup-scan", self->scan());
                                                  }
                                              },
                                              .icon = KitIcons::kQrCodeScanner},
                             buttons);
    scan_->setObjectName(QStringLiteral("pickup-scan"));
    // Reload needs no dialog and nothing from the page, so its callback guards the view model
    // directly instead of going through the page.
    QPointer<MallPickupViewModel> viewModelGuard = viewModel_;
    reload_ = new ActionButton(ActionButtonSpec{.label = kReload,
                                                .onPressed = [viewModelGuard] {
                                                    if (viewModelGuard) {
                                                        runDetached("pickup-reload", viewModelGuard->reload());
                                                    }
                                                },
                                                .icon = KitIcons::kRefresh,
                                                .style = ActionStyle::secondary},
                               buttons);
    reload_->setObjectName(QStringLiteral("pickup-reload"));
    flow->addWidget(scan_);
    flow->addWidget(reload_);
    column->add(buttons);

    progress_ = new QProgressBar(column->body());
    progress_->setObjectName(QStringLiteral("pickup-progress"));
    // A range of 0 to 0 makes Qt show a moving busy bar, as the length of a request is not known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    column->add(progress_);

    note_ = new Note(QString(), true, column->body());
    note_->setObjectName(QStringLiteral("pickup-error"));
    column->add(note_);

    card_ = buildCard();
    column->add(card_);

    waiting_ = new EmptyState(kWaitingTitle, kWaitingText, kScene, nullptr, column->body());
    waiting_->setObjectName(QStringLiteral("pickup-waiting"));
    column->add(waiting_);

    // Connected only after every widget `sync` touches exists. The direct call then shows the view
    // model's present state, since no signal may come until something changes.
    connect(viewModel_, &MallPickupViewModel::changed, this, &MallPickupPage::sync);
    sync();
}

MallPickupPage::~MallPickupPage() = default;

// Creates the card with empty texts; `syncCard` fills them for each order. Only the wording that
// does not depend on the order, such as the confirm label and the not-allowed note, is set here.
QWidget* MallPickupPage::buildCard() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    status_ = Brand::label(QString(), 20, QFont::Bold, BrandColors::textPrimary(), content);
    status_->setObjectName(QStringLiteral("pickup-status"));
    layout->addWidget(status_);
    orderNo_ = page_parts::selectableText(QString(), 14, BrandColors::textPrimary(), content);
    orderNo_->setObjectName(QStringLiteral("pickup-order-no"));
    layout->addWidget(orderNo_);
    store_ = wrapped(QString(), 14, QFont::Normal, BrandColors::textSecondary(), content);
    layout->addWidget(store_);
    receiver_ = wrapped(QString(), 14, QFont::Normal, BrandColors::textSecondary(), content);
    receiver_->setObjectName(QStringLiteral("pickup-receiver"));
    layout->addWidget(receiver_);
    layout->addSpacing(4);
    layout->addWidget(new Divider(QString(), content));
    layout->addSpacing(4);
    // The article rows get a container of their own, so `syncCard` can replace them without
    // disturbing the rest of the card.
    lines_ = new QWidget(content);
    lines_->setObjectName(QStringLiteral("pickup-lines"));
    linesLayout_ = new QVBoxLayout(lines_);
    linesLayout_->setContentsMargins(0, 0, 0, 0);
    linesLayout_->setSpacing(12);
    layout->addWidget(lines_);
    layout->addSpacing(4);
    paid_ = Brand::label(QString(), 16, QFont::Bold, BrandColors::textPrimary(), content);
    paid_->setObjectName(QStringLiteral("pickup-paid"));
    layout->addWidget(paid_);
    layout->addSpacing(4);
    QPointer<MallPickupPage> self(this);
    confirm_ = new ActionButton(ActionButtonSpec{.label = kConfirm,
                                                 .onPressed = [self] {
                                                     if (self) {
                                                         runDetached("pickup-confirm", self->confirm());
                                                     }
                                                 },
                                                 .icon = kHandOverGlyph,
                                                 .expand = true},
                                content);
    confirm_->setObjectName(QStringLiteral("pickup-confirm"));
    setDecides(confirm_); // hands the goods over
    layout->addWidget(confirm_);
    notAllowed_ = wrapped(kNotAllowed, 13, QFont::Normal, KitColors::warningText(), content);
    notAllowed_->setObjectName(QStringLiteral("pickup-not-allowed"));
    layout->addWidget(notAllowed_);
    auto* card = new Surface(content, 20);
    card->setObjectName(QStringLiteral("pickup-order"));
    return card;
}

// Payment matters only while an order awaits pick-up: that status with `businessPaid` false reads
// as unclear instead of ready. A status value not listed here reads as unclear too.
QString MallPickupPage::statusText(const PickupOrder& order) {
    switch (order.tradeStatus) {
    case PickupOrder::kUnpaid:
        return kUnpaid;
    case PickupOrder::kAwaitingPickup:
        return order.businessPaid ? kAwaiting : kUnclear;
    case PickupOrder::kPickedUp:
        return kPickedUp;
    case PickupOrder::kCancelled:
        return kCancelled;
    default:
        return kUnclear;
    }
}

// Redraws everything from the view model and keeps no state between calls apart from the article
// rows, so it can run on any change, however often.
void MallPickupPage::sync() {
    if (!viewModel_ || viewModel_->disposed()) {
        return;
    }
    const bool busy = viewModel_->busy();
    scan_->setEnabled(!busy);
    reload_->setEnabled(!busy);
    progress_->setVisible(busy);
    const std::optional<QString>& error = viewModel_->error();
    // The note's text is replaced only when there is an error; with none, the old text stays but
    // is hidden.
    note_->setVisible(error.has_value());
    if (error) {
        note_->setText(*error);
    }
    const PickupOrderPtr& order = viewModel_->order();
    // The card depends on the order alone, so an order already loaded stays readable while a
    // request runs or an error shows.
    card_->setVisible(order != nullptr);
    if (order) {
        syncCard(order);
    }
    // The waiting hint is for the idle, empty page: a running request or an error without an order
    // hides it, so it never competes with the progress bar or the note.
    waiting_->setVisible(!order && !busy && !error);
}

// Expects a non-null order, which `sync` checks before calling.
void MallPickupPage::syncCard(const PickupOrderPtr& order) {
    status_->setText(statusText(*order));
    orderNo_->setText(kOrderPrefix + order->orderNo);
    store_->setText(kStorePrefix + order->storeName);
    receiver_->setText(kReceiverPrefix + order->receiverName + u' ' + order->receiverMobileMasked);
    // The rows are rebuilt only when a different order object arrives, not on each change such as
    // busy going on or off. The comparison is by pointer, so the same order read again into a new
    // object also gets new rows.
    if (order != shownLines_) {
        shownLines_ = order;
        // `takeAt` hands over the layout item but leaves its widget alive, so both are deleted
        // here. It returns null once the layout is empty, which ends the loop.
        while (QLayoutItem* item = linesLayout_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const PickupLine& line : order->lines) {
            linesLayout_->addWidget(lineRow(line, lines_));
        }
    }
    paid_->setText((order->businessPaid ? kPaid : kNotPaid) + u' ' + money(order->priceCent));
    const bool busy = viewModel_->busy();
    confirm_->setLoading(busy);
    // The view model alone decides whether confirming is possible; `confirm` asks it again when
    // the button is pressed.
    confirm_->setEnabled(viewModel_->canConfirm());
    // The note follows the order's own `canPickUp`, not `canConfirm`, so it does not appear merely
    // because a request is running.
    notAllowed_->setVisible(!order->canPickUp);
}

// Asks for a code, then passes it to the view model. Nothing is asked while an operation runs.
QCoro::Task<void> MallPickupPage::scan() {
    QPointer<MallPickupPage> self(this);
    if (!viewModel_ || viewModel_->busy()) {
        co_return;
    }
    QCoro::Task<std::optional<QString>> asking = scanInput(this, ScanPurpose::pickup, kScanTitle);
    const std::optional<QString> text = co_await std::move(asking);
    // The page may have been destroyed, hidden by a tab change or lost its view model while the
    // dialog was open, and a cancelled dialog gives no text. `self` must be tested before anything
    // is read through it, as `this` may no longer be valid after the wait.
    if (!text || !self || !self->isVisible() || !self->viewModel_) {
        co_return;
    }
    QPointer<MallPickupViewModel> viewModel = self->viewModel_;
    co_await viewModel->scan(*text);
}

// Shows the order number, the amount and a reminder to check, and goes on only after a yes.
// `canConfirm` has to imply a loaded order, because the message reads the order directly.
QCoro::Task<void> MallPickupPage::confirm() {
    QPointer<MallPickupPage> self(this);
    if (!viewModel_ || !viewModel_->canConfirm()) {
        co_return;
    }
    // The order taken now is the one confirmed: the view model ignores it when another order is
    // on screen by the time the cashier has answered.
    const PickupOrderPtr order = viewModel_->order();
    const QString message = kOrderPrefix + order->orderNo + u'\n' + kConfirmPaidPrefix + money(order->priceCent) +
                            u'\n' + kConfirmCheck;
    QCoro::Task<bool> asking = confirmGuarded(this, kConfirmTitle, message);
    const bool confirmed = co_await std::move(asking);
    // The same checks as after a scan: an answer given once the page is hidden or gone hands
    // nothing over.
    if (!confirmed || !self || !self->isVisible() || !self->viewModel_) {
        co_return;
    }
    QPointer<MallPickupViewModel> viewModel = self->viewModel_;
    co_await viewModel->confirm(order);
}
