/*
 * Shows the catalogue as reused product cards beside a docked cart, or swaps in a narrow
 * catalogue, and turns taps, submitted codes and F6 to F8 into work on the store view model. The
 * view model's change signal comes back through sync(), which refills the wide widgets in place;
 * while the narrow layout shows, that refill is skipped until applyLayout() switches back. One
 * search field is shared and moves between the two layouts. The longer flows run as detached
 * coroutines that hold the page by QPointer, because it can be gone when a wait ends.
 */
#include "presentation/cashier/views/cashier_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/views/cashier_layout.h"
#include "presentation/cashier/views/cashier_page_parts.h"
#include "presentation/cashier/views/cashier_texts.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/mobile_cashier_catalog.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"
#include "presentation/shared/kit/guarded_call.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/side_scroll_row.h"
#include "presentation/shared/kit/typing_target.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace CashierText;
using cashier_detail::CartPanel;
using cashier_detail::linesOf;
using cashier_detail::plainScroll;

namespace {

constexpr int kPagePadding = 16;
constexpr int kCardRadius = 14;
constexpr int kCardPadding = 10;

// The picture background of grooming items; paintEvent() uses neutralTint() for the other kinds.
QColor warmTint() {
    return QColor(0xFF, 0xF3, 0xE4);
}
QColor neutralTint() {
    return QColor(0xF1, 0xF5, 0xF9);
}

// Waits for nothing: it is a coroutine so that command() can run it like the longer flows. An
// empty cart is left alone.
QCoro::Task<void> holding(QPointer<StoreViewModel> viewModel) {
    if (viewModel && !viewModel->cart().isEmpty()) {
        viewModel->holdCart();
    }
    co_return;
}

// The F7 flow. It ends at once when no cart is held, a test that the takeHeld() button path does
// not make before calling restoreCart().
QCoro::Task<void> takingHeld(QPointer<QWidget> page, QPointer<StoreViewModel> viewModel) {
    if (!viewModel || viewModel->held().isEmpty()) {
        co_return;
    }
    QCoro::Task<void> picking = cashier_detail::restoreCart(page, viewModel);
    co_await std::move(picking);
}

} // namespace

// One product of the grid: a button showing the picture (with the badge or the in-cart tag), the
// name on at most two lines, the size line, the stock or the service line, and the price with an add
// mark. Tiles are reused as the grid scrolls: fill() shows another product. Only Tab gives it the
// focus (a tap leaves it in the search field); Enter taps it, as Space does, and a printable key
// typed on it goes into `typing`, the page's search field.
class CashierPage::ProductCard : public QAbstractButton {
public:
    ProductCard(QLineEdit* typing, QWidget* parent) : QAbstractButton(parent), typing_(typing) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Qt repaints the card when the pointer enters or leaves, which the hover border in
        // paintEvent() needs.
        setAttribute(Qt::WA_Hover, true);
        nameFont_ = KitFonts::strong();
        smallFont_ = KitFonts::caption();
        priceFont_ = Brand::font(16, QFont::Bold);
        art_ = new BrandArt(QString(), 80, 80, this);
        // A child widget would take the press itself. Transparent to the mouse, the picture and
        // both pills let a tap through to the card button.
        art_->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge_ = new StatusPill(QString(), BrandColors::primary(), this);
        badge_->setObjectName(QStringLiteral("product-badge"));
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        tag_ = new StatusPill(QString(), BrandColors::primary(), this);
        tag_->setObjectName(QStringLiteral("product-tag"));
        tag_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Runs again on the same card for another product or a changed quantity, so both pills are
    // shown or hidden anew each time and nothing of the earlier product stays visible.
    void fill(const Product& product, int quantity, bool busy) {
        // The card keeps its own copy, because the reference points into the page's products_,
        // which syncWide() replaces.
        product_ = product;
        quantity_ = quantity;
        setObjectName(QStringLiteral("product-") + product.id);
        setAccessibleName(kAddPrefix + product.name);
        setEnabled(!busy);
        art_->setName(QStringLiteral("products/") + product.artKey);
        // Badge and tag never show together: quantity 0 shows the badge if the product has one,
        // quantity 1 or more shows the tag instead.
        const bool showBadge = quantity == 0 && !product.badge.isEmpty();
        badge_->setVisible(showBadge);
        if (showBadge) {
            badge_->setText(product.badge);
            // A stock of 9 turns the badge amber, 10 leaves it in the primary colour, and a
            // product without a stock value never counts as low. paintEvent() uses the same limit
            // for the stock line, so change both together.
            const bool low = product.stock.has_value() && *product.stock <= 9;
            badge_->setColor(low ? KitColors::amber() : BrandColors::primary());
        }
        tag_->setVisible(quantity > 0);
        if (quantity > 0) {
            tag_->setText(kInCartPrefix + QString::number(quantity));
        }
        // Needed here as well as on a resize: a new name or pill text changes the layout though
        // the card keeps its size.
        arrange();
        update();
    }

    const Product& product() const { return product_; }
    QStringList nameLines() const { return nameLines_; }
    int quantity() const { return quantity_; }
    StatusPill* badge() const { return badge_; }
    StatusPill* tag() const { return tag_; }
    QString stockLine() const {
        // Tests whether a stock value is present, not its size: a stock of 0 is still shown as a
        // number, and the service line stands for no value at all.
        return product_.stock ? kStockPrefix + QString::number(*product_.stock) : kServiceLine;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        arrange();
    }

    void keyPressEvent(QKeyEvent* event) override {
        // The order counts: Enter is tried as a tap first, then the key as typing for the search
        // field. What neither takes goes on to the base class, which keeps the button's other keys
        // working.
        if (!pressOnEnter(this, event) && !typeInto(typing_, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const bool inCart = quantity_ > 0;
        const qreal border = inCart ? 2 : 1;
        // A pen draws half its width on each side of the outline, so the box is drawn in by half
        // the border. With border 2 on a card 150 wide, the outline runs from 1 to 149 and the
        // stroke stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        // Being in the cart wins over hovering, and a disabled card shows no hover border.
        painter.setPen(QPen(inCart ? BrandColors::primary() : (underMouse() && isEnabled() ? KitColors::borderStrong() : BrandColors::border()), border));
        painter.setBrush(BrandColors::surface());
        painter.drawRoundedRect(box, kCardRadius, kCardRadius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(product_.kind == ItemKind::grooming ? warmTint() : neutralTint());
        painter.drawRoundedRect(pictureRect(), 10, 10);

        const int textWidth = width() - 2 * kCardPadding;
        int y = pictureRect().bottom() + 8;
        const QFontMetrics nameMetrics(nameFont_);
        painter.setPen(isEnabled() ? BrandColors::textPrimary() : KitColors::textMuted());
        painter.setFont(nameFont_);
        for (const QString& line : nameLines_) {
            painter.drawText(QRect(kCardPadding, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += nameMetrics.height();
        }
        // Starts again from the picture and not from the last name line: room for two lines is
        // kept even for a short name, so the size and stock lines stand at the same height on all
        // cards of one size.
        y = pictureRect().bottom() + 8 + 2 * nameMetrics.height() + 2;
        const QFontMetrics smallMetrics(smallFont_);
        painter.setFont(smallFont_);
        painter.setPen(BrandColors::textSecondary());
        painter.drawText(QRect(kCardPadding, y, textWidth, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         smallMetrics.elidedText(product_.spec, Qt::ElideRight, textWidth));
        y += smallMetrics.height();
        const bool low = product_.stock.has_value() && *product_.stock <= 9;
        painter.setPen(low ? KitColors::amber() : BrandColors::textSecondary());
        painter.drawText(QRect(kCardPadding, y, textWidth, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         smallMetrics.elidedText(stockLine(), Qt::ElideRight, textWidth));

        const QFontMetrics priceMetrics(priceFont_);
        const int mark = 28;
        // The price row is measured from the bottom edge, unlike the texts above it. On a card 242
        // high with a price line of 24, the mark's 28 decides and the row starts at 242 - 10 - 28
        // = 204.
        const int priceTop = height() - kCardPadding - qMax(mark, priceMetrics.height());
        painter.setFont(priceFont_);
        painter.setPen(BrandColors::primary());
        painter.drawText(QRect(kCardPadding, priceTop, textWidth - mark - 4, qMax(mark, priceMetrics.height())),
                         Qt::AlignLeft | Qt::AlignVCenter, money(product_.price));
        // The add mark is only painted, with no widget of its own, so a tap on it is a tap on the
        // card. It is centred in the row when the price line is taller than 28.
        const QRectF markRect(width() - kCardPadding - mark, priceTop + (qMax(mark, priceMetrics.height()) - mark) / 2.0, mark, mark);
        painter.setPen(inCart ? Qt::NoPen : QPen(BrandColors::primary(), 1.5));
        painter.setBrush(inCart ? BrandColors::primary() : BrandColors::primarySoft());
        painter.drawEllipse(markRect.adjusted(0.75, 0.75, -0.75, -0.75));
        BrandIcons::paint(painter, markRect, KitIcons::kAdd, inCart ? QColor(Qt::white) : BrandColors::primary(), 20);
        // Painted last so that it lies over the border and the fill.
        if (Brand::showsFocusRing(this)) {
            Brand::paintFocusRing(painter, box, kCardRadius);
        }
    }

private:
    // The picture takes what the texts below it leave.
    QRect pictureRect() const {
        // Adds up the same gaps and lines that paintEvent() steps through, so a change to one
        // needs the other. With line heights of 20 for the name, 16 for the small text and 24 for
        // the price, it is 8 + 40 + 2 + 32 + 4 + 28 = 114.
        const int text = 8 + 2 * QFontMetrics(nameFont_).height() + 2 + 2 * QFontMetrics(smallFont_).height() + 4 +
                         qMax(28, QFontMetrics(priceFont_).height());
        // With those 114, a card 242 high leaves 242 - 20 - 114 = 108 for the picture and one 190
        // high leaves 56. Large fonts can use up the rest, so 36 is the floor.
        const int height = qMax(36, this->height() - 2 * kCardPadding - text);
        return QRect(kCardPadding, kCardPadding, width() - 2 * kCardPadding, height);
    }

    void arrange() {
        // Laid out once per product and width, not on every paint.
        nameLines_ = linesOf(product_.name, nameFont_, width() - 2 * kCardPadding, 2);
        const QRect picture = pictureRect();
        // The art is a square that keeps clear of the picture's edges: in a picture 120 wide and
        // 108 high it is the smaller of 100 and 96, so 96, and it never drops below 24.
        const int side = qMax(24, qMin(picture.height() - 8, picture.width() - 24));
        art_->setGeometry(picture.center().x() - side / 2, picture.center().y() - side / 2, side, side);
        badge_->adjustSize();
        badge_->move(picture.left() + 6, picture.top() + 6);
        // Sized before it is moved, because the tag is placed from its right edge and needs its
        // new width: a count going from 9 to 10 makes it wider.
        tag_->adjustSize();
        tag_->move(picture.right() - 6 - tag_->width(), picture.top() + 6);
        // The pills sit on the corners of the picture and have to stay above the art widget.
        badge_->raise();
        tag_->raise();
    }

    // Not owned by the card: the field belongs to the page, and the pointer turns null if the
    // field goes first.
    QPointer<QLineEdit> typing_;
    Product product_;
    int quantity_ = 0;
    // The name as broken by arrange(), at most two lines; paintEvent() draws these and does not
    // measure the name again.
    QStringList nameLines_;
    QFont nameFont_;
    QFont smallFont_;
    QFont priceFont_;
    BrandArt* art_;
    StatusPill* badge_;
    StatusPill* tag_;
};

// ---------------------------------------------------------------------------------------------

CashierPage::CashierPage(StoreViewModel* viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("cashier-page"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The callbacks below hold this pointer and test it, so a late call after the page is gone
    // does nothing.
    QPointer<CashierPage> self(this);
    // Made before the search field, which takes the button as a part of itself.
    scan_ = new IconButton(KitIcons::kQrCodeScanner, kScanTitle, guardedCall(this, &CashierPage::scanProduct));
    scan_->setObjectName(QStringLiteral("cashier-scan"));
    scan_->setFramed(true);
    search_ = new SearchField(kSearchHint, [self](const QString& text) {
        if (self) {
            self->searchEdited(text);
        }
    }, [self](const QString& text) {
        if (self) {
            self->searchSubmitted(text);
        }
    }, scan_, this);
    search_->setObjectName(QStringLiteral("cashier-search"));
    markScanField(search_->lineEdit()); // a product's barcode, wherever the focus stands on the page
    if (viewModel) {
        // Takes over the filter already set in the view model, so that the text in the field and
        // the products shown agree from the start.
        search_->setText(viewModel->search());
    }

    // Has to follow the search field: buildWide() puts the field in its first row and hands its
    // line edit to the cards and the grid.
    buildWide();
    root->addWidget(wideBox_);

    ShortcutDispatcher::bindSearch(this, search_);
    // The three flows get their own pointers to the page and the view model, because they can
    // still be running when the page is gone.
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::NoModifier, Qt::Key_F6), [self] {
        if (self) {
            QPointer<StoreViewModel> vm = self->viewModel_;
            self->command([vm] { return holding(vm); });
        }
    });
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::NoModifier, Qt::Key_F7), [self] {
        if (self) {
            QPointer<StoreViewModel> vm = self->viewModel_;
            QPointer<QWidget> page(self.data());
            self->command([page, vm] { return takingHeld(page, vm); });
        }
    });
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::NoModifier, Qt::Key_F8), [self] {
        if (self) {
            QPointer<StoreViewModel> vm = self->viewModel_;
            QPointer<QWidget> page(self.data());
            self->command([page, vm] { return cashier_detail::checkoutBill(page, vm); });
        }
    });

    // The signal reports later changes only, so the first fill is asked for here. It reaches the
    // wide widgets because wide_ starts as true.
    sync();
    if (viewModel) {
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

CashierPage::~CashierPage() = default;

// Runs once, from the constructor. Later switches only hide and show this box, so the grid and the
// docked cart live as long as the page.
void CashierPage::buildWide() {
    wideBox_ = new QWidget(this);
    wideBox_->setObjectName(QStringLiteral("cashier-wide"));
    auto* row = new QHBoxLayout(wideBox_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(CashierLayout::kColumnGap);

    auto* catalogue = new QWidget(wideBox_);
    catalogue->setObjectName(QStringLiteral("cashier-catalogue"));
    auto* column = new QVBoxLayout(catalogue);
    column->setContentsMargins(kPagePadding, kPagePadding, 0, 0);
    column->setSpacing(10);
    searchRow_ = new QVBoxLayout;
    searchRow_->setContentsMargins(0, 0, 0, 0);
    searchRow_->addWidget(search_);
    column->addLayout(searchRow_);

    gridScroll_ = plainScroll(catalogue, true);
    gridScroll_->setObjectName(QStringLiteral("cashier-grid-scroll"));
    gridScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("cashier-grid-body"));
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 6, kPagePadding);
    bodyColumn->setSpacing(8);

    chipsBox_ = new QWidget;
    chipsRow_ = new QHBoxLayout(chipsBox_);
    chipsRow_->setContentsMargins(0, 0, 0, 0);
    chipsRow_->setSpacing(8);
    // The stretch stays the last item: syncChips() inserts chip i at position i in front of it,
    // which keeps the chips together on the left.
    chipsRow_->addStretch(1);
    // The chips fill the row's height and scroll sideways, their ends saying when more follow.
    chipsScroll_ = new SideScrollRow(chipsBox_, BrandColors::pageBackground(), QStringLiteral("cashier-categories"), body);
    chipsScroll_->setFixedHeight(50);
    bodyColumn->addWidget(chipsScroll_);

    count_ = Brand::label(QString(), 13, QFont::Medium, BrandColors::textSecondary(), body);
    count_->setObjectName(QStringLiteral("cashier-count"));
    bodyColumn->addWidget(count_);

    empty_ = new EmptyState(kEmptyTitle, kEmptyText, kEmptyScene, nullptr, body);
    empty_->setObjectName(QStringLiteral("cashier-empty"));
    bodyColumn->addWidget(empty_, 1);

    QPointer<CashierPage> self(this);
    // The grid works through three callbacks: one makes a card, one fills it for an index, one
    // gives columns and tile height for a width. A width of 600 with a viewport 400 high gives 4
    // columns of 242.
    grid_ = new LazyTiles(
        gridScroll_,
        [self](QWidget* parent) -> QWidget* {
            auto* card = new ProductCard(self->search_->lineEdit(), parent);
            // The card is the context of the connection, so it ends with the card. The product is
            // read at the time of the tap, since a reused card may show another one by then.
            QObject::connect(card, &QAbstractButton::clicked, card, [self, card] {
                if (self && self->viewModel_) {
                    // A copy: the change refills this very card while the view model reads it.
                    const Product product = card->product();
                    self->viewModel_->add(product);
                }
                // Tested again, because add() has run other code since the first test.
                if (self) {
                    self->focusSearchAfterCard();
                }
            });
            return card;
        },
        [this](QWidget* tile, int index) { fillCard(tile, index); },
        [self](int width) -> std::pair<int, int> {
            const int height = self ? self->gridScroll_->viewport()->height() : 0;
            return {CashierLayout::gridColumns(width), CashierLayout::tileHeight(height)};
        },
        CashierLayout::kGridSpacing, body);
    grid_->setObjectName(QStringLiteral("cashier-grid"));
    grid_->setTypingTarget(search_->lineEdit());
    bodyColumn->addWidget(grid_);
    bodyColumn->addStretch(0);
    gridScroll_->setWidget(body);
    // Must come after setWidget(), which switches the background filling on for the widget it is
    // given.
    body->setAutoFillBackground(false);
    column->addWidget(gridScroll_, 1);
    row->addWidget(catalogue, 1);

    cart_ = new CartPanel(viewModel_, false, cartActions(), wideBox_);
    // A first value only, as the page has not been laid out yet; applyLayout() sets the width
    // again from the real one.
    cart_->setFixedWidth(CashierLayout::cartPanelWidth(width()));
    row->addWidget(cart_);
}

// An index outside products_ leaves the tile as it is. A product that is not in the cart gets
// quantity 0, the default of the lookup.
void CashierPage::fillCard(QWidget* tile, int index) {
    if (index < 0 || index >= products_.size()) {
        return;
    }
    const Product& product = products_[index];
    // The cast holds because the grid's factory in buildWide() makes nothing but ProductCards.
    static_cast<ProductCard*>(tile)->fill(product, inCart_.value(product.id), viewModel_ && viewModel_->busy());
}

void CashierPage::applyLayout() {
    const int windowHeight = window() ? window()->height() : height();
    const bool wide = CashierLayout::isWide(width(), windowHeight, TextScale::factor());
    // Set before the early return, because the panel's width also changes within the wide layout:
    // going from 1100 to 1200 takes it from 350 to 392 without a switch.
    cart_->setFixedWidth(CashierLayout::cartPanelWidth(width()));
    // Nothing to do when the layout stays the same. The test of mobile_ keeps a narrow page from
    // returning before its catalogue has been built.
    if (wide == wide_ && (wide || mobile_)) {
        return;
    }
    // Asked before the field moves, because changing its parent or hiding it loses the focus; the
    // end of the method gives it back.
    const bool focused = search_->lineEdit()->hasFocus();
    wide_ = wide;
    if (wide) {
        search_->setHint(kSearchHint);
        // Takes the field out of the narrow catalogue and back into this row. A widget is hidden
        // when its parent changes, hence the show() that follows.
        searchRow_->addWidget(search_);
        search_->show();
        if (mobile_) {
            mobile_->hide();
        }
        wideBox_->show();
        // Catches up on the changes that sync() passed over while the narrow layout was showing.
        syncWide();
        cart_->sync();
    } else {
        // Built the first time the page gets narrow and kept afterwards, so later switches only
        // show and hide it.
        if (!mobile_) {
            MobileCashierCatalog::Actions actions;
            actions.onScan = guardedCall(this, &CashierPage::scanProduct);
            actions.onChooseCustomer = guardedCall(this, &CashierPage::chooseCustomer);
            actions.onOpenCart = guardedCall(this, &CashierPage::openCart);
            actions.onCheckout = guardedCall(this, &CashierPage::startCheckout);
            actions.onTakeHeld = guardedCall(this, &CashierPage::takeHeld);
            mobile_ = new MobileCashierCatalog(viewModel_, search_, actions, this);
            layout()->addWidget(mobile_);
        }
        wideBox_->hide();
        search_->setHint(kMobileSearchHint);
        // Needed on every switch and not just after building, since the wide layout takes the
        // field back each time.
        mobile_->attachSearch();
        mobile_->show();
    }
    if (focused) {
        search_->focusField();
    }
}

void CashierPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Laid out after this event: a resize delivered while the window is being grabbed or
    // painted must not move the widgets that pass is drawing.
    layoutLater_.request();
}

void CashierPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Applied at once, not queued as for a resize, so the page appears in the right layout.
    applyLayout();
}

void CashierPage::sync() {
    StoreViewModel* vm = viewModel_.data();
    // A change that arrives during searchSubmitted() is not lost: that method calls sync() itself
    // when it is done.
    if (!vm || vm->disposed() || submitting_) {
        return;
    }
    scan_->setEnabled(!vm->busy());
    if (wide_) {
        syncWide();
        cart_->sync();
    }
}

void CashierPage::syncWide() {
    StoreViewModel* vm = viewModel_.data();
    if (!vm) {
        return;
    }
    // products_ and inCart_ are both renewed before the grid is told its count, because fillCard()
    // reads them for each tile.
    products_ = vm->visibleProducts();
    inCart_.clear();
    for (const CartLine& line : vm->cart()) {
        // Adds up the lines of the same product: two lines with 1 and 2 show as 3 on its card. A
        // new key starts at 0.
        inCart_[line.product.id] += line.quantity;
    }
    syncCategories();
    count_->setText(QString::number(products_.size()) + kCountSuffix);
    const bool none = products_.isEmpty();
    empty_->setVisible(none);
    grid_->setVisible(!none);
    grid_->setCount(static_cast<int>(products_.size()));
}

void CashierPage::syncCategories() {
    // Used without a null test: syncWide(), the one caller, has already made it.
    StoreViewModel* vm = viewModel_.data();
    // The categories come from the snapshot's products: read again only for a new snapshot.
    if (vm->snapshot() != categoriesOf_) {
        categoriesOf_ = vm->snapshot();
        syncChips(vm->categories());
    }
    for (SelectionChip* chip : chips_) {
        // Set from the view model on each pass, so the chips follow its category whichever way it
        // was changed.
        chip->setSelected(chip->text() == vm->category());
    }
}

void CashierPage::syncChips(const QStringList& categories) {
    StoreViewModel* vm = viewModel_.data();
    // A new snapshot with the same categories keeps the chips, and with them the row's scroll
    // position.
    if (categories != categories_) {
        categories_ = categories;
        // A deleted widget leaves its layout by itself, so only the stretch remains and the new
        // chips can be inserted from position 0.
        qDeleteAll(chips_);
        chips_.clear();
        for (int i = 0; i < categories.size(); ++i) {
            const QString category = categories[i];
            QPointer<StoreViewModel> model(vm);
            auto* chip = new SelectionChip(category, false, [model, category](bool) {
                if (model) {
                    model->selectCategory(category);
                }
            }, BrandColors::primarySoft(), chipsBox_);
            chip->setObjectName(QStringLiteral("cashier-category-") + category);
            chipsRow_->insertWidget(i, chip);
            chips_.append(chip);
        }
    }
}

void CashierPage::searchEdited(const QString& text) {
    if (viewModel_) {
        viewModel_->setSearch(text);
    }
}

void CashierPage::focusSearchAfterCard() {
    // A narrow or hidden page leaves the focus where it is.
    if (wide_ && isVisible()) {
        giveTypingBack(search_->lineEdit(), grid_);
    }
}

void CashierPage::searchSubmitted(const QString& text) {
    if (!viewModel_) {
        return;
    }
    if (!wide_) {
        // The narrow layout puts the on-screen keyboard away first.
        search_->lineEdit()->clearFocus();
    }
    // The scan and the emptied filter are shown once, after both.
    submitting_ = true;
    const bool added = viewModel_->addBarcode(text);
    if (added && viewModel_) {
        // Field and filter are emptied together, so the whole category shows again after a product
        // was added. A code that added nothing stays in both.
        search_->setText(QString());
        viewModel_->setSearch(QString());
    } else if (wide_) {
        // Kept for the cashier to read; the next scan replaces it.
        search_->lineEdit()->selectAll();
    }
    // Lowered before sync(), which would otherwise return without showing anything.
    submitting_ = false;
    sync();
}

void CashierPage::command(std::function<QCoro::Task<void>()> action) {
    if (commandRunning_ || !viewModel_ || viewModel_->busy() || SheetHost::isSheetOpen(this)) {
        return;
    }
    // Raised before the start: an action that never waits, such as holding(), may finish inside
    // runDetached() and lower the flag there, and raising it afterwards would block the keys for
    // good.
    commandRunning_ = true;
    runDetached("cashier command", runCommand(QPointer<CashierPage>(this), std::move(action)));
}

// Static and given a QPointer, because the coroutine can outlive the page. The action is taken by
// value so that its captures stay alive in the coroutine while the task runs.
QCoro::Task<void> CashierPage::runCommand(QPointer<CashierPage> self, std::function<QCoro::Task<void>()> action) {
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (...) {
        // The view model reports its own failures; the flag must come down whatever happened.
    }
    if (self) {
        self->commandRunning_ = false;
    }
}

// Does not go through command(), so an open scan does not raise commandRunning_.
void CashierPage::scanProduct() {
    if (viewModel_ && !viewModel_->busy()) {
        runDetached("cashier scan", scanning(QPointer<CashierPage>(this)));
    }
}

QCoro::Task<void> CashierPage::scanning(QPointer<CashierPage> self) {
    QCoro::Task<std::optional<QString>> asking = scanInput(self, ScanPurpose::product, kScanTitle);
    const std::optional<QString> code = co_await std::move(asking);
    // An empty result adds nothing, and a code that arrives after the page was closed or left is
    // dropped. The code goes straight to the view model, so the search text stays as it was.
    if (code && self && self->isVisible() && self->viewModel_) {
        self->viewModel_->addBarcode(*code);
    }
}

// Serves both the docked panel and the one in the cart sheet. Checkout returns its task, so the
// panel can wait for the end; the other two only start their flow.
cashier_detail::CartPanelActions CashierPage::cartActions() {
    cashier_detail::CartPanelActions actions;
    actions.checkout = [self = QPointer<CashierPage>(this)]() -> QCoro::Task<void> { return checkoutFlow(self); };
    actions.chooseCustomer = guardedCall(this, &CashierPage::chooseCustomer);
    actions.takeHeld = guardedCall(this, &CashierPage::takeHeld);
    return actions;
}

void CashierPage::openCart() {
    runDetached("cashier cart sheet", openingCart(QPointer<CashierPage>(this)));
}

QCoro::Task<void> CashierPage::openingCart(QPointer<CashierPage> self) {
    if (!self || !self->viewModel_) {
        co_return;
    }
    // As in searchSubmitted(), giving up the focus puts the on-screen keyboard away, here before
    // the sheet opens.
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    auto* panel = new CartPanel(self->viewModel_, true, self->cartActions());
    Sheet* sheet = SheetHost::of(self)->open(self, panel, kCartTitle);
    // The sheet is fully set up before the wait below, because the coroutine goes on only when the
    // sheet has its result.
    sheet->setScanRule(Sheet::ScanRule::giveWay); // a scanned product goes into the cart from the page
    sheet->setMaxWidth(720);
    sheet->setAnchor(Sheet::Anchor::bottom);
    auto waiting = sheet->result();
    co_await waiting;
}

void CashierPage::startCheckout() {
    runDetached("cashier checkout", checkoutFlow(QPointer<CashierPage>(this)));
}

QCoro::Task<void> CashierPage::checkoutFlow(QPointer<CashierPage> self) {
    if (!self) {
        co_return;
    }
    // A checkout started by a button counts as a running command too: F6 to F8 wait for it, in
    // the gaps between its sheets as well.
    const bool marked = !self->commandRunning_;
    // Only the flow that raised the flag lowers it. Started while a command is running, marked is
    // false and the flag stays up for that command.
    self->commandRunning_ = true;
    try {
        QCoro::Task<void> running = cashier_detail::checkoutBill(QPointer<QWidget>(self.data()), self->viewModel_);
        co_await std::move(running);
    } catch (...) {
        // The view model reports its own failures; the flag must come down whatever happened.
    }
    if (marked && self) {
        self->commandRunning_ = false;
    }
}

void CashierPage::chooseCustomer() {
    // The picker leaves commandRunning_ alone, unlike checkoutFlow().
    runDetached("customer picker", selectCustomer(QPointer<QWidget>(this), viewModel_));
}

void CashierPage::takeHeld() {
    runDetached("held carts", cashier_detail::restoreCart(QPointer<QWidget>(this), viewModel_));
}
