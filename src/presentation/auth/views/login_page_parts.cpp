#include "presentation/auth/views/login_page_parts.h"

#include "presentation/auth/views/login_page.h"
#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QColor welcomeTop() { return QColor(0xE6, 0xEF, 0xFF); }    // pale blue
QColor welcomeBottom() { return QColor(0xFF, 0xEF, 0xE3); } // pale peach
QColor trayColor() { return QColor(0xEE, 0xF2, 0xF7); }

constexpr int kTabHeight = 42;
constexpr int kTabIcon = 18;

} // namespace

// ---------------------------------------------------------------------------------------------

LoginCard::LoginCard(QWidget* parent) : QWidget(parent) {}

void LoginCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(BrandColors::border(), 1));
    painter.setBrush(BrandColors::surface());
    painter.drawRoundedRect(card, kRadius, kRadius);
}

// ---------------------------------------------------------------------------------------------

WelcomeBackdrop::WelcomeBackdrop(QWidget* parent) : QWidget(parent) {}

namespace {

const QString kBackdropPicture = QStringLiteral("login-welcome");

void paintBackdrop(QPainter& painter, QSize size) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's rounded left corners, and a square right edge where the form pane begins.
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, 0, -1);
    const qreal r = LoginCard::kRadius - 1;
    QPainterPath path;
    path.moveTo(area.right(), area.top());
    path.lineTo(area.left() + r, area.top());
    path.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 90, 90);
    path.lineTo(area.left(), area.bottom() - r);
    path.arcTo(QRectF(area.left(), area.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
    path.lineTo(area.right(), area.bottom());
    path.closeSubpath();

    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0.0, welcomeTop());
    gradient.setColorAt(1.0, welcomeBottom());
    painter.fillPath(path, gradient);

    // A soft glow of the brand blue in the upper right, for a little depth.
    QRadialGradient glow(QPointF(area.right() - area.width() * 0.15, area.top() + area.height() * 0.12),
                         area.width() * 0.55);
    glow.setColorAt(0.0, Brand::tint(BrandColors::primary(), 0.10));
    glow.setColorAt(1.0, Brand::tint(BrandColors::primary(), 0.0));
    painter.fillPath(path, glow);
}

} // namespace

void WelcomeBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize size = this->size();
    if (!Brand::paintPicture(painter, kBackdropPicture, size, devicePixelRatioF(),
                             [size](QPainter& picture) { paintBackdrop(picture, size); })) {
        paintBackdrop(painter, size);
    }
}

void WelcomeBackdrop::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    preparePicture();
}

void WelcomeBackdrop::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) {
        preparePicture();
    }
}

void WelcomeBackdrop::preparePicture() {
    const QSize size = this->size();
    Brand::preparePicture(kBackdropPicture, size, devicePixelRatioF(),
                          [size](QPainter& picture) { paintBackdrop(picture, size); });
}

// ---------------------------------------------------------------------------------------------

LoginModeTab::LoginModeTab(char16_t glyph, const QString& text, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), selectedFont_(KitFonts::strong()),
      restFont_(Brand::font(14, QFont::Medium)) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void LoginModeTab::setSelected(bool selected) {
    if (selected != isChecked()) {
        setChecked(selected);
        update();
    }
}

QSize LoginModeTab::sizeHint() const {
    const QFontMetrics metrics(selectedFont_);
    const int height = qMax(TextScale::pixels(kTabHeight), metrics.height() + 16);
    return {TextScale::pixels(kTabIcon) + 8 + metrics.horizontalAdvance(text()) + 24, height};
}

QSize LoginModeTab::minimumSizeHint() const { return sizeHint(); }

void LoginModeTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected) {
        Brand::paintShadow(painter, box, 10, 4, 1);
        painter.setPen(QPen(BrandColors::border(), 1));
        painter.setBrush(BrandColors::surface());
        painter.drawRoundedRect(box, 10, 10);
    } else if (underMouse() && isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 120));
        painter.drawRoundedRect(box, 10, 10);
    }
    if (keyboardFocus_ && hasFocus()) {
        painter.setPen(QPen(Brand::tint(BrandColors::primary(), 0.55), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    }

    QColor color = selected ? BrandColors::primary() : BrandColors::textSecondary();
    if (!isEnabled()) {
        color = Brand::tint(color, 0.55);
    }
    const QFont& font = selected ? selectedFont_ : restFont_;
    const QFontMetrics metrics(font);
    const int icon = TextScale::pixels(kTabIcon);
    const int textWidth = metrics.horizontalAdvance(text());
    const int total = icon + 8 + textWidth;
    const qreal left = (width() - total) / 2.0;
    BrandIcons::paint(painter, QRectF(left, (height() - icon) / 2.0, icon, icon), glyph_, color, icon);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(left + icon + 8, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void LoginModeTab::focusInEvent(QFocusEvent* event) {
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void LoginModeTab::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------

LoginModeSwitch::LoginModeSwitch(LoginModeTab* password, LoginModeTab* qr, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    row->addWidget(password, 1);
    row->addWidget(qr, 1);
}

void LoginModeSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trayColor());
    painter.drawRoundedRect(QRectF(rect()), 13, 13);
}

// ---------------------------------------------------------------------------------------------

QWidget* makeBrandRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new BrandArt(QStringLiteral("brand/logo"), 42, 42, row), 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(Brand::label(LoginPageText::kBrandName, 21, QFont::ExtraBold, BrandColors::textPrimary(), row));
    names->addWidget(Brand::label(LoginPageText::kBrandLine, 11, QFont::Normal, BrandColors::textSecondary(), row));
    layout->addLayout(names);
    layout->addStretch(1);
    return row;
}
