// The navigation parts on their own: the rail's two forms, the warehouse entry, and the bottom
// bar's selection.

#include "shell_fixture.h"

#include "presentation/kit/window_keys.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/nav_entry_button.h"
#include "presentation/shell/views/store_navigation.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace shell_testing;

namespace {

// Exercises the navigation widgets directly, with no shell or view model behind them. The
// callbacks passed in only append to local lists or raise counters, so a check reads either a
// widget's own state or exactly what it reported. Tests that depend on geometry size the widget by
// hand, show it and call ShellWindow::settle() before measuring, because layouts and deferred
// deletions are queued. The fixture adds nothing to the themed base, and each test builds its own
// widgets on the stack, so no state passes between tests.
class StoreNavigationTest : public kit_testing::ThemedTest {};

} // namespace

TEST_F(StoreNavigationTest, TheRailStartsCollapsedAndItsToggleExpandsIt) {
    QList<ModuleKey> chosen;
    int searches = 0;
    DesktopStoreNavigation rail(ModuleKey::orders, [&chosen](ModuleKey module) { chosen << module; },
                                [&searches] { ++searches; }, false);
    rail.resize(rail.sizeHint().width(), 800);
    rail.show();
    ShellWindow::settle();
    // The width comes from the named inner widget, not the rail, whose own size the test has just
    // set by hand.
    EXPECT_EQ(rail.findChild<QWidget*>(QStringLiteral("store-navigation-width"))->width(), 64);
    EXPECT_TRUE(rail.groupLabels().isEmpty());
    EXPECT_EQ(rail.toggleButton()->toolTip(), StoreNavigationText::kExpand);
    EXPECT_EQ(rail.searchButton()->toolTip(), StoreNavigationText::kSearch);
    // Collapsed, the rail has no group labels, and an entry's tooltip carries the module's title.
    EXPECT_EQ(rail.entry(ModuleKey::cashier)->toolTip(), title(ModuleKey::cashier));
    EXPECT_TRUE(rail.entry(ModuleKey::orders)->isSelected());

    rail.toggleButton()->click();
    ShellWindow::settle();
    EXPECT_EQ(rail.findChild<QWidget*>(QStringLiteral("store-navigation-width"))->width(), 192);
    EXPECT_EQ(rail.groupLabels(), (QStringList{kStoreBusinessGroup, kOperationsGroup}));
    EXPECT_EQ(rail.toggleButton()->toolTip(), StoreNavigationText::kCollapse);
    // The entry is looked up again after the toggle, so the check holds whether or not the toggle
    // rebuilds the entries.
    EXPECT_TRUE(rail.entry(ModuleKey::orders)->isSelected()) << "the selection survives the toggle";

    rail.entry(ModuleKey::orders)->click(); // the current one too
    rail.searchButton()->click();
    // The exact list also shows that building and toggling the rail reported no choice, since
    // either would add an element.
    EXPECT_EQ(chosen, QList<ModuleKey>{ModuleKey::orders});
    EXPECT_EQ(searches, 1);
}

TEST_F(StoreNavigationTest, TheWarehouseIsOfferedOnlyWithItsViewModel) {
    for (bool showWarehouse : {false, true}) {
        // Nothing is clicked in this test, so the callbacks can stay empty.
        DesktopStoreNavigation rail(ModuleKey::cashier, {}, {}, showWarehouse);
        StoreMenuDrawer drawer(300, showWarehouse, ModuleKey::cashier, QStringLiteral("店"), QStringLiteral("林晓"),
                               QStringLiteral("门店员工"), {}, {});
        EXPECT_EQ(rail.entry(ModuleKey::warehouse) != nullptr, showWarehouse);
        EXPECT_EQ(drawer.row(ModuleKey::warehouse) != nullptr, showWarehouse);
        // The settings row is there in both passes, which shows that a null warehouse row is not
        // just an empty drawer.
        EXPECT_NE(drawer.row(ModuleKey::settings), nullptr);
    }
    DesktopStoreNavigation rail(ModuleKey::cashier, {}, {}, false);
    // There is no settle() after the setter, so the new entry must exist as soon as the call
    // returns.
    rail.setShowWarehouse(true);
    EXPECT_NE(rail.entry(ModuleKey::warehouse), nullptr);
}

TEST_F(StoreNavigationTest, TheBottomBarSelectsMoreForModulesOffTheBar) {
    QList<ModuleKey> chosen;
    int more = 0;
    StoreMobileNavigation bar(ModuleKey::customers, [&chosen](ModuleKey module) { chosen << module; },
                              [&more] { ++more; });
    // Collects the labels of all selected destinations, so a bar with two selected, or none, fails
    // the comparison as well.
    auto selectedOf = [&bar] {
        QStringList names;
        for (detail::MobileDestination* entry : bar.destinations()) {
            if (entry->isSelected()) {
                names << entry->label();
            }
        }
        return names;
    };
    EXPECT_EQ(selectedOf(), QStringList{QStringLiteral("会员")});
    // Orders has no destination of its own on the bar, so the selection falls to the last resort,
    // the "更多" entry.
    bar.setSelected(ModuleKey::orders);
    EXPECT_EQ(selectedOf(), QStringList{QStringLiteral("更多")});
    for (detail::MobileDestination* entry : bar.destinations()) {
        EXPECT_EQ(entry->accessibleName(), entry->label());
        entry->click();
    }
    // Clicking through the whole bar yields four modules in bar order; the "更多" click goes to its
    // own callback and adds nothing here.
    EXPECT_EQ(chosen, (QList<ModuleKey>{ModuleKey::cashier, ModuleKey::reception, ModuleKey::appointments,
                                        ModuleKey::customers}));
    EXPECT_EQ(more, 1);
}

// A rail lower than its list keeps the current module in view: when the module changes, when
// the window is made lower, and after the rail is expanded or collapsed.
TEST_F(StoreNavigationTest, TheCurrentModuleIsScrolledIntoView) {
    DesktopStoreNavigation rail(ModuleKey::cashier, {}, {}, true);
    rail.resize(rail.sizeHint().width(), 760);
    rail.show();
    ShellWindow::settle();
    const auto inView = [&rail](ModuleKey module) {
        ShellWindow::settle();
        NavEntryButton* entry = rail.entry(module);
        // Three steps up from an entry: the list widget, the viewport, the scroll area. If the
        // nesting changes, the cast gives null and the entry counts as not in view.
        auto* scroll = entry ? qobject_cast<QScrollArea*>(entry->parentWidget()->parentWidget()->parentWidget()) : nullptr;
        if (!scroll) {
            return false;
        }
        // In viewport coordinates a scrolled-off entry lies above 0 or below the height;
        // contains() wants the whole box, so a partly cut entry fails too.
        const QRect box(entry->mapTo(scroll->viewport(), QPoint(0, 0)), entry->size());
        return scroll->viewport()->rect().contains(box);
    };
    ASSERT_TRUE(inView(ModuleKey::cashier));
    // Were settings already in view at this height, the checks below would pass without any
    // scrolling.
    ASSERT_FALSE(inView(ModuleKey::settings)) << "the list is longer than the rail";

    rail.setSelected(ModuleKey::settings);
    EXPECT_TRUE(inView(ModuleKey::settings));
    rail.setSelected(ModuleKey::cashier);
    EXPECT_TRUE(inView(ModuleKey::cashier));

    rail.setSelected(ModuleKey::warehouse);
    // The selection does not change here, so the resize alone has to bring the warehouse entry
    // back into view.
    rail.resize(rail.width(), 480);
    EXPECT_TRUE(inView(ModuleKey::warehouse));
    rail.toggleButton()->click();
    EXPECT_TRUE(inView(ModuleKey::warehouse)) << "expanded";
    rail.resize(rail.width(), 360);
    EXPECT_TRUE(inView(ModuleKey::warehouse));
}

// A rail lower than its list scrolls by whole rows, collapsed and expanded, as high as in the
// smallest window (760 x 600) and lower: after the lowest module is chosen, after a wheel notch
// and after the scroll bar is let go mid-row, the first row showing starts at the list's top
// edge, and the chosen entry shows whole.
TEST_F(StoreNavigationTest, TheRailScrollsByWholeRows) {
    for (const bool expanded : {false, true}) {
        for (const int height : {554, 400}) {
            SCOPED_TRACE((expanded ? "expanded, " : "collapsed, ") + std::to_string(height) + " high");
            DesktopStoreNavigation rail(ModuleKey::cashier, {}, {}, true);
            // Toggled before the size hint is read, so the rail gets the width of the form under
            // test.
            if (expanded) {
                rail.toggleButton()->click();
            }
            rail.resize(rail.sizeHint().width(), height);
            rail.show();
            ShellWindow::settle();
            auto* scroll = rail.findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            QScrollBar* bar = scroll->verticalScrollBar();
            // How far the first row showing is cut by the top edge (0: it starts there).
            const auto firstRowCut = [&] {
                ShellWindow::settle();
                for (QWidget* row : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    const bool isRow = qobject_cast<NavEntryButton*>(row) || qobject_cast<QLabel*>(row);
                    // bottom() is the row's last pixel. A row at y 40 and 40 high ends at 79, so
                    // with the bar at 60 it is the first one showing and the cut is 60 - 40 = 20.
                    // The first match in child order is taken, which counts on rows being created
                    // from top to bottom.
                    if (isRow && row->isVisible() && row->geometry().bottom() >= bar->value()) {
                        return bar->value() - row->y();
                    }
                }
                // No row found must not look like a clean edge, so the result is not 0.
                return -1;
            };
            const auto whole = [&](ModuleKey module) {
                NavEntryButton* entry = rail.entry(module);
                return scroll->viewport()->rect().contains(QRect(entry->mapTo(scroll->viewport(), QPoint(0, 0)), entry->size()));
            };

            rail.setSelected(ModuleKey::warehouse);
            ShellWindow::settle();
            ASSERT_GT(bar->value(), 0) << "the list is longer than the rail";
            EXPECT_EQ(firstRowCut(), 0) << "scrolled to " << bar->value();
            EXPECT_TRUE(whole(ModuleKey::warehouse));

            const QPointF at(scroll->viewport()->width() / 2.0, 40);
            // An angle delta of 120 is one notch of a usual wheel. It is positive, so it scrolls
            // up, the way that has room after the jump to the lowest module.
            QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
            EXPECT_EQ(firstRowCut(), 0) << "after a wheel notch, at " << bar->value();

            bar->setSliderDown(true);
            // With the slider held down, moving by 13 leaves the row edge as a mouse drag would;
            // letting go is the step that must restore it.
            bar->setValue(bar->value() - 13);
            bar->setSliderDown(false);
            EXPECT_EQ(firstRowCut(), 0) << "after a drag, at " << bar->value();

            rail.setSelected(ModuleKey::cashier);
            // Read without settling first, so choosing the top module must move the bar at once.
            EXPECT_EQ(bar->value(), 0);
            EXPECT_TRUE(whole(ModuleKey::cashier));
        }
    }
}

// A rail entry (or an entry of the bottom bar, the rail of a narrow window) reached by Tab opens
// its module on Enter (Return or the keypad's) as on Space: one press, one choice; a scanner's CR
// LF, one choice too.
TEST_F(StoreNavigationTest, EnterOnARailEntryChoosesItsModuleOnce) {
    QList<ModuleKey> chosen;
    // The rail and the bar report to one list, so a second choice from either shows up as an extra
    // element.
    const auto choose = [&chosen](ModuleKey module) { chosen << module; };
    DesktopStoreNavigation rail(ModuleKey::cashier, choose, {}, false);
    rail.resize(rail.sizeHint().width(), 800);
    StoreMobileNavigation bar(ModuleKey::cashier, choose, [] {});
    bar.resize(400, bar.sizeHint().height());
    QAbstractButton* customersOnTheBar = nullptr;
    for (detail::MobileDestination* entry : bar.destinations()) {
        if (entry->label() == QStringLiteral("会员")) {
            customersOnTheBar = entry;
        }
    }
    ASSERT_NE(customersOnTheBar, nullptr);
    kit_testing::ManualSteadyClock clock;
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"Return", [&] { kit_testing::personKey(clock, Qt::Key_Return); }},
        {"keypad Enter", [&] { kit_testing::personKey(clock, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Space", [&] { kit_testing::personKey(clock, Qt::Key_Space); }},
        {"a scanner's CR LF", [&] { kit_testing::crLf(clock); }},
    };
    const std::tuple<const char*, QWidget*, QAbstractButton*, ModuleKey> entries[] = {
        {"the rail", &rail, rail.entry(ModuleKey::orders), ModuleKey::orders},
        {"the bottom bar", &bar, customersOnTheBar, ModuleKey::customers},
    };
    for (const auto& [where, window, entry, module] : entries) {
        SCOPED_TRACE(where);
        // Focus and key presses need an active window. Each window is shown only for its own turn
        // and hidden afterwards, so the two never compete.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (const auto& [name, press] : presses) {
            SCOPED_TRACE(name);
            chosen.clear();
            entry->setFocus(Qt::TabFocusReason);
            // Time moves on before each press, which sets it apart from the one before.
            clock.advance(1000);
            press();
            ShellWindow::settle();
            // The list was cleared before the press, so exactly one element is expected, also for
            // the CR LF pair.
            EXPECT_EQ(chosen, QList<ModuleKey>{module});
        }
        window->hide();
    }
}
