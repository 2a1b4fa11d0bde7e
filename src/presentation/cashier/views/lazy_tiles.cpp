/*
 * Shows a long list as rows of equal tiles while keeping widgets only near the visible part of a
 * scroll area. Changes of count, size or shape go through relayout(), which fixes the full height
 * and then calls place(); scrolling calls place() directly. It moves leaving tiles from live_ to
 * spare_ and fills them for the indexes that come in. Keys and clicks move current_, which is an
 * index and not a widget, since its tile may not exist at the moment.
 */
#include "presentation/cashier/views/lazy_tiles.h"

#include "presentation/shared/kit/typing_target.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

LazyTiles::LazyTiles(QScrollArea* scroll, Make make, Fill fill, Shape shape, int spacing, QWidget* parent)
    : QWidget(parent), scroll_(scroll), make_(std::move(make)), fill_(std::move(fill)), shape_(std::move(shape)),
      spacing_(spacing) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(false); });
    scroll->viewport()->installEventFilter(this);
}

// A smaller count pulls current_ back onto the last item; no items leave it at 0. relayout() fills
// only tiles that are new in view, so place(true) follows to refill those whose index stayed but
// whose item may have changed.
void LazyTiles::setCount(int count) {
    count_ = qMax(0, count);
    current_ = qBound(0, current_, qMax(0, count_ - 1));
    relayout();
    place(true);
}

void LazyTiles::refill() {
    place(true);
}

// Columns and tile height are held at 1 or more because the row sums divide by them. Changing the
// height can bring a resizeEvent() that calls back here; the second pass finds the height already
// set, which ends the loop.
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

// The gaps come off before the width is shared: 500 wide with 3 columns and spacing 10 gives (500
// - 20) / 3 = 160, so index 4 stands at x = 170 in the second row. place() repeats these sums for
// the real tiles, so change both together.
QRect LazyTiles::tileRect(int index) const {
    const int tileWidth = (width() - spacing_ * (columns_ - 1)) / columns_;
    return {(index % columns_) * (tileWidth + spacing_), rowTop(index), qMax(0, tileWidth), tileHeight_};
}

void LazyTiles::setKeys(Activate activate, Mark mark) {
    activate_ = std::move(activate);
    mark_ = std::move(mark);
    refreshFocusPolicy();
    refreshMarks();
}

void LazyTiles::setTypingTarget(QLineEdit* field) {
    delete typing_;
    typing_ = field ? new TypingTarget(this, field) : nullptr;
    refreshFocusPolicy();
}

void LazyTiles::refreshFocusPolicy() {
    // Tab with the keys; a click only to hand the focus on to the field that keeps it.
    const int tab = activate_ ? Qt::TabFocus : 0;
    const int click = typing_ ? Qt::ClickFocus : 0;
    setFocusPolicy(Qt::FocusPolicy(tab | click));
}

// Out-of-range values are clamped, which lets the arrow keys pass -1 or count_ at the ends.
// Revealing comes before the marks so that a tile made by the scroll is already in live_.
void LazyTiles::setCurrentIndex(int index, bool reveal) {
    current_ = qBound(0, index, qMax(0, count_ - 1));
    if (reveal) {
        revealCurrent();
    }
    refreshMarks();
}

bool LazyTiles::showsMark() const {
    return activate_ && count_ > 0 && hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// The last row needs no gap below it, hence the added spacing: a view of 320 with tiles of 100 and
// spacing 10 gives 330 / 110 = 3 rows, where 320 / 110 would give 2.
int LazyTiles::rowsInView() const {
    const int view = scroll_ ? scroll_->viewport()->height() : height();
    return qMax(1, (view + spacing_) / (tileHeight_ + spacing_));
}

void LazyTiles::revealCurrent() {
    if (count_ == 0) {
        return;
    }
    // From the nearest scroll area out: each shows the tile as far as its own view can. One that
    // never scrolls (its bar off: it is as tall as what it shows) is left alone.
    const QRect tile = tileRect(current_);
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this) ||
            area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            continue;
        }
        // Mapped afresh for each area, since scrolling an inner one has moved the tile within the
        // outer one's content. ensureVisible() takes a point and margins, so the centre with half
        // the size and the spacing covers the whole tile.
        const QRect inContent(mapTo(area->widget(), tile.topLeft()), tile.size());
        area->ensureVisible(inContent.center().x(), inContent.center().y(), inContent.width() / 2 + spacing_,
                            inContent.height() / 2 + spacing_);
    }
    place(false);
}

void LazyTiles::refreshMarks() {
    if (!mark_) {
        return;
    }
    const bool marked = showsMark();
    for (auto it = live_.cbegin(); it != live_.cend(); ++it) {
        mark_(it.value(), marked && it.key() == current_);
    }
}

// The typing field gets the first say. The keypad modifier is masked out so that the keypad's
// Enter and arrows count as plain keys; keys with any other modifier go to the base class.
void LazyTiles::keyPressEvent(QKeyEvent* event) {
    if (typing_ && typing_->type(event)) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!activate_ || count_ == 0 || modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = count_ - 1;
    const int lastRow = last / columns_;
    int target = current_;
    switch (event->key()) {
    case Qt::Key_Left:
        target = current_ - 1;
        break;
    case Qt::Key_Right:
        target = current_ + 1;
        break;
    case Qt::Key_Up:
        target = current_ >= columns_ ? current_ - columns_ : current_;
        break;
    case Qt::Key_Down:
        // Into the last row, short as it may be, from above its end.
        target = current_ + columns_ <= last ? current_ + columns_ : (current_ / columns_ < lastRow ? last : current_);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    // Past either end the column is kept where it can be: with 7 tiles in 3 columns and 3 rows in
    // view, 4 pages up to 4 % 3 = 1 and down to min(6, 2 * 3 + 1) = 6.
    case Qt::Key_PageUp:
        target = current_ - rowsInView() * columns_;
        if (target < 0) {
            target = current_ % columns_;
        }
        break;
    case Qt::Key_PageDown:
        target = current_ + rowsInView() * columns_;
        if (target > last) {
            target = qMin(last, lastRow * columns_ + current_ % columns_);
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // What a click on the tile does, once per press.
        event->accept();
        if (!event->isAutoRepeat()) {
            setCurrentIndex(current_);
            // Called through a copy, because the callback may call setKeys() and replace activate_
            // while it runs.
            const Activate activate = activate_;
            activate(current_);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Moved by the keyboard: the mark shows, also where the focus came by a click.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    setCurrentIndex(target);
}

// Only focus that arrives by Tab, Shift+Tab or a shortcut scrolls to the current tile; a click or
// a window coming back leaves the view still.
void LazyTiles::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        setCurrentIndex(current_);
    }
    refreshMarks();
}

void LazyTiles::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    refreshMarks();
}

bool LazyTiles::focusNextPrevChild(bool next) {
    // Each scroll area around brings what it last held the focus in into view after a Tab: these
    // tiles, taller than its view, were they left. The areas the focus leaves stay where they are.
    QList<std::pair<QPointer<QScrollArea>, int>> stood;
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(above)) {
            stood.append({area, area->verticalScrollBar()->value()});
        }
    }
    const bool moved = QWidget::focusNextPrevChild(next);
    const QWidget* focused = QApplication::focusWidget();
    for (const auto& [area, value] : stood) {
        if (area && !(focused && area->isAncestorOf(focused))) {
            area->verticalScrollBar()->setValue(value);
        }
    }
    return moved;
}

QSize LazyTiles::sizeHint() const {
    return {columns_ * 140, totalHeight()};
}

// Rounds the rows up and counts gaps only between them: 7 tiles in 3 columns make 3 rows, so tiles
// of 100 with spacing 10 need 320.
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
    } else if (event->type() == QEvent::MouseButtonPress && activate_) {
        // A click makes its tile current: the keys go on from there.
        for (auto it = live_.cbegin(); it != live_.cend(); ++it) {
            if (it.value() == watched) {
                // Set directly, without scrolling, so that the tile stays under the mouse for the
                // rest of the click.
                current_ = it.key();
                refreshMarks();
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Making, filling or showing a tile can lead back here while live_ is being changed, so placing_
// turns nested calls away. With no items, last becomes -1 and the live tiles all go to spare_.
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
    // With rows 110 apart, a view that starts at 250 and is 300 high covers rows 250 / 110 - 1 = 1
    // to 550 / 110 + 1 = 6, cut to the rows there are.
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
            if (spare_.isEmpty()) {
                tile = make_(this);
                tile->installEventFilter(this);
            } else {
                tile = spare_.takeLast();
            }
            live_.insert(index, tile);
        }
        if (fresh || fillAll) {
            fill_(tile, index);
            if (mark_) {
                mark_(tile, index == current_ && showsMark());
            }
        }
        const int column = index % columns_;
        tile->setGeometry(column * (tileWidth + spacing_), rowTop(index), qMax(0, tileWidth), tileHeight_);
        tile->show();
    }
    placing_ = false;
}
