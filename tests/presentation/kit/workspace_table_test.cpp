// The workspace table: lazy rows, taps, the empty state and updates that keep the scroll.

#include "kit_fixture.h"
#include "table_marks.h"
#include "window_keys.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/workspace_table.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// Exercises WorkspaceTable alone, usually built by the fixture's make(), and between a field and a
// button in an active window, through TableBetweenControls. The row builder in make() counts its
// calls in built_ and reads prefix_ when called, which lets tests tell how many rows were really
// built and whether cells are fresh or stale. Mouse tests click the viewport at rectangles taken
// from the table or its view; focus tests send keys through the window on a manual clock. Events
// are processed after a change, before the screen or built_ is read.
class KitWorkspaceTable : public kit_testing::ThemedTest {
protected:
    // The fixture owns the table; the returned pointer lasts until table_ is replaced or the
    // fixture goes. Events are processed after show() so that the rows in view are built before a
    // test reads built_.
    WorkspaceTable* make(int rows, std::function<void(int)> onTap = {}) {
        table_ = std::make_unique<WorkspaceTable>(
            QList<WorkspaceColumn>{{2, QStringLiteral("订单号")}, {1, QStringLiteral("状态")}, {1, QStringLiteral("实收")}}, rows,
            [this](int row) {
                ++built_;
                return QList<WorkspaceCell>{prefix_ + QString::number(row), WorkspaceCell::asPill(QStringLiteral("已完成"), Qt::green),
                                            WorkspaceCell::emphasised(QStringLiteral("¥1.00"))};
            },
            new EmptyState(QStringLiteral("暂无订单"), QStringLiteral("今日订单会出现在这里。"), QStringLiteral("commerce")), std::move(onTap));
        table_->resize(800, 420);
        table_->show();
        QCoreApplication::processEvents();
        return table_.get();
    }
    // In viewport coordinates, at the centre of the first column's cell. The row has to be
    // scrolled into view, or the point lies outside the viewport.
    QPoint rowCentre(int row) const {
        const QModelIndex index = table_->model()->index(row, 0);
        return table_->view()->visualRect(index).center();
    }

    std::unique_ptr<WorkspaceTable> table_;
    int built_ = 0;
    QString prefix_ = QStringLiteral("SO");
};

// A tappable table between a field and a button in an active window, which notes the keys that
// reach it (those no control took).
class TableBetweenControls : public QWidget {
public:
    // Creating field, table and button in this order makes it the Tab order, which the focus tests
    // rely on. The tap callback does nothing but makes the rows tappable.
    TableBetweenControls() {
        setAttribute(Qt::WA_QuitOnClose, false);
        auto* column = new QVBoxLayout(this);
        before = new QLineEdit(this);
        table = new WorkspaceTable({{2, QStringLiteral("订单号")}, {1, QStringLiteral("状态")}, {1, QStringLiteral("实收")}}, 20,
                                   [](int row) {
                                       return QList<WorkspaceCell>{QStringLiteral("SO%1").arg(row), QStringLiteral("已完成"),
                                                                   QStringLiteral("¥1.00")};
                                   },
                                   nullptr, [](int) {}, this);
        after = new QPushButton(QStringLiteral("导出"), this);
        column->addWidget(before);
        column->addWidget(table, 1);
        column->addWidget(after);
        resize(800, 520);
        show();
        activateWindow();
        // EXPECT and not ASSERT, because a failed ASSERT returns from the function with a value,
        // which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }
    int currentRow() const { return table->view()->currentIndex().row(); }

    QLineEdit* before;
    WorkspaceTable* table;
    QPushButton* after;
    QList<QKeyCombination> passedOn;

protected:
    // Qt offers a key that the focused child ignores to its parent, so what lands here went unused
    // below. The base class is not called, so the key stops here.
    void keyPressEvent(QKeyEvent* event) override { passedOn << event->keyCombination(); }
};

} // namespace

TEST_F(KitWorkspaceTable, BuildsOnlyTheRowsInView) {
    auto* table = make(10000);
    QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_FALSE(table->showsEmpty());
    EXPECT_GT(built_, 0);
    // The bound stands for one screenful of a table 420 pixels high, and the 80 below for a second
    // one after the jump to the end. Building the rows skipped in between would push the count to
    // thousands.
    EXPECT_LT(built_, 40);
    table->view()->verticalScrollBar()->setValue(table->view()->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(table->model()->cell(9999, 0).text, QStringLiteral("SO9999"));
    EXPECT_LT(built_, 80);
    EXPECT_EQ(table->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(KitWorkspaceTable, ColumnsShareTheWidthByFlex) {
    auto* table = make(3);
    const int width = table->view()->viewport()->width();
    // Flex 2 of 2 + 1 + 1 is half. The widths must also add up with no pixel lost: at a width of
    // 785 the first column gets 392 and the other two share 393.
    EXPECT_EQ(table->view()->columnWidth(0), width / 2);
    EXPECT_EQ(table->view()->columnWidth(0) + table->view()->columnWidth(1) + table->view()->columnWidth(2), width);
    const auto spans = WorkspaceTable::columnSpans({{2, {}}, {1, {}}, {1, {}}}, 400);
    // Pairs of start and width: 400 x 2/4 = 200 from 0, then 100 from 200 and 100 from 300.
    EXPECT_EQ(spans, (QList<QPair<int, int>>{{0, 200}, {200, 100}, {300, 100}}));
}

TEST_F(KitWorkspaceTable, TappingARowReportsItsIndex) {
    QList<int> tapped;
    auto* table = make(20, [&tapped](int row) { tapped.append(row); });
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(tapped, QList<int>{2});
    table->view()->setFocus();
    table->view()->setCurrentIndex(table->model()->index(4, 0));
    QTest::keyClick(table->view(), Qt::Key_Return);
    EXPECT_EQ(tapped, (QList<int>{2, 4}));

    table->setOnTap({});
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, rowCentre(3));
    EXPECT_EQ(tapped, (QList<int>{2, 4}));
}

TEST_F(KitWorkspaceTable, NoRowsShowTheEmptyStateUnderTheHeader) {
    auto* table = make(0);
    EXPECT_TRUE(table->showsEmpty());
    EXPECT_TRUE(table->view()->isHidden());
    EXPECT_TRUE(table->header()->isVisible());
    EXPECT_TRUE(table->empty()->isVisible());
    EXPECT_GE(table->empty()->mapTo(table, QPoint(0, 0)).y(), table->header()->geometry().bottom());
    EXPECT_EQ(built_, 0);

    table->setRows(5, [](int row) { return QList<WorkspaceCell>{QString::number(row)}; });
    EXPECT_FALSE(table->showsEmpty());
    table->setRowCount(0);
    EXPECT_TRUE(table->showsEmpty());
}

TEST_F(KitWorkspaceTable, UpdatingTheSameListKeepsTheScrollAndShowsNewCells) {
    auto* table = make(500);
    QScrollBar* bar = table->view()->verticalScrollBar();
    // Halfway down 500 rows, row 250 lies near the middle of the view, so its cells have been
    // built as SO250 before the prefix changes. A table that kept them would fail the last check.
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const int position = bar->value();
    prefix_ = QStringLiteral("PO");
    table->setRowCount(510);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), position);
    EXPECT_EQ(table->model()->rowCount(), 510);
    EXPECT_EQ(table->model()->cell(250, 0).text, QStringLiteral("PO250"));
}

TEST_F(KitWorkspaceTable, PictureCellsStandOnTwoLineRowsAndSelectableTextCanBeCopied) {
    table_ = std::make_unique<WorkspaceTable>(
        QList<WorkspaceColumn>{{3, QStringLiteral("商品 / 规格")}, {2, QStringLiteral("条码")}}, 10000,
        [this](int row) {
            ++built_;
            return QList<WorkspaceCell>{
                WorkspaceCell::withPicture(QStringLiteral("products/cat_food"), QStringLiteral("猫粮 %1").arg(row),
                                           QStringLiteral("鸡肉配方 · 1.5kg")),
                WorkspaceCell::copyable(QStringLiteral("690%1").arg(row))};
        },
        new EmptyState(QStringLiteral("暂无商品"), QString(), QStringLiteral("inventory")));
    WorkspaceTable* table = table_.get();
    const int oneLine = table->rowHeight();
    table->setTwoLineRows(true);
    EXPECT_GT(table->rowHeight(), oneLine + 12);
    table->resize(800, 420);
    table->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(table->view()->rowHeight(0), table->rowHeight());
    EXPECT_LT(built_, 20) << "ten thousand rows still cost what is on screen";

    // Painted by the delegate: the picture and both lines, no widget per row.
    QImage shot(table->size(), QImage::Format_ARGB32);
    table->render(&shot);
    // Checked before the click below, which puts a line edit into this same viewport.
    EXPECT_TRUE(table->view()->viewport()->findChildren<QWidget*>().isEmpty());
    shot.save(kit_testing::galleryPath(QStringLiteral("kit-workspace-table-two-lines")));

    EXPECT_FALSE(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsEditable);
    // Copyable cells carry the editable flag, which Qt's views require before they open an editor
    // on a click; the editor itself is read only.
    EXPECT_TRUE(table->model()->flags(table->model()->index(0, 1)) & Qt::ItemIsEditable);
    const QModelIndex barcode = table->model()->index(2, 1);
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->view()->visualRect(barcode).center());
    QCoreApplication::processEvents();
    auto* copy = table->view()->viewport()->findChild<QLineEdit*>(QStringLiteral("workspace-table-copy"));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isReadOnly());
    EXPECT_EQ(copy->text(), QStringLiteral("6902"));
    EXPECT_EQ(copy->selectedText(), QStringLiteral("6902"));
    QTest::keyClick(copy, Qt::Key_X, Qt::ControlModifier); // read only: cutting leaves it whole
    EXPECT_EQ(copy->text(), QStringLiteral("6902"));
    EXPECT_EQ(table->model()->cell(2, 1).text, QStringLiteral("6902"));
}

TEST_F(KitWorkspaceTable, TextButtonsPressThemselvesNotTheRowAndDisabledOnesDoNothing) {
    int taps = 0;
    QStringList pressed;
    WorkspaceTable table({{1, QStringLiteral("订单号")}, {1, QStringLiteral("操作")}}, 2,
                         [&pressed](int row) {
                             const QString id = QString::number(row);
                             // The third value of an action says whether it is enabled: refund
                             // works for row 0 and is disabled for row 1. `id` is captured by
                             // value because the press comes after the builder has returned.
                             return QList<WorkspaceCell>{
                                 WorkspaceCell(QStringLiteral("SO") + id),
                                 WorkspaceCell::withActions({{QStringLiteral("查看"), [&pressed, id] { pressed << QStringLiteral("view ") + id; }},
                                                             {QStringLiteral("退费"), [&pressed, id] { pressed << QStringLiteral("refund ") + id; },
                                                              row == 0}})};
                         },
                         nullptr, [&taps](int) { ++taps; });
    table.resize(600, 300);
    table.show();
    QCoreApplication::processEvents();
    const auto clickAt = [&](QPoint point) {
        QTest::mouseClick(table.view()->viewport(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
    };
    clickAt(table.actionRect(1, 1, 0).center());
    clickAt(table.actionRect(0, 1, 1).center());
    clickAt(table.actionRect(1, 1, 1).center()); // disabled
    EXPECT_EQ(pressed, (QStringList{QStringLiteral("view 1"), QStringLiteral("refund 0")}));
    // The disabled button swallows its click too: falling through to the row would count a tap.
    EXPECT_EQ(taps, 0);
    // Beside the buttons the row taps as before.
    const QRect cell = table.view()->visualRect(table.model()->index(1, 1));
    // Four pixels inside the right edge of the action cell is past the last button, so this hits
    // the row although the column holds actions.
    clickAt(QPoint(cell.right() - 4, cell.center().y()));
    clickAt(table.view()->visualRect(table.model()->index(0, 0)).center());
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(table.actionRect(0, 0, 0).isEmpty()) << "a text cell has no buttons";
}

TEST_F(KitWorkspaceTable, IsOneTabStopWhoseArrowsMoveTheCurrentRow) {
    TableBetweenControls window;
    kit_testing::ManualSteadyClock clock;
    QTableView* view = window.table->view();
    window.before->setFocus();
    kit_testing::personKey(clock, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view);
    kit_testing::personKey(clock, Qt::Key_Down);
    kit_testing::personKey(clock, Qt::Key_Down);
    kit_testing::personKey(clock, Qt::Key_Up);
    // Tab puts the current row at 0, so Down, Down, Up goes 0, 1, 2, 1.
    EXPECT_EQ(window.currentRow(), 1);

    // Tab and Shift+Tab leave the table; Ctrl+Tab is no move inside it and goes on to what holds
    // the table (a tab bar that switches on it).
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* lands;
    } cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, window.after},
        {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, window.before},
        {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, window.before},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, view},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, view},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the table again. Leaving and coming back must keep row 1 current,
        // which the check in the loop verifies case by case.
        view->setFocus(Qt::TabFocusReason);
        window.passedOn.clear();
        kit_testing::personKey(clock, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.lands);
        EXPECT_EQ(window.currentRow(), 1);
        if (c.lands == view) {
            // One entry, since the key release does not come through keyPressEvent().
            EXPECT_EQ(window.passedOn, QList<QKeyCombination>{QKeyCombination(c.modifiers, c.key)});
        }
    }
}

TEST_F(KitWorkspaceTable, OnlyTheCurrentRowShowsItsMarker) {
    TableBetweenControls window;
    kit_testing::ManualSteadyClock clock;
    // Each key is painted before the next, as between a person's keys.
    const auto press = [&clock](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        kit_testing::personKey(clock, key, modifiers);
        // Letting the paint happen between keys keeps two moves from being merged into one
        // repaint, which could hide a row whose old marker was not cleared.
        kit_testing::settle();
    };
    window.before->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(window.table), QList<int>{0});
    // The current cell leaves the first column: the marker still follows the row.
    press(Qt::Key_Right);
    // The current cell is now in the second column while the marker sits in the first, so the move
    // has to repaint the start of both rows, the one left and the one entered.
    press(Qt::Key_Down);
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(window.table), QList<int>{1});
    press(Qt::Key_Down);
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(window.table), QList<int>{2});
    press(Qt::Key_Tab);
    // No row is marked while the focus is on the button, though the table remembers row 2;
    // Shift+Tab brings the marker back there.
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(window.table), QList<int>{});
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(kit_testing::rowsMarkedOnScreen(window.table), QList<int>{2});
}
