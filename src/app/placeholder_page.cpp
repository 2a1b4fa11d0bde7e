#include "placeholder_page.h"

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"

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
    column->addStretch(1);

    auto* logo = new QLabel(this);
    logo->setPixmap(BrandIcons::appPixmap(72, devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
    column->addSpacing(20);

    auto* headline = new QLabel(kHeadline, this);
    headline->setAlignment(Qt::AlignCenter);
    QFont headlineFont = headline->font();
    headlineFont.setPixelSize(22);
    headlineFont.setBold(true);
    headline->setFont(headlineFont);
    QPalette headlinePalette = headline->palette();
    headlinePalette.setColor(QPalette::WindowText, BrandColors::textPrimary());
    headline->setPalette(headlinePalette);
    column->addWidget(headline);
    column->addSpacing(8);

    auto* note = new QLabel(kNote, this);
    note->setAlignment(Qt::AlignCenter);
    QFont noteFont = note->font();
    noteFont.setPixelSize(14);
    note->setFont(noteFont);
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, BrandColors::textSecondary());
    note->setPalette(notePalette);
    column->addWidget(note);

    column->addStretch(1);
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::pageBackground());
}
