/*
 * Shows the products of a snapshot as a table or as tiles, with one search field and one filter
 * chip that move between the two layouts. Search, chip and view model all lead to refilter(),
 * which recomputes the kept positions in the shared Rows, updates the count and the table, and
 * lets syncTiles() show or hide tiles. applyLayout() picks the layout from the window's width and
 * the text scale, and builds the narrow one when it is first needed. While the table shows, the
 * tiles are left as they are and brought up to date on the switch.
 */
#include "presentation/management/views/catalog_page.h"

#include "core/foundation/money.h"
#include "presentation/management/views/management_texts.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shared/kit/workspace_table.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace CatalogText;
using namespace page_parts;

namespace {

constexpr int kArtSize = 64;

QString productArt(const Product& product) {
    return QStringLiteral("products/") + product.artKey;
}

QColor stockColor(const Product& product) {
    return CatalogPage::isLowStock(product) ? KitColors::amber() : KitColors::success();
}

// The order of the columns must match the order of the cells in cellsFor().
QList<WorkspaceColumn> tableColumns() {
    return {{4, kColumnProduct}, {3, kColumnBarcode}, {2, kColumnKind}, {2, kColumnPrice}, {2, kColumnStock}};
}

QList<WorkspaceCell> cellsFor(const Product& product) {
    // The test asks whether there is a stock at all, not whether it is above zero: a stock of 0
    // shows "0" in amber, while an item without stock shows kService in the success colour.
    const QString stock = product.stock ? QString::number(*product.stock) : kService;
    return {WorkspaceCell::withPicture(productArt(product), product.name, product.spec), WorkspaceCell::copyable(product.barcode),
            WorkspaceCell(label(product.kind)),
            WorkspaceCell::emphasised(money(product.price)), WorkspaceCell::emphasised(stock, stockColor(product))};
}

// Makes a new widget at each call, because a widget can have only one parent and the table and the
// narrow layout each need their own.
EmptyState* emptyState() {
    auto* empty = new EmptyState(kEmptyTitle, kEmptyText, kEmptyScene);
    empty->setObjectName(QStringLiteral("catalog-empty"));
    return empty;
}

Note* closingNote() {
    auto* note = new Note(kNote);
    note->setObjectName(QStringLiteral("catalog-note"));
    return note;
}

} // namespace

// What the table's rows are: the snapshot and the positions of the products kept in it. The
// table's row builder reads it, so a refreshed snapshot shows without a new builder.
struct CatalogPage::Rows {
    // Not null from the start, because refilter() reads the products without a check and can run
    // from the search field or the chip before a snapshot has come.
    StoreSnapshotPtr snapshot = emptyStoreSnapshot();
    // Ascending positions in snapshot->products. They fit only the snapshot they were computed
    // from, so a new snapshot must be followed by refilter(); syncTiles() also relies on the
    // ascending order.
    QList<int> kept;

    // There is no range check: the caller makes sure that row is below kept.size().
    const Product& product(int row) const { return snapshot->products[kept[row]]; }
};

// One product of the narrow layout: the picture beside the name, spec and price, then under a
// divider the barcode (selectable), the kind and the stock.
class CatalogPage::ProductTile : public Surface {
public:
    explicit ProductTile(QWidget* parent) : Surface(nullptr, 16, BrandColors::surface(), parent) {
        setObjectName(QStringLiteral("catalog-tile"));
        auto* body = new QWidget(this);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        art_ = new BrandArt(QString(), kArtSize, kArtSize, body);
        art_->setFixedSize(kArtSize, kArtSize);
        top->addWidget(art_, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        name_ = Brand::label(QString(), 15, QFont::Bold, BrandColors::textPrimary(), body);
        name_->setObjectName(QStringLiteral("catalog-tile-name"));
        name_->setWordWrap(true);
        texts->addWidget(name_);
        spec_ = Brand::label(QString(), 12, QFont::Normal, BrandColors::textSecondary(), body);
        spec_->setWordWrap(true);
        texts->addWidget(spec_);
        price_ = new AmountText(QString(), TextStyle{.pixelSize = 16, .weight = QFont::Bold, .color = BrandColors::primary()}, body);
        price_->setObjectName(QStringLiteral("catalog-tile-price"));
        texts->addWidget(price_);
        top->addLayout(texts, 1);
        column->addLayout(top);
        column->addWidget(new Divider(QString(), body));
        barcode_ = selectableText(QString(), 13, BrandColors::textSecondary(), body);
        barcode_->setObjectName(QStringLiteral("catalog-tile-barcode"));
        column->addWidget(barcode_);
        auto* pills = new QHBoxLayout;
        pills->setSpacing(8);
        kind_ = new StatusPill(QString(), BrandColors::primary(), body);
        kind_->setObjectName(QStringLiteral("catalog-tile-kind"));
        pills->addWidget(kind_);
        stock_ = new StatusPill(QString(), KitColors::success(), body);
        stock_->setObjectName(QStringLiteral("catalog-tile-stock"));
        pills->addWidget(stock_);
        pills->addStretch(1);
        column->addLayout(pills);
        setChild(body);
    }

    // Writes every field that depends on the product, since syncTiles() refills the same tile with
    // another product when the snapshot changes.
    void fill(const Product& product) {
        setAccessibleName(product.name);
        art_->setName(productArt(product));
        name_->setText(product.name);
        spec_->setText(product.spec);
        price_->setText(money(product.price));
        barcode_->setText(product.barcode);
        kind_->setText(label(product.kind));
        stock_->setText(product.stock ? kSellablePrefix + QString::number(*product.stock) : kService);
        stock_->setColor(stockColor(product));
    }

private:
    BrandArt* art_;
    QLabel* name_;
    QLabel* spec_;
    AmountText* price_;
    QLabel* barcode_;
    StatusPill* kind_;
    StatusPill* stock_;
};

// ---------------------------------------------------------------------------------------------

bool CatalogPage::isLowStock(const Product& product) {
    // has_value() comes first so that an empty stock is never read. The limit itself counts as
    // low: 9 is low, 10 is not.
    return product.stock.has_value() && *product.stock <= kLowStockLimit;
}

bool CatalogPage::passes(const Product& product, const QString& query, bool lowStockOnly) {
    // Either match is enough: "691" keeps a product with the barcode "6912345" whatever its name.
    // An empty query is contained in every string.
    const bool found = product.name.contains(query, Qt::CaseSensitive) || product.barcode.contains(query, Qt::CaseSensitive);
    return found && (!lowStockOnly || isLowStock(product));
}

bool CatalogPage::wideLayoutFor(int windowWidth, qreal textScale) {
    // Both conditions must hold: 1279 takes the tiles at any text scale, 1280 takes the table
    // unless the text is large.
    return windowWidth >= kWideWindowWidth && !TextScale::isLarge(textScale);
}

CatalogPage::CatalogPage(StoreViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), rows_(std::make_shared<Rows>()) {
    setObjectName(QStringLiteral("catalog-page"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // One search field and one filter chip, moved between the two layouts.
    search_ = new SearchField(kSearchHint, [this](const QString& text) { searchEdited(text); }, {}, nullptr, this);
    search_->setObjectName(QStringLiteral("catalog-search"));
    lowStock_ = new SelectionChip(kLowStockOnly, false, [this](bool on) { setLowStockOnly(on); }, BrandColors::primarySoft(), this);
    lowStock_->setObjectName(QStringLiteral("catalog-low-stock"));

    buildWide();
    // Only the wide layout is built here. The search field and the chip belong to the page but sit
    // in no layout until applyLayout() places them.
    root->addWidget(wideBox_);

    ShortcutDispatcher::bindSearch(this, search_);

    // Has to follow buildWide(), because refilter() writes to count_ and table_ without checking
    // them.
    sync();
    if (viewModel) {
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

CatalogPage::~CatalogPage() = default;

void CatalogPage::buildWide() {
    wideBox_ = new QWidget(this);
    wideBox_->setObjectName(QStringLiteral("catalog-wide"));
    auto* column = new QVBoxLayout(wideBox_);
    column->setContentsMargins(kPageMargin, 16, kPageMargin, kPageMargin);
    column->setSpacing(kSectionSpacing);
    column->addWidget(new PageHeading(kTitle, kSubtitle, nullptr, wideBox_));
    // Holds only the count for now; applyLayout() inserts the search field and the chip in front
    // of it.
    wideFilters_ = new QHBoxLayout;
    wideFilters_->setSpacing(12);
    count_ = Brand::label(QString(), 14, QFont::Medium, BrandColors::textSecondary(), wideBox_);
    count_->setObjectName(QStringLiteral("catalog-count"));
    wideFilters_->addWidget(count_);
    column->addLayout(wideFilters_);
    // The table starts with no rows and no row builder. The builder comes with the first
    // refilter(true), which is why the first sync() must not take the path that only changes the
    // row count.
    table_ = new WorkspaceTable(tableColumns(), 0, {}, emptyState(), {}, wideBox_);
    table_->setObjectName(kTableKey);
    table_->setTwoLineRows(true);
    column->addWidget(table_, 1);
    column->addWidget(closingNote());
}

void CatalogPage::buildNarrow() {
    narrowBox_ = new ScrollingColumn(this);
    narrowBox_->setObjectName(QStringLiteral("catalog-narrow"));
    narrowBox_->add(new PageHeading(kTitle, kSubtitle));
    // An empty holder whose layout is kept as a member, so that applyLayout() can place the shared
    // search field at this spot in the column each time the narrow layout returns. The chip gets a
    // holder of its own below.
    auto* searchSlot = new QWidget;
    narrowSearchSlot_ = new QVBoxLayout(searchSlot);
    narrowSearchSlot_->setContentsMargins(0, 0, 0, 0);
    narrowBox_->add(searchSlot);
    auto* chipSlot = new QWidget;
    narrowChipSlot_ = new QVBoxLayout(chipSlot);
    narrowChipSlot_->setContentsMargins(0, 0, 0, 0);
    narrowBox_->add(chipSlot);
    narrowEmpty_ = new Surface(emptyState(), 28);
    narrowEmpty_->setObjectName(QStringLiteral("catalog-narrow-empty"));
    narrowBox_->add(narrowEmpty_);
    tiles_ = new AdaptiveTiles({}, kTileMinWidth);
    tiles_->setObjectName(QStringLiteral("catalog-tiles"));
    narrowBox_->add(tiles_);
    narrowBox_->add(closingNote());
    // layout() is the QVBoxLayout that the constructor set on the page, so the cast holds and this
    // method must not run before that.
    static_cast<QVBoxLayout*>(layout())->addWidget(narrowBox_);
}

void CatalogPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The choice of layout depends on the window's width, which can change without a resize of the
    // page itself, so the window is watched too. The watch is made at the first show and told to
    // follow again at each later one.
    if (!windowWatch_) {
        windowWatch_ = new page_parts::WindowResizeWatch(this, [this] { applyLayout(); });
    }
    windowWatch_->follow();
    applyLayout();
}

void CatalogPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void CatalogPage::applyLayout() {
    const bool wide = wideLayoutFor(window()->width(), TextScale::factor());
    // wide_ starts as false, so without laidOut_ a first layout that is narrow would look
    // unchanged and never be built.
    if (laidOut_ && wide == wide_) {
        return;
    }
    laidOut_ = true;
    wide_ = wide;
    // Read before the field moves, because changing its parent can cost it the focus; it is given
    // back at the end, so a user who is typing can go on while resizing.
    const bool hadFocus = search_->lineEdit()->hasFocus();
    if (wide) {
        // Adding a widget to a layout in another box takes it out of its old layout and gives it a
        // new parent. Positions 0 and 1 put the search field and the chip before the count.
        wideFilters_->insertWidget(0, search_, 1);
        wideFilters_->insertWidget(1, lowStock_, 0, Qt::AlignVCenter);
        if (narrowBox_) {
            narrowBox_->hide();
        }
        wideBox_->show();
    } else {
        if (!narrowBox_) {
            buildNarrow();
        }
        narrowSearchSlot_->addWidget(search_);
        narrowChipSlot_->addWidget(lowStock_, 0, Qt::AlignLeft);
        wideBox_->hide();
        narrowBox_->show();
        // Catches up on snapshots and filters that arrived while the table was showing. wide_ must
        // already be false here, or syncTiles() would return without doing anything.
        syncTiles();
    }
    // A widget that gets a new parent is hidden by Qt until it is shown again.
    search_->show();
    lowStock_->show();
    if (hadFocus) {
        search_->focusField();
    }
}

void CatalogPage::searchEdited(const QString& text) {
    // The wide layout searches without the blanks around the text, the narrow one as typed.
    const QString query = wide_ ? text.trimmed() : text;
    // In the wide layout, typing a blank after "cat" still gives "cat", so the table is not reset
    // for nothing.
    if (query == query_) {
        return;
    }
    query_ = query;
    refilter(true);
}

void CatalogPage::setLowStockOnly(bool on) {
    // A repeated value stops here, so it does not reset the table.
    if (on == lowStockOnly_) {
        return;
    }
    lowStockOnly_ = on;
    lowStock_->setSelected(on);
    refilter(true);
}

// Copies the products, so the list stays usable after the next snapshot replaces this one.
QList<Product> CatalogPage::keptProducts() const {
    QList<Product> kept;
    kept.reserve(rows_->kept.size());
    for (int index : rows_->kept) {
        kept.append(rows_->snapshot->products[index]);
    }
    return kept;
}

void CatalogPage::refilter(bool filterChanged) {
    QList<int> kept;
    const QList<Product>& products = rows_->snapshot->products;
    // Stores positions rather than products: if only the second and fourth of five products pass,
    // kept is [1, 3] and the count is 2.
    for (int i = 0; i < products.size(); ++i) {
        if (passes(products[i], query_, lowStockOnly_)) {
            kept.append(i);
        }
    }
    // Replaced before the table is told anything, because the row builder reads kept as soon as
    // the table asks for a row.
    rows_->kept = std::move(kept);
    const int count = int(rows_->kept.size());
    count_->setText(QString::number(count) + kCountSuffix);
    if (filterChanged) {
        // The builder shares ownership of Rows instead of holding the page, so what it reads lives
        // as long as it does. The Rows object stays the same and only its contents change.
        const std::shared_ptr<const Rows> rows = rows_;
        table_->setRows(count, [rows](int row) {
            // The table may ask for a row it is about to drop while the list shrinks.
            return row < rows->kept.size() ? cellsFor(rows->product(row)) : QList<WorkspaceCell>{};
        });
    } else {
        // The builder set earlier reads the new snapshot through the same Rows, so the new count
        // is enough and the table is not reset.
        table_->setRowCount(count);
    }
    syncTiles();
}

void CatalogPage::syncTiles() {
    if (!tiles_ || wide_) {
        return; // built and brought up to date when the narrow layout shows
    }
    const StoreSnapshotPtr& snapshot = rows_->snapshot;
    QList<QWidget*> tiles = tiles_->children();
    // A change of filter alone skips this block and leaves the tiles' contents untouched.
    // tilesFor_ starts out null, so the first call always fills them.
    if (tilesFor_ != snapshot) {
        // One tile per product of the snapshot, refilled in place; the filter only hides tiles.
        tilesFor_ = snapshot;
        while (tiles.size() > snapshot->products.size()) {
            tiles.takeLast(); // setChildren deletes what it is not given
        }
        while (tiles.size() < snapshot->products.size()) {
            tiles.append(new ProductTile(tiles_));
        }
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            static_cast<ProductTile*>(tiles[i])->fill(snapshot->products[i]);
        }
        tiles_->setChildren(tiles);
    }
    // Walks the tiles and the ascending kept positions side by side. With kept [1, 3], tile 0 is
    // hidden, tile 1 matches and moves next to 1, tile 2 is hidden and tile 3 matches; from then
    // on next is past the end and the remaining tiles are hidden.
    qsizetype next = 0;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const bool kept = next < rows_->kept.size() && rows_->kept[next] == i;
        if (kept) {
            ++next;
        }
        tiles[i]->setVisible(kept);
    }
    // Hiding and showing tiles changes the space they need, so the layout around them is asked to
    // measure again.
    tiles_->updateGeometry();
    narrowEmpty_->setVisible(rows_->kept.isEmpty());
    tiles_->setVisible(!rows_->kept.isEmpty());
}

void CatalogPage::sync() {
    const StoreViewModel* vm = viewModel_.data();
    if (!vm || vm->disposed() || vm->snapshot() == shown_) {
        return;
    }
    // Read before shown_ is assigned. The first snapshot counts as a filter change so that the
    // table gets its row builder; later ones only refresh it.
    const bool first = !shown_;
    shown_ = vm->snapshot();
    // The old positions may lie beyond the end of the new product list, so refilter() must follow
    // directly.
    rows_->snapshot = shown_;
    refilter(first);
}
