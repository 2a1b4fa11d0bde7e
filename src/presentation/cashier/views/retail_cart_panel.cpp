/*
 * Shows the cart of a counter sale as a header, a scrolled list and a footer with amounts and the
 * checkout button. The constructor builds the fixed widgets; after that sync() answers each
 * changed signal by reading the view model again, with syncLines() handling the cart rows and
 * syncFooter() the amounts. Buttons start the model's tasks detached, and the signal brings their
 * outcome back to the screen. The flags creating_, checkoutAsked_ and answerAtCheckout_ link the
 * checkout step with sync(), so that an error is shown beside the button that caused it.
 * applyLayout() moves the header and footer into the list when the panel is low or the text large.
 */
#include "presentation/cashier/views/retail_cart_panel.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/retail_cart_line.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/divider.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/kit/note.h"
#include "presentation/shared/kit/remote_picture.h"
#include "presentation/shared/kit/scroll_reveal.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/kit/status_pill.h"
#include "presentation/shared/kit/text_button.h"
#include "presentation/shared/text_scale.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <utility>

namespace {

const QString kTitle = QStringLiteral("购物车");
const QString kNotRestored = QStringLiteral("先恢复上次开单记录，再开始本次销售。");
const QString kRetryRestore = QStringLiteral("重试恢复");
const QString kRequestKey = QStringLiteral("开单编号 ");
const QString kRecover = QStringLiteral("查证本次开单");
const QString kToCollection = QStringLiteral("去收款");
const QString kNextSale = QStringLiteral("开始下一单");
const QString kMobileLabel = QStringLiteral("会员手机号");
const QString kFindMember = QStringLiteral("查找会员");
const QString kContactEmpty = QStringLiteral("填写联系人和开单用途");
const QString kEmptyTitle = QStringLiteral("购物车还是空的");
const QString kEmptyText = QStringLiteral("从左侧或商品页选择商品");
const QString kScene = QStringLiteral("commerce");
const QString kConfirmTitle = QStringLiteral("确认创建待付款订单");

// Sums up the state that decides whether the rows need work. An editable cart with 2 of SKU A,
// stock 5 and price 300 gives "e", a line feed, then A, 2, 5 and 300 split by tabs. An empty cart
// still gives one letter, and syncLines() relies on the key not being empty.
QString linesKeyOf(const RetailViewModel& vm) {
    QString key = vm.editable() ? QStringLiteral("e") : QStringLiteral("l");
    for (const RetailCartLine& line : vm.lines()) {
        key += QLatin1Char('\n') + line.sku.id + QLatin1Char('\t') + QString::number(line.count) + QLatin1Char('\t') +
               QString::number(line.sku.stock) + QLatin1Char('\t') + QString::number(line.sku.price);
    }
    return key;
}

// Returns the box and hands its layout out through the last argument. The constructor passes the
// same variable for several boxes in turn, so each block must be filled before the next call.
QWidget* column(QWidget* parent, int spacing, QVBoxLayout** layout) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    *layout = col;
    return box;
}

// A row that folds and unfolds on a click.
class ClickRow : public QWidget {
public:
    ClickRow(std::function<void()> onClick, QWidget* parent) : QWidget(parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The labels placed in the row are plain QLabels that leave mouse events unaccepted, so a
    // click on the text or the amount reaches this handler as well.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onClick_) {
            onClick_();
        }
    }

private:
    std::function<void()> onClick_;
};

} // namespace

using retail_cart_detail::CartLine;

// The closing sync() touches widgets from all the blocks, so it has to come after the last of them
// is built. It also shows a state the model already had before the signal was connected. Without a
// model the panel stays as built here.
RetailCartPanel::RetailCartPanel(RetailViewModel* viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("retail-cart"));
    // A plain child widget does not paint its Window colour by itself; the palette below needs
    // this to show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, BrandColors::surface());
    setPalette(white);
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(14, 14, 14, 14);
    outer_->setSpacing(10);

    // Header.
    header_ = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* bag = new QLabel(header_);
    bag->setPixmap(BrandIcons::pixmap(KitIcons::kShoppingBag, BrandColors::primary(), 22, devicePixelRatioF()));
    headerRow->addWidget(bag);
    headerRow->addWidget(Brand::label(kTitle, 17, QFont::Bold, BrandColors::textPrimary(), header_));
    headerRow->addStretch(1);
    pill_ = new StatusPill(QStringLiteral("0 件"), BrandColors::primary(), header_);
    pill_->setObjectName(QStringLiteral("retail-cart-count"));
    headerRow->addWidget(pill_);

    // The content.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("retail-cart-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    auto* inner = column(scroll_, 10, &content_);
    inner->setAutoFillBackground(false);
    scroll_->setWidget(inner);
    // The list stands on the panel's white, not on the window's grey.
    QPalette list = scroll_->viewport()->palette();
    list.setColor(QPalette::Window, BrandColors::surface());
    scroll_->viewport()->setPalette(list);
    scroll_->viewport()->setAutoFillBackground(true);

    QVBoxLayout* box = nullptr;
    restoreBox_ = column(inner, 8, &box);
    box->addWidget(new Note(kNotRestored, false, restoreBox_));
    retry_ = new ActionButton(kRetryRestore, [this] {
        if (viewModel_) {
            runDetached("counter sale start", viewModel_->initialize());
        }
    }, ActionStyle::primary, restoreBox_);
    retry_->setObjectName(QStringLiteral("retail-retry-restore"));
    box->addWidget(retry_);
    content_->addWidget(restoreBox_);

    error_ = new Note(QString(), true, inner);
    error_->setObjectName(QStringLiteral("retail-error"));
    content_->addWidget(error_);

    // This place, right after the error, is also the one placeKey() puts the box back to when the
    // key leaves the footer.
    keyBox_ = column(inner, 6, &box);
    key_ = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), keyBox_);
    key_->setObjectName(QStringLiteral("retail-request-key"));
    // Lets the key be marked and copied with the mouse.
    key_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    key_->setWordWrap(true);
    box->addWidget(key_);
    recover_ = new ActionButton(kRecover, [this] {
        if (viewModel_) {
            runDetached("counter sale recovery", viewModel_->recover());
        }
    }, ActionStyle::secondary, keyBox_);
    recover_->setObjectName(QStringLiteral("retail-recover"));
    box->addWidget(recover_);
    content_->addWidget(keyBox_);

    createdBox_ = column(inner, 8, &box);
    created_ = new Note(QString(), false, createdBox_);
    created_->setObjectName(QStringLiteral("retail-created"));
    box->addWidget(created_);
    // The order is read when the button is pressed. The collection is opened with tradeOrderId,
    // while the note above shows orderNo.
    collect_ = new ActionButton(kToCollection, [this] {
        if (viewModel_ && viewModel_->createdOrder() && openCollection_) {
            openCollection_(viewModel_->createdOrder()->tradeOrderId);
        }
    }, ActionStyle::primary, createdBox_);
    collect_->setObjectName(QStringLiteral("retail-to-collection"));
    box->addWidget(collect_);
    nextSale_ = new ActionButton(kNextSale, [this] { runDetached("counter sale next", nextSale()); },
                                 ActionStyle::secondary, createdBox_);
    nextSale_->setObjectName(QStringLiteral("retail-next-sale"));
    box->addWidget(nextSale_);
    content_->addWidget(createdBox_);

    // Member, contact and lines.
    editBox_ = column(inner, 10, &box);
    mobileRow_ = new QWidget(editBox_);
    auto* mobileColumn = new QVBoxLayout(mobileRow_);
    mobileColumn->setContentsMargins(0, 0, 0, 0);
    mobileColumn->setSpacing(4);
    mobileColumn->addWidget(Brand::label(kMobileLabel, 13, QFont::Medium, BrandColors::textSecondary(), mobileRow_));
    auto* mobileLine = new QHBoxLayout();
    mobile_ = new QLineEdit(mobileRow_);
    mobile_->setObjectName(QStringLiteral("retail-member-mobile"));
    mobile_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    mobile_->setPlaceholderText(kMobileLabel);
    mobile_->setMinimumHeight(40);
    // textEdited reports typing but not changes made by the program, so the clear() in nextSale()
    // does not come back to the model as a new search.
    connect(mobile_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (viewModel_) {
            viewModel_->editMemberSearch(text);
        }
    });
    // Enter in the field and the button beside it start the same search.
    connect(mobile_, &QLineEdit::returnPressed, this, [this] { runDetached("member search", findMember()); });
    mobileLine->addWidget(mobile_, 1);
    find_ = new IconButton(KitIcons::kPersonSearch, kFindMember, [this] { runDetached("member search", findMember()); },
                           mobileRow_);
    find_->setObjectName(QStringLiteral("retail-find-member"));
    mobileLine->addWidget(find_);
    mobileColumn->addLayout(mobileLine);
    box->addWidget(mobileRow_);
    memberRow_ = new MemberSummaryRow(QString(), QString(), QString(), [this] {
        if (profile_) {
            profile_();
        }
    }, {}, editBox_);
    box->addWidget(memberRow_);
    contact_ = new TextButton(kContactEmpty, [this] { runDetached("counter sale contact", editContact()); }, editBox_);
    contact_->setObjectName(QStringLiteral("retail-contact"));
    contact_->setIcon(BrandIcons::icon(KitIcons::kEditNote, BrandColors::primary(), 18));
    box->addWidget(contact_, 0, Qt::AlignLeft);
    box->addWidget(new Divider(QString(), editBox_));
    empty_ = new EmptyState(kEmptyTitle, kEmptyText, kScene, nullptr, editBox_);
    empty_->setObjectName(QStringLiteral("retail-cart-empty"));
    box->addWidget(empty_);
    lines_ = column(editBox_, 0, &linesColumn_);
    box->addWidget(lines_);
    content_->addWidget(editBox_);
    // The stretch has to stay last in the column: applyLayout() finds the footer's place by
    // counting back from it.
    content_->addStretch(1);

    // Footer.
    QVBoxLayout* foot = nullptr;
    footer_ = column(this, 8, &foot);
    // Kept because placeKey() later inserts the key box into this column.
    footColumn_ = foot;
    footer_->setObjectName(QStringLiteral("retail-cart-footer"));
    baseRow_ = new CartAmountRow(QString(), QString(), BrandColors::textPrimary(), footer_);
    foot->addWidget(baseRow_);
    discountToggle_ = new ClickRow([this] { setDiscountsUnfolded(!unfolded_); }, footer_);
    discountToggle_->setObjectName(QStringLiteral("retail-discounts"));
    auto* toggleRow = new QHBoxLayout(discountToggle_);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    discountLabel_ = Brand::label(QStringLiteral("优惠合计"), 13, QFont::Normal, KitColors::success(), discountToggle_);
    toggleRow->addWidget(discountLabel_);
    toggleRow->addStretch(1);
    discountAmount_ = Brand::label(QString(), 14, QFont::Bold, KitColors::success(), discountToggle_);
    toggleRow->addWidget(discountAmount_);
    foot->addWidget(discountToggle_);
    // Holds one row for each discount of the quote; syncFooter() empties and refills it.
    discountDetails_ = column(footer_, 4, &discountColumn_);
    discountDetails_->setContentsMargins(12, 0, 0, 0);
    foot->addWidget(discountDetails_);
    plainDiscount_ = new CartAmountRow(QStringLiteral("优惠折扣"), QString(), BrandColors::textSecondary(), footer_);
    foot->addWidget(plainDiscount_);
    delivery_ = new CartAmountRow(QStringLiteral("运费"), QString(), BrandColors::textPrimary(), footer_);
    foot->addWidget(delivery_);
    total_ = new CheckoutAmount(QString(), QString(), QString(), BrandColors::primary(), footer_);
    foot->addWidget(total_);
    // The checkout button's answer, right above it.
    answer_ = new Note(QString(), true, footer_);
    answer_->setObjectName(QStringLiteral("retail-checkout-answer"));
    answer_->hide();
    foot->addWidget(answer_);
    // The button is made without an action. syncFooter() gives it a label and an action to suit
    // the quote, so it can stand for either asking for a quote or creating the order.
    ActionButtonSpec spec;
    spec.label = QStringLiteral("核对报价");
    spec.icon = KitIcons::kPayments;
    checkout_ = new ActionButton(spec, footer_);
    checkout_->setObjectName(QStringLiteral("retail-checkout"));
    checkout_->setExpand(true);
    foot->addWidget(checkout_);

    outer_->addWidget(header_);
    outer_->addWidget(scroll_, 1);
    outer_->addWidget(footer_);

    if (viewModel_) {
        connect(viewModel_, &RetailViewModel::changed, this, &RetailCartPanel::sync);
    }
    sync();
}

RetailCartPanel::~RetailCartPanel() = default;

// May be set after construction, since the collect button and createOrder() look at the function
// only when they need it.
void RetailCartPanel::setOnOpenCollection(std::function<void(const QString&)> open) {
    openCollection_ = std::move(open);
}

void RetailCartPanel::setOnProfile(std::function<void()> profile) {
    profile_ = std::move(profile);
}

// Decides by height or by text size. A factor of 1.5 gives exactly 21 and keeps the footer fixed;
// 1.6 gives 22.4 and lets everything scroll together.
bool RetailCartPanel::scrollsAsOne(int height, qreal textScale) {
    return height < kScrollAllBelow || 14.0 * textScale > 21.0;
}

// isVisibleTo() looks at hidden widgets only up to the panel, so this answer and the two below
// also hold while the panel itself is not on screen.
QString RetailCartPanel::requestKeyText() const {
    return keyBox_->isVisibleTo(this) ? key_->text() : QString();
}

QString RetailCartPanel::checkoutAnswer() const {
    return answer_->isVisibleTo(this) ? answer_->text() : QString();
}

QString RetailCartPanel::createdText() const {
    return createdBox_->isVisibleTo(this) ? created_->text() : QString();
}

// Returns null when the cart has no row for the SKU. Rows on their way out have lost their name in
// syncLines() and are not found.
QWidget* RetailCartPanel::line(const QString& skuId) const {
    return lines_->findChild<QWidget*>(QStringLiteral("retail-line-") + skuId, Qt::FindDirectChildrenOnly);
}

// The rows and the arrow are redrawn by syncFooter(). The footer may change its height by this, so
// a new fit is requested.
void RetailCartPanel::setDiscountsUnfolded(bool unfolded) {
    unfolded_ = unfolded;
    syncFooter();
    fitLater_.request();
}

// The height is one of the two inputs of scrollsAsOne(), so a resize can change where the header
// and footer belong.
void RetailCartPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
    fitLater_.request();
}

// Moves the header and footer only when the answer of scrollsAsOne() differs from where they
// stand; the many resizes in between end at the first test.
void RetailCartPanel::applyLayout() {
    const bool all = scrollsAsOne(height(), TextScale::factor());
    if (all == scrollsAll_ && header_->parentWidget() == (all ? scroll_->widget() : this)) {
        return;
    }
    scrollsAll_ = all;
    // Moving the header and footer between the panel and its scrolled list gives them a new parent,
    // which takes the focus from a control in them: it goes back to that control once they stand.
    QWidget* focused = QApplication::focusWidget();
    // Only a control inside the two moved parts can lose the focus here, so a focus elsewhere is
    // not recorded.
    const QPointer<QWidget> keep =
        focused && (header_->isAncestorOf(focused) || footer_->isAncestorOf(focused)) ? focused : nullptr;
    if (all) {
        outer_->removeWidget(header_);
        outer_->removeWidget(footer_);
        content_->insertWidget(0, header_);
        // One before the end puts the footer ahead of the closing stretch: with the header, five
        // blocks and the stretch, count() is 7 and the footer goes to index 6.
        content_->insertWidget(content_->count() - 1, footer_);
    } else {
        content_->removeWidget(header_);
        content_->removeWidget(footer_);
        outer_->insertWidget(0, header_);
        outer_->addWidget(footer_);
    }
    // Qt hides a widget that gets a new parent. The header is shown here and the footer by
    // syncFooter(), both before the visibility test below decides about the focus.
    header_->show();
    syncFooter();
    if (keep && keep->isVisible() && keep->isEnabled()) {
        keep->setFocus(Qt::OtherFocusReason);
        if (all) {
            revealInScroll(scroll_, {keep}, 8);
        }
    }
}

// Works in three steps: it records scroll position, focus and answer, then updates the widgets,
// then puts scroll and focus right. The records must be taken first, because hiding and disabling
// controls changes them.
void RetailCartPanel::sync() {
    RetailViewModel* vm = viewModel_;
    if (!vm) {
        return;
    }
    // Controls disabled or hidden below hand the focus on down the panel, and the list would
    // follow it to its end: it stays where the cashier had it.
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int kept = bar->value();
    // The checkout button stays where it stands on the screen while its answer comes and goes
    // above it in the list.
    const bool buttonInList = scrollsAll_ && checkout_->isVisible();
    // Measured in the viewport, so it is the height on the screen and not the place in the list.
    const int buttonAt = buttonInList ? checkout_->mapTo(scroll_->viewport(), QPoint(0, 0)).y() : 0;
    const bool answerWas = answer_->isVisibleTo(this);
    QWidget* focused = QApplication::focusWidget();
    // A focus outside the panel counts as none, so the panel does not pull it in later.
    QWidget* hadFocus = focused && isAncestorOf(focused) ? focused : nullptr;
    const QString answerText = answer_->text();
    const bool editable = vm->editable();
    const bool busy = vm->busy();
    pill_->setText(QStringLiteral("%1 件").arg(vm->itemCount()));
    restoreBox_->setVisible(!vm->initialized());
    retry_->setEnabled(!busy);
    // errorAtCheckout() stands first because it also updates its own state and has to run in each
    // sync. Once an order exists the footer is hidden, so an error then goes to the note at the
    // top.
    const bool atCheckout = errorAtCheckout() && !vm->createdOrder();
    error_->setVisible(vm->error().has_value() && !atCheckout);
    error_->setText(vm->error().value_or(QString()));
    // Uses the opposite condition of error_, so a message stands in one of the two notes and not
    // in both.
    answer_->setVisible(vm->error().has_value() && atCheckout);
    answer_->setText(atCheckout ? vm->error().value_or(QString()) : QString());
    keyBox_->setVisible(vm->requestKey().has_value());
    key_->setText(kRequestKey + vm->requestKey().value_or(QString()));
    // The key of the order the checkout button is creating, or failed to create, stands with its
    // answer right above the button; a key found otherwise (a sale taken up again) at the top.
    const bool keyAtCheckout = vm->requestKey().has_value() && !vm->createdOrder() && (creating_ || atCheckout);
    // Whether the box moved matters further down: a move shifts the checkout button in the list.
    const bool keyMoved = placeKey(keyAtCheckout);
    recover_->setEnabled(!busy);
    const CashierOrderPtr& order = vm->createdOrder();
    createdBox_->setVisible(order != nullptr);
    editBox_->setVisible(order == nullptr);
    if (order) {
        created_->setText(QStringLiteral("已创建订单 %1，应收 %2。").arg(order->orderNo, money(order->priceCent)));
    }
    nextSale_->setEnabled(!busy);

    // Member.
    if (!vm->member()) {
        // Without a member the field is open anyway. Clearing the flag lets it close when the next
        // member is found.
        changingMember_ = false;
    }
    const bool showField = !vm->member() || changingMember_;
    mobileRow_->setVisible(showField);
    mobile_->setEnabled(editable);
    find_->setEnabled(editable);
    memberRow_->setVisible(vm->member().has_value());
    if (vm->member()) {
        memberRow_->setMember(vm->member()->nickname, vm->member()->mobile, vm->member()->levelName);
        if (editable) {
            // A second press closes the field again. The flag belongs to the panel and not to the
            // model, so no signal follows and sync() is called directly.
            memberRow_->setOnChange([this] {
                changingMember_ = !changingMember_;
                sync();
            });
        } else {
            memberRow_->setOnChange({});
        }
    }
    contact_->setText(vm->purpose().isEmpty() ? kContactEmpty : QStringLiteral("开单信息 · ") + vm->contactName());
    contact_->setEnabled(editable);
    const QList<QWidget*> arrived = syncLines();
    syncFooter();
    // Follows the lines and the footer, because changes in both can move the bar.
    bar->setValue(kept);
    if (!arrived.isEmpty()) {
        // Only as far as it takes to show the line: the rest stays where the cashier left it.
        revealInScroll(scroll_, arrived);
    } else if (buttonInList && (keyMoved || answer_->isVisibleTo(this) != answerWas || answer_->text() != answerText)) {
        // Needed only if the key box moved or the answer came, went or changed. If a new answer of
        // 40 pixels pushes the button from 300 to 340, the list is moved to bring it back to 300.
        // Newly arrived lines take precedence over this.
        holdInScroll(scroll_, checkout_, buttonAt);
    }
    // A create refused: the keyboard goes from the greyed button to the way on, 查证本次开单.
    const bool refused = keyAtCheckout && !busy && answer_->isVisibleTo(this) && !answerWas;
    FocusScope* scope = FocusScope::of(this);
    if (refused && recover_->isEnabled() && scope && scope->holdsFor(this)) {
        recover_->setFocus(Qt::OtherFocusReason);
        if (scrollsAll_) {
            revealInScroll(scroll_, {recover_}, 8);
        }
    }
    // Comes after all enabling and hiding, since it compares the focus before the update with the
    // focus now.
    keepFocusThroughRequest(busy, hadFocus);
    fitLater_.request();
}

// Returns true only if the box changed its column; a box already in the right one is left alone.
bool RetailCartPanel::placeKey(bool atCheckout) {
    QVBoxLayout* column = atCheckout ? footColumn_ : content_;
    if (column->indexOf(keyBox_) >= 0) {
        return false;
    }
    (atCheckout ? content_ : footColumn_)->removeWidget(keyBox_);
    if (atCheckout) {
        // Takes the index of the answer and pushes it down by one, so the key stands directly
        // above the message.
        footColumn_->insertWidget(footColumn_->indexOf(answer_), keyBox_);
    } else {
        content_->insertWidget(content_->indexOf(error_) + 1, keyBox_);
    }
    // The new parent has hidden the box, and sync() set its visibility before the move, so it is
    // set again here.
    keyBox_->setVisible(viewModel_ && viewModel_->requestKey().has_value());
    return true;
}

// Tells whether the current error answers the checkout step. The origin is settled once, when the
// message changes, and kept for later syncs, because checkoutAsked_ is cleared soon after and
// could no longer tell.
bool RetailCartPanel::errorAtCheckout() {
    const std::optional<QString> error = viewModel_->error();
    if (error != shownError_) {
        // A new message: the checkout step's answer while that step runs, else someone else's.
        shownError_ = error;
        // No error gives false, so a message that goes away also ends its place at the button.
        answerAtCheckout_ = error.has_value() && checkoutAsked_;
    }
    // Must follow the test above, or the very sync that brings the answer would find the step
    // already closed. creating_ keeps the step open while the confirmation is on screen, when the
    // model is not busy yet.
    if (checkoutAsked_ && !viewModel_->busy() && !creating_) {
        checkoutAsked_ = false; // answered (a refusal comes at once, a reply once the sale is idle)
    }
    return answerAtCheckout_;
}

// The flag is set before the step runs, because a step refused at once can signal its error from
// inside step(), and sync() then needs the flag.
void RetailCartPanel::pressCheckout(const std::function<void()>& step) {
    checkoutAsked_ = true;
    step();
    if (viewModel_ && !viewModel_->busy() && !creating_) {
        checkoutAsked_ = false; // refused at once, or nothing to do
    }
}

// Works over two syncs. When a request greys the focused control, it records that control and
// where Qt moved the focus. When the model is idle again, it gives the focus back, provided it has
// not been moved since.
void RetailCartPanel::keepFocusThroughRequest(bool busy, QWidget* hadFocus) {
    // Covers a member found while the field still held the focus at the start of this sync, so
    // that nothing had been parked for it.
    if (!busy && hadFocus == mobile_ && !mobile_->isVisibleTo(this) && contact_->isVisible() && contact_->isEnabled()) {
        // The member found, the field goes: on to the sale's contact and purpose.
        contact_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // focusWaits_ keeps the first record: further syncs during the same request must not replace
    // it.
    if (busy && hadFocus && QApplication::focusWidget() != hadFocus && !focusWaits_) {
        // Greyed for the request: Qt has handed the focus on.
        focusWaitsFor_ = hadFocus;
        focusParkedAt_ = QApplication::focusWidget();
        focusWaits_ = true;
        return;
    }
    if (busy || !focusWaits_) {
        return;
    }
    focusWaits_ = false;
    // A focus anywhere else means the cashier has gone on to another control, and it is left
    // there.
    const bool untouched = QApplication::focusWidget() == focusParkedAt_.data();
    QWidget* target = focusWaitsFor_;
    if (target == mobile_ && !mobile_->isVisibleTo(this)) {
        target = contact_; // the member found: on to the sale's contact and purpose
    }
    focusWaitsFor_ = nullptr;
    focusParkedAt_ = nullptr;
    // Not to a button that now creates the order (the quote answered): the page's focus scope
    // places it.
    if (untouched && target && target->isVisible() && target->isEnabled() && !decides(target)) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

// Brings the rows in line with the cart and returns those worth scrolling to. A step made with a
// row's own button is left out, so the list does not move under the pointer.
QList<QWidget*> RetailCartPanel::syncLines() {
    RetailViewModel* vm = viewModel_;
    const QString key = linesKeyOf(*vm);
    empty_->setVisible(vm->lines().isEmpty());
    lines_->setVisible(!vm->lines().isEmpty());
    // Nothing to draw. The noted step is still dropped, or it would hide a later change to the
    // same SKU from elsewhere.
    if (key == linesKey_) {
        ownStep_.clear();
        return {};
    }
    // The panel's first lines (a sale taken up again) are what it opens on, not news.
    const bool first = linesKey_.isEmpty();
    linesKey_ = key;
    // Lines stay with their SKUs and change in place; only added lines are made, only removed
    // ones go, and the column is reordered only when the order changed.
    QHash<QString, CartLine*> kept;
    for (int i = 0; i < linesColumn_->count(); ++i) {
        if (auto* row = static_cast<CartLine*>(linesColumn_->itemAt(i)->widget())) {
            // The object name carries the SKU id, so it serves as the key for finding a row again.
            kept.insert(row->objectName(), row);
        }
    }
    const bool editable = vm->editable();
    // Lines added, or changed from elsewhere than their own buttons (the catalogue, a scan).
    QList<QWidget*> arrived;
    QList<CartLine*> order;
    for (const RetailCartLine& line : vm->lines()) {
        // take() removes each row that is still wanted, so what remains in kept after the loop are
        // the rows whose SKU has left the cart.
        CartLine* row = kept.take(QStringLiteral("retail-line-") + line.sku.id);
        if (!row) {
            // The callback runs before the model is asked to change, so ownStep_ is set when the
            // resulting sync gets here.
            row = new CartLine(vm, pictures_, line, [this](const QString& skuId) { ownStep_ = skuId; }, lines_);
            if (!first && line.sku.id != ownStep_) {
                arrived.append(row);
            }
        } else if (shownCounts_.value(line.sku.id) != line.count && line.sku.id != ownStep_) {
            // A scan that raises a shown 2 to 3 reports the row; the same change made with its
            // plus button does not, because ownStep_ then holds the SKU.
            arrived.append(row);
        }
        row->show(line, editable);
        order.append(row);
    }
    for (CartLine* gone : std::as_const(kept)) {
        // Later: the line's own button may be what removed it.
        linesColumn_->removeWidget(gone);
        // Without a name, line() cannot find a row that is only waiting to be deleted, and a new
        // row for the same SKU can take the name.
        gone->setObjectName(QString());
        gone->hide();
        gone->deleteLater();
    }
    // Removed rows have left the column and new ones are not in it yet. A column of A and B
    // against an order of A, B, C differs in length and is rebuilt; dropping B from A, B, C leaves
    // A, C in both, and nothing moves.
    bool same = linesColumn_->count() == order.size();
    for (int i = 0; same && i < order.size(); ++i) {
        same = linesColumn_->itemAt(i)->widget() == order.at(i);
    }
    if (!same) {
        // Taking a widget out of a layout does not delete it, so the rows keep their state while
        // they are added again in the new order.
        for (CartLine* row : std::as_const(order)) {
            linesColumn_->removeWidget(row);
        }
        for (CartLine* row : std::as_const(order)) {
            linesColumn_->addWidget(row);
        }
    }
    // Rebuilt only after the comparison above, which needs the counts of the previous run.
    // Starting from empty also drops SKUs that are gone.
    shownCounts_.clear();
    for (const RetailCartLine& line : vm->lines()) {
        shownCounts_.insert(line.sku.id, line.count);
    }
    ownStep_.clear();
    return arrived;
}

void RetailCartPanel::fitEmptyState() {
    QLayout* column = scroll_->widget()->layout();
    if (!empty_->isVisibleTo(this) || !column) {
        return;
    }
    // The height the list would need without the empty state: what is left of the view is its.
    const int width = scroll_->viewport()->width();
    // Wrapped texts make the height depend on the width, so the column is measured at the width of
    // the view where it supports that.
    const int all = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
    const int own = empty_->hasHeightForWidth() ? empty_->heightForWidth(empty_->width()) : empty_->sizeHint().height();
    // With a view of 600 and a list of 420 that includes 200 for the empty state, the rest needs
    // 220 and the empty state gets 380.
    empty_->fitHeight(scroll_->viewport()->height() - (all - own));
}

// Stored for rows made later and passed on to those already there.
void RetailCartPanel::setPictureLoader(RemotePictureLoader* pictures) {
    pictures_ = pictures;
    for (int i = 0; i < linesColumn_->count(); ++i) {
        if (auto* row = static_cast<CartLine*>(linesColumn_->itemAt(i)->widget())) {
            row->setPictureLoader(pictures);
        }
    }
}

// Fills the footer in one of two forms: reference amounts with a button that asks for a quote, or
// the quote's amounts with a button that creates the order. It also runs outside sync(), from
// applyLayout() and when the discounts are folded, so it reads all it needs from the model.
void RetailCartPanel::syncFooter() {
    RetailViewModel* vm = viewModel_;
    if (!vm) {
        return;
    }
    footer_->setVisible(!vm->createdOrder());
    const std::shared_ptr<const RetailQuote> quote = vm->currentQuote();
    // takeAt() hands over the item but leaves its widget alone, so both are deleted. This can
    // happen at once, as the click that folds the list comes from discountToggle_ and not from one
    // of these rows.
    while (QLayoutItem* item = discountColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!quote) {
        baseRow_->setLabel(QStringLiteral("商品参考金额"));
        baseRow_->setAmount(money(vm->referenceCent()));
        discountToggle_->hide();
        discountDetails_->hide();
        plainDiscount_->show();
        plainDiscount_->setAmount(QStringLiteral("待核算"));
        delivery_->hide();
        total_->setLabel(QStringLiteral("参考合计"));
        total_->setAmount(money(vm->referenceCent()));
        total_->setNote(QStringLiteral("优惠与最终金额以主站报价为准"));
        checkout_->setLabel(QStringLiteral("核对报价"));
        // The state is tested again at the press, since it may have changed after the footer was
        // drawn.
        checkout_->setOnPressed([this] {
            if (viewModel_ && viewModel_->editable()) {
                pressCheckout([this] { runDetached("counter sale quote", viewModel_->quote()); });
            }
        });
    } else {
        baseRow_->setLabel(QStringLiteral("商品总额"));
        baseRow_->setAmount(money(quote->totalPrice));
        // Adds the four kinds of discount in pairs: 500 and 200, then 0 and 100, give 800.
        const std::optional<qint64> discounts = addAmounts(addAmounts(quote->discountPrice, quote->couponPrice),
                                                           addAmounts(quote->pointPrice, quote->vipPrice));
        // Compared as an optional, so an empty sum also differs from 0 and keeps the discount row
        // visible.
        const bool anyDiscount = discounts != std::optional<qint64>(0);
        discountToggle_->setVisible(anyDiscount);
        plainDiscount_->setVisible(!anyDiscount);
        plainDiscount_->setAmount(QStringLiteral("无优惠"));
        // Discounts come as positive amounts and are shown as a deduction: 800 becomes -800.
        discountAmount_->setText(money(subtractAmounts(0, discounts)) +
                                 (unfolded_ ? QStringLiteral("  ▴") : QStringLiteral("  ▾")));
        discountDetails_->setVisible(anyDiscount && unfolded_);
        const std::pair<QString, qint64> parts[] = {{QStringLiteral("活动优惠"), quote->discountPrice},
                                                    {QStringLiteral("优惠券"), quote->couponPrice},
                                                    {QStringLiteral("积分抵扣"), quote->pointPrice},
                                                    {QStringLiteral("会员优惠"), quote->vipPrice}};
        for (const auto& [label, amount] : parts) {
            // Kinds that took nothing off get no row in the list.
            if (amount > 0) {
                auto* row = new CartAmountRow(label, money(-amount), KitColors::success(), discountDetails_);
                row->setObjectName(QStringLiteral("retail-discount-row"));
                discountColumn_->addWidget(row);
            }
        }
        delivery_->setVisible(quote->deliveryPrice > 0);
        delivery_->setAmount(money(quote->deliveryPrice));
        total_->setLabel(QStringLiteral("主站应收"));
        total_->setAmount(money(quote->priceCent));
        total_->setNote(QStringLiteral("待收款 · 完成支付后查证实收"));
        checkout_->setLabel(QStringLiteral("确认开单并收款"));
        checkout_->setOnPressed(
            [this] { pressCheckout([this] { runDetached("counter sale create", createOrder()); }); });
    }
    checkout_->setLoading(vm->busy());
    // Creating the order starts its collection: the program never gives it the focus.
    setDecides(checkout_, quote != nullptr);
    // After the label, action and progress, which enable the button whenever it has an action.
    checkout_->setEnabled(quote ? vm->canCreate() : vm->editable());
}

// Asks for confirmation and then creates the order. Once creating_ is set, each way out with the
// panel still alive has to clear it, or the test at the start would refuse the next attempt.
QCoro::Task<void> RetailCartPanel::createOrder() {
    // The panel or the model can be destroyed while the coroutine waits, so both are held by
    // guarded pointers and tested after each wait.
    QPointer<RetailCartPanel> self(this);
    QPointer<RetailViewModel> vm(viewModel_);
    if (!vm || !vm->canCreate() || !vm->currentQuote() || creating_) {
        co_return;
    }
    // One confirmation at a time; the order is created only for the very quote it showed.
    creating_ = true;
    const std::shared_ptr<const RetailQuote> shown = vm->currentQuote();
    const QString nickname = vm->member() ? vm->member()->nickname : QString();
    // The nickname and the amount are filled in by one arg() call, so a nickname that contains a
    // marker such as %3 is not itself replaced.
    const QString message = QStringLiteral("%1 件商品 · 会员 %2\n主站应收 %3\n开单后进入收款，不会在此步骤扣款。")
                                .arg(vm->itemCount())
                                .arg(nickname, money(shown->priceCent));
    const bool confirmed = co_await confirmGuarded(this, kConfirmTitle, message);
    if (!self) {
        co_return;
    }
    // Compares the quote object and not its price: a new quote with an equal sum also stops the
    // creation. Holding shown keeps the old quote alive, so a new one cannot have the same
    // address.
    if (!confirmed || !vm || vm->currentQuote() != shown || !vm->canCreate()) {
        creating_ = false;
        checkoutAsked_ = false;
        co_return;
    }
    co_await vm->create();
    // Cleared only after create() has finished, so syncs during the call still place its error and
    // key at the button.
    if (self) {
        creating_ = false;
        checkoutAsked_ = false;
    }
    // Without a created order the cashier stays in the cart.
    if (self && vm && vm->createdOrder() && openCollection_) {
        openCollection_(vm->createdOrder()->tradeOrderId);
    }
}

// Starts a new sale after a confirmation that names the order left behind. It needs a created
// order and an idle model; otherwise it ends without asking.
QCoro::Task<void> RetailCartPanel::nextSale() {
    QPointer<RetailCartPanel> self(this);
    QPointer<RetailViewModel> vm(viewModel_);
    if (!vm || !vm->createdOrder() || vm->busy()) {
        co_return;
    }
    const QString message =
        QStringLiteral("原订单 %1 将保留，可通过原单收款继续查证或收款。").arg(vm->createdOrder()->orderNo);
    const bool confirmed = co_await confirmAction(this, kNextSale, message);
    if (!confirmed || !self || !vm) {
        co_return;
    }
    co_await vm->newSale();
    if (self) {
        // The number typed for the last customer belongs to the panel's field, so it is cleared
        // here, after the model has started the new sale.
        mobile_->clear();
        changingMember_ = false;
    }
}
