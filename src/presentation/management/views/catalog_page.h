#pragma once

#include "domain/entities/product.h"
#include "domain/entities/store_snapshot.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class AdaptiveTiles;
class PageHeading;
class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class SearchField;
class SelectionChip;
class StoreViewModel;
class WorkspaceTable;

namespace page_parts {
class ScrollingColumn;
class WindowResizeWatch;
}

// The store's products and services, read only, with their barcodes, kinds, prices and sellable
// stock, searched by name or barcode and optionally only those low in stock.
//
// A window at least 1280 wide at normal text size shows the table with the count of products
// kept; any other shows tiles in one scrolling column. One search field serves both: the wide
// layout searches for the text without its surrounding blanks, the narrow one for the text as
// typed. Ctrl+F puts the focus in it. The page follows the view model in place: a new filter
// resets the table, a new snapshot refreshes it where it stands.
class CatalogPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWindowWidth = 1280;
    static constexpr int kTileMinWidth = 290;
    static constexpr int kLowStockLimit = 9;

    explicit CatalogPage(StoreViewModel* viewModel, QWidget* parent = nullptr);
    ~CatalogPage() override;

    // Whether the product has a stock of 9 or less (an item without stock never is).
    static bool isLowStock(const Product& product);
    // Whether the product passes the search text (in its name or barcode, case-sensitive; an
    // empty text passes everything) and the low-stock filter.
    static bool passes(const Product& product, const QString& query, bool lowStockOnly);
    // Whether a window `windowWidth` wide at the text scale takes the table.
    static bool wideLayoutFor(int windowWidth, qreal textScale);

    bool isWide() const { return wide_; }
    const QString& query() const { return query_; }
    bool lowStockOnly() const { return lowStockOnly_; }
    // The products kept by the filter, in snapshot order.
    QList<Product> keptProducts() const;

    SearchField* searchField() const { return search_; }
    SelectionChip* lowStockChip() const { return lowStock_; }
    QLabel* countLabel() const { return count_; }
    WorkspaceTable* table() const { return table_; }
    // The narrow layout's tiles (built when that layout is first shown), and its empty state.
    AdaptiveTiles* tiles() const { return tiles_; }
    QWidget* narrowEmpty() const { return narrowEmpty_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Rows;
    class ProductTile;

    void buildWide();
    void buildNarrow();
    void applyLayout();
    void searchEdited(const QString& text);
    void setLowStockOnly(bool on);
    // Filters again: the table resets when `filterChanged`, else refreshes in place.
    void refilter(bool filterChanged);
    void syncTiles();
    void sync();

    QPointer<StoreViewModel> viewModel_;
    StoreSnapshotPtr shown_;
    std::shared_ptr<Rows> rows_;
    QString query_;
    bool lowStockOnly_ = false;
    bool wide_ = false;
    bool laidOut_ = false;
    page_parts::WindowResizeWatch* windowWatch_ = nullptr;

    SearchField* search_ = nullptr;
    SelectionChip* lowStock_ = nullptr;

    QWidget* wideBox_ = nullptr;
    QHBoxLayout* wideFilters_ = nullptr;
    QLabel* count_ = nullptr;
    WorkspaceTable* table_ = nullptr;

    page_parts::ScrollingColumn* narrowBox_ = nullptr;
    QVBoxLayout* narrowSearchSlot_ = nullptr;
    QVBoxLayout* narrowChipSlot_ = nullptr;
    QWidget* narrowEmpty_ = nullptr;
    AdaptiveTiles* tiles_ = nullptr;
    StoreSnapshotPtr tilesFor_;
};
