/*
 * Turns the width, height and text scale given to each part of the cashier into layout choices,
 * without any state, so equal input gives equal output.
 */
#include "presentation/cashier/views/cashier_layout.h"

#include "presentation/shared/text_scale.h"

#include <QtMath>

namespace CashierLayout {

bool isWide(int givenWidth, int windowHeight, qreal textScale) {
    return givenWidth >= kWideMinWidth && windowHeight >= kWideMinWindowHeight && !TextScale::isLarge(textScale);
}

int cartPanelWidth(int givenWidth) {
    if (givenWidth >= 1150) {
        return 392;
    }
    return givenWidth >= 860 ? 350 : 310;
}

int gridColumns(int columnWidth) {
    // The division rounds down and the bound catches both ends: 139 gives 0, raised to 1; 430
    // gives 3; 980 gives 7, cut to 5.
    return qBound(1, columnWidth / kTileMinWidth, kMaxColumns);
}

int tileHeight(int scrollAreaHeight) {
    return scrollAreaHeight >= 300 ? 242 : 190;
}

bool cartPanelCompact(int availableHeight, qreal textScale) {
    return availableHeight < 180 + 180 * textScale;
}

bool searchRowInline(int givenWidth, bool keyboardShown) {
    return givenWidth >= kInlineSearchMinWidth && !keyboardShown;
}

int railWidth(qreal textScale) {
    return TextScale::isLarge(textScale) ? 88 : 80;
}

bool priceBlockBeside(int rowWidth) {
    return rowWidth >= kRowBesideMinWidth;
}

bool priceAndButtonsOneLine(int blockWidth, bool inCart, qreal textScale) {
    // At scale 1 the limit is 134 outside the cart and 200 in it; at scale 1.5 it is 179 and 245.
    return blockWidth >= 90 * textScale + (inCart ? 110 : 44);
}

bool cartBarStacked(int barWidth, qreal textScale) {
    return TextScale::isLarge(textScale) && barWidth < kCartBarStackBelow;
}

} // namespace CashierLayout
