/*
 * Wraps items in a single walk, place(), which returns the total height and moves the items only
 * when asked to apply, so measuring and placing break lines at the same points. Empty items take
 * neither room nor spacing. The size hint is that of one unbroken line, while the minimum is the
 * largest single item, as wrapping can bring the rest below.
 */
#include "presentation/shared/kit/flow_layout.h"

FlowLayout::FlowLayout(QWidget* parent, int spacing, int lineSpacing)
    : PlacingLayout(parent), lineSpacing_(lineSpacing) {
    setSpacing(spacing);
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items()) {
        if (!item->isEmpty()) {
            width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
            height = qMax(height, item->sizeHint().height());
        }
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
    QSize least;
    for (QLayoutItem* item : items()) {
        if (!item->isEmpty()) {
            least = least.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::place(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    bool any = false;
    for (QLayoutItem* item : items()) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        const int width = qMin(hint.width(), qMax(1, area.width()));
        // The first item of a line never wraps, however narrow the area. In a width of 100 with
        // spacing 8, items of 40 start at 0 and 48; the third would end at 136, so it wraps.
        if (x > area.x() && x + width > area.right() + 1) {
            x = area.x();
            y += lineHeight + lineSpacing_;
            lineHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), QSize(width, hint.height())));
        }
        x += width + spacing();
        lineHeight = qMax(lineHeight, hint.height());
        any = true;
    }
    const QMargins m = contentsMargins();
    return any ? y + lineHeight - area.y() + m.top() + m.bottom() : m.top() + m.bottom();
}
