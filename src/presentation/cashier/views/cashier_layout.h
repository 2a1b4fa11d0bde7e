#pragma once

// The measures of the experience cashier, as pure functions of the space each part is given and
// the text scale, so that every limit is tested on its own.

#include <QtGlobal>

namespace CashierLayout {

// The page: wide from 620 given wide in a window at least 500 high with normal-sized text.
inline constexpr int kWideMinWidth = 620;
inline constexpr int kWideMinWindowHeight = 500;
inline constexpr int kColumnGap = 12;
bool isWide(int givenWidth, int windowHeight, qreal textScale);
// The docked cart panel's width: 392 from 1150 given wide, 350 from 860, else 310.
int cartPanelWidth(int givenWidth);

// The product grid: one column per 140 of the catalogue column's width, 1 to 5.
inline constexpr int kTileMinWidth = 140;
inline constexpr int kMaxColumns = 5;
inline constexpr int kGridSpacing = 10;
int gridColumns(int columnWidth);
// Tiles are 242 high when the scrolling area below the search row is at least 300 high, else 190.
int tileHeight(int scrollAreaHeight);

// The cart panel scrolls header, lines and footer together below 180 + 180 x the text scale.
bool cartPanelCompact(int availableHeight, qreal textScale);

// The narrow catalogue: the search field and the customer row share a line from 600 wide while
// no on-screen keyboard is up.
inline constexpr int kInlineSearchMinWidth = 600;
inline constexpr int kCustomerRowWidth = 260;
bool searchRowInline(int givenWidth, bool keyboardShown);
// The category rail: 88 wide with large text, else 80.
int railWidth(qreal textScale);
// A product row puts its 210-wide price block beside the details from 440 wide.
inline constexpr int kRowBesideMinWidth = 440;
inline constexpr int kPriceBlockWidth = 210;
bool priceBlockBeside(int rowWidth);
// The price and the buttons share one line from 90 x the text scale + 44 (nothing in the cart)
// or + 110 (in the cart).
bool priceAndButtonsOneLine(int blockWidth, bool inCart, qreal textScale);
// The cart bar stacks its button under the summary with large text below 500 wide.
inline constexpr int kCartBarStackBelow = 500;
bool cartBarStacked(int barWidth, qreal textScale);

} // namespace CashierLayout
