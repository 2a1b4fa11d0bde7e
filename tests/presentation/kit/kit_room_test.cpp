// How the kit's components make do with the room a page gives them: rows of chips that scroll
// sideways, labels that wrap before they cut, and empty states whose picture gives way.

#include "kit_fixture.h"

#include "presentation/shared/kit/brand_art.h"
#include "presentation/shared/kit/elided_label.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/kit/scroll_edge_hints.h"
#include "presentation/shared/kit/selection_chip.h"
#include "presentation/shared/kit/side_scroll_row.h"
#include "presentation/shared/text_scale.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using kit_testing::settleLayouts;
using kit_testing::shownWhole;

namespace {

class KitRoom : public kit_testing::ThemedTest {};

// Turns the wheel over `over`; whether `over` took it (a page around would scroll otherwise).
bool turnWheel(QWidget* over, int dy) {
    QWheelEvent wheel(QPointF(10, 10), over->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(over, &wheel);
    return wheel.isAccepted();
}

// "before" and "after": the edge hints `row` shows.
QString hintsOf(const SideScrollRow* row) {
    QStringList shown;
    if (row->hints()->before()->isVisible()) {
        shown << QStringLiteral("before");
    }
    if (row->hints()->after()->isVisible()) {
        shown << QStringLiteral("after");
    }
    return shown.join(',');
}

// `page`, 360 wide, showing a sideways row of chips labelled `labels` (put in `made`).
SideScrollRow* chipRow(QWidget& page, std::initializer_list<const char*> labels,
                       QList<SelectionChip*>* made = nullptr) {
    auto* column = new QVBoxLayout(&page);
    auto* chips = new QWidget;
    auto* line = new QHBoxLayout(chips);
    line->setContentsMargins(0, 0, 0, 0);
    for (const char* label : labels) {
        auto* chip = new SelectionChip(QString::fromUtf8(label), false, [](bool) {});
        line->addWidget(chip);
        if (made) {
            made->append(chip);
        }
    }
    auto* row = new SideScrollRow(chips, BrandColors::surface(), QStringLiteral("chips"), &page);
    row->setFixedHeight(chips->sizeHint().height());
    column->addWidget(row);
    page.resize(360, 120);
    page.show();
    settleLayouts();
    return row;
}

} // namespace

// A row of chips wider than its room shows no scroll bar but the kit's hints; the wheel and the
// focus move it, and once it fits it passes the wheel on to the page around it.
TEST_F(KitRoom, ASideScrollingRowShowsItsHintsFollowsTheFocusAndPassesTheWheelWhenItFits) {
    QWidget page;
    QList<SelectionChip*> made;
    SideScrollRow* row = chipRow(
        page, {"全部好物", "主粮", "零食冻干", "保健营养", "清洁用品", "出行用品", "猫砂猫厕所", "玩具"},
        &made);

    EXPECT_EQ(row->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    ASSERT_TRUE(row->canScroll());
    EXPECT_EQ(hintsOf(row), QStringLiteral("after"));
    EXPECT_EQ(row->hints()->after()->objectName(), QStringLiteral("chips-after"));

    turnWheel(row->viewport(), -240);
    EXPECT_GT(row->horizontalScrollBar()->value(), 0) << "the wheel moves the row sideways";
    EXPECT_EQ(hintsOf(row), QStringLiteral("before,after"));

    made.back()->setFocus(Qt::TabFocusReason);
    settleLayouts();
    EXPECT_EQ(row->horizontalScrollBar()->value(), row->horizontalScrollBar()->maximum());
    EXPECT_TRUE(shownWhole(made.back())) << "the focused chip is moved into view";
    made.front()->setFocus(Qt::BacktabFocusReason);
    settleLayouts();
    EXPECT_EQ(row->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(hintsOf(row), QStringLiteral("after"));

    page.resize(1400, 120);
    settleLayouts();
    EXPECT_FALSE(row->canScroll());
    EXPECT_EQ(hintsOf(row), QString());
    QWheelEvent wheel(QPointF(10, 10), row->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(row->viewport(), &wheel);
    EXPECT_FALSE(wheel.isAccepted()) << "a row that fits leaves the wheel to the page";
}

// A touchpad or a fine wheel turns in steps of one: the row moves by them too. At the end of its
// range the row leaves the wheel to the page around it.
TEST_F(KitRoom, ASideScrollingRowTakesFineStepsAndPassesOnTheWheelAtItsEnds) {
    QWidget page;
    SideScrollRow* row = chipRow(
        page, {"全部好物", "主粮", "零食冻干", "保健营养", "清洁用品", "出行用品", "猫砂猫厕所", "玩具"});
    QScrollBar* bar = row->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 20);

    const auto turn = [row](int dy) { return turnWheel(row->viewport(), dy); };
    EXPECT_FALSE(turn(1)) << "at its start, turned back: the page scrolls";
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(turn(-1));
    }
    EXPECT_EQ(bar->value(), 10) << "twenty fine steps move it as one notch of 20 would";
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(turn(1));
    }
    EXPECT_EQ(bar->value(), 6);

    EXPECT_TRUE(turn(-120 * 100));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(turn(-120)) << "at its end: the page scrolls on";
    EXPECT_FALSE(turn(-1));
    EXPECT_TRUE(turn(120));
    EXPECT_LT(bar->value(), bar->maximum());
}

// A row torn down while one of its chips has the focus (a page replaced, a sign-out): the focus
// leaving the dying chip reaches nothing of the row.
TEST_F(KitRoom, ASideScrollingRowGoesWithAFocusedChipInside) {
    QWidget page;
    QList<SelectionChip*> made;
    SideScrollRow* row = chipRow(page, {"全部", "主粮", "零食"}, &made);
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    made.back()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(made.back()->hasFocus());
    delete row; // under the sanitizers, a call into the half-destroyed row fails the test
    settleLayouts();
    EXPECT_EQ(page.findChild<SideScrollRow*>(), nullptr);
}

TEST_F(KitRoom, AnElidedLabelAllowedTwoLinesWrapsBeforeItCuts) {
    ElidedLabel label(QStringLiteral("尾号 0001 · 金卡会员 · 团子妈妈和她的三只小猫咪"));
    label.setMaximumLines(2);
    label.show();
    const int whole = label.fontMetrics().horizontalAdvance(label.text());
    struct Case {
        int width;
        int lines;
        bool elided;
    };
    for (const Case& c : {Case{whole + 10, 1, false}, Case{whole * 2 / 3, 2, false}, Case{whole / 3, 2, true}}) {
        label.resize(c.width, 60);
        QCoreApplication::processEvents();
        EXPECT_EQ(label.shownLines().size(), c.lines) << c.width;
        EXPECT_EQ(label.lineCountFor(c.width), c.lines) << c.width;
        EXPECT_EQ(label.isElided(), c.elided) << c.width;
        EXPECT_EQ(label.toolTip(), c.elided ? label.text() : QString()) << c.width;
        for (const QString& line : label.shownLines()) {
            EXPECT_LE(label.fontMetrics().horizontalAdvance(line), c.width) << line.toStdString();
        }
    }
}

// In a row too narrow for its one line, the member's text takes a second line and the row grows
// by one line; narrower still, the second line is cut.
TEST_F(KitRoom, AMemberRowWrapsItsTextOntoASecondLineBeforeCuttingIt) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* row = new MemberSummaryRow(QStringLiteral("团子妈妈和她的三只小猫咪"), QStringLiteral("13800000001"),
                                     QStringLiteral("金卡会员"), [] {}, [] {});
    column->addWidget(row);
    column->addStretch(1);
    page.show();
    for (const auto& [width, lines, elided] : {std::tuple{900, 1, false}, {330, 2, false}, {200, 2, true}}) {
        page.resize(width, 300);
        settleLayouts();
        EXPECT_EQ(row->summaryLabel()->shownLines().size(), lines) << width;
        EXPECT_EQ(row->summaryLabel()->isElided(), elided) << width;
        EXPECT_EQ(row->height(), MemberSummaryRow::rowHeight(lines)) << width;
        EXPECT_TRUE(shownWhole(row->detailsButton())) << width;
    }
    EXPECT_EQ(MemberSummaryRow::rowHeight(), 44);
    EXPECT_EQ(MemberSummaryRow::rowHeight(2), 64);
}

// Given less height than it wants, an empty state draws its picture smaller (in proportion), then
// leaves it out; its title and text always show whole, and with the room back the picture is whole.
TEST_F(KitRoom, AnEmptyStateFitsItsHeightByItsPictureAlone) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* empty = new EmptyState(QStringLiteral("购物车还是空的"), QStringLiteral("从左侧或商品页选择商品"),
                                 QStringLiteral("commerce"), nullptr, &page);
    column->addWidget(empty);
    column->addStretch(1);
    page.resize(330, 600);
    page.show();
    settleLayouts();
    const int full = empty->height();
    ASSERT_EQ(empty->art()->height(), EmptyState::kArtHeight);

    struct Case {
        int room;
        int art; // 0: left out
    };
    const int gap = 14; // between the picture and the title
    const int text = full - EmptyState::kArtHeight - gap;
    for (const Case& c : {Case{full + 40, EmptyState::kArtHeight}, Case{full - 60, EmptyState::kArtHeight - 60},
                          Case{text + gap + EmptyState::kArtSmallest - 1, 0}, Case{text - 30, 0},
                          Case{full, EmptyState::kArtHeight}}) {
        empty->fitHeight(c.room);
        settleLayouts();
        SCOPED_TRACE(c.room);
        EXPECT_EQ(empty->art()->isVisible(), c.art > 0);
        if (c.art > 0) {
            EXPECT_EQ(empty->art()->height(), c.art);
            EXPECT_EQ(empty->art()->width(), EmptyState::kArtWidth * c.art / EmptyState::kArtHeight);
            EXPECT_LE(empty->height(), qMax(c.room, full));
        }
        if (c.room >= text) {
            EXPECT_LE(empty->height(), c.room);
        }
        for (QLabel* label : empty->findChildren<QLabel*>()) {
            EXPECT_TRUE(shownWhole(label)) << label->text().toStdString();
        }
    }
}
