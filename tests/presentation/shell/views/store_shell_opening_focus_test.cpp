// Where the focus is as a module's page opens, and that it shows before any Tab: the page's first
// field or list, else the page's own entry in the rail; a list read after the page opened takes
// the focus when it shows; a stop the focus reaches from outside its page's scroll area is brought
// into view.

#include "shell_fixture.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/nav_entry_button.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

using namespace shell_testing;

namespace {

class OpeningFocusTest : public ShellTest {
protected:
    StoreShell* shell() const { return window->shell; }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static std::string nameOf(const QWidget* widget) {
        return widget ? widget->objectName().toStdString() : std::string("(nothing)");
    }

    // Opens `module` as a click on the rail would: no Tab has been pressed in the window yet.
    void go(ModuleKey module) {
        window->window.setAttribute(Qt::WA_KeyboardFocusChange, false);
        shell()->navigate(module);
        ShellWindow::settle();
    }
};

} // namespace

TEST_F(OpeningFocusTest, APageOpensOnItsFirstFieldOrListElseOnItsRailEntryWithItsRingShowing) {
    open(experienceStore());
    const std::vector<std::pair<ModuleKey, const char*>> cases = {
        {ModuleKey::reception, "reception-day"},     // the day shown is its field
        {ModuleKey::appointments, "reception-day"},
        {ModuleKey::team, "desktop-nav-team"},       // a page to read: nothing in it takes the focus
        {ModuleKey::boarding, "desktop-nav-boarding"},
        {ModuleKey::reports, "desktop-nav-reports"},
    };
    for (const auto& [module, expected] : cases) {
        go(module);
        EXPECT_EQ(nameOf(focused()), expected) << name(module).toStdString();
        EXPECT_TRUE(focused() && Brand::showsFocusRing(focused())) << name(module).toStdString();
    }
}

TEST_F(OpeningFocusTest, AListShownAfterThePageOpenedTakesTheFocusUnlessTheUserMovedItFirst) {
    open(experienceStore());
    for (const auto& [module, movedFirst] : {std::pair{ModuleKey::team, false}, std::pair{ModuleKey::boarding, true}}) {
        go(module);
        ASSERT_EQ(focused(), shell()->rail()->entry(module));
        if (movedFirst) {
            press(Qt::Key_Tab);
        }
        QWidget* before = focused();
        // The page's list arrives.
        QWidget* page = shell()->workspace()->currentPage();
        auto* list = new QListWidget(page);
        list->addItems({QStringLiteral("韩景明"), QStringLiteral("叶青岚")});
        page->layout()->addWidget(list);
        ShellWindow::settle();
        EXPECT_EQ(focused(), movedFirst ? before : list) << movedFirst;
    }
}

// Tab from the rail into a page scrolled to its end: the page's first stop, at its top, comes into
// view with its ring.
TEST_F(OpeningFocusTest, TabFromTheShellIntoAScrolledPageBringsTheStopIntoView) {
    open(experienceStore(), {760, 600});
    go(ModuleKey::reception);
    auto* booking = window->part(QStringLiteral("reception-new-booking"));
    ASSERT_NE(booking, nullptr);
    QScrollArea* scroll = nullptr;
    for (QWidget* above = booking->parentWidget(); above && !scroll; above = above->parentWidget()) {
        scroll = qobject_cast<QScrollArea*>(above);
    }
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shell()->rail()->toggleButton()->setFocus(Qt::TabFocusReason); // the shell's last stop
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), booking);
    EXPECT_TRUE(kit_testing::shownWhole(booking));
}
