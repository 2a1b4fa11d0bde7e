/*
 * Supplies the pieces the appointment page is put together from: filter chips, a flat glyph
 * button, loading indicators, the row of one appointment, and the layout of the action buttons.
 * The button and the row each hold a callback and run a local copy of it when clicked; they paint
 * themselves from their current hover, press and focus state. The loading base class owns a timer
 * that advances a frame number, and the bar derives the position of its stripe from that number.
 * The button layout measures and positions in one routine, so that both give the same result.
 */
#include "presentation/reception/views/appointment_workbench_parts.h"

#include "domain/entities/hospital_appointment.h"
#include "presentation/reception/views/appointment_workbench_texts.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/opening_focus.h"
#include "presentation/shared/kit/side_scroll_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace appointment_workbench {

namespace {

// The outline is pulled in by 1 on each side because a pen 2 wide is drawn half outside its path;
// without that the widget's edge would cut the ring. Saving and restoring the painter leaves the
// caller's pen and brush as they were.
void paintFocus(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Brand::tint(BrandColors::primary(), 0.45), 2));
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

// Qt sets this window attribute when focus moves by keyboard, so a button that merely got the
// focus from a mouse click draws no ring.
bool showsFocus(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// Both sizeHint() and paintEvent() count with these two, so the measured width has room for what
// is drawn.
constexpr int kGlyphSize = 20;
constexpr int kGlyphGap = 6;

} // namespace

QColor statusColor(const QString& status) {
    return status == QLatin1String("CHECKED_IN") ? KitColors::success() : BrandColors::primary();
}

QString statusChipLabel(const QString& key) {
    return key == QLatin1String("ALL") ? QStringLiteral("全部") : hospitalAppointmentStatusLabel(key);
}

StatusChips statusChips(const QString& prefix, std::span<const char* const> keys,
                        std::function<void(const QString&)> onPick, QWidget* parent) {
    StatusChips made{};
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const char* chipKey : keys) {
        const QString key = QString::fromLatin1(chipKey);
        // The chip's own on/off value is ignored: a press only reports the key. Which chip looks
        // selected is left to the caller, which can read it from "statusKey". The key and the
        // callback are captured by value, so neither depends on the caller's arguments afterwards.
        auto* chip = new SelectionChip(statusChipLabel(key), false, [onPick, key](bool) { onPick(key); });
        chip->setObjectName(prefix + QStringLiteral("-chip-") + key);
        chip->setProperty("statusKey", key);
        row->addWidget(chip);
        made.chips.append(chip);
    }
    row->addStretch(1);
    made.area = new SideScrollRow(box, BrandColors::surface(), prefix + QStringLiteral("-chips"), parent);
    // The height is read once all chips are in the row, as the hint of the box depends on them.
    made.area->setFixedHeight(box->sizeHint().height());
    return made;
}

// ---------------------------------------------------------------------------------------------

GlyphTextButton::GlyphTextButton(char16_t glyph, const QString& label, std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), onPressed_(std::move(onPressed)) {
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(label);
    setFont(Brand::font(14, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            // The handler may lead to this button being deleted, and onPressed_ with it. The copy
            // on the stack keeps the running function alive until it returns, and nothing of the
            // button is touched after the call.
            const auto handler = onPressed_;
            handler();
        }
    });
}

// A label 70 wide gives 70 + 20 + 6 + 24 = 120, the 24 being the room at both sides together. The
// height is no less than an icon button's, so the two line up in a toolbar.
QSize GlyphTextButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + kGlyphSize + kGlyphGap + 24,
            qMax(IconButton::kSize, metrics.height() + 16)};
}

void GlyphTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect()).adjusted(1, 2, -1, -2);
    if (isEnabled() && (isDown() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? KitColors::primaryTint() : BrandColors::primarySoft());
        painter.drawRoundedRect(box, 10, 10);
    }
    const QColor color = isEnabled() ? KitColors::primaryText() : KitColors::textMuted();
    const QFontMetrics metrics(font());
    const int contentWidth = kGlyphSize + kGlyphGap + metrics.horizontalAdvance(text());
    // Glyph, gap and label are centred as one block: at a width of 120 with a label of 70 the
    // block is 96 wide, so the glyph starts at 12 and the label at 38.
    const qreal left = (width() - contentWidth) / 2.0;
    BrandIcons::paint(painter, QRectF(left, 0, kGlyphSize, height()), glyph_, color, kGlyphSize);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRectF(left + kGlyphSize + kGlyphGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    if (showsFocus(this)) {
        paintFocus(painter, box, 10);
    }
}

// ---------------------------------------------------------------------------------------------

LoadingAnimation::LoadingAnimation(int steps, QWidget* parent)
    : QWidget(parent), timer_(new QTimer(this)), steps_(steps) {
    setAccessibleName(WorkbenchText::kLoading);
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
        // With 120 steps, frame 119 is followed by 0. `steps` must be at least 1, since the
        // remainder by zero is undefined.
        frame_ = (frame_ + 1) % steps_;
        update();
    });
}

// The timer runs only between showing and hiding, so a hidden indicator costs no repaints. The
// frame is kept, and the motion resumes where it stopped.
void LoadingAnimation::showEvent(QShowEvent*) { timer_->start(); }
void LoadingAnimation::hideEvent(QHideEvent*) { timer_->stop(); }

// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------

LoadingRing* spinner(QWidget* parent) {
    auto* ring = new LoadingRing(32, parent);
    ring->setAccessibleName(WorkbenchText::kLoading);
    return ring;
}

// ---------------------------------------------------------------------------------------------

LinearProgress::LinearProgress(QWidget* parent) : LoadingAnimation(120, parent) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LinearProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KitColors::primaryTint());
    // A stripe of a third of the width runs from left to right.
    const qreal stripe = width() / 3.0;
    // The stripe starts wholly outside the left edge and leaves at the right, which hides the jump
    // back. At a width of 300 the stripe is 100: frame 0 puts it at -100, frame 60 at 100, and
    // frame 119 at about 297.
    const qreal left = (width() + stripe) * frame() / 120.0 - stripe;
    painter.fillRect(QRectF(left, 0, stripe, height()), BrandColors::primary());
}

// ---------------------------------------------------------------------------------------------

AppointmentRow::AppointmentRow(HospitalAppointmentRef appointment,
                               std::function<void(HospitalAppointmentRef)> onPressed, QWidget* parent)
    : QAbstractButton(parent), appointment_(std::move(appointment)), onPressed_(std::move(onPressed)) {
    setObjectName(QStringLiteral("appointment-row"));
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    markOpeningStop(this);
    setFocusKey(this, appointment_->id); // a list read again gives the focus back to this appointment
    setAccessibleName(appointment_->petName + WorkbenchText::kServiceSeparator + appointment_->statusLabel());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    auto* pet = Brand::label(appointment_->petName, 15, QFont::Bold, BrandColors::textPrimary(), this);
    pet->setObjectName(QStringLiteral("appointment-row-pet"));
    title->addWidget(pet);
    auto* pill = new StatusPill(appointment_->statusLabel(), statusColor(appointment_->status), this);
    pill->setObjectName(QStringLiteral("appointment-row-status"));
    title->addWidget(pill);
    title->addStretch(1);
    column->addLayout(title);
    const QStringList lines{appointment_->serviceName + WorkbenchText::kServiceSeparator + appointment_->doctorName,
                            appointment_->startAt, WorkbenchText::kRowIdPrefix + appointment_->id};
    for (const QString& line : lines) {
        auto* label = Brand::label(line, 13, QFont::Normal, BrandColors::textSecondary(), this);
        label->setObjectName(QStringLiteral("appointment-row-line"));
        column->addWidget(label);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            // As in GlyphTextButton, a copy runs because opening an appointment may replace the
            // list and delete this row. The ref is passed by value, so the handler does not read
            // it from the row either.
            const auto handler = onPressed_;
            handler(appointment_);
        }
    });
}

// The page calls this for its rows on each change of the view model; an unchanged value causes no
// repaint.
void AppointmentRow::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        update();
    }
}

QSize AppointmentRow::sizeHint() const { return layout()->sizeHint(); }

void AppointmentRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The highlight wins over hover and press, so a selected row keeps its colour under the mouse.
    if (highlighted_) {
        painter.fillRect(rect(), BrandColors::primarySoft());
    } else if (isEnabled() && (isDown() || underMouse())) {
        painter.fillRect(rect(), isDown() ? BrandColors::pressed() : BrandColors::hover());
    }
    if (showsFocus(this)) {
        paintFocus(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
    }
}

// Enter is tried first; other keys go to the base class, which is where Space presses the button.
void GlyphTextButton::keyPressEvent(QKeyEvent* event) {
    if (!pressOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void AppointmentRow::keyPressEvent(QKeyEvent* event) {
    if (!pressOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------------------------------------

ActionButtonsLayout::ActionButtonsLayout(int halfFrom, QWidget* parent) : PlacingLayout(parent), halfFrom_(halfFrom) {}

// At or above the threshold, a width of 400 gives 200 - 5 = 195, and two of those plus the gap
// fill it exactly. An odd width such as 401 also gives 195 and leaves one pixel free at the right.
int ActionButtonsLayout::itemWidthFor(int width) const {
    return width >= halfFrom_ ? width / 2 - kGap / 2 : width;
}

// The hint is as wide as the widest visible button, not two side by side, and the height is the
// one that belongs to that width.
QSize ActionButtonsLayout::sizeHint() const {
    int width = 0;
    for (QLayoutItem* item : items()) {
        if (!item->isEmpty()) {
            width = std::max(width, item->sizeHint().width());
        }
    }
    return {width, heightForWidth(width)};
}

QSize ActionButtonsLayout::minimumSize() const {
    int width = 0;
    for (QLayoutItem* item : items()) {
        if (!item->isEmpty()) {
            width = std::max(width, item->minimumSize().width());
        }
    }
    return {width, heightForWidth(width)};
}

// Walks the visible buttons line by line and returns the total height; with `apply` false it only
// measures. Three buttons 48 high in a width of 400 that allows halves go to x 0 and 205 on the
// first line and to x 0, y 58 on the second, and the result is 106.
int ActionButtonsLayout::place(const QRect& rect, bool apply) const {
    const int itemWidth = itemWidthFor(rect.width());
    const int perLine = itemWidth < rect.width() ? 2 : 1;
    int y = rect.y();
    int inLine = 0;
    int lineHeight = 0;
    bool any = false;
    for (QLayoutItem* item : items()) {
        if (item->isEmpty()) {
            continue;
        }
        // A new line is begun only when a further button needs it, so a full last line leaves no
        // gap below it.
        if (inLine == perLine) {
            y += lineHeight + kGap;
            inLine = 0;
            lineHeight = 0;
        }
        const int height = item->hasHeightForWidth() ? item->heightForWidth(itemWidth) : item->sizeHint().height();
        if (apply) {
            item->setGeometry(QRect(rect.x() + inLine * (itemWidth + kGap), y, itemWidth, height));
        }
        // The tallest button of a line decides where the next line starts.
        lineHeight = std::max(lineHeight, height);
        ++inLine;
        any = true;
    }
    return any ? y + lineHeight - rect.y() : 0;
}

} // namespace appointment_workbench
