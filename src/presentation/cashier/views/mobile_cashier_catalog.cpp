/*
 * Builds the narrow catalogue: a customer row that can share its line with the search field, a
 * category rail, a one-column product list and a cart bar. When the view model signals a change,
 * or the widget is shown, sync() copies the products and the cart, then pushes texts and enabled
 * states to the child widgets. The list calls fillRow() for its rows, and fillRow() reads those
 * copies, so they must be set before the list is told its count. Taps go the other way, to the
 * view model or to the callbacks in Actions, and the result comes back through sync(). arrange()
 * handles what depends on width, keyboard and text scale.
 */
#include "presentation/cashier/views/mobile_cashier_catalog.h"

#include "core/foundation/money.h"
#include "presentation/cashier/views/cashier_layout.h"
#include "presentation/cashier/views/cashier_page_parts.h"
#include "presentation/cashier/views/cashier_texts.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

using namespace CashierText;

namespace cashier_detail {

namespace {

constexpr int kRowPadding = 12;
constexpr int kRowArt = 56;
constexpr int kRowSpacing = 8;
// Kept free between the minus and plus buttons; the row paints the number there itself. With two
// 44 wide buttons the controls take 44 + 36 + 44 = 124.
constexpr int kQuantityWidth = 36;
constexpr char16_t kReceiptGlyph = 0xE8B0;
constexpr char16_t kUpGlyph = 0xE5CE; // an arrow pointing up

} // namespace

// A button of the narrow catalogue's customer row: a mark and one line cut with an ellipsis
// (the customer), or shown whole (the held carts).
class PersonButton : public QAbstractButton {
public:
    // An eliding button expands to take the spare width of its row, while the other keeps the
    // width of its size hint so that its text is never cut.
    PersonButton(char16_t glyph, bool elides, QWidget* parent) : QAbstractButton(parent), glyph_(glyph), elides_(elides) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        font_ = KitFonts::strong();
        setMinimumHeight(44);
        setSizePolicy(elides ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The text starts at 34 and stops 8 short of the right edge, which takes 42; the remaining 4
    // are slack. A change to the text rectangle in paintEvent() needs the same change here.
    QSize sizeHint() const override { return {QFontMetrics(font_).horizontalAdvance(text()) + 46, 44}; }
    // The eliding button may shrink to 60 wide, and the ellipsis absorbs the loss. The other one
    // refuses to go below its full text.
    QSize minimumSizeHint() const override { return elides_ ? QSize(60, 44) : sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The half-pixel inset puts the 1 wide pen on pixel centres, so the border is sharp and
        // stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(BrandColors::border(), 1));
        painter.setBrush(isEnabled() ? BrandColors::surface() : KitColors::disabledFill());
        painter.drawRoundedRect(box, 12, 12);
        const QColor ink = isEnabled() ? BrandColors::textPrimary() : KitColors::textMuted();
        BrandIcons::paint(painter, QRectF(8, 0, 22, height()), glyph_, isEnabled() ? BrandColors::primary() : ink, 20);
        painter.setFont(font_);
        painter.setPen(ink);
        const QRect textRect(34, 0, width() - 42, height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         elides_ ? QFontMetrics(font_).elidedText(text(), Qt::ElideRight, textRect.width()) : text());
        if (Brand::showsFocusRing(this)) {
            Brand::paintFocusRing(painter, box, 12);
        }
    }

private:
    char16_t glyph_;
    bool elides_;
    QFont font_;
};

// One category of the rail: the label centred, bold in the accent colour on white when chosen.
class RailButton : public QAbstractButton {
public:
    RailButton(const QString& category, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("mobile-category-") + category);
        setText(category);
        setAccessibleName(category);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        plain_ = KitFonts::body();
        bold_ = KitFonts::strong();
        setMinimumSize(44, 54);
    }
    // Measured in the bold font even when the category is not chosen, so choosing it does not
    // change the button's height. The floor of 20 keeps the line breaking usable while the width
    // is still tiny before the first layout. With a 20 high font, three lines need 3 * 20 + 16 =
    // 76, while one line needs 36 and gets the minimum of 54.
    QSize sizeHint() const override {
        const int lines = qMax(1, int(linesOf(text(), bold_, qMax(20, width() - 8), 3).size()));
        return {44, qMax(54, lines * QFontMetrics(bold_).height() + 16)};
    }

protected:
    // A click on a checkable button would normally flip its state, so tapping the chosen category
    // would clear its mark. With this empty override a click just emits clicked(), and syncRail()
    // sets the mark from the view model's category.
    void nextCheckState() override {} // the view model decides
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const bool chosen = isChecked();
        if (chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(BrandColors::surface());
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 0, -2, 0), 10, 10);
            painter.setBrush(BrandColors::primary());
            painter.drawRoundedRect(QRectF(2, height() / 2.0 - 10, 3, 20), 1.5, 1.5);
        }
        const QFont& font = chosen ? bold_ : plain_;
        painter.setFont(font);
        painter.setPen(chosen ? BrandColors::primary() : BrandColors::textSecondary());
        const QStringList lines = linesOf(text(), font, width() - 8, 3);
        const int lineHeight = QFontMetrics(font).height();
        // Centres the block of lines as a whole: two lines of 20 in a height of 76 start at 18.
        int y = (height() - lineHeight * int(lines.size())) / 2;
        for (const QString& line : lines) {
            painter.drawText(QRect(4, y, width() - 8, lineHeight), Qt::AlignCenter, line);
            y += lineHeight;
        }
        if (Brand::showsFocusRing(this)) {
            Brand::paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 10);
        }
    }

private:
    QFont plain_;
    QFont bold_;
};

// The summary of the cart bar: a bag, "已选 n 件" with an upward mark, and the subtotal.
class CartSummaryButton : public QAbstractButton {
public:
    explicit CartSummaryButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("cart-summary-bar"));
        setAccessibleName(kViewCart);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        small_ = KitFonts::note();
        large_ = Brand::font(20, QFont::Black);
        setMinimumHeight(qMax(52, QFontMetrics(small_).height() + QFontMetrics(large_).height() + 10));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Both texts feed sizeHint(), so the layout is told to ask again as well as the button being
    // repainted.
    void setSummary(const QString& units, const QString& subtotal) {
        units_ = units;
        subtotal_ = subtotal;
        updateGeometry();
        update();
    }
    QString unitsText() const { return units_; }
    QString subtotalText() const { return subtotal_; }
    QSize sizeHint() const override {
        // The upward mark is painted from 2 past the units text and is 18 wide, so the first line
        // needs 20 more than its text; 22 leaves a little slack. The 52 added below covers the 48
        // left of the text, where the bag is, plus 4.
        const int text = qMax(QFontMetrics(small_).horizontalAdvance(units_) + 22, QFontMetrics(large_).horizontalAdvance(subtotal_));
        return {text + 52, minimumHeight()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        BrandIcons::paint(painter, QRectF(4, 0, 36, height()), KitIcons::kShoppingBag, BrandColors::primary(), 28);
        const QFontMetrics smallMetrics(small_);
        const QFontMetrics largeMetrics(large_);
        // The units line and the subtotal are centred together as one block; the subtotal's
        // rectangle starts where the units line ends.
        const int top = (height() - smallMetrics.height() - largeMetrics.height()) / 2;
        painter.setFont(small_);
        painter.setPen(BrandColors::textSecondary());
        const int unitsWidth = smallMetrics.horizontalAdvance(units_);
        painter.drawText(QRect(48, top, unitsWidth + 1, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, units_);
        BrandIcons::paint(painter, QRectF(50 + unitsWidth, top, 18, smallMetrics.height()), kUpGlyph, BrandColors::textSecondary(), 16);
        painter.setFont(large_);
        painter.setPen(BrandColors::textPrimary());
        painter.drawText(QRect(48, top + smallMetrics.height(), width() - 48, largeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         subtotal_);
        if (Brand::showsFocusRing(this)) {
            Brand::paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 10);
        }
    }

private:
    QFont small_;
    QFont large_;
    QString units_;
    QString subtotal_;
};

// The bottom bar of the narrow catalogue: the cart's summary, which opens the cart sheet, and
// "核对结算"; stacked with large text below 500 wide.
class MobileCartBar : public QWidget {
public:
    // onCheckout is stored because sync() hands it to the button and withdraws it again.
    // onOpenCart lives in the click handler alone, since the summary opens the cart even when it
    // is empty or a request is running.
    MobileCartBar(std::function<void()> onOpenCart, std::function<void()> onCheckout, QWidget* parent)
        : QWidget(parent), onCheckout_(std::move(onCheckout)) {
        setObjectName(QStringLiteral("mobile-cart-bar"));
        setAttribute(Qt::WA_StyledBackground, true);
        setStyleSheet(QStringLiteral("#mobile-cart-bar { background: white; border-top: 1px solid %1; }").arg(BrandColors::border().name()));
        layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
        layout_->setContentsMargins(16, 10, 16, 12);
        layout_->setSpacing(12);
        summary_ = new CartSummaryButton(this);
        connect(summary_, &QAbstractButton::clicked, this, [onOpenCart] {
            if (onOpenCart) {
                onOpenCart();
            }
        });
        layout_->addWidget(summary_, 1);
        // The button starts without an action; the first sync() decides whether it gets one.
        checkout_ = new ActionButton(ActionButtonSpec{.label = kMobileCheckout, .onPressed = {}}, this);
        checkout_->setObjectName(QStringLiteral("mobile-checkout"));
        checkout_->setMinimumWidth(120);
        layout_->addWidget(checkout_);
    }

    // The checkout button holds the callback just while the cart has lines and nothing is running.
    // Otherwise it gets an empty function, so an empty cart or a second press during a running
    // request has nothing to call. The subtotal may be absent and is passed to money() as it is.
    void sync(qint64 units, std::optional<qint64> subtotal, bool filled, bool busy) {
        summary_->setSummary(kInCartPrefix + QString::number(units) + kUnitsSuffix, money(subtotal));
        checkout_->setLoading(busy);
        checkout_->setOnPressed(filled && !busy ? onCheckout_ : std::function<void()>());
    }
    bool isStacked() const { return stacked_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const bool stacked = CashierLayout::cartBarStacked(width(), TextScale::factor());
        // Acts just when the arrangement flips, so ordinary resizes do not disturb the layout.
        // stacked_ starts as false to match the LeftToRight direction set in the constructor; the
        // two must stay in step, or the first flip is missed. The text scale is read here too, so
        // a new scale takes effect at the next resize.
        if (stacked != stacked_) {
            stacked_ = stacked;
            layout_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
            checkout_->setExpand(stacked);
        }
    }

private:
    std::function<void()> onCheckout_;
    QBoxLayout* layout_;
    CartSummaryButton* summary_;
    ActionButton* checkout_;
    bool stacked_ = false;
};

} // namespace cashier_detail

using namespace cashier_detail;

// One product of the narrow list: a button with the picture, the name and details, and the
// price with the quantity controls, beside the details from 440 wide and below them otherwise.
class MobileCashierCatalog::ProductRow : public QAbstractButton {
public:
    explicit ProductRow(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        art_ = new BrandArt(QString(), kRowArt, kRowArt, this);
        // Presses on the picture fall through to the row, so the whole row, apart from the
        // quantity buttons, adds the product.
        art_->setAttribute(Qt::WA_TransparentForMouseEvents);
        minus_ = new IconButton(KitIcons::kRemove, QString(), {}, this);
        minus_->setObjectName(QStringLiteral("mobile-row-minus"));
        minus_->setFramed(true);
        plus_ = new IconButton(KitIcons::kAdd, QString(), {}, this);
        plus_->setObjectName(QStringLiteral("mobile-row-plus"));
        plus_->setFramed(true);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (onAdd_) {
                // Adding can change the view model and lead back through sync() into fill(), which
                // replaces onAdd_ while it is still running. The local copy keeps the function and
                // what it captured alive until the call returns.
                const auto add = onAdd_;
                add();
            }
        });
    }

    // Repeats the arithmetic of arrange(), so the two must be changed together or the contents
    // will overflow the row. Two lines are reserved for both name and details, whatever the texts.
    // With font heights of 20 for the name, 16 for the details and 22 for the price, the details
    // take 40 + 4 + 32 = 76. With the price block below on one line, the row is 24 + 76 + 8 + 44 =
    // 152; with the price above the buttons, the block is 22 + 4 + 44 = 70 and the row 178.
    static int heightFor(int width, bool inCart) {
        const QFontMetrics name(KitFonts::strong());
        const QFontMetrics small(KitFonts::note());
        const QFontMetrics price(Brand::font(16, QFont::Bold));
        const bool beside = CashierLayout::priceBlockBeside(width);
        const int blockWidth = beside ? CashierLayout::kPriceBlockWidth : width - 2 * kRowPadding;
        const bool oneLine = CashierLayout::priceAndButtonsOneLine(blockWidth, inCart, TextScale::factor());
        const int block = oneLine ? qMax(44, price.height()) : price.height() + 4 + 44;
        const int details = 2 * name.height() + 4 + 2 * small.height();
        const int top = qMax(kRowArt, details);
        return 2 * kRowPadding + (beside ? qMax(top, block) : top + 8 + block);
    }
    // The controls are wider once the product is in the cart, which can push the price onto its
    // own line. Taking the taller case for both gives one height per width, so the list does not
    // jump when the first unit is added.
    static int rowHeight(int width) { return qMax(heightFor(width, false), heightFor(width, true)); }

    // Sets everything that depends on the product, so the same row can be filled again for another
    // one. An empty onAdd leaves the row and its plus button without an action. The quantity has
    // to be stored before arrange(), which uses it to decide how much room the controls take.
    void fill(const Product& product, int quantity, std::function<void()> onAdd, std::function<void()> onMinus) {
        product_ = product;
        quantity_ = quantity;
        onAdd_ = std::move(onAdd);
        setObjectName(QStringLiteral("mobile-product-") + product.id);
        setAccessibleName(kAddPrefix + product.name);
        art_->setName(QStringLiteral("products/") + product.artKey);
        // Visibility follows the quantity, not onMinus: a product can be in the cart and still
        // have no minus action, as when fillRow() finds no line it may reduce or the view model is
        // busy.
        minus_->setVisible(quantity > 0);
        minus_->setToolTip(kMinusPrefix + product.name);
        minus_->setAccessibleName(kMinusPrefix + product.name);
        minus_->setOnPressed(std::move(onMinus));
        plus_->setToolTip(kPlusPrefix + product.name);
        plus_->setAccessibleName(kPlusPrefix + product.name);
        // Passes the member, because the parameter was moved from above. The plus button and a
        // press on the row therefore run the same function.
        plus_->setOnPressed(onAdd_);
        arrange();
        update();
    }

    IconButton* minusButton() const { return minus_; }
    IconButton* plusButton() const { return plus_; }
    int quantity() const { return quantity_; }
    bool priceBeside() const { return CashierLayout::priceBlockBeside(width()); }
    QRect block() const { return block_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        arrange();
    }

    // Enter adds the product, as Space does.
    void keyPressEvent(QKeyEvent* event) override {
        if (!pressOnEnter(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }

    // Draws the texts into the rectangles that arrange() computed, so it must not run with stale
    // ones; fill() and resizeEvent() both call arrange() for this. The picture and the buttons are
    // child widgets and paint themselves.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const bool inCart = quantity_ > 0;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(inCart ? BrandColors::primary() : BrandColors::border(), inCart ? 1.5 : 1));
        painter.setBrush(BrandColors::surface());
        painter.drawRoundedRect(box, 14, 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(product_.kind == ItemKind::grooming ? QColor(0xFF, 0xF3, 0xE4) : QColor(0xF1, 0xF5, 0xF9));
        // arrange() places the picture 2 inside its 56 square on each side; growing its geometry
        // by 2 gives back the full square as a tinted frame.
        painter.drawRoundedRect(QRectF(art_->geometry()).adjusted(-2, -2, 2, 2), 10, 10);

        const QFont nameFont = KitFonts::strong();
        const QFont smallFont = KitFonts::note();
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics smallMetrics(smallFont);
        int y = details_.top();
        painter.setPen(BrandColors::textPrimary());
        painter.setFont(nameFont);
        // y advances by the lines really drawn, so a one-line name pulls the details up beneath
        // it, and the spare room stays at the bottom of the block.
        for (const QString& line : linesOf(product_.name, nameFont, details_.width(), 2)) {
            painter.drawText(QRect(details_.left(), y, details_.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += nameMetrics.height();
        }
        y += 4;
        QString detail = product_.spec;
        // Tests whether a stock figure exists, not its value: a stock of 0 is still shown, while a
        // product without a figure shows just its spec.
        if (product_.stock) {
            detail += kMobileStockMiddle + QString::number(*product_.stock);
        }
        painter.setPen(BrandColors::textSecondary());
        painter.setFont(smallFont);
        for (const QString& line : linesOf(detail, smallFont, details_.width(), 2)) {
            painter.drawText(QRect(details_.left(), y, details_.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += smallMetrics.height();
        }

        const QFont priceFont = Brand::font(16, QFont::Bold);
        painter.setFont(priceFont);
        painter.setPen(BrandColors::primary());
        painter.drawText(price_, Qt::AlignLeft | Qt::AlignVCenter, money(product_.price));
        if (inCart) {
            painter.setFont(KitFonts::strong());
            painter.setPen(BrandColors::textPrimary());
            painter.drawText(quantityRect_, Qt::AlignCenter, QString::number(quantity_));
        }
        if (Brand::showsFocusRing(this)) {
            Brand::paintFocusRing(painter, box, 14);
        }
    }

private:
    // Computes the rectangles that paintEvent() draws into and places the child widgets; it
    // depends on the size, the quantity and the text scale. For a row 360 wide with the price
    // block below, the details run from 12 + 56 + 12 = 80 to 348, and the block from 12 to 348.
    void arrange() {
        const int w = width();
        const bool beside = CashierLayout::priceBlockBeside(w);
        const bool inCart = quantity_ > 0;
        const QFontMetrics price(Brand::font(16, QFont::Bold));
        art_->setGeometry(kRowPadding + 2, kRowPadding + 2, kRowArt - 4, kRowArt - 4);
        const int detailsLeft = kRowPadding + kRowArt + 12;
        const int blockWidth = beside ? CashierLayout::kPriceBlockWidth : w - 2 * kRowPadding;
        const int detailsRight = beside ? w - kRowPadding - blockWidth - 12 : w - kRowPadding;
        const QFontMetrics name(KitFonts::strong());
        const QFontMetrics small(KitFonts::note());
        const int detailsHeight = 2 * name.height() + 4 + 2 * small.height();
        // On a very narrow row the right limit can fall left of the picture's edge; the width is
        // then 0 rather than negative.
        details_ = QRect(detailsLeft, kRowPadding, qMax(0, detailsRight - detailsLeft), detailsHeight);
        const bool oneLine = CashierLayout::priceAndButtonsOneLine(blockWidth, inCart, TextScale::factor());
        const int blockHeight = oneLine ? qMax(44, price.height()) : price.height() + 4 + 44;
        // Beside the details the block is centred in the real row height. Below them it starts 8
        // under the taller of picture and details, the same offset heightFor() counts.
        const int blockTop = beside ? (height() - blockHeight) / 2 : kRowPadding + qMax(kRowArt, detailsHeight) + 8;
        const int blockLeft = beside ? w - kRowPadding - blockWidth : kRowPadding;
        block_ = QRect(blockLeft, blockTop, blockWidth, blockHeight);
        const int buttonsWidth = (inCart ? 44 + kQuantityWidth : 0) + 44;
        const int buttonsTop = oneLine ? blockTop + (blockHeight - 44) / 2 : blockTop + price.height() + 4;
        const int right = blockLeft + blockWidth;
        // On one line the price gives way to the controls, with a gap of 4. In a block 336 wide
        // from 12, a product in the cart leaves 336 - 124 - 4 = 208, so the price ends at 220 and
        // the minus button starts at 224. Outside the cart just the plus button is deducted, and
        // the price gets 288.
        price_ = oneLine ? QRect(blockLeft, blockTop, blockWidth - buttonsWidth - 4, blockHeight)
                         : QRect(blockLeft, blockTop, blockWidth, price.height());
        // The controls are laid out from the right edge, so plus keeps its horizontal place when
        // minus and the number appear. With a right edge of 348, plus is at 304, the number at 268
        // and minus at 224. The latter two are positioned even outside the cart, where minus is
        // hidden and the number is not drawn.
        plus_->setGeometry(right - 44, buttonsTop, 44, 44);
        quantityRect_ = QRect(right - 44 - kQuantityWidth, buttonsTop, kQuantityWidth, 44);
        minus_->setGeometry(right - 88 - kQuantityWidth, buttonsTop, 44, 44);
    }

    // A copy, so repainting does not depend on the catalogue's product list, which sync()
    // replaces.
    Product product_;
    int quantity_ = 0;
    std::function<void()> onAdd_;
    BrandArt* art_;
    IconButton* minus_;
    IconButton* plus_;
    QRect details_;
    QRect block_;
    QRect price_;
    QRect quantityRect_;
};

// ---------------------------------------------------------------------------------------------

MobileCashierCatalog::MobileCashierCatalog(StoreViewModel* viewModel, SearchField* search, Actions actions, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), search_(search), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("mobile-cashier"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);

    // Holds just the customer row at first; the search field is handed in from outside and joins
    // the line in attachSearch().
    top_ = new QBoxLayout(QBoxLayout::LeftToRight);
    top_->setContentsMargins(12, 0, 12, 10);
    top_->setSpacing(12);
    customerRow_ = new QWidget(this);
    customerRow_->setObjectName(QStringLiteral("mobile-customer-row"));
    auto* customerLayout = new QHBoxLayout(customerRow_);
    customerLayout->setContentsMargins(0, 0, 0, 0);
    customerLayout->setSpacing(8);
    customer_ = new PersonButton(KitIcons::kPerson, true, customerRow_);
    customer_->setObjectName(QStringLiteral("mobile-customer"));
    connect(customer_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onChooseCustomer) {
            actions_.onChooseCustomer();
        }
    });
    customerLayout->addWidget(customer_, 1);
    summary_ = new ElidedLabel(QString(), customerRow_);
    summary_->setObjectName(QStringLiteral("mobile-catalog-summary"));
    summary_->setFont(KitFonts::note());
    Brand::setTextColor(summary_, BrandColors::textSecondary());
    // Caps the category summary at 100 so the customer's name keeps most of the line. The cap
    // grows with large text, to 150 at a factor of 1.5, and does not drop below 100.
    summary_->setMaximumWidth(qRound(100 * qMax<qreal>(1, TextScale::isLarge() ? TextScale::factor() : 1)));
    customerLayout->addWidget(summary_);
    held_ = new PersonButton(kReceiptGlyph, false, customerRow_);
    held_->setObjectName(QStringLiteral("mobile-take-held"));
    connect(held_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onTakeHeld) {
            actions_.onTakeHeld();
        }
    });
    customerLayout->addWidget(held_);
    top_->addWidget(customerRow_);
    column->addLayout(top_);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    rail_ = plainScroll(this);
    rail_->setObjectName(QStringLiteral("mobile-category-rail"));
    rail_->setAttribute(Qt::WA_StyledBackground, true);
    rail_->setStyleSheet(QStringLiteral("#mobile-category-rail { background: %1; }").arg(KitColors::subtle().name()));
    railBox_ = new QWidget;
    railColumn_ = new QVBoxLayout(railBox_);
    railColumn_->setContentsMargins(0, 4, 0, 4);
    railColumn_->setSpacing(4);
    // The stretch stays last and keeps a short list of categories at the top; syncRail() inserts
    // its buttons ahead of it.
    railColumn_->addStretch(1);
    rail_->setWidget(railBox_);
    // QScrollArea::setWidget() turns this property on, so it has to be cleared afterwards;
    // otherwise the box would paint over the rail's background.
    railBox_->setAutoFillBackground(false);
    body->addWidget(rail_);

    listScroll_ = plainScroll(this);
    listScroll_->setObjectName(QStringLiteral("mobile-cashier-catalog"));
    auto* listBody = new QWidget;
    auto* listColumn = new QVBoxLayout(listBody);
    listColumn->setContentsMargins(10, 0, 10, kRowSpacing);
    listColumn->setSpacing(0);
    empty_ = new EmptyState(kMobileEmptyTitle, kMobileEmptyText, kEmptyScene, nullptr, listBody);
    empty_->setObjectName(QStringLiteral("mobile-cashier-empty"));
    listColumn->addWidget(empty_, 1);
    // The list gets three functions: one creates a row, one fills it for an index, and one gives
    // the single column and the row height for a width. Every tile is a ProductRow, which the cast
    // in fillRow() relies on.
    list_ = new LazyTiles(
        listScroll_, [](QWidget* parent) -> QWidget* { return new ProductRow(parent); },
        [this](QWidget* tile, int index) { fillRow(tile, index); },
        [](int width) -> std::pair<int, int> { return {1, ProductRow::rowHeight(width)}; }, kRowSpacing, listBody);
    list_->setObjectName(QStringLiteral("mobile-product-list"));
    listColumn->addWidget(list_);
    listColumn->addStretch(0);
    listScroll_->setWidget(listBody);
    listBody->setAutoFillBackground(false);
    body->addWidget(listScroll_, 1);
    column->addLayout(body, 1);

    column->addSpacing(6);
    bar_ = new MobileCartBar(
        [this] {
            if (actions_.onOpenCart) {
                actions_.onOpenCart();
            }
        },
        [this] {
            if (actions_.onCheckout) {
                actions_.onCheckout();
            }
        },
        this);
    column->addWidget(bar_);

    if (viewModel) {
        // Changes that arrive while the catalogue is hidden are skipped; showEvent() catches up
        // with a full sync().
        connect(viewModel, &StoreViewModel::changed, this, [this] {
            if (isVisible()) {
                sync();
            }
        });
    }
}

MobileCashierCatalog::~MobileCashierCatalog() = default;

// May be called repeatedly: the index test inserts the field just when it is not already in the
// line. Index 0 puts it ahead of the customer row, and inserting it also makes this widget its
// parent. A null search field is tolerated, and the line is arranged in either case.
void MobileCashierCatalog::attachSearch() {
    if (search_ && top_->indexOf(search_) < 0) {
        top_->insertWidget(0, search_, 1);
        search_->show();
    }
    arrange();
}

void MobileCashierCatalog::setKeyboardInset(int inset) {
    keyboardInset_ = qMax(0, inset);
    arrange();
}

void MobileCashierCatalog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void MobileCashierCatalog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    sync();
}

// Applies what depends on width, keyboard and text scale. It can be called at any time, because
// each call sets both alternatives in full rather than building on the previous state.
void MobileCashierCatalog::arrange() {
    const bool keyboard = keyboardShown();
    inline_ = CashierLayout::searchRowInline(width(), keyboard);
    top_->setDirection(inline_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (inline_) {
        // 260 wide, or what its names need (up to half the line), so that they show whole.
        customerRow_->setMinimumWidth(0);
        customerRow_->setMaximumWidth(QWIDGETSIZE_MAX);
        // At a width of 600, names that need 330 are held to half the line, 300. At 500 half is
        // 250, so the base width of 260 wins.
        customerRow_->setFixedWidth(qMax(CashierLayout::kCustomerRowWidth, qMin(customerRow_->sizeHint().width(), width() / 2)));
    } else {
        // Lifts the fixed width left by an earlier inline arrangement, so the row can fill its own
        // line when stacked.
        customerRow_->setMinimumWidth(0);
        customerRow_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // While the keyboard is up, the customer row and the cart bar give their height to the product
    // list.
    customerRow_->setVisible(!keyboard);
    bar_->setVisible(!keyboard);
    rail_->setFixedWidth(CashierLayout::railWidth(TextScale::factor()));
}

// Gives the position in the cart of the first line for the product that has no sourceRef, or -1
// when there is none. The position refers to cart_ as last copied by sync().
int MobileCashierCatalog::firstFreeLine(const QString& productId) const {
    for (int i = 0; i < cart_.size(); ++i) {
        if (cart_[i].product.id == productId && !cart_[i].sourceRef) {
            return i;
        }
    }
    return -1;
}

void MobileCashierCatalog::fillRow(QWidget* tile, int index) {
    // The list may ask for an index that the current products no longer cover; the tile is then
    // left as it was.
    if (index < 0 || index >= products_.size()) {
        return;
    }
    const Product& product = products_[index];
    const bool busy = !viewModel_ || viewModel_->busy();
    QPointer<StoreViewModel> vm = viewModel_;
    std::function<void()> onAdd;
    std::function<void()> onMinus;
    if (!busy) {
        // Captures the product by value, since products_ is replaced at the next sync(), and the
        // view model through a QPointer, since the row's button may outlive it.
        onAdd = [vm, product] {
            if (vm) {
                vm->add(product);
            }
        };
        // Minus acts on one line without a sourceRef, while the number shown adds up all lines of
        // the product. With 2 units on a line that has a sourceRef and 1 on a free line, the row
        // shows 3 and minus reduces the free line. The captured position holds just for the
        // current cart, so rows must be filled again after the cart changes.
        const int line = firstFreeLine(product.id);
        if (line >= 0) {
            onMinus = [vm, line] {
                if (vm) {
                    vm->changeQuantity(line, -1);
                }
            };
        }
    }
    static_cast<ProductRow*>(tile)->fill(product, inCart_.value(product.id), std::move(onAdd), std::move(onMinus));
}

// Expects a live view model; sync() checks for that before calling.
void MobileCashierCatalog::syncRail() {
    StoreViewModel* vm = viewModel_.data();
    const QStringList categories = vm->categories();
    // Buttons are rebuilt just when the categories themselves differ. A tap that merely changes
    // the selection therefore does not delete the button whose click is still being handled, and
    // keyboard focus stays where it was.
    if (categories != categories_) {
        categories_ = categories;
        qDeleteAll(railButtons_);
        railButtons_.clear();
        for (int i = 0; i < categories.size(); ++i) {
            const QString category = categories[i];
            auto* button = new RailButton(category, railBox_);
            QPointer<StoreViewModel> model(vm);
            connect(button, &QAbstractButton::clicked, this, [model, category] {
                if (model) {
                    model->selectCategory(category);
                }
            });
            railColumn_->insertWidget(i, button);
            railButtons_.append(button);
        }
    }
    for (RailButton* button : railButtons_) {
        // The category's name serves as its key, so the mark depends on the button text being
        // exactly the view model's category.
        button->setChecked(button->text() == vm->category());
        button->update();
    }
}

// Refreshes everything shown from the view model. Without one, or once it is disposed, the last
// contents stay. products_, cart_ and inCart_ are set before setCount() because fillRow() reads
// all three.
void MobileCashierCatalog::sync() {
    StoreViewModel* vm = viewModel_.data();
    if (!vm || vm->disposed()) {
        return;
    }
    const bool busy = vm->busy();
    products_ = vm->visibleProducts();
    cart_ = vm->cart();
    inCart_.clear();
    for (const CartLine& line : cart_) {
        // One product can occupy several lines; lines of 2 and 1 units give 3. A product missing
        // from the map reads as 0 in fillRow().
        inCart_[line.product.id] += line.quantity;
    }
    QString who = kWalkInChoose;
    if (vm->customer()) {
        who = vm->customer()->name;
        // A pet is named just after its customer; without a customer the walk-in text stands
        // alone.
        if (vm->pet()) {
            who += QStringLiteral(" · ") + vm->pet()->name;
        }
    }
    customer_->setText(who);
    customer_->setToolTip(who); // whole, where the line cuts it
    customer_->setAccessibleName(who);
    customer_->setEnabled(!busy);
    customer_->update();
    summary_->setText(vm->category() + QStringLiteral(" · ") + QString::number(products_.size()) + QStringLiteral("项"));
    const int held = static_cast<int>(vm->held().size());
    held_->setText(kMobileTakeHeldPrefix + QString::number(held));
    held_->setAccessibleName(held_->text());
    // Needs at least one held cart to take, and is blocked while the view model is busy.
    held_->setEnabled(held > 0 && !busy);
    held_->updateGeometry();
    held_->update();
    syncRail();
    const bool none = products_.isEmpty();
    // The empty state and the list exclude each other, so exactly one of them occupies the scroll
    // area.
    empty_->setVisible(none);
    list_->setVisible(!none);
    list_->setCount(static_cast<int>(products_.size()));
    bar_->sync(vm->units(), vm->subtotal(), !cart_.isEmpty(), busy);
    arrange(); // the customer row follows its texts' widths
}
