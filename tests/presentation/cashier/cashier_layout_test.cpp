// The measures of the experience cashier at their limits.

#include "presentation/cashier/views/cashier_layout.h"

#include <gtest/gtest.h>

using namespace CashierLayout;

// Each measure is checked at its limit and one step beside it, so a limit moved by a single pixel
// fails here.
TEST(CashierLayoutTest, PageAndPanelLimits) {
    struct Wide {
        int width;
        int windowHeight;
        qreal scale;
        bool wide;
    };
    // Width and height are each tried one short on their own. Text scale counts too: 1440 x 900 is
    // wide at 1.5 but not at 1.6.
    for (const Wide& c : {Wide{620, 500, 1.0, true}, Wide{619, 500, 1.0, false}, Wide{620, 499, 1.0, false},
                          Wide{1440, 900, 1.6, false}, Wide{1440, 900, 1.5, true}}) {
        EXPECT_EQ(isWide(c.width, c.windowHeight, c.scale), c.wide) << c.width << " " << c.windowHeight << " " << c.scale;
    }
    for (const auto& [given, panel] : {std::pair{1150, 392}, {1149, 350}, {860, 350}, {859, 310}}) {
        EXPECT_EQ(cartPanelWidth(given), panel) << given;
    }
    // The figures fit 140 a column, held between 1 and 5: 699 / 140 gives 4, 1400 / 140 would give
    // 10 but stays at 5, and a width of 0 still gives 1.
    for (const auto& [column, columns] : {std::pair{700, 5}, {699, 4}, {1400, 5}, {139, 1}, {0, 1}}) {
        EXPECT_EQ(gridColumns(column), columns) << column;
    }
    EXPECT_EQ(tileHeight(300), 242);
    EXPECT_EQ(tileHeight(299), 190);
    // The limit fits 180 + 180 x scale, so 360 at 1.0.
    EXPECT_TRUE(cartPanelCompact(359, 1.0));
    EXPECT_FALSE(cartPanelCompact(360, 1.0));
    EXPECT_TRUE(cartPanelCompact(467, 1.6)); // 180 + 288
    EXPECT_FALSE(cartPanelCompact(468, 1.6));
}

TEST(CashierLayoutTest, NarrowCatalogueLimits) {
    EXPECT_TRUE(searchRowInline(600, false));
    EXPECT_FALSE(searchRowInline(599, false));
    EXPECT_FALSE(searchRowInline(900, true));
    EXPECT_TRUE(priceBlockBeside(440));
    EXPECT_FALSE(priceBlockBeside(439));
    EXPECT_EQ(railWidth(1.0), 80);
    EXPECT_EQ(railWidth(1.6), 88);
    // The block's price and buttons: 90 x scale + 44 without the product in the cart, + 110 with it.
    EXPECT_TRUE(priceAndButtonsOneLine(134, false, 1.0));
    EXPECT_FALSE(priceAndButtonsOneLine(133, false, 1.0));
    EXPECT_TRUE(priceAndButtonsOneLine(200, true, 1.0));
    EXPECT_FALSE(priceAndButtonsOneLine(199, true, 1.0));
    // 90 x 1.6 + 110 = 254, so 210 is too narrow here.
    EXPECT_FALSE(priceAndButtonsOneLine(210, true, 1.6));
    EXPECT_TRUE(cartBarStacked(499, 1.6));
    EXPECT_FALSE(cartBarStacked(500, 1.6));
    EXPECT_FALSE(cartBarStacked(499, 1.5));
}
