/*
 * Draws and runs a toggle chip whose selected state belongs to its owner. A press only reports the
 * wanted state through the handler; the checked state and the look change when the owner calls
 * setSelected. Setters that change the font or the glyph also renew the size hint, because the
 * hint and the painting measure with the same font and icon width.
 */
#include "presentation/shared/kit/selection_chip.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"

#include <QPainter>

SelectionChip::SelectionChip(const QString& label, bool selected, std::function<void(bool)> onChanged,
                             const QColor& selectedColor, QWidget* parent)
    : QAbstractButton(parent), selected_(selected), selectedColor_(selectedColor), textFont_(KitFonts::body()) {
    // Makes Qt repaint the chip when the pointer enters or leaves, which the hover fill in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Must come before setChecked, which a button that is not checkable ignores.
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setChecked(selected);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onChanged_) {
            // Called through a copy, so the running function stays alive even if it replaces
            // onChanged_ or destroys the chip.
            const auto handler = onChanged_;
            handler(!selected_);
        }
    });
    setOnChanged(std::move(onChanged));
}

void SelectionChip::setSelected(bool selected) {
    selected_ = selected;
    setChecked(selected);
    update();
}

void SelectionChip::setOnChanged(std::function<void(bool)> onChanged) {
    onChanged_ = std::move(onChanged);
    setEnabled(bool(onChanged_));
}

void SelectionChip::setSelectedColor(const QColor& color) {
    selectedColor_ = color;
    update();
}

// Each missing part falls back on its own: a style with only a weight keeps the size 14. The color
// is not part of the font; paintEvent reads it from textStyle_.
void SelectionChip::setTextStyle(std::optional<TextStyle> style) {
    textStyle_ = std::move(style);
    const qreal size = textStyle_ && textStyle_->pixelSize ? *textStyle_->pixelSize : 14;
    const QFont::Weight weight = textStyle_ && textStyle_->weight ? *textStyle_->weight : QFont::Normal;
    textFont_ = Brand::font(size, weight);
    updateGeometry();
    update();
}

void SelectionChip::setSide(std::optional<BorderSide> side) {
    side_ = std::move(side);
    update();
}

void SelectionChip::setGlyph(char16_t glyph) {
    glyph_ = glyph;
    updateGeometry();
    update();
}

QSize SelectionChip::sizeHint() const {
    const QFontMetrics metrics(textFont_);
    // A text 50 wide with a glyph gives 50 + 24 + 32 = 106. A font 20 high would need only 38, so
    // the minimum of 44 holds; one 30 high gives 48.
    const int icon = glyph_ ? 18 + 6 : 0;
    return {metrics.horizontalAdvance(text()) + icon + 32, qMax(kMinHeight, metrics.height() + 18)};
}

void SelectionChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled()) {
        painter.setOpacity(0.55);
    }
    QColor border = selected_ ? BrandColors::primary() : KitColors::borderStrong();
    qreal borderWidth = 1;
    if (side_) {
        border = side_->color;
        borderWidth = side_->width;
    }
    QColor fill = selected_ ? selectedColor_ : BrandColors::surface();
    if (!selected_ && isEnabled() && underMouse()) {
        fill = KitColors::subtle();
    }
    QColor textColor = selected_ ? KitColors::primaryText() : BrandColors::textSecondary();
    if (textStyle_ && textStyle_->color) {
        textColor = *textStyle_->color;
    }
    // The pen is centred on the outline, so half its width would fall outside the widget. A border
    // of 2 moves the box in by 1 on each side.
    const qreal inset = borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 10, 10);

    const QFontMetrics metrics(textFont_);
    const int textWidth = metrics.horizontalAdvance(text());
    const int icon = glyph_ ? 18 + 6 : 0;
    // Centres icon and text as one block: in a chip 106 wide with a text of 50, the icon starts at
    // 16 and the text at 40.
    qreal x = (width() - textWidth - icon) / 2.0;
    if (glyph_) {
        BrandIcons::paint(painter, QRectF(x, (height() - 18) / 2.0, 18, 18), glyph_, textColor, 18);
        x += icon;
    }
    painter.setPen(textColor);
    painter.setFont(textFont_);
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (Brand::showsFocusRing(this)) {
        painter.setOpacity(1.0);
        Brand::paintFocusRing(painter, QRectF(rect()), 10);
    }
}

void SelectionChip::keyPressEvent(QKeyEvent* event) {
    if (!pressOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}
