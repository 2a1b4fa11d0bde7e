/*
 * Supplies orders and cloud print tasks to list views and paints each row as a rounded card. Each
 * model keeps its own list and signals the smallest change it can: dataChanged where the rows stay
 * in place, a full reset otherwise. The delegates hold no row data; while painting they ask the
 * model for texts and flags by role, so a new line on a card needs both a role and a matching
 * height. Row rectangles include the gap below the card, and both painting and hit testing
 * subtract it.
 */
#include "presentation/orders/views/online_orders_page_parts.h"

#include "core/foundation/money.h"
#include "presentation/orders/views/online_orders_texts.h"
#include "presentation/shared/brand_ui.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <utility>

using namespace OnlineOrdersPageText;

namespace detail {

namespace {

// The gap belongs to the row itself: size hints add it and painting leaves it blank at the bottom,
// so no extra view spacing is needed between cards.
constexpr int kCardGap = OnlineOrderDelegate::kGap;
constexpr int kCardPadding = 16;
constexpr int kLineGap = 4;
constexpr int kTaskRowHeight = 76;
constexpr char16_t kPrinterGlyph = 0xE8AD; // print

// Chosen wins over hovered for the fill, and it alone changes the border, so a chosen card looks
// the same with the pointer over it.
void paintCard(QPainter* painter, const QRectF& card, bool hovered, bool chosen) {
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter->fillPath(path, chosen ? BrandColors::primarySoft() : hovered ? KitColors::subtle() : BrandColors::surface());
    painter->setPen(QPen(chosen ? BrandColors::primary() : BrandColors::border(), chosen ? 1.5 : 1));
    painter->drawPath(path);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Orders

void OnlineOrderModel::setOrders(OnlineOrdersViewModel::OrderList orders) {
    if (orders == orders_) {
        return;
    }
    // The same ids in the same order count as the same rows, even if amounts or states differ.
    // Those rows are refreshed in place, since a reset would make the view drop its current item
    // and selection. A missing list on either side, another length or another order leads to the
    // reset.
    const auto sameRows = [&] {
        if (!orders || !orders_ || orders->size() != orders_->size()) {
            return false;
        }
        for (int i = 0; i < orders->size(); ++i) {
            if (orders->at(i).id != orders_->at(i).id) {
                return false;
            }
        }
        return true;
    }();
    if (sameRows) {
        orders_ = std::move(orders);
        // An empty list has no last row, so index(-1) would be invalid; there is nothing to
        // repaint either.
        if (!orders_->isEmpty()) {
            emit dataChanged(index(0), index(int(orders_->size()) - 1));
        }
        return;
    }
    beginResetModel();
    orders_ = std::move(orders);
    endResetModel();
}

void OnlineOrderModel::setChosenId(const QString& id) {
    if (id == chosenId_) {
        return;
    }
    // The old row has to be looked up before the id is overwritten. Moving the choice from row 2
    // to row 5 repaints just those two; an id that is not in the list gives -1 and is skipped. The
    // id is kept even then, so a later list that contains it shows the card as chosen.
    const int before = rowOf(chosenId_);
    chosenId_ = id;
    const int after = rowOf(chosenId_);
    for (int row : {before, after}) {
        if (row >= 0) {
            emit dataChanged(index(row), index(row), {chosenRole});
        }
    }
}

// The pointer leads into the stored list, so use it at once and don't keep it across setOrders.
// Null stands for no list or a row out of range.
const ChannelOrder* OnlineOrderModel::orderAt(int row) const {
    return orders_ && row >= 0 && row < orders_->size() ? &orders_->at(row) : nullptr;
}

int OnlineOrderModel::rowOf(const QString& id) const {
    if (!orders_ || id.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < orders_->size(); ++i) {
        if (orders_->at(i).id == id) {
            return i;
        }
    }
    return -1;
}

int OnlineOrderModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() || !orders_ ? 0 : int(orders_->size());
}

QVariant OnlineOrderModel::data(const QModelIndex& index, int role) const {
    const ChannelOrder* order = index.isValid() ? orderAt(index.row()) : nullptr;
    if (!order) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case titleRole:
        return order->channelLabel() + kTitleSeparator + order->statusLabel();
    case Qt::AccessibleTextRole:
        return order->channelLabel() + kTitleSeparator + order->statusLabel() + QLatin1Char(' ') +
               order->externalOrderId;
    case externalIdRole:
        return order->externalOrderId;
    case amountsRole:
        return kPaidPrefix + money(order->paidCent) + kRefundPrefix + money(order->refundCent);
    case paidAtRole:
        return order->paidAt;
    case chosenRole:
        // The empty check keeps an order with an empty id from looking chosen when nothing is.
        return !chosenId_.isEmpty() && order->id == chosenId_;
    default:
        return {};
    }
}

// Must match the steps in paint: padding above and below, the title, 6 pixels, then three lines
// with two gaps between them. With a title height of 20 and a line height of 17 this gives 32 + 20
// + 6 + 51 + 8 = 117.
int OnlineOrderDelegate::cardHeight() {
    const int title = QFontMetrics(Brand::font(15, QFont::Bold)).height();
    const int line = QFontMetrics(Brand::font(13)).height();
    return kCardPadding * 2 + title + 6 + 3 * line + 2 * kLineGap;
}

QSize OnlineOrderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), cardHeight() + kCardGap};
}

void OnlineOrderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view passes the same painter from row to row, so the pen, font and render hint set here
    // are undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const bool hovered = enabled && option.state.testFlag(QStyle::State_MouseOver);
    const bool chosen = index.data(OnlineOrderModel::chosenRole).toBool();
    // The half pixel inset puts a one pixel border on whole pixels and keeps it inside the row;
    // the bottom also gives up the gap.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kCardGap - 0.5);
    paintCard(painter, card, hovered, chosen);

    const QColor text = enabled ? BrandColors::textPrimary() : KitColors::textMuted();
    const QColor secondary = enabled ? BrandColors::textSecondary() : KitColors::textMuted();
    BrandIcons::paint(*painter, QRectF(card.right() - 40, card.center().y() - 12, 24, 24), KitIcons::kChevronRight,
                      secondary, 22);
    const int left = int(card.left()) + kCardPadding;
    // Text stops 8 pixels before the arrow's box, which starts 40 from the card's right edge. A
    // row 400 wide at x 0 has its card from 0.5 to 399.5, so left is 16 and width is 399 - 48 - 16
    // = 335. The minimum of 40 keeps the width positive in a very narrow view.
    const int width = qMax(40, int(card.right()) - 48 - left);
    const QFont titleFont = Brand::font(15, QFont::Bold);
    const QFont lineFont = Brand::font(13);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int lineHeight = QFontMetrics(lineFont).height();
    int y = int(card.top()) + kCardPadding;
    painter->setFont(titleFont);
    painter->setPen(text);
    painter->drawText(QRect(left, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(index.data(OnlineOrderModel::titleRole).toString(),
                                                         Qt::ElideRight, width));
    y += titleHeight + 6;
    painter->setFont(lineFont);
    const QFontMetrics lineMetrics(lineFont);
    for (const int role : {int(OnlineOrderModel::externalIdRole), int(OnlineOrderModel::amountsRole),
                           int(OnlineOrderModel::paidAtRole)}) {
        painter->setPen(role == OnlineOrderModel::amountsRole ? text : secondary);
        painter->drawText(QRect(left, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          lineMetrics.elidedText(index.data(role).toString(), Qt::ElideRight, width));
        y += lineHeight + kLineGap;
    }
    if (option.state.testFlag(QStyle::State_HasFocus) && Brand::showsFocusRing(option.widget)) {
        Brand::paintFocusRing(*painter, card, 12);
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// Print tasks

void PrintTaskModel::setTasks(const QList<OnlinePrintTask>& tasks) {
    // The comparison is with the list last handed in, not with what is shown. Handing in the same
    // list again therefore keeps rows that showRefreshed has updated since, while a different list
    // replaces them all.
    if (tasks == read_ && shown_.size() == read_.size()) {
        return;
    }
    beginResetModel();
    read_ = tasks;
    shown_ = tasks;
    endResetModel();
}

// Changes the shown copy only and leaves read_ alone, which setTasks relies on. An unknown id does
// nothing, and an equal task causes no repaint.
void PrintTaskModel::showRefreshed(const OnlinePrintTask& task) {
    for (int i = 0; i < shown_.size(); ++i) {
        if (shown_.at(i).id == task.id && shown_.at(i) != task) {
            shown_[i] = task;
            emit dataChanged(index(i), index(i));
        }
    }
}

const OnlinePrintTask* PrintTaskModel::taskAt(int row) const {
    return row >= 0 && row < shown_.size() ? &shown_.at(row) : nullptr;
}

int PrintTaskModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant PrintTaskModel::data(const QModelIndex& index, int role) const {
    const OnlinePrintTask* task = index.isValid() ? taskAt(index.row()) : nullptr;
    if (!task) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return onlineStatusLabel(task->state);
    case Qt::AccessibleTextRole:
        return onlineStatusLabel(task->state) + QLatin1Char(' ') + task->description;
    case descriptionRole:
        return task->description;
    case printedRole:
        return task->state == PrintTaskState::kPrinted;
    default:
        return {};
    }
}

// The one source for the button's place, used for both painting and the tooltip. It takes the full
// row and centres the button on the card without the gap: with a size of 40 in a card 76 high, the
// top is 18 below the row's top.
QRect PrintTaskDelegate::queryButtonRect(const QRect& row) {
    const int size = IconButton::kSize;
    const int height = row.height() - kCardGap;
    return {row.right() - 12 - size, row.top() + (height - size) / 2, size, size};
}

QSize PrintTaskDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kTaskRowHeight + kCardGap};
}

void PrintTaskDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kCardGap - 0.5);
    paintCard(painter, card, false, false);
    const QColor secondary = enabled ? BrandColors::textSecondary() : KitColors::textMuted();
    const QRectF iconBox(card.left() + 14, card.center().y() - 20, 40, 40);
    QPainterPath tint;
    tint.addRoundedRect(iconBox, 10, 10);
    const bool printed = index.data(PrintTaskModel::printedRole).toBool();
    // Every state other than printed gets the warning colours.
    painter->fillPath(tint, printed ? BrandColors::primarySoft() : KitColors::warningFill());
    BrandIcons::paint(*painter, iconBox, kPrinterGlyph, printed ? BrandColors::primary() : KitColors::warningIcon(), 22);

    // The button is only a painted icon, not a child widget, so anything that reacts to it must
    // test positions against this same rectangle.
    const QRect button = queryButtonRect(option.rect);
    BrandIcons::paint(*painter, QRectF(button).adjusted(10, 10, -10, -10), KitIcons::kRefresh,
                      enabled ? BrandColors::icon() : KitColors::textMuted(), 24);

    const int left = int(iconBox.right()) + 14;
    const int width = qMax(40, button.left() - 8 - left);
    const QFont titleFont = Brand::font(15, QFont::Bold);
    const QFont lineFont = Brand::font(13);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int lineHeight = QFontMetrics(lineFont).height();
    // Centres the title and description as one block: heights 20 and 17 with 4 between make 41, so
    // the text starts 20 above the middle.
    int y = int(card.center().y()) - (titleHeight + 4 + lineHeight) / 2;
    painter->setFont(titleFont);
    painter->setPen(enabled ? BrandColors::textPrimary() : KitColors::textMuted());
    painter->drawText(QRect(left, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, width));
    y += titleHeight + 4;
    painter->setFont(lineFont);
    painter->setPen(secondary);
    painter->drawText(QRect(left, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(lineFont).elidedText(index.data(PrintTaskModel::descriptionRole).toString(),
                                                        Qt::ElideRight, width));
    painter->restore();
}

bool PrintTaskDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    // Only the button's area shows this tooltip, and returning true marks the event as handled.
    // Everywhere else the base class decides.
    if (event && event->type() == QEvent::ToolTip && queryButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), kQueryTask, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace detail
