/*
 * Sizes a plain-text, word-wrapped label from its own text, so that a layout gets a width the text
 * needs and the height that goes with it.
 */
#include "presentation/shared/kit/wrapped_label.h"

#include "presentation/shared/brand_ui.h"

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
}

WrappedLabel::WrappedLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent)
    : WrappedLabel(text, parent) {
    setFont(Brand::font(pixelSize, weight));
    Brand::setTextColor(this, color);
}

QSize WrappedLabel::sizeHint() const {
    const int limit = qMin(maximumWidth(), 4096);
    const QRect natural = fontMetrics().boundingRect(QRect(0, 0, limit, 100000), Qt::TextWordWrap | int(alignment()), text());
    const QMargins m = contentsMargins();
    // With a maximum width of 300 and no margins, text 120 wide asks for 122, while longer text
    // stops at 300 and gains lines.
    const int width = qMin(limit, natural.width() + 2 + m.left() + m.right());
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const {
    const int width = qMin(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("一二三四五六")));
    return {width, fontMetrics().height()};
}
