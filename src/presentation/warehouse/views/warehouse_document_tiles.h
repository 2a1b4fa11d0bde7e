#pragma once

#include "presentation/warehouse/viewmodels/warehouse_view_model.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The warehouse page's list of documents: its model and the tiles that draw it.
namespace detail {

// The height of a document tile and the gap below it.
constexpr int kTileHeight = 84;
constexpr int kTileGap = 8;

// The documents of the chosen warehouse, one row per document; reset only when a new list arrives.
class WarehouseDocumentModel : public QAbstractListModel {
  public:
    enum Role { reasonRole = Qt::UserRole, idRole };

    using QAbstractListModel::QAbstractListModel;

    void setDocuments(WarehouseViewModel::DocumentList documents);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    WarehouseViewModel::DocumentList documents_;
};

// A document tile: the stock-box icon, "title · state", the reason on up to two lines, a chevron.
class TileDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace detail
