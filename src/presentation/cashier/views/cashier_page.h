#pragma once

#include "domain/entities/product.h"
#include "domain/entities/store_snapshot.h"
#include "presentation/shared/kit/queued_once.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class EmptyState;
class IconButton;
class LazyTiles;
class MobileCashierCatalog;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SearchField;
class SelectionChip;
class SideScrollRow;
class StoreViewModel;

namespace cashier_detail {
class CartPanel;
struct CartPanelActions;
}

// The cashier of the experience store: the demo catalogue as a grid of product cards beside the
// docked cart, or the narrow catalogue with a cart bar when the page is given less than 620 of
// width, the window is less than 500 high or the text is large. Everything it shows and does is
// the store view model's: it holds no cart of its own and updates its widgets in place on every
// change, so the search field, its focus and the grid's scroll position stay put while a scanner
// types.
//
// Keys, while the page is current and no sheet is open: Ctrl+F puts the focus in the search
// field; F6 holds a filled cart, F7 opens the held carts when there are any, F8 checks out. F6 to
// F8 run one at a time and never while the view model is busy; a flow counts as running until
// its last sheet has closed. A scanner's code always reaches the search field: a tap on a card
// leaves the focus there (only Tab reaches the cards), a printable key typed on a card goes there,
// and after a card's tap or a code that added nothing, its text is selected for the next scan.
class CashierPage : public QWidget {
    Q_OBJECT
public:
    explicit CashierPage(StoreViewModel* viewModel, QWidget* parent = nullptr);
    ~CashierPage() override;

    bool isWide() const { return wide_; }
    bool commandRunning() const { return commandRunning_; }
    SearchField* searchField() const { return search_; }
    MobileCashierCatalog* mobileCatalog() const { return mobile_; }
    LazyTiles* grid() const { return grid_; }
    QScrollArea* gridScroll() const { return gridScroll_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class ProductCard;

    void buildWide();
    void applyLayout();
    void sync();
    void syncWide();
    void syncCategories();
    void syncChips(const QStringList& categories);
    void fillCard(QWidget* tile, int index);
    void searchEdited(const QString& text);
    void searchSubmitted(const QString& text);
    // After a tap on a card, by the mouse or the keys: the search field has the focus (unless a
    // field elsewhere was typed in meanwhile), its text selected for the next scan.
    void focusSearchAfterCard();

    // Runs one keyboard command: ignored while one runs, while the view model is busy or while a
    // sheet is open; the flag holds until the command's last sheet has closed, or it failed.
    void command(std::function<QCoro::Task<void>()> action);
    static QCoro::Task<void> runCommand(QPointer<CashierPage> self, std::function<QCoro::Task<void>()> action);
    void scanProduct();
    static QCoro::Task<void> scanning(QPointer<CashierPage> self);
    void openCart();
    static QCoro::Task<void> openingCart(QPointer<CashierPage> self);
    void startCheckout();
    static QCoro::Task<void> checkoutFlow(QPointer<CashierPage> self);
    void chooseCustomer();
    void takeHeld();
    // What the cart panel's buttons do; each does nothing once the page is gone.
    cashier_detail::CartPanelActions cartActions();

    QPointer<StoreViewModel> viewModel_;
    bool wide_ = true;
    QueuedOnce layoutLater_{this, &CashierPage::applyLayout};
    bool commandRunning_ = false;
    bool submitting_ = false;
    QList<Product> products_;
    QHash<QString, int> inCart_;
    QStringList categories_;
    StoreSnapshotPtr categoriesOf_;

    SearchField* search_ = nullptr;
    IconButton* scan_ = nullptr;
    QWidget* wideBox_ = nullptr;
    QVBoxLayout* searchRow_ = nullptr;
    QScrollArea* gridScroll_ = nullptr;
    SideScrollRow* chipsScroll_ = nullptr;
    QWidget* chipsBox_ = nullptr;
    QHBoxLayout* chipsRow_ = nullptr;
    QList<SelectionChip*> chips_;
    QLabel* count_ = nullptr;
    EmptyState* empty_ = nullptr;
    LazyTiles* grid_ = nullptr;
    cashier_detail::CartPanel* cart_ = nullptr;
    MobileCashierCatalog* mobile_ = nullptr;
};

// The customer picker "选择宠主与宠物": a walk-in or one of the snapshot's customers, and one of
// that customer's pets; "确认选择" hands the choice to the view model (which may refuse it) and
// closes the picker. Returns when the picker has closed.
QCoro::Task<void> selectCustomer(QPointer<QWidget> page, QPointer<StoreViewModel> viewModel);
