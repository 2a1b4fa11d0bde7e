#pragma once

class QVBoxLayout;
class QWidget;

namespace KitLayout {

// A bare widget laid out as one column: no margins, `spacing` between its children.
QWidget* column(QWidget* parent, int spacing);
// The column layout of a widget made by column().
QVBoxLayout* columnOf(QWidget* widget);

} // namespace KitLayout
