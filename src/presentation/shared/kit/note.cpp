/*
 * Shows a text beside an icon in a rounded box whose look depends on one flag, warning_. The flag
 * is used in two places: refresh sets the icon and the text colour from it, and paintEvent picks
 * the border and fill. A change of the flag therefore has to go through refresh, which also
 * schedules the repaint.
 */
#include "presentation/shared/kit/note.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

Note::Note(const QString& text, bool warning, QWidget* parent) : QFrame(parent), warning_(warning) {
    setObjectName(QStringLiteral("note"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 11, 14, 11);
    row->setSpacing(10);
    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignCenter);
    row->addWidget(icon_, 0, Qt::AlignTop);
    text_ = Brand::label(text, 13, QFont::Normal, BrandColors::textPrimary(), this);
    // With a 26-pixel line the box is 20 by 26, leaving 3 pixels above and below the icon.
    icon_->setFixedSize(20, qMax(20, text_->fontMetrics().height())); // centred on the first line
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Needs both labels, so it runs after they are created.
    refresh();
}

void Note::setText(const QString& text) {
    text_->setText(text);
    setAccessibleDescription(text);
}

QString Note::text() const {
    return text_->text();
}

void Note::setWarning(bool warning) {
    warning_ = warning;
    refresh();
}

void Note::refresh() {
    const QColor iconColor = warning_ ? KitColors::warningIcon() : BrandColors::primary();
    icon_->setPixmap(BrandIcons::pixmap(warning_ ? KitIcons::kInfoOutline : KitIcons::kLink, iconColor, 20, devicePixelRatioF()));
    Brand::setTextColor(text_, warning_ ? KitColors::warningText() : KitColors::infoText());
    setAccessibleDescription(text_->text());
    update();
}

void Note::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(warning_ ? KitColors::warningBorder() : KitColors::infoBorder(), 1));
    painter.setBrush(warning_ ? KitColors::warningFill() : KitColors::infoFill());
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
