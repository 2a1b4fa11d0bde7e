// The cart's lines follow the sale in place: a step or a removal touches its own line and keeps
// the others (and their pictures) as they are.

#include "retail_fixture.h"

#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/icon_button.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

using namespace retail_testing;

namespace {

QList<QWidget*> shownLines(const RetailCartPanel& panel) {
    QList<QWidget*> lines;
    for (QWidget* child : panel.findChildren<QWidget*>()) {
        if (child->objectName().startsWith(QStringLiteral("retail-line-")) && child->isVisibleTo(&panel)) {
            lines.append(child);
        }
    }
    std::sort(lines.begin(), lines.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return lines;
}

} // namespace

TEST(RetailCartLines, AStepOrARemovalChangesItsOwnLineAndKeepsTheOthers) {
    Sale sale;
    RetailViewModel* vm = sale.make();
    runTask(vm->initialize());
    RetailCartPanel panel(vm);
    panel.resize(370, 900);
    panel.show();
    for (const char* id : {"S-1", "S-2", "S-3"}) {
        vm->add(product({sku(id, 3)}), sku(id, 3));
    }
    QCoreApplication::processEvents();
    QWidget* first = panel.line(QStringLiteral("S-1"));
    QWidget* second = panel.line(QStringLiteral("S-2"));
    QWidget* third = panel.line(QStringLiteral("S-3"));
    ASSERT_TRUE(first && second && third);

    auto* plus = second->findChild<IconButton*>(QStringLiteral("retail-plus-S-2"));
    plus->click();
    plus->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.line(QStringLiteral("S-2")), second) << "stepped in place";
    EXPECT_EQ(second->findChild<QuantityStepper*>()->quantity(), 3);
    EXPECT_FALSE(plus->isEnabled()) << "the stock is reached";
    EXPECT_EQ(panel.line(QStringLiteral("S-1")), first);
    EXPECT_EQ(panel.line(QStringLiteral("S-3")), third);

    // The minus at 1 removes the line; the others stay where they were, in the cart's order.
    second->findChild<IconButton*>(QStringLiteral("retail-minus-S-2"))->click(); // 2
    second->findChild<IconButton*>(QStringLiteral("retail-minus-S-2"))->click(); // 1
    first->findChild<IconButton*>(QStringLiteral("retail-minus-S-1"))->click();  // removed
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.line(QStringLiteral("S-1")), nullptr);
    EXPECT_EQ(shownLines(panel), (QList<QWidget*>{second, third}));
    vm->add(product({sku("S-1", 3)}), sku("S-1", 3));
    QCoreApplication::processEvents();
    QWidget* again = panel.line(QStringLiteral("S-1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shownLines(panel), (QList<QWidget*>{second, third, again}));
    EXPECT_EQ(second->findChild<QuantityStepper*>()->quantity(), 1);
}

// Below a certain height the cart's header and footer scroll with its lines; crossing that height
// with the checkout button focused leaves the focus on it, in view, both ways.
TEST(RetailCartLines, CrossingTheHeightWhereAllScrollsKeepsTheFocusInTheFooter) {
    Sale sale;
    RetailViewModel* vm = sale.make();
    runTask(vm->initialize());
    QWidget window;
    auto* panel = new RetailCartPanel(vm, &window);
    window.resize(370, 800);
    panel->resize(370, 800);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char* id : {"S-1", "S-2", "S-3", "S-4", "S-5"}) {
        vm->add(product({sku(id, 3)}), sku(id, 3));
    }
    QCoreApplication::processEvents();
    auto* checkout = panel->findChild<QWidget*>(QStringLiteral("retail-checkout"));
    ASSERT_NE(checkout, nullptr);
    checkout->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(checkout->hasFocus());
    for (int height : {500, 800, 500}) {
        panel->resize(370, height);
        QCoreApplication::processEvents();
        ASSERT_EQ(RetailCartPanel::scrollsAsOne(height, 1.0), height == 500);
        EXPECT_EQ(QApplication::focusWidget(), checkout) << "at height " << height;
        const QRect shown(checkout->mapTo(panel, QPoint(0, 0)), checkout->size());
        EXPECT_TRUE(panel->rect().contains(shown)) << "in view at height " << height;
    }
}
