#include "presentation/shared/kit/tab_bar_look.h"

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_ui.h"

#include <QTabBar>

namespace KitTabs {

namespace {

void scrolling(QTabBar* bar) {
    bar->setUsesScrollButtons(true);
    bar->setExpanding(false);
    bar->setElideMode(Qt::ElideNone);
}

} // namespace

void chips(QTabBar* bar) {
    scrolling(bar);
    bar->setDrawBase(false);
    bar->setFont(KitFonts::strong());
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; color: %2; border: 1px solid %3;"
                                      " border-radius: 10px; padding: 8px 18px; margin-right: 8px; }"
                                      "QTabBar::tab:selected { background: %4; color: %5; border-color: %5; }"
                                      "QTabBar::tab:hover:!selected { background: %6; }")
                           .arg(BrandColors::surface().name(), BrandColors::textSecondary().name(),
                                BrandColors::border().name(), BrandColors::primarySoft().name(),
                                BrandColors::primary().name(), BrandColors::hover().name()));
}

void underlined(QTabBar* bar) {
    scrolling(bar);
    bar->setDrawBase(false);
    bar->setFont(Brand::font(15, QFont::DemiBold));
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { background: transparent; color: %1; border: none;"
                                      " border-bottom: 2px solid %2; padding: 6px 14px; margin-right: 4px; }"
                                      "QTabBar::tab:selected { color: %3; border-bottom: 2px solid %3; }"
                                      "QTabBar::tab:hover:!selected { color: %4; }")
                           .arg(BrandColors::textSecondary().name(), BrandColors::border().name(),
                                BrandColors::primary().name(), BrandColors::textPrimary().name()));
}

} // namespace KitTabs
