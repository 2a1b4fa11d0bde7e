/*
 * A push button that shows its label on one line or, when narrow, on two, with an optional icon or
 * a spinner in the icon's place. Its state lives in spec_: the setters change it and call
 * refresh(), which carries it over to the Qt button, runs or stops the spinner and asks for a new
 * layout and paint. Measuring and painting both break the label through linesFor(), so the height
 * the layout reserves fits the lines that are drawn. Clicks arrive through Qt's clicked signal and
 * end in the spec's handler.
 */
#include "presentation/shared/kit/action_button.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

namespace {
// In logical pixels, shared by the size calculations and paintEvent(): the space reserved and the
// space used must come from the same values.
constexpr int kButtonPadX = 18;
constexpr int kButtonPadY = 10;
constexpr int kButtonIcon = 18;
constexpr int kButtonGap = 8;
} // namespace

ActionButton::ActionButton(ActionButtonSpec spec, QWidget* parent) : QAbstractButton(parent), spec_(std::move(spec)) {
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(KitFonts::strong());
    connect(this, &QAbstractButton::clicked, this, [this] {
        // refresh() disables the button in both cases, but setEnabled() is open to callers too;
        // calling an empty std::function would throw.
        if (spec_.loading || !spec_.onPressed) {
            return;
        }
        const auto handler = spec_.onPressed; // the handler may replace the spec
        handler();
    });
    refresh();
}

// Designated initialisers must follow the order of the struct's fields. Those not named here keep
// the defaults of ActionButtonSpec.
ActionButton::ActionButton(const QString& label, std::function<void()> onPressed, ActionStyle style, QWidget* parent)
    : ActionButton(ActionButtonSpec{.label = label, .onPressed = std::move(onPressed), .style = style}, parent) {}

// Replaces the whole spec, loading and expand included: nothing carries over from the old one.
void ActionButton::setSpec(ActionButtonSpec spec) {
    spec_ = std::move(spec);
    refresh();
}

void ActionButton::setLabel(const QString& label) {
    spec_.label = label;
    refresh();
}

void ActionButton::setOnPressed(std::function<void()> onPressed) {
    spec_.onPressed = std::move(onPressed);
    refresh();
}

void ActionButton::setGlyph(char16_t icon) {
    spec_.icon = icon;
    refresh();
}

void ActionButton::setActionStyle(ActionStyle style) {
    spec_.style = style;
    refresh();
}

// Loading also disables the button, and the spinner takes the icon's place, or claims that room if
// there was no icon, which leaves less width for the label.
void ActionButton::setLoading(bool loading) {
    spec_.loading = loading;
    refresh();
}

void ActionButton::setExpand(bool expand) {
    spec_.expand = expand;
    refresh();
}

void ActionButton::refresh() {
    setText(spec_.label);
    setAccessibleName(spec_.label);
    // A button without a handler is disabled. The next refresh() overwrites whatever a caller set
    // through setEnabled().
    setEnabled(!spec_.loading && bool(spec_.onPressed));
    // Maximum lets the button shrink below its size hint but not grow past it. The
    // height-for-width flag makes layouts ask heightForWidth(), which a label wrapped onto two
    // lines depends on.
    QSizePolicy policy(spec_.expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The timer is made on the first loading state and reused after that; the button owns it. At
    // 18 degrees every 30 ms a turn takes 20 ticks, about 600 ms.
    if (spec_.loading && !spinTimer_) {
        spinTimer_ = new QTimer(this);
        spinTimer_->setInterval(30);
        connect(spinTimer_, &QTimer::timeout, this, [this] {
            spinAngle_ = (spinAngle_ + 18) % 360;
            update();
        });
    }
    if (spinTimer_) {
        if (spec_.loading) {
            spinTimer_->start();
        } else {
            spinTimer_->stop();
        }
    }
    updateGeometry();
    update();
}

// A button 200 wide leaves 200 - 36 = 164 for text, or 138 with an icon or spinner (18 + 8 less).
// The floor of 1 keeps the wrapping width positive on very narrow buttons.
int ActionButton::textWidthFor(int buttonWidth) const {
    const bool hasIcon = spec_.icon != 0 || spec_.loading;
    return qMax(1, buttonWidth - 2 * kButtonPadX - (hasIcon ? kButtonIcon + kButtonGap : 0));
}

// Returns at most two lines. An empty label still gives one empty line, so the height calculation
// has a line to count.
QStringList ActionButton::linesFor(int textWidth) const {
    const QFontMetrics metrics(font());
    const QString label = spec_.label;
    if (label.isEmpty() || metrics.horizontalAdvance(label) <= textWidth) {
        return {label};
    }
    QTextLayout layout(label, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The first line as the text wraps; the rest on a second line, cut with an ellipsis.
    QStringList lines;
    int consumed = 0;
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        // The line has no text length until its width is set, so this comes before textStart() and
        // textLength() are read.
        first.setLineWidth(textWidth);
        lines.append(label.mid(first.textStart(), first.textLength()).trimmed());
        // Counted before trimming, so the blank at the break is not carried over to the second
        // line.
        consumed = first.textStart() + first.textLength();
    }
    layout.endLayout();
    const QString rest = label.mid(consumed).trimmed();
    if (!rest.isEmpty()) {
        lines.append(metrics.elidedText(rest, Qt::ElideRight, textWidth));
    }
    return lines;
}

QStringList ActionButton::shownLines() const {
    return linesFor(textWidthFor(width()));
}

// The height follows the current width (one or two lines of label), so the button keeps its own
// height in any row instead of stretching to the row's.
QSize ActionButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const bool hasIcon = spec_.icon != 0 || spec_.loading;
    // The width that holds the label on one line, at least 88: text 20 wide without an icon gives
    // 56 and so 88, text 100 wide with an icon gives 36 + 26 + 100 = 162.
    const int width = qMax(88, 2 * kButtonPadX + (hasIcon ? kButtonIcon + kButtonGap : 0) + metrics.horizontalAdvance(spec_.label));
    // Until the button has been resized or shown, width() is only Qt's default and would wrap the
    // label for no reason, so the preferred width stands in for it.
    const int current = testAttribute(Qt::WA_Resized) || isVisible() ? this->width() : width;
    return {width, heightForWidth(qMax(1, current))};
}

void ActionButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    const int height = heightForWidth(width());
    // A new width can change the number of lines, and the parent layout must then ask again.
    // Comparing with the last height ends the cycle: a layout pass that leaves the height as it
    // was asks for no other.
    if (height != laidOutHeight_) {
        laidOutHeight_ = height;
        updateGeometry();
    }
}

QSize ActionButton::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const bool hasIcon = spec_.icon != 0 || spec_.loading;
    const int width = 2 * kButtonPadX + (hasIcon ? kButtonIcon + kButtonGap : 0) + metrics.horizontalAdvance(QStringLiteral("确认…"));
    // The minimum must not exceed the hint. If the sample text is 60 wide the minimum would be 96,
    // but a short label's hint is 88, so 88 is returned.
    return {qMin(width, sizeHint().width()), kMinHeight};
}

int ActionButton::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
    const int lines = int(linesFor(textWidthFor(width)).size());
    return qMax(qMax(kMinHeight, minimumHeight()), lines * metrics.height() + 2 * kButtonPadY);
}

ActionButton::Colors ActionButton::colors() const {
    const bool hovered = underMouse() && isEnabled();
    const bool down = isDown();
    // refresh() disables a loading button too, but it keeps its style's colours; paintEvent() only
    // dims it.
    const bool disabled = !isEnabled() && !spec_.loading;
    switch (spec_.style) {
    case ActionStyle::primary:
        if (disabled) {
            return {KitColors::disabledFill(), KitColors::disabledFill(), KitColors::textMuted()};
        }
        {
            const QColor fill = down ? KitColors::primaryPressed() : hovered ? BrandColors::primaryDark() : BrandColors::primary();
            return {fill, fill, BrandColors::surface()};
        }
    case ActionStyle::secondary:
        if (disabled) {
            return {KitColors::disabledFill(), KitColors::disabledFill(), KitColors::textMuted()};
        }
        {
            const QColor fill = down ? KitColors::primaryTintHover() : hovered ? KitColors::primaryTintHover() : KitColors::primaryTint();
            return {fill, fill, KitColors::primaryText()};
        }
    case ActionStyle::neutral:
        if (disabled) {
            return {BrandColors::surface(), BrandColors::border(), KitColors::textMuted()};
        }
        return {down ? BrandColors::pressed() : hovered ? KitColors::subtle() : BrandColors::surface(),
                hovered ? KitColors::textMuted() : KitColors::borderStrong(), BrandColors::textPrimary()};
    case ActionStyle::danger:
        if (disabled) {
            return {KitColors::disabledFill(), KitColors::disabledFill(), KitColors::textMuted()};
        }
        {
            const QColor fill = down || hovered ? KitColors::dangerHover() : BrandColors::danger();
            return {fill, fill, BrandColors::surface()};
        }
    }
    // Reached only for a style value that none of the cases names.
    return {BrandColors::primary(), BrandColors::primary(), BrandColors::surface()};
}

void ActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const Colors c = colors();
    if (spec_.loading) {
        painter.setOpacity(0.82);
    }
    // The half-pixel inset centres the 1-pixel border on whole pixels: at width 100 the path runs
    // from 0.5 to 99.5 and the stroke covers 0 to 1 and 99 to 100.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.fill);
    painter.drawRoundedRect(box, kRadius, kRadius);

    const QFontMetrics metrics(font());
    const QStringList lines = shownLines();
    int textWidth = 0;
    for (const QString& line : lines) {
        textWidth = qMax(textWidth, metrics.horizontalAdvance(line));
    }
    const bool hasIcon = spec_.icon != 0 || spec_.loading;
    // The gap counts only when there is text, so an icon alone sits in the centre. At width 200
    // with an icon and text 60 wide, the content is 86 and starts at 57.
    const int contentWidth = (hasIcon ? kButtonIcon + (textWidth > 0 ? kButtonGap : 0) : 0) + textWidth;
    qreal x = qMax<qreal>(kButtonPadX, (width() - contentWidth) / 2.0);
    const qreal centreY = height() / 2.0;

    if (spec_.loading) {
        const QRectF spinner(x + 1, centreY - kButtonIcon / 2.0 + 1, kButtonIcon - 2, kButtonIcon - 2);
        painter.setPen(QPen(c.text, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt's arc angles are in sixteenths of a degree and run counter-clockwise, so the negated
        // start turns the spinner clockwise; the arc leaves a quarter of the circle open.
        painter.drawArc(spinner, -spinAngle_ * 16, 270 * 16);
        x += kButtonIcon + kButtonGap;
    } else if (spec_.icon != 0) {
        BrandIcons::paint(painter, QRectF(x, centreY - kButtonIcon / 2.0, kButtonIcon, kButtonIcon), spec_.icon, c.text, kButtonIcon);
        x += kButtonIcon + kButtonGap;
    }
    painter.setPen(c.text);
    painter.setFont(font());
    const qreal lineHeight = metrics.height();
    qreal y = centreY - lineHeight * lines.size() / 2.0;
    for (const QString& line : lines) {
        const qreal lineWidth = metrics.horizontalAdvance(line);
        // Each line is centred under the widest one: a line of 60 below one of 100 moves in by 20.
        // The extra pixel leaves room beyond the measured width, as drawText clips to its
        // rectangle.
        painter.drawText(QRectF(x + (textWidth - lineWidth) / 2.0, y, lineWidth + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (showsFocusRing()) {
        // Undoes the dimming of the loading state, so that the ring is drawn at full strength.
        painter.setOpacity(1.0);
        Brand::paintFocusRing(painter, QRectF(rect()), kRadius);
        if (spec_.style == ActionStyle::primary || spec_.style == ActionStyle::danger) {
            // The blue ring hardly shows on a filled button: a white one inside it does.
            painter.setPen(QPen(BrandColors::surface(), 2));
            painter.setBrush(Qt::NoBrush);
            // Inset by 4 with a 2-pixel pen, this ring covers pixels 3 to 5 from the edge, one
            // clear of the blue ring's 0 to 2. The radius shrinks by the same 4 to keep the
            // corners concentric.
            painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), kRadius - 4, kRadius - 4);
        }
    }
}

bool ActionButton::showsFocusRing() const {
    return Brand::showsFocusRing(this);
}

bool ActionButton::event(QEvent* event) {
    // The hover events arrive because the constructor sets WA_Hover. A new font also changes the
    // label's measurements, so the layout is told as well.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave || event->type() == QEvent::FontChange) {
        update();
        if (event->type() == QEvent::FontChange) {
            updateGeometry();
        }
    }
    return QAbstractButton::event(event);
}

void ActionButton::keyPressEvent(QKeyEvent* event) {
    // Keys that pressOnEnter() does not take go to the base class, which handles the space bar.
    if (!pressOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}
