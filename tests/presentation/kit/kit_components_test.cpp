// Behaviour of the kit's components: what they show and what they report.

#include "amount_checks.h"
#include "kit_fixture.h"

#include "core/foundation/money.h"
#include "domain/entities/payment_order.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/wrapped_label.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/text_scale.h"

#include "support/run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

// The widget tests below run on this fixture's theme. The shadow, picture, mobile tail and text
// scale tests are plain TESTs and do without it.
class KitComponents : public kit_testing::ThemedTest {};

// The card over its shadow, as every card is painted.
void paintCard(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(BrandColors::border(), 1));
    painter.setBrush(BrandColors::surface());
    // A one-wide pen is centred on its path, so the path lies half a unit inside the rect and the
    // border's outer edge falls on the rect itself. On a whole-pixel rect this keeps the straight
    // edges sharp.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

// The card shadow as its layers give it, painted one by one.
void paintLayeredShadow(QPainter& painter, const QRectF& rect, qreal radius, int spread, int offsetY) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // The widest layer comes first and the narrowest last. All of them overlap near the card, so
    // the shadow grows darker towards it.
    for (int i = spread; i >= 1; --i) {
        const qreal t = qreal(i) / spread;
        QColor color = KitColors::shadow();
        // The alpha rises from the outermost layer inwards and stays positive, since t is at most
        // 1. With a spread of 18 the outermost layer gets 0.16 / 18 * 0.2, about 0.0018, and the
        // innermost 0.16 / 18 * 1.14, about 0.010.
        color.setAlphaF(0.16 / spread * (1.2 - t));
        painter.setBrush(color);
        // The radius grows with the layer, so every outline keeps the same corner centres. The
        // outermost layer moves down by half of offsetY and the inner ones by nearly all of it:
        // with 6 and a spread of 18, by 3 and by about 5.8.
        painter.drawRoundedRect(rect.adjusted(-i, -i, i, i).translated(0, offsetY * (1.0 - t * 0.5)), radius + i, radius + i);
    }
    painter.restore();
}

// Gives the largest difference in red, green or blue at any one pixel, on the 0 to 255 scale.
// Alpha is not compared. The loops take their bounds from the first image, so the second must have
// the same size in device pixels.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

// The shadow is drawn from a kept picture of its corners: on any card, scale or position, with
// the card painted over it, it gives the pixels of its layers (within the rounding of blending
// them one by one), also when the picture was drawn ahead on a worker thread for cards with
// whole-pixel edges.
TEST(KitShadow, GivesThePixelsOfItsLayers) {
    // `rect` and `shift` are in logical units, `ratio` is device pixels per logical unit.
    // `prepared` comes last with a default, so only the rows that draw the picture ahead name it.
    struct Case {
        const char* name;
        QRectF rect;
        qreal radius;
        int spread;
        int offsetY;
        qreal ratio;
        QPointF shift;
        bool prepared = false;
    };
    const Case cases[] = {
        {"login card", {40, 40, 600, 380}, 24, 18, 6, 1.0, {}},
        {"login card prepared ahead", {52, 44, 560, 300}, 24, 18, 6, 1.0, {}, true},
        {"sheet prepared ahead at one and a half", {40, 42, 280, 240}, 20, 18, 8, 1.5, {}, true},
        {"selected tab", {30.5, 30.5, 171, 41}, 10, 4, 1, 1.0, {}},
        {"raised surface at twice the pixels", {36.5, 30.5, 280, 160}, 20, 14, 6, 2.0, {}},
        {"sheet at one and a half", {40, 40, 300, 200}, 20, 18, 8, 1.5, {}},
        {"moved painter", {20, 20, 250, 150}, 20, 14, 6, 1.0, {13, 7}},
        {"too small for a picture", {30, 30, 26, 26}, 12, 6, 2, 1.0, {}},
    };
    for (const Case& c : cases) {
        const QSize logical(720, 480);
        // The image is sized in device pixels, 1080 by 720 at a ratio of 1.5. Setting the ratio on
        // it lets the painters below work in logical units.
        QImage kept(logical * c.ratio, QImage::Format_RGB32);
        kept.setDevicePixelRatio(c.ratio);
        kept.fill(Qt::white);
        // Copied before anything is painted, so both images start from the same white ground, size
        // and pixel ratio.
        QImage layered = kept.copy();
        if (c.prepared) {
            // This must come before the first paint, or that paint would have no picture drawn
            // ahead to take.
            Brand::prepareShadow(c.radius, c.spread, c.offsetY, c.ratio);
        }
        for (int pass = 0; pass < 2; ++pass) { // the second paint takes the kept picture
            QPainter painter(&kept);
            painter.translate(c.shift);
            Brand::paintShadow(painter, c.rect, c.radius, c.spread, c.offsetY);
            paintCard(painter, c.rect, c.radius);
        }
        {
            // The loop above blends two shadows and two cards onto one image, the second shadow
            // falling on what the first left. The layers therefore have to be painted twice as
            // well, in the same order, or the images would differ by a whole shadow.
            QPainter painter(&layered);
            painter.translate(c.shift);
            paintLayeredShadow(painter, c.rect, c.radius, c.spread, c.offsetY);
            paintCard(painter, c.rect, c.radius);
            paintLayeredShadow(painter, c.rect, c.radius, c.spread, c.offsetY);
            paintCard(painter, c.rect, c.radius);
        }
        EXPECT_LE(largestDifference(kept, layered), 3) << c.name;
        // `pixel` reads device pixels, so the logical point gets the painter's shift first and
        // then the ratio. For the moved painter (145, 172) becomes (158, 179); for the raised
        // surface at ratio 2 (176.5, 192.5) becomes (353, 385).
        const QPointF below = (QPointF(c.rect.center().x(), c.rect.bottom() + 2) + c.shift) * c.ratio;
        // The comparison alone would also pass if both images lacked a shadow; a pixel that is no
        // longer white rules that out.
        EXPECT_NE(kept.pixel(below.toPoint()), qRgb(255, 255, 255))
            << c.name << ": the shadow shows below the card";
    }
}

// A kept picture is drawn once (ahead on a worker thread when prepared) and painted where the
// painter puts its pixels on whole device pixels; elsewhere the caller paints directly.
TEST(KitPictures, KeptPicturesGiveWhatTheDrawingGivesAndStepAsideOffThePixelGrid) {
    // Everything drawn ends at 56 by 35.25, inside the 64 by 40 picture, so the picture's edge
    // cuts nothing off. The fractional edges and the translucent first colour bring antialiasing
    // and blending into the comparison.
    const auto drawing = [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(37, 99, 235, 140));
        painter.drawEllipse(QRectF(3.5, 4.25, 50, 31));
        painter.setBrush(QColor(249, 115, 22));
        painter.drawRoundedRect(QRectF(20, 10, 36, 24), 7, 7);
    };
    const QSize size(64, 40);
    for (const qreal ratio : {1.0, 2.0}) {
        // The ratio is part of the key, so the two rounds do not share one kept picture.
        const QString key = QStringLiteral("test-picture-%1").arg(ratio);
        Brand::preparePicture(key, size, ratio, drawing);
        QImage kept(QSize(100, 70) * ratio, QImage::Format_RGB32);
        kept.setDevicePixelRatio(ratio);
        // An opaque tinted ground shows whether the picture's transparent and half-covered pixels
        // blend as the direct drawing does.
        kept.fill(QColor(236, 241, 248));
        QImage direct = kept.copy();
        {
            QPainter painter(&kept);
            // A shift by whole units stays on whole device pixels at both ratios: (9, 13) at 1 and
            // (18, 26) at 2. The kept picture can therefore be used, and paintPicture must return
            // true.
            painter.translate(9, 13);
            EXPECT_TRUE(Brand::paintPicture(painter, key, size, ratio, drawing));
        }
        {
            QPainter painter(&direct);
            painter.translate(9, 13);
            drawing(painter);
        }
        // A difference of 2 is allowed because blending a finished picture rounds differently from
        // blending each shape straight onto the ground.
        EXPECT_LE(largestDifference(kept, direct), 2) << ratio;

        QPainter halfway(&kept);
        // A quarter of a unit is 0.25 device pixels at ratio 1 and 0.5 at ratio 2, off the grid in
        // both rounds. The images were compared before this, so this painter cannot disturb that
        // check.
        halfway.translate(0.25, 0);
        EXPECT_FALSE(Brand::paintPicture(halfway, key, size, ratio, drawing)) << ratio;
        // Back on the pixel grid, so that the ratio alone is the reason for the refusal below.
        halfway.resetTransform();
        EXPECT_FALSE(Brand::paintPicture(halfway, key, size, ratio * 1.5, drawing)) << "another pixel ratio";
    }
}

// The tail is the last four characters as they stand, spaces included: " 1234 " has six, of which
// the last four are "234 ". A shorter number is shown whole, and an empty one gets a text of its
// own.
TEST(KitMobileTail, MasksAllButTheLastFourCharacters) {
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("13588887731"), QStringLiteral("尾号 7731")},
        {QStringLiteral("1234"), QStringLiteral("尾号 1234")},
        {QStringLiteral("123"), QStringLiteral("尾号 123")},
        {QStringLiteral(" 1234 "), QStringLiteral("尾号 234 ")}, // not trimmed
        {QString(), QStringLiteral("未留手机")},
    };
    for (const auto& [mobile, expected] : cases) {
        EXPECT_EQ(mobileTail(mobile), expected) << mobile.toStdString();
    }
}

// The limits themselves still count as roomy: 700 by 500 at a scale of 1.5 is not compact, while
// one pixel less in either direction or a scale above 1.5 is enough to make it so.
TEST(KitTextScale, CompactBelow700By500OrBeyondOneAndAHalf) {
    struct Case {
        QSize size;
        qreal scale;
        bool compact;
    };
    const QList<Case> cases = {
        {{700, 500}, 1.0, false}, {{699, 500}, 1.0, true}, {{700, 499}, 1.0, true},
        {{700, 500}, 1.5, false}, {{1280, 800}, 1.6, true}, {{1280, 800}, 1.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextScale::prefersCompact(c.size, c.scale), c.compact) << c.size.width() << "x" << c.size.height() << " at " << c.scale;
    }
    // Sets the scale that the calls without a scale argument use, until the end of the test. 1280
    // by 800 is compact here only because of the 1.6, and 14 pixels become 22.4, given as 22.
    ScopedTextScale large(1.6);
    EXPECT_TRUE(TextScale::prefersCompact({1280, 800}));
    EXPECT_EQ(TextScale::pixels(14), 22);
}

// Three tiles of 300 with two gaps of 14 need 928 and fit into 1000; four would need 1242. A width
// below the minimum still gives one column. At 5000 fifteen tiles would fit, yet the count stops
// at six.
TEST_F(KitComponents, AdaptiveTilesTakeEqualColumnsOfTheMinimumWidth) {
    EXPECT_EQ(AdaptiveTiles::columnsFor(250, 300), 1);
    EXPECT_EQ(AdaptiveTiles::columnsFor(1000, 300), 3);
    EXPECT_DOUBLE_EQ(AdaptiveTiles::tileWidthFor(1000, 3), (1000.0 - 28) / 3);
    EXPECT_EQ(AdaptiveTiles::columnsFor(5000, 300), 6);

    QList<QWidget*> children;
    for (int i = 0; i < 4; ++i) {
        auto* tile = new QWidget;
        // The heights are 40, 50, 60 and 70. They differ so that the row's height shows which tile
        // it was taken from.
        tile->setFixedHeight(40 + i * 10);
        children.append(tile);
    }
    AdaptiveTiles tiles(children, 300);
    tiles.resize(1000, tiles.heightForWidth(1000));
    tiles.show();
    // The tiles get their places while events are handled, so this must run before their geometry
    // is read.
    QCoreApplication::processEvents();
    // Three to a row, 14 apart; the fourth starts the second row 14 below the first's tallest.
    EXPECT_EQ(children[0]->x(), 0);
    // Each tile is (1000 - 28) / 3 = 324 wide, so the second starts at 324 + 14 = 338.
    EXPECT_NEAR(children[1]->x(), (1000 - 28) / 3.0 + 14, 1);
    EXPECT_NEAR(children[0]->width(), (1000 - 28) / 3.0, 1);
    EXPECT_EQ(children[3]->x(), 0);
    EXPECT_EQ(children[3]->y(), 60 + 14);
    // The first row is as tall as its tallest tile, 60, and the second holds only the tile of 70:
    // 60 + 14 + 70 = 144. At a width of 250 the four stand in one column with three gaps, 262 in
    // all.
    EXPECT_EQ(tiles.heightForWidth(1000), 60 + 14 + 70);
    EXPECT_EQ(tiles.heightForWidth(250), 40 + 50 + 60 + 70 + 3 * 14);
}

// Follows one button through three states: loading with an action, ready, and without an action.
// The counter shows that only the click in the ready state reaches the callback.
TEST_F(KitComponents, ActionButtonIgnoresPressesWhileLoadingOrWithoutAction) {
    int presses = 0;
    ActionButton button(ActionButtonSpec{.label = QStringLiteral("登录工作台"), .onPressed = [&presses] { ++presses; },
                                         .icon = KitIcons::kArrowForward, .loading = true});
    button.resize(200, 46);
    button.show();
    EXPECT_TRUE(button.showsSpinner());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 0);

    // The action given at construction is kept while the button loads, so ending the loading is
    // enough to make it work again.
    button.setLoading(false);
    EXPECT_FALSE(button.showsSpinner());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    // An empty function counts as no action and disables the button, so the count has to stay at
    // 1.
    button.setOnPressed({});
    EXPECT_FALSE(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_GE(button.height(), ActionButton::kMinHeight);
}

// The label is too long for two lines at a width of 200, so the second line must end in the
// ellipsis character U+2026. At 1000 it fits on one line and the button falls back to its minimum
// height.
TEST_F(KitComponents, ActionButtonLabelTakesTwoLinesThenAnEllipsis) {
    ActionButton button(QStringLiteral("确认体验结算并打印小票后返回收银台继续接待下一位顾客"), [] {});
    button.resize(200, button.heightForWidth(200));
    const QStringList lines = button.shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_GT(button.heightForWidth(200), button.heightForWidth(1000));
    EXPECT_EQ(button.heightForWidth(1000), ActionButton::kMinHeight);
}

TEST_F(KitComponents, AmountTextScrollsInsteadOfCutting) {
    const QString amount = QStringLiteral("¥98,765,432,100.00");
    QWidget holder;
    auto* text = new AmountText(amount, TextStyle{.pixelSize = 28, .weight = QFont::Black}, &holder);
    // At its natural width the amount just fits, which is the limit for not overflowing; half of
    // that width further down forces the overflow.
    text->resize(text->naturalWidth(), text->sizeHint().height());
    holder.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(text->overflows());
    // The tooltip tells the user to slide sideways, so it appears only once there is something to
    // slide to.
    EXPECT_TRUE(text->toolTip().isEmpty());

    text->resize(text->naturalWidth() / 2, text->height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(text->overflows());
    EXPECT_EQ(text->shownText(), amount); // whole, never elided
    EXPECT_EQ(text->toolTip(), amount + QStringLiteral(" · 左右滑动查看完整金额"));
    // The whole amount is inside the strip and can be scrolled to.
    EXPECT_GT(text->strip()->widget()->width(), text->strip()->viewport()->width());
}

// Amounts set one after another, as a cart's total changes, in rows as wide as the cart panels'
// footers (and one narrower than the largest amount), at both text scales.
TEST_F(KitComponents, AmountsSetOneAfterAnotherAreDrawnWhole) {
    // The amounts are in fen, 18900 being 189.00 yuan. They rise to the largest price and fall
    // back to 0, so a row must follow a longer amount as well as a shorter one after it.
    const QList<qint64> amounts{0, 1800, 18900, 1234567, PaymentOrder::kMaxPrice, 18900, 0};
    for (const qreal scale : {1.0, 1.6}) {
        // Declared outside the width loop, so the widgets are built at this scale and are gone
        // before the former scale returns.
        const ScopedTextScale scaled(scale);
        for (const int width : {360, 318, 278, 180}) {
            QWidget holder;
            auto* column = new QVBoxLayout(&holder);
            column->setContentsMargins(0, 0, 0, 0);
            auto* row = new CartAmountRow(QStringLiteral("商品参考金额"), money(0), BrandColors::textPrimary(), &holder);
            column->addWidget(row);
            auto* total = new CheckoutAmount(QStringLiteral("参考合计"), money(0), QStringLiteral("优惠与最终金额以主站报价为准"),
                                             BrandColors::primary(), &holder);
            column->addWidget(total);
            column->addStretch(1);
            holder.resize(width, 400);
            holder.show();
            kit_testing::settleLayouts();
            for (const qint64 fen : amounts) {
                row->setAmount(money(fen));
                total->setAmount(money(fen));
                // A new amount can change the widths and the line breaks, so the layouts must
                // settle again before the drawing is checked.
                kit_testing::settleLayouts();
                const std::string where = money(fen).toStdString() + " in " + std::to_string(width) + " at " + std::to_string(scale);
                EXPECT_TRUE(kit_testing::drawnWhole(row->amount(), money(fen))) << "row, " << where;
                EXPECT_TRUE(kit_testing::drawnWhole(total->amount(), money(fen))) << "checkout amount, " << where;
            }
        }
    }
}

TEST_F(KitComponents, AmountTextKeepsItsSizeWhenMovedToAnotherParent) {
    QWidget first;
    QWidget second;
    auto* text = new AmountText(QStringLiteral("¥521.30"), TextStyle{.pixelSize = 28, .weight = QFont::Black}, &first);
    first.show();
    QCoreApplication::processEvents();
    // The amount is drawn by the widget inside the strip, so the font is read there and not from
    // the AmountText itself.
    const QFont drawn = text->strip()->widget()->font();
    EXPECT_EQ(drawn.pixelSize(), 28);
    // Moved, as a panel moves its footer into its scrolling list; the style sheet is applied again.
    text->setParent(&second);
    second.show();
    // Qt hides a widget when its parent changes, so it has to be shown again even though it was
    // visible before.
    text->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(text->strip()->widget()->font().pixelSize(), 28);
    EXPECT_EQ(text->strip()->widget()->font().weight(), QFont::Black);
}

// The page is much wider than the text may become, so the text has to wrap although there is room
// beside it. The stretches above and below leave the state only the height it asks for, which
// would cut a line if it asked for too little.
TEST_F(KitComponents, AnEmptyStateOnAWidePageShowsEveryLineOfItsText) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->addStretch(1);
    auto* empty = new EmptyState(QStringLiteral("商品开单权限尚未开通"),
                                 QStringLiteral("需要商品查询、会员查询、门店收银查询和代客开单权限。已有订单可从原单收款进入。"),
                                 QStringLiteral("commerce"), nullptr, &page);
    column->addWidget(empty);
    column->addStretch(1);
    page.resize(1300, 700);
    page.show();
    QCoreApplication::processEvents();
    WrappedLabel* text = nullptr;
    // The state holds several texts, so the label is found by comparing its text with the state's.
    // If none matches, the assertion stops the test before the pointer is used.
    for (WrappedLabel* label : empty->findChildren<WrappedLabel*>()) {
        if (label->text() == empty->text()) {
            text = label;
        }
    }
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->width(), EmptyState::kTextMaxWidth);
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the second line is not cut";
    // More than one and a half line heights means at least two lines, which shows that the text
    // did wrap and that the check above had a second line to look at.
    EXPECT_GT(text->height(), text->fontMetrics().height() * 3 / 2);
}

// Tests a row and a heading, each with a wide and a narrow width. Each is resized to the height it
// asks for at that width, so the change of arrangement and the height it needs are checked
// together.
TEST_F(KitComponents, EndsRowsMoveTheirSecondPartBelowWhenNarrow) {
    CartAmountRow row(QStringLiteral("储值卡抵扣后仍需支付"), QStringLiteral("¥1,234,567.89"));
    row.resize(600, row.heightForWidth(600));
    EXPECT_FALSE(row.amountBelow());
    const int oneLine = row.heightForWidth(600);
    row.resize(180, row.heightForWidth(180));
    EXPECT_TRUE(row.amountBelow());
    EXPECT_GT(row.heightForWidth(180), oneLine);

    PageHeading heading(QStringLiteral("药房驾驶舱"), QStringLiteral("待审处方、待发药与库存提醒"),
                        new ActionButton(QStringLiteral("扫描药单"), [] {}));
    heading.resize(900, heading.heightForWidth(900));
    heading.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(heading.actionBelow());
    // An x beyond 600 in a heading 900 wide puts the button at the right end; once it has moved
    // below, it starts at the left edge.
    EXPECT_GT(heading.action()->x(), 600);
    heading.resize(220, heading.heightForWidth(220));
    QCoreApplication::processEvents();
    EXPECT_TRUE(heading.actionBelow());
    EXPECT_EQ(heading.action()->x(), 0);
    // A bound and not an exact place: the button's lower edge may lie at most its minimum height
    // and two pixels above the heading's bottom.
    EXPECT_GE(heading.action()->geometry().bottom(), heading.height() - 2 - ActionButton::kMinHeight);
}

// A click reports the value the chip would change to but leaves the chip as it is. Only
// setSelected changes it, so the second click reports false because the page had accepted the
// first.
TEST_F(KitComponents, SelectionChipReportsTheOppositeAndWaitsForThePage) {
    QList<bool> reported;
    SelectionChip chip(QStringLiteral("待付款"), false, [&reported](bool value) { reported.append(value); });
    chip.show();
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(reported, QList<bool>{true});
    EXPECT_FALSE(chip.isSelected()); // the page decides
    EXPECT_FALSE(chip.isChecked());
    chip.setSelected(true);
    QTest::mouseClick(&chip, Qt::LeftButton);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(reported, (QList<bool>{true, false}));
    EXPECT_GE(chip.height(), SelectionChip::kMinHeight);

    // Without a callback the chip cannot be pressed, yet it stays checkable, so it can still show
    // that it is selected.
    SelectionChip fixed(QStringLiteral("现金"), true, {});
    EXPECT_FALSE(fixed.isEnabled());
    EXPECT_TRUE(fixed.isCheckable());
}

TEST_F(KitComponents, SearchFieldReportsEditsSubmitsAndClears) {
    QStringList changed;
    QStringList submitted;
    QWidget window;
    auto* field = new SearchField(QStringLiteral("搜索商品"), [&changed](const QString& text) { changed.append(text); },
                                  [&submitted](const QString& text) { submitted.append(text); }, nullptr, &window);
    window.resize(400, 60);
    field->resize(400, 44);
    window.show();
    EXPECT_EQ(field->lineEdit()->objectName(), QStringLiteral("workspace-search"));
    EXPECT_FALSE(field->clearButton()->isVisible());

    // The keys arrive one by one and each may report an edit, so only the last report is compared
    // with the whole word.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("royal"));
    EXPECT_EQ(changed.last(), QStringLiteral("royal"));
    EXPECT_TRUE(field->clearButton()->isVisible());
    EXPECT_EQ(field->clearButton()->toolTip(), QStringLiteral("清空搜索"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("royal")});

    field->setText(QStringLiteral("狗粮")); // the page's own change is not an edit
    EXPECT_EQ(changed.last(), QStringLiteral("royal"));

    // Counted afresh because typing reported an unknown number of edits. Clearing must add exactly
    // one, with an empty text, unlike the page's own setText above.
    const auto editsBefore = changed.size();
    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(changed.size(), editsBefore + 1);
    EXPECT_EQ(changed.last(), QString());
    EXPECT_FALSE(field->clearButton()->isVisible());
    // Clearing gives the focus back to the field. Where the window is not active, no widget in the
    // application has the focus, and that is accepted too.
    EXPECT_TRUE(field->lineEdit()->hasFocus() || QApplication::focusWidget() == nullptr);
}

// The empty function stands for a missing minus action and disables only that button. A press on
// plus calls its callback; the shown number is then set through setQuantity.
TEST_F(KitComponents, QuantityStepperReadsOutTheQuantityAndDisablesMissingActions) {
    int plus = 0;
    QuantityStepper stepper(3, {}, [&plus] { ++plus; }, QStringLiteral("减少 猫粮"), QStringLiteral("增加 猫粮"), QStringLiteral("minus-1"),
                            QStringLiteral("plus-1"));
    stepper.show();
    EXPECT_EQ(stepper.quantityLabel()->accessibleName(), QStringLiteral("数量 3"));
    EXPECT_FALSE(stepper.minusButton()->isEnabled());
    EXPECT_EQ(stepper.plusButton()->objectName(), QStringLiteral("plus-1"));
    EXPECT_EQ(stepper.plusButton()->toolTip(), QStringLiteral("增加 猫粮"));
    EXPECT_EQ(stepper.plusButton()->size(), QSize(44, 44));
    QTest::mouseClick(stepper.plusButton(), Qt::LeftButton);
    EXPECT_EQ(plus, 1);
    stepper.setQuantity(4);
    EXPECT_EQ(stepper.quantityLabel()->text(), QStringLiteral("4"));
}

// The summary puts the tail first and the name last, while the tooltip begins with the name. An
// empty level is replaced by a text saying that none is set.
TEST_F(KitComponents, MemberSummaryRowJoinsTailLevelAndName) {
    int details = 0;
    MemberSummaryRow row(QStringLiteral("林小满"), QStringLiteral("13588887731"), QString(), [&details] { ++details; });
    EXPECT_EQ(row.objectName(), QStringLiteral("member-summary-row"));
    EXPECT_EQ(row.summaryText(), QStringLiteral("尾号 7731 · 未设置等级 · 林小满"));
    EXPECT_EQ(row.toolTip(), QStringLiteral("林小满 · 尾号 7731 · 未设置等级"));
    EXPECT_EQ(row.height(), 44);
    // The row has not been shown yet, so isVisible would be false for any button. isHidden tells
    // whether this one was hidden on purpose, here because no change callback was given.
    EXPECT_TRUE(row.changeButton()->isHidden());
    row.resize(120, row.height()); // too narrow for it even on two lines
    row.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(row.summaryLabel()->isElided());
    QTest::mouseClick(row.detailsButton(), Qt::LeftButton);
    EXPECT_EQ(details, 1);

    ScopedTextScale large(1.6);
    // The second callback is the one for changing the member, and it brings the change button. At
    // a text scale of 1.6 the row grows from 44 to 56.
    MemberSummaryRow scaled(QStringLiteral("林小满"), QString(), QStringLiteral("金卡会员"), [] {}, [] {});
    EXPECT_EQ(scaled.height(), 32 + 24);
    EXPECT_FALSE(scaled.changeButton()->isHidden());
    EXPECT_EQ(scaled.changeButton()->toolTip(), QStringLiteral("更换会员"));
}

TEST_F(KitComponents, CustomerFactsShowBalancePointsAndTags) {
    Customer customer{.id = QStringLiteral("c1"), .name = QStringLiteral("林小满"), .mobile = QStringLiteral("135****7731"),
                      .level = QStringLiteral("金卡会员"), .balance = 12345, .points = 60};
    CustomerProfileFacts facts(customer);
    // Looks a label up by object name and reads it at once, so it may be used only for labels that
    // exist. The check for the vanished label further down calls findChild itself for that reason.
    auto text = [&facts](const char* name) { return facts.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    EXPECT_EQ(text("customer-contact"), QStringLiteral("135****7731 · 金卡会员"));
    EXPECT_EQ(text("customer-balance"), QStringLiteral("储值余额 ¥123.45"));
    EXPECT_EQ(text("customer-points"), QStringLiteral("当前积分 60"));
    EXPECT_EQ(text("customer-no-tags"), QStringLiteral("尚无会员标签"));

    customer.tags = {QStringLiteral("猫咪家庭"), QStringLiteral("周末到店")};
    // No events are handled between this call and the next check, so the label for missing tags
    // must already have left the children when setCustomer returns. 12345 fen above are shown as
    // ¥123.45.
    facts.setCustomer(customer);
    EXPECT_EQ(facts.findChild<QLabel*>(QStringLiteral("customer-no-tags")), nullptr);
    QStringList pills;
    for (auto* pill : facts.findChildren<StatusPill*>()) {
        pills.append(pill->text());
    }
    // Compares the order as well as the texts, and fails on any pill that does not stand for a
    // tag.
    EXPECT_EQ(pills, customer.tags);
}

TEST_F(KitComponents, EveryNamedPictureIsInTheArtwork) {
    QStringList names = {QStringLiteral("brand/logo"), QStringLiteral("brand/cat-avatar"), QStringLiteral("brand/dog-avatar"),
                         QStringLiteral("brand/duo-welcome"), QStringLiteral("brand/duo-success")};
    for (const char* scene : {"outpatient", "finance", "appointment", "membership", "pharmacy", "inpatient", "inventory", "commerce",
                              "system", "operations", "records"}) {
        names.append(QStringLiteral("scenes/%1-empty").arg(QLatin1String(scene)));
        // "records" has only an empty picture, so its idle one is not asked for. That makes 5
        // brand pictures, 11 empty and 10 idle ones.
        if (qstrcmp(scene, "records") != 0) {
            names.append(QStringLiteral("scenes/%1-idle").arg(QLatin1String(scene))); // the module header's picture
        }
    }
    for (const QString& name : names) {
        EXPECT_TRUE(BrandArt(name, 10, 10).isLoaded()) << name.toStdString();
    }
    // A shown picture is painted from its kept drawing: what the artwork itself gives.
    BrandArt welcome(QStringLiteral("brand/duo-welcome"), 360, 230);
    welcome.show();
    QImage shown(360, 230, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    // Without the flag for the window background only the picture is painted, and the ground stays
    // transparent as in the reference image.
    welcome.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage drawn(shown.size(), shown.format());
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The reference is rendered straight from the artwork's file at the same size, without
        // passing through the widget or its kept drawing.
        QSvgRenderer renderer(BrandArt::resourcePath(QStringLiteral("brand/duo-welcome")));
        renderer.render(&painter, QRectF(0, 0, 360, 230));
    }
    EXPECT_LE(largestDifference(shown, drawn), 3);

    BrandArt missing(QStringLiteral("scenes/nothing-empty"), 190, 148);
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.size(), QSize(190, 148)); // an empty box of the same size
    // The match is case-sensitive: only "CAT" gives the cat here, while "cat" and an empty kind
    // both get the dog.
    EXPECT_EQ(PetAvatar::artFor(QStringLiteral("CAT")), QStringLiteral("brand/cat-avatar"));
    EXPECT_EQ(PetAvatar::artFor(QStringLiteral("cat")), QStringLiteral("brand/dog-avatar"));
    EXPECT_EQ(PetAvatar::artFor(QString()), QStringLiteral("brand/dog-avatar"));
}
