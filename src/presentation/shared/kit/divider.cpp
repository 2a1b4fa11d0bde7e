/*
 * Paints a thin horizontal line, split around a centred text when there is one.
 */
#include "presentation/shared/kit/divider.h"

#include "presentation/shared/brand_ui.h"

#include <QPainter>

Divider::Divider(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(KitFonts::caption());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Divider::sizeHint() const {
    // The 64 is a 12 pixel gap and 20 pixels of line on each side. A text 56 wide asks for 120:
    // the left line ends at 20, the right one starts at 100.
    return {text_.isEmpty() ? 1 : fontMetrics().horizontalAdvance(text_) + 64, text_.isEmpty() ? 1 : fontMetrics().height()};
}

QSize Divider::minimumSizeHint() const {
    return sizeHint();
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Half a pixel down, the 1 pixel pen covers one row exactly instead of straddling two.
    const qreal y = text_.isEmpty() ? 0.5 : height() / 2.0;
    painter.setPen(QPen(BrandColors::border(), 1));
    if (text_.isEmpty()) {
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
        return;
    }
    const int textWidth = fontMetrics().horizontalAdvance(text_);
    const qreal left = (width() - textWidth) / 2.0 - 12;
    const qreal right = (width() + textWidth) / 2.0 + 12;
    painter.drawLine(QPointF(0, qFloor(y) + 0.5), QPointF(left, qFloor(y) + 0.5));
    painter.drawLine(QPointF(right, qFloor(y) + 0.5), QPointF(width(), qFloor(y) + 0.5));
    painter.setPen(KitColors::textMuted());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}
