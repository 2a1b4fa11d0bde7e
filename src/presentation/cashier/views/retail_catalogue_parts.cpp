/*
 * Draws the product cards of the catalogue and the rows of the SKU chooser, and turns mouse and
 * keys into their actions. A card is built with blank labels and can be filled repeatedly through
 * show(), which replaces its texts, picture, enabled state and tap action together. Mouse releases
 * on a card end in tap(), while marking it changes how it is painted and nothing else. A row is a
 * focusable button that paints its own background and hands the focus to its siblings on the arrow
 * keys.
 */
#include "presentation/cashier/views/retail_catalogue_parts.h"

#include "core/foundation/money.h"
#include "domain/entities/retail_sale.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"
#include "presentation/shared/kit/remote_picture.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace retail_catalogue_detail {

ProductCard::ProductCard(RemotePictureLoader* pictures, QWidget* parent) : QWidget(parent) {
    // Has the card repainted when the mouse enters or leaves; paintEvent reads underMouse() for
    // the border colour.
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    picture_ = new RemotePicture(pictures, QSize(kPictureWidth, kPictureHeight), 48, this);
    picture_->setObjectName(QStringLiteral("retail-product-picture"));
    picture_->setMinimumHeight(100);
    // The picture's own width is ignored, so it cannot widen the card, and it takes the height the
    // labels leave over.
    picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    column->addWidget(picture_, 1);
    name_ = Brand::label(QString(), 14, QFont::Bold, BrandColors::textPrimary(), this);
    name_->setWordWrap(true);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(name_);
    price_ = Brand::label(QString(), 18, QFont::Bold, BrandColors::primary(), this);
    column->addWidget(price_);
    stock_ = Brand::label(QString(), 12, QFont::Normal, BrandColors::textSecondary(), this);
    column->addWidget(stock_);
}

void ProductCard::show(const RetailProduct& product, bool reacts, std::function<void()> onTap) {
    setObjectName(QStringLiteral("retail-product-") + product.id);
    productId_ = product.id;
    picture_->setUrl(product.picUrl);
    // Measured on each fill from the label's current font: a line spacing of 20 makes the name 42
    // high.
    const QFontMetrics metrics(name_->font());
    // Two lines always, so that the prices of a row of cards line up.
    name_->setFixedHeight(metrics.lineSpacing() * 2 + 2);
    name_->setText(product.name);
    // A name longer than two lines is cut off in the label, so the tooltip carries it whole.
    name_->setToolTip(product.name);
    price_->setText(money(product.price));
    stock_->setText(product.supportsPickup ? QStringLiteral("库存 %1 · 点击选购").arg(product.stock)
                                           : QStringLiteral("不支持门店自提"));
    setEnabled(reacts);
    setCursor(reacts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    onTap_ = std::move(onTap);
}

void ProductCard::tap() {
    if (isEnabled() && onTap_) {
        // Runs a copy: the action may lead to show() on this same card, which replaces onTap_
        // while it is still being executed.
        auto tap = onTap_;
        tap();
    }
}

void ProductCard::setMarked(bool marked) {
    if (marked_ != marked) {
        marked_ = marked;
        update();
    }
}

void ProductCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that a pen 1 wide falls on whole pixels. The marked border is 2 wide and
    // goes in another half below, which keeps its outer edge inside the card.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A disabled card does not light up under the mouse, but it can still be marked.
    const bool lit = marked_ || (underMouse() && isEnabled());
    painter.setPen(QPen(lit ? BrandColors::primary() : BrandColors::border(), marked_ ? 2 : 1));
    painter.setBrush(isEnabled() ? BrandColors::surface() : KitColors::subtle());
    painter.drawRoundedRect(marked_ ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, 10, 10);
    if (marked_) {
        // Where the keys act, also on a card that does not react.
        Brand::paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
    }
}

void ProductCard::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the card cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
    }
}

SkuRow::SkuRow(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void SkuRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (hasFocus() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColors::primarySoft());
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    if (Brand::showsFocusRing(this)) {
        Brand::paintFocusRing(painter, QRectF(rect()), 10);
    }
}

void SkuRow::keyPressEvent(QKeyEvent* event) {
    if (pressOnEnter(this, event)) {
        return;
    }
    const bool up = event->key() == Qt::Key_Up;
    if ((up || event->key() == Qt::Key_Down) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // Children come in the order they were added to the parent, so the arrows match the screen
        // as long as the rows are created from top to bottom.
        const QList<SkuRow*> rows = parentWidget()->findChildren<SkuRow*>(QString(), Qt::FindDirectChildrenOnly);
        const qsizetype at = rows.indexOf(this);
        // Walks away from this row until one is enabled. From row 2, Up tries 1 and then 0; when
        // none can be chosen the focus stays here, without wrapping round.
        for (qsizetype i = at + (up ? -1 : 1); at >= 0 && i >= 0 && i < rows.size(); i += up ? -1 : 1) {
            if (rows.at(i)->isEnabled()) {
                rows.at(i)->setFocus(up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                break;
            }
        }
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace retail_catalogue_detail
