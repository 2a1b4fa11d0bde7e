#pragma once

#include <QList>
#include <QWidget>

// The children in equal columns: width / minTileWidth columns, held between 1 and 6; each tile
// (width - 14 x (count - 1)) / count wide; 14 between tiles and between rows. The tiles of one row
// take the height of the row's tallest.
class AdaptiveTiles : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 14;
    static constexpr int kMaxColumns = 6;

    AdaptiveTiles(const QList<QWidget*>& children, int minTileWidth, QWidget* parent = nullptr);
    void setChildren(const QList<QWidget*>& children); // the previous children are deleted
    QList<QWidget*> children() const;
    void setMinTileWidth(int minTileWidth);
    int minTileWidth() const { return minTileWidth_; }
    int columns() const { return columnsFor(width(), minTileWidth_); }

    static int columnsFor(int width, int minTileWidth);
    static qreal tileWidthFor(int width, int columns);

private:
    class TilesLayout;
    TilesLayout* layout_;
    int minTileWidth_;
};
