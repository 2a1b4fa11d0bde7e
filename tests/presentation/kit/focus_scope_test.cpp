// The focus scope a page stands in: when the page greys, hides or builds again the control with
// the focus, the focus neither falls out of the page nor lands on a control that decides.

#include "kit_fixture.h"
#include "shell_stand_in.h"

#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/sheet_dialog.h"

#include "support/run_task.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using testing_support::spinUntil;

namespace {

// A page with a reason field, a list and a row of actions, two of which decide.
struct Page {
    QWidget* widget = nullptr;
    QLineEdit* reason = nullptr;
    QListWidget* list = nullptr;
    QWidget* row = nullptr;
    QStringList* pressed = nullptr;

    ActionButton* button(const QString& name) const { return widget->findChild<ActionButton*>(name); }
    ActionButton* addButton(const QString& name, bool decidesIt, ActionStyle style = ActionStyle::secondary) const {
        auto* button = new ActionButton(name, [pressed = pressed, name] { pressed->append(name); }, style, row);
        button->setObjectName(name);
        if (decidesIt) {
            setDecides(button);
        }
        row->layout()->addWidget(button);
        button->show();
        return button;
    }
    void clearRow() const {
        for (ActionButton* button : row->findChildren<ActionButton*>()) {
            delete button;
        }
    }
};

class KitFocusScope : public kit_testing::ThemedTest {
protected:
    void SetUp() override {
        ThemedTest::SetUp();
        page.pressed = &pressed;
        page.widget = new QWidget;
        page.widget->setObjectName(QStringLiteral("page"));
        auto* column = new QVBoxLayout(page.widget);
        page.reason = new QLineEdit(page.widget);
        page.reason->setObjectName(QStringLiteral("reason"));
        column->addWidget(page.reason);
        page.list = new QListWidget(page.widget);
        page.list->setObjectName(QStringLiteral("list"));
        page.list->addItems({QStringLiteral("3201"), QStringLiteral("3202")});
        column->addWidget(page.list);
        page.row = new QWidget(page.widget);
        new QHBoxLayout(page.row);
        column->addWidget(page.row);
        page.addButton(QStringLiteral("refresh"), false);
        page.addButton(QStringLiteral("next-action"), true, ActionStyle::primary);
        page.addButton(QStringLiteral("approve"), true, ActionStyle::primary);
        page.addButton(QStringLiteral("back"), false);
        window = std::make_unique<QWidget>();
        window->resize(1080, 760);
        shell.emplace(window.get());
        shell->pageColumn()->addWidget(page.widget);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        shell.reset();
        ThemedTest::TearDown();
    }

    static std::string focusedName() {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName().toStdString() : std::string("(nothing)");
    }

    std::unique_ptr<QWidget> window;
    std::optional<kit_testing::ShellStandIn> shell;
    Page page;
    QStringList pressed;
};

} // namespace

TEST_F(KitFocusScope, TheFocusWaitsInThePageAndGoesBackOrToTheNearestControlThatDoesNotDecide) {
    struct Case {
        const char* what;
        const char* from;
        std::function<void(Page&)> change;
        const char* to;
    };
    const QList<Case> cases{
        {"greyed for its request, then back", "refresh",
         [](Page& p) {
             p.button(QStringLiteral("refresh"))->setEnabled(false);
             kit_testing::settle();
             p.button(QStringLiteral("refresh"))->setEnabled(true);
         },
         "refresh"},
        {"a list greyed while it loads, then back", "list",
         [](Page& p) {
             p.list->setEnabled(false);
             kit_testing::settle();
             p.list->setEnabled(true);
         },
         "list"},
        {"a decision greyed for its reply: the field filled next, not the decision", "next-action",
         [](Page& p) {
             p.button(QStringLiteral("next-action"))->setEnabled(false);
             kit_testing::settle();
             p.button(QStringLiteral("next-action"))->setEnabled(true);
         },
         "reason"},
        {"the actions built again after a decision, a decision in its place", "next-action",
         [](Page& p) {
             p.clearRow();
             kit_testing::settle();
             p.addButton(QStringLiteral("approve"), true, ActionStyle::primary);
             p.addButton(QStringLiteral("reject"), false, ActionStyle::danger);
             p.addButton(QStringLiteral("back"), false);
         },
         "reason"},
        {"built again under its name", "refresh",
         [](Page& p) {
             delete p.button(QStringLiteral("refresh"));
             p.addButton(QStringLiteral("refresh"), false);
         },
         "refresh"},
        {"hidden by a new layout: the nearest control that does not decide", "refresh",
         [](Page& p) { p.button(QStringLiteral("refresh"))->hide(); }, "list"},
        {"greyed for good, the page answered without it", "back",
         [](Page& p) {
             p.button(QStringLiteral("back"))->setEnabled(false);
             p.button(QStringLiteral("refresh"))->setEnabled(false);
             kit_testing::settle();
             p.button(QStringLiteral("refresh"))->setEnabled(true);
         },
         "refresh"},
        // An overlay covers the page while its data is read again: Qt drops the focus of a
        // disabled page.
        {"the page covered while it reads again, then back", "refresh",
         [this](Page&) {
             shell->scope()->setEnabled(false);
             kit_testing::settle();
             shell->scope()->setEnabled(true);
         },
         "refresh"},
        {"the page covered while its actions are built again", "refresh",
         [this](Page& p) {
             shell->scope()->setEnabled(false);
             kit_testing::settle();
             p.clearRow();
             p.addButton(QStringLiteral("refresh"), false);
             shell->scope()->setEnabled(true);
         },
         "refresh"},
        {"the page covered after a decision", "next-action",
         [this](Page&) {
             shell->scope()->setEnabled(false);
             kit_testing::settle();
             shell->scope()->setEnabled(true);
         },
         "reason"},
        {"moved by the user meanwhile", "refresh",
         [](Page& p) {
             p.button(QStringLiteral("refresh"))->setEnabled(false);
             kit_testing::settle();
             p.reason->setFocus(Qt::MouseFocusReason);
             p.button(QStringLiteral("refresh"))->setEnabled(true);
         },
         "reason"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* from = page.widget->findChild<QWidget*>(QString::fromLatin1(c.from));
        ASSERT_NE(from, nullptr);
        from->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focusedName(), c.from);
        c.change(page);
        kit_testing::settle();
        EXPECT_EQ(focusedName(), c.to);
        EXPECT_FALSE(shell->scope()->holds());
        // One more Enter neither decides nor leaves the page.
        pressed.clear();
        kit_testing::enterAt(0);
        kit_testing::settle();
        EXPECT_FALSE(pressed.contains(QStringLiteral("next-action")) || pressed.contains(QStringLiteral("approve")))
            << pressed.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(shell->searchPresses(), 0);
        // The next case starts from the whole row.
        page.clearRow();
        page.addButton(QStringLiteral("refresh"), false);
        page.addButton(QStringLiteral("next-action"), true, ActionStyle::primary);
        page.addButton(QStringLiteral("approve"), true, ActionStyle::primary);
        page.addButton(QStringLiteral("back"), false);
        kit_testing::settle();
    }
}

// A page shown again gives the focus back where the user left it, unless that control decides:
// then to its nearest control by the same rule.
TEST_F(KitFocusScope, APageShownAgainNeverGivesTheFocusBackToAControlThatDecides) {
    FocusScope* scope = shell->scope();
    EXPECT_EQ(scope->placeOnReturn(page.button(QStringLiteral("back"))), page.button(QStringLiteral("back")));
    EXPECT_EQ(scope->placeOnReturn(page.button(QStringLiteral("approve"))), page.reason);
    auto* danger = page.addButton(QStringLiteral("sign-out"), false, ActionStyle::danger);
    EXPECT_EQ(scope->placeOnReturn(danger), page.reason);
    page.reason->hide();
    page.list->hide();
    EXPECT_EQ(scope->placeOnReturn(danger), page.button(QStringLiteral("back")));
    danger->hide();
    EXPECT_EQ(scope->placeOnReturn(danger), nullptr);
}

// While the control's request runs the focus is nowhere to be pressed: not in the shell, not on
// the next button; a Tab from there goes on into the page.
TEST_F(KitFocusScope, WhileItWaitsEnterDoesNothingAndTabEntersThePage) {
    page.button(QStringLiteral("back"))->setFocus(Qt::TabFocusReason);
    page.button(QStringLiteral("back"))->setEnabled(false);
    kit_testing::settle();
    EXPECT_TRUE(shell->scope()->holds());
    EXPECT_EQ(QApplication::focusWidget(), shell->scope());
    kit_testing::enterAt(0);
    kit_testing::settle();
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_EQ(shell->searchPresses(), 0);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    kit_testing::settle();
    EXPECT_EQ(focusedName(), "reason");
    EXPECT_FALSE(shell->scope()->holds());
}

// A page built anew as a whole: its search field; a page hidden with its scope (another module)
// keeps nothing waiting.
TEST_F(KitFocusScope, APageBuiltAgainStartsInItsSearchFieldAndAHiddenScopeHoldsNothing) {
    page.button(QStringLiteral("refresh"))->setFocus(Qt::TabFocusReason);
    delete page.widget;
    auto* rebuilt = new QWidget;
    auto* column = new QVBoxLayout(rebuilt);
    auto* approve = new ActionButton(QStringLiteral("approve"), [] {}, ActionStyle::primary, rebuilt);
    setDecides(approve);
    column->addWidget(approve);
    auto* search = new SearchField(QStringLiteral("搜索"), {}, {}, nullptr, rebuilt);
    column->addWidget(search);
    shell->scope()->layout()->addWidget(rebuilt);
    kit_testing::settle();
    EXPECT_EQ(QApplication::focusWidget(), search->lineEdit());

    shell->scope()->hide();
    kit_testing::settle();
    EXPECT_FALSE(shell->scope()->holds());
    EXPECT_FALSE(shell->scope()->isAncestorOf(QApplication::focusWidget()));
}

// A page's way forward (setWayForward) takes the focus from a control that does not come back,
// before the nearest: while it is greyed (the page's request runs) the focus waits for it.
// A control that decides is never the way.
TEST_F(KitFocusScope, AControlGoneForGoodHandsTheFocusToThePagesWayForwardOnceItIsEnabled) {
    ActionButton* back = page.button(QStringLiteral("back"));
    setWayForward(back);
    setWayForward(page.button(QStringLiteral("approve")));
    back->setEnabled(false);
    page.button(QStringLiteral("refresh"))->setFocus(Qt::TabFocusReason);
    page.button(QStringLiteral("refresh"))->hide();
    kit_testing::settle();
    EXPECT_TRUE(shell->scope()->holds()) << focusedName();
    back->setEnabled(true);
    kit_testing::settle();
    EXPECT_EQ(focusedName(), "back");

    // No longer the way forward: the nearest again.
    setWayForward(back, false);
    back->setFocus(Qt::TabFocusReason);
    back->hide();
    kit_testing::settle();
    EXPECT_EQ(focusedName(), "list");
}

// A page that changes its layout (LayoutChange): a control the new layout leaves out hands the
// focus to its counterpart there (the shown control of its name), else to where the page starts
// (its search field, else its first field), not to the neighbour it had in the old layout.
TEST_F(KitFocusScope, AControlALayoutChangeTakesAwayGoesToItsCounterpartElseWhereThePageStarts) {
    // The narrow layout's own 'back', at the top of the page (far from the list), hidden until
    // the change.
    ActionButton* wideBack = page.button(QStringLiteral("back"));
    auto* narrowBack = new ActionButton(QStringLiteral("back"), [] {}, ActionStyle::secondary, page.widget);
    narrowBack->setObjectName(QStringLiteral("back"));
    static_cast<QVBoxLayout*>(page.widget->layout())->insertWidget(0, narrowBack);
    narrowBack->hide();
    wideBack->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), wideBack);
    {
        const LayoutChange change(page.widget);
        page.row->hide();
        narrowBack->show();
    }
    kit_testing::settle();
    EXPECT_EQ(QApplication::focusWidget(), narrowBack);

    // Without a counterpart: where the page starts, not the list beside it.
    page.row->show();
    delete narrowBack;
    page.button(QStringLiteral("refresh"))->setFocus(Qt::TabFocusReason);
    {
        const LayoutChange change(page.widget);
        page.button(QStringLiteral("refresh"))->hide();
    }
    kit_testing::settle();
    EXPECT_EQ(focusedName(), "reason");
}

// A control greyed while its flow readies a sheet (a print asks for its printers first) had the
// focus waiting on the page when the sheet opened: Esc on the sheet gives the focus back to that
// control, not to the page's empty scope, whether it came back before the sheet opened or only
// after it closed.
TEST_F(KitFocusScope, ASheetReadiedWhileItsOpenerWasGreyedGivesTheFocusBackToTheOpener) {
    for (const bool backBeforeTheSheet : {true, false}) {
        SCOPED_TRACE(backBeforeTheSheet ? "back before the sheet opened" : "back after it closed");
        ActionButton* opener = page.button(QStringLiteral("refresh"));
        opener->setFocus(Qt::TabFocusReason);
        opener->setEnabled(false);
        kit_testing::settle();
        ASSERT_TRUE(shell->scope()->holds());
        if (backBeforeTheSheet) {
            opener->setEnabled(true); // the reply, and in the same turn the sheet
        }
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("sheet-field"));
        QCoro::Task<std::optional<QVariant>> showing = sheetDialog(page.widget, field, QStringLiteral("补打小票"));
        kit_testing::settle();
        ASSERT_EQ(focusedName(), "sheet-field");
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        kit_testing::settle();
        ASSERT_FALSE(SheetHost::isSheetOpen(page.widget));
        opener->setEnabled(true);
        kit_testing::settle();
        EXPECT_EQ(focusedName(), "refresh");
        EXPECT_FALSE(shell->scope()->holds());
    }
}
