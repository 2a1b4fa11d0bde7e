#pragma once

// The parts of the experience cashier page that live in files of their own: the cart panel with
// the held-cart picker, and the checkout sheet. Only the page's files include this header.

#include "domain/entities/cart_line.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ActionButton;
class CheckoutAmount;
class IconButton;
class MemberSummaryRow;
class Note;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StatusPill;
class QFont;
class QScrollArea;
class StoreViewModel;
class TextButton;

namespace cashier_detail {

// `text` on at most `maxLines` lines of `width`, the last one cut with an ellipsis; none for an
// empty text.
QStringList linesOf(const QString& text, const QFont& font, int width, int maxLines);

// A frameless scroll area that shows its parent's background; `horizontalBar` lets it scroll
// sideways too.
QScrollArea* plainScroll(QWidget* parent, bool horizontalBar = false);

// What the cart panel asks of the page: the checkout (awaited), the customer picker and the
// held carts.
struct CartPanelActions {
    std::function<QCoro::Task<void>()> checkout;
    std::function<void()> chooseCustomer;
    std::function<void()> takeHeld;
};

class CartLineRow;

// The experience cart: the customer and pet, the lines with their quantities, the amount to
// review and the buttons that check out, hold and take held carts. Docked beside the grid it
// fills the height and, below 180 + 180 x the text scale, scrolls header, lines and footer
// together (otherwise only the lines scroll); in the cart sheet it takes the height its content
// needs and the sheet scrolls it.
//
// Docked, the lines between the fixed header and footer always have room for one whole line: a
// short panel first sets its parts closer together, and scrolls all of it together when even that
// leaves less. The empty cart leaves out its picture when the text would not be in view with it.
class CartPanel : public QWidget {
    Q_OBJECT
public:
    static const QString kDockedName;
    static const QString kSheetName;

    // In a sheet the panel follows the view model itself; docked, the page calls sync() (once
    // for what the page does in one go).
    CartPanel(StoreViewModel* viewModel, bool sheet, CartPanelActions actions, QWidget* parent = nullptr);
    ~CartPanel() override;

    bool isSheet() const { return sheet_; }
    bool isCompact() const { return compact_; }
    bool isDense() const { return dense_; }
    void sync();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildContents();
    void buildFooter();
    void applyForm();
    // Margins and spacing, closer together when `dense`.
    void setDense(bool dense);
    // The height left to the lines between the fixed header and footer.
    int roomForLines() const;
    int lineHeight();
    void fitEmptyArt();
    void askClear();
    static QCoro::Task<void> clearing(QPointer<CartPanel> self);
    static QCoro::Task<void> checkingOut(QPointer<CartPanel> self);
    void closeSheet();

    QPointer<StoreViewModel> viewModel_;
    bool sheet_;
    CartPanelActions actions_;
    bool compact_ = false;
    bool dense_ = false;
    bool formApplied_ = false;

    QVBoxLayout* outer_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* scrollBody_ = nullptr;
    QVBoxLayout* scrollLayout_ = nullptr;

    QWidget* header_ = nullptr;
    StatusPill* units_ = nullptr;
    IconButton* clear_ = nullptr;

    QWidget* contents_ = nullptr;
    TextButton* walkIn_ = nullptr;
    MemberSummaryRow* member_ = nullptr;
    QLabel* pet_ = nullptr;
    Note* caution_ = nullptr;
    Note* source_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* emptyArt_ = nullptr;
    QLabel* summary_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    QList<CartLineRow*> rows_;

    QWidget* footer_ = nullptr;
    QVBoxLayout* footerLayout_ = nullptr;
    CheckoutAmount* amount_ = nullptr;
    ActionButton* checkout_ = nullptr;
    ActionButton* hold_ = nullptr;
    ActionButton* take_ = nullptr;
    TextButton* holdInSheet_ = nullptr;
};

// The held-cart picker "挂起的体验账单": the carts held when it opens, oldest first; a tap brings
// one back (the view model refuses it over a filled cart) and closes the picker.
QCoro::Task<void> restoreCart(QPointer<QWidget> page, QPointer<StoreViewModel> viewModel);

// The checkout: quotes the cart (nothing opens when the view model refuses), shows the bill of
// that quote with the payment methods, settles on confirm, and after a settlement offers the
// way to the pharmacy. Returns when its last sheet has closed.
QCoro::Task<void> checkoutBill(QPointer<QWidget> page, QPointer<StoreViewModel> viewModel);

// A label taking the free width and an amount at the right.
QWidget* moneyRow(const QString& label, const QString& amount, QWidget* parent = nullptr);

} // namespace cashier_detail
