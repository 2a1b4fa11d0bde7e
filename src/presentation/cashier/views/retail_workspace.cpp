/*
 * Puts the counter sale together: the catalogue beside the cart on one tab, the collection page's
 * holder on the other. Searches, category picks and paging start detached tasks on the retail view
 * model, and its changed signal comes back to sync(), which refreshes the categories, the products
 * and the paging and ends in applyLayout(). Resizing and the cart toggle go to applyLayout()
 * directly. That method chooses between side by side and one at a time, and decides whether the
 * catalogue is too low and scrolls as a whole. fitCatalogue() then sets the scroll bars and the
 * height of the product area to match.
 */
#include "presentation/cashier/views/retail_workspace.h"

#include "core/foundation/detached_task.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/retail_catalogue_parts.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/remote_picture_loader.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/selection_chip.h"
#include "presentation/shared/kit/side_scroll_row.h"
#include "presentation/shared/kit/surface.h"
#include "presentation/shared/kit/text_button.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>

#include <cmath>
#include <utility>

namespace {

const QString kSaleTab = QStringLiteral("商品开单");
const QString kCollectionTab = QStringLiteral("原单收款");
const QString kDeniedTitle = QStringLiteral("商品开单权限尚未开通");
const QString kDeniedText = QStringLiteral("需要商品查询、会员查询、门店收银查询和代客开单权限。已有订单可从原单收款进入。");
const QString kScene = QStringLiteral("commerce");
const QString kSearchHint = QStringLiteral("搜索宠物商品");
const QString kSearchButton = QStringLiteral("搜索商品");
const QString kCategoryFailed = QStringLiteral("分类读取失败：");
const QString kRetryCategories = QStringLiteral("重试分类");
const QString kAllCategories = QStringLiteral("全部好物");
const QString kProductsFailed = QStringLiteral("商品读取失败");
const QString kRetry = QStringLiteral("重试");
const QString kNoProducts = QStringLiteral("没有可售商品");
const QString kNoProductsText = QStringLiteral("可修改搜索条件，或在后台核对上架商品。");
const QString kLockedTitle = QStringLiteral("暂不显示商品");
const QString kLockedText = QStringLiteral("上次开单编号尚未读取，恢复后才显示可售商品。请点击购物车中的“重试恢复”。");
const QString kPrevious = QStringLiteral("上一页");
const QString kNext = QStringLiteral("下一页");
const QString kContinue = QStringLiteral("继续选购");
const QString kToCollection = QStringLiteral("去收款");
constexpr int kPageMargin = 16;

QString cartButtonText(qint64 count) {
    return QStringLiteral("查看购物车（%1 件）").arg(count);
}

// An empty state that scrolls when the product area is lower than it, so that it never makes
// the catalogue taller than the window.
QScrollArea* scrollingWhenShort(QWidget* state, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setWidget(state);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the background fill of its widget on; done
    // earlier, the state would cover the surface behind it.
    state->setAutoFillBackground(false);
    return scroll;
}

// The scroll area around an empty state (the state sits in its viewport).
QWidget* scrollOf(QWidget* state) {
    // The first parent is the viewport, the second the scroll area. This holds for states wrapped
    // by scrollingWhenShort(), not for the permission state, which sits directly in its box.
    return state->parentWidget()->parentWidget();
}

QWidget* whiteBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    // A plain child widget paints no background of its own; with this flag it is filled with the
    // Window colour set below.
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Window, BrandColors::surface());
    box->setPalette(white);
    return box;
}

} // namespace

using retail_catalogue_detail::ProductCard;

// Builds the widgets of both tabs before connecting the view models, because sync() and
// applyLayout() reach into most of them. The closing sync() shows the state as it stands, without
// waiting for a first change, and also covers a missing view model.
RetailWorkspace::RetailWorkspace(RetailViewModel* retail, CollectionViewModel* collection,
                                 ReceiptPrintViewModel* receiptPrint, QWidget* parent)
    : QWidget(parent), retail_(retail), collection_(collection), receiptPrint_(receiptPrint),
      pictures_(new RemotePictureLoader(this)) {
    setObjectName(QStringLiteral("retail-workspace"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer_ = outer;
    outer->setSpacing(12);

    auto* chips = new QHBoxLayout();
    chips->setContentsMargins(kPageMargin, 0, kPageMargin, 0);
    chips->setSpacing(8);
    saleChip_ = new SelectionChip(kSaleTab, true, [this](bool) { showCollectionTab(false); }, BrandColors::primarySoft(),
                                  this);
    saleChip_->setObjectName(QStringLiteral("retail-tab-sale"));
    collectionChip_ = new SelectionChip(kCollectionTab, false, [this](bool) { showCollectionTab(true); },
                                        BrandColors::primarySoft(), this);
    collectionChip_->setObjectName(QStringLiteral("retail-tab-collection"));
    chips->addWidget(saleChip_);
    chips->addWidget(collectionChip_);
    // The order the sale created while the cashier was busy with another one on the collection tab.
    createdBox_ = new QWidget(this);
    auto* createdRow = new QHBoxLayout(createdBox_);
    createdRow->setContentsMargins(8, 0, 0, 0);
    createdRow->setSpacing(4);
    createdNotice_ = Brand::label(QString(), 13, QFont::Medium, BrandColors::textPrimary(), createdBox_);
    createdNotice_->setObjectName(QStringLiteral("retail-created-notice"));
    createdRow->addWidget(createdNotice_);
    auto* createdOpen = new TextButton(kToCollection, [this] {
        // Taken and cleared in one step before anything else runs, so the notice is refreshed
        // without the order, and a second press finds an empty id and does nothing.
        const QString id = std::exchange(createdWaiting_, QString());
        syncCreatedNotice();
        if (!id.isEmpty()) {
            showOnCollection(id);
        }
    }, createdBox_);
    createdOpen->setObjectName(QStringLiteral("retail-created-open"));
    createdRow->addWidget(createdOpen);
    createdBox_->hide();
    chips->addWidget(createdBox_);
    chips->addStretch(1);
    chipsRow_ = chips;
    outer->addLayout(chips);

    tabs_ = new QStackedWidget(this);
    outer->addWidget(tabs_, 1);

    // The sale tab: the permission state, or the catalogue beside the cart.
    saleTab_ = new QWidget(tabs_);
    auto* saleColumn = new QVBoxLayout(saleTab_);
    // The same frame as the collection page's, so that switching tabs moves nothing.
    saleColumn->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    saleColumn->setSpacing(0);
    deniedBox_ = whiteBox(saleTab_);
    deniedBox_->setObjectName(QStringLiteral("retail-denied"));
    auto* deniedColumn = new QVBoxLayout(deniedBox_);
    denied_ = new EmptyState(kDeniedTitle, kDeniedText, kScene, nullptr, deniedBox_);
    deniedColumn->addStretch(1);
    deniedColumn->addWidget(denied_);
    deniedColumn->addStretch(1);
    // This box and the selling area share the column; applyLayout() shows one of them, depending
    // on whether the sale is permitted.
    saleColumn->addWidget(deniedBox_);

    selling_ = new QWidget(saleTab_);
    auto* sellingColumn = new QVBoxLayout(selling_);
    sellingColumn->setContentsMargins(0, 0, 0, 0);
    sellingColumn->setSpacing(8);
    sellingRow_ = new QHBoxLayout();
    sellingRow_->setContentsMargins(0, 0, 0, 0);
    sellingRow_->setSpacing(kPanelGap);
    catalogue_ = buildCatalogue();
    // The catalogue scrolls as a whole only where the tab is too low for its controls and a row
    // of cards (applyLayout); otherwise it fills the view and its grid scrolls.
    catalogueScroll_ = new QScrollArea(selling_);
    catalogueScroll_->setObjectName(QStringLiteral("retail-catalogue-scroll"));
    catalogueScroll_->setFrameShape(QFrame::NoFrame);
    catalogueScroll_->setWidgetResizable(true);
    catalogueScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Starts in the mode where the grid scrolls. fitCatalogue() reads this policy back to tell
    // which mode is in force, so it should be changed there and nowhere else.
    catalogueScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    catalogueScroll_->setFocusPolicy(Qt::NoFocus);
    catalogueScroll_->viewport()->setAutoFillBackground(false);
    catalogueScroll_->setWidget(catalogue_);
    sellingRow_->addWidget(catalogueScroll_, 1);
    auto* cart = new RetailCartPanel(retail_, selling_);
    // The cart's lines and the product cards share one picture loader.
    cart->setPictureLoader(pictures_);
    cart->setOnOpenCollection([this](const QString& id) { openCollection(id); });
    cart->setOnProfile([this] { runDetached("member profile", profile()); });
    cartSlot_ = cart;
    sellingRow_->addWidget(cartSlot_);
    sellingColumn->addLayout(sellingRow_, 1);
    narrowToggle_ = new TextButton(QString(), [this] {
        // Flips the flag and leaves the rest to applyLayout(), which picks the side to show, the
        // button's text and its icon. The wide layout does not touch the flag, so narrowing the
        // window again returns to the side chosen last.
        showCart_ = !showCart_;
        applyLayout();
    }, selling_);
    narrowToggle_->setObjectName(QStringLiteral("retail-narrow-toggle"));
    sellingColumn_ = sellingColumn;
    sellingColumn->addWidget(narrowToggle_, 0, Qt::AlignHCenter);
    saleColumn->addWidget(selling_);
    tabs_->addWidget(saleTab_);

    // Just an empty holder at this point; code that uses the collection page has to allow for it
    // being null.
    collectionHolder_ = new QWidget(tabs_);
    auto* holderColumn = new QVBoxLayout(collectionHolder_);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    tabs_->addWidget(collectionHolder_);

    // Ctrl+F: the catalogue search on the sale tab, the order field on the collection tab.
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [this] {
        if (showCollection_) {
            // Without a page, or with its order field absent or out of sight, the shortcut does
            // nothing here rather than falling back to the search on the other tab.
            if (collectionPage_ && collectionPage_->orderField() && collectionPage_->orderField()->isVisible()) {
                collectionPage_->orderField()->setFocus(Qt::ShortcutFocusReason);
                collectionPage_->orderField()->selectAll();
            }
        } else if (search_->isVisible()) {
            search_->focusField();
            search_->lineEdit()->selectAll();
            // When the catalogue scrolls as a whole, the search row may have been scrolled out of
            // view.
            catalogueScroll_->ensureWidgetVisible(search_);
        }
    });

    if (collection_) {
        connect(collection_, &CollectionViewModel::changed, this, &RetailWorkspace::syncCreatedNotice);
    }
    if (retail_) {
        // Connected before initialize() starts, because a coroutine can run some way before its
        // first wait and a change made there must already reach sync().
        connect(retail_, &RetailViewModel::changed, this, &RetailWorkspace::sync);
        runDetached("counter sale start", retail_->initialize());
    }
    sync();
}

RetailWorkspace::~RetailWorkspace() = default;

RetailViewModel* RetailWorkspace::viewModel() const {
    return retail_.data();
}

CollectionViewModel* RetailWorkspace::collectionViewModel() const {
    return collection_.data();
}

bool RetailWorkspace::prefersWide(QSize space, qreal textScale) {
    // The last test limits the text scale to below about 1.57: at 1.5 the text is 21 and both
    // parts fit side by side, at 1.6 it is 22.4 and they take turns.
    return space.width() >= kWideMinWidth && space.height() >= kWideMinHeight && 14.0 * textScale < 22.0;
}

int RetailWorkspace::cartWidth(int spaceWidth) {
    return spaceWidth >= kWideCartFrom ? kCartWidth : kNarrowCartWidth;
}

bool RetailWorkspace::hasNextPage(qint64 pageNo, qint64 total) {
    // Compares the products covered up to this page with the total. With a page size of 20 and 40
    // products, page 1 has a next page (20 < 40) and page 2 has none (40 < 40).
    return pageNo * RetailViewModel::kPageSize < total;
}

int RetailWorkspace::cardHeight() {
    // Grows by 4 for each pixel the 14-pixel text gains: if that text is drawn at 21, a card is
    // 248 + 28 = 276 high. The grid and the test for a low window both use this value, so they
    // agree on what a row of cards takes.
    return 248 + 4 * (TextScale::pixels(14) - 14);
}

// Builds the catalogue's column from top to bottom and returns it inside its surface, without a
// parent; the scroll area it is put into takes it over. The search field has to be made before the
// tiles, which are given its line edit as their typing target.
QWidget* RetailWorkspace::buildCatalogue() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // Search row.
    auto* searchRow = new QHBoxLayout();
    searchRow->setSpacing(8);
    search_ = new SearchField(kSearchHint, {}, [this](const QString& text) { submitSearch(text); }, nullptr, content);
    search_->setObjectName(QStringLiteral("retail-search"));
    search_->lineEdit()->setObjectName(QStringLiteral("retail-search-field"));
    markScanField(search_->lineEdit()); // a product's barcode, wherever the focus stands on the sale tab
    searchRow->addWidget(search_, 1);
    searchButton_ = new IconButton(KitIcons::kSearch, kSearchButton, [this] { submitSearch(search_->text()); },
                                   content);
    searchButton_->setObjectName(QStringLiteral("retail-search-button"));
    searchRow->addWidget(searchButton_);
    column->addLayout(searchRow);

    // Categories: the error with its retry, the progress while they load, the rail.
    categoryErrorRow_ = new QWidget(content);
    auto* errorRow = new QHBoxLayout(categoryErrorRow_);
    errorRow->setContentsMargins(0, 0, 0, 0);
    categoryError_ = Brand::label(QString(), 13, QFont::Normal, KitColors::warningText(), categoryErrorRow_);
    categoryError_->setObjectName(QStringLiteral("retail-category-error"));
    categoryError_->setWordWrap(true);
    // A long message is cut off after two lines instead of pushing the products down; a line
    // spacing of 18 gives a limit of 38.
    categoryError_->setMaximumHeight(QFontMetrics(categoryError_->font()).lineSpacing() * 2 + 2);
    errorRow->addWidget(categoryError_, 1);
    retryCategories_ = new TextButton(kRetryCategories, [this] {
        if (retail_) {
            runDetached("counter sale categories", retail_->loadCategories());
        }
    }, categoryErrorRow_);
    retryCategories_->setObjectName(QStringLiteral("retail-category-retry"));
    errorRow->addWidget(retryCategories_);
    column->addWidget(categoryErrorRow_);

    categoryProgress_ = new QProgressBar(content);
    categoryProgress_->setObjectName(QStringLiteral("retail-category-progress"));
    // Equal minimum and maximum make Qt show a busy bar without a percentage, as nothing here
    // tells how far the loading has come.
    categoryProgress_->setRange(0, 0);
    categoryProgress_->setTextVisible(false);
    categoryProgress_->setFixedHeight(3);
    categoryProgress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                                    "QProgressBar::chunk { background: %2; }")
                                         .arg(KitColors::primaryTint().name(), BrandColors::primary().name()));
    column->addWidget(categoryProgress_);

    // One line of chips, scrolling sideways: its ends show when more chips lie out of view.
    auto* railContent = new QWidget();
    railRow_ = new QHBoxLayout(railContent);
    railRow_->setContentsMargins(0, 0, 0, 0);
    railRow_->setSpacing(8);
    rail_ = new SideScrollRow(railContent, BrandColors::surface(), QStringLiteral("retail-category-rail"), content);
    // A fixed height, so the products below do not jump when the first chips arrive or the rail is
    // rebuilt.
    rail_->setFixedHeight(28 + TextScale::pixels(22));
    column->addWidget(rail_);

    // The product area: loading, failed, empty or the grid.
    productArea_ = new QStackedWidget(content);
    spinner_ = new QWidget(productArea_);
    auto* spinnerColumn = new QVBoxLayout(spinner_);
    auto* bar = new QProgressBar(spinner_);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 4);
    spinnerColumn->addWidget(bar, 0, Qt::AlignCenter);
    spinner_->setObjectName(QStringLiteral("retail-products-loading"));
    productArea_->addWidget(spinner_);
    auto* retry = new ActionButton(kRetry, [this] {
        if (retail_) {
            // Starts again from page 1 with the term in force, whichever page it was that failed.
            runDetached("counter sale products", retail_->loadProducts(1, retail_->term()));
        }
    });
    productsError_ = new EmptyState(kProductsFailed, QString(), kScene, retry);
    productsError_->setObjectName(QStringLiteral("retail-products-error"));
    productArea_->addWidget(scrollingWhenShort(productsError_, productArea_));
    noProducts_ = new EmptyState(kNoProducts, kNoProductsText, kScene, nullptr);
    noProducts_->setObjectName(QStringLiteral("retail-products-empty"));
    productArea_->addWidget(scrollingWhenShort(noProducts_, productArea_));
    locked_ = new EmptyState(kLockedTitle, kLockedText, kScene, nullptr);
    locked_->setObjectName(QStringLiteral("retail-products-locked"));
    productArea_->addWidget(scrollingWhenShort(locked_, productArea_));
    gridScroll_ = new QScrollArea(productArea_);
    gridScroll_->setObjectName(QStringLiteral("retail-product-grid"));
    gridScroll_->setFrameShape(QFrame::NoFrame);
    gridScroll_->setWidgetResizable(true);
    gridScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridScroll_->setFocusPolicy(Qt::NoFocus); // the cards are the stop, not their frame
    // The tiles call back for three things: a blank card, the content of the card at an index, and
    // the columns and row height for a width. As the first callback makes nothing but
    // ProductCards, the static_casts in this class hold; another kind of tile would break them.
    tiles_ = new LazyTiles(
        gridScroll_, [this](QWidget* parent) -> QWidget* { return new ProductCard(pictures_, parent); },
        [this](QWidget* tile, int index) { fillCard(tile, index); },
        [](int width) {
            // Divides the width by one card plus its gap and rounds up. Taking 240 for the card
            // and 10 for the gap, a width of 500 gives 749 / 250 = 2 columns and 501 gives 750 /
            // 250 = 3. A width of 0 would give none, hence the minimum of one.
            const int columns = std::max(1, (width + kCardSpacing + kCardMaxWidth - 1) / (kCardMaxWidth + kCardSpacing));
            return std::pair<int, int>(columns, cardHeight());
        },
        kCardSpacing);
    tiles_->setObjectName(QStringLiteral("retail-product-tiles"));
    tiles_->setAccessibleName(QStringLiteral("商品"));
    // Tab into the cards, the arrows between them, Enter or Space taps the current one.
    tiles_->setKeys(
        [this](int index) {
            // An index without a tile is passed over. What happens on a disabled card is left to
            // tap(), which then does nothing.
            if (auto* card = static_cast<ProductCard*>(tiles_->tileAt(index))) {
                card->tap();
            }
        },
        [](QWidget* tile, bool marked) { static_cast<ProductCard*>(tile)->setMarked(marked); });
    tiles_->setTypingTarget(search_->lineEdit());
    gridScroll_->setWidget(tiles_);
    tiles_->installEventFilter(this); // the grid's height, for the catalogue scrolling as a whole
    productArea_->addWidget(gridScroll_);
    column->addWidget(productArea_, 1);

    // Paging.
    catalogueColumn_ = column;
    auto* pagingRow = new QHBoxLayout();
    paging_ = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), content);
    paging_->setObjectName(QStringLiteral("retail-paging"));
    pagingRow->addWidget(paging_, 1);
    previous_ = new IconButton(KitIcons::kChevronLeft, kPrevious, [this] {
        // Checks the page and the loading state at the moment of the press, since the button's
        // enabled state dates from the last sync().
        if (retail_ && !retail_->loadingProducts() && retail_->pageNo() > 1) {
            runDetached("counter sale page", retail_->loadProducts(retail_->pageNo() - 1, retail_->term()));
        }
    }, content);
    previous_->setObjectName(QStringLiteral("retail-page-previous"));
    next_ = new IconButton(KitIcons::kChevronRight, kNext, [this] {
        if (retail_ && !retail_->loadingProducts() && hasNextPage(retail_->pageNo(), retail_->total())) {
            runDetached("counter sale page", retail_->loadProducts(retail_->pageNo() + 1, retail_->term()));
        }
    }, content);
    next_->setObjectName(QStringLiteral("retail-page-next"));
    pagingRow->addWidget(previous_);
    pagingRow->addWidget(next_);
    column->addLayout(pagingRow);

    // The surface's layout margins are the padding around the column; catalogueHeightFor() reads
    // them from there.
    auto* surface = new Surface(content, 14);
    surface->setObjectName(QStringLiteral("retail-catalogue"));
    return surface;
}

void RetailWorkspace::submitSearch(const QString& text) {
    // The next scan replaces the code or word searched.
    search_->lineEdit()->selectAll();
    if (retail_) {
        // A new search begins at page 1, because the page reached under the old term says nothing
        // about the new results. Spaces around the text are dropped, here as in sync(), so that
        // both compare and load the same term.
        runDetached("counter sale search", retail_->loadProducts(1, text.trimmed()));
    }
}

QString RetailWorkspace::pagingText() const {
    return paging_->text();
}

QWidget* RetailWorkspace::productCard(const QString& productId) const {
    // Looks among the tiles the grid holds at the moment and gives null when none of them shows
    // the product.
    for (QWidget* tile : tiles_->tiles()) {
        if (auto* card = static_cast<ProductCard*>(tile); card->productId() == productId) {
            return card;
        }
    }
    return nullptr;
}

void RetailWorkspace::fillCard(QWidget* tile, int index) {
    auto* card = static_cast<ProductCard*>(tile);
    // Tiles can still ask for an index beyond the list when a shorter page has arrived and their
    // count has not been brought down yet; such a card keeps its old content.
    if (!retail_ || index >= retail_->products().size()) {
        return;
    }
    // A copy, because the tap action below keeps the product and may run after the view model has
    // replaced its list.
    const RetailProduct product = retail_->products().at(index);
    // A card reacts when the sale can be edited, the product can be picked up in the shop and some
    // stock is left; with a stock of 0 it is shown but disabled.
    const bool reacts = retail_->editable() && product.supportsPickup && product.stock > 0;
    QPointer<RetailWorkspace> self(this);
    card->show(product, reacts, [self, product] {
        if (self) {
            runDetached("counter sale product", self->select(product));
        }
    });
}

void RetailWorkspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void RetailWorkspace::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for instance when a minimised window is
    // restored, and should not pull the focus away from where the cashier left it.
    if (!event->spontaneous()) {
        focusSearchSoon(); // the page opened on its sale tab
    }
}

// Works out the layout afresh from the current size, text scale and sale state, so it can be
// called after any change. The order counts: wide or narrow comes first, the test for a low window
// depends on it, the toggle's place depends on both, and fitCatalogue() comes last because it
// reads short_.
void RetailWorkspace::applyLayout() {
    // A control this layout leaves out (继续选购 once the cart stands beside the catalogue, the
    // cart's controls once it goes) hands the focus to the search, not to the cart next to it.
    const LayoutChange change(this);
    const bool canSell = retail_ && retail_->canSell();
    deniedBox_->setVisible(!canSell);
    selling_->setVisible(canSell);
    // Measures the space of the tabs, below the chips, and not the whole widget.
    const QSize space = tabs_->size();
    wide_ = prefersWide(space, TextScale::factor());
    if (wide_) {
        catalogueScroll_->setVisible(true);
        cartSlot_->setVisible(true);
        cartSlot_->setFixedWidth(cartWidth(space.width()));
        sellingRow_->setSpacing(kPanelGap);
    } else {
        catalogueScroll_->setVisible(!showCart_);
        cartSlot_->setVisible(showCart_);
        // Lifts both limits that setFixedWidth() left from the wide layout; otherwise the cart
        // would stay a narrow column although it now has the tab to itself.
        cartSlot_->setMinimumWidth(0);
        cartSlot_->setMaximumWidth(QWIDGETSIZE_MAX);
        sellingRow_->setSpacing(0);
        const qint64 count = retail_ ? retail_->itemCount() : 0;
        narrowToggle_->setText(showCart_ ? kContinue : cartButtonText(count));
        narrowToggle_->setIcon(BrandIcons::icon(showCart_ ? KitIcons::kStorefront : KitIcons::kShoppingBag,
                                                BrandColors::primary(), 18));
    }
    // Too low for the catalogue's controls above a whole row of cards (and the switch to the cart
    // below them): the switch moves up beside the tabs and the catalogue scrolls as a whole.
    const int bottomRow = sellingColumn_->spacing() + narrowToggle_->sizeHint().height();
    const int topMargin = outer_->contentsMargins().top();
    // The top margin is added back because this method sets it itself: it makes the tabs lower,
    // and without the correction the result would feed into the next test and could flip back and
    // forth. With tabs 492 high under a margin of 8, the room is 500 - 32 = 468, less the toggle's
    // row when narrow.
    const int room = space.height() + topMargin - 2 * kPageMargin - (wide_ ? 0 : bottomRow);
    short_ = canSell && catalogueHeightFor(cardHeight()) > room;
    // Low, the shell leaves out its module header: the tabs keep clear of the top bar above them.
    const int wantedMargin = short_ ? kShortTopMargin : 0;
    if (wantedMargin != topMargin) {
        outer_->setContentsMargins(0, wantedMargin, 0, 0);
    }
    // Low and narrow is the one case for the place beside the tabs. In the wide layout the toggle
    // is hidden and goes back to its column.
    placeToggle(!wide_ && short_);
    // Must follow placeToggle(), since a widget is hidden when its parent changes. The collection
    // tab is excluded because the toggle beside the tabs would otherwise stay in sight there,
    // where it has nothing to switch.
    narrowToggle_->setVisible(!wide_ && canSell && !showCollection_);
    fitCatalogue();
}

int RetailWorkspace::catalogueHeightFor(int gridHeight) const {
    // The catalogue's column, with `gridHeight` for the product area, in the surface's padding.
    int height = 0;
    int shown = 0;
    for (int i = 0; i < catalogueColumn_->count(); ++i) {
        // An item is a widget or a nested layout such as the search row; for a layout widget() is
        // null and its size hint is counted. The product area is counted with the height passed
        // in, not with the one it has now.
        QLayoutItem* item = catalogueColumn_->itemAt(i);
        if (item->widget() == productArea_) {
            height += gridHeight;
        } else if (item->widget() && item->widget()->isHidden()) {
            // Asks isHidden() and not isVisible(): the latter is also false while the window or
            // the tab around the row is not shown, which would drop rows that do take up room.
            continue;
        } else {
            height += item->sizeHint().height();
        }
        ++shown;
    }
    const QMargins padding = catalogue_->layout()->contentsMargins();
    // Gaps lie between the rows counted, one fewer than the rows. Rows of 40, 50 and 248 with a
    // spacing of 10 and a padding of 14 above and below come to 338 + 20 + 28 = 386.
    return height + catalogueColumn_->spacing() * qMax(0, shown - 1) + padding.top() + padding.bottom();
}

void RetailWorkspace::placeToggle(bool besideTabs) {
    // The button's parent tells where it stands, so no separate flag can get out of step, and a
    // call that asks for the present place does nothing.
    const bool there = narrowToggle_->parentWidget() == this;
    if (besideTabs && !there) {
        // Leaves the old layout before it gets a new parent, so that no layout goes on managing a
        // widget that belongs elsewhere.
        sellingColumn_->removeWidget(narrowToggle_);
        narrowToggle_->setParent(this);
        chipsRow_->addWidget(narrowToggle_, 0, Qt::AlignVCenter);
    } else if (!besideTabs && there) {
        chipsRow_->removeWidget(narrowToggle_);
        narrowToggle_->setParent(selling_);
        sellingColumn_->addWidget(narrowToggle_, 0, Qt::AlignHCenter);
    }
}

void RetailWorkspace::fitCatalogue() {
    if (!short_) {
        // The bar's policy records whether the last pass was the low one, so the way back runs
        // once, on leaving it, and not on each layout.
        if (catalogueScroll_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            // Back to the top first: with the bar switched off the cashier would have no bar to
            // bring a scrolled-away search row back.
            catalogueScroll_->verticalScrollBar()->setValue(0);
            catalogueScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            gridScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // Undoes the fixed height set for the low window, so that the area again fills
            // whatever the column leaves it.
            productArea_->setMinimumHeight(0);
            productArea_->setMaximumHeight(QWIDGETSIZE_MAX);
        }
        return;
    }
    // The product area as tall as what it shows: the grid's every row, or the state in its place.
    catalogueScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid gives up its own bar, since two nested ones would compete. The outer bar is kept on
    // permanently rather than as needed: one that comes and goes would change the grid's width,
    // with it the columns, and so the very height worked out here.
    gridScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* shown = productArea_->currentWidget();
    // A state in place of the grid gets at least the height of one card, so the area does not
    // collapse while loading or when nothing is found.
    const int height = shown == gridScroll_ ? tiles_->height() : qMax(cardHeight(), shown->sizeHint().height());
    // Setting the height can resize the tiles, which comes back here through eventFilter(); an
    // unchanged height ends that round.
    if (productArea_->minimumHeight() != height || productArea_->maximumHeight() != height) {
        productArea_->setFixedHeight(height);
    }
}

bool RetailWorkspace::eventFilter(QObject* watched, QEvent* event) {
    // The tiles' height changes with the columns and the number of products, possibly after
    // applyLayout() has run, so the product area follows it here. The event itself is passed on,
    // not swallowed.
    if (watched == tiles_ && event->type() == QEvent::Resize && short_) {
        fitCatalogue();
    }
    return QWidget::eventFilter(watched, event);
}

void RetailWorkspace::sync() {
    // Without a view model there is nothing to refresh, but the layout still has to run to show
    // the permission state.
    if (!retail_) {
        applyLayout();
        return;
    }
    // The sale has read its last create key: the catalogue follows the search as it stands now
    // (nothing was searched while it could not).
    if (retail_->initialized() && !wasInitialized_) {
        // Set before the search starts, because the load may report a change straight away and
        // bring control back into this method, which would then search a second time.
        wasInitialized_ = true;
        // Loads only when the field differs from the term in force, so a cashier who typed nothing
        // new causes no extra read.
        if (const QString typed = search_->text().trimmed(); typed != retail_->term()) {
            runDetached("counter sale search", retail_->loadProducts(1, typed));
        }
    }
    // A sale over (its order made, the next one begun): the next scan goes to the search.
    const bool order = retail_->createdOrder() != nullptr;
    // Acts on the moment the order disappears and not on each change without one; otherwise the
    // focus would be pulled to the search while the cashier works in the cart.
    if (showedOrder_ && !order) {
        focusSearchSoon();
    }
    showedOrder_ = order;
    syncCreatedNotice();
    const bool loading = retail_->loadingProducts();
    searchButton_->setEnabled(!loading);
    categoryErrorRow_->setVisible(retail_->categoriesError().has_value());
    categoryError_->setText(kCategoryFailed + retail_->categoriesError().value_or(QString()));
    retryCategories_->setEnabled(!retail_->loadingCategories());
    categoryProgress_->setVisible(retail_->loadingCategories());
    syncCategories();
    syncProducts();
    paging_->setText(QStringLiteral("第 %1 页 · 共 %2 款").arg(retail_->pageNo()).arg(retail_->total()));
    // No page count under 暂不显示商品.
    for (QWidget* part : {static_cast<QWidget*>(paging_), static_cast<QWidget*>(previous_), static_cast<QWidget*>(next_)}) {
        part->setVisible(retail_->initialized());
    }
    previous_->setEnabled(!loading && retail_->pageNo() > 1);
    next_->setEnabled(!loading && hasNextPage(retail_->pageNo(), retail_->total()));
    // Last, because the rows shown or hidden above and the page chosen in the product area go into
    // the heights it works out.
    applyLayout();
}

void RetailWorkspace::syncCategories() {
    // The key begins with the selection and then lists each category's id and name. A control
    // character stands for no selection, which keeps it apart from an empty id.
    QString key = retail_->selectedCategoryId().value_or(QStringLiteral("\x01"));
    for (const RetailCategory& category : retail_->categories()) {
        key += QLatin1Char('\n') + category.id + QLatin1Char('\t') + category.name;
    }
    // With selection and categories unchanged the chips stay as they are; rebuilding them on each
    // change of the sale, such as a line added to the cart, would throw away the keyboard's focus
    // on a chip.
    if (key == railKey_) {
        return;
    }
    railKey_ = key;
    while (QLayoutItem* item = railRow_->takeAt(0)) {
        // takeAt() hands over the layout item but leaves its widget alone, so both are deleted.
        // The stretch at the end has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    // The chips hold this guarded pointer and a copy of their category's id, so they do not depend
    // on the list being walked here, which the next load may replace.
    QPointer<RetailViewModel> retail(retail_);
    const std::optional<QString> selected = retail_->selectedCategoryId();
    auto* all = new SelectionChip(kAllCategories, !selected, [retail](bool) {
        if (retail) {
            runDetached("counter sale category", retail->selectCategory(std::nullopt));
        }
    }, BrandColors::primarySoft(), rail_->widget());
    all->setObjectName(QStringLiteral("retail-category-all"));
    railRow_->addWidget(all);
    for (const RetailCategory& category : retail_->categories()) {
        const QString id = category.id;
        auto* chip = new SelectionChip(category.name, selected == id, [retail, id](bool) {
            if (retail) {
                runDetached("counter sale category", retail->selectCategory(id));
            }
        }, BrandColors::primarySoft(), rail_->widget());
        chip->setObjectName(QStringLiteral("retail-category-") + id);
        railRow_->addWidget(chip);
    }
    // Keeps the chips together at the left. The loop above removes it with them, so a rebuild does
    // not pile up stretches.
    railRow_->addStretch(1);
}

void RetailWorkspace::syncProducts() {
    if (!retail_->initialized()) {
        // No products are read before the sale has its last create key: while it reads it, and
        // when it could not, with why.
        productArea_->setCurrentWidget(retail_->busy() ? spinner_ : scrollOf(locked_));
    } else if (retail_->loadingProducts()) {
        // Comes before the error and the empty list, so that a reload shows the progress and not
        // the message of the attempt before it.
        productArea_->setCurrentWidget(spinner_);
    } else if (retail_->productsError()) {
        productsError_->setText(*retail_->productsError());
        productArea_->setCurrentWidget(scrollOf(productsError_));
    } else if (retail_->products().isEmpty()) {
        productArea_->setCurrentWidget(scrollOf(noProducts_));
    } else {
        productArea_->setCurrentWidget(gridScroll_);
    }
    // Another page of products (a search, a category, paging; not a reload): the keys start again
    // from its first card.
    const QString page = retail_->term() + QLatin1Char('\n') + retail_->selectedCategoryId().value_or(QString()) +
                         QLatin1Char('\n') + QString::number(retail_->pageNo());
    // Term, category and page number together identify the page: going from page 1 to page 2 moves
    // the current card back to the first, while reading page 1 again after an error leaves it
    // where it was.
    if (page != shownPage_) {
        shownPage_ = page;
        tiles_->setCurrentIndex(0, false);
    }
    if (tiles_->count() != retail_->products().size()) {
        tiles_->setCount(int(retail_->products().size()));
    } else {
        // A page with as many products as the one before, say 20 after 20, leaves the count
        // unchanged, so the cards have to be told to take their new content. The same goes for a
        // change in whether the sale can be edited, which decides in fillCard() whether they
        // react.
        tiles_->refill();
    }
}

CollectionPage* RetailWorkspace::collectionPage() const {
    return collectionPage_.data();
}
