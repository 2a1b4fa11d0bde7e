/*
 * Fills a placeholder page with the module's title and one fixed sentence, both built once in the
 * constructor, so a page for another module has to be a new widget.
 */
#include "presentation/shell/views/module_placeholder_page.h"

#include "presentation/shared/brand_ui.h"

#include <QVBoxLayout>

const QString ModulePlaceholderPage::kText = QStringLiteral("该功能页面将在后续版本中提供。");

ModulePlaceholderPage::ModulePlaceholderPage(ModuleKey module, QWidget* parent) : QWidget(parent), module_(module) {
    setObjectName(QStringLiteral("module-placeholder"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    // This stretch and its equal at the end share the spare height, which keeps the two labels
    // together in the vertical middle.
    column->addStretch(1);
    auto* heading = Brand::label(title(module), 20, QFont::Bold, BrandColors::textPrimary(), this);
    heading->setObjectName(QStringLiteral("module-placeholder-title"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* text = Brand::label(kText, 14, QFont::Normal, BrandColors::textSecondary(), this);
    text->setObjectName(QStringLiteral("module-placeholder-text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
}
