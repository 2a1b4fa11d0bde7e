/*
 * Works out a Tab order from the layout tree and writes it into Qt's focus chain. A walk starts at
 * the root, takes the items of a layout in screen order, goes down into nested layouts and plain
 * containers, and collects the widgets that accept Tab. The set of visited widgets is shared by
 * the whole walk, so a widget reached through a layout is not taken again as a child.
 */
#include "presentation/shared/kit/tab_order.h"

#include "presentation/shared/sheet_host.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace {

// The items of `layout` in the order they stand on the screen.
QList<QLayoutItem*> itemsOnScreen(QLayout* layout) {
    QList<QLayoutItem*> items;
    QList<std::tuple<int, int, QLayoutItem*>> placed;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0;
            int column = 0;
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            placed.append({row, column, item});
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            int row = 0;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            placed.append({row, int(role), item});
        } else {
            items.append(item);
        }
    }
    if (!placed.isEmpty()) {
        // Items are stored in the order they were added: cells (1,0), (0,1), (0,0) come out as
        // (0,0), (0,1), (1,0). In a form the role serves as the column, label before field. The
        // stable sort keeps items of one cell in their added order.
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        for (const auto& entry : placed) {
            items.append(std::get<2>(entry));
        }
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        if (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop) {
            std::reverse(items.begin(), items.end());
        }
    }
    return items;
}

class TabWalk {
public:
    explicit TabWalk(QWidget* root) : root_(root) {}

    QList<QWidget*> stops() {
        // The root skips the checks in visit(), so it may be a window and is never a stop itself.
        visitInside(root_);
        return stops_;
    }

private:
    void visit(QWidget* widget) {
        // Sheets over the page keep their own round of Tab.
        if (!widget || seen_.contains(widget) || widget->isWindow() || qobject_cast<SheetHost*>(widget)) {
            return;
        }
        seen_.insert(widget);
        if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget()) {
            visit(area->widget());
            return;
        }
        // The whole Tab bit must be set, so a widget focused by click alone is no stop. One with a
        // focus proxy is walked instead, which finds the proxy if it lies inside.
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()) {
            stops_.append(widget);
            return;
        }
        visitInside(widget);
    }

    void visitInside(QWidget* widget) {
        if (QLayout* layout = widget->layout()) {
            visitLayout(layout);
        }
        // Laid-out children turn up here a second time and are skipped as seen; what remains are
        // those outside the layout.
        for (QObject* child : widget->children()) {
            if (child->isWidgetType()) {
                visit(static_cast<QWidget*>(child));
            }
        }
    }

    void visitLayout(QLayout* layout) {
        for (QLayoutItem* item : itemsOnScreen(layout)) {
            if (QWidget* widget = item->widget()) {
                visit(widget);
            } else if (QLayout* inner = item->layout()) {
                visitLayout(inner);
            }
        }
    }

    QWidget* root_;
    QList<QWidget*> stops_;
    QSet<QWidget*> seen_;
};

} // namespace

QList<QWidget*> tabStopsAlongLayouts(QWidget* root) {
    return root ? TabWalk(root).stops() : QList<QWidget*>();
}

void orderTabsAlongLayouts(QWidget* root) {
    const QList<QWidget*> stops = tabStopsAlongLayouts(root);
    // Each call places the second widget after the first, so the pairs must run front to back.
    // With fewer than two stops the chain is left alone.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
    }
}
