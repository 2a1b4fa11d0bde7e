// The widgets of the collection page: the wide layout with its payment panel, and the mobile one.
#include "presentation/cashier/views/collection_page.h"

#include "core/foundation/detached_task.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/column_widget.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/qr_code_view.h"
#include "presentation/shared/text_scale.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>

using namespace CollectionPageText;
using collection_detail::CollectionActions;
using collection_detail::FoldingSection;
using collection_detail::OrderLinesView;
using collection_detail::makeQrView;
using collection_detail::orderEdit;
using collection_detail::scrollArea;
using collection_detail::selectableLabel;

namespace {

// Used twice in different ways: drawn to a pixmap for the wide header, and passed as the leading
// icon of the mobile order field.
constexpr char16_t kReceiptGlyph = 0xE8B0;
constexpr int kGap = 16;

using KitLayout::column;
using KitLayout::columnOf;

} // namespace

// ---------------------------------------------------------------------------------------------
// The wide layout

QWidget* CollectionPage::buildWide() {
    // Parented to the page, so Qt deletes the whole layout with it. Widgets whose content follows
    // the order are kept in members and get empty texts here; fixed ones, such as the title, stay
    // local because nothing has to reach them again. viewModel_ must already be set, because
    // buildPanel hands it to the actions.
    auto* wide = new QWidget(this);
    wide->setObjectName(QStringLiteral("collection-wide"));
    auto* row = new QHBoxLayout(wide);
    row->setContentsMargins(kGap, kGap, kGap, kGap);
    row->setSpacing(kGap);

    // The column is filled first and only then handed to a Surface at the end of the method. It is
    // that Surface, not this column, that goes into the row.
    QWidget* left = column(wide, 12);
    QVBoxLayout* leftLayout = columnOf(left);

    // The header: icon, title, scan button.
    auto* header = new QWidget(left);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    auto* icon = new QLabel(header);
    // Rendered once, with the text scale and the page's device pixel ratio at build time. A label
    // holding a pixmap does not draw the glyph again when either of them changes.
    icon->setPixmap(BrandIcons::pixmap(kReceiptGlyph, BrandColors::primary(), TextScale::pixels(24), devicePixelRatioF()));
    headerRow->addWidget(icon, 0, Qt::AlignVCenter);
    auto* title = Brand::label(kTitle, 18, QFont::Bold, BrandColors::textPrimary(), header);
    headerRow->addWidget(title, 1, Qt::AlignVCenter);
    // A click handler cannot co_await, so the task returned by scanOrder() goes to runDetached,
    // with a string naming the operation. The other coroutine calls in these builders are started
    // the same way.
    wideScan_ = new IconButton(KitIcons::kQrCodeScanner, kScanTooltip,
                               [this] { runDetached("collection order scan", scanOrder()); }, header);
    wideScan_->setObjectName(QStringLiteral("collection-scan-order"));
    headerRow->addWidget(wideScan_, 0, Qt::AlignVCenter);
    leftLayout->addWidget(header);

    // The order field.
    auto* fieldLabel = Brand::label(kFieldLabel, 13, QFont::Medium, BrandColors::textPrimary(), left);
    leftLayout->addWidget(fieldLabel);
    wideField_ = orderEdit(kFieldLabel, left);
    // The mobile field carries the same object name, so a findChild by this name on the page can
    // return either of them. Use wideField(), mobileField() or orderField() where it matters which
    // one is meant.
    wideField_->setObjectName(QStringLiteral("workspace-search"));
    Brand::addLeadingIcon(wideField_, KitIcons::kSearch);
    fieldLabel->setBuddy(wideField_);
    connect(wideField_, &QLineEdit::returnPressed, this, &CollectionPage::lookupFromField);
    markScanField(wideField_); // an order's id or QR code, wherever the focus stands on the page
    leftLayout->addWidget(wideField_);

    // The buttons.
    auto* buttons = new QWidget(left);
    auto* buttonsRow = new QHBoxLayout(buttons);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(12);
    ActionButtonSpec read;
    read.label = kRead;
    read.icon = KitIcons::kSearch;
    read.style = ActionStyle::primary;
    wideRead_ = new ActionButton(read, buttons);
    wideRead_->setObjectName(QStringLiteral("collection-read"));
    buttonsRow->addWidget(wideRead_);
    ActionButtonSpec verify;
    verify.label = kVerifyOriginal;
    verify.icon = KitIcons::kRefresh;
    verify.style = ActionStyle::secondary;
    wideVerify_ = new ActionButton(verify, buttons);
    wideVerify_->setObjectName(QStringLiteral("collection-verify"));
    buttonsRow->addWidget(wideVerify_);
    // Takes up the spare width, so the two buttons stay together at the left instead of being
    // spread over the row.
    buttonsRow->addStretch(1);
    leftLayout->addWidget(buttons);

    // The error, the retry button and the pending note have fixed places above the stretching
    // area. A box layout gives a hidden widget neither height nor spacing, so showing one pushes
    // the lines down and hiding it closes the gap.
    wideError_ = new Note(QString(), true, left);
    wideError_->setObjectName(QStringLiteral("collection-error"));
    leftLayout->addWidget(wideError_);
    ActionButtonSpec retry;
    retry.label = kRetryRestore;
    retry.icon = KitIcons::kRefresh;
    retry.style = ActionStyle::secondary;
    retry.onPressed = [this] { retryRestore(); };
    wideRetry_ = new ActionButton(retry, left);
    wideRetry_->setObjectName(QStringLiteral("collection-retry"));
    // The alignment keeps the button at its own width; without it the column would stretch it
    // across. The mobile retry button is meant to fill the row and sets expand instead.
    leftLayout->addWidget(wideRetry_, 0, Qt::AlignLeft);
    widePending_ = new Note(kPendingWide, true, left);
    widePending_->setObjectName(QStringLiteral("collection-pending"));
    leftLayout->addWidget(widePending_);

    // The rest of the height: the empty state or the lines.
    wideEmptyScroll_ = scrollArea(left, QStringLiteral("collection-empty-scroll"));
    auto* empty = new EmptyState(kEmptyTitle, kEmptyText, kScene, nullptr);
    wideEmptyScroll_->setWidget(empty);
    // Must come after setWidget(), because QScrollArea::setWidget() switches autoFillBackground on
    // for the widget it takes. Set earlier, the value would be overwritten and the widget would
    // paint its own background over the surface. The same order is kept for each scroll area
    // filled in this code.
    empty->setAutoFillBackground(false);
    leftLayout->addWidget(wideEmptyScroll_, 1);
    wideLinesScroll_ = scrollArea(left, QStringLiteral("collection-lines-scroll"));
    auto* linesBox = column(nullptr, 0);
    wideLines_ = new OrderLinesView(OrderLinesView::Look::wide, linesBox);
    columnOf(linesBox)->addWidget(wideLines_);
    // Absorbs the height that a short order leaves over, so its lines keep to the top of the view.
    columnOf(linesBox)->addStretch(1);
    wideLinesScroll_->setWidget(linesBox);
    linesBox->setAutoFillBackground(false);
    leftLayout->addWidget(wideLinesScroll_, 1);

    auto* leftSurface = new Surface(left, 20, BrandColors::surface(), wide);
    leftSurface->setObjectName(QStringLiteral("collection-left"));
    // Only the left side stretches; the panel has a fixed width. In a layout 850 wide, the two
    // margins and the gap take 3 x 16 = 48 and the panel 350, which leaves 452 for the order's
    // lines.
    row->addWidget(leftSurface, 1);
    row->addWidget(buildPanel(wide), 0);
    return wide;
}

QWidget* CollectionPage::buildPanel(QWidget* parent) {
    // Two parts stacked: a scrolling content column that takes the spare height, and a dock under
    // it that keeps its own height. The column is made without a parent and is handed to the
    // Surface at the end, which hangs on `parent`.
    QWidget* panel = column(nullptr, 0);
    QVBoxLayout* layout = columnOf(panel);

    auto* scroll = scrollArea(panel, QStringLiteral("collection-panel-scroll"));
    // The bar is shown even when the content fits, so the width left for the content does not jump
    // when a payment QR makes the column taller than the view. Wrapped texts would otherwise break
    // anew at that moment.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panelScroll_ = scroll;
    QWidget* content = column(nullptr, kPanelSpacing);
    QVBoxLayout* contentLayout = columnOf(content);
    // The 8 on the right keeps the content clear of the scroll bar.
    contentLayout->setContentsMargins(0, 0, 8, 12);

    auto* header = new QWidget(content);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(Brand::label(kPanelTitle, 17, QFont::Bold, BrandColors::textPrimary(), header), 1,
                         Qt::AlignVCenter);
    panelArt_ = new BrandArt(kIdleArt, 54, 40, header);
    headerRow->addWidget(panelArt_, 0, Qt::AlignVCenter);
    contentLayout->addWidget(header);
    contentLayout->addWidget(new Divider(QString(), content));

    panelWaiting_ = Brand::label(kWaitingOrder, 14, QFont::Normal, BrandColors::textSecondary(), content);
    panelWaiting_->setAlignment(Qt::AlignCenter);
    // The height grows with the text scale, so the centred line keeps room around it when the text
    // is enlarged.
    panelWaiting_->setMinimumHeight(TextScale::pixels(80));
    contentLayout->addWidget(panelWaiting_);

    // Everything about the order sits in this one column, so hiding it removes all of it in one
    // step, without touching the header or the waiting text.
    panelOrder_ = column(content, kOrderSpacing);
    QVBoxLayout* orderLayout = columnOf(panelOrder_);
    panelOrderNo_ = Brand::label(QString(), 15, QFont::DemiBold, BrandColors::textPrimary(), panelOrder_);
    panelOrderNo_->setObjectName(QStringLiteral("collection-order-no"));
    panelOrderNo_->setWordWrap(true);
    panelOrderNo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    orderLayout->addWidget(panelOrderNo_);
    panelMember_ = selectableLabel(12, panelOrder_);
    orderLayout->addWidget(panelMember_);
    panelPayOrder_ = selectableLabel(12, panelOrder_);
    orderLayout->addWidget(panelPayOrder_);
    panelDue_ = new collection_detail::AmountBox(kDue, QString(), BrandColors::primary(), panelOrder_);
    panelDue_->setObjectName(QStringLiteral("collection-due"));
    orderLayout->addWidget(panelDue_);
    panelPaid_ = new collection_detail::AmountBox(kPaid, kPaidNote, KitColors::success(), panelOrder_);
    panelPaid_->setObjectName(QStringLiteral("collection-paid"));
    orderLayout->addWidget(panelPaid_);
    panelStatus_ = new StatusPill(QString(), KitColors::amber(), panelOrder_);
    panelStatus_->setObjectName(QStringLiteral("collection-status"));
    orderLayout->addWidget(panelStatus_, 0, Qt::AlignLeft);
    panelRefund_ = new CartAmountRow(kRefunded, QString(), KitColors::amber(), panelOrder_);
    orderLayout->addWidget(panelRefund_);
    // The code has a box of its own, so that hiding the box removes both the code and the spacing
    // around it from the order column.
    panelQrBox_ = column(panelOrder_, 0);
    panelQr_ = makeQrView(kWideQrSide, panelQrBox_);
    columnOf(panelQrBox_)->addWidget(panelQr_, 0, Qt::AlignHCenter);
    orderLayout->addWidget(panelQrBox_);
    contentLayout->addWidget(panelOrder_);
    // Above the actions while they follow the QR: their first line never shows as a sliver.
    actionsGap_ = new QWidget(content);
    actionsGap_->setObjectName(QStringLiteral("collection-actions-gap"));
    actionsGap_->setFixedHeight(0);
    // Zero height alone is not enough: a visible widget in this column still costs one more
    // spacing, 12 at kPanelSpacing. Hidden, it costs nothing.
    actionsGap_->hide();
    contentLayout->addWidget(actionsGap_);
    // Keeps the content at the top of a tall panel. It is the last item of the column, so a widget
    // added with addWidget() later lands below the stretch, at the bottom; one that should stand
    // right under the gap has to be inserted before it.
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    // The actions stay in view below the content; while a payment QR is shown they follow it in
    // the content instead (placeActions).
    panelDock_ = column(panel, 12);
    panelDock_->setObjectName(QStringLiteral("collection-panel-dock"));
    columnOf(panelDock_)->setContentsMargins(0, 0, 0, 0);
    columnOf(panelDock_)->addWidget(new Divider(QString(), panelDock_));
    // The callback starts the same collect() as the mobile actions do, so both layouts share one
    // path. collect() takes the channel by value, which lets the coroutine keep its own copy after
    // this lambda has returned. An empty channel is passed on as it is.
    wideActions_ = new CollectionActions(viewModel_, [this](std::optional<QString> channel) {
        runDetached("collection", collect(std::move(channel)));
    }, panelDock_);
    columnOf(panelDock_)->addWidget(wideActions_);
    layout->addWidget(panelDock_);

    auto* surface = new Surface(panel, 16, BrandColors::surface(), parent);
    surface->setObjectName(QStringLiteral("collection-panel"));
    surface->setFixedWidth(kPanelWidth);
    return surface;
}

// ---------------------------------------------------------------------------------------------
// The mobile layout

QWidget* CollectionPage::buildMobile() {
    // From top to bottom: the order field, the buttons, the scrolling list and the payment dock.
    // Only the list stretches, so the rest stays in view while it scrolls. mobileLayout_ and
    // mobileListLayout_ are members because the dock can stand in either of them.
    auto* mobile = new QWidget(this);
    mobile->setObjectName(QStringLiteral("collection-mobile"));
    mobileLayout_ = new QVBoxLayout(mobile);
    mobileLayout_->setContentsMargins(12, 12, 12, 12);
    mobileLayout_->setSpacing(10);

    auto* fieldRow = new QWidget(mobile);
    auto* fieldLayout = new QHBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->setSpacing(6);
    mobileField_ = orderEdit(kMobileHint, fieldRow);
    mobileField_->setObjectName(QStringLiteral("workspace-search"));
    Brand::addLeadingIcon(mobileField_, kReceiptGlyph);
    connect(mobileField_, &QLineEdit::returnPressed, this, &CollectionPage::lookupFromField);
    markScanField(mobileField_);
    fieldLayout->addWidget(mobileField_, 1);
    mobileScan_ = new IconButton(KitIcons::kQrCodeScanner, kScanTooltip,
                                 [this] { runDetached("collection order scan", scanOrder()); }, fieldRow);
    mobileScan_->setObjectName(QStringLiteral("collection-mobile-scan-order"));
    fieldLayout->addWidget(mobileScan_);
    mobileLayout_->addWidget(fieldRow);

    auto* buttons = new QWidget(mobile);
    auto* buttonsRow = new QHBoxLayout(buttons);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(16);
    mobileRead_ = new TextButton(kRead, [this] { lookupFromField(); }, buttons);
    mobileRead_->setObjectName(QStringLiteral("collection-mobile-read"));
    buttonsRow->addWidget(mobileRead_);
    mobileVerify_ = new TextButton(kVerifyOriginal, [this] {
        // The target is asked for at the press, not when the button is made, so it belongs to the
        // order current at that time. Without a target the press does nothing. lookupText() takes
        // its text by value, so it does not depend on `id`, which is gone once this block ends.
        if (const std::optional<QString> id = verifyTarget()) {
            runDetached("collection lookup", lookupText(*id));
        }
    }, buttons);
    mobileVerify_->setObjectName(QStringLiteral("collection-mobile-verify"));
    buttonsRow->addWidget(mobileVerify_);
    buttonsRow->addStretch(1);
    mobileLayout_->addWidget(buttons);

    mobileScroll_ = scrollArea(mobile, QStringLiteral("mobile-collection-content"));
    // The list holds the notes and all the cards at once, in a fixed order: idle card, amount,
    // lines, order ids. Which of them are seen is a matter of visibility, so a change of order
    // needs no rebuilding or reordering.
    QWidget* list = column(nullptr, 12);
    mobileListLayout_ = columnOf(list);

    mobileError_ = new Note(QString(), true, list);
    mobileError_->setObjectName(QStringLiteral("collection-mobile-error"));
    mobileListLayout_->addWidget(mobileError_);
    ActionButtonSpec retry;
    retry.label = kRetryRestore;
    retry.icon = KitIcons::kRefresh;
    retry.style = ActionStyle::secondary;
    retry.expand = true;
    retry.onPressed = [this] { retryRestore(); };
    mobileRetry_ = new ActionButton(retry, list);
    mobileListLayout_->addWidget(mobileRetry_);
    mobilePending_ = new Note(kPendingMobile, true, list);
    mobilePending_->setObjectName(QStringLiteral("collection-mobile-pending"));
    mobileListLayout_->addWidget(mobilePending_);

    // No order: the idle card.
    QWidget* idle = column(nullptr, 10);
    columnOf(idle)->addWidget(new BrandArt(kIdleArt, 118, 100, idle), 0, Qt::AlignHCenter);
    idleTitle_ = Brand::label(kIdleTitle, 16, QFont::Bold, BrandColors::textPrimary(), idle);
    idleTitle_->setAlignment(Qt::AlignCenter);
    idleTitle_->setWordWrap(true);
    columnOf(idle)->addWidget(idleTitle_);
    auto* idleText = Brand::label(kIdleText, 13, QFont::Normal, BrandColors::textSecondary(), idle);
    idleText->setAlignment(Qt::AlignCenter);
    idleText->setWordWrap(true);
    columnOf(idle)->addWidget(idleText);
    ActionButtonSpec scan;
    scan.label = kScanOrder;
    scan.icon = KitIcons::kQrCodeScanner;
    scan.expand = true;
    idleScan_ = new ActionButton(scan, idle);
    idleScan_->setObjectName(QStringLiteral("collection-idle-scan"));
    columnOf(idle)->addWidget(idleScan_);
    idleCard_ = new Surface(idle, 20, BrandColors::surface(), list);
    mobileListLayout_->addWidget(idleCard_);

    // The amount card.
    QWidget* amount = column(nullptr, 10);
    auto* amountHeader = new QWidget(amount);
    auto* amountHeaderRow = new QHBoxLayout(amountHeader);
    amountHeaderRow->setContentsMargins(0, 0, 0, 0);
    amountHeaderRow->addWidget(Brand::label(kDueCard, 15, QFont::Bold, BrandColors::textPrimary(), amountHeader), 1);
    mobileStatus_ = new StatusPill(QString(), KitColors::amber(), amountHeader);
    amountHeaderRow->addWidget(mobileStatus_, 0, Qt::AlignVCenter);
    columnOf(amount)->addWidget(amountHeader);
    mobileDue_ = new collection_detail::AmountBox(kDue, QString(), BrandColors::primary(), amount);
    columnOf(amount)->addWidget(mobileDue_);
    mobilePaid_ = new collection_detail::AmountBox(kPaid, kPaidNote, KitColors::success(), amount);
    columnOf(amount)->addWidget(mobilePaid_);
    mobileOrderNo_ = selectableLabel(12, amount);
    columnOf(amount)->addWidget(mobileOrderNo_);
    mobileRefund_ = new CartAmountRow(kRefunded, QString(), KitColors::amber(), amount);
    columnOf(amount)->addWidget(mobileRefund_);
    // The divider, the code and its hint share one box and so appear and vanish together. That is
    // why the hint needs no member, although it is shown only with the code.
    mobileQrBox_ = column(amount, 10);
    columnOf(mobileQrBox_)->addWidget(new Divider(QString(), mobileQrBox_));
    mobileQr_ = makeQrView(kMobileQrSide, mobileQrBox_);
    columnOf(mobileQrBox_)->addWidget(mobileQr_, 0, Qt::AlignHCenter);
    auto* qrHint = Brand::label(kQrHint, 12, QFont::Normal, BrandColors::textSecondary(), mobileQrBox_);
    qrHint->setAlignment(Qt::AlignCenter);
    qrHint->setWordWrap(true);
    columnOf(mobileQrBox_)->addWidget(qrHint);
    columnOf(amount)->addWidget(mobileQrBox_);
    amountCard_ = new Surface(amount, 16, BrandColors::surface(), list);
    mobileListLayout_->addWidget(amountCard_);

    // The lines card.
    QWidget* lines = column(nullptr, 8);
    linesTitle_ = Brand::label(QString(), 15, QFont::Bold, BrandColors::textPrimary(), lines);
    columnOf(lines)->addWidget(linesTitle_);
    mobileLines_ = new OrderLinesView(OrderLinesView::Look::mobile, lines);
    columnOf(lines)->addWidget(mobileLines_);
    // The text for an order without lines stands next to the lines view in the same card, so the
    // card keeps its title in both cases.
    noLines_ = Brand::label(kNoLines, 13, QFont::Normal, BrandColors::textSecondary(), lines);
    columnOf(lines)->addWidget(noLines_);
    linesCard_ = new Surface(lines, 16, BrandColors::surface(), list);
    mobileListLayout_->addWidget(linesCard_);

    // The order's ids, folded.
    infoText_ = selectableLabel(13, nullptr);
    infoText_->setObjectName(QStringLiteral("collection-order-info-text"));
    infoSection_ = new FoldingSection(kOrderInfo, infoText_, nullptr);
    // Remembers per order whether its ids are unfolded. Opening them for order A1 stores the
    // prefix followed by A1; closing removes that key, so openInfo_ holds open ones only, and
    // order B2 is unaffected. infoOrderId_ is read at the time of the toggle and so must already
    // name the order on screen.
    infoSection_->onToggled = [this](bool open) {
        // With no order on screen the key would be the bare prefix, an entry that belongs to no
        // order.
        if (infoOrderId_.isEmpty()) {
            return;
        }
        const QString key = kInfoKeyPrefix + infoOrderId_;
        if (open) {
            openInfo_.insert(key);
        } else {
            openInfo_.remove(key);
        }
    };
    infoCard_ = new Surface(infoSection_, 12, BrandColors::surface(), list);
    mobileListLayout_->addWidget(infoCard_);

    // The payment dock: below the list, or at its end in the compact case.
    mobileActions_ = new CollectionActions(viewModel_, [this](std::optional<QString> channel) {
        runDetached("collection", collect(std::move(channel)));
    });
    // The dock starts as a child of the mobile widget, outside the list. It wraps mobileActions_,
    // so moving the dock moves the actions along with their card.
    mobileDock_ = new Surface(mobileActions_, 12, BrandColors::surface(), mobile);
    mobileDock_->setObjectName(QStringLiteral("collection-mobile-dock"));
    // Holds the cards at the top when they are shorter than the view. A dock appended after this
    // stretch is pushed to the lower edge in that case, much where it stands when it lies outside
    // the list.
    mobileListLayout_->addStretch(1);
    mobileScroll_->setWidget(list);
    list->setAutoFillBackground(false);
    mobileLayout_->addWidget(mobileScroll_, 1);
    mobileLayout_->addWidget(mobileDock_);

    return mobile;
}
