/*
 * Shows one order for collection in a wide or a mobile layout, or a notice when the view model is
 * gone or does not permit queries. Both layouts are built once and kept; switching only changes
 * visibility and moves the docked actions. Input starts a lookup on the view model as a detached
 * coroutine, and the view model's changed signal brings the result back through sync(), which
 * redraws both layouts. applyLayout() chooses the layout and then calls sync(), while sync() calls
 * applyLayout() only when the permission no longer matches the layout. Placing the actions comes
 * after the content is updated, and revealing the QR code comes last, since it depends on where
 * everything ended up.
 */
#include "presentation/cashier/views/collection_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "domain/entities/scan_code.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/views/view_model_release.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/column_widget.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/qr_code_view.h"
#include "presentation/shared/kit/scroll_reveal.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

using namespace CollectionPageText;
using collection_detail::CollectionActions;
using collection_detail::OrderLinesView;
using collection_detail::statusColor;

namespace {

using KitLayout::columnOf;

} // namespace

// ---------------------------------------------------------------------------------------------

CollectionPage::CollectionPage(CollectionViewModel* viewModel, ReceiptPrintViewModel* receiptPrint, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), receiptPrint_(receiptPrint) {
    setObjectName(QStringLiteral("collection-page"));
    // The space given decides the layout: the page never asks for more than it gets.
    setMinimumSize(1, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* deniedBox = new QWidget(this);
    deniedBox->setObjectName(QStringLiteral("collection-denied"));
    // A child widget paints its palette's window colour only with auto-fill on; without it the
    // colour set below would not show.
    deniedBox->setAutoFillBackground(true);
    QPalette white = deniedBox->palette();
    white.setColor(QPalette::Window, BrandColors::surface());
    deniedBox->setPalette(white);
    auto* deniedLayout = new QVBoxLayout(deniedBox);
    // Has to stay a direct child of the box: applyLayout() shows and hides the whole notice
    // through denied_->parentWidget().
    denied_ = new EmptyState(kDeniedTitle, kDeniedText, kScene, nullptr, deniedBox);
    deniedLayout->addStretch(1);
    deniedLayout->addWidget(denied_);
    deniedLayout->addStretch(1);
    outer->addWidget(deniedBox);

    // Both layouts have to exist before the connections below and before the first sync(), which
    // writes to the widgets of both whichever one is visible.
    wide_ = buildWide();
    outer->addWidget(wide_);
    mobile_ = buildMobile();
    outer->addWidget(mobile_);

    // The two fields hold one text.
    connect(wideField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The comparison avoids a needless setText(), which would move the cursor, and the blocker
        // keeps the other field from signalling back. The blocked field's other textChanged
        // listeners hear nothing either.
        if (mobileField_->text() != text) {
            const QSignalBlocker block(mobileField_);
            mobileField_->setText(text);
        }
    });
    connect(mobileField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (wideField_->text() != text) {
            const QSignalBlocker block(wideField_);
            wideField_->setText(text);
        }
    });
    for (QLineEdit* field : {wideField_, mobileField_}) {
        // textEdited fires for the user's own edits and not for setText(), so an id written by
        // syncField() does not count as entered.
        connect(field, &QLineEdit::textEdited, this, [this] { entered_ = true; });
    }
    // Ctrl+F: to the order field, its text selected for the next scan or entry.
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [this] {
        // Looked up at each key press, because the layout may have changed since the binding.
        // While a request runs the field is disabled and the shortcut does nothing.
        QLineEdit* field = orderField();
        if (field && field->isEnabled() && field->isVisible()) {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        }
    });

    if (viewModel_) {
        // Connected before activate(), so that a change signalled during activation already
        // reaches sync().
        connect(viewModel_, &CollectionViewModel::changed, this, &CollectionPage::sync);
        viewModel_->activate();
    }
    lifecycle_ = new AppLifecycle(this, this);
    connect(lifecycle_, &AppLifecycle::stateChanged, this, &CollectionPage::lifecycleChanged);
    // The first full draw, needed even when activation signalled no change.
    applyLayout();
}

CollectionPage::~CollectionPage() { releaseViewModel(this, lifecycle_, viewModel_); }

CollectionViewModel* CollectionPage::viewModel() const { return viewModel_.data(); }

// The text limit is a 14-unit size scaled: a factor of 1.5 gives 21 and may be wide, 1.6 gives
// 22.4 and is never wide, however large the page.
bool CollectionPage::prefersWide(QSize size, qreal textScale) {
    return size.width() >= kWideMinWidth && size.height() >= kWideMinHeight && textScale * 14 < 22;
}

// Either condition is enough. The text limit lies just below the one in prefersWide(): a factor of
// 1.55 gives 21.7, which is compact although a large page is still wide. The result only decides
// where the mobile dock goes.
bool CollectionPage::isCompact(QSize size, qreal textScale) {
    return size.height() < kCompactHeightBelow || textScale * 14 > 21;
}

// Gives both layouts the same reprint action. Without a receipt view model or a show callback the
// action stays an empty function.
void CollectionPage::setReceiptReprint(std::function<void(QWidget*, const QString&)> show, std::function<bool()> busy) {
    reprintShow_ = std::move(show);
    reprintBusy_ = std::move(busy);
    std::function<void()> action;
    if (receiptPrint_ && reprintShow_) {
        action = [this] {
            // Checked again at the press, since the order or the view model may have gone after
            // the action was set.
            if (viewModel_ && viewModel_->order() && reprintShow_) {
                reprintShow_(this, viewModel_->order()->tradeOrderId);
            }
        };
    }
    wideActions_->setReprint(action, reprintBusy_);
    mobileActions_->setReprint(action, reprintBusy_);
}

// Redraws only the two action groups, for a change in the reprint state that the view model does
// not signal.
void CollectionPage::refreshReprint() {
    wideActions_->sync();
    mobileActions_->sync();
}

// ---------------------------------------------------------------------------------------------
// Operations

QLineEdit* CollectionPage::orderField() const { return layout_ == Layout::mobile ? mobileField_ : wideField_; }

// Every layout but mobile, the denied one included, answers with the wide set, as orderField()
// does.
CollectionActions* CollectionPage::actions() const {
    return layout_ == Layout::mobile ? mobileActions_ : wideActions_;
}

void CollectionPage::lookupFromField() { runDetached("collection lookup", lookupText(orderField()->text())); }

// Takes the text by value, so the coroutine owns it and does not depend on the caller's string
// across a suspension.
QCoro::Task<void> CollectionPage::lookupText(QString text) {
    QPointer<CollectionViewModel> vm = viewModel_;
    if (!vm) {
        co_return;
    }
    // Only focus inside this page is dropped. With the field no longer focused, sync() does not
    // set refocus_ when the request makes the view model busy, so the field is not focused again
    // afterwards.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    co_await vm->lookup(std::move(text));
}

QCoro::Task<void> CollectionPage::scanOrder() {
    // The page can be destroyed while the scan dialog is open, so after the wait no member is
    // touched before this pointer has been checked.
    QPointer<CollectionPage> self(this);
    const std::optional<QString> text = co_await scanInput(this, ScanPurpose::order, kScanOrder);
    // No text means the scan brought no code: the order on screen stays and no lookup starts.
    if (!text || !self || !self->viewModel_) {
        co_return;
    }
    // A scanned code does not pass through the field, so textEdited never fires for it and the
    // flag is set here.
    entered_ = true;
    QPointer<CollectionViewModel> vm = viewModel_;
    co_await vm->lookup(*text);
}

// A recovery id goes before the last looked-up id: with both set, the recovery order is the one
// read again. Empty when neither exists, which is also when the verify buttons are hidden.
std::optional<QString> CollectionPage::verifyTarget() const {
    if (!viewModel_) {
        return std::nullopt;
    }
    if (viewModel_->recoveryId()) {
        return viewModel_->recoveryId();
    }
    return viewModel_->lookupId();
}

void CollectionPage::verifyOriginal() {
    if (const std::optional<QString> id = verifyTarget(); id && viewModel_) {
        runDetached("collection lookup", viewModel_->lookup(*id));
    }
}

// Runs the view model's initialization again; the retry controls stay visible until it reports
// restored().
void CollectionPage::retryRestore() {
    if (viewModel_) {
        runDetached("collection restore", viewModel_->initialize());
    }
}

void CollectionPage::lifecycleChanged(AppLifecycleState state) {
    if (!viewModel_) {
        return;
    }
    switch (state) {
    case AppLifecycleState::resumed:
        viewModel_->activate();
        break;
    // Leaves the view model as it is and skips the redraw, so a brief loss of focus does not
    // deactivate it.
    case AppLifecycleState::inactive:
        return;
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
        viewModel_->deactivate();
        break;
    }
    sync();
}

// ---------------------------------------------------------------------------------------------
// Layout and redraw

void CollectionPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void CollectionPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A code that appeared while the page was hidden (the sale tab was shown).
    revealQr();
}

// The permission goes before the size: without it even a large page shows the notice. Ends in
// sync(), so each resize also redraws the content.
void CollectionPage::applyLayout() {
    const bool denied = !viewModel_ || !viewModel_->canQuery();
    Layout next = denied ? Layout::denied : (prefersWide(size(), TextScale::factor()) ? Layout::wide : Layout::mobile);
    const bool compact = isCompact(size(), TextScale::factor());
    // Set before sync() runs, because sync() calls back here when the layout and the permission
    // disagree. With the new value stored, that nested check passes and the two do not call each
    // other endlessly.
    layout_ = next;
    compact_ = compact;
    denied_->parentWidget()->setVisible(layout_ == Layout::denied);
    wide_->setVisible(layout_ == Layout::wide);
    mobile_->setVisible(layout_ == Layout::mobile);

    sync();
}

// Moves the one action group and the one mobile dock between their two places instead of keeping
// copies. Each move is made only when the current parent is the wrong one, so repeated calls
// change nothing.
void CollectionPage::placeActions() {
    const bool qrShown = viewModel_ && viewModel_->order() && viewModel_->qrContent().has_value();
    // Wide: the actions stay docked below the content, except while a QR is shown: then they
    // follow it in the content, so that the dock never covers the code, and the content is set
    // closer together, without the header's picture, so that the code fits in view from 1080 x 760.
    QWidget* content = panelScroll_->widget();
    const bool actionsInContent = wideActions_->parentWidget() == content;
    if (qrShown && !actionsInContent) {
        columnOf(panelDock_)->removeWidget(wideActions_);
        // Goes right after the gap, so that the gap's height, set by trimActionSliver(), pushes
        // the actions down.
        columnOf(content)->insertWidget(columnOf(content)->indexOf(actionsGap_) + 1, wideActions_);
    } else if (!qrShown && actionsInContent) {
        columnOf(content)->removeWidget(wideActions_);
        wideActions_->setParent(panelDock_);
        columnOf(panelDock_)->addWidget(wideActions_);
    }
    // Changing a widget's parent hides it, so it has to be shown again after a move.
    wideActions_->show();
    // Drops the height left from an earlier code, so the next one starts without an old offset.
    if (!qrShown) {
        actionsGap_->setFixedHeight(0);
    }
    actionsGap_->setVisible(qrShown);
    panelDock_->setVisible(viewModel_ && viewModel_->order() && !qrShown);
    panelArt_->setVisible(!qrShown);
    columnOf(content)->setSpacing(qrShown ? kPanelSpacingWithQr : kPanelSpacing);
    columnOf(panelOrder_)->setSpacing(qrShown ? kOrderSpacingWithQr : kOrderSpacing);

    // Mobile: the payment dock at the list's end when compact or while a QR is shown, else fixed
    // below the list.
    const bool inList = mobileDock_->parentWidget() != mobile_;
    const bool wantInList = compact_ || qrShown;
    if (wantInList && !inList) {
        mobileLayout_->removeWidget(mobileDock_);
        // Inserted before the list's last item, which keeps its place at the end.
        mobileListLayout_->insertWidget(mobileListLayout_->count() - 1, mobileDock_);
    } else if (!wantInList && inList) {
        mobileListLayout_->removeWidget(mobileDock_);
        mobileDock_->setParent(mobile_);
        mobileLayout_->addWidget(mobileDock_);
    }
}

void CollectionPage::revealQr() {
    const CollectionViewModel* vm = viewModel_.data();
    if (!vm || !vm->order() || !vm->qrContent()) {
        // Forgetting the key lets the same code be revealed again when it comes back after having
        // gone.
        revealedQr_.clear();
        return;
    }
    // Once for each code and layout: a later re-read leaves the scroll position to the cashier.
    const QString key = QString::number(int(layout_)) + QLatin1Char('|') + *vm->qrContent();
    // A hidden page returns without storing the key, so showEvent() can still make the reveal
    // later.
    if (key == revealedQr_ || layout_ == Layout::denied || !isVisible()) {
        return;
    }
    revealedQr_ = key;
    if (layout_ == Layout::wide) {
        // The gap from an earlier trim would shift the positions; the trim queued below works it
        // out afresh.
        actionsGap_->setFixedHeight(0);
        revealInScroll(panelScroll_, {panelQr_});
        // After the reveal has settled (its last pass is queued before this one).
        QPointer<CollectionPage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->trimActionSliver();
            }
        });
    } else {
        revealInScroll(mobileScroll_, {mobileQrBox_, mobileQr_});
    }
}

void CollectionPage::trimActionSliver() {
    if (layout_ != Layout::wide || !actionsGap_->isVisible()) {
        return;
    }
    // One layout pass can request another in an enclosing widget, so pending requests are
    // delivered several times before positions are read. The fixed count keeps this from running
    // on without end.
    for (int level = 0; level < 6; ++level) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // The first part of the actions cut by the panel's lower edge moves down to start at that
    // edge (and the parts above it with it): the code stays where it is, the buttons show whole
    // or, scrolled to, below it.
    const QWidget* view = panelScroll_->viewport();
    // Relies on the parts coming from top to bottom. With a viewport 600 high, a part at 580 that
    // is 44 high ends at 624 and is cut, so a gap of 0 grows to 0 + 600 - 580 = 20 and the part
    // starts at 600. A part already at or below the edge ends the search, as nothing before it was
    // cut.
    for (QWidget* part : wideActions_->shownParts()) {
        const int top = part->mapTo(view, QPoint(0, 0)).y();
        if (top >= view->height()) {
            return;
        }
        if (top + part->height() > view->height()) {
            actionsGap_->setFixedHeight(actionsGap_->height() + view->height() - top);
            return;
        }
    }
}

// Brings both layouts in line with the view model. When the permission was lost or gained it hands
// over to applyLayout(), which calls back here once the layout fits.
void CollectionPage::sync() {
    const CollectionViewModel* vm = viewModel_.data();
    if (!vm || !vm->canQuery()) {
        if (layout_ != Layout::denied) {
            applyLayout();
        }
        return;
    }
    if (layout_ == Layout::denied) {
        applyLayout();
        return;
    }
    const bool busy = vm->busy();
    QLineEdit* field = orderField();
    // Noted before the fields are disabled, because a disabled widget loses the focus and the
    // question could not be answered afterwards.
    if (busy && field->hasFocus()) {
        refocus_ = true;
    }
    wideField_->setEnabled(!busy);
    mobileField_->setEnabled(!busy);
    if (!busy && refocus_) {
        // Cleared even when the field is not visible, so an old request cannot take the focus at a
        // later redraw.
        refocus_ = false;
        if (field->isVisible()) {
            field->setFocus(Qt::OtherFocusReason);
        }
    }
    syncField();
    syncWide();
    syncPanel();
    syncMobile();
    // While a request runs (a collection among them) or a collection's outcome is unknown,
    // 查证原单 is the way forward: the focus waits for it through the request, and after a lost
    // reply it goes there, where the nearest control may be another order's link beside the page.
    const bool forward = busy || vm->recoveryId().has_value();
    setWayForward(wideVerify_, forward);
    setWayForward(mobileVerify_, forward);
    // Runs after syncMobile() and syncPanel(), which set the dock's visibility and the code's
    // content; the reveal then scrolls to the final arrangement.
    placeActions();
    revealQr();
}

void CollectionPage::syncField() {
    // When another order comes on screen (F5 reading the pending order, a scanned order code, the
    // counter sale's new order), the field names it; a re-read of the same order leaves the field
    // alone, so the next id can be typed or scanned meanwhile.
    const CashierOrderPtr& order = viewModel_->order();
    const QString shownId = order ? order->tradeOrderId : QString();
    if (shownId == fieldOrderId_) {
        return;
    }
    // Stored for an empty id too: when the order goes, the field keeps its text, and the same
    // order coming back later counts as new.
    fieldOrderId_ = shownId;
    if (!shownId.isEmpty() && wideField_->text().trimmed() != shownId) {
        wideField_->setText(shownId); // the mobile field follows
        // A field in use is ready for the next scan to replace the id.
        if (QLineEdit* field = orderField(); field->hasFocus()) {
            field->selectAll();
        }
    }
}

void CollectionPage::syncWide() {
    const CollectionViewModel* vm = viewModel_.data();
    const bool busy = vm->busy();
    const CashierOrderPtr& order = vm->order();
    wideScan_->setEnabled(!busy);

    // Starts from the current spec, so only the loading state and the handler change. The handler
    // is empty while busy, and otherwise reads the field at the press, not at this redraw.
    ActionButtonSpec read = wideRead_->spec();
    read.loading = busy;
    read.onPressed = busy ? std::function<void()>() : [this] {
        if (viewModel_) {
            runDetached("collection lookup", viewModel_->lookup(wideField_->text()));
        }
    };
    wideRead_->setSpec(read);
    // The same two ids that verifyTarget() chooses from, so a visible button has an order to read.
    const bool canVerify = vm->recoveryId() || vm->lookupId();
    wideVerify_->setVisible(canVerify);
    wideVerify_->setOnPressed(busy ? std::function<void()>() : [this] { verifyOriginal(); });

    wideError_->setVisible(vm->error().has_value());
    wideError_->setText(vm->error().value_or(QString()));
    wideRetry_->setVisible(!vm->restored());
    widePending_->setVisible(!pendingText().isEmpty());

    wideEmptyScroll_->setVisible(!order);
    wideLinesScroll_->setVisible(bool(order));
    wideLines_->setOrder(order);
}

// Without an order the old texts stay in the hidden panel; panelTexts() therefore checks whether
// the panel is hidden before it reads them.
void CollectionPage::syncPanel() {
    const CollectionViewModel* vm = viewModel_.data();
    const CashierOrderPtr& order = vm->order();
    panelWaiting_->setVisible(!order);
    panelOrder_->setVisible(bool(order));
    if (order) {
        panelOrderNo_->setText(kOrderPrefix + order->orderNo);
        panelMember_->setText(kMemberPrefix + order->memberId);
        panelPayOrder_->setText(kPayOrderPrefix + order->payOrderId);
        panelDue_->setAmount(money(order->priceCent));
        // Both the business flag and the payment status have to say paid; one alone leaves the
        // paid row hidden.
        const bool paid = order->businessPaid && order->payStatus == CashierOrder::kPayPaid;
        panelPaid_->setVisible(paid);
        panelPaid_->setAmount(money(order->priceCent));
        panelStatus_->setText(order->stateLabel());
        panelStatus_->setColor(statusColor(*order));
        panelRefund_->setVisible(order->refundPriceCent > 0);
        panelRefund_->setAmount(money(order->refundPriceCent));
        panelQrBox_->setVisible(vm->qrContent().has_value());
        // Without a code the view is given an empty string, so an earlier order's code does not
        // stay in it.
        panelQr_->setContent(vm->qrContent().value_or(QString()));
    }
    wideActions_->sync();
}

// Runs in the wide layout too, so the mobile widgets are up to date as soon as a resize brings
// them on screen.
void CollectionPage::syncMobile() {
    const CollectionViewModel* vm = viewModel_.data();
    const bool busy = vm->busy();
    const CashierOrderPtr& order = vm->order();
    mobileScan_->setEnabled(!busy);
    mobileRead_->setEnabled(!busy);
    mobileVerify_->setVisible(vm->recoveryId() || vm->lookupId());
    mobileVerify_->setEnabled(!busy);

    mobileError_->setVisible(vm->error().has_value());
    mobileError_->setText(vm->error().value_or(QString()));
    mobileRetry_->setVisible(!vm->restored());
    mobilePending_->setVisible(!pendingText().isEmpty());

    idleCard_->setVisible(!order);
    // The idle card also serves as the waiting view: with no order and a request running it shows
    // the reading title and a loading button.
    idleTitle_->setText(busy ? kReadingTitle : kIdleTitle);
    ActionButtonSpec scan = idleScan_->spec();
    scan.loading = busy;
    scan.onPressed = busy ? std::function<void()>() : [this] { runDetached("collection order scan", scanOrder()); };
    idleScan_->setSpec(scan);

    amountCard_->setVisible(bool(order));
    linesCard_->setVisible(bool(order));
    infoCard_->setVisible(bool(order));
    mobileDock_->setVisible(bool(order));
    if (order) {
        mobileStatus_->setText(order->stateLabel());
        mobileStatus_->setColor(statusColor(*order));
        mobileDue_->setAmount(money(order->priceCent));
        mobilePaid_->setVisible(order->businessPaid && order->payStatus == CashierOrder::kPayPaid);
        mobilePaid_->setAmount(money(order->priceCent));
        mobileOrderNo_->setText(kOrderPrefix + order->orderNo);
        mobileRefund_->setVisible(order->refundPriceCent > 0);
        mobileRefund_->setAmount(money(order->refundPriceCent));
        mobileQrBox_->setVisible(vm->qrContent().has_value());
        mobileQr_->setContent(vm->qrContent().value_or(QString()));

        linesTitle_->setText(kLinesPrefix + QString::number(order->lines.size()) + kLinesSuffix);
        mobileLines_->setVisible(!order->lines.isEmpty());
        mobileLines_->setOrder(order);
        noLines_->setVisible(order->lines.isEmpty());

        // The section's open state is restored only when the order changes, so reading the same
        // order again does not undo what the user opened or closed. Each order has its own key in
        // openInfo_.
        if (infoOrderId_ != order->tradeOrderId) {
            infoOrderId_ = order->tradeOrderId;
            infoSection_->setOpen(openInfo_.contains(kInfoKeyPrefix + infoOrderId_));
        }
        infoText_->setText(kTradeIdLabel + order->tradeOrderId + QLatin1Char('\n') + kMemberIdLabel + order->memberId +
                           QLatin1Char('\n') + kPayOrderIdLabel + order->payOrderId);
    } else {
        // Lets go of the last order, so the hidden list does not keep showing its lines.
        mobileLines_->setOrder(nullptr);
    }
    mobileActions_->sync();
}

// ---------------------------------------------------------------------------------------------
// Parts

QString CollectionPage::errorText() const {
    const Note* note = layout_ == Layout::mobile ? mobileError_ : wideError_;
    // isHidden() asks about the note's own state; isVisible() would also be false while the page
    // itself is not on screen.
    return note->isHidden() ? QString() : note->text();
}

// Only for a recovery order that is not on screen: with recovery id A, showing A gives an empty
// text, while showing B or nothing gives the notice in the current layout's wording.
QString CollectionPage::pendingText() const {
    const CollectionViewModel* vm = viewModel_.data();
    if (!vm || !vm->recoveryId()) {
        return {};
    }
    if (vm->order() && vm->order()->tradeOrderId == *vm->recoveryId()) {
        return {};
    }
    return layout_ == Layout::mobile ? kPendingMobile : kPendingWide;
}

// Null when the current layout shows no code, again by the box's own hidden state and not by
// whether the page is on screen.
QrCodeView* CollectionPage::qrView() const {
    if (layout_ == Layout::mobile) {
        return mobileQrBox_->isHidden() ? nullptr : mobileQr_;
    }
    return panelQrBox_->isHidden() ? nullptr : panelQr_;
}

OrderLinesView* CollectionPage::linesView() const { return layout_ == Layout::mobile ? mobileLines_ : wideLines_; }

// Answers from the dock's actual parent, as placeActions() last left it, so it holds only after a
// redraw.
bool CollectionPage::dockScrolls() const { return mobileDock_->parentWidget() != mobile_; }

QString CollectionPage::orderInfoText() const { return infoText_->text(); }

QStringList CollectionPage::panelTexts() const {
    if (panelOrder_->isHidden()) {
        return {};
    }
    return {panelOrderNo_->text(), panelMember_->text(), panelPayOrder_->text(), panelStatus_->text()};
}
