#pragma once

// The lists of the platform orders page: the order cards and the print task rows (models and
// the delegates that draw them).

#include "domain/entities/online_order.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStyledItemDelegate>

namespace detail {

// The current page of orders. A list of the same orders in the same order (a poll) only
// refreshes the rows, so scroll position and the chosen card stay.
class OnlineOrderModel : public QAbstractListModel {
public:
    enum Role { titleRole = Qt::UserRole, externalIdRole, amountsRole, paidAtRole, chosenRole };

    using QAbstractListModel::QAbstractListModel;

    void setOrders(OnlineOrdersViewModel::OrderList orders);
    // The order shown in the detail, drawn as chosen.
    void setChosenId(const QString& id);
    const QString& chosenId() const { return chosenId_; }
    const ChannelOrder* orderAt(int row) const;
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    OnlineOrdersViewModel::OrderList orders_;
    QString chosenId_;
};

// An order card: "channel · status" in bold, the platform's order number, the amounts and the
// payment time, with an arrow at the end.
class OnlineOrderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kGap = 10; // below each card
    static int cardHeight();
    // A card and the gap below it.
    static int rowHeight() { return cardHeight() + kGap; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The store's print tasks as last read; a row whose task was queried since shows the answer.
class PrintTaskModel : public QAbstractListModel {
public:
    enum Role { descriptionRole = Qt::UserRole, printedRole };

    using QAbstractListModel::QAbstractListModel;

    void setTasks(const QList<OnlinePrintTask>& tasks);
    // Shows `task` in the row of its id at once (until the list is read again).
    void showRefreshed(const OnlinePrintTask& task);
    const OnlinePrintTask* taskAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<OnlinePrintTask> read_;  // as the list came
    QList<OnlinePrintTask> shown_; // with the rows queried since
};

// A task row: a printer icon, the state text and the description below, and the round query
// button at the end (its tooltip "查询原任务").
class PrintTaskDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QRect queryButtonRect(const QRect& row);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace detail
