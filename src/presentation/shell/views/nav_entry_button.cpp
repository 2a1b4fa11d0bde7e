/*
 * Draws and sizes the navigation entries by hand from their spec, and supplies the scrolling list
 * and the hairline bar they appear with. The button's checked flag is the selection: painting
 * reads it, and only setSelected writes it here. A click or an Enter press leads to the stored
 * callback and leaves the flag alone, so the owner must call setSelected once the current module
 * changes. The size hints and the painting repeat the same gaps and must be changed together.
 */
#include "presentation/shell/views/nav_entry_button.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

NavEntryButton::NavEntryButton(Spec spec, std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), spec_(std::move(spec)), onPressed_(std::move(onPressed)) {
    setCheckable(true);
    // Qt then repaints the entry when the pointer enters or leaves, which the underMouse() test in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(spec_.title);
    setAccessibleName(spec_.title);
    setFont(Brand::font(spec_.fontPixelSize));
    if (spec_.iconOnly) {
        setToolTip(spec_.title);
        setFixedSize(spec_.height, spec_.height);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(spec_.height);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            const auto handler = onPressed_; // the handler may replace this entry
            handler();
        }
    });
}

// Changing the checked flag does not emit clicked, so selecting an entry from code never runs the
// callback.
void NavEntryButton::setSelected(bool selected) {
    if (selected != isChecked()) {
        setChecked(selected);
        update();
    }
}

void NavEntryButton::keyPressEvent(QKeyEvent* event) {
    if (!pressOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

QSize NavEntryButton::sizeHint() const {
    if (spec_.iconOnly) {
        return {spec_.height, spec_.height};
    }
    // Measured in bold whatever the state, so the hint stays the same when a selected title turns
    // bold. With a 22 icon and a chevron the width is 88 plus the title.
    QFont bold = font();
    bold.setBold(true);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(spec_.title);
    const int width = 12 + spec_.iconSize + 12 + textWidth + (spec_.chevron ? 12 + 18 : 0) + 12;
    return {width, spec_.height};
}

// The title is left out, so a row can shrink to 46 with a 22 icon; paintEvent then elides the
// text.
QSize NavEntryButton::minimumSizeHint() const {
    return spec_.iconOnly ? sizeHint() : QSize(12 + spec_.iconSize + 12, spec_.height);
}

void NavEntryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const NavEntryColors& colors = spec_.colors;
    const bool selected = isChecked();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The selected fill wins over hover and shows on a disabled entry too; hover and press tint
    // only an enabled one.
    if (selected || (isEnabled() && (underMouse() || isDown()))) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? colors.selectedFill : colors.hoverFill);
        painter.drawRoundedRect(box, spec_.radius, spec_.radius);
    } else if (colors.restFill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.restFill);
        painter.drawRoundedRect(box, spec_.radius, spec_.radius);
    }
    if (Brand::showsFocusRing(this)) {
        painter.setPen(QPen(Brand::tint(BrandColors::primary(), 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), spec_.radius, spec_.radius);
        if (selected) {
            // The blue ring hardly shows on the selected entry's fill: one in its text colour
            // inside it does.
            painter.setPen(QPen(colors.selectedText, 2));
            // The outer ring covers 0.5 to 2.5 pixels from the edge and this one 3.5 to 5.5,
            // leaving a one-pixel gap. The radius drops by the same 3 to keep the corners
            // parallel.
            painter.drawRoundedRect(box.adjusted(4, 4, -4, -4), spec_.radius - 3, spec_.radius - 3);
        }
    }

    const QColor iconColor = selected ? colors.selectedIcon : colors.icon;
    if (spec_.iconOnly) {
        BrandIcons::paint(painter, QRectF(rect()), spec_.glyph, iconColor, spec_.iconSize);
        return;
    }
    const QRectF iconRect(12, (height() - spec_.iconSize) / 2.0, spec_.iconSize, spec_.iconSize);
    BrandIcons::paint(painter, iconRect, spec_.glyph, iconColor, spec_.iconSize);

    qreal right = width() - 12;
    if (spec_.chevron && (selected || !spec_.chevronOnlySelected)) {
        const QRectF chevronRect(right - 18, (height() - 18) / 2.0, 18, 18);
        BrandIcons::paint(painter, chevronRect, KitIcons::kChevronRight, iconColor, 18);
        // The title gives up these 26 pixels only while the chevron is drawn.
        right -= 18 + 8;
    }
    QFont textFont = font();
    textFont.setBold(selected && spec_.boldWhenSelected);
    painter.setFont(textFont);
    painter.setPen(selected ? colors.selectedText : colors.text);
    // Clamped at zero, since a very narrow entry would otherwise give a negative width.
    const QRectF textRect(iconRect.right() + 12, 0, qMax<qreal>(0, right - iconRect.right() - 12), height());
    const QString shown = QFontMetrics(textFont).elidedText(spec_.title, Qt::ElideRight, int(textRect.width()));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

QScrollArea* navigationList(QWidget* parent, QVBoxLayout** rows, const QString& scrollBarStyle) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // the entries take the keyboard, not the list
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }") +
                          scrollBarStyle);
    auto* list = new QWidget;
    *rows = new QVBoxLayout(list);
    (*rows)->setContentsMargins(0, 0, 0, 0);
    // The scroll area takes ownership of the list here, and the list owns the layout handed out
    // through `rows`.
    scroll->setWidget(list);
    return scroll;
}

HairlineBar::HairlineBar(QColor fill, QColor line, QWidget* parent) : QWidget(parent), fill_(fill), line_(line) {}

void HairlineBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    // Painted after the fill, which covers the whole bar; at height 48 the line is row 47.
    painter.fillRect(QRect(0, height() - 1, width(), 1), line_);
}
