/*
 * Shows the shopping cart as a docked panel or inside a sheet, and offers the picker that brings a
 * held cart back. CartPanel builds its header, contents and footer once; applyForm() then moves
 * these same widgets between a fixed and a fully scrolling layout, while sync() copies the view
 * model's state into them. Cart lines go to CartLineRow widgets that are reused by position.
 * Presses return to the view model or to the callbacks in CartPanelActions, and sync() swaps in
 * empty handlers while the view model is busy. Work that waits for an answer runs in coroutines
 * that hold QPointers, since a widget or the view model may be gone afterwards.
 */
#include "presentation/cashier/views/cashier_page_parts.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/views/cashier_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"
#include "presentation/cashier/views/cashier_layout.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace CashierText;

namespace cashier_detail {

// Breaks the text where QTextLayout would wrap it at this width and returns at most maxLines
// pieces. Empty text, a width of 0 or less, or a maxLines of 0 gives an empty list.
QStringList linesOf(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    if (width <= 0 || text.isEmpty()) {
        return lines;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width has to be set before the line's start and length are read, because it decides
        // how much text the line takes.
        line.setLineWidth(width);
        // The last permitted line gets all the remaining text, elided to the width, not just the
        // part that wrapped onto it. With maxLines 2, the first pass appends a wrapped line and
        // the second, with one line in the list, elides the rest and stops. A remainder that fits
        // comes back unchanged.
        if (lines.size() == maxLines - 1) {
            lines.append(QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// The content widget follows the viewport's size, so with the horizontal bar off the content has
// to fit the width by wrapping or eliding. The area itself takes no keyboard focus, which leaves
// Tab to the controls inside it.
QScrollArea* plainScroll(QWidget* parent, bool horizontalBar) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    if (!horizontalBar) {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The docked name is repeated as a selector in the constructor's style sheet, so both must change
// together or the panel loses its white background and left border.
const QString CartPanel::kDockedName = QStringLiteral("shopping-cart-panel");
const QString CartPanel::kSheetName = QStringLiteral("mobile-shopping-cart-panel");

namespace {

constexpr char16_t kCartGlyph = 0xE8CC;    // a shopping cart
constexpr char16_t kReceiptGlyph = 0xE8B0; // a receipt
constexpr char16_t kDeleteGlyph = 0xE872;  // a bin
constexpr int kLineArt = 44;
// The docked panel's margins and spacing, and the closer ones of a short panel.
constexpr int kSideMargin = 16;
constexpr int kEndMargin = 14;
constexpr int kDenseEndMargin = 8;
constexpr int kSpacing = 10;
constexpr int kDenseSpacing = 6;
constexpr int kEmptySpacing = 6;

QString productArt(const Product& product) {
    return QStringLiteral("products/") + product.artKey;
}

// The pixmap is made for the parent's device pixel ratio, which keeps the glyph sharp on scaled
// screens; without a parent the ratio is 1.
QLabel* glyphLabel(char16_t glyph, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(BrandIcons::pixmap(glyph, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    label->setFixedSize(size, size);
    return label;
}

} // namespace

// One line of the cart: picture, name and what it is, the quantity (a stepper, or the locked
// quantity of a source visit) and the line's amount.
class CartLineRow : public QWidget {
public:
    // Builds the row with blank texts and no handlers; fill() supplies both. The stepper and the
    // locked quantity sit side by side in the layout, and fill() shows one of the two.
    explicit CartLineRow(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("cart-line"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        art_ = new BrandArt(QString(), kLineArt, kLineArt, this);
        art_->setFixedSize(kLineArt, kLineArt);
        top->addWidget(art_, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        name_ = new ElidedLabel(QString(), this);
        name_->setObjectName(QStringLiteral("cart-line-name"));
        name_->setFont(KitFonts::strong());
        texts->addWidget(name_);
        detail_ = new ElidedLabel(QString(), this);
        detail_->setObjectName(QStringLiteral("cart-line-detail"));
        detail_->setFont(KitFonts::note());
        Brand::setTextColor(detail_, BrandColors::textSecondary());
        texts->addWidget(detail_);
        top->addLayout(texts, 1);
        remove_ = new IconButton(KitIcons::kClose, QString(), {}, this);
        remove_->setObjectName(QStringLiteral("cart-line-remove"));
        setDecides(remove_); // changes the cart and its amount
        top->addWidget(remove_, 0, Qt::AlignTop);
        column->addLayout(top);

        auto* bottom = new QHBoxLayout;
        bottom->setSpacing(8);
        stepper_ = new QuantityStepper(1, {}, {}, QString(), QString(), QStringLiteral("cart-line-minus"),
                                       QStringLiteral("cart-line-plus"), this);
        bottom->addWidget(stepper_);
        locked_ = Brand::label(QString(), 13, QFont::Medium, BrandColors::textSecondary(), this);
        locked_->setObjectName(QStringLiteral("cart-line-locked"));
        bottom->addWidget(locked_);
        bottom->addStretch(1);
        auto* amountColumn = new QVBoxLayout;
        amountColumn->setSpacing(0);
        auto* amountLabel = Brand::label(kLineAmount, 12, QFont::Normal, BrandColors::textSecondary(), this);
        amountLabel->setAlignment(Qt::AlignRight);
        amountColumn->addWidget(amountLabel);
        amount_ = Brand::label(QString(), 15, QFont::Bold, BrandColors::textPrimary(), this);
        amount_->setObjectName(QStringLiteral("cart-line-amount"));
        amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amountColumn->addWidget(amount_, 0, Qt::AlignRight);
        bottom->addLayout(amountColumn);
        column->addLayout(bottom);
    }

    // Puts one cart line into the row and can be called again at each refresh. The index is the
    // line's position in the cart, and the handlers send it back to the view model, so it must
    // match the cart that is being shown.
    void fill(const CartLine& line, int index, StoreViewModel* viewModel) {
        const Product& product = line.product;
        const bool busy = viewModel->busy();
        const bool locked = line.sourceRef.has_value();
        // A row that shows this very line already is left alone.
        const QString shown = product.id + QLatin1Char('|') + product.name + QLatin1Char('|') + QString::number(line.quantity) + QLatin1Char('|') +
                              line.sourceRef.value_or(QString()) + QLatin1Char('|') + QString::number(index) +
                              QLatin1Char('|') + QString::number(product.price) + (busy ? QStringLiteral("|busy") : QString());
        // The key joins id, name, quantity, source, index and price, plus a busy mark. Two units
        // of p1 named Food at price 500, in first place and without a source, give
        // "p1|Food|2||0|500". Index and busy belong in it because the handlers below depend on
        // them: a row that moved up but kept its old index would change the wrong line.
        if (shown == shown_ && viewModel == viewModel_) {
            return;
        }
        shown_ = shown;
        viewModel_ = viewModel;
        art_->setName(productArt(product));
        name_->setText(product.name);
        detail_->setText(locked ? kLockedPrefix + *line.sourceRef + QStringLiteral(" · ") + label(product.kind) : product.spec);
        // The handlers hold the view model weakly, so a press after its destruction does nothing.
        QPointer<StoreViewModel> vm(viewModel);
        remove_->setVisible(!locked);
        remove_->setToolTip(kRemovePrefix + product.name);
        remove_->setAccessibleName(kRemovePrefix + product.name);
        // While busy the button gets an empty handler besides being disabled. The key changes when
        // busy ends, so the next fill() puts the real handler back.
        remove_->setOnPressed(busy ? std::function<void()>() : [vm, index] {
            if (vm) {
                vm->removeLine(index);
            }
        });
        remove_->setEnabled(!busy);
        stepper_->setVisible(!locked);
        locked_->setVisible(locked);
        // A line with a source reference has its quantity fixed: the remove button and stepper are
        // hidden and the quantity is plain text. The stepper's texts and handlers are refreshed
        // for unlocked lines alone.
        if (locked) {
            locked_->setText(QStringLiteral("× ") + QString::number(line.quantity) + kLockedQuantitySuffix);
        } else {
            stepper_->setQuantity(line.quantity);
            stepper_->minusButton()->setToolTip(kMinusPrefix + product.name);
            stepper_->plusButton()->setToolTip(kPlusPrefix + product.name);
            stepper_->minusButton()->setAccessibleName(kMinusPrefix + product.name);
            stepper_->plusButton()->setAccessibleName(kPlusPrefix + product.name);
            // Makes the handler for either button from a signed step. The view model receives the
            // difference, -1 or 1, and not a new quantity, so the handler does not depend on the
            // number on display.
            auto step = [vm, index](int delta) {
                return [vm, index, delta] {
                    if (vm) {
                        vm->changeQuantity(index, delta);
                    }
                };
            };
            stepper_->setOnMinus(busy ? std::function<void()>() : step(-1));
            stepper_->setOnPlus(busy ? std::function<void()>() : step(1));
        }
        amount_->setText(money(multiplyAmount(product.price, line.quantity)));
    }

private:
    // The key of the line last filled in. It starts empty while a built key contains separators,
    // so the first fill() is never skipped.
    QString shown_;
    QPointer<StoreViewModel> viewModel_;
    BrandArt* art_;
    ElidedLabel* name_;
    ElidedLabel* detail_;
    IconButton* remove_;
    QuantityStepper* stepper_;
    QLabel* locked_;
    QLabel* amount_;
};

// The order matters: the outer and scroll layouts must exist before the three parts are built, and
// all three parts before applyForm() measures and places them. sync() comes last, as it writes
// into widgets from each part.
CartPanel::CartPanel(StoreViewModel* viewModel, bool sheet, CartPanelActions actions, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), sheet_(sheet), actions_(std::move(actions)) {
    setObjectName(sheet ? kSheetName : kDockedName);
    setAttribute(Qt::WA_StyledBackground, true);
    if (!sheet) {
        setStyleSheet(QStringLiteral("#shopping-cart-panel { background: white; border-left: 1px solid %1; }")
                          .arg(BrandColors::border().name()));
    }
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(sheet ? 0 : kSideMargin, sheet ? 0 : kEndMargin, sheet ? 0 : kSideMargin, sheet ? 0 : kEndMargin);
    outer_->setSpacing(kSpacing);
    scroll_ = plainScroll(this);
    scrollBody_ = new QWidget;
    scrollBody_->setObjectName(QStringLiteral("cart-scroll-body"));
    scrollLayout_ = new QVBoxLayout(scrollBody_);
    scrollLayout_->setContentsMargins(0, 0, 4, 0);
    scrollLayout_->setSpacing(10);
    scroll_->setWidget(scrollBody_);
    // QScrollArea::setWidget() turns background filling on for its widget, so it is switched off
    // after that call; done earlier it would be undone.
    scrollBody_->setAutoFillBackground(false);
    // The viewport can change height while the panel keeps its size, for example when the footer
    // grows. Watching it lets eventFilter() fit the empty cart's picture again in that case too.
    scroll_->viewport()->installEventFilter(this);

    buildHeader();
    buildContents();
    buildFooter();
    applyForm();
    sync();
    // The sheet refreshes itself from the view model's signal. No such connection is made here for
    // the docked form, which after construction is refreshed by calls to sync().
    if (viewModel && sheet) {
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

CartPanel::~CartPanel() = default;

// The collapse button is made for the sheet alone, as a docked panel has nothing to close. The
// unit count stays blank until sync() sets it.
void CartPanel::buildHeader() {
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("cart-header"));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(glyphLabel(kCartGlyph, BrandColors::primary(), 22, header_));
    auto* title = Brand::label(kCartTitle, 17, QFont::Bold, BrandColors::textPrimary(), header_);
    row->addWidget(title);
    units_ = new StatusPill(QString(), BrandColors::primary(), header_);
    units_->setObjectName(QStringLiteral("cart-units"));
    row->addWidget(units_);
    row->addStretch(1);
    if (sheet_) {
        auto* collapse = new IconButton(0xE5CF /* an arrow pointing down */, kCollapseTooltip, [this] { closeSheet(); }, header_);
        collapse->setObjectName(QStringLiteral("cart-collapse"));
        row->addWidget(collapse);
    }
    clear_ = new IconButton(kDeleteGlyph, kClearTooltip, [this] { askClear(); }, header_);
    clear_->setObjectName(QStringLiteral("cart-clear"));
    row->addWidget(clear_);
}

// Builds every block the cart may need in its fixed order from top to bottom; sync() later shows
// or hides them, so nothing is rebuilt when the customer or pet changes.
void CartPanel::buildContents() {
    contents_ = new QWidget(this);
    contents_->setObjectName(QStringLiteral("cart-contents"));
    auto* column = new QVBoxLayout(contents_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    walkIn_ = new TextButton(kWalkInChoose, [this] {
        if (actions_.chooseCustomer) {
            actions_.chooseCustomer();
        }
    }, contents_);
    walkIn_->setObjectName(QStringLiteral("cart-choose-customer"));
    column->addWidget(walkIn_, 0, Qt::AlignLeft);
    member_ = new MemberSummaryRow(QString(), QString(), QString(), {}, {}, contents_);
    column->addWidget(member_);
    pet_ = Brand::label(QString(), 13, QFont::Medium, BrandColors::textSecondary(), contents_);
    pet_->setObjectName(QStringLiteral("cart-pet"));
    column->addWidget(pet_);
    caution_ = new Note(QString(), true, contents_);
    caution_->setObjectName(QStringLiteral("cart-caution"));
    column->addWidget(caution_);
    source_ = new Note(QString(), false, contents_);
    source_->setObjectName(QStringLiteral("cart-source"));
    column->addWidget(source_);

    empty_ = new QWidget(contents_);
    empty_->setObjectName(QStringLiteral("cart-empty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setContentsMargins(0, 12, 0, 12);
    emptyColumn->setSpacing(kEmptySpacing);
    // The fixed height of 116 stays readable while the picture is hidden, and fitEmptyArt() counts
    // on that.
    auto* art = new BrandArt(kEmptyCartArt, 150, 116, empty_);
    art->setFixedSize(150, 116);
    emptyArt_ = art;
    emptyColumn->addWidget(art, 0, Qt::AlignHCenter);
    auto* emptyTitle = Brand::label(kEmptyCartTitle, 15, QFont::Bold, BrandColors::textPrimary(), empty_);
    emptyTitle->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyTitle);
    auto* emptyHint = Brand::label(kEmptyCartHint, 13, QFont::Normal, BrandColors::textSecondary(), empty_);
    emptyHint->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyHint);
    column->addWidget(empty_);

    summary_ = Brand::label(QString(), 13, QFont::Medium, BrandColors::textSecondary(), contents_);
    summary_->setObjectName(QStringLiteral("cart-summary"));
    column->addWidget(summary_);
    lines_ = new QVBoxLayout;
    lines_->setSpacing(0);
    column->addLayout(lines_);
    // The stretch takes the spare height below the rows, which keeps a short cart at the top.
    column->addStretch(1);
}

// Builds the amount and checkout button for both forms, then a different set of hold controls for
// each. sync() tells the forms apart by testing hold_ and holdInSheet_, so the pointers not set
// here must be null.
void CartPanel::buildFooter() {
    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("cart-footer"));
    auto* column = new QVBoxLayout(footer_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    // Kept so that setDense() can tighten the gaps between the footer's items.
    footerLayout_ = column;
    amount_ = new CheckoutAmount(kReviewAmount, QString(), QString(), BrandColors::primary(), footer_);
    amount_->setObjectName(QStringLiteral("cart-review-amount"));
    column->addWidget(amount_);
    QPointer<CartPanel> self(this);
    checkout_ = new ActionButton(ActionButtonSpec{.label = kCheckout, .onPressed = {}, .expand = true}, footer_);
    checkout_->setObjectName(QStringLiteral("cart-checkout"));
    column->addWidget(checkout_);
    if (sheet_) {
        // The cart sheet's one way on: Enter starts the checkout (F8 waits while a sheet is open).
        checkout_->setDefault(true);
        // The cart is held first and the sheet closed after it. This handler never changes; sync()
        // enables or disables the button instead.
        holdInSheet_ = new TextButton(kHoldInSheet, [self] {
            if (self && self->viewModel_) {
                self->viewModel_->holdCart();
                self->closeSheet();
            }
        }, footer_);
        holdInSheet_->setObjectName(QStringLiteral("cart-hold"));
        column->addWidget(holdInSheet_, 0, Qt::AlignHCenter);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        hold_ = new ActionButton(ActionButtonSpec{.label = kHold, .onPressed = {}, .icon = 0xE034 /* pause */,
                                                  .style = ActionStyle::neutral, .expand = true},
                                 footer_);
        hold_->setObjectName(QStringLiteral("cart-hold"));
        row->addWidget(hold_, 1);
        take_ = new ActionButton(ActionButtonSpec{.label = QString(), .onPressed = {}, .icon = kReceiptGlyph,
                                                  .style = ActionStyle::secondary, .expand = true},
                                 footer_);
        take_->setObjectName(QStringLiteral("cart-take-held"));
        row->addWidget(take_, 1);
        column->addLayout(row);
    }
}

// Chooses how the panel is laid out. The sheet has one form. A docked panel starts with a fixed
// header and footer around scrolling lines, then tries closer spacing, and as a last step lets
// everything scroll together.
void CartPanel::applyForm() {
    bool compact = !sheet_ && CashierLayout::cartPanelCompact(height(), TextScale::factor());
    if (!sheet_ && !compact) {
        // A whole line between the fixed header and footer, or everything scrolls together.
        setDense(false);
        // Room is measured at normal spacing first, so a panel that grows can leave the dense form
        // again. Dense spacing gains 28 pixels: 12 from the end margins, 8 from the two outer gaps
        // and 8 from the footer's two gaps. With a line height of 90, a room of 70 becomes 98 and
        // the parts stay fixed, while 50 becomes 78 and the panel turns compact.
        if (roomForLines() < lineHeight()) {
            setDense(true);
            compact = roomForLines() < lineHeight();
        }
    }
    // When everything scrolls, tight spacing gains nothing, so the normal spacing returns.
    if (compact) {
        setDense(false);
    }
    // Widgets move only when the form changes, not at each resize. formApplied_ forces the first
    // pass, when compact_ may already equal the result although nothing has been placed.
    if (formApplied_ && compact == compact_) {
        return;
    }
    formApplied_ = true;
    compact_ = compact;
    // Each part is taken out of both layouts without asking where it was, as removing a widget
    // that a layout does not hold has no effect. Adding it to a layout below also gives it the
    // matching parent widget.
    outer_->removeWidget(header_);
    outer_->removeWidget(footer_);
    outer_->removeWidget(scroll_);
    outer_->removeWidget(contents_);
    scrollLayout_->removeWidget(header_);
    scrollLayout_->removeWidget(contents_);
    scrollLayout_->removeWidget(footer_);
    if (sheet_) {
        // The sheet scrolls the whole panel once it reaches its greatest height.
        scroll_->hide();
        outer_->addWidget(header_);
        outer_->addWidget(contents_);
        outer_->addWidget(footer_);
    } else if (compact) {
        // The header and footer join the contents inside the scroll area, so a very low panel can
        // still reach the checkout button.
        scrollLayout_->addWidget(header_);
        scrollLayout_->addWidget(contents_);
        scrollLayout_->addWidget(footer_);
        outer_->addWidget(scroll_, 1);
    } else {
        // The scroll area must go in between the header and the footer, since the order of these
        // calls is the order on screen. Its stretch of 1 gives it the height the other two leave.
        outer_->addWidget(header_);
        scrollLayout_->addWidget(contents_);
        outer_->addWidget(scroll_, 1);
        outer_->addWidget(footer_);
    }
}

// A new height can call for another form, and a new width can change the footer's height, so both
// lead to a fresh measurement.
void CartPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyForm();
}

// The base class's answer is returned, so the viewport still handles its own resize.
bool CartPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        fitEmptyArt();
    }
    return QWidget::eventFilter(watched, event);
}

// Changes margins and gaps together. The early return avoids needless layout work, as applyForm()
// calls this at each resize, and it leaves the sheet's zero margins alone.
void CartPanel::setDense(bool dense) {
    if (sheet_ || dense == dense_) {
        return;
    }
    dense_ = dense;
    const int end = dense ? kDenseEndMargin : kEndMargin;
    outer_->setContentsMargins(kSideMargin, end, kSideMargin, end);
    outer_->setSpacing(dense ? kDenseSpacing : kSpacing);
    footerLayout_->setSpacing(dense ? kDenseSpacing : kSpacing);
}

// The height left for the scrolling lines when header and footer are fixed, at the spacing set
// right now; call setDense() first to measure the other spacing. With height 600, end margins of
// 14, a header of 40, a footer of 180 and two gaps of 10, the result is 600 - 28 - 40 - 180 - 20 =
// 332. It can be negative, which simply counts as too little room.
int CartPanel::roomForLines() const {
    const QMargins margins = outer_->contentsMargins();
    const int width = this->width() - margins.left() - margins.right();
    // A footer whose texts wrap gets taller as it gets narrower, so its height is asked for at the
    // real inner width when it supports that.
    const int footer = footer_->hasHeightForWidth() ? footer_->heightForWidth(width) : footer_->sizeHint().height();
    return height() - margins.top() - margins.bottom() - header_->sizeHint().height() - footer - 2 * outer_->spacing();
}

// Measures the first row's size hint, which follows the fonts in use, instead of a fixed number.
// The call may add a row, which sync() later reuses because it creates rows only up to the cart's
// size.
int CartPanel::lineHeight() {
    if (rows_.isEmpty()) {
        // The first row, made ahead and hidden until the cart has a line.
        auto* row = new CartLineRow(contents_);
        row->hide();
        lines_->addWidget(row);
        rows_.append(row);
    }
    return rows_.first()->sizeHint().height();
}

void CartPanel::fitEmptyArt() {
    // The empty cart's text stays in view: its picture goes when both do not fit the lines' room.
    if (compact_ || sheet_ || empty_->isHidden()) {
        // The picture is put back where the whole panel scrolls and also while the cart has lines,
        // so an emptied cart starts with it and is then measured.
        emptyArt_->setVisible(true);
        return;
    }
    // A hidden picture is missing from the size hint, so its 116 pixels and the gap of 6 are added
    // back. Contents of 260 in a viewport of 200 hide the picture and the hint falls to 138; the
    // next call again gets 138 + 122 = 260 and keeps it hidden. Without the addition it would
    // flicker on and off.
    const int withArt = contents_->sizeHint().height() + (emptyArt_->isHidden() ? emptyArt_->height() + kEmptySpacing : 0);
    emptyArt_->setVisible(withArt <= scroll_->viewport()->height());
}

// Brings the whole panel in line with the view model. It can run at any time after construction,
// and with the view model gone or disposed it leaves the last state on display.
void CartPanel::sync() {
    StoreViewModel* vm = viewModel_.data();
    if (!vm || vm->disposed()) {
        return;
    }
    const bool busy = vm->busy();
    const QList<CartLine> cart = vm->cart();
    const bool filled = !cart.isEmpty();
    units_->setText(QString::number(vm->units()) + kUnitsSuffix);
    clear_->setEnabled(filled && !busy);

    const std::optional<Customer>& customer = vm->customer();
    walkIn_->setVisible(!customer);
    walkIn_->setEnabled(!busy);
    member_->setVisible(customer.has_value());
    if (customer) {
        member_->setMember(customer->name, customer->mobile, customer->level);
        QPointer<CartPanel> self(this);
        // The details handler outlives this call, so it keeps its own copy of the customer. The
        // pets are read from the snapshot at the moment of the press.
        const Customer shown = *customer;
        member_->setOnDetails([self, shown] {
            if (self && self->viewModel_) {
                runDetached("customer profile", showCustomerProfile(self, shown, self->viewModel_->snapshot()->pets));
            }
        });
        member_->setOnChange(busy ? std::function<void()>() : [self] {
            if (self && self->actions_.chooseCustomer) {
                self->actions_.chooseCustomer();
            }
        });
    }
    const std::optional<Pet>& pet = vm->pet();
    pet_->setVisible(pet.has_value());
    // A pet without a caution text shows no caution note, so no empty box appears.
    caution_->setVisible(pet && !pet->caution.isEmpty());
    if (pet) {
        pet_->setText(kCurrentPetPrefix + pet->name);
        caution_->setText(pet->caution);
    }
    source_->setVisible(vm->sourceVisitId().has_value());
    if (vm->sourceVisitId()) {
        source_->setText(kSourceNotePrefix + *vm->sourceVisitId() + kSourceNoteSuffix);
    }

    // This comes before fitEmptyArt(), which checks whether the empty block is hidden to decide if
    // there is anything to measure.
    empty_->setVisible(!filled);
    fitEmptyArt();
    summary_->setVisible(filled);
    summary_->setText(kLinesPrefix + QString::number(cart.size()) + kLinesMiddle + QString::number(vm->units()) + kUnitsSuffix);
    // Rows are kept when the cart shrinks, hidden, for the next lines.
    while (rows_.size() < cart.size()) {
        // New rows are appended to both the layout and rows_, which keeps the position on screen
        // equal to the index in the list.
        auto* row = new CartLineRow(contents_);
        lines_->addWidget(row);
        rows_.append(row);
    }
    // Row i shows cart line i, and rows past the end are hidden. When a cart of three shrinks to
    // one, rows 1 and 2 stay in the list unseen. Filling comes before showing, so a reused row
    // does not appear with its old line.
    for (int i = 0; i < rows_.size(); ++i) {
        if (i < cart.size()) {
            rows_[i]->fill(cart[i], i, vm);
        }
        rows_[i]->setVisible(i < cart.size());
    }

    amount_->setAmount(money(vm->subtotal()));
    QPointer<CartPanel> self(this);
    checkout_->setLoading(busy);
    // An empty cart or a busy view model gets an empty handler, which leaves a press with nothing
    // to start.
    checkout_->setOnPressed(filled && !busy ? std::function<void()>([self] {
        runDetached("cart checkout", checkingOut(self));
    })
                                            : std::function<void()>());
    const bool canHold = filled && !busy;
    // The docked footer creates hold_ and take_ together, so this one test covers both.
    if (hold_) {
        hold_->setOnPressed(canHold ? std::function<void()>([self] {
            if (self && self->viewModel_) {
                self->viewModel_->holdCart();
            }
        })
                                    : std::function<void()>());
        const int held = static_cast<int>(vm->held().size());
        take_->setLabel(kTakeHeldPrefix + QString::number(held) + QStringLiteral(")"));
        // Taking a held cart depends on the number held and not on the current cart, so it also
        // works while the cart is empty.
        take_->setOnPressed(held > 0 && !busy ? std::function<void()>([self] {
            if (self && self->actions_.takeHeld) {
                self->actions_.takeHeld();
            }
        })
                                              : std::function<void()>());
    }
    if (holdInSheet_) {
        holdInSheet_->setEnabled(canHold);
    }
}

// Starts the question as a detached task, because a button press cannot wait for the answer.
void CartPanel::askClear() {
    runDetached("clear cart", clearing(QPointer<CartPanel>(this)));
}

// Asks before emptying the cart. The panel is reached through the QPointer alone, as it may be
// destroyed while the question is open.
QCoro::Task<void> CartPanel::clearing(QPointer<CartPanel> self) {
    if (!self) {
        co_return;
    }
    QCoro::Task<bool> asking = confirmAction(self, kClearTitle, kClearMessage);
    const bool yes = co_await std::move(asking);
    // All conditions are tested after the wait: a yes counts only if the panel still exists and is
    // visible and the view model is alive.
    if (yes && self && self->isVisible() && self->viewModel_) {
        self->viewModel_->clearCart();
    }
}

// Runs the checkout callback to its end and then decides whether the cart sheet should close.
// Without a callback it returns at once.
QCoro::Task<void> CartPanel::checkingOut(QPointer<CartPanel> self) {
    if (!self || !self->actions_.checkout) {
        co_return;
    }
    QCoro::Task<void> running = self->actions_.checkout();
    co_await std::move(running);
    // A settled bill empties the cart: the sheet has done its work.
    if (self && self->sheet_ && self->viewModel_ && self->viewModel_->cart().isEmpty()) {
        // The callback returns no result, so the empty cart stands for success. A bill that was
        // left unpaid keeps its lines, and the sheet stays open.
        self->closeSheet();
    }
}

// A docked panel is in no sheet, so the lookup finds nothing and the call has no effect.
void CartPanel::closeSheet() {
    if (Sheet* sheet = Sheet::containing(this)) {
        sheet->dismiss();
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// One held cart of the picker: who, how many lines, when and from which visit, and an arrow.
class HeldRow : public QAbstractButton {
public:
    // The text is painted by hand, so the accessible name must be given explicitly for screen
    // readers. The minimum height follows the text scale, which leaves room for both lines at
    // larger sizes.
    HeldRow(const QString& title, const QString& subtitle, QWidget* parent) : QAbstractButton(parent), title_(title), subtitle_(subtitle) {
        setObjectName(QStringLiteral("held-cart-row"));
        setAccessibleName(title + QStringLiteral("，") + subtitle);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        titleFont_ = KitFonts::strong();
        subtitleFont_ = KitFonts::note();
        setMinimumHeight(TextScale::pixels(30) + 36);
    }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    QSize sizeHint() const override { return {320, minimumHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Half a pixel puts the one-pixel border on whole pixels. The 3.5 above and below also
        // leaves 3 clear pixels at each end, so neighbouring rows do not touch.
        const QRectF box = QRectF(rect()).adjusted(0.5, 3.5, -0.5, -3.5);
        painter.setPen(QPen(underMouse() ? BrandColors::primary() : BrandColors::border(), 1));
        painter.setBrush(BrandColors::surface());
        painter.drawRoundedRect(box, 12, 12);
        // The right inset keeps the text clear of the arrow. At a width of 320 the text runs from
        // 16 to 272 and the arrow's box from 276 to 308; longer text is elided.
        const QRect text = rect().adjusted(16, 10, -48, -10);
        painter.setPen(BrandColors::textPrimary());
        painter.setFont(titleFont_);
        const QFontMetrics titleMetrics(titleFont_);
        painter.drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(title_, Qt::ElideRight, text.width()));
        painter.setPen(BrandColors::textSecondary());
        painter.setFont(subtitleFont_);
        const QFontMetrics subMetrics(subtitleFont_);
        painter.drawText(QRect(text.left(), text.bottom() - subMetrics.height(), text.width(), subMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, subMetrics.elidedText(subtitle_, Qt::ElideRight, text.width()));
        BrandIcons::paint(painter, QRectF(width() - 44, 0, 32, height()), KitIcons::kChevronRight, BrandColors::icon(), 22);
        if (Brand::showsFocusRing(this)) {
            Brand::paintFocusRing(painter, box, 12);
        }
    }

private:
    QString title_;
    QString subtitle_;
    QFont titleFont_;
    QFont subtitleFont_;
};

} // namespace

// Lists the held carts in a sheet and restores the one that is clicked. Dismissing the sheet
// restores nothing.
QCoro::Task<void> restoreCart(QPointer<QWidget> page, QPointer<StoreViewModel> viewModel) {
    if (!page || !viewModel) {
        co_return;
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("held-carts"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The list is copied, and each click handler copies its own cart too, so the rows do not
    // depend on the view model's list staying as it is.
    const QList<HeldCart> held = viewModel->held();
    for (const HeldCart& cart : held) {
        const QString who = cart.customer ? cart.customer->name : kWalkIn;
        // The number counts the cart's lines, not units: two lines of five units each show as 2.
        const QString title = who + QStringLiteral(" · ") + QString::number(cart.lines.size()) + QStringLiteral("项");
        QString subtitle = clockText(cart.heldAt);
        if (cart.sourceVisitId) {
            subtitle += kHeldSourcePrefix + *cart.sourceVisitId;
        }
        auto* row = new HeldRow(title, subtitle, content);
        // The cart is restored before the sheet is closed. The sheet closes even if the view model
        // is gone, so the user is not left with a dead list.
        QObject::connect(row, &QAbstractButton::clicked, row, [row, viewModel, cart] {
            if (viewModel) {
                viewModel->restore(cart);
            }
            closeSheet(row, true);
        });
        column->addWidget(row);
    }
    // The sheet's answer is not looked at, because the click handler has already done the work.
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(page, content, kHeldTitle);
    co_await std::move(showing);
}

} // namespace cashier_detail
