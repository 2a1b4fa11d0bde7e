#pragma once

#include "presentation/shared/kit/queued_once.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CollectionPage;
class CollectionViewModel;
class EmptyState;
class IconButton;
class LazyTiles;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;
class QVBoxLayout;
class ReceiptPrintViewModel;
class RemotePictureLoader;
class RetailViewModel;
class SearchField;
class SelectionChip;
class SideScrollRow;
class TextButton;
struct RetailProduct;
struct RetailSku;

// The cashier module of a live store with both a counter sale and collection: the tab
// "商品开单" (the catalogue beside the cart) and the tab "原单收款" (the collection page). A sale
// ends on the collection tab, where the new order is looked up.
//
// The collection page exists only while its tab shows: leaving the tab destroys it, which ends
// the collection view model's activity. The workspace starts the counter sale when made (the
// view model ignores a second start) and redraws on every change of it; it owns no view model.
//
// Where the tab is too low for the catalogue's search, categories and a whole row of cards above
// the paging (the 760 x 600 window), the catalogue scrolls as a whole instead of leaving its grid
// a sliver, and the switch between catalogue and cart stands at the end of the tabs' row.
//
// Keys: the collection tab opens with the focus in its order field. The sale tab puts the focus
// in its search field, its text selected, each time it comes into view and after each sale (the
// next sale begun), so that a scanned barcode lands there;
// Ctrl+F goes there too, and after the search's Enter its text is selected, so that the next
// scan replaces it. The product cards are one Tab stop: the arrows move between them (the grid
// follows), and Enter or Space does what a tap does. A tap on a card leaves the focus in the
// search field (only Tab takes it to the cards), a printable key typed on the cards goes into the
// search field, and when a card's step is over (the product added, the SKU chosen or not, a
// refusal shown) the focus comes back from the cards to the search field, its text selected: a
// scanner's code always reaches the search, and its Enter never taps a card. A resize that
// changes the layout takes the focus from a control the new layout leaves out (继续选购, the
// cart's controls) to the search field, never to the cart, whose steps the program never focuses.
class RetailWorkspace : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideMinWidth = 850;
    static constexpr int kWideMinHeight = 480;
    static constexpr int kWideCartFrom = 1100;
    static constexpr int kCartWidth = 370;
    static constexpr int kNarrowCartWidth = 330;
    static constexpr int kPanelGap = 12;
    static constexpr int kCardMaxWidth = 240;
    static constexpr int kCardSpacing = 10;
    static constexpr int kShortTopMargin = 12;

    RetailWorkspace(RetailViewModel* retail, CollectionViewModel* collection,
                    ReceiptPrintViewModel* receiptPrint = nullptr, QWidget* parent = nullptr);
    ~RetailWorkspace() override;

    RetailViewModel* viewModel() const;
    CollectionViewModel* collectionViewModel() const;

    // Both panels side by side: from 850 x 480, with a scale that keeps 14-point text below 22.
    static bool prefersWide(QSize space, qreal textScale);
    // The cart beside the catalogue: 370 wide from 1,100, else 330.
    static int cartWidth(int spaceWidth);
    // Whether a page follows page `pageNo` of `total` products.
    static bool hasNextPage(qint64 pageNo, qint64 total);
    // The height of a product card at the current text scale.
    static int cardHeight();

    // The tabs.
    bool showsCollection() const { return showCollection_; }
    void showCollectionTab(bool show);
    // To the collection tab, then (after the next frame, while the tab still shows) the order is
    // looked up there, and the first way to collect it takes the keyboard's focus. Where the
    // cashier is on the collection tab and has typed or scanned another order there (the reply of
    // the sale's create came late), that order and the focus stay: beside the tabs, the created
    // order is announced with "去收款", which does the above.
    void openCollection(const QString& tradeOrderId);
    // The member profile sheet of the chosen member, until it closes.
    QCoro::Task<void> profile();
    // A card tap: the product read in detail, then its one SKU or the chosen one into the cart;
    // then the keyboard back in the search field.
    QCoro::Task<void> select(RetailProduct product);

    // The search field takes the focus with its text selected, once the events pending have run,
    // if the sale tab is still in view with nothing over it.
    void focusSearchSoon();

    // Parts, for tests and screenshots.
    bool wide() const { return wide_; }
    // The tab is too low for the catalogue's controls above a whole row of cards: the catalogue
    // scrolls as a whole and the switch to the cart stands beside the tabs.
    bool scrollsAsWhole() const { return short_; }
    QScrollArea* catalogueScroll() const { return catalogueScroll_; }
    SelectionChip* saleChip() const { return saleChip_; }
    SelectionChip* collectionChip() const { return collectionChip_; }
    CollectionPage* collectionPage() const;
    QWidget* catalogue() const { return catalogue_; }
    QWidget* cartSlot() const { return cartSlot_; }
    EmptyState* deniedState() const { return denied_; }
    SearchField* searchField() const { return search_; }
    IconButton* previousButton() const { return previous_; }
    IconButton* nextButton() const { return next_; }
    QString pagingText() const;
    TextButton* narrowToggle() const { return narrowToggle_; }
    bool narrowShowsCart() const { return showCart_; }
    LazyTiles* productTiles() const { return tiles_; }
    // The product and SKU pictures of the page, with their cache.
    RemotePictureLoader* pictures() const { return pictures_; }
    // The card widget of a product while in view, or null.
    QWidget* productCard(const QString& productId) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusSearch();
    // After a card's step: the focus from the cards (or from nowhere) to the search field, its
    // text selected unless it was typed into meanwhile; a field typed in elsewhere keeps it.
    void focusSearchAfterCard();
    QCoro::Task<void> choose(RetailProduct product);
    // The collection tab's order field takes the focus, its text selected, if that tab still
    // shows with nothing over it.
    void focusOrderField();
    void showOnCollection(const QString& tradeOrderId);
    void syncCreatedNotice();
    QCoro::Task<void> lookUpForCollection(QString tradeOrderId);
    QWidget* buildCatalogue();
    void sync();
    void syncCategories();
    void syncProducts();
    void applyLayout();
    // The catalogue's height with `gridHeight` for its products.
    int catalogueHeightFor(int gridHeight) const;
    void placeToggle(bool besideTabs);
    // The catalogue scrolling as a whole, or filling the view with its grid scrolling.
    void fitCatalogue();
    void fillCard(QWidget* card, int index);
    void submitSearch(const QString& text);

    QPointer<RetailViewModel> retail_;
    QPointer<CollectionViewModel> collection_;
    ReceiptPrintViewModel* receiptPrint_;
    bool showCollection_ = false;
    bool wide_ = true;
    bool showCart_ = false;
    bool short_ = false;
    bool showedOrder_ = false; // the sale had created its order when last drawn
    QueuedOnce focusSearchLater_{this, &RetailWorkspace::focusSearch};
    QueuedOnce focusSearchAfterCardLater_{this, &RetailWorkspace::focusSearchAfterCard};
    QueuedOnce focusOrderFieldLater_{this, &RetailWorkspace::focusOrderField};
    QString searchBeforeCard_; // the search's text when the last card's step began
    bool wasInitialized_ = false; // the sale had read its last create key at the last sync

    SelectionChip* saleChip_ = nullptr;
    SelectionChip* collectionChip_ = nullptr;
    QWidget* createdBox_ = nullptr;
    QLabel* createdNotice_ = nullptr;
    QString createdWaiting_; // the created order offered beside the tabs
    QVBoxLayout* outer_ = nullptr;
    QHBoxLayout* chipsRow_ = nullptr;
    QStackedWidget* tabs_ = nullptr;
    QWidget* saleTab_ = nullptr;
    QWidget* collectionHolder_ = nullptr;
    QPointer<CollectionPage> collectionPage_;
    RemotePictureLoader* pictures_ = nullptr;
    QWidget* deniedBox_ = nullptr;
    EmptyState* denied_ = nullptr;
    QWidget* selling_ = nullptr;
    QHBoxLayout* sellingRow_ = nullptr;
    QVBoxLayout* sellingColumn_ = nullptr;
    QScrollArea* catalogueScroll_ = nullptr;
    QWidget* catalogue_ = nullptr;
    QVBoxLayout* catalogueColumn_ = nullptr;
    QWidget* cartSlot_ = nullptr;
    TextButton* narrowToggle_ = nullptr;

    SearchField* search_ = nullptr;
    IconButton* searchButton_ = nullptr;
    QWidget* categoryErrorRow_ = nullptr;
    QLabel* categoryError_ = nullptr;
    TextButton* retryCategories_ = nullptr;
    QProgressBar* categoryProgress_ = nullptr;
    SideScrollRow* rail_ = nullptr;
    QHBoxLayout* railRow_ = nullptr;
    QString railKey_;
    QString shownPage_; // the term, category and page number of the cards shown
    QStackedWidget* productArea_ = nullptr;
    QWidget* spinner_ = nullptr;
    EmptyState* productsError_ = nullptr;
    EmptyState* noProducts_ = nullptr;
    EmptyState* locked_ = nullptr; // the sale waits for its last create key
    QScrollArea* gridScroll_ = nullptr;
    LazyTiles* tiles_ = nullptr;
    QLabel* paging_ = nullptr;
    IconButton* previous_ = nullptr;
    IconButton* next_ = nullptr;
};
