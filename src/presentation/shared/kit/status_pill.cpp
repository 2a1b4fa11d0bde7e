/*
 * Measures and paints a rounded pill with text and an optional leading glyph, in a tinted status
 * look or a translucent white light look. One Box of measures per look feeds both sizeOf and
 * paint, so the size asked for fits what is drawn. The widget goes through them in sizeHint and
 * paintEvent, and the static light functions give the same result to code that has only a painter.
 */
#include "presentation/shared/kit/status_pill.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"

#include <QPainter>

namespace {

// The fill is about 70% opaque (178 of 255) and the rim about 90%, so the edge stands out while
// the background shows through.
QColor lightFill() { return QColor(255, 255, 255, 178); }
QColor lightRim() { return QColor(255, 255, 255, 230); }

} // namespace

StatusPill::StatusPill(const QString& text, const QColor& color, QWidget* parent)
    : StatusPill(0, text, color, Look::status, parent) {}

StatusPill::StatusPill(char16_t glyph, const QString& text, const QColor& color, Look look, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), glyph_(glyph), look_(look), box_(boxOf(look)) {
    // sizeHint and paintEvent read this font back through font(), so measuring and drawing use the
    // same one.
    setFont(look == Look::light ? KitFonts::lightPill() : KitFonts::pill());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

StatusPill::Box StatusPill::boxOf(Look look) {
    if (look == Look::light) {
        return {14, 16, 7, TextScale::pixels(36), TextScale::pixels(18), 6};
    }
    return {10, 10, 3, 0, TextScale::pixels(14), 4};
}

void StatusPill::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    // A new text changes the width, so the layout has to ask for the size again; a new color needs
    // only a repaint.
    updateGeometry();
    update();
}

void StatusPill::setColor(const QColor& color) {
    color_ = color;
    update();
}

QSize StatusPill::sizeOf(const Box& box, char16_t glyph, const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    // The gap counts only with a glyph. With paddings of 5, an icon of 12, a gap of 3 and a text
    // 40 wide, the pill is 65 wide, or 50 without the glyph.
    const int icon = glyph ? box.icon + box.gap : 0;
    return {box.padStart + icon + metrics.horizontalAdvance(text) + box.padEnd,
            qMax(box.minHeight, metrics.height() + 2 * box.padY)};
}

QSize StatusPill::sizeHint() const {
    return sizeOf(box_, glyph_, text_, font());
}

QSize StatusPill::lightSize(char16_t glyph, const QString& text, const QFont& font) {
    return sizeOf(boxOf(Look::light), glyph, text, font);
}

void StatusPill::paintLight(QPainter& painter, const QRect& rect, char16_t glyph, const QString& text,
                            const QColor& color, const QFont& font) {
    paint(painter, rect, boxOf(Look::light), glyph, text, color, Look::light, font);
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), box_, glyph_, text_, color_, look_, font());
}

void StatusPill::paint(QPainter& painter, const QRect& rect, const Box& box, char16_t glyph, const QString& text,
                       const QColor& color, Look look, const QFont& font) {
    // The painter may belong to a caller, so its state is put back on both ways out of this
    // method.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool light = look == Look::light;
    QRectF pill = QRectF(rect);
    if (light) {
        // Keeps the rim, 1 wide and centred on the outline, inside the rect: a rect of 100 by 36
        // gives a pill of 99 by 35 with a corner radius of 17.5.
        pill.adjust(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(lightRim(), 1));
        painter.setBrush(lightFill());
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::tint(color, 0.08));
    }
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    // In the light look `color` reaches only the glyph; the text keeps the primary text color.
    const QColor textColor = light ? BrandColors::textPrimary() : color;
    painter.setFont(font);
    if (!glyph) {
        painter.setPen(textColor);
        // Without a glyph the text is centred in the whole rect and the paddings play no part.
        // With one, the content starts at padStart and spare width is left at the end.
        painter.drawText(rect, Qt::AlignCenter, text);
        painter.restore();
        return;
    }
    BrandIcons::paint(painter, QRectF(rect.x() + box.padStart, rect.y() + (rect.height() - box.icon) / 2.0, box.icon, box.icon),
                      glyph, color, box.icon);
    const int textStart = box.padStart + box.icon + box.gap;
    painter.setPen(textColor);
    painter.drawText(QRectF(rect.x() + textStart, rect.y(), rect.width() - textStart, rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
}
