/*
 * Builds the amount and quantity widgets of a cart and checkout. AmountText is the base of the two
 * amount panels: it shows the text whole when it fits and otherwise turns into a strip that
 * scrolls sideways, with an icon and a tooltip as hints. CartAmountRow and CheckoutAmount pair it
 * with a label in a row that can put the amount below, and they set its font and colour through
 * setColor(). QuantityStepper only displays a number and forwards presses; its owner must call
 * setQuantity() to change what is shown.
 */
#include "presentation/shared/kit/checkout_ui.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/text_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>
#include <QWheelEvent>

// Appended to the amount in the tooltip while it overflows; it tells the user to swipe left or
// right to see the full amount.
const QString AmountText::kScrollHint = QStringLiteral(" · 左右滑动查看完整金额");
const QString QuantityStepper::kQuantityPrefix = QStringLiteral("数量 ");

namespace {
constexpr int kSwapIcon = 16;
constexpr int kSwapGap = 4;
} // namespace

// ---------------------------------------------------------------------------------------------
// AmountText

AmountText::AmountText(const QString& text, TextStyle style, QWidget* parent)
    : QWidget(parent), text_(text), style_(std::move(style)) {
    // No layout: the strip and the icon are placed by hand on the widget's final width, so that
    // nothing decides on a width that is about to change.
    strip_ = new QScrollArea(this);
    strip_->setObjectName(QStringLiteral("amount-strip"));
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label keeps its own width instead of being fitted to the viewport; that difference is
    // what makes the strip scrollable.
    strip_->setWidgetResizable(false);
    strip_->viewport()->setAutoFillBackground(false);
    strip_->setAutoFillBackground(false);
    strip_->setFocusPolicy(Qt::NoFocus);
    label_ = new QLabel;
    // Keeps characters such as "<" from being read as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(false);
    label_->setAutoFillBackground(false);
    label_->setObjectName(QStringLiteral("amount-text"));
    // The scroll area takes ownership of the label.
    strip_->setWidget(label_);
    label_->setAutoFillBackground(false); // setWidget turns it on
    // The wheel is caught at the viewport, before the scroll area handles it.
    strip_->viewport()->installEventFilter(this);
    // A style sheet applied again (the amount moved to another parent) resets the label's font.
    label_->installEventFilter(this);
    // Lets the strip be dragged sideways with the left mouse button.
    QScroller::grabGesture(strip_->viewport(), QScroller::LeftMouseButtonGesture);
    swap_ = new QLabel(this);
    swap_->setObjectName(QStringLiteral("amount-swap"));
    swap_->setFixedSize(kSwapIcon, kSwapIcon);
    swap_->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    refresh();
}

void AmountText::setText(const QString& text) {
    if (text_ == text) {
        return;
    }
    text_ = text;
    refresh();
}

void AmountText::setStyle(TextStyle style) {
    style_ = std::move(style);
    refresh();
}

QString AmountText::shownText() const {
    return label_->text();
}

QWidget* AmountText::swapIcon() const {
    return swap_;
}

// Starts from the widget's inherited font and overrides only what the style sets, with the pixel
// size passed through TextScale. Measuring and drawing both use this font, so the overflow
// decision matches what is shown.
QFont AmountText::amountFont() const {
    QFont merged = font();
    if (style_.pixelSize) {
        merged.setPixelSize(TextScale::pixels(*style_.pixelSize));
    }
    if (style_.weight) {
        merged.setWeight(*style_.weight);
    }
    return merged;
}

// The 2 spare pixels are part of the label's width and of the overflow test alike, so text that
// exactly fills the widget already counts as too wide.
int AmountText::naturalWidth() const {
    return QFontMetrics(amountFont()).horizontalAdvance(text_) + 2;
}

QSize AmountText::sizeHint() const {
    return {naturalWidth(), QFontMetrics(amountFont()).height()};
}

// Asks for no more than a short amount plus the icon and its gap, so a layout may squeeze a long
// amount, which then scrolls. An amount shorter than that asks only for its own width.
QSize AmountText::minimumSizeHint() const {
    const QFontMetrics metrics(amountFont());
    const int least = metrics.horizontalAdvance(QStringLiteral("¥0.00")) + kSwapIcon + kSwapGap;
    return {qMin(naturalWidth(), least), metrics.height()};
}

void AmountText::refresh() {
    // Setting the label's font below sends a FontChange to eventFilter(), which could otherwise
    // start another refresh from inside this one.
    if (refreshing_) {
        return;
    }
    refreshing_ = true;
    const QFont amount = amountFont();
    label_->setFont(amount);
    // Without a colour in the style the palette decides, which is why changeEvent() also refreshes
    // on a palette change.
    const QColor color = style_.color ? *style_.color : palette().color(QPalette::WindowText);
    Brand::setTextColor(label_, color);
    label_->setText(text_);
    label_->setAccessibleName(text_);
    // Must follow the new font and text, since the scroll area does not resize the label itself.
    label_->resize(naturalWidth(), QFontMetrics(amount).height());
    refreshing_ = false;
    // May resize this widget, which places the strip again; placed here too for the new text.
    setFixedHeight(QFontMetrics(amount).height());
    place();
    updateGeometry();
}

void AmountText::place() {
    // Decided on the width the widget has now, every time it or the text changes: an amount that
    // fits stands whole in the full width; only a wider one scrolls, its strip ending before the
    // swap icon so that the icon never covers a digit.
    const int width = this->width();
    // A width of 0, as before a first layout, does not count as overflow. For an amount 150 wide
    // in a widget 120 wide, the strip gets 120 - 16 - 4 = 100 and the icon stands at 104.
    const bool overflow = width > 0 && naturalWidth() > width;
    const int stripWidth = overflow ? qMax(0, width - kSwapIcon - kSwapGap) : width;
    strip_->setGeometry(0, 0, stripWidth, height());
    swap_->move(width - kSwapIcon, (height() - kSwapIcon) / 2);
    // The icon is drawn when overflow begins or when none exists yet; further resizes while
    // overflowing reuse it.
    if (overflow && (!overflows_ || swap_->pixmap().isNull())) {
        swap_->setPixmap(BrandIcons::pixmap(KitIcons::kSwapHoriz, KitColors::textMuted(), kSwapIcon, devicePixelRatioF()));
    }
    swap_->setVisible(overflow);
    overflows_ = overflow;
    // Returns to the start, so an amount that was scrolled and now fits is not left shifted.
    if (!overflow) {
        strip_->horizontalScrollBar()->setValue(0);
    }
    setToolTip(overflow ? text_ + kScrollHint : QString());
}

void AmountText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// The inherited font and palette feed amountFont() and the fallback colour, so a change in either
// means measuring and colouring again.
void AmountText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        refresh();
    }
}

bool AmountText::eventFilter(QObject* watched, QEvent* event) {
    // Acts only when the label's font differs from the wanted one, so a change that already
    // matches causes no further work. Returning false lets the label process the event as well.
    if (watched == label_ && event->type() == QEvent::FontChange && !refreshing_ && label_->font() != amountFont()) {
        refresh();
        return false;
    }
    if (watched == strip_->viewport() && event->type() == QEvent::Wheel) {
        // A plain wheel scrolls the strip sideways.
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // A horizontal delta wins over a vertical one. A usual notch of 120 moves the strip 30
        // pixels; the minus sign makes wheel down go towards the end of the amount, and the bar
        // holds the value within its range.
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar* bar = strip_->horizontalScrollBar();
        bar->setValue(bar->value() - step / 4);
        // Consumes the event, so the scroll area does not handle the same wheel turn again.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// QuantityStepper

QuantityStepper::QuantityStepper(int quantity, std::function<void()> onMinus, std::function<void()> onPlus,
                                 const QString& minusTooltip, const QString& plusTooltip, const QString& minusKey,
                                 const QString& plusKey, QWidget* parent)
    : QWidget(parent), quantity_(quantity) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The callbacks go to the buttons and do not touch quantity_; a press changes the number only
    // if the owner answers with setQuantity().
    minus_ = new IconButton(KitIcons::kRemove, minusTooltip, std::move(onMinus), this);
    minus_->setObjectName(minusKey);
    minus_->setFramed(true);
    plus_ = new IconButton(KitIcons::kAdd, plusTooltip, std::move(onPlus), this);
    plus_->setObjectName(plusKey);
    plus_->setFramed(true);
    // Each step changes the cart and its amount: the program never gives them the focus.
    setDecides(minus_);
    setDecides(plus_);
    label_ = Brand::label(QString(), 16, QFont::Bold, BrandColors::textPrimary(), this);
    label_->setAlignment(Qt::AlignCenter);
    // Reserves room for three digits, so the buttons stay put when 9 becomes 10 or 99 becomes 100.
    // A longer number widens the label.
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8);
    row->addWidget(minus_);
    row->addWidget(label_);
    row->addWidget(plus_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setQuantity(quantity);
}

// Shows whatever number it is given, without limits; a permitted range is up to the caller. The
// accessible name carries the prefix, as in "数量 3", because a bare number says little when read
// aloud.
void QuantityStepper::setQuantity(int quantity) {
    quantity_ = quantity;
    label_->setText(QString::number(quantity));
    label_->setAccessibleName(kQuantityPrefix + QString::number(quantity));
}

void QuantityStepper::setOnMinus(std::function<void()> onMinus) {
    minus_->setOnPressed(std::move(onMinus));
}

void QuantityStepper::setOnPlus(std::function<void()> onPlus) {
    plus_->setOnPressed(std::move(onPlus));
}

// ---------------------------------------------------------------------------------------------
// CartAmountRow

CartAmountRow::CartAmountRow(const QString& label, const QString& amount, const QColor& color, QWidget* parent)
    : QWidget(parent) {
    label_ = new WrappedLabel(label, 13, QFont::Normal, BrandColors::textSecondary(), this);
    amount_ = new AmountText(amount, TextStyle{}, this);
    layout_ = new EndsRowLayout(this, 12, 2);
    layout_->setLeading(label_);
    layout_->setTrailing(amount_);
    layout_->setStackedTrailingAlignment(Qt::AlignRight);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width, because the label can wrap and the amount can move below
    // it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Gives the amount its size and weight too; until this call it has only the empty style from
    // its construction.
    setColor(color);
}

void CartAmountRow::setLabel(const QString& label) {
    label_->setText(label);
    // Makes the layout measure again, since the new text may change whether both ends fit on one
    // line.
    layout_->invalidate();
}

void CartAmountRow::setAmount(const QString& amount) {
    amount_->setText(amount);
    layout_->invalidate();
}

void CartAmountRow::setColor(const QColor& color) {
    amount_->setStyle(TextStyle{.pixelSize = 15, .weight = QFont::Bold, .color = color});
}

// Works from the current width, so the answer is meaningful only once the row has been laid out.
bool CartAmountRow::amountBelow() const {
    return !layout_->fitsOneLine(width());
}

// ---------------------------------------------------------------------------------------------
// CheckoutAmount

CheckoutAmount::CheckoutAmount(const QString& label, const QString& amount, const QString& note, const QColor& color,
                               QWidget* parent)
    : QWidget(parent), color_(color) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);
    // The label and amount need a widget of their own to carry the ends layout; the column stacks
    // that widget above the note.
    auto* line = new QWidget(this);
    auto* ends = new EndsRowLayout(line, 12, 2);
    label_ = new WrappedLabel(label, 14, QFont::Bold, BrandColors::textPrimary(), line);
    amount_ = new AmountText(amount, TextStyle{}, line);
    ends->setLeading(label_);
    ends->setTrailing(amount_);
    ends->setStackedTrailingAlignment(Qt::AlignRight);
    QSizePolicy linePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    linePolicy.setHeightForWidth(true);
    line->setSizePolicy(linePolicy);
    column->addWidget(line);
    note_ = new WrappedLabel(note, 12, QFont::Normal, BrandColors::textSecondary(), this);
    // A hidden note takes neither height nor spacing in the column, so an empty one leaves no gap
    // under the amount.
    note_->setVisible(!note.isEmpty());
    column->addWidget(note_);
    setColor(color);
}

void CheckoutAmount::setLabel(const QString& label) {
    label_->setText(label);
}

void CheckoutAmount::setAmount(const QString& amount) {
    amount_->setText(amount);
}

void CheckoutAmount::setNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

// One colour drives both the amount's text and the panel behind it. The text follows through the
// style, while the panel is painted by hand and needs update().
void CheckoutAmount::setColor(const QColor& color) {
    color_ = color;
    amount_->setStyle(TextStyle{.pixelSize = 28, .weight = QFont::Black, .color = color});
    update();
}

void CheckoutAmount::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Brand::tint(color_, 0.14), 1));
    painter.setBrush(Brand::tint(color_, 0.07));
    // The half-pixel inset centres the 1-pixel border on pixels, so it stays sharp and is not cut
    // off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
