#pragma once

// What a workspace table shows on screen of its current-row marker (the bar at a tappable row's
// start while the table has the keyboard's focus).

#include "presentation/kit/kit_fixture.h"

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/kit/workspace_table.h"

#include <QGuiApplication>
#include <QScreen>

namespace kit_testing {

// The rows of `table` in view whose start shows the marker, read from what the window last
// painted (the offscreen screen's copy of its backing store), not painted afresh as grab() would:
// a marker a missed repaint left behind shows.
inline QList<int> rowsMarkedOnScreen(const WorkspaceTable* table) {
    settle();
    QWidget* window = table->window();
    QTableView* view = table->view();
    const QImage screen = window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
    const qreal ratio = screen.devicePixelRatio();
    QList<int> marked;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QRect box = view->visualRect(table->model()->index(row, 0));
        if (box.isEmpty() || !view->viewport()->rect().contains(box.center())) {
            continue;
        }
        const QPoint at = view->viewport()->mapTo(window, QPoint(box.left() + 1, box.center().y()));
        if (screen.pixelColor((QPointF(at) * ratio).toPoint()) == BrandColors::primary()) {
            marked << row;
        }
    }
    return marked;
}

} // namespace kit_testing
