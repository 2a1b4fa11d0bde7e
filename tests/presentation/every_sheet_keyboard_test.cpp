// Every sheet and dialog of the program, opened as its page opens it, worked with the keyboard
// alone: what has the focus the moment it shows, what typing there does, and what Enter then
// does, also when that Enter is a scanner's CR LF; and the wheel over its first drop-down, spin
// box or calendar, where it has one. One row a sheet (the rows are in every_sheet/, by feature);
// the live collection and the warehouse count have further tests of their own with a scanner
// (collection_scanner_test, warehouse_page_test).
#include "presentation/every_sheet/every_sheet_fixture.h"

#include "presentation/shared/kit/wheel_guard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <cctype>
#include <string>

using namespace every_sheet;

namespace {

// The first control of `sheet` in Tab order that the wheel would change (a drop-down, a spin box,
// a calendar), or nullptr.
QWidget* firstWheelControl(Sheet* sheet) {
    for (QWidget* w = sheet->nextInFocusChain(); w && w != sheet; w = w->nextInFocusChain()) {
        if (sheet->isAncestorOf(w) && w->isVisible() && w->isEnabled() && WheelGuard::guardedControl(w) == w) {
            return w;
        }
    }
    return nullptr;
}

// What the control shows as chosen.
QVariant chosenIn(QWidget* control) {
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        return box->currentIndex();
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        return spin->text();
    }
    if (auto* calendar = qobject_cast<QCalendarWidget*>(control)) {
        // The wheel turns the month shown.
        return QVariantList{calendar->selectedDate(), calendar->yearShown(), calendar->monthShown()};
    }
    return {};
}

// Where the pointer over `control` meets it: the control itself, or a calendar's grid of days.
QWidget* underPointer(QWidget* control) {
    if (auto* calendar = qobject_cast<QCalendarWidget*>(control)) {
        if (auto* days = calendar->findChild<QAbstractItemView*>()) {
            return days->viewport();
        }
    }
    return control;
}

void wheelOver(QWidget* control, int notches) {
    QWidget* over = underPointer(control);
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
    ShellWindow::settle();
}

QList<SheetCase> everySheet() {
    QList<SheetCase> rows;
    for (const auto& part : {kitAndShellSheets, storePageSheets, cashierSheets, clinicSheets, ordersAndStockSheets,
                             printingSheets}) {
        rows += part();
    }
    return rows;
}

} // namespace

namespace every_sheet {

// Opens the row's sheet through its page and lets it settle.
static void openSheet(EverySheetTest& t, const SheetCase& row) {
    row.open(t);
    ShellWindow::settle();
    ASSERT_TRUE(spinUntil([&t] { return t.sheet() != nullptr; })) << "the sheet did not open";
    ShellWindow::settle();
}

TEST_P(EverySheetTest, FocusesWhereTheKeysBelongAndEnterDoesWhatTheSheetPromises) {
    const SheetCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openSheet(*this, row));
    Sheet* opened = sheet();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    switch (row.focus) {
    case Focus::field:
    case Focus::defaultButton:
    case Focus::choice: {
        auto* named = opened->findChild<QWidget*>(row.focusName);
        ASSERT_NE(named, nullptr) << row.focusName.toStdString();
        EXPECT_TRUE(focused == named || named->isAncestorOf(focused))
            << "focused: " << focused->metaObject()->className() << " " << focused->objectName().toStdString();
        if (row.focus == Focus::defaultButton) {
            auto* button = qobject_cast<ActionButton*>(named);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isDefault());
        }
        break;
    }
    case Focus::sheet:
        EXPECT_EQ(focused, opened) << "focused: " << focused->metaObject()->className() << " "
                                   << focused->objectName().toStdString();
        break;
    }
    if (!row.typed.isEmpty()) {
        typeText(focused, row.typed);
    }
    enter();
    row.effect(*this);
    // A sheet left open (after a reply, or a scan or a confirmation over it) keeps the keyboard:
    // nothing typed next is lost, and the focus is never on the close button, where the next
    // Enter would close the sheet.
    ShellWindow::settle();
    if (Sheet* open = sheet()) {
        QWidget* now = QApplication::focusWidget();
        EXPECT_TRUE(now && (now == open || open->isAncestorOf(now))) << "the focus is outside the sheet";
        EXPECT_NE(now, open->closeButton()) << "the close button has the focus";
    }
}

// The first drop-down, spin box or calendar of a sheet has the focus the sheet gave it, or none:
// a wheel notch over it changes nothing. A click into it is the user's choice, and the wheel then
// steps it.
TEST_P(EverySheetTest, TheWheelChangesTheFirstDropDownOnlyOnceTheUserClickedIt) {
    ASSERT_NO_FATAL_FAILURE(openSheet(*this, GetParam()));
    QWidget* control = firstWheelControl(sheet());
    if (!control) {
        GTEST_SKIP() << "no drop-down, spin box or calendar";
    }
    const QVariant opened = chosenIn(control);
    wheelOver(control, -1);
    EXPECT_EQ(chosenIn(control), opened) << "changed by the wheel before any click";

    QWidget* clicked = underPointer(control);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        box->hidePopup(); // offscreen, the popup leaves no window active
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
    }
    ShellWindow::settle();
    ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
    auto* calendar = qobject_cast<QCalendarWidget*>(control);
    if (calendar && calendar->minimumDate().addDays(1 - calendar->minimumDate().day()) ==
                        calendar->maximumDate().addDays(1 - calendar->maximumDate().day())) {
        return; // a calendar of one month has nothing to turn to
    }
    const QVariant chosen = chosenIn(control);
    wheelOver(control, -1);
    if (chosenIn(control) == chosen) {
        wheelOver(control, 1); // at the end of its range
    }
    EXPECT_NE(chosenIn(control), chosen) << "the wheel does not step it after a click";
}

// The same rows with a scanner's CR LF for that Enter, its second Enter 0, 1 or 5 ms after the
// first (a fast scanner's two often share a stamp), or sharing its stamp and marked as a repeat of
// it, as Qt's X11 layer marks it: it adds nothing to what the first did (no field skipped, no next
// dialog refusing an empty code, nothing confirmed twice). Each shape runs on a fixture of its
// own, within this one test: a row's effect counts on a sheet opened once.
TEST_P(EverySheetTest, AScannersCrLfDoesWhatOneEnterDoes) {
    const SheetCase& row = GetParam();
    struct Run : EverySheetTest {
        void TestBody() override {}
        void begin() { SetUp(); }
        void end() { TearDown(); }
    };
    using kit_testing::Press;
    struct Shape {
        qint64 gap;
        Press lf;
    };
    for (const Shape shape : {Shape{0, Press::fresh}, Shape{1, Press::fresh}, Shape{5, Press::fresh},
                              Shape{0, Press::markedRepeat}}) {
        SCOPED_TRACE("LF " + std::to_string(shape.gap) + " ms after CR" +
                     (shape.lf == Press::markedRepeat ? ", marked a repeat" : ""));
        Run run;
        run.begin();
        row.open(run);
        ShellWindow::settle();
        ASSERT_TRUE(spinUntil([&run] { return run.sheet() != nullptr; })) << "the sheet did not open";
        ShellWindow::settle();
        if (!row.typed.isEmpty()) {
            type(row.typed);
        }
        if (qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) {
            run.end();
            GTEST_SKIP() << "a text of several lines takes each Enter as a line break; no scanner types there";
        }
        kit_testing::enterAt(run.steady.now(), Qt::Key_Return);
        ShellWindow::settle();
        run.steady.advance(shape.gap);
        const Qt::Key lf = shape.lf == Press::markedRepeat ? Qt::Key_Return : Qt::Key_Enter;
        kit_testing::enterAt(run.steady.now(), lf, kit_testing::KeyRoute::window, shape.lf);
        ShellWindow::settle();
        row.effect(run);
        run.end();
        if (HasFatalFailure()) {
            return;
        }
    }
}

namespace {

std::string testName(const SheetCase& row) {
    std::string name;
    for (const char c : std::string(row.name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Sheets, EverySheetTest, ::testing::ValuesIn(everySheet()),
                         [](const ::testing::TestParamInfo<SheetCase>& info) {
                             return testName(info.param);
                         });

} // namespace every_sheet
