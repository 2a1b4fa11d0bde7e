/*
 * Shows a picture fetched through a shared loader, with an icon until one has arrived. Setting a
 * new address or loader cancels the open ask; request() then takes the image from the loader's
 * cache or starts a load whose callback stores it and repaints. A nonzero ticket_ marks the ask in
 * progress, so drop() and the callback both reset it.
 */
#include "presentation/shared/kit/remote_picture.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

RemotePicture::RemotePicture(RemotePictureLoader* loader, QSize box, int iconSize, QWidget* parent)
    : QWidget(parent), loader_(loader), box_(box), iconSize_(iconSize) {}

RemotePicture::~RemotePicture() {
    drop();
}

void RemotePicture::setLoader(RemotePictureLoader* loader) {
    if (loader == loader_) {
        return;
    }
    // The ticket belongs to the old loader, so it is cancelled before loader_ changes.
    drop();
    loader_ = loader;
    if (picture_.isNull()) {
        request();
    }
}

void RemotePicture::setUrl(const QString& url) {
    // A refill with the same address keeps what shows, is under way or failed.
    if (url == url_ && asked_) {
        return;
    }
    asked_ = true;
    drop();
    url_ = url;
    picture_ = QPixmap();
    request();
    update();
}

void RemotePicture::drop() {
    if (ticket_ != 0 && loader_) {
        loader_->cancel(ticket_);
    }
    ticket_ = 0;
}

void RemotePicture::request() {
    if (!loader_ || url_.isEmpty()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The box in device pixels, rounded up so that the picture is not asked for too small: 45 at a
    // ratio of 1.25 is 56.25, hence 57.
    const QSize box(int(std::ceil(box_.width() * ratio)), int(std::ceil(box_.height() * ratio)));
    if (const std::optional<QImage> image = loader_->cached(url_, box)) {
        picture_ = QPixmap::fromImage(*image);
        update();
        return;
    }
    // A callback that comes after the widget's end finds a null pointer here and does nothing.
    QPointer<RemotePicture> self(this);
    ticket_ = loader_->load(url_, box, [self](const QImage& image) {
        if (!self) {
            return;
        }
        // Cleared on failure too; a null image leaves the icon showing.
        self->ticket_ = 0;
        if (!image.isNull()) {
            self->picture_ = QPixmap::fromImage(image);
            self->update();
        }
    });
}

void RemotePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    QPainterPath tile;
    tile.addRoundedRect(area, 8, 8);
    painter.fillPath(tile, KitColors::subtle());
    if (!isEnabled()) {
        painter.setOpacity(0.45); // a product or SKU that cannot be chosen
    }
    if (picture_.isNull()) {
        // Rendered again when the device pixel ratio changes, as on a move to another screen.
        if (icon_.isNull() || !qFuzzyCompare(icon_.devicePixelRatio(), devicePixelRatioF())) {
            icon_ = BrandIcons::pixmap(KitIcons::kInventory2, KitColors::textMuted(), iconSize_, devicePixelRatioF());
        }
        const QSizeF size = icon_.deviceIndependentSize();
        painter.drawPixmap(QPointF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2), icon_);
        return;
    }
    // Cropped to fill: the middle of the picture at the widget's proportions.
    const QSizeF source = picture_.size();
    // The larger ratio fills both directions: a 200 x 100 picture in a 50 x 50 area gives
    // max(0.25, 0.5) = 0.5, so shown is 100 x 100 and the crop starts at (50, 0).
    const qreal scale = std::max(area.width() / source.width(), area.height() / source.height());
    const QSizeF shown(area.width() / scale, area.height() / scale);
    const QRectF crop(QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown);
    painter.setClipPath(tile);
    painter.drawPixmap(area, picture_, crop);
}
