// What the counter sale's workspace does beyond drawing the sale: its two tabs and the hand-over
// of a created order to collection, a product card's step (the product read, its SKU chosen, the
// keyboard back in the search), and the member profile.
#include "presentation/cashier/views/retail_workspace.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/collection_page_parts.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/member_profile_panel.h"
#include "presentation/cashier/views/retail_catalogue_parts.h"
#include "presentation/printing/views/receipt_print_sheet.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/remote_picture.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/selection_chip.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/kit/typing_target.h"
#include "presentation/shared/sheet_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

#include <utility>

namespace {

const QString kNoSkus = QStringLiteral("商品没有可售规格，请在后台核对。");
const QString kBack = QStringLiteral("返回");
const QString kProfileTitle = QStringLiteral("会员详情与消费画像");
const QString kCreatedWaiting = QStringLiteral("本次开单已创建订单 %1");

} // namespace

using retail_catalogue_detail::SkuRow;

void RetailWorkspace::showCollectionTab(bool show) {
    const bool switching = show != showCollection_;
    showCollection_ = show;
    if (show && !collectionPage_) {
        collectionPage_ = new CollectionPage(collection_, receiptPrint_, collectionHolder_);
        offerCashierReprint(collectionPage_);
        collectionHolder_->layout()->addWidget(collectionPage_);
    } else if (!show && collectionPage_) {
        // Leaving the tab ends the collection's activity with its page.
        delete collectionPage_.data();
    }
    saleChip_->setSelected(!show);
    collectionChip_->setSelected(show);
    syncCreatedNotice();
    tabs_->setCurrentWidget(show ? collectionHolder_ : saleTab_);
    applyLayout();
    if (!show) {
        focusSearchSoon();
    } else if (switching) {
        focusOrderFieldLater_.request();
    }
}

void RetailWorkspace::focusOrderField() {
    // As the sale tab starts in its search field, the collection tab starts in its order field.
    if (!isVisible() || !showCollection_ || !collectionPage_ || SheetHost::isSheetOpen(this) ||
        QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        return;
    }
    QLineEdit* field = collectionPage_->orderField();
    if (field && field->isVisible() && field->isEnabled()) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

void RetailWorkspace::focusSearchSoon() {
    focusSearchLater_.request();
}

void RetailWorkspace::focusSearch() {
    // Only where the cashier sees the sale tab and nothing stands over it (a sheet, a menu).
    if (!isVisible() || showCollection_ || !search_->isVisible() || !search_->isEnabled() ||
        SheetHost::isSheetOpen(this) || QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        return;
    }
    search_->focusField();
    search_->lineEdit()->selectAll();
}

void RetailWorkspace::focusSearchAfterCard() {
    if (isVisible() && !showCollection_) {
        giveTypingBack(search_->lineEdit(), tiles_, searchBeforeCard_);
    }
}

void RetailWorkspace::openCollection(const QString& tradeOrderId) {
    // The cashier is on the collection tab and has typed or scanned another order there meanwhile
    // (the sale's create answered late): that order stays, and the created one is offered.
    if (showCollection_ && collectionPage_ && collectionPage_->cashierEntered()) {
        createdWaiting_ = tradeOrderId;
        syncCreatedNotice();
        return;
    }
    showOnCollection(tradeOrderId);
}

void RetailWorkspace::syncCreatedNotice() {
    // Offered while the collection tab shows, the sale still has that order, and collection has
    // not come to it by itself.
    const CashierOrderPtr created = retail_ ? retail_->createdOrder() : nullptr;
    const bool shown = collection_ && collection_->order() && collection_->order()->tradeOrderId == createdWaiting_;
    if (!showCollection_ || !created || created->tradeOrderId != createdWaiting_ || shown) {
        createdWaiting_.clear();
    }
    if (!createdWaiting_.isEmpty()) {
        createdNotice_->setText(kCreatedWaiting.arg(created->orderNo));
    }
    createdBox_->setVisible(!createdWaiting_.isEmpty());
}

void RetailWorkspace::showOnCollection(const QString& tradeOrderId) {
    showCollectionTab(true);
    // After the next frame, and only while the collection tab still shows.
    QPointer<RetailWorkspace> self(this);
    QTimer::singleShot(0, this, [self, tradeOrderId] {
        if (self && self->showCollection_ && self->collection_) {
            runDetached("collection lookup", self->lookUpForCollection(tradeOrderId));
        }
    });
}

QCoro::Task<void> RetailWorkspace::lookUpForCollection(QString tradeOrderId) {
    QPointer<RetailWorkspace> self(this);
    // Through the page, which takes the focus out of its field while the order is read.
    QPointer<CollectionPage> reading(collectionPage_);
    if (!reading) {
        co_return;
    }
    co_await reading->lookupText(tradeOrderId);
    if (!self || !self->showCollection_ || !self->collectionPage_ || SheetHost::isSheetOpen(self)) {
        co_return;
    }
    // The keyboard follows the sale to its collection, unless the cashier has typed in the page's
    // order field meanwhile: to the first button of its column that does not collect, else the
    // order field (the program never gives a way to collect the focus).
    CollectionPage* page = self->collectionPage_;
    if (page->cashierEntered() || (page->actions() && page->actions()->focusFirstButton())) {
        co_return;
    }
    self->focusOrderField();
}

QCoro::Task<void> RetailWorkspace::profile() {
    QPointer<RetailWorkspace> self(this);
    if (!retail_) {
        co_return;
    }
    MemberProfileViewModel* viewModel = retail_->profile();
    if (!viewModel) {
        co_return;
    }
    auto* panel = new MemberProfilePanel(viewModel);
    co_await sheetDialog(this, panel, kProfileTitle, nullptr, Sheet::ScanRule::giveWay);
}

QCoro::Task<void> RetailWorkspace::select(RetailProduct product) {
    QPointer<RetailWorkspace> self(this);
    if (!retail_) {
        co_return;
    }
    const QString searched = search_->text();
    QCoro::Task<void> choosing = choose(std::move(product));
    co_await std::move(choosing);
    // The card's step is over: the keyboard goes back to the search, where the next scan lands.
    if (self) {
        self->searchBeforeCard_ = searched;
        self->focusSearchAfterCardLater_.request();
    }
}

QCoro::Task<void> RetailWorkspace::choose(RetailProduct product) {
    QPointer<RetailWorkspace> self(this);
    QPointer<RetailViewModel> retail(retail_);
    if (!retail) {
        co_return;
    }
    const std::optional<RetailProduct> detailed = co_await retail->selectProduct(std::move(product));
    if (!self || !retail || !detailed || !retail->editable()) {
        co_return;
    }
    if (detailed->skus.size() == 1) {
        retail->add(*detailed, detailed->skus.front());
        co_return;
    }
    // The SKU chooser.
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("retail-sku-chooser"));
    list->setMinimumWidth(480 - 48);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    if (detailed->skus.isEmpty()) {
        rows->addWidget(Brand::label(kNoSkus, 14, QFont::Normal, BrandColors::textSecondary(), list));
    }
    // The rows take the keys: the first that can be chosen has the focus when the chooser opens.
    SkuRow* first = nullptr;
    for (int i = 0; i < detailed->skus.size(); ++i) {
        const RetailSku& sku = detailed->skus.at(i);
        auto* row = new SkuRow(list);
        row->setObjectName(QStringLiteral("retail-sku-") + sku.id);
        row->setAccessibleName(sku.name);
        QObject::connect(row, &QAbstractButton::clicked, row, [row, i] { closeSheet(row, QVariant(i)); });
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 4, 6);
        line->setSpacing(10);
        auto* picture = new RemotePicture(pictures_, QSize(48, 48), 28, row);
        picture->setFixedSize(48, 48);
        picture->setUrl(sku.picUrl);
        line->addWidget(picture, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* name = Brand::label(sku.name, 14, QFont::Medium, BrandColors::textPrimary(), row);
        name->setWordWrap(true);
        texts->addWidget(name);
        texts->addWidget(Brand::label(money(sku.price) + QStringLiteral(" · 库存 ") + QString::number(sku.stock), 13,
                                      QFont::Normal, BrandColors::textSecondary(), row));
        line->addLayout(texts, 1);
        auto* add = new IconButton(KitIcons::kAddShoppingCart, QStringLiteral("加入购物车"), [row, i] {
            closeSheet(row, QVariant(i));
        }, row);
        add->setObjectName(QStringLiteral("retail-sku-add-") + sku.id);
        add->setFocusPolicy(Qt::NoFocus); // the row is the stop: its icon is for the pointer
        add->setEnabled(sku.stock > 0);
        row->setEnabled(sku.stock > 0);
        line->addWidget(add);
        rows->addWidget(row);
        if (!first && sku.stock > 0) {
            first = row;
        }
    }
    if (first) {
        list->setFocusProxy(first);
    }
    auto* footer = new QWidget();
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addStretch(1);
    auto* back = new ActionButton(kBack, [footer] { closeSheet(footer, QVariant()); }, ActionStyle::secondary, footer);
    back->setObjectName(QStringLiteral("retail-sku-back"));
    footerRow->addWidget(back);
    const std::optional<QVariant> chosen = co_await sheetDialog(this, list, detailed->name, footer, Sheet::ScanRule::giveWay);
    if (!self || !retail || !chosen || !chosen->isValid()) {
        co_return;
    }
    const int index = chosen->toInt();
    if (index >= 0 && index < detailed->skus.size()) {
        retail->add(*detailed, detailed->skus.at(index));
    }
}
