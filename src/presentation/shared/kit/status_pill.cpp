#include "presentation/shared/kit/status_pill.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"

#include <QPainter>

namespace {

QColor lightFill() { return QColor(255, 255, 255, 178); }
QColor lightRim() { return QColor(255, 255, 255, 230); }

} // namespace

StatusPill::StatusPill(const QString& text, const QColor& color, QWidget* parent)
    : StatusPill(0, text, color, Look::status, parent) {}

StatusPill::StatusPill(char16_t glyph, const QString& text, const QColor& color, Look look, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), glyph_(glyph), look_(look) {
    if (look == Look::light) {
        setFont(KitFonts::lightPill());
        box_ = {14, 16, 7, TextScale::pixels(36), TextScale::pixels(18), 6};
    } else {
        setFont(KitFonts::pill());
        box_ = {10, 10, 3, 0, TextScale::pixels(14), 4};
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void StatusPill::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void StatusPill::setColor(const QColor& color) {
    color_ = color;
    update();
}

QSize StatusPill::sizeHint() const {
    const QFontMetrics metrics(font());
    const int icon = glyph_ ? box_.icon + box_.gap : 0;
    return {box_.padStart + icon + metrics.horizontalAdvance(text_) + box_.padEnd,
            qMax(box_.minHeight, metrics.height() + 2 * box_.padY)};
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool light = look_ == Look::light;
    QRectF pill = QRectF(rect());
    if (light) {
        pill.adjust(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(lightRim(), 1));
        painter.setBrush(lightFill());
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::tint(color_, 0.08));
    }
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const QColor textColor = light ? BrandColors::textPrimary() : color_;
    painter.setFont(font());
    if (!glyph_) {
        painter.setPen(textColor);
        painter.drawText(rect(), Qt::AlignCenter, text_);
        return;
    }
    BrandIcons::paint(painter, QRectF(box_.padStart, (height() - box_.icon) / 2.0, box_.icon, box_.icon), glyph_, color_,
                      box_.icon);
    const int textStart = box_.padStart + box_.icon + box_.gap;
    painter.setPen(textColor);
    painter.drawText(QRectF(textStart, 0, width() - textStart, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}
