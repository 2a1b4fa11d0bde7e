/*
 * Draws an order's lines and an amount box, folds a section, and decides which group of the action
 * column is on screen. The column builds all its groups once, in its constructor, and afterwards
 * shows, hides and adjusts them. sync() reads the view model and the order, stores its decision in
 * shown_ and sets the visibility that shownParts(), shownTexts() and focusFirstButton() later
 * read. Nothing here subscribes to the view model, so the owner has to call sync() after a change.
 * Presses of the collection buttons leave through the collect callback, while stopping a tap goes
 * straight to the view model.
 */
#include "presentation/cashier/views/collection_page_parts.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/column_widget.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/qr_code_view.h"
#include "presentation/shared/text_scale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

using namespace CollectionPageText;

namespace collection_detail {

namespace {

// Code points from Unicode's private use area: they draw a picture only in an icon font that maps
// them.
constexpr char16_t kContactlessGlyph = 0xEA71;
constexpr char16_t kPrintGlyph = 0xE8AD;
constexpr char16_t kExpandMore = 0xE5CF;
constexpr char16_t kExpandLess = 0xE5CE;
// Before text scaling; orderEdit() passes it through TextScale::pixels().
constexpr int kFieldHeight = 48;

using KitLayout::column;
using KitLayout::columnOf;

// Passes the parent on to the button but places it in no layout; the caller adds it to its column.
ActionButton* fullWidthButton(const QString& label, char16_t icon, ActionStyle style, QWidget* parent) {
    ActionButtonSpec spec;
    spec.label = label;
    spec.icon = icon;
    spec.style = style;
    spec.expand = true;
    return new ActionButton(spec, parent);
}

} // namespace

// ---------------------------------------------------------------------------------------------

OrderLinesView::OrderLinesView(Look look, QWidget* parent) : QWidget(parent), look_(look) {
    setObjectName(QStringLiteral("collection-lines"));
    // The height is dictated by the rows, so a layout may stretch the list sideways but not
    // downwards.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // paintEvent() fills no background, so Qt must not assume that it covers every pixel;
    // otherwise old text could stay behind the new.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Compares the row count before and after the swap. Going from 3 to 5 lines in the wide look, at
// unscaled size, changes the fixed height from 180 to 300. A null order counts as no rows and
// shrinks the list to height 0.
void OrderLinesView::setOrder(const CashierOrderPtr& order) {
    const int before = rowCount();
    order_ = order;
    if (rowCount() != before) {
        updateGeometry();
        setFixedHeight(rowHeight() * rowCount());
    }
    // Needed with an unchanged count too, since names, counts or amounts may differ in the new
    // order.
    update();
}

int OrderLinesView::rowHeight() const {
    return look_ == Look::wide ? TextScale::pixels(60) : TextScale::pixels(40);
}

// A null order gives 0, which lets the size hints and paintEvent() rely on this count without a
// null check of their own.
int OrderLinesView::rowCount() const { return order_ ? int(order_->lines.size()) : 0; }

// Builds the same texts as paintEvent(), but with the name in full where painting would elide it.
// A row out of range, or no order, gives an empty list.
QStringList OrderLinesView::rowTexts(int row) const {
    if (!order_ || row < 0 || row >= rowCount()) {
        return {};
    }
    const CashierLine& line = order_->lines.at(row);
    return {line.name, (look_ == Look::wide ? kCountPrefix : kTimesPrefix) + QString::number(line.count),
            money(line.payPriceCent)};
}

QSize OrderLinesView::sizeHint() const { return {240, rowHeight() * rowCount()}; }

// The width may shrink to half of the hint, as names elide; the height may not, or rows would be
// cut off.
QSize OrderLinesView::minimumSizeHint() const { return {120, rowHeight() * rowCount()}; }

void OrderLinesView::paintEvent(QPaintEvent* event) {
    // Also guards the loop below, which dereferences order_ without a check.
    if (rowCount() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const int height = rowHeight();
    // Whole-number division turns the exposed strip into rows. With rows of 60 pixels, a strip
    // from 130 to 250 gives rows 2 to 4. The clamps keep a strip beyond the list from reaching a
    // row that does not exist.
    const int first = std::max(0, event->rect().top() / height);
    const int last = std::min(rowCount() - 1, event->rect().bottom() / height);
    const QFont nameFont = Brand::font(look_ == Look::wide ? 15 : 14, QFont::Medium);
    const QFont detailFont = Brand::font(12);
    const QFont amountFont = Brand::font(look_ == Look::wide ? 15 : 14, QFont::Bold);
    const QFontMetrics amountMetrics(amountFont);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics detailMetrics(detailFont);
    const int padX = look_ == Look::wide ? 12 : 0;
    for (int row = first; row <= last; ++row) {
        const CashierLine& line = order_->lines.at(row);
        const QRect box(0, row * height, width(), height);
        // The separator lies on the top edge of its own row, so repainting a single row restores
        // its line as well. The first row has none.
        if (row > 0) {
            painter.setPen(BrandColors::border());
            painter.drawLine(box.left() + padX, box.top(), box.right() - padX, box.top());
        }
        const QString amount = money(line.payPriceCent);
        const int amountWidth = amountMetrics.horizontalAdvance(amount);
        // The amount is measured and placed first; the other texts share what is left. In a box
        // 300 wide with padding 12 and an amount 50 wide, it spans 237 to 287, and the name's
        // space runs from 12 to 225, which makes textWidth 213.
        const QRect amountRect(box.right() - padX - amountWidth, box.top(), amountWidth + 1, height);
        painter.setFont(amountFont);
        painter.setPen(BrandColors::textPrimary());
        painter.drawText(amountRect, Qt::AlignVCenter | Qt::AlignRight, amount);

        const int textLeft = box.left() + padX;
        const int textRight = amountRect.left() - 12;
        // In a very narrow list the amount can use up the row; the clamp then leaves the name no
        // room instead of a negative width.
        const int textWidth = std::max(0, textRight - textLeft);
        if (look_ == Look::wide) {
            // Name, a gap of 2 and count are centred as one block: heights of 20 and 16 make 38,
            // which starts 11 below the top of a row of 60.
            const int block = nameMetrics.height() + 2 + detailMetrics.height();
            const int top = box.top() + (height - block) / 2;
            // The pen still has the primary colour set for the amount, so the name needs no
            // setPen() of its own.
            painter.setFont(nameFont);
            painter.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             nameMetrics.elidedText(line.name, Qt::ElideRight, textWidth));
            painter.setFont(detailFont);
            painter.setPen(BrandColors::textSecondary());
            painter.drawText(QRect(textLeft, top + nameMetrics.height() + 2, textWidth, detailMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, kCountPrefix + QString::number(line.count));
        } else {
            const QString count = kTimesPrefix + QString::number(line.count);
            const int countWidth = detailMetrics.horizontalAdvance(count);
            // The count's width and a gap of 8 are set aside before the name is elided, so a long
            // name cannot push the count into the amount. With 200 to share and a count 24 wide,
            // the name gets 168.
            const int nameWidth = std::max(0, textWidth - countWidth - 8);
            painter.setFont(nameFont);
            const QString name = nameMetrics.elidedText(line.name, Qt::ElideRight, nameWidth);
            painter.drawText(QRect(textLeft, box.top(), nameWidth, height), Qt::AlignLeft | Qt::AlignVCenter, name);
            painter.setFont(detailFont);
            painter.setPen(BrandColors::textSecondary());
            // Measured from the name as drawn, so the count follows a short name directly instead
            // of standing in a column.
            const int countLeft = textLeft + nameMetrics.horizontalAdvance(name) + 8;
            painter.drawText(QRect(countLeft, box.top(), countWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter,
                             count);
        }
    }
}

// ---------------------------------------------------------------------------------------------

AmountBox::AmountBox(const QString& label, const QString& note, const QColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    auto* name = Brand::label(label, 14, QFont::Bold, BrandColors::textPrimary(), this);
    // The stretch of 1 against the amount's 0 gives spare width to the label and pushes the amount
    // to the far end.
    line->addWidget(name, 1, Qt::AlignVCenter);
    // Starts empty; the owner fills it through setAmount().
    amount_ = Brand::label(QString(), 26, QFont::Bold, color, this);
    amount_->setObjectName(QStringLiteral("amount"));
    amount_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    amount_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(amount_, 0, Qt::AlignVCenter | Qt::AlignRight);
    column->addLayout(line);
    // The note is fixed at construction: no pointer to its label is kept, and an empty note
    // creates no label or spacing.
    if (!note.isEmpty()) {
        auto* noteLabel = Brand::label(note, 12, QFont::Normal, BrandColors::textSecondary(), this);
        noteLabel->setWordWrap(true);
        column->addWidget(noteLabel);
    }
}

// An equal text is skipped, so a re-read of the same amount causes no new layout. The minimum
// width is set anew with each change, so it also shrinks again: a text 98 wide asks for 100, a
// later one 60 wide for 62.
void AmountBox::setAmount(const QString& amount) {
    if (amount_->text() != amount) {
        amount_->setText(amount);
        amount_->setMinimumWidth(amount_->fontMetrics().horizontalAdvance(amount) + 2);
    }
}

QString AmountBox::amount() const { return amount_->text(); }

void AmountBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Brand::tint(color_, 0.14), 1));
    painter.setBrush(Brand::tint(color_, 0.07));
    // A pen 1 wide is centred on its path. The inset of half a pixel puts the border on whole
    // pixels inside the widget; on the bare rect, half of it would fall outside and be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---------------------------------------------------------------------------------------------

FoldingSection::FoldingSection(const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent), header_(new QToolButton(this)), body_(body) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    header_->setText(title);
    header_->setAccessibleName(title);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setFont(Brand::font(14, QFont::DemiBold));
    header_->setMinimumHeight(TextScale::pixels(40));
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setStyleSheet(QStringLiteral("QToolButton { border: none; text-align: left; color: %1; padding: 0 4px; }")
                               .arg(BrandColors::textPrimary().name()));
    layout->addWidget(header_);
    // The section takes the body over from whatever parent it was built under, and from then on
    // deletes it with itself.
    body_->setParent(this);
    layout->addWidget(body_);
    // onToggled is looked up at the click, so it may be set after construction. It reports clicks
    // alone: a call of setOpen() from code does not trigger it.
    connect(header_, &QToolButton::clicked, this, [this] {
        setOpen(!open_);
        if (onToggled) {
            onToggled(open_);
        }
    });
    // setOpen() returns early when the state does not change. Starting from true makes the call
    // below do its work, which hides the body and sets the first icon; with open_ still false it
    // would do neither.
    open_ = true;
    setOpen(false);
}

void FoldingSection::setOpen(bool open) {
    if (open == open_) {
        return;
    }
    open_ = open;
    body_->setVisible(open);
    header_->setIcon(BrandIcons::icon(open ? kExpandLess : kExpandMore, BrandColors::icon(), TextScale::pixels(20)));
}

// ---------------------------------------------------------------------------------------------

CollectionActions::CollectionActions(CollectionViewModel* viewModel, CollectAction collect, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), collect_(std::move(collect)) {
    setObjectName(QStringLiteral("collection-actions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // A tap read runs.
    tapping_ = column(this, 10);
    columnOf(tapping_)->addWidget(new Note(kTappingNote, false, tapping_));
    stopTap_ = fullWidthButton(kStopTap, KitIcons::kClose, ActionStyle::secondary, tapping_);
    stopTap_->setObjectName(QStringLiteral("collection-stop-tap"));
    // The view model is held weakly and may be gone by the time of the press. cancelTap() gives a
    // task that this plain callback cannot await, hence runDetached().
    stopTap_->setOnPressed([this] {
        if (viewModel_) {
            runDetached("collection tap cancel", viewModel_->cancelTap());
        }
    });
    columnOf(tapping_)->addWidget(stopTap_);
    layout->addWidget(tapping_);

    // Busy otherwise.
    busy_ = new QWidget(this);
    auto* busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 4, 0, 4);
    busyRow->setSpacing(10);
    auto* spinner = new ActionButton(ActionButtonSpec{QString(), {}, 0, ActionStyle::neutral, true, false}, busy_);
    spinner->setFixedWidth(TextScale::pixels(46));
    // Keeps the spinner out of the Tab order and out of focusFirstButton(), which would otherwise
    // find it as an ActionButton inside busy_.
    spinner->setFocusPolicy(Qt::NoFocus);
    busyRow->addWidget(spinner, 0, Qt::AlignVCenter);
    auto* busyText = Brand::label(kVerifying, 14, QFont::Medium, BrandColors::textSecondary(), busy_);
    busyText->setWordWrap(true);
    busyRow->addWidget(busyText, 1, Qt::AlignVCenter);
    layout->addWidget(busy_);

    // The collection buttons.
    buttons_ = column(this, 8);
    // Created without text; sync() fills it from the view model's tap error and hides it when
    // there is none.
    tapError_ = new Note(QString(), true, buttons_);
    tapError_->setObjectName(QStringLiteral("collection-tap-error"));
    columnOf(buttons_)->addWidget(tapError_);
    tap_ = fullWidthButton(kTap, kContactlessGlyph, ActionStyle::primary, buttons_);
    tap_->setObjectName(QStringLiteral("collection-tap"));
    // Marks a button that starts a collection. focusFirstButton() passes over marked buttons, so a
    // stray Enter after a change of focus does not start one.
    setDecides(tap_);
    tap_->setOnPressed([this] { collect_(CollectionChannel::kAlipayTap); });
    columnOf(buttons_)->addWidget(tap_);
    scan_ = fullWidthButton(kScanPayCode, KitIcons::kQrCodeScanner, ActionStyle::primary, buttons_);
    scan_->setObjectName(QStringLiteral("collection-scan-pay-code"));
    setDecides(scan_);
    // No channel means that the pay code decides: CollectionPage::collect() then asks for a scan
    // before the confirmation.
    scan_->setOnPressed([this] { collect_(std::nullopt); });
    columnOf(buttons_)->addWidget(scan_);
    tapHint_ = Brand::label(kTapUnconfigured, 12, QFont::Normal, BrandColors::textSecondary(), buttons_);
    tapHint_->setObjectName(QStringLiteral("collection-tap-hint"));
    tapHint_->setWordWrap(true);
    columnOf(buttons_)->addWidget(tapHint_);
    QWidget* moreBody = column(buttons_, 0);
    fubei_ = fullWidthButton(kFubei, KitIcons::kQrCodeScanner, ActionStyle::secondary, moreBody);
    fubei_->setObjectName(QStringLiteral("collection-fubei"));
    setDecides(fubei_);
    // This channel also has CollectionPage::collect() ask for a pay code first, whereas the tap
    // and the two QR channels go straight to the confirmation.
    fubei_->setOnPressed([this] { collect_(CollectionChannel::kFubeiCode); });
    columnOf(moreBody)->addWidget(fubei_);
    // moreBody is built under buttons_, then taken over by the section, which starts folded.
    more_ = new FoldingSection(kMoreChannels, moreBody, buttons_);
    more_->setObjectName(QStringLiteral("collection-more-channels"));
    columnOf(buttons_)->addWidget(more_);
    qrRow_ = new QWidget(buttons_);
    auto* qrLayout = new QHBoxLayout(qrRow_);
    qrLayout->setContentsMargins(0, 0, 0, 0);
    qrLayout->setSpacing(16);
    qrLayout->addStretch(1);
    wechatQr_ = new TextButton(kWechatQr, [this] { collect_(CollectionChannel::kWechatQr); }, qrRow_);
    wechatQr_->setObjectName(QStringLiteral("collection-wechat-qr"));
    setDecides(wechatQr_);
    qrLayout->addWidget(wechatQr_);
    alipayQr_ = new TextButton(kAlipayQr, [this] { collect_(CollectionChannel::kAlipayQr); }, qrRow_);
    alipayQr_->setObjectName(QStringLiteral("collection-alipay-qr"));
    setDecides(alipayQr_);
    qrLayout->addWidget(alipayQr_);
    qrLayout->addStretch(1);
    columnOf(buttons_)->addWidget(qrRow_);
    noChannel_ = new Note(kNoChannel, true, buttons_);
    columnOf(buttons_)->addWidget(noChannel_);
    layout->addWidget(buttons_);

    // Not collectable now, and not complete.
    checkFirst_ = new Note(kCheckFirst, true, this);
    checkFirst_->setObjectName(QStringLiteral("collection-check-first"));
    layout->addWidget(checkFirst_);

    // Complete.
    complete_ = column(this, 10);
    complete_->setObjectName(QStringLiteral("collection-complete"));
    columnOf(complete_)->addWidget(new Note(kComplete, false, complete_));
    reprint_ = fullWidthButton(kReprint, kPrintGlyph, ActionStyle::secondary, complete_);
    reprint_->setObjectName(QStringLiteral("collection-reprint"));
    // setReprint() runs after construction, so the action is looked up at the press and may be
    // empty.
    reprint_->setOnPressed([this] {
        if (reprintAction_) {
            reprintAction_();
        }
    });
    columnOf(complete_)->addWidget(reprint_);
    layout->addWidget(complete_);

    // Has to stay last: sync() touches the groups and buttons created above, and their pointers
    // have no value before that.
    sync();
}

// Syncs at once so that the button appears on a complete order without waiting for the next
// change. An empty reprint hides it. A later change in what busy() answers shows after another
// sync().
void CollectionActions::setReprint(std::function<void()> reprint, std::function<bool()> busy) {
    reprintAction_ = std::move(reprint);
    reprintBusy_ = std::move(busy);
    sync();
}

// The first match wins, so the order of the tests matters: a view model that is both tapping and
// busy shows the tapping group with its stop button, and the completion note appears only when no
// further collection can be submitted.
void CollectionActions::sync() {
    // Where the focus was: in the column, it stays in the column.
    const QWidget* focused = QApplication::focusWidget();
    // Read before any visibility changes, since hiding a focused widget makes Qt move or drop the
    // focus. isAncestorOf() is false for the widget itself, hence the separate test.
    const bool hadFocus = focused && (focused == this || isAncestorOf(focused));
    const CollectionViewModel* vm = viewModel_.data();
    const CashierOrderPtr order = vm ? vm->order() : nullptr;
    // Covers a destroyed view model as well as one without an order; the branches below may then
    // use both unchecked.
    if (!order) {
        shown_ = Shown::nothing;
    } else if (vm->tapping()) {
        shown_ = Shown::tapping;
    } else if (vm->busy()) {
        shown_ = Shown::busy;
    } else if (vm->canSubmit()) {
        shown_ = Shown::buttons;
    } else if (!order->isComplete()) {
        shown_ = Shown::checkFirst;
    } else {
        shown_ = Shown::complete;
    }
    setVisible(shown_ != Shown::nothing);
    tapping_->setVisible(shown_ == Shown::tapping);
    busy_->setVisible(shown_ == Shown::busy);
    buttons_->setVisible(shown_ == Shown::buttons);
    checkFirst_->setVisible(shown_ == Shown::checkFirst);
    complete_->setVisible(shown_ == Shown::complete);

    // The parts of a hidden group keep their last state and are brought up to date when the group
    // is next shown. As an example, an order offering just kAlipayCode, with no tap configured and
    // no tap error, shows the scan button as primary and the hint below it, and nothing else.
    if (shown_ == Shown::buttons) {
        const QStringList& channels = order->channels;
        const bool canTap = vm->canTap();
        const bool offersCode = channels.contains(CollectionChannel::kWechatCode) ||
                                channels.contains(CollectionChannel::kAlipayCode);
        tapError_->setVisible(vm->tapError().has_value());
        tapError_->setText(vm->tapError().value_or(QString()));
        tap_->setVisible(canTap);
        scan_->setVisible(offersCode);
        // With a tap on offer the scan button steps back, so that one button stands out as
        // primary.
        scan_->setActionStyle(canTap ? ActionStyle::secondary : ActionStyle::primary);
        tapHint_->setVisible(!vm->tapConfigured() && channels.contains(CollectionChannel::kAlipayCode));
        more_->setVisible(channels.contains(CollectionChannel::kFubeiCode));
        const bool wechatQr = channels.contains(CollectionChannel::kWechatQr);
        const bool alipayQr = channels.contains(CollectionChannel::kAlipayQr);
        qrRow_->setVisible(wechatQr || alipayQr);
        wechatQr_->setVisible(wechatQr);
        alipayQr_->setVisible(alipayQr);
        noChannel_->setVisible(channels.isEmpty());
    }
    if (shown_ == Shown::complete) {
        reprint_->setVisible(bool(reprintAction_));
        // Without a busy function the button stays enabled.
        reprint_->setEnabled(!(reprintBusy_ && reprintBusy_()));
    }
    if (hadFocus) {
        // A part gone with the focus: on to the column's next button, when one does not collect;
        // else the page's focus scope places it.
        QWidget* now = QApplication::focusWidget();
        // Qt may already have passed the focus on by itself. That choice stands if it landed on a
        // usable widget inside the column; a focus that left the column, rests on the column
        // itself, or sits on a button just disabled is placed again.
        const bool kept = now && now != this && isAncestorOf(now) && now->isVisible() && now->isEnabled();
        if (!kept) {
            focusFirstButton();
        }
    }
}

// Walks the shown parts from top to bottom and stops at the first fit. Among the collection
// buttons it finds none, as tap_, scan_ and fubei_ are all marked by setDecides(); while tapping
// it takes stopTap_, and on a complete order reprint_, if shown and enabled.
bool CollectionActions::focusFirstButton() {
    // The column's action buttons (a section's fold is no action).
    for (QWidget* part : shownParts()) {
        // findChildren() searches below the part but leaves out the part itself, so a part that is
        // a button is put in front.
        QList<ActionButton*> buttons = part->findChildren<ActionButton*>();
        if (auto* button = qobject_cast<ActionButton*>(part)) {
            buttons.prepend(button);
        }
        for (ActionButton* button : std::as_const(buttons)) {
            // isVisible() also depends on the ancestors, so no button qualifies while the page is
            // off screen.
            if (button->isVisible() && button->isEnabled() && !decides(button) &&
                (button->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
                button->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return false;
}

QList<QWidget*> CollectionActions::shownParts() const {
    // Each group of the column (tapping, busy, the buttons, ...) by the parts of its own column.
    QList<QWidget*> parts;
    for (int i = 0; i < layout()->count(); ++i) {
        QWidget* group = layout()->itemAt(i)->widget();
        // isHidden() asks for the widget's own state, so a group set visible counts even before
        // its window is shown.
        if (!group || group->isHidden()) {
            continue;
        }
        // A group without a vertical box layout, such as busy_ with its horizontal row, counts as
        // one part instead of being split.
        auto* column = qobject_cast<QVBoxLayout*>(group->layout());
        if (!column) {
            parts.append(group);
            continue;
        }
        for (int j = 0; j < column->count(); ++j) {
            // Items that hold no widget, such as spacers or nested layouts, give null here and are
            // skipped.
            if (QWidget* part = column->itemAt(j)->widget(); part && !part->isHidden()) {
                parts.append(part);
            }
        }
    }
    return parts;
}

// Works from shown_, so it describes the column as of the last sync(). The texts follow the order
// in which the parts were added to the layout, and a part added there needs a matching line here.
QStringList CollectionActions::shownTexts() const {
    QStringList texts;
    const auto add = [&texts](const QWidget* widget, const QString& text) {
        if (!widget->isHidden()) {
            texts << text;
        }
    };
    switch (shown_) {
    case Shown::nothing:
        break;
    case Shown::tapping:
        texts << kTappingNote << kStopTap;
        break;
    case Shown::busy:
        texts << kVerifying;
        break;
    case Shown::buttons:
        add(tapError_, tapError_->text());
        add(tap_, kTap);
        add(scan_, kScanPayCode);
        add(tapHint_, kTapUnconfigured);
        // The section is listed by its title, folded or open; the button inside it is not listed.
        add(more_, kMoreChannels);
        if (!qrRow_->isHidden()) {
            add(wechatQr_, kWechatQr);
            add(alipayQr_, kAlipayQr);
        }
        add(noChannel_, kNoChannel);
        break;
    case Shown::checkFirst:
        texts << kCheckFirst;
        break;
    case Shown::complete:
        texts << kComplete;
        add(reprint_, kReprint);
        break;
    }
    return texts;
}

// ---------------------------------------------------------------------------------------------

QScrollArea* scrollArea(QWidget* parent, const QString& name) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // Fits the content to the viewport's width. With the horizontal bar switched off, wider
    // content would be cut off without a way to scroll to it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    // Lets the page's own background show through behind the content.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QLabel* selectableLabel(qreal pixelSize, QWidget* parent) {
    auto* label = Brand::label(QString(), pixelSize, QFont::Normal, BrandColors::textSecondary(), parent);
    // Keyboard selection comes on top of the mouse, unlike the amount in AmountBox, which takes
    // the mouse alone.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

QLineEdit* orderEdit(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // The placeholder differs by caller and vanishes on typing, so a screen reader gets a fixed
    // name instead.
    field->setAccessibleName(kFieldLabel);
    field->setPlaceholderText(placeholder);
    field->setFont(Brand::font(15));
    field->setMinimumHeight(TextScale::pixels(kFieldHeight));
    // An ID is no prose: the hints ask an on-screen keyboard not to complete or capitalise what is
    // typed.
    field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    return field;
}

// The side is used as given, without text scaling; a caller that wants it scaled does so
// beforehand.
QrCodeView* makeQrView(int side, QWidget* parent) {
    auto* view = new QrCodeView(parent);
    view->setObjectName(QStringLiteral("collection-qr"));
    view->setQuietModules(2);
    view->setFixedSize(side, side);
    return view;
}

// Any order that is not complete gets the amber, whatever its state.
QColor statusColor(const CashierOrder& order) { return order.isComplete() ? KitColors::success() : KitColors::amber(); }

} // namespace collection_detail
