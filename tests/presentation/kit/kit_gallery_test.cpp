// Renders every kit component to PNG files under <build>/gallery/ so that anyone can look at
// them: `tests_presentation --gtest_filter='KitGallery*'`.

#include "kit_fixture.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shared/kit/workspace_table.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QVBoxLayout>

using kit_testing::shoot;

namespace {

// A page with the brand's pale background and a column of captioned sections.
class Board : public QWidget {
public:
    // The margins matter to the widths below: a board 1000 px wide has 1000 - 28 - 28 = 944 px for
    // its sections. The fill uses the palette's window colour, so a board has to be built while
    // the theme is applied.
    Board() {
        setAutoFillBackground(true);
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(28, 24, 28, 28);
        column_->setSpacing(10);
    }
    // The extra 10 px come on top of the column's own spacing of 10, so a new section stands 20 px
    // below the last one and its content 10 px below its caption. With an empty column there is no
    // extra gap, and the first caption sits right at the top margin.
    void caption(const QString& text) {
        if (column_->count() > 0) {
            column_->addSpacing(10);
        }
        column_->addWidget(Brand::label(text, 12, QFont::Bold, BrandColors::textSecondary(), this));
    }
    // The layout makes the board the parent of `widget`, and the board deletes it in its
    // destructor. Pass a widget made with new, not one on the stack.
    void add(QWidget* widget) { column_->addWidget(widget); }
    // Adds an empty strip to the column and returns its layout for the caller to fill. The strip's
    // place is fixed by the call, not by when it is filled. The holder becomes the parent of what
    // is put in the row, and its zero margins keep the row flush with the captions.
    QHBoxLayout* row() {
        auto* holder = new QWidget(this);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        column_->addWidget(holder);
        return row;
    }
    // Call this last: the stretch takes the spare height, so the sections stay together at the
    // top, and anything added afterwards would land below the gap. samplePage leaves it out, so no
    // stretch competes with its table for the height.
    void finish() { column_->addStretch(1); }

private:
    // Owned by the board as its layout. The constructor sets it before any other method can use
    // it.
    QVBoxLayout* column_;
};

// A sample button whose press does nothing. `enabled` is not a field of the spec: false leaves
// onPressed empty, and a button without a handler is the disabled case. `loading` is separate, so
// a loading button still has its handler.
ActionButton* button(const QString& label, ActionStyle style, char16_t icon = 0, bool loading = false, bool enabled = true) {
    // The lambda is wrapped in std::function by hand because the conditional operator finds no
    // common type for a bare lambda and nullptr.
    return new ActionButton(ActionButtonSpec{.label = label,
                                             .onPressed = enabled ? std::function<void()>([] {}) : nullptr,
                                             .icon = icon,
                                             .style = style,
                                             .loading = loading});
}

// The theme goes on in SetUp, before a test builds its widgets, and comes off in TearDown. The
// boards are locals of the test body, so they are gone by then and no widget of a picture lives
// through the change of style.
class KitGallery : public kit_testing::ThemedTest {};

} // namespace

TEST_F(KitGallery, ButtonsAndBasics) {
    Board board;
    board.caption(QStringLiteral("ActionButton · primary / secondary / neutral / danger"));
    // Two rows of the same four styles, first with 0 for the icon and then with a glyph, so that
    // each style can be compared with itself in the picture.
    for (bool withIcon : {false, true}) {
        auto* row = board.row();
        row->addWidget(button(QStringLiteral("登录工作台"), ActionStyle::primary, withIcon ? KitIcons::kArrowForward : 0));
        row->addWidget(button(QStringLiteral("挂起账单"), ActionStyle::secondary, withIcon ? KitIcons::kAdd : 0));
        row->addWidget(button(QStringLiteral("进入体验门店"), ActionStyle::neutral, withIcon ? KitIcons::kPets : 0));
        row->addWidget(button(QStringLiteral("作废订单"), ActionStyle::danger, withIcon ? KitIcons::kClose : 0));
        row->addStretch(1);
    }
    {
        auto* row = board.row();
        row->addWidget(button(QStringLiteral("正在登录"), ActionStyle::primary, KitIcons::kArrowForward, true));
        row->addWidget(button(QStringLiteral("刷新二维码"), ActionStyle::neutral, 0, true));
        // The last two arguments are loading and enabled: these two are idle but have no handler,
        // unlike the two before them, which are loading and have one.
        row->addWidget(button(QStringLiteral("不可用"), ActionStyle::primary, 0, false, false));
        row->addWidget(button(QStringLiteral("不可用"), ActionStyle::neutral, 0, false, false));
        row->addWidget(new IconButton(KitIcons::kRefresh, QStringLiteral("刷新"), [] {}));
        row->addWidget(new TextButton(QStringLiteral("详情"), [] {}));
        row->addStretch(1);
    }
    {
        auto* row = board.row();
        auto* longLabel = button(QStringLiteral("确认体验结算并打印小票后返回收银台继续接待下一位顾客"), ActionStyle::primary, KitIcons::kCheck);
        // Far too narrow for this label, so the picture shows what a button does with text that
        // does not fit. On a board of 1000 px the button beside it, with the row's stretch, is
        // offered the other 944 - 220 - 12 = 712 px.
        longLabel->setFixedWidth(220);
        row->addWidget(longLabel);
        auto* expanded = button(QStringLiteral("进入体验门店"), ActionStyle::neutral, KitIcons::kPets);
        expanded->setExpand(true);
        row->addWidget(expanded, 1);
    }
    board.caption(QStringLiteral("Surface · StatusPill · Note"));
    {
        auto* row = board.row();
        auto* inner = new QWidget;
        auto* innerColumn = new QVBoxLayout(inner);
        innerColumn->setContentsMargins(0, 0, 0, 0);
        innerColumn->addWidget(Brand::label(QStringLiteral("今日营业额"), 13, QFont::Normal, BrandColors::textSecondary()));
        innerColumn->addWidget(Brand::label(QStringLiteral("¥12,860.00"), 24, QFont::Bold));
        row->addWidget(new Surface(inner, 16), 1);
        auto* pills = new QWidget;
        auto* pillRow = new QHBoxLayout(pills);
        pillRow->setContentsMargins(0, 0, 0, 0);
        pillRow->addWidget(new StatusPill(QStringLiteral("待付款"), KitColors::amber()));
        pillRow->addWidget(new StatusPill(QStringLiteral("已完成"), KitColors::success()));
        pillRow->addWidget(new StatusPill(QStringLiteral("金卡会员"), BrandColors::primary()));
        pillRow->addWidget(new StatusPill(QStringLiteral("已关闭"), BrandColors::danger()));
        pillRow->addStretch(1);
        row->addWidget(new Surface(pills, 16), 1);
    }
    board.add(new Note(QStringLiteral("已连接主站，数据会按门店权限同步。")));
    board.add(new Note(QStringLiteral("组织账号或工号密码不正确，请核对后重试。若多次失败，请联系门店管理员重置密码。"), true));
    board.caption(QStringLiteral("Divider · fields"));
    board.add(new Divider(QStringLiteral("先了解一下")));
    {
        auto* row = board.row();
        auto* edit = new QLineEdit;
        edit->setPlaceholderText(QStringLiteral("输入后台配置的组织名称"));
        Brand::addLeadingIcon(edit, KitIcons::kApartment);
        row->addWidget(edit, 1);
        auto* filled = new QLineEdit(QStringLiteral("棠栖宠物医院"));
        row->addWidget(filled, 1);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("58 mm"), QStringLiteral("80 mm")});
        // No stretch here: the two line edits, with 1 each, share what the combo box leaves.
        row->addWidget(combo);
    }
    board.finish();
    // The one check in this test is that the PNG could be saved; whether the components look right
    // is for the person who opens it. The size is a starting point: the layout's minimum size
    // makes the window larger when the sections need more.
    shoot(&board, QStringLiteral("kit-buttons-basics"), {1000, 720});
}

TEST_F(KitGallery, EmptyStatesAndArt) {
    Board board;
    board.caption(QStringLiteral("EmptyState · every scene"));
    QList<QWidget*> states;
    for (const auto* scene : {"outpatient", "finance", "appointment", "membership", "pharmacy", "inpatient", "inventory",
                              "commerce", "system", "operations", "records"}) {
        // The scene's key is used twice, as the title and as the picture to draw, so each tile in
        // the PNG says which scene it shows.
        states.append(new Surface(new EmptyState(QString::fromLatin1(scene), QStringLiteral("可修改搜索条件，或在后台核对上架商品。"),
                                                 QString::fromLatin1(scene)),
                                  8));
    }
    // Taken as a minimum tile width, 240 allows at most four tiles in a line: the content is 1120
    // - 56 = 1064 px wide, and five would need 1200. The eleven states therefore take three lines
    // or more.
    board.add(new AdaptiveTiles(states, 240));
    board.finish();
    shoot(&board, QStringLiteral("kit-empty-scenes"), {1120, 1180});

    // A second board for a second PNG. The first is still shown, but grab() renders the widget
    // itself and not the screen, so the two cannot get into each other's picture.
    Board art;
    art.caption(QStringLiteral("BrandArt · PetAvatar"));
    auto* row = art.row();
    // With an alignment the layout gives each picture its own preferred height instead of
    // stretching it to the tallest in the row, and small and large ones line up along their top
    // edges.
    row->addWidget(new BrandArt(QStringLiteral("brand/logo"), 42, 42), 0, Qt::AlignTop);
    row->addWidget(new PetAvatar(QStringLiteral("CAT"), 56), 0, Qt::AlignTop);
    row->addWidget(new PetAvatar(QStringLiteral("DOG"), 56), 0, Qt::AlignTop);
    row->addWidget(new PetAvatar(QStringLiteral("CAT"), 96), 0, Qt::AlignTop);
    row->addWidget(new BrandArt(QStringLiteral("brand/duo-welcome"), 360, 230), 0, Qt::AlignTop);
    row->addWidget(new BrandArt(QStringLiteral("brand/duo-success"), 240, 160), 0, Qt::AlignTop);
    row->addStretch(1);
    art.caption(QStringLiteral("Module pictures (-idle) at 150 x 100, 56 x 38 and 36 x 26"));
    for (const QSize size : {QSize(150, 100), QSize(56, 38), QSize(36, 26)}) {
        auto* idle = art.row();
        for (const auto* scene : {"outpatient", "finance", "appointment", "membership", "pharmacy", "inpatient", "inventory", "commerce",
                                  "system", "operations"}) {
            // The key is put into the asset's name: "finance" gives "scenes/finance-idle". The
            // list is the one of the empty states without "records", and each size gets a row of
            // its own.
            idle->addWidget(new BrandArt(QStringLiteral("scenes/%1-idle").arg(QLatin1String(scene)), size.width(), size.height()));
        }
        idle->addStretch(1);
    }
    art.caption(QStringLiteral("EmptyState with an action"));
    art.add(new Surface(new EmptyState(QStringLiteral("当前业务尚未开通"), QStringLiteral("门店尚未开通线上商城，请联系总部开通后再使用。"),
                                       QStringLiteral("commerce"),
                                       new ActionButton(QStringLiteral("查看门店设置"), [] {}, ActionStyle::neutral))));
    art.finish();
    shoot(&art, QStringLiteral("kit-brand-art"), {1640, 1000});
}

namespace {

// Each call returns a fresh value, so a test may change its copy freely. The id "c1" is what ties
// the customer to the first two of samplePets. Designated initialisers have to follow the order in
// which the struct declares its fields.
Customer sampleCustomer() {
    return Customer{.id = QStringLiteral("c1"),
                    .name = QStringLiteral("林小满"),
                    .mobile = QStringLiteral("135****7731"),
                    .level = QStringLiteral("金卡会员"),
                    .balance = 128000,
                    .points = 2360,
                    .tags = {QStringLiteral("猫咪家庭"), QStringLiteral("偏好进口粮"), QStringLiteral("周末到店")}};
}

// The first two pets belong to "c1", the third to "c2": the picture of the profile then tells
// whether a pet of another owner shows up in it. Only the first has a caution, so a pet with the
// warning and one without can be compared.
QList<Pet> samplePets() {
    return {Pet{.id = QStringLiteral("p1"), .ownerId = QStringLiteral("c1"), .name = QStringLiteral("团子"), .species = QStringLiteral("CAT"),
                .breed = QStringLiteral("英国短毛猫"), .age = QStringLiteral("2岁3个月"), .weight = QStringLiteral("4.2kg"),
                .caution = QStringLiteral("对鸡肉过敏，洗护时容易紧张，请轻声安抚。")},
            Pet{.id = QStringLiteral("p2"), .ownerId = QStringLiteral("c1"), .name = QStringLiteral("豆包"), .species = QStringLiteral("DOG"),
                .breed = QStringLiteral("柯基"), .age = QStringLiteral("4岁"), .weight = QStringLiteral("11.8kg")},
            Pet{.id = QStringLiteral("p3"), .ownerId = QStringLiteral("c2"), .name = QStringLiteral("别家"), .species = QStringLiteral("DOG")}};
}

// A table of `rows` made-up orders. No order is stored: the cells are worked out from the row
// number when the table asks for them, so 10000 rows take no more preparation here than 30.
// Without `onTap` the table gets an empty handler.
WorkspaceTable* sampleTable(int rows, std::function<void(int)> onTap = {}) {
    // Static because the cell callback runs after this function has returned. It can use both
    // lists without capturing them, and they are still there; references to ordinary locals would
    // dangle.
    static const QList<QColor> colors = {KitColors::amber(), KitColors::success(), BrandColors::danger()};
    // In step with `colors`: row % 3 picks from both, so the two lists must keep the same length
    // and order.
    static const QStringList states = {QStringLiteral("待付款"), QStringLiteral("已完成"), QStringLiteral("已关闭")};
    // The callback must return one cell for each of the four columns, in the same order. The empty
    // state is passed whatever `rows` is.
    return new WorkspaceTable(
        {{2, QStringLiteral("订单号")}, {2, QStringLiteral("会员")}, {1, QStringLiteral("状态")}, {1, QStringLiteral("实收")}}, rows,
        [](int row) {
            // The number is padded with zeros to eight digits: row 0 gives SO202600010231, the
            // first state and ¥120.00; row 4 gives SO202600010235, the second state (4 % 3 = 1)
            // and ¥148.00.
            return QList<WorkspaceCell>{QStringLiteral("SO2026%1").arg(row + 10231, 8, 10, QLatin1Char('0')),
                                        QStringLiteral("林小满 · 尾号 7731"),
                                        WorkspaceCell::asPill(states[row % 3], colors[row % 3]),
                                        WorkspaceCell::emphasised(QStringLiteral("¥%1.00").arg(120 + row * 7))};
        },
        new EmptyState(QStringLiteral("暂无订单"), QStringLiteral("今日的收银订单会出现在这里。"), QStringLiteral("commerce")), std::move(onTap));
}

// A window-sized page with a heading and a table, for sheets to open over.
QWidget* samplePage() {
    // The caller owns the page and holds it in a unique_ptr; deleting it as a QWidget is fine, as
    // the destructor is virtual. The page is neither sized nor shown here, which the caller does
    // before it opens a sheet.
    auto* page = new Board;
    page->add(new PageHeading(QStringLiteral("订单与售后"), QStringLiteral("门店订单、平台订单与商城自提"),
                              new ActionButton(ActionButtonSpec{.label = QStringLiteral("刷新"), .onPressed = [] {}, .icon = KitIcons::kRefresh,
                                                                .style = ActionStyle::neutral})));
    page->add(sampleTable(40, [](int) {}));
    return page;
}

} // namespace

TEST_F(KitGallery, HeadingsTilesChipsSearch) {
    Board board;
    board.caption(QStringLiteral("PageHeading · wide and narrow"));
    board.add(new PageHeading(QStringLiteral("客户与宠物"), QStringLiteral("会员档案、宠物与到店记录"),
                              new ActionButton(ActionButtonSpec{.label = QStringLiteral("新建会员"), .onPressed = [] {}, .icon = KitIcons::kAdd})));
    {
        auto* row = board.row();
        auto* narrow = new PageHeading(QStringLiteral("药房驾驶舱"), QStringLiteral("待审处方、待发药与库存提醒"),
                                       new ActionButton(ActionButtonSpec{.label = QStringLiteral("扫描药单"), .onPressed = [] {},
                                                                         .icon = KitIcons::kQrCode, .style = ActionStyle::secondary}));
        // The same component as above, held to 300 px where the wide one has 944, to show how the
        // title, the subtitle and the button share a tight space.
        narrow->setFixedWidth(300);
        row->addWidget(new Surface(narrow, 16));
        row->addStretch(1);
    }
    board.caption(QStringLiteral("AdaptiveTiles · minTileWidth 200"));
    QList<QWidget*> tiles;
    for (int i = 0; i < 7; ++i) {
        auto* tile = new QWidget;
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(Brand::label(QStringLiteral("今日到店"), 13, QFont::Normal, BrandColors::textSecondary()));
        column->addWidget(Brand::label(QString::number(12 + i * 3), 26, QFont::Bold));
        tiles.append(new Surface(tile, 16));
    }
    // At a minimum of 200 px at most four tiles fit into 944 px (five would need 1000). With seven
    // tiles, two, three or four columns all leave the last line short, so the picture shows how a
    // part-filled line is laid out.
    board.add(new AdaptiveTiles(tiles, 200));
    board.caption(QStringLiteral("SelectionChip"));
    {
        auto* row = board.row();
        row->addWidget(new SelectionChip(QStringLiteral("全部"), true, [](bool) {}));
        row->addWidget(new SelectionChip(QStringLiteral("待付款"), false, [](bool) {}));
        auto* glyph = new SelectionChip(QStringLiteral("微信支付"), true, [](bool) {});
        glyph->setGlyph(KitIcons::kCheckCircle);
        row->addWidget(glyph);
        // An empty handler in place of the do-nothing lambda: the chip that cannot be chosen, as
        // with the buttons above.
        row->addWidget(new SelectionChip(QStringLiteral("不可选"), false, {}));
        // The background goes in through the constructor, the border and the text style through
        // setters afterwards. The text style names just its weight and colour and leaves its other
        // fields at their defaults.
        auto* custom = new SelectionChip(QStringLiteral("现金"), true, [](bool) {}, Brand::tint(KitColors::amber(), 0.12));
        custom->setSide(BorderSide{KitColors::amber(), 1.5});
        custom->setTextStyle(TextStyle{.weight = QFont::Bold, .color = KitColors::warningText()});
        row->addWidget(custom);
        row->addStretch(1);
    }
    board.caption(QStringLiteral("SearchField"));
    {
        auto* row = board.row();
        row->addWidget(new SearchField(QStringLiteral("搜索商品名称、条码"), {}, {}), 1);
        auto* filled = new SearchField(QStringLiteral("搜索会员"), {}, {},
                                       new ActionButton(ActionButtonSpec{.label = QStringLiteral("扫码"), .onPressed = [] {},
                                                                         .icon = KitIcons::kQrCode, .style = ActionStyle::neutral}));
        filled->setText(QStringLiteral("13588887731"));
        row->addWidget(filled, 1);
    }
    board.finish();
    shoot(&board, QStringLiteral("kit-headings-tiles-chips"), {1000, 780});
}

TEST_F(KitGallery, CheckoutAndMembers) {
    Board board;
    board.caption(QStringLiteral("QuantityStepper · CartAmountRow · CheckoutAmount · AmountText"));
    {
        auto* row = board.row();
        row->addWidget(new QuantityStepper(2, [] {}, [] {}, QStringLiteral("减少 皇家猫粮"), QStringLiteral("增加 皇家猫粮")));
        // The callback for taking one away is empty, the one for adding is not: a stepper at its
        // lowest quantity, with one side out of use.
        row->addWidget(new QuantityStepper(1, {}, [] {}, QStringLiteral("减少"), QStringLiteral("增加")));
        row->addStretch(1);
    }
    {
        auto* row = board.row();
        auto* amounts = new QWidget;
        auto* column = new QVBoxLayout(amounts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(new CartAmountRow(QStringLiteral("商品合计"), QStringLiteral("¥268.00")));
        column->addWidget(new CartAmountRow(QStringLiteral("会员优惠"), QStringLiteral("-¥13.40"), BrandColors::danger()));
        column->addWidget(new CheckoutAmount(QStringLiteral("应收金额"), QStringLiteral("¥254.60"), QStringLiteral("已享金卡会员 95 折")));
        row->addWidget(new Surface(amounts, 16), 1);
        // The same two components with amounts too long for a surface of 250 px, next to the roomy
        // version, so that both ways of laying out an amount are in one picture.
        auto* narrow = new QWidget;
        auto* narrowColumn = new QVBoxLayout(narrow);
        narrowColumn->setContentsMargins(0, 0, 0, 0);
        narrowColumn->setSpacing(8);
        narrowColumn->addWidget(new CartAmountRow(QStringLiteral("储值卡抵扣后仍需支付"), QStringLiteral("¥1,234,567.89")));
        narrowColumn->addWidget(new CheckoutAmount(QStringLiteral("应收"), QStringLiteral("¥98,765,432.10"), QStringLiteral("金额过长时左右滑动查看"),
                                                   KitColors::success()));
        auto* narrowSurface = new Surface(narrow, 16);
        narrowSurface->setFixedWidth(250);
        row->addWidget(narrowSurface);
    }
    board.caption(QStringLiteral("MemberSummaryRow"));
    board.add(new Surface(new MemberSummaryRow(QStringLiteral("林小满"), QStringLiteral("13588887731"), QStringLiteral("金卡会员"), [] {}, [] {}), 8));
    {
        auto* row = board.row();
        auto* narrow = new Surface(new MemberSummaryRow(QStringLiteral("欧阳小满满"), QString(), QString(), [] {}), 8);
        narrow->setFixedWidth(300);
        row->addWidget(narrow);
        row->addStretch(1);
    }
    board.caption(QStringLiteral("CustomerProfileFacts"));
    {
        auto* row = board.row();
        row->addWidget(new Surface(new CustomerProfileFacts(sampleCustomer()), 18), 1);
        // A changed copy, which leaves the customer on the left as it was. Without tags it shows
        // how the facts close up when that part has nothing to list. Equal stretch gives both
        // surfaces the same width, so they compare line by line.
        Customer plain = sampleCustomer();
        plain.tags.clear();
        plain.name = QStringLiteral("周一一");
        row->addWidget(new Surface(new CustomerProfileFacts(plain), 18), 1);
    }
    board.finish();
    shoot(&board, QStringLiteral("kit-checkout-members"), {1000, 860});
}

TEST_F(KitGallery, WorkspaceTables) {
    Board board;
    board.caption(QStringLiteral("WorkspaceTable · rows"));
    // Far more rows than fit, so that the table has to scroll. The two minimum heights of 330 take
    // 660 of the board's 800 px and leave 140 for margins, captions and gaps.
    auto* rows = sampleTable(10000, [](int) {});
    rows->setMinimumHeight(330);
    board.add(rows);
    board.caption(QStringLiteral("WorkspaceTable · no rows"));
    // With no rows there is nothing to ask the cell callback for, and the empty state given in
    // sampleTable is what there is to show.
    auto* empty = sampleTable(0);
    empty->setMinimumHeight(330);
    board.add(empty);
    board.finish();
    shoot(&board, QStringLiteral("kit-workspace-table"), {1000, 800});
}

TEST_F(KitGallery, SheetsOverTheWindow) {
    for (const QSize size : {QSize(1080, 760), QSize(760, 600)}) {
        // Keeps the shots of the two window sizes apart: "-1080x760" makes
        // kit-sheet-profile-1080x760.png. Without it the second round would overwrite the first.
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        {
            // A new page for each sheet, so that no sheet of an earlier shot lies under the next.
            // The page has its final size and is on screen before the sheet opens over it.
            std::unique_ptr<QWidget> page(samplePage());
            page->resize(size);
            page->show();
            // The result is kept but not waited for: nobody answers the sheet, and it has to be
            // open for the shot. Locals are destroyed in reverse order, so it goes before the page
            // does.
            auto profile = showCustomerProfile(page.get(), sampleCustomer(), samplePets());
            // No size is passed: a default QSize is invalid, and shoot then leaves the page as it
            // was sized above.
            shoot(page.get(), QStringLiteral("kit-sheet-profile") + suffix);
        }
        {
            std::unique_ptr<QWidget> page(samplePage());
            page->resize(size);
            page->show();
            auto confirm = confirmAction(page.get(), QStringLiteral("确认作废订单？"),
                                         QStringLiteral("作废后订单不可恢复，已收款项需在主站原路退回。\n请与顾客确认后再继续。"),
                                         QStringLiteral("作废订单"), true);
            shoot(page.get(), QStringLiteral("kit-sheet-confirm") + suffix);
        }
        {
            // A scan came while a confirmation that collects was on top: it says the scan was not used.
            std::unique_ptr<QWidget> page(samplePage());
            page->resize(size);
            page->show();
            auto confirm = confirmGuarded(page.get(), QStringLiteral("确认收款"),
                                          QStringLiteral("订单 7001 · 微信付款码\n应收 ¥158.00"), QStringLiteral("确认收款"));
            // Has to come after the confirmation has been opened, since it asks the page's host
            // for the sheet on top. The refusal is put on that sheet directly; no scan is played.
            // With no sheet on top the shot would be taken without the notice.
            if (Sheet* sheet = SheetHost::find(page.get())->top()) {
                sheet->showScanRefusal(kScanNotUsedText);
            }
            shoot(page.get(), QStringLiteral("kit-sheet-scan-refused") + suffix);
        }
    }
}

TEST_F(KitGallery, LargeTextScale) {
    // Declared before the board so that it is destroyed after it: the widgets live their whole
    // life at one scale.
    ScopedTextScale large(1.6);
    // SetUp applied the theme before the scale was changed, so it is applied again, and before the
    // first widget is built. This needs no undoing of its own: TearDown puts back the font,
    // palette and style sheet saved before the first time.
    Brand::apply(*qApp);
    Board board;
    board.caption(QStringLiteral("Text scale 1.6"));
    board.add(new PageHeading(QStringLiteral("客户与宠物"), QStringLiteral("会员档案、宠物与到店记录"),
                              new ActionButton(ActionButtonSpec{.label = QStringLiteral("新建会员"), .onPressed = [] {}, .icon = KitIcons::kAdd})));
    {
        auto* row = board.row();
        row->addWidget(button(QStringLiteral("登录工作台"), ActionStyle::primary, KitIcons::kArrowForward));
        row->addWidget(button(QStringLiteral("进入体验门店"), ActionStyle::neutral, KitIcons::kPets));
        row->addWidget(new SelectionChip(QStringLiteral("待付款"), true, [](bool) {}));
        // Two digits, where the steppers of the checkout picture have one, to give the number less
        // room at this scale.
        row->addWidget(new QuantityStepper(12, [] {}, [] {}, QStringLiteral("减少"), QStringLiteral("增加")));
        row->addStretch(1);
    }
    board.add(new Note(QStringLiteral("组织账号或工号密码不正确，请核对后重试。"), true));
    board.add(new Surface(new MemberSummaryRow(QStringLiteral("林小满"), QStringLiteral("13588887731"), QStringLiteral("金卡会员"), [] {}, [] {}), 8));
    board.add(new CheckoutAmount(QStringLiteral("应收金额"), QStringLiteral("¥254.60"), QStringLiteral("已享金卡会员 95 折")));
    auto* table = sampleTable(30);
    table->setMinimumHeight(260);
    board.add(table);
    board.finish();
    shoot(&board, QStringLiteral("kit-large-text"), {900, 900});
}
