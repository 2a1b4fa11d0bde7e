#include "presentation/cashier/views/lazy_tiles.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

LazyTiles::LazyTiles(QScrollArea* scroll, Make make, Fill fill, Shape shape, int spacing, QWidget* parent)
    : QWidget(parent), scroll_(scroll), make_(std::move(make)), fill_(std::move(fill)), shape_(std::move(shape)),
      spacing_(spacing) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(false); });
    scroll->viewport()->installEventFilter(this);
}

void LazyTiles::setCount(int count) {
    count_ = qMax(0, count);
    relayout();
    place(true);
}

void LazyTiles::refill() {
    place(true);
}

void LazyTiles::relayout() {
    const auto [columns, tileHeight] = shape_(width());
    columns_ = qMax(1, columns);
    tileHeight_ = qMax(1, tileHeight);
    const int height = totalHeight();
    if (minimumHeight() != height || maximumHeight() != height) {
        setFixedHeight(height);
    }
    place(false);
}

QList<QWidget*> LazyTiles::tiles() const {
    QList<int> indexes = live_.keys();
    std::sort(indexes.begin(), indexes.end());
    QList<QWidget*> result;
    for (int index : indexes) {
        result.append(live_.value(index));
    }
    return result;
}

int LazyTiles::rowTop(int index) const {
    return (index / columns_) * (tileHeight_ + spacing_);
}

QSize LazyTiles::sizeHint() const {
    return {columns_ * 140, totalHeight()};
}

int LazyTiles::totalHeight() const {
    const int rows = (count_ + columns_ - 1) / columns_;
    return rows == 0 ? 0 : rows * tileHeight_ + (rows - 1) * spacing_;
}

void LazyTiles::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool LazyTiles::eventFilter(QObject* watched, QEvent* event) {
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        relayout(); // the tile height may follow the viewport's height
    }
    return QWidget::eventFilter(watched, event);
}

void LazyTiles::place(bool fillAll) {
    if (placing_ || !scroll_) {
        return;
    }
    placing_ = true;
    // The part of this widget the viewport shows, one row more on either side.
    const QWidget* viewport = scroll_->viewport();
    const int viewTop = -mapTo(const_cast<QWidget*>(viewport), QPoint(0, 0)).y();
    const int rowStep = tileHeight_ + spacing_;
    const int rows = (count_ + columns_ - 1) / columns_;
    const int firstRow = qMax(0, viewTop / rowStep - 1);
    const int lastRow = qMin(rows - 1, (viewTop + viewport->height()) / rowStep + 1);
    const int first = firstRow * columns_;
    const int last = qMin(count_ - 1, (lastRow + 1) * columns_ - 1);

    for (auto it = live_.begin(); it != live_.end();) {
        if (it.key() < first || it.key() > last) {
            it.value()->hide();
            spare_.append(it.value());
            it = live_.erase(it);
        } else {
            ++it;
        }
    }
    const int tileWidth = columns_ > 0 ? (width() - spacing_ * (columns_ - 1)) / columns_ : width();
    for (int index = first; index <= last && index >= 0; ++index) {
        QWidget* tile = live_.value(index);
        const bool fresh = tile == nullptr;
        if (fresh) {
            tile = spare_.isEmpty() ? make_(this) : spare_.takeLast();
            live_.insert(index, tile);
        }
        if (fresh || fillAll) {
            fill_(tile, index);
        }
        const int column = index % columns_;
        tile->setGeometry(column * (tileWidth + spacing_), rowTop(index), qMax(0, tileWidth), tileHeight_);
        tile->show();
    }
    placing_ = false;
}
