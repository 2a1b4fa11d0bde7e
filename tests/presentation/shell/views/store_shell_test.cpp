// The store shell as a widget: layouts and kept pages, page choice, overlay, shortcuts through the
// one dispatcher, refresh, the store switch and the sign-out from the failure state.

#include "shell_fixture.h"

#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/management/views/reports_page.h"
#include "presentation/reception/views/reception_page.h"
#include "presentation/shell/views/module_placeholder_page.h"
#include "presentation/shell/views/nav_entry_button.h"
#include "presentation/shell/views/shortcut_dispatcher.h"
#include "presentation/shell/views/store_navigation.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "support/task_log.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTextDocument>

using namespace shell_testing;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// A line edit as X11's key bindings make it: it claims Ctrl+K (delete to the end of the line)
// before any shortcut sees it. The offscreen platform binds nothing to Ctrl+K.
class GreedyField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Qt offers a key to the focused widget as a ShortcutOverride before it tries any shortcut.
    // Accepting that event makes Qt deliver an ordinary key press instead, so a plain QShortcut on
    // Ctrl+K would never fire while this field has the focus.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && isCtrlK(event)) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    // Cuts the text at the cursor, so a key that slips through leaves a trace: "abc" with the
    // cursor at 1 becomes "a". The Ctrl+K test relies on this.
    void keyPressEvent(QKeyEvent* event) override {
        if (isCtrlK(event)) {
            setText(text().left(cursorPosition()));
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    // The cast holds only for key events. event() therefore tests the type first, and Qt sends
    // ShortcutOverride as a QKeyEvent. The modifiers must be Ctrl alone.
    static bool isCtrlK(QEvent* event) {
        auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == Qt::Key_K && key->modifiers() == Qt::ControlModifier;
    }
};

// Opens a StoreShell in a window on an experience or live view model, then acts on it as a user
// would, through clicks on named parts and through keys. The accessors read the shell from the
// current window each time, so they stay right when a test opens a second one.
class StoreShellTest : public ShellTest {
protected:
    StoreShell* shell() const { return window->shell; }
    detail::WorkspacePages* pages() const { return shell()->workspace(); }

    // Without a type given it looks for a button, which is what click needs. Null tells that the
    // part does not exist, and several tests check just that.
    template <typename T = QAbstractButton>
    T* part(const QString& name) const {
        return window->part<T>(name);
    }

    // A missing button ends this helper but not the test that called it, which runs on with the
    // failure recorded. The settling afterwards lets the shell react before the next check.
    void click(const QString& name) {
        auto* button = part(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        ShellWindow::settle();
    }

    // A text field on the current page, focused.
    QLineEdit* fieldOnCurrentPage() {
        QWidget* page = pages()->currentPage();
        auto* field = new GreedyField(page);
        // The page must have a layout. The page is the field's parent, so the field is destroyed
        // along with it.
        page->layout()->addWidget(field);
        // Shown before the focus is asked for, as a hidden widget cannot take it.
        field->show();
        field->setFocus();
        ShellWindow::settle();
        return field;
    }
};

} // namespace

TEST_F(StoreShellTest, TabFollowsTheScreenThroughAPartThatThePageMadeLater) {
    open(experienceStore(), {1440, 900});
    // A part of the current page rebuilt after it was made: its fields are made in the reverse of
    // their places, and laid into a grid out of row order.
    QWidget* page = pages()->currentPage();
    auto* part = new QWidget;
    auto* grid = new QGridLayout(part);
    QList<QLineEdit*> fields;
    // Fields are made as rebuilt-3, 2, 1, 0, yet each is put in front of the list, so fields[n] is
    // rebuilt-n. Qt's own tab chain follows the order of creation and would therefore run against
    // the screen.
    for (int i = 0; i < 4; ++i) {
        fields.prepend(new QLineEdit(part));
        fields.first()->setObjectName(QStringLiteral("rebuilt-%1").arg(3 - i));
    }
    // Field n belongs in row n / 2, column n % 2: 0 and 1 on top, 2 and 3 below. They are added as
    // 2, 0, 3, 1, so neither creation nor insertion gives the order expected.
    for (const int at : {2, 0, 3, 1}) {
        grid->addWidget(fields[at], at / 2, at % 2);
    }
    page->layout()->addWidget(part);
    part->show();
    fields[0]->setFocus();
    ShellWindow::settle();

    QStringList reached;
    // The key goes to whichever widget holds the focus at that moment, since each Tab moves it.
    // Three steps from field 0 reach the other three.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(reached, (QStringList{"rebuilt-1", "rebuilt-2", "rebuilt-3"})) << "row by row, left to right";
    // Backwards from rebuilt-3, to show that Shift+Tab follows the same order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("rebuilt-2"));
}

TEST_F(StoreShellTest, CrossingTheCompactThresholdKeepsThePagesAndStartsTheRailCollapsed) {
    StoreViewModel* vm = experienceStore();
    open(vm, {1440, 900});
    ASSERT_NE(shell()->rail(), nullptr);
    EXPECT_EQ(shell()->bottomBar(), nullptr);
    EXPECT_TRUE(part<QWidget>(QStringLiteral("shell-keyboard-help"))->isVisible());
    EXPECT_TRUE(part<QWidget>(QStringLiteral("shell-date"))->isVisible());
    EXPECT_EQ(part<QLabel>(QStringLiteral("shell-date"))->text(), QStringLiteral("2026-03-02"));

    // The rail is expanded by hand first; only then does finding it collapsed after the way back
    // say anything.
    shell()->rail()->toggleButton()->click();
    ASSERT_TRUE(shell()->rail()->isExpanded());
    shell()->rail()->entry(ModuleKey::customers)->click();
    ShellWindow::settle();
    EXPECT_EQ(vm->module(), ModuleKey::customers);
    // Held weakly, so that a page destroyed by the change of layout would read as null instead of
    // dangling.
    QPointer<QWidget> customersPage = pages()->currentPage();
    ASSERT_FALSE(customersPage.isNull());

    // One pixel under the 700 that the desktop layout needs.
    window->resize({699, 900});
    EXPECT_FALSE(shell()->isDesktopLayout());
    EXPECT_EQ(shell()->rail(), nullptr);
    ASSERT_NE(shell()->bottomBar(), nullptr);
    EXPECT_FALSE(part<QWidget>(QStringLiteral("shell-module-header"))->isVisible());
    // The compact layout has no module header, so the subtitle carries the module's title; back on
    // the desktop it returns to the experience text.
    EXPECT_EQ(part<QLabel>(QStringLiteral("shell-subtitle"))->text(), title(ModuleKey::customers));
    EXPECT_EQ(pages()->currentPage(), customersPage.data()) << "the page and its state survive the switch";

    // The rail was gone in between, so this is a new one: it does not take over the expanded
    // state, while the page is still the same object.
    window->resize({1440, 900});
    ASSERT_NE(shell()->rail(), nullptr);
    EXPECT_FALSE(shell()->rail()->isExpanded());
    EXPECT_EQ(shell()->rail()->railWidth(), DesktopStoreNavigation::kCollapsedWidth);
    EXPECT_EQ(pages()->currentPage(), customersPage.data());
    EXPECT_EQ(part<QLabel>(QStringLiteral("shell-subtitle"))->text(), StoreShellText::kExperienceSubtitle);
}

TEST_F(StoreShellTest, LargeTextTakesTheCompactLayoutWithTheDateButNoKeyboardHelp) {
    // Above the limit of 1.5. The window's 1440 x 900 would otherwise give the desktop layout with
    // keyboard help, so the text scale alone causes what follows.
    ScopedTextScale large(1.6);
    open(experienceStore(), {1440, 900});
    EXPECT_FALSE(shell()->isDesktopLayout());
    EXPECT_TRUE(part<QWidget>(QStringLiteral("shell-menu"))->isVisible());
    EXPECT_FALSE(part<QWidget>(QStringLiteral("shell-store-tile"))->isVisible());
    EXPECT_FALSE(part<QWidget>(QStringLiteral("shell-role"))->isVisible());
    EXPECT_TRUE(part<QWidget>(QStringLiteral("shell-date"))->isVisible());
    EXPECT_FALSE(part<QWidget>(QStringLiteral("shell-keyboard-help"))->isVisible());
    EXPECT_TRUE(part<QWidget>(QStringLiteral("shell-experience-banner"))->isVisible());
}

// Compares the page objects of both modes. An experience store keeps each page visited here and
// returns to the same object; a live store drops the cashier on leaving and builds it again.
TEST_F(StoreShellTest, KeptPagesFollowTheMode) {
    StoreViewModel* experience = experienceStore();
    open(experience);
    shell()->navigate(ModuleKey::customers);
    QPointer<QWidget> customers = pages()->currentPage();
    shell()->navigate(ModuleKey::orders);
    EXPECT_FALSE(customers.isNull()) << "kept while the user is elsewhere";
    shell()->navigate(ModuleKey::customers);
    EXPECT_EQ(pages()->currentPage(), customers.data());
    // The cashier is in the list without a call to navigate because the shell opened on it.
    EXPECT_EQ(pages()->keptModules(), (QList<ModuleKey>{ModuleKey::cashier, ModuleKey::customers, ModuleKey::orders}));

    StoreViewModel* live = liveStore();
    // Opens the shell a second time within the test, now on the live view model.
    open(live);
    QPointer<QWidget> cashier = pages()->currentPage();
    shell()->navigate(ModuleKey::orders);
    ShellWindow::settle();
    EXPECT_TRUE(cashier.isNull()) << "a live cashier page is not kept";
    shell()->navigate(ModuleKey::cashier);
    EXPECT_NE(pages()->currentPage(), nullptr);
    // Orders were kept on the way back and the cashier was built anew, so both exist although only
    // the cashier is shown.
    EXPECT_EQ(pages()->builtModules(), (QList<ModuleKey>{ModuleKey::cashier, ModuleKey::orders}));
}

TEST_F(StoreShellTest, UnavailableModulesShowTheirReasonAndLeadToTheSettings) {
    StoreViewModel* vm = liveStore();
    // Navigating before the shell exists makes it open on this module directly, so the first page
    // it builds is already the one under test.
    vm->navigate(ModuleKey::catalog);
    open(vm);
    QWidget* page = pages()->currentPage();
    ASSERT_EQ(page->objectName(), QStringLiteral("shell-unavailable"));
    auto* empty = page->findChild<EmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), StoreShellText::kUnavailableTitle);
    EXPECT_EQ(empty->text(), kCatalogReason);
    click(QStringLiteral("shell-open-settings"));
    EXPECT_EQ(vm->module(), ModuleKey::settings);
    EXPECT_NE(pages()->currentPage()->objectName(), QStringLiteral("shell-unavailable"));

    // Live appointments show their page although their section failed: the reason is on it.
    shell()->navigate(ModuleKey::appointments);
    // The reception page serves the appointments module as well, in a mode of its own. With an
    // appointments view model the shell would choose the workbench instead.
    auto* reception = qobject_cast<ReceptionPage*>(pages()->currentPage());
    ASSERT_TRUE(reception);
    EXPECT_TRUE(reception->appointmentsMode());
    auto* reason = reception->findChild<EmptyState*>(QStringLiteral("appointments-unavailable"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), QStringLiteral("预约读取失败。"));

    // A store view model already on the warehouse module, without a warehouse view model.
    shell()->navigate(ModuleKey::warehouse);
    // The live snapshot has no unavailable entry for the warehouse here, so the choice falls
    // through to the empty page and not to the unavailable one.
    EXPECT_EQ(pages()->currentPage()->objectName(), QStringLiteral("shell-warehouse-empty"));
}

// The module stays the same while a reload changes which page it calls for. The shell has to
// replace the page in place, and whatever was opened over it has to end too.
TEST_F(StoreShellTest, PagesFollowAReloadThatChangesTheirKind) {
    StoreViewModel* vm = liveStore();
    vm->navigate(ModuleKey::catalog);
    open(vm);
    shell()->navigate(ModuleKey::reports);
    EXPECT_TRUE(qobject_cast<ReportsPage*>(pages()->currentPage()));
    // A sheet open over the page goes with it, as the page is replaced.
    auto detail = sheetDialog(pages()->currentPage(), new QLabel(QStringLiteral("明细")), QStringLiteral("经营明细"));
    // Watched weakly, because replacing the page may close the sheet or destroy it; the check
    // below accepts both.
    const QPointer<Sheet> sheet = window->sheet();
    ASSERT_FALSE(sheet.isNull());
    // A copy is changed, so the snapshot from liveSnapshot() stays as it was. The reload then
    // differs from the first load by this single entry.
    auto closed = std::make_shared<StoreSnapshot>(*liveSnapshot());
    closed->unavailable.insert(QStringLiteral("reports"), QStringLiteral("经营数据读取失败。"));
    shop->next = closed;
    runTask(vm->initialize());
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    // The task waiting for the sheet must come to an end and yield no value, as nobody answered; a
    // task left waiting would hold up its caller for good.
    EXPECT_FALSE(runTask(std::move(detail)).has_value());
    ShellWindow::settle();
    ASSERT_EQ(pages()->currentPage()->objectName(), QStringLiteral("shell-unavailable"));
    EXPECT_EQ(pages()->currentPage()->findChild<EmptyState*>()->text(), QStringLiteral("经营数据读取失败。"));
}

TEST_F(StoreShellTest, ModuleHeaderStepsAsideOnlyForThePharmacyDashboard) {
    StoreViewModel* vm = experienceStore();
    open(vm);
    // Fetched once and checked after each navigation: the header is one lasting widget that is
    // hidden and shown, not rebuilt per module.
    auto* header = part<QWidget>(QStringLiteral("shell-module-header"));
    EXPECT_TRUE(header->isVisible());
    shell()->navigate(ModuleKey::pharmacy);
    EXPECT_FALSE(header->isVisible());
    shell()->navigate(ModuleKey::reports);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(part<QLabel>(QStringLiteral("shell-module-title"))->text(), title(ModuleKey::reports));
    EXPECT_EQ(part<BrandArt>(QStringLiteral("shell-module-art"))->name(), QStringLiteral("scenes/operations-idle"));
}

// A window too low for the module header with its picture: the module's title moves into the
// top bar's subtitle and the page takes the height.
TEST_F(StoreShellTest, ALowWindowMovesTheModuleTitleIntoTheTopBar) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::customers);
    open(vm, {1440, 900});
    auto* header = part<QWidget>(QStringLiteral("shell-module-header"));
    auto* subtitle = part<QLabel>(QStringLiteral("shell-subtitle"));
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(subtitle->text(), StoreShellText::kExperienceSubtitle);
    // Measured with the header in place, as the base for the sum after the resize.
    const int tall = pages()->height();

    // 600 is below the 640 the header needs but above the 500 of the desktop layout, so only the
    // header goes and the rail stays.
    window->resize({1440, 600});
    EXPECT_TRUE(shell()->isDesktopLayout());
    EXPECT_FALSE(header->isVisible());
    EXPECT_EQ(subtitle->text(), title(ModuleKey::customers));
    EXPECT_NE(shell()->rail(), nullptr);
    // Heights are right only once the layout has run, so the shell settles before they are
    // compared.
    ShellWindow::settle();
    // The window lost 900 - 600 = 300 and the page gains what the header took. Were the header 100
    // high, the page would end 200 lower than before. A hidden widget keeps its last size, so
    // height() can still be asked.
    EXPECT_EQ(pages()->height(), tall - 300 + header->height()) << "the header's height goes to the page";

    window->resize({1440, 900});
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(subtitle->text(), StoreShellText::kExperienceSubtitle);
}

TEST_F(StoreShellTest, ShortcutsNavigateOnlyWhileNoSheetIsOpen) {
    StoreViewModel* vm = experienceStore();
    open(vm);
    // Keys start from the focused widget, so none of the shortcuts below would mean much if the
    // shell did not hold the focus at the start.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(shell() == focused || shell()->isAncestorOf(focused)) << "the shell takes the focus when shown";

    // Ctrl+6 comes first because the store opens on the cashier, where Ctrl+1 would change nothing
    // and prove nothing. Ctrl+5 comes last and leaves pharmacy shown for the checks after the
    // loop.
    const std::vector<std::pair<Qt::Key, ModuleKey>> digits{
        {Qt::Key_6, ModuleKey::orders},    {Qt::Key_1, ModuleKey::cashier},   {Qt::Key_2, ModuleKey::reception},
        {Qt::Key_3, ModuleKey::appointments}, {Qt::Key_4, ModuleKey::customers}, {Qt::Key_5, ModuleKey::pharmacy},
    };
    for (const auto& [key, module] : digits) {
        press(key, Qt::ControlModifier);
        EXPECT_EQ(vm->module(), module) << name(module).toStdString();
    }
    // Pharmacy is still the module, so a wrongly accepted Ctrl+1 would show as a move to the
    // cashier here and in the next press.
    press(Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(vm->module(), ModuleKey::pharmacy) << "the keypad's 1 is not the main row's";
    press(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(vm->module(), ModuleKey::pharmacy) << "exactly the modifiers shown";

    shell()->showKeyboardHelp();
    ShellWindow::settle();
    ASSERT_NE(window->sheet(), nullptr);
    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(vm->module(), ModuleKey::pharmacy) << "a sheet is above the shell";
    press(Qt::Key_Escape);
    // The sheet does not have to be gone as soon as Esc is pressed, so the test waits for it; the
    // same Ctrl+3 that was ignored then works.
    ASSERT_TRUE(spinUntil([&] { return window->sheet() == nullptr; }));
    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(vm->module(), ModuleKey::appointments);
}

// The shortcut of the module already shown changes nothing: what was typed stays where it was
// typed, and the next key goes there too.
TEST_F(StoreShellTest, TheShortcutOfTheModuleShownLeavesTheFocusWhereItIs) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::orders);
    open(vm);
    QLineEdit* field = fieldOnCurrentPage();
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field, QStringLiteral("ab"));
    // Ctrl+6 belongs to orders, the module already open.
    press(Qt::Key_6, Qt::ControlModifier);
    ShellWindow::settle();
    EXPECT_EQ(vm->module(), ModuleKey::orders);
    EXPECT_TRUE(field->hasFocus());
    // Sent to the focus widget and not to the field, so a focus that had moved would leave "ab"
    // behind.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

TEST_F(StoreShellTest, CtrlKOpensTheModuleSearchFromInsideATextField) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::orders);
    open(vm);
    QLineEdit* field = fieldOnCurrentPage();
    QTest::keyClicks(field, QStringLiteral("abc"));
    // Puts the cursor between "a" and "b", so that a deletion to the end of the line would leave
    // only "a" and could not go unnoticed.
    field->setCursorPosition(1);
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abc")) << "the field did not delete to the end of the line";
    Sheet* sheet = window->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), StoreNavigationText::kSearchTitle);

    auto* input = sheet->findChild<QLineEdit*>(QStringLiteral("module-search-input"));
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->hasFocus());
    // The blanks around the word are part of the check: the search cuts them and still finds
    // cashier and shift. insert() puts the text in without key presses.
    input->insert(QStringLiteral(" 收银 ")); // typed through an input method
    ShellWindow::settle();
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("module-search-cashier")), nullptr);
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("module-search-shift")), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("module-search-orders")), nullptr);
    // Enter takes the first match, and the cashier stands before shift among the candidates.
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->module() == ModuleKey::cashier; }));
    EXPECT_EQ(window->sheet(), nullptr);
}

TEST_F(StoreShellTest, TheModuleSearchShowsNoMatchAndIgnoresEnterThen) {
    StoreViewModel* vm = experienceStore();
    open(vm);
    shell()->searchModules();
    ShellWindow::settle();
    Sheet* sheet = window->sheet();
    ASSERT_NE(sheet, nullptr);
    auto* input = sheet->findChild<QLineEdit*>(QStringLiteral("module-search-input"));
    // The word names the warehouse, which an experience store without a warehouse view model does
    // not offer, so nothing matches.
    input->insert(QStringLiteral("仓库"));
    ShellWindow::settle();
    auto* empty = sheet->findChild<EmptyState*>(QStringLiteral("module-search-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), StoreNavigationText::kNoMatchTitle);
    QTest::keyClick(input, Qt::Key_Return);
    ShellWindow::settle();
    EXPECT_EQ(window->sheet(), sheet) << "Enter without a match does nothing";
    // An empty query lists the modules again, reports among them, which shows that the sheet
    // recovers from having no match.
    input->clear();
    ShellWindow::settle();
    auto* reports = sheet->findChild<QAbstractButton*>(QStringLiteral("module-search-reports"));
    ASSERT_NE(reports, nullptr);
    reports->click();
    ASSERT_TRUE(spinUntil([&] { return vm->module() == ModuleKey::reports; }));
}

// Binds Ctrl+F on one page and counts how often it runs, with the focus inside the page, outside
// it, and with another page in front. The count rises only while the page is current.
TEST_F(StoreShellTest, APageBindingNearerTheFocusTakesTheKeyWhileThePageIsCurrent) {
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::customers);
    open(vm);
    QWidget* customers = pages()->currentPage();
    int pageFinds = 0;
    ShortcutDispatcher::bind(customers, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [&pageFinds] { ++pageFinds; });
    QLineEdit* field = fieldOnCurrentPage();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(pageFinds, 1);
    // Leaves the page current but takes the focus out of its field, so the binding has to be found
    // through the current page.
    field->clearFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(pageFinds, 2) << "the current page's keys act without the focus inside it";

    shell()->navigate(ModuleKey::orders);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(pageFinds, 2) << "a hidden page's binding does not act; the shell's Ctrl+F takes the key";
    // Ctrl+4 leads back to customers. An experience store keeps that page, so the binding made on
    // it is still there and the count reaches 3.
    press(Qt::Key_4, Qt::ControlModifier);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(pageFinds, 3);
}

TEST_F(StoreShellTest, RefreshWaitsWhileTheSnapshotLoads) {
    // Set before the view model is made, so that its first load is caught and stays open until
    // release().
    shop->hold = true;
    StoreViewModel* vm = liveStore();
    vm->navigate(ModuleKey::reports);
    open(vm);
    ASSERT_TRUE(vm->loading());
    EXPECT_EQ(part<QWidget>(QStringLiteral("shell-loading"))->isVisible(), true);
    EXPECT_FALSE(part(QStringLiteral("shell-refresh"))->isEnabled());
    EXPECT_FALSE(pages()->scope(ModuleKey::reports)->isEnabled()) << "the page under the overlay takes no input";
    // Compared as differences from here on, so the loads made while opening do not matter.
    const int before = shop->loads;
    press(Qt::Key_F5);
    EXPECT_EQ(shop->loads, before);

    // Turned off before the release, so that the held load can finish and the refreshes further
    // down are not held in their turn.
    shop->hold = false;
    shop->release();
    ASSERT_TRUE(spinUntil([&] { return !vm->loading(); }));
    ShellWindow::settle();
    EXPECT_EQ(part<QWidget>(QStringLiteral("shell-loading")), nullptr);
    EXPECT_TRUE(part(QStringLiteral("shell-refresh"))->isEnabled());
    EXPECT_TRUE(pages()->scope(ModuleKey::reports)->isEnabled());
    press(Qt::Key_F5);
    // Checked straight after the key without waiting: the load starts within the key press.
    EXPECT_EQ(shop->loads, before + 1);
    // A refresh during a load is dropped, so the first one must have finished before the button is
    // clicked, or the count would stop at before + 1.
    ASSERT_TRUE(spinUntil([&] { return !vm->loading(); }));
    click(QStringLiteral("shell-refresh"));
    EXPECT_EQ(shop->loads, before + 2);
}

TEST_F(StoreShellTest, TheFailureStateReloadsAndLetsTheUserSignOutAfterConfirming) {
    // Set before the shell opens, so the very first load fails and the failure state is what the
    // user meets. The message given here is the one the overlay has to show.
    shop->failure = std::make_exception_ptr(AppFailure(QStringLiteral("主站暂时繁忙，请稍后重试。")));
    StoreViewModel* vm = liveStore();
    vm->navigate(ModuleKey::team);
    open(vm);
    auto* failure = part<QWidget>(QStringLiteral("shell-load-failure"));
    ASSERT_NE(failure, nullptr);
    auto* empty = failure->findChild<EmptyState*>();
    EXPECT_EQ(empty->title(), StoreShellText::kLoadFailedTitle);
    EXPECT_EQ(empty->text(), QStringLiteral("主站暂时繁忙，请稍后重试。"));

    // Sign-out: cancelled first, then confirmed.
    click(QStringLiteral("shell-logout"));
    Sheet* sheet = window->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), StoreShellText::kLogoutTitle);
    // The cancel button only closes the sheet. The counter is read after the shell has settled, so
    // a late call would still be caught.
    sheet->findChild<QAbstractButton*>(QStringLiteral("confirm-cancel"))->click();
    ASSERT_TRUE(spinUntil([&] { return window->sheet() == nullptr; }));
    ShellWindow::settle();
    EXPECT_EQ(logouts, 0);
    click(QStringLiteral("shell-logout"));
    // The confirmation is a new sheet each time; the pointer from the first round must not be used
    // again.
    sheet = window->sheet();
    ASSERT_NE(sheet, nullptr);
    auto* confirm = sheet->findChild<ActionButton*>(QStringLiteral("confirm-action"));
    EXPECT_EQ(confirm->spec().label, StoreShellText::kLogoutAction);
    EXPECT_EQ(confirm->spec().style, ActionStyle::danger);
    confirm->click();
    ASSERT_TRUE(spinUntil([&] { return logouts == 1; }));

    // Reload: the next load works and the page comes back.
    shop->failure = nullptr;
    // Taken after the failures, so the check below sees that the click on reload causes exactly
    // one load.
    const int before = shop->loads;
    click(QStringLiteral("shell-reload"));
    ASSERT_TRUE(spinUntil([&] { return !vm->loading(); }));
    ShellWindow::settle();
    EXPECT_EQ(shop->loads, before + 1);
    EXPECT_EQ(part<QWidget>(QStringLiteral("shell-load-failure")), nullptr);
}

// The switch exists only when the inputs bring a callback for it, and it asks before it calls. The
// shell is opened twice here, first without the callback and then with it.
TEST_F(StoreShellTest, TheStoreSwitchAsksFirst) {
    StoreViewModel* vm = experienceStore();
    int switches = 0;
    StoreShellInputs inputs;
    inputs.viewModel = vm;
    open(inputs);
    EXPECT_EQ(part(QStringLiteral("shell-switch-store")), nullptr) << "one store: no switch";

    inputs.onSwitchStore = [&switches] { ++switches; };
    open(inputs);
    click(QStringLiteral("shell-switch-store"));
    Sheet* sheet = window->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), StoreShellText::kSwitchStore);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("confirm-message"))->text().contains(StoreShellText::kSwitchStoreMessage),
              true);
    // Esc must count as a refusal, so the counter stays at 0 until the second round confirms.
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return window->sheet() == nullptr; }));
    ShellWindow::settle();
    EXPECT_EQ(switches, 0);
    click(QStringLiteral("shell-switch-store"));
    window->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-action"))->click();
    ASSERT_TRUE(spinUntil([&] { return switches == 1; }));
}

// The pages hear the application's focus changes; while the shell is torn down with the focus on
// one of its pages, the focus leaves a widget that is no longer whole (the sanitizers' build
// reports a call on it).
TEST_F(StoreShellTest, TheShellGoesWithTheFocusOnOneOfItsPages) {
    open(experienceStore());
    // Made as a child of the page, so the focus lies inside what is about to be destroyed.
    auto* field = new QLineEdit(pages()->currentPage());
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    // The rest is worth nothing unless the focus has really arrived, hence the wait and the
    // assertion.
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == field; }));
    // Deletes the shell alone and leaves the window standing. The field goes with its page, and no
    // widget may be left as the focus widget.
    delete window->shell.data();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// The callback runs after the sheet has been answered, where no caller is left to catch what it
// throws. The failure must end in the task log with its type and message.
TEST_F(StoreShellTest, AFailureEscapingAConfirmedStoreSwitchIsLoggedNotLost) {
    // Stands before the shell is opened, so that it is in place when the callback throws, and
    // lives until the lines have been compared.
    const testing_support::TaskLog log;
    StoreShellInputs inputs;
    inputs.viewModel = experienceStore();
    inputs.onSwitchStore = [] { throw AppFailure(QStringLiteral("门店切换失败。")); };
    open(inputs);
    click(QStringLiteral("shell-switch-store"));
    ASSERT_NE(window->sheet(), nullptr);
    window->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-action"))->click();
    // The line is written some time after the click, so the test waits for the log to fill.
    // Comparing the whole list then also shows that the failure was logged once.
    ASSERT_TRUE(spinUntil([] { return !testing_support::TaskLog::lines().isEmpty(); }));
    EXPECT_EQ(testing_support::TaskLog::lines(),
              QStringList{QStringLiteral("store switch confirmation failed: AppFailure \"门店切换失败。\"")});
}

TEST_F(StoreShellTest, EnterConfirmsTheStoreSwitchTabGoesRoundItsButtonsAndTheFocusComesBack) {
    StoreViewModel* vm = experienceStore();
    int switches = 0;
    StoreShellInputs inputs;
    inputs.viewModel = vm;
    inputs.onSwitchStore = [&switches] { ++switches; };
    open(inputs);
    auto* switchButton = part<QAbstractButton>(QStringLiteral("shell-switch-store"));
    // The switch is reached and pressed by keyboard, so it holds the focus when the sheet opens
    // and is the place the focus has to return to.
    switchButton->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    Sheet* sheet = window->sheet();
    ASSERT_NE(sheet, nullptr);
    auto* cancel = sheet->findChild<ActionButton*>(QStringLiteral("confirm-cancel"));
    auto* confirm = sheet->findChild<ActionButton*>(QStringLiteral("confirm-action"));
    // The default button is the one Enter presses from elsewhere in the sheet; the last step of
    // this test depends on it.
    EXPECT_TRUE(confirm->isDefault());

    // Tab goes round the sheet's buttons, each with its focus ring, and never down to the page.
    press(Qt::Key_Tab);
    EXPECT_TRUE(sheet->closeButton()->hasFocus());
    // The round is close, cancel, confirm and close again. Shift+Tab from close then leads back to
    // confirm, so the ring is closed in both directions.
    press(Qt::Key_Tab);
    EXPECT_TRUE(cancel->hasFocus());
    EXPECT_TRUE(cancel->showsFocusRing());
    press(Qt::Key_Tab);
    EXPECT_TRUE(confirm->showsFocusRing());
    press(Qt::Key_Tab);
    EXPECT_TRUE(sheet->closeButton()->hasFocus());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(confirm->hasFocus());

    // Esc cancels, and the focus is back on the switch.
    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return window->sheet() == nullptr; }));
    EXPECT_EQ(switches, 0);
    // The focus returns once the sheet is gone, possibly a little later, so it is waited for and
    // not read at once.
    EXPECT_TRUE(spinUntil([&] { return switchButton->hasFocus(); }));

    // Enter switches.
    press(Qt::Key_Space);
    ASSERT_NE(window->sheet(), nullptr);
    // No Tab comes before it this time: Enter works from where the sheet puts the focus.
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return switches == 1; }));
}

// The opposite of the store switch: the confirming button is not the default, so only a deliberate
// press on it signs out. The failing load is needed because the sign-out button belongs to the
// failure state.
TEST_F(StoreShellTest, EnterDoesNothingOnTheSignOutConfirmationAndEscCancelsIt) {
    shop->failure = std::make_exception_ptr(AppFailure(QStringLiteral("主站暂时繁忙，请稍后重试。")));
    StoreViewModel* vm = liveStore();
    vm->navigate(ModuleKey::team);
    open(vm);
    auto* logout = part<QAbstractButton>(QStringLiteral("shell-logout"));
    ASSERT_NE(logout, nullptr);
    logout->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    Sheet* sheet = window->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), StoreShellText::kLogoutTitle);
    EXPECT_FALSE(sheet->findChild<ActionButton*>(QStringLiteral("confirm-action"))->isDefault());

    // The main Enter and the keypad's are different keys to Qt, so both are tried, and the same
    // sheet must still be open afterwards.
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window->sheet(), sheet) << "signing out destroys the session: Enter does not confirm it";
    EXPECT_EQ(logouts, 0);

    press(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return window->sheet() == nullptr; }));
    EXPECT_EQ(logouts, 0);
    EXPECT_TRUE(spinUntil([&] { return logout->hasFocus(); }));
}

TEST_F(StoreShellTest, TheMessageNoteClosesTheMessage) {
    StoreViewModel* vm = experienceStore();
    open(vm);
    auto* box = part<QWidget>(QStringLiteral("shell-message"));
    EXPECT_FALSE(box->isVisible());
    // Holding a cart with nothing in it only produces a message, which makes it a simple way to
    // bring the box up.
    vm->holdCart();
    ShellWindow::settle();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(part<Note>(QStringLiteral("shell-message-note"))->text(), StoreText::kHoldEmpty);
    click(QStringLiteral("shell-message-close"));
    // Closing clears the message in the view model, not just the box on screen, so that it does
    // not come back with the next update.
    EXPECT_FALSE(vm->message().has_value());
    EXPECT_FALSE(box->isVisible());
}

TEST_F(StoreShellTest, TheCompactBarAndDrawerNavigate) {
    ScopedTextScale large(1.6);
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::orders);
    // With the text scale above 1.5 the layout is compact even at a width of 1000, which leaves
    // room to see the drawer held to its maximum: 860 would be its share of the window.
    open(vm, {1000, 700});
    StoreMobileNavigation* bar = shell()->bottomBar();
    ASSERT_NE(bar, nullptr);
    // Collects every selected entry, so that two marked at once would fail as surely as none.
    QStringList selected;
    for (detail::MobileDestination* entry : bar->destinations()) {
        if (entry->isSelected()) {
            selected << entry->objectName();
        }
    }
    // Orders have no place of their own in the bar, so the entry for the remaining modules stands
    // for them.
    EXPECT_EQ(selected, QStringList{QStringLiteral("mobile-nav-more")});

    click(QStringLiteral("mobile-nav-more"));
    ASSERT_TRUE(shell()->isMenuOpen());
    StoreMenuDrawer* drawer = shell()->drawer();
    EXPECT_EQ(drawer->width(), StoreShell::kDrawerMaxWidth); // 0.86 x 1000, held to 336
    // An experience store without a warehouse view model gets no row for the warehouse.
    EXPECT_EQ(drawer->row(ModuleKey::warehouse), nullptr);
    EXPECT_TRUE(drawer->row(ModuleKey::orders)->isSelected());
    // Choosing a row does two things, closing the drawer and navigating; both are checked.
    drawer->row(ModuleKey::team)->click();
    ShellWindow::settle();
    EXPECT_FALSE(shell()->isMenuOpen());
    EXPECT_EQ(vm->module(), ModuleKey::team);

    click(QStringLiteral("mobile-nav-reception"));
    EXPECT_EQ(vm->module(), ModuleKey::reception);
    EXPECT_TRUE(part<detail::MobileDestination>(QStringLiteral("mobile-nav-reception"))->isSelected());

    click(QStringLiteral("shell-menu"));
    ASSERT_TRUE(shell()->isMenuOpen());
    // With the drawer open Esc closes it; no sheet is involved here.
    press(Qt::Key_Escape);
    EXPECT_FALSE(shell()->isMenuOpen());
}

TEST_F(StoreShellTest, TheKeyboardHelpListsTheKeys) {
    open(experienceStore());
    click(QStringLiteral("shell-keyboard-help"));
    Sheet* sheet = window->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), StoreShellText::kKeyboardHelpTitle);
    auto* text = sheet->findChild<QLabel*>(QStringLiteral("keyboard-help-text"));
    ASSERT_NE(text, nullptr);
    // The label's text is HTML, in which runs of blanks and line breaks read differently from what
    // is shown. Rendering it into a document and taking the plain text compares what the user
    // sees.
    QTextDocument document;
    document.setHtml(text->text());
    const QString shown = document.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Ctrl+K  查找功能"))) << "the two spaces stay";
    EXPECT_TRUE(shown.contains(QStringLiteral("F8  核对账单（仍需确认结算）")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Esc  关闭弹窗")));
    // A blank line may come out as two newlines or as two line separators, so both forms are
    // counted and added. Overlapping matches count as well: three breaks in a row would already
    // make 2.
    EXPECT_EQ(shown.count(QStringLiteral("\n\n")) + shown.count(QChar(QChar::LineSeparator) + QString(QChar::LineSeparator)), 2)
        << "two blank lines";
}
