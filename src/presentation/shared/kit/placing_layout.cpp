/*
 * Keeps a layout's item list and routes both measuring and placing through the subclass's place(),
 * so the height reported and the geometry applied come from the same computation.
 */
#include "presentation/shared/kit/placing_layout.h"

PlacingLayout::PlacingLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

PlacingLayout::~PlacingLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void PlacingLayout::addItem(QLayoutItem* item) { items_.append(item); }

// value() gives null for an index out of range, which ends Qt's loops over a layout's items.
QLayoutItem* PlacingLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* PlacingLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int PlacingLayout::count() const { return int(items_.size()); }

int PlacingLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void PlacingLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}
