// Brand's kept pictures: card shadows, artwork and backgrounds drawn once (on a worker thread
// when asked for ahead) and painted from then on.

#include "presentation/shared/brand_ui.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QTileRules>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// The shadow's layers, from the outermost in: rounded rectangles of a faint shadow colour, each a
// little smaller and a little less far down. `scale` is the device pixels per unit of `rect`.
void paintShadowLayers(QPainter& painter, const QRectF& rect, qreal radius, int spread, int offsetY, qreal scale) {
    painter.setPen(Qt::NoPen);
    const qreal total = 0.16;
    for (int i = spread; i >= 1; --i) {
        const qreal t = qreal(i) / spread;
        QColor color = KitColors::shadow();
        color.setAlphaF(total / spread * (1.2 - t));
        painter.setBrush(color);
        const qreal grow = i * scale;
        const QRectF layer = rect.adjusted(-grow, -grow, grow, grow).translated(0, offsetY * (1.0 - t * 0.5) * scale);
        painter.drawRoundedRect(layer, (radius + i) * scale, (radius + i) * scale);
    }
}

// Pictures drawn once and kept: the corners of card shadows, artwork and backgrounds at a size.
// A picture asked for ahead of its first paint (Brand::prepareShadow, Brand::preparePicture) is
// drawn on a worker thread meanwhile; a paint that finds it still being drawn waits for it, and
// one that finds nothing draws it there and then. Drawing functions take values only: they may
// run on any thread.
class KeptPictures {
public:
    QImage get(const QString& key, qint64 bytes, const std::function<QImage()>& draw) {
        QFuture<QImage> kept;
        {
            const QMutexLocker lock(&mutex_);
            kept = pictures_.value(key);
        }
        if (kept.isValid()) {
            return kept.result();
        }
        const QImage drawn = draw();
        const QMutexLocker lock(&mutex_);
        keepLocked(key, bytes, QtFuture::makeReadyFuture(drawn));
        return drawn;
    }

    void prepare(const QString& key, qint64 bytes, std::function<QImage()> draw) {
        const QMutexLocker lock(&mutex_);
        if (!pictures_.contains(key)) {
            keepLocked(key, bytes, QtConcurrent::run(std::move(draw)));
        }
    }

private:
    void keepLocked(const QString& key, qint64 bytes, QFuture<QImage> picture) {
        // A window resized through many sizes leaves many pictures behind: past the budget the
        // kept ones go (a picture still being drawn finishes for whoever waits for it).
        if (bytes_ + bytes > kMostBytes) {
            pictures_.clear();
            bytes_ = 0;
        }
        pictures_.insert(key, std::move(picture));
        bytes_ += bytes;
    }

    static constexpr qint64 kMostBytes = 32 * 1024 * 1024;
    QMutex mutex_;
    QHash<QString, QFuture<QImage>> pictures_;
    qint64 bytes_ = 0;
};

qint64 bytesOf(QSize size) {
    return qint64(size.width()) * size.height() * 4;
}

KeptPictures& keptPictures() {
    static KeptPictures pictures;
    return pictures;
}

// A card's shadow drawn layer by layer over a window-sized card blends millions of pixels at
// every paint (the login page's first frame spent most of its time there). It is drawn instead
// from a small picture of its corners with one pixel of each band between them, kept per shape
// and scale, whose middle row and column are stretched over the card's length. Between the
// rounded corners every layer's edge is straight, so the stretched bands are the pixels the
// layers would give (within the rounding of blending the layers one by one).
struct ShadowShape {
    QRect outer;       // every pixel the shadow touches, in device pixels
    int bandLeft = 0;  // the columns [bandLeft, bandRight) and rows [bandTop, bandBottom)
    int bandRight = 0; // where every layer's edge is straight, a pixel clear of the corners
    int bandTop = 0;
    int bandBottom = 0;
    QSize pictureSize;  // the picture: the shadow with its straight bands cut to one pixel
    QRectF pictureCard; // the card in the picture
    QString key;
    bool usable = false; // false: too small to be worth a picture
};

ShadowShape shadowShape(const QRectF& card, qreal radius, int spread, int offsetY, qreal scale) {
    ShadowShape shape;
    QRectF bounds;
    qreal lowest = offsetY * scale;
    qreal highest = 0;
    for (int i = spread; i >= 1; --i) {
        const qreal down = offsetY * (1.0 - qreal(i) / spread * 0.5) * scale;
        lowest = qMin(lowest, down);
        highest = qMax(highest, down);
        bounds |= card.adjusted(-i * scale, -i * scale, i * scale, i * scale).translated(0, down);
    }
    shape.outer = bounds.toAlignedRect().adjusted(-1, -1, 1, 1);
    shape.bandLeft = int(std::ceil(card.left() + radius * scale)) + 1;
    shape.bandRight = int(std::floor(card.right() - radius * scale)) - 1;
    shape.bandTop = int(std::ceil(card.top() + radius * scale + highest)) + 1;
    shape.bandBottom = int(std::floor(card.bottom() - radius * scale + lowest)) - 1;
    shape.usable = spread > 0 && shape.bandRight - shape.bandLeft >= 2 && shape.bandBottom - shape.bandTop >= 2;
    const int dropX = shape.bandRight - shape.bandLeft - 1;
    const int dropY = shape.bandBottom - shape.bandTop - 1;
    shape.pictureSize = QSize(shape.outer.width() - dropX, shape.outer.height() - dropY);
    shape.pictureCard = card.adjusted(0, 0, -dropX, -dropY).translated(-shape.outer.topLeft());
    QStringList key{QStringLiteral("shadow")};
    for (const qreal value : {shape.pictureCard.x(), shape.pictureCard.y(), shape.pictureCard.width(),
                              shape.pictureCard.height(), radius, qreal(spread), qreal(offsetY), scale,
                              qreal(shape.bandLeft - shape.outer.left()), qreal(shape.bandTop - shape.outer.top())}) {
        key << QString::number(value, 'g', 17);
    }
    shape.key = key.join(QLatin1Char('|'));
    return shape;
}

std::function<QImage()> shadowPicture(QSize size, QRectF card, qreal radius, int spread, int offsetY, qreal scale) {
    return [size, card, radius, spread, offsetY, scale] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        paintShadowLayers(painter, card, radius, spread, offsetY, scale);
        return image;
    };
}

} // namespace

void Brand::paintShadow(QPainter& painter, const QRectF& rect, qreal radius, int spread, int offsetY) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    const bool plainScale = !painter.viewTransformEnabled() && device.type() <= QTransform::TxScale && scale > 0 &&
                            qFuzzyCompare(scale, device.m22());
    const ShadowShape shape = plainScale ? shadowShape(device.mapRect(rect), radius, spread, offsetY, scale) : ShadowShape();
    if (!shape.usable) {
        paintShadowLayers(painter, rect, radius, spread, offsetY, 1.0);
        painter.restore();
        return;
    }
    const QImage image = keptPictures().get(shape.key, bytesOf(shape.pictureSize),
                                            shadowPicture(shape.pictureSize, shape.pictureCard, radius, spread, offsetY, scale));
    const int patchLeft = shape.bandLeft - shape.outer.left();
    const int patchTop = shape.bandTop - shape.outer.top();

    // Everything from here on in device pixels. The picture is drawn as nine slices: the corners
    // as they are, the bands stretched from its middle row and column (the edges are whole
    // pixels, so no smoothing and no antialiasing). The middle slice lies a corner's radius inside
    // the card, which covers it: the slices are drawn through the four bands around it, so that
    // no pixel under the card is blended (a window-sized card would blend a million of them).
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPixmap pixmap = QPixmap::fromImage(image);
    const QMargins corners(patchLeft, patchTop, shape.pictureSize.width() - patchLeft - 1,
                           shape.pictureSize.height() - patchTop - 1);
    const QRect& outer = shape.outer;
    const QRect bands[] = {
        QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), shape.bandTop - 1)),
        QRect(QPoint(outer.left(), shape.bandBottom), QPoint(outer.right(), outer.bottom())),
        QRect(QPoint(outer.left(), shape.bandTop), QPoint(shape.bandLeft - 1, shape.bandBottom - 1)),
        QRect(QPoint(shape.bandRight, shape.bandTop), QPoint(outer.right(), shape.bandBottom - 1)),
    };
    for (const QRect& band : bands) {
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        qDrawBorderPixmap(&painter, outer, corners, pixmap, pixmap.rect(), corners, QTileRules());
        painter.restore();
    }
    painter.restore();
}

void Brand::prepareShadow(qreal radius, int spread, int offsetY, qreal scale) {
    // Any card with whole-pixel edges and room for straight bands has the same picture: one at
    // the origin, comfortably large, stands for all of them.
    const qreal side = std::ceil(2 * (radius + spread + std::abs(offsetY)) * scale) + 64;
    const ShadowShape shape = shadowShape(QRectF(0, 0, side, side), radius, spread, offsetY, scale);
    if (shape.usable) {
        keptPictures().prepare(shape.key, bytesOf(shape.pictureSize),
                               shadowPicture(shape.pictureSize, shape.pictureCard, radius, spread, offsetY, scale));
    }
}

namespace {

// The device size of a picture of `size` at `ratio`, if it is a whole number of pixels.
std::optional<QSize> deviceSizeOf(QSize size, qreal ratio) {
    const QSizeF exact = QSizeF(size) * ratio;
    const QSize whole = exact.toSize();
    if (size.isEmpty() || ratio <= 0 || !qFuzzyCompare(exact.width(), qreal(whole.width())) ||
        !qFuzzyCompare(exact.height(), qreal(whole.height()))) {
        return std::nullopt;
    }
    return whole;
}

QString pictureKey(const QString& key, QSize size, qreal ratio) {
    return QStringLiteral("%1|%2|%3|%4").arg(key).arg(size.width()).arg(size.height()).arg(QString::number(ratio, 'g', 17));
}

std::function<QImage()> pictureDrawing(QSize deviceSize, qreal ratio, Brand::PictureDrawing draw) {
    return [deviceSize, ratio, draw] {
        QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        draw(painter);
        return image;
    };
}

} // namespace

void Brand::preparePicture(const QString& key, QSize size, qreal ratio, PictureDrawing draw) {
    if (const auto deviceSize = deviceSizeOf(size, ratio)) {
        keptPictures().prepare(pictureKey(key, size, ratio), bytesOf(*deviceSize),
                               pictureDrawing(*deviceSize, ratio, std::move(draw)));
    }
}

bool Brand::paintPicture(QPainter& painter, const QString& key, QSize size, qreal ratio, const PictureDrawing& draw) {
    // Only where the picture's pixels fall on whole device pixels: anything else would blur it.
    const QTransform device = painter.deviceTransform();
    const auto deviceSize = deviceSizeOf(size, ratio);
    if (!deviceSize || painter.viewTransformEnabled() || device.type() > QTransform::TxScale ||
        !qFuzzyCompare(device.m11(), ratio) || !qFuzzyCompare(device.m22(), ratio) ||
        device.dx() != std::round(device.dx()) || device.dy() != std::round(device.dy())) {
        return false;
    }
    const QImage image =
        keptPictures().get(pictureKey(key, size, ratio), bytesOf(*deviceSize), pictureDrawing(*deviceSize, ratio, draw));
    painter.save();
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.drawImage(QRectF(QPointF(device.dx(), device.dy()), QSizeF(image.size())), image, QRectF(image.rect()));
    painter.restore();
    return true;
}
