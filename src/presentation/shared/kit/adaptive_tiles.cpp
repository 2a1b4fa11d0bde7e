/*
 * Arranges child widgets in equal columns whose count follows the width. One routine, place(),
 * does the row arithmetic for both jobs: it only measures when Qt asks for a height, and moves the
 * tiles when the geometry is set, so the two results agree. The widget and its layout each hold
 * the minimum tile width, and setMinTileWidth() changes both together. When the children are
 * replaced, each old item leaves the layout before its widget is deleted.
 */
#include "presentation/shared/kit/adaptive_tiles.h"

#include <QLayout>

// Places the tiles: the widget's own layout.
class AdaptiveTiles::TilesLayout : public QLayout {
public:
    explicit TilesLayout(QWidget* parent, int minTileWidth) : QLayout(parent), minTileWidth_(minTileWidth) {
        setContentsMargins(0, 0, 0, 0);
    }
    // Deletes only the layout items; the tile widgets are children of the parent widget and go
    // with it.
    ~TilesLayout() override {
        while (QLayoutItem* item = takeAt(0)) {
            delete item;
        }
    }
    void setMinTileWidth(int minTileWidth) {
        minTileWidth_ = minTileWidth;
        invalidate();
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    // The null for an index out of range is what ends the loops that empty the layout with
    // takeAt(0).
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    int count() const override { return int(items_.size()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    // At its own minimum width a positive minTileWidth_ gives one column, so the hinted height is
    // that of all shown tiles stacked.
    QSize sizeHint() const override { return {minTileWidth_, heightForWidth(minTileWidth_)}; }
    QSize minimumSize() const override { return {0, 0}; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    int place(const QRect& rect, bool apply) const {
        QList<QLayoutItem*> shown;
        for (QLayoutItem* item : items_) {
            // A hidden widget's item counts as empty, so it takes no cell and the tiles after it
            // move up.
            if (!item->isEmpty()) {
                shown.append(item);
            }
        }
        if (shown.isEmpty()) {
            return 0;
        }
        const int columns = AdaptiveTiles::columnsFor(rect.width(), minTileWidth_);
        const qreal tile = AdaptiveTiles::tileWidthFor(rect.width(), columns);
        int y = rect.y();
        for (qsizetype start = 0; start < shown.size(); start += columns) {
            const qsizetype end = qMin<qsizetype>(start + columns, shown.size());
            int rowHeight = 0;
            for (qsizetype i = start; i < end; ++i) {
                QLayoutItem* item = shown[i];
                // Held at 0 for measuring, because the gaps can exceed a small width: 50 in 6
                // columns gives (50 - 70) / 6.
                const int width = qMax(0, qRound(tile));
                rowHeight = qMax(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height());
            }
            if (apply) {
                for (qsizetype i = start; i < end; ++i) {
                    const int column = int(i - start);
                    // Both edges are rounded from the exact position, so rounding errors do not
                    // add up and a full row ends at the right edge. At width 500 with 3 columns a
                    // tile is 157.33 wide, and the tiles span 0 to 157, 171 to 329 and 343 to 500.
                    const int left = rect.x() + qRound(column * (tile + AdaptiveTiles::kGap));
                    const int right = rect.x() + qRound(column * (tile + AdaptiveTiles::kGap) + tile);
                    shown[i]->setGeometry(QRect(left, y, right - left, rowHeight));
                }
            }
            y += rowHeight + (end < shown.size() ? AdaptiveTiles::kGap : 0);
        }
        return y - rect.y();
    }

    QList<QLayoutItem*> items_;
    int minTileWidth_;
};

AdaptiveTiles::AdaptiveTiles(const QList<QWidget*>& children, int minTileWidth, QWidget* parent)
    : QWidget(parent), layout_(new TilesLayout(this, minTileWidth)), minTileWidth_(minTileWidth) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setChildren(children);
}

// The gaps are not counted here, so a tile can come out narrower than minTileWidth: 600 / 200
// gives 3 columns, each (600 - 28) / 3 = 190.67 wide.
int AdaptiveTiles::columnsFor(int width, int minTileWidth) {
    if (minTileWidth <= 0) {
        return kMaxColumns;
    }
    return qBound(1, width / minTileWidth, kMaxColumns);
}

qreal AdaptiveTiles::tileWidthFor(int width, int columns) {
    const int count = qMax(1, columns);
    return (width - qreal(kGap) * (count - 1)) / count;
}

void AdaptiveTiles::setChildren(const QList<QWidget*>& children) {
    while (QLayoutItem* item = layout_->takeAt(0)) {
        QWidget* old = item->widget();
        delete item;
        // A widget that is also in the new list is kept and added again below, so old and new
        // tiles may be mixed.
        if (old && !children.contains(old)) {
            delete old;
        }
    }
    for (QWidget* child : children) {
        layout_->addWidget(child);
    }
    updateGeometry();
}

// Hides QObject::children(), which would also return the layout; this gives only the tiles, in
// layout order.
QList<QWidget*> AdaptiveTiles::children() const {
    QList<QWidget*> widgets;
    for (int i = 0; i < layout_->count(); ++i) {
        if (QWidget* widget = layout_->itemAt(i)->widget()) {
            widgets.append(widget);
        }
    }
    return widgets;
}

void AdaptiveTiles::setMinTileWidth(int minTileWidth) {
    minTileWidth_ = minTileWidth;
    layout_->setMinTileWidth(minTileWidth);
}
