// The kit's focus ring where Qt's own mark is faint: the current tab of a tab bar, in both looks.

#include "kit_fixture.h"

#include "presentation/shared/kit/tab_bar_look.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using kit_testing::galleryPath;
using kit_testing::showsRing;

namespace {

class KitFocusRing : public kit_testing::ThemedTest {};

} // namespace

// Tab from a field onto each look of tab bar: the current tab wears the ring, whole, though the
// page measured the bars before the style sheet applied to them (the tabs' padding came later).
TEST_F(KitFocusRing, TheCurrentTabWearsTheRing) {
    QWidget page;
    page.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&page);
    auto* field = new QLineEdit(&page);
    column->addWidget(field);
    QList<QTabBar*> bars;
    for (const int look : {0, 1}) {
        auto* bar = new QTabBar(&page);
        look == 0 ? KitTabs::chips(bar) : KitTabs::underlined(bar);
        for (const char* title : {"门店订单", "原单收款", "平台订单"}) {
            bar->addTab(QString::fromUtf8(title));
        }
        bar->setCurrentIndex(1);
        column->addWidget(bar);
        bars << bar;
    }
    column->addStretch(1);
    (void)page.sizeHint(); // as a page measures itself while it is built
    page.resize(520, 260);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();
    field->setFocus();
    kit_testing::settle();

    for (QTabBar* bar : bars) {
        const QImage without = bar->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        kit_testing::settle();
        ASSERT_TRUE(bar->hasFocus()) << QApplication::focusWidget()->metaObject()->className();
        const QImage with = bar->grab().toImage();
        const QString name = bar == bars.first() ? QStringLiteral("chips") : QStringLiteral("underlined");
        EXPECT_GE(bar->height(), bar->tabRect(bar->currentIndex()).height()) << name.toStdString();
        EXPECT_TRUE(showsRing(with, without)) << name.toStdString();
        EXPECT_TRUE(page.grab().save(galleryPath(QStringLiteral("kit-tab-bar-ring-") + name)));
    }
}
