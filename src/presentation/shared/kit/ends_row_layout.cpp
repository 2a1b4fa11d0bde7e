/*
 * Measures and places at most two items through one routine, doLayout(): heightForWidth() runs it
 * without applying, setGeometry() with, so the height reported for a width is the height the items
 * then take. The layout owns the item wrappers, not the widgets in them. An empty item, such as
 * that of a hidden widget, is treated as absent when sizing and placing, yet count() and itemAt()
 * still include it.
 */
#include "presentation/shared/kit/ends_row_layout.h"

EndsRowLayout::EndsRowLayout(QWidget* parent, int spacing, int verticalSpacing)
    : QLayout(parent), verticalSpacing_(verticalSpacing) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

EndsRowLayout::~EndsRowLayout() {
    delete leading_;
    delete trailing_;
}

// Deleting the old QWidgetItem frees only the wrapper; the old widget lives on. Null leaves the
// place vacant.
void EndsRowLayout::setLeading(QWidget* widget) {
    delete leading_;
    leading_ = nullptr;
    if (widget) {
        addChildWidget(widget);
        leading_ = new QWidgetItem(widget);
    }
    invalidate();
}

void EndsRowLayout::setTrailing(QWidget* widget) {
    delete trailing_;
    trailing_ = nullptr;
    if (widget) {
        addChildWidget(widget);
        trailing_ = new QWidgetItem(widget);
    }
    invalidate();
}

// Takes ownership: the leading place is filled first, then the trailing one, and a third item is
// deleted because nothing would hold it.
void EndsRowLayout::addItem(QLayoutItem* item) {
    if (!leading_) {
        leading_ = item;
    } else if (!trailing_) {
        trailing_ = item;
    } else {
        delete item;
    }
}

QLayoutItem* EndsRowLayout::itemAt(int index) const {
    if (index == 0) {
        // With no leading item the trailing one answers to index 0, so the indexes match count()
        // without a gap; Qt walks a layout until it meets null.
        return leading_ ? leading_ : trailing_;
    }
    if (index == 1 && leading_) {
        return trailing_;
    }
    return nullptr;
}

// The caller owns the item returned. An index out of range gives null, and then at most a pointer
// that is already null is cleared.
QLayoutItem* EndsRowLayout::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    if (item == leading_) {
        leading_ = nullptr;
    } else if (item == trailing_) {
        trailing_ = nullptr;
    }
    return item;
}

int EndsRowLayout::count() const {
    return (leading_ ? 1 : 0) + (trailing_ ? 1 : 0);
}

int EndsRowLayout::itemHeight(QLayoutItem* item, int width) {
    if (item->hasHeightForWidth()) {
        return item->heightForWidth(width);
    }
    return item->sizeHint().height();
}

bool EndsRowLayout::fitsOneLine(int width) const {
    const bool lead = leading_ && !leading_->isEmpty();
    const bool trail = trailing_ && !trailing_->isEmpty();
    if (!lead || !trail) {
        return true;
    }
    // Hints of 180 and 100 with a spacing of 12 need 292: a width of 292 fits, 291 stacks.
    return leading_->sizeHint().width() + spacing() + trailing_->sizeHint().width() <= width;
}

int EndsRowLayout::doLayout(const QRect& rect, bool apply) const {
    const bool lead = leading_ && !leading_->isEmpty();
    const bool trail = trailing_ && !trailing_->isEmpty();
    const int width = rect.width();
    if (!lead && !trail) {
        return 0;
    }
    if (!trail || !lead) {
        QLayoutItem* only = lead ? leading_ : trailing_;
        const int height = itemHeight(only, width);
        if (apply) {
            // A lone leading item gets the whole width; a lone trailing one keeps its hint, capped
            // at the width, unless it expands horizontally.
            const int itemWidth = lead || (only->expandingDirections() & Qt::Horizontal) ? width : qMin(width, only->sizeHint().width());
            // QRect::right() is x + width - 1, hence the 1 added back: from x 0, width 300 and an
            // item of 100, it starts at 200.
            const int x = lead || (stackedTrailing_ & Qt::AlignLeft) ? rect.x() : rect.right() + 1 - itemWidth;
            only->setGeometry(QRect(x, rect.y(), itemWidth, height));
        }
        return height;
    }
    if (fitsOneLine(width)) {
        const int trailWidth = trailing_->sizeHint().width();
        const int leadWidth = width - trailWidth - spacing();
        const int leadHeight = itemHeight(leading_, leadWidth);
        const int trailHeight = itemHeight(trailing_, trailWidth);
        const int height = qMax(leadHeight, trailHeight);
        if (apply) {
            const bool centre = rowAlignment_ & Qt::AlignVCenter;
            const bool bottom = rowAlignment_ & Qt::AlignBottom;
            auto top = [&](int itemHeightValue) {
                // Items 40 and 20 high share a line of 40: centred, the lower one starts 10 down;
                // at the bottom, 20.
                return rect.y() + (centre ? (height - itemHeightValue) / 2 : bottom ? height - itemHeightValue : 0);
            };
            leading_->setGeometry(QRect(rect.x(), top(leadHeight), leadWidth, leadHeight));
            trailing_->setGeometry(QRect(rect.right() + 1 - trailWidth, top(trailHeight), trailWidth, trailHeight));
        }
        return height;
    }
    const int leadHeight = itemHeight(leading_, width);
    const bool stretch = trailing_->expandingDirections() & Qt::Horizontal;
    const int trailWidth = stretch ? width : qMin(width, trailing_->sizeHint().width());
    const int trailHeight = itemHeight(trailing_, trailWidth);
    if (apply) {
        leading_->setGeometry(QRect(rect.x(), rect.y(), width, leadHeight));
        const int x = (stackedTrailing_ & Qt::AlignRight) ? rect.right() + 1 - trailWidth : rect.x();
        trailing_->setGeometry(QRect(x, rect.y() + leadHeight + verticalSpacing_, trailWidth, trailHeight));
    }
    return leadHeight + verticalSpacing_ + trailHeight;
}

QSize EndsRowLayout::sizeHint() const {
    int width = 0;
    if (leading_ && !leading_->isEmpty()) {
        width += leading_->sizeHint().width();
    }
    if (trailing_ && !trailing_->isEmpty()) {
        width += (width > 0 ? spacing() : 0) + trailing_->sizeHint().width();
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
}

QSize EndsRowLayout::minimumSize() const {
    int width = 0;
    if (leading_ && !leading_->isEmpty()) {
        width = qMax(width, leading_->minimumSize().width());
    }
    if (trailing_ && !trailing_->isEmpty()) {
        width = qMax(width, trailing_->minimumSize().width());
    }
    const QMargins m = contentsMargins();
    // The wider item alone sets the minimum, since the two can stack. The height stays 0 because
    // it depends on the width, which heightForWidth() answers for.
    return QSize(width + m.left() + m.right(), 0);
}

int EndsRowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return doLayout(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

void EndsRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect.marginsRemoved(contentsMargins()), true);
}
