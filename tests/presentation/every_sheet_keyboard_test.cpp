// Every sheet and dialog of the program, opened as its page opens it, worked with the keyboard
// alone: what has the focus the moment it shows, what typing there does, and what Enter then
// does, also when that Enter is a scanner's CR LF. One row a sheet (the rows are in every_sheet/,
// by feature); the live collection and the warehouse count have further tests of their own with
// a scanner (collection_scanner_test, warehouse_page_test).
#include "presentation/every_sheet/every_sheet_fixture.h"

#include <QPlainTextEdit>

#include <cctype>

using namespace every_sheet;

namespace {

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

TEST_P(EverySheetTest, FocusesWhereTheKeysBelongAndEnterDoesWhatTheSheetPromises) {
    const SheetCase& row = GetParam();
    row.open(*this);
    ShellWindow::settle();
    ASSERT_TRUE(spinUntil([this] { return sheet() != nullptr; })) << "the sheet did not open";
    ShellWindow::settle();
    Sheet* opened = sheet();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    switch (row.focus) {
    case Focus::field:
    case Focus::defaultButton: {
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
}

// The same rows with a scanner's CR LF for that Enter: the second Enter, 5 ms after the first,
// adds nothing to what the first did (no field skipped, no next dialog refusing an empty code,
// nothing confirmed twice).
TEST_P(EverySheetTest, AScannersCrLfDoesWhatOneEnterDoes) {
    const SheetCase& row = GetParam();
    row.open(*this);
    ShellWindow::settle();
    ASSERT_TRUE(spinUntil([this] { return sheet() != nullptr; })) << "the sheet did not open";
    ShellWindow::settle();
    if (!row.typed.isEmpty()) {
        type(row.typed);
    }
    if (qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) {
        GTEST_SKIP() << "a text of several lines takes each Enter as a line break; no scanner types there";
    }
    kit_testing::enterAt(steady.now(), Qt::Key_Return);
    ShellWindow::settle();
    steady.advance(5);
    kit_testing::enterAt(steady.now(), Qt::Key_Enter);
    ShellWindow::settle();
    row.effect(*this);
}

INSTANTIATE_TEST_SUITE_P(Sheets, EverySheetTest, ::testing::ValuesIn(everySheet()),
                         [](const ::testing::TestParamInfo<SheetCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

} // namespace every_sheet
