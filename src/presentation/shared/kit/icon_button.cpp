/*
 * Draws a fixed-size button from one glyph and runs a replaceable handler on click. Whether a
 * handler is set decides if the button is enabled, and painting follows that state along with
 * hover, press and focus. The look setters only store a value and request a repaint.
 */
#include "presentation/shared/kit/icon_button.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"

#include <QPainter>

IconButton::IconButton(char16_t glyph, const QString& toolTip, std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph) {
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setFixedSize(kSize, kSize);
    // Reads onPressed_ at each click, so a later setOnPressed needs no new connection. The copy
    // keeps the running function alive if the handler replaces onPressed_ or deletes the button.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            const auto handler = onPressed_;
            handler();
        }
    });
    setOnPressed(std::move(onPressed));
}

void IconButton::setGlyph(char16_t glyph) {
    glyph_ = glyph;
    update();
}

// An empty handler disables the button; a real one enables it, overriding an earlier setEnabled.
void IconButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(bool(onPressed_));
}

void IconButton::setColor(const QColor& color) {
    color_ = color;
    update();
}

void IconButton::setFramed(bool framed) {
    framed_ = framed;
    update();
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (framed_) {
        painter.setPen(QPen(isEnabled() ? KitColors::borderStrong() : BrandColors::border(), 1));
        painter.setBrush(isEnabled() && (isDown() || underMouse()) ? BrandColors::hover() : BrandColors::surface());
        // The half pixel puts the 1-pixel border on whole pixels: box spans 2 to 42, the outline
        // 2.5 to 41.5.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    } else if (isEnabled() && (isDown() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? BrandColors::pressed() : BrandColors::hover());
        painter.drawRoundedRect(box, 12, 12);
    }
    BrandIcons::paint(painter, QRectF(rect()), glyph_, isEnabled() ? color_ : KitColors::textMuted(), 22);
    if (Brand::showsFocusRing(this)) {
        Brand::paintFocusRing(painter, box, 12);
    }
}

void IconButton::keyPressEvent(QKeyEvent* event) {
    // Keys not taken here, such as Space, keep QAbstractButton's handling.
    if (!pressOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}
