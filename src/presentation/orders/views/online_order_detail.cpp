/*
 * Draws the selected platform order and offers shipping, synchronising and printing on it. The
 * constructor builds the widgets once with empty texts; sync() then runs at the end of
 * construction and on each changed signal, and fills or hides them from the view model's current
 * selection. Only the lines last drawn are remembered, so that showLines() can leave the labels
 * alone when nothing in them changed. The button handlers are set anew on each sync for a selected
 * order and hold guarded pointers, because they can outlast the moment they were made for.
 */
#include "presentation/orders/views/online_order_detail.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/orders/views/online_orders_texts.h"
#include "presentation/orders/views/online_print_sheet.h"
#include "presentation/orders/views/online_ship_sheet.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/focus_scope.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace OnlineOrdersPageText;

namespace {

constexpr char16_t kShipGlyph = 0xE558;  // local shipping
constexpr char16_t kPrintGlyph = 0xE8AD; // print
const QString kAuthorized = QStringLiteral("AUTHORIZED");

// Word wrap lets a long product name grow the label downwards instead of widening the column it
// stands in.
QLabel* wrapped(const QString& text, qreal size, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = Brand::label(text, size, weight, color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

OnlineOrderDetail::OnlineOrderDetail(OnlineOrdersViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("online-order-detail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // empty_ and body_ share the outer column; sync() shows exactly one of them at a time.
    empty_ = new EmptyState(kNoSelectionTitle, kNoSelectionText, kCommerceScene, nullptr, this);
    empty_->setObjectName(QStringLiteral("online-detail-empty"));
    outer->addWidget(empty_);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("online-detail-body"));
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    heading_ = wrapped(QString(), 20, QFont::Bold, BrandColors::textPrimary(), body_);
    heading_->setObjectName(QStringLiteral("online-detail-heading"));
    column->addWidget(heading_);
    externalId_ = wrapped(QString(), 14, QFont::Normal, BrandColors::textSecondary(), body_);
    externalId_->setObjectName(QStringLiteral("online-detail-external-id"));
    // Selectable by mouse and keyboard, so the platform's order number can be copied.
    externalId_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(externalId_);
    auto* paid = new Note(kPaidOnPlatform, false, body_);
    paid->setObjectName(QStringLiteral("online-detail-paid-note"));
    column->addWidget(paid);

    // The lines have a box of their own: showLines() can empty this layout completely without
    // touching the heading above or the totals below.
    auto* lineBox = new QWidget(body_);
    lines_ = new QVBoxLayout(lineBox);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(10);
    column->addWidget(lineBox);
    column->addWidget(new Divider(QString(), body_));
    totals_ = wrapped(QString(), 15, QFont::DemiBold, BrandColors::textPrimary(), body_);
    totals_->setObjectName(QStringLiteral("online-detail-totals"));
    column->addWidget(totals_);
    notAuthorized_ = new Note(kNotAuthorized, true, body_);
    notAuthorized_->setObjectName(QStringLiteral("online-detail-not-authorized"));
    column->addWidget(notAuthorized_);

    ship_ = new ActionButton(ActionButtonSpec{.label = kShipAction, .icon = kShipGlyph, .expand = true}, body_);
    ship_->setObjectName(QStringLiteral("online-detail-ship"));
    setDecides(ship_);
    sync_ = new ActionButton(
        ActionButtonSpec{.label = kSyncAction, .icon = KitIcons::kRefresh, .style = ActionStyle::secondary, .expand = true},
        body_);
    sync_->setObjectName(QStringLiteral("online-detail-sync"));
    print_ = new ActionButton(
        ActionButtonSpec{.label = kReprintAction, .icon = kPrintGlyph, .style = ActionStyle::secondary, .expand = true},
        body_);
    print_->setObjectName(QStringLiteral("online-detail-print"));
    column->addWidget(ship_);
    column->addWidget(sync_);
    column->addWidget(print_);
    // Takes the spare height, so the contents stay together at the top.
    column->addStretch(1);
    outer->addWidget(body_);

    if (viewModel_) {
        connect(viewModel_, &OnlineOrdersViewModel::changed, this, [this] { sync(); });
    }
    // Settles which half is visible before any signal arrives; with a null view model the empty
    // state stays.
    sync();
}

// Reads the texts back from the labels in layout order, so the result is what is drawn and not
// what the view model holds.
QStringList OnlineOrderDetail::lineTexts() const {
    QStringList texts;
    for (int i = 0; i < lines_->count(); ++i) {
        if (auto* label = qobject_cast<QLabel*>(lines_->itemAt(i)->widget())) {
            texts << label->text();
        }
    }
    return texts;
}

void OnlineOrderDetail::showLines(const QList<ChannelLine>& lines) {
    // shownLines_ starts without a value, which differs even from an empty list, so the first call
    // goes through. Later calls with equal lines return here, which keeps the labels, and text
    // selected in them, while only the busy state changes.
    if (shownLines_ == lines) {
        return;
    }
    shownLines_ = lines;
    // Deleting a layout item does not delete its widget, so both are deleted; taking index 0 until
    // null comes back empties the layout.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ChannelLine& line : lines) {
        // Only a missing amount gets the placeholder; an amount of 0 is still written as money.
        const QString amount = line.paidCent ? money(*line.paidCent) : kNoLineAmount;
        auto* label = wrapped(line.name + QLatin1Char(' ') + line.specification + QLatin1Char('\n') + line.quantity +
                                  kLineAmountPrefix + amount,
                              14, QFont::Normal, BrandColors::textPrimary(), lines_->parentWidget());
        label->setObjectName(QStringLiteral("online-detail-line"));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines_->addWidget(label);
    }
}

void OnlineOrderDetail::sync() {
    OnlineOrdersViewModel* vm = viewModel_;
    // A copy, so all values below come from one state of the selection.
    const std::optional<ChannelOrderDetail> selected = vm ? vm->selected() : std::nullopt;
    empty_->setVisible(!selected);
    body_->setVisible(selected.has_value());
    if (!selected) {
        return;
    }
    const ChannelOrder& order = selected->order;
    heading_->setText(order.channelLabel() + kTitleSeparator + order.statusLabel());
    externalId_->setText(order.externalOrderId);
    showLines(selected->items);
    totals_->setText(kCustomerPaid + money(order.paidCent) + QLatin1Char('\n') + kRefunded + money(order.refundCent));
    // This state governs the note and synchronising only; shipping goes by canShip and printing by
    // canPrint().
    const bool authorized = selected->integrationState == kAuthorized;
    notAuthorized_->setVisible(!authorized);

    const bool busy = vm->busy();
    const QPointer<OnlineOrdersViewModel> model(vm);
    QPointer<OnlineOrderDetail> self(this);
    // An empty function takes the action away. The casts are needed because a lambda and an empty
    // std::function have no common type for the conditional.
    ship_->setOnPressed(!busy && selected->canShip ? std::function<void()>([self, model] {
        if (self) {
            openShipSheet(self, model);
        }
    })
                                                   : std::function<void()>());
    if (!busy && !selected->canShip) {
        // Not greyed for a request but no longer offered (a list read showed the order shipped):
        // the focus it had does not wait for it to come back.
        if (FocusScope* scope = FocusScope::of(this)) {
            scope->withdraw(ship_);
        }
    }
    // Needs the view model but not this widget, so it guards and captures only that.
    sync_->setOnPressed(!busy && authorized ? std::function<void()>([model] {
        if (model) {
            runDetached("online-order-sync", model->syncOrder());
        }
    })
                                            : std::function<void()>());
    // One button serves both cases: a cancelled order changes its label, not its handler.
    print_->setLabel(order.status == OnlineOrderStatus::kCancelled ? kPrintCancelAction : kReprintAction);
    print_->setOnPressed(!busy && vm->canPrint() ? std::function<void()>([self, model] {
        if (self) {
            openOnlinePrint(self, model);
        }
    })
                                                 : std::function<void()>());
}
