#pragma once

#include "domain/entities/sale_order.h"
#include "domain/entities/store_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ActionButton;
class PageHeading;
class QLabel;
class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;
class SearchField;
class StoreViewModel;
class WorkspaceTable;

namespace page_parts {
class ScrollingColumn;
class WindowResizeWatch;
}

// The store's own sales orders from the store snapshot: today's paid order summaries of a live
// store, or the experience store's bills with their lines. Searched by number, customer or pet
// (case-sensitive, the text as typed); each order opens its bill in a sheet, and an experience
// bill without refund can be refunded in full after a danger confirmation.
//
// A window at least 1280 wide at normal text size shows the table; any other shows one card per
// order in a scrolling column. Ctrl+F puts the focus in the search field.
//
// When the orders module holds other workspaces beside this page (mall pick-up, platform orders),
// the shell no longer covers the module while the store loads or when the orders are not open:
// built with `storeStatesInside`, the page itself then shows the loading indicator, the load
// failure with "重新加载", or the unavailable state with the recorded reason, in place of its
// content.
class OrdersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWindowWidth = 1280;

    // What the page shows in place of its content (with `storeStatesInside` only).
    enum class StoreState { none, loading, failure, unavailable };

    explicit OrdersPage(StoreViewModel* viewModel, bool storeStatesInside = false, QWidget* parent = nullptr);
    ~OrdersPage() override;

    // Whether the order's number, customer or pet contains `query` (case-sensitive, untrimmed;
    // an empty query passes every order).
    static bool passes(const SaleOrder& order, const QString& query);
    // Whether a window `windowWidth` wide at the text scale takes the table.
    static bool wideLayoutFor(int windowWidth, qreal textScale);
    // "宠主" or "宠主 / 宠物".
    static QString customerText(const SaleOrder& order);

    bool isWide() const { return wide_; }
    const QString& query() const { return query_; }
    // The orders the query keeps, in snapshot order.
    QList<SaleOrder> shownOrders() const;
    StoreState storeState() const { return storeState_; }

    SearchField* searchField() const { return search_; }
    PageHeading* heading() const;
    QLabel* countLabel() const { return count_; }
    WorkspaceTable* table() const { return table_; }
    // The list layout's cards (one child widget per shown order) and its empty state; built
    // when that layout is first shown.
    QWidget* cards() const { return cards_; }
    QWidget* listEmpty() const { return listEmpty_; }
    // The widget shown in place of the content, or null.
    QWidget* storeStateView() const { return stateView_; }

    // Opens the bill sheet of the order; returns when it closes.
    QCoro::Task<void> showBill(SaleOrder order);
    // Asks to confirm, then refunds the order in full through the store view model.
    QCoro::Task<void> confirmRefund(SaleOrder order);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Rows;
    class OrderCard;

    void buildWide();
    void buildList();
    void applyLayout();
    void searchEdited(const QString& text);
    void refilter(bool filterChanged);
    void syncCards();
    void syncBusy();
    void syncStoreState();
    void sync();
    void openBill(int row);
    void startRefund(const SaleOrder& order);
    bool busy() const;

    QPointer<StoreViewModel> viewModel_;
    const bool storeStatesInside_;
    StoreSnapshotPtr shown_;
    std::shared_ptr<Rows> rows_;
    QString query_;
    bool wide_ = false;
    bool laidOut_ = false;
    bool busyShown_ = false;
    page_parts::WindowResizeWatch* windowWatch_ = nullptr;

    QStackedLayout* stack_ = nullptr;
    QWidget* content_ = nullptr;
    StoreState storeState_ = StoreState::none;
    QString stateDetail_;
    QWidget* stateView_ = nullptr;

    SearchField* search_ = nullptr;
    QWidget* wideBox_ = nullptr;
    PageHeading* wideHeading_ = nullptr;
    QHBoxLayout* wideFilters_ = nullptr;
    QLabel* count_ = nullptr;
    WorkspaceTable* table_ = nullptr;

    page_parts::ScrollingColumn* listBox_ = nullptr;
    PageHeading* listHeading_ = nullptr;
    QVBoxLayout* listSearchSlot_ = nullptr;
    QWidget* listEmpty_ = nullptr;
    QWidget* cards_ = nullptr;
    StoreSnapshotPtr cardsFor_;
    QString cardsQuery_;
};
