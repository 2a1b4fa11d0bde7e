#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QScrollArea;

// Equal tiles in rows inside a scroll area, of which only those in view (and one row either
// side) exist as widgets: a catalogue of 10,000 products costs what the screen shows. The widget
// stands in the scroll area's content at the full height of all rows; tiles leaving the view are
// kept aside and filled again for the next ones.
//
// `make` makes one tile; `fill` shows the item at an index on a tile (again after each refill);
// `shape` gives the columns and the tile height for a width.
class LazyTiles : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(QWidget* parent)>;
    using Fill = std::function<void(QWidget* tile, int index)>;
    using Shape = std::function<std::pair<int, int>(int width)>;

    LazyTiles(QScrollArea* scroll, Make make, Fill fill, Shape shape, int spacing, QWidget* parent = nullptr);

    // The number of items; the tiles in view are filled again.
    void setCount(int count);
    int count() const { return count_; }
    // Fills every tile in view again (what they show has changed).
    void refill();
    // Lays the tiles out again (the shape may have changed).
    void relayout();

    int columns() const { return columns_; }
    int tileHeight() const { return tileHeight_; }
    // The tile showing `index`, or null while it is out of view.
    QWidget* tileAt(int index) const { return live_.value(index); }
    // The tiles in view, in index order.
    QList<QWidget*> tiles() const;
    // The top of the row holding `index`, in this widget.
    int rowTop(int index) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int totalHeight() const;
    void place(bool fillAll);

    QPointer<QScrollArea> scroll_;
    Make make_;
    Fill fill_;
    Shape shape_;
    int spacing_;
    int count_ = 0;
    int columns_ = 1;
    int tileHeight_ = 1;
    QHash<int, QWidget*> live_;
    QList<QWidget*> spare_;
    bool placing_ = false;
};
