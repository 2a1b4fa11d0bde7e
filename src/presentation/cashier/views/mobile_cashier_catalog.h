#pragma once

#include "domain/entities/cart_line.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class ActionButton;
class ElidedLabel;
class EmptyState;
class LazyTiles;
class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class SearchField;
class StoreViewModel;

namespace cashier_detail {
class MobileCartBar;
class PersonButton;
class RailButton;
} // namespace cashier_detail

// The narrow layout of the experience cashier: the page's search field with its scan button,
// the customer and held-cart controls, a category rail beside a list of product rows, and a bar
// with the cart's units and subtotal that opens the cart sheet and the checkout. It keeps no
// state of its own: it reads the store view model, calls its operations, and asks the page for
// everything that opens a sheet. Rows exist only while in view; the list keeps its scroll
// position while the page shows the wide layout.
class MobileCashierCatalog : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onScan;
        std::function<void()> onChooseCustomer;
        std::function<void()> onOpenCart;
        std::function<void()> onCheckout;
        std::function<void()> onTakeHeld;
    };

    // `search` is the page's search field (its text and focus serve both layouts); the catalogue
    // takes it in with attachSearch().
    MobileCashierCatalog(StoreViewModel* viewModel, SearchField* search, Actions actions, QWidget* parent = nullptr);
    ~MobileCashierCatalog() override;

    // Puts the page's search field at the top of this layout.
    void attachSearch();

    // The height of the on-screen keyboard over the window's bottom (0 on a desktop, where there
    // is none). While it is above 0 the customer row and the cart bar give their room away.
    void setKeyboardInset(int inset);
    int keyboardInset() const { return keyboardInset_; }
    bool keyboardShown() const { return keyboardInset_ > 0; }

    bool searchInline() const { return inline_; }
    LazyTiles* list() const { return list_; }
    QScrollArea* listScroll() const { return listScroll_; }
    void sync();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class ProductRow;

    void arrange();
    void syncRail();
    void fillRow(QWidget* tile, int index);
    int firstFreeLine(const QString& productId) const;

    QPointer<StoreViewModel> viewModel_;
    QPointer<SearchField> search_;
    Actions actions_;
    int keyboardInset_ = 0;
    bool inline_ = false;
    QList<Product> products_;
    QHash<QString, int> inCart_;
    QList<CartLine> cart_;
    QStringList categories_;

    QBoxLayout* top_ = nullptr;
    QWidget* customerRow_ = nullptr;
    cashier_detail::PersonButton* customer_ = nullptr;
    ElidedLabel* summary_ = nullptr;
    cashier_detail::PersonButton* held_ = nullptr;
    QScrollArea* rail_ = nullptr;
    QWidget* railBox_ = nullptr;
    QVBoxLayout* railColumn_ = nullptr;
    QList<cashier_detail::RailButton*> railButtons_;
    QScrollArea* listScroll_ = nullptr;
    LazyTiles* list_ = nullptr;
    EmptyState* empty_ = nullptr;
    cashier_detail::MobileCartBar* bar_ = nullptr;
};
