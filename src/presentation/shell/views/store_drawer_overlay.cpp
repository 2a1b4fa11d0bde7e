/*
 * Darkens the area behind a drawer and asks to be closed, through onClose, on a press outside the
 * drawer or on a plain Escape. Every direct child widget is treated as a drawer: visible ones
 * shield their area from closing, and all are kept at the overlay's height. The overlay does not
 * hide or delete itself; that is left to the callback.
 */
#include "presentation/shell/views/store_drawer_overlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

StoreDrawerOverlay::StoreDrawerOverlay(QWidget* parent, std::function<void()> onClose)
    : QWidget(parent), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("store-menu-overlay"));
    setFocusPolicy(Qt::StrongFocus);
}

void StoreDrawerOverlay::slideIn(QWidget* drawer) {
    // Owned by the drawer, so it cannot outlive its target. A drawer 300 wide moves from x = -300
    // to 0.
    auto* slide = new QPropertyAnimation(drawer, "pos", drawer);
    slide->setDuration(kSlideMs);
    slide->setStartValue(QPoint(-drawer->width(), 0));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void StoreDrawerOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 82));
}

void StoreDrawerOverlay::mousePressEvent(QMouseEvent* event) {
    // A press that a child leaves unhandled is passed up to the overlay, so the position must be
    // checked before it counts as a click on the scrim.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isVisible() && child->geometry().contains(event->position().toPoint())) {
            return;
        }
    }
    requestClose();
}

void StoreDrawerOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StoreDrawerOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* drawer : children) {
        // Only the size changes, so a slide still running keeps control of the position.
        drawer->resize(drawer->width(), height());
    }
}

void StoreDrawerOverlay::requestClose() {
    if (onClose_) {
        // The handler may delete this overlay and onClose_ with it; the local copy keeps the
        // callable alive until it returns.
        const auto handler = onClose_;
        handler();
    }
}
