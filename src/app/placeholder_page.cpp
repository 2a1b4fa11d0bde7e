/*
 * Builds a centred column of logo, headline and note over a plain background. The constructor lays
 * out everything once; after that the page handles nothing but its own painting, which fills the
 * background beneath the child widgets.
 */
#include "placeholder_page.h"

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QString kHeadline = QStringLiteral("棠栖 · 门店工作台");
const QString kNote = QStringLiteral("工作台正在准备中");
} // namespace

PlaceholderPage::PlaceholderPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("placeholderPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // Pairs with the stretch after the note: both have factor 1, so spare height is split evenly
    // and the block stays vertically centred.
    column->addStretch(1);

    auto* logo = new QLabel(this);
    // Passing the device pixel ratio lets the logo be rendered for the screen's scale.
    logo->setPixmap(BrandIcons::appPixmap(72, devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
    column->addSpacing(20);

    auto* headline = Brand::label(kHeadline, 22, QFont::Bold, BrandColors::textPrimary(), this);
    headline->setAlignment(Qt::AlignCenter);
    column->addWidget(headline);
    column->addSpacing(8);

    auto* note = Brand::label(kNote, 14, QFont::Normal, BrandColors::textSecondary(), this);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);

    column->addStretch(1);
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::pageBackground());
}
