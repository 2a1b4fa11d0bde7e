/*
 * Draws a flat button by hand and runs a stored callback on click. The callback also decides
 * whether the button is enabled, so the constructor and later changes both go through
 * setOnPressed(). Hover, press and focus are read from the widget's state at paint time.
 */
#include "presentation/shared/kit/text_button.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"
#include "presentation/shared/kit/icon_button.h"

#include <QPainter>

TextButton::TextButton(const QString& label, std::function<void()> onPressed, QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(label);
    setFont(KitFonts::strong());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            // The handler may replace the callback or delete the button, which would destroy the
            // closure while it runs; the local copy keeps it alive.
            const auto handler = onPressed_;
            handler();
        }
    });
    setOnPressed(std::move(onPressed));
}

void TextButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    // An empty callback disables the button, and a later non-empty one enables it again,
    // overriding any setEnabled() made in between.
    setEnabled(bool(onPressed_));
}

QSize TextButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 24, qMax(IconButton::kSize - 4, metrics.height() + 16)};
}

void TextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isEnabled() && (isDown() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? KitColors::primaryTint() : BrandColors::primarySoft());
        // The same inset and radius as the focus ring below, so the fill and the ring share one
        // outline.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 10, 10);
    }
    painter.setPen(isEnabled() ? KitColors::primaryText() : KitColors::textMuted());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (Brand::showsFocusRing(this)) {
        Brand::paintFocusRing(painter, QRectF(rect()).adjusted(1, 2, -1, -2), 10);
    }
}

void TextButton::keyPressEvent(QKeyEvent* event) {
    if (!pressOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}
