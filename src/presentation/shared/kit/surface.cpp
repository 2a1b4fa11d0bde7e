/*
 * Lays a child widget out on a painted rounded card. The layout margins keep the child off the
 * border and shadow, while cardRect() insets the painted card by the same shadow room, so
 * setPadding() and cardRect() must split that room alike.
 */
#include "presentation/shared/kit/surface.h"

#include "presentation/shared/brand_ui.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kShadowSpread = 14;
} // namespace

Surface::Surface(QWidget* child, int padding, const QColor& color, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), padding_(padding), color_(color) {
    layout_->setSpacing(0);
    setPadding(padding);
    setChild(child);
}

void Surface::setChild(QWidget* child) {
    if (child_ == child) {
        return;
    }
    // A child destroyed elsewhere reads as null here, so it is not deleted twice.
    if (child_) {
        delete child_.data();
    }
    child_ = child;
    if (child) {
        layout_->addWidget(child);
    }
}

void Surface::setPadding(int padding) {
    padding_ = padding;
    const int shadow = elevated_ ? kShadowSpread : 0;
    // Elevated with padding 16, the margins are 30, 23, 30 and 37 against card insets of about 14,
    // 7, 14 and 21, which leaves 16 inside the card.
    layout_->setContentsMargins(padding + shadow, padding + shadow / 2, padding + shadow, padding + shadow + shadow / 2);
}

void Surface::setColor(const QColor& color) {
    color_ = color;
    update();
}

void Surface::setElevated(bool elevated) {
    elevated_ = elevated;
    setPadding(padding_);
    update();
}

QRectF Surface::cardRect() const {
    const int shadow = elevated_ ? kShadowSpread : 0;
    return QRectF(rect()).adjusted(shadow + 0.5, shadow / 2 + 0.5, -shadow - 0.5, -shadow - shadow / 2 - 0.5);
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF card = cardRect();
    if (elevated_) {
        Brand::paintShadow(painter, card, kRadius, kShadowSpread, 6);
    }
    painter.setPen(QPen(BrandColors::border(), 1));
    painter.setBrush(color_);
    painter.drawRoundedRect(card, kRadius, kRadius);
}
