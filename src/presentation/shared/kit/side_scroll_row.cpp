#include "presentation/shared/kit/side_scroll_row.h"

#include "presentation/shared/kit/scroll_edge_hints.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

SideScrollRow::SideScrollRow(QWidget* content, const QColor& background, const QString& name, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus); // the chips take the keyboard, not the row
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);
    hints_ = new ScrollEdgeHints(this, background, name);
    // Chips come and go with the page's data: follow the focus wherever it lands in the row.
    following_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

SideScrollRow::~SideScrollRow() {
    // Before the chips go: a focused chip hands the focus on as it is destroyed, and this row is
    // no longer whole by then.
    disconnect(following_);
}

bool SideScrollRow::canScroll() const {
    return horizontalScrollBar()->maximum() > 0;
}

void SideScrollRow::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    // Turned towards an end it already stands at, or with nothing to scroll: the page takes it.
    const bool atEnd = step > 0 ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum();
    if (step == 0 || !canScroll() || atEnd) {
        pendingSteps_ = 0;
        event->ignore();
        return;
    }
    // Half a step a pixel; the odd halves of fine steps (a touchpad's ones) add up.
    if ((pendingSteps_ > 0) != (step > 0)) {
        pendingSteps_ = 0;
    }
    pendingSteps_ += step;
    const int pixels = pendingSteps_ / 2;
    pendingSteps_ -= pixels * 2;
    bar->setValue(bar->value() - pixels);
    event->accept();
}

void SideScrollRow::follow(QWidget* focused) {
    if (focused && widget() && widget()->isAncestorOf(focused)) {
        // Past the hint that would cover it.
        ensureWidgetVisible(focused, ScrollEdgeHints::kWidth, 0);
    }
}
