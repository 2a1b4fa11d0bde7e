// The experience cashier's category chips: a row too narrow for them shows that more follow,
// on the side where they are, and its arrows move the row.

#include "cashier_page_fixture.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace cashier_testing;

namespace {

class CashierCategoriesTest : public CashierTest {
protected:
    // "before" and "after": the hints shown at the row's two ends.
    QString hints() const {
        ShellWindow::settle();
        QStringList shown;
        for (const char* side : {"before", "after"}) {
            QWidget* hint = named<QWidget>(QStringLiteral("cashier-categories-") + QString::fromLatin1(side));
            if (hint && hint->isVisibleTo(&window->window)) {
                shown << QString::fromLatin1(side);
            }
        }
        return shown.join(',');
    }
};

} // namespace

TEST_F(CashierCategoriesTest, ARowTooNarrowShowsThatMoreFollowAndItsArrowsMoveIt) {
    StoreViewModel* vm = experienceStore();
    openCashier(vm, {1440, 900});
    EXPECT_EQ(hints(), QString()) << "every chip fits";

    window->resize({760, 600});
    auto* row = named<QScrollArea>(QStringLiteral("cashier-categories"));
    ASSERT_NE(row, nullptr);
    QScrollBar* bar = row->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the chips do not fit at 760 wide";
    EXPECT_EQ(hints(), QStringLiteral("after"));

    click(named<QAbstractButton>(QStringLiteral("cashier-categories-after")));
    EXPECT_GT(bar->value(), 0);
    while (bar->value() < bar->maximum()) {
        const int before = bar->value();
        click(named<QAbstractButton>(QStringLiteral("cashier-categories-after")));
        ASSERT_GT(bar->value(), before);
    }
    EXPECT_EQ(hints(), QStringLiteral("before"));
    click(named<QAbstractButton>(QStringLiteral("cashier-categories-before")));
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(hints(), bar->value() > 0 ? QStringLiteral("before,after") : QStringLiteral("after"));

    window->resize({1440, 900});
    EXPECT_EQ(hints(), QString());
}
