/*
 * Makes a column widget and finds its layout again; columnOf casts unchecked, so it must only get
 * a widget whose layout is a QVBoxLayout.
 */
#include "presentation/shared/kit/column_widget.h"

#include <QVBoxLayout>
#include <QWidget>

namespace KitLayout {

QWidget* column(QWidget* parent, int spacing) {
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

QVBoxLayout* columnOf(QWidget* widget) { return static_cast<QVBoxLayout*>(widget->layout()); }

} // namespace KitLayout
