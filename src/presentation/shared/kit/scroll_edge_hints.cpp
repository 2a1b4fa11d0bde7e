/*
 * Lays two buttons over the ends of a horizontally scrolling area and shows each only while the
 * row can still move that way. Scroll bar signals and the viewport's resize events all lead to
 * refresh(), which works out place and visibility afresh. A click runs step(), which only moves
 * the bar; the bar's valueChanged signal then updates the hints.
 */
#include "presentation/shared/kit/scroll_edge_hints.h"

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// One end's hint: the fade, then a white disc with a chevron at the row's very end.
class EdgeHint : public QAbstractButton {
public:
    EdgeHint(bool atEnd, const QColor& background, QWidget* parent)
        : QAbstractButton(parent), atEnd_(atEnd), background_(background) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover, true);
        setFocusPolicy(Qt::NoFocus); // the chips themselves take the keyboard
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QColor clear = background_;
        clear.setAlpha(0);
        QLinearGradient fade(0, 0, width(), 0);
        fade.setColorAt(atEnd_ ? 0.0 : 1.0, clear);
        // Solid from 0.55 of the width to the outer edge: on a 48 pixel hint at the right end the
        // fade covers the first 26.4 pixels, and the disc starts at 48 - 28 - 2 = 18.
        fade.setColorAt(0.55, background_);
        fade.setColorAt(atEnd_ ? 1.0 : 0.0, background_);
        painter.fillRect(rect(), fade);

        constexpr qreal disc = 28;
        const qreal x = atEnd_ ? width() - disc - 2 : 2;
        const QRectF circle(x, (height() - disc) / 2, disc, disc);
        painter.setPen(QPen(isDown() ? BrandColors::primary() : BrandColors::border(), 1));
        painter.setBrush(underMouse() ? BrandColors::hover() : BrandColors::surface());
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        BrandIcons::paint(painter, circle, atEnd_ ? KitIcons::kChevronRight : KitIcons::kChevronLeft,
                          BrandColors::icon(), 20);
    }

private:
    bool atEnd_;
    QColor background_;
};

} // namespace

ScrollEdgeHints::ScrollEdgeHints(QScrollArea* area, const QColor& background, const QString& name)
    : QObject(area), area_(area) {
    // Children of the viewport, not of the scrolled widget, so they stay put while the row moves.
    before_ = new EdgeHint(false, background, area->viewport());
    before_->setObjectName(name + QStringLiteral("-before"));
    after_ = new EdgeHint(true, background, area->viewport());
    after_->setObjectName(name + QStringLiteral("-after"));
    connect(before_, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(after_, &QAbstractButton::clicked, this, [this] { step(1); });
    QScrollBar* bar = area->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { refresh(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { refresh(); });
    area->viewport()->installEventFilter(this);
    refresh();
}

QScrollArea* ScrollEdgeHints::area() const {
    // While the area is being destroyed, the object is already down to a base class and the cast
    // gives null.
    return qobject_cast<QScrollArea*>(area_.data());
}

bool ScrollEdgeHints::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && area() && watched == area()->viewport()) {
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

void ScrollEdgeHints::refresh() {
    QScrollArea* area = this->area();
    if (!area) {
        return;
    }
    const QWidget* viewport = area->viewport();
    const QScrollBar* bar = area->horizontalScrollBar();
    // At most a third of the viewport, so that two hints leave the middle free: a width of 120
    // gives 40 each.
    const int width = qMin(kWidth, viewport->width() / 3);
    before_->setGeometry(0, 0, width, viewport->height());
    after_->setGeometry(viewport->width() - width, 0, width, viewport->height());
    // A row that fits has its minimum equal to its maximum, so both hints stay hidden.
    before_->setVisible(bar->value() > bar->minimum());
    after_->setVisible(bar->value() < bar->maximum());
    // The scrolled widget is a sibling in the viewport and could otherwise lie on top of the
    // hints.
    before_->raise();
    after_->raise();
}

void ScrollEdgeHints::step(int direction) {
    QScrollArea* area = this->area();
    if (!area) {
        return;
    }
    QScrollBar* bar = area->horizontalScrollBar();
    // Three quarters of the view, so part of the row stays in sight: a width of 400 moves by 300.
    // setValue() stops at the ends.
    const int by = qMax(1, area->viewport()->width() * 3 / 4);
    bar->setValue(bar->value() + direction * by);
}
