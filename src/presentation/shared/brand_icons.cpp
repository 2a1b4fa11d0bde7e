#include "presentation/shared/brand_icons.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

// Resources of a static library are not registered by themselves: the first use pulls them in.
static void ensureBrandResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(brand);
        return true;
    }();
    Q_UNUSED(registered);
}

QString BrandIcons::fontFamily() {
    static const QString family = [] {
        ensureBrandResources();
        // The system's fonts first: registering ours before Qt has read them makes the first
        // glyph drawn with it several milliseconds slower (measured at start-up).
        QFontDatabase::families();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

void BrandIcons::paint(QPainter& painter, const QRectF& rect, char16_t codePoint, const QColor& color, qreal size) {
    QFont font(fontFamily());
    font.setPixelSize(qMax(1, qRound(size)));
    // The glyphs are all in this one font: no search for fallback fonts (a costly fontconfig
    // query the first time a font is used).
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, QString(QChar(codePoint)));
    painter.restore();
}

QPixmap BrandIcons::pixmap(char16_t codePoint, const QColor& color, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), codePoint, color, size);
    return pixmap;
}

QIcon BrandIcons::icon(char16_t codePoint, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(codePoint, color, size, 1.0));
    icon.addPixmap(pixmap(codePoint, color, size, 2.0));
    return icon;
}

namespace {

// Drawn with the SVG renderer itself: a QIcon made from the SVG file would first look for an
// icon-engine plug-in, which costs more at start-up than drawing the artwork. A renderer of its
// own for each caller: one renderer serves one thread.
QImage appImage(QSvgRenderer& renderer, int size, qreal devicePixelRatio) {
    QImage image(QSize(size, size) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

QSvgRenderer* newAppIconRenderer() {
    ensureBrandResources();
    return new QSvgRenderer(QStringLiteral(":/brand/app-icon.svg"));
}

} // namespace

QPixmap BrandIcons::appPixmap(int size, qreal devicePixelRatio) {
    const std::unique_ptr<QSvgRenderer> renderer(newAppIconRenderer());
    return QPixmap::fromImage(appImage(*renderer, size, devicePixelRatio));
}

QList<QImage> BrandIcons::appImages() {
    const std::unique_ptr<QSvgRenderer> renderer(newAppIconRenderer());
    QList<QImage> images;
    for (const int size : {16, 24, 32, 48, 64}) {
        images.append(appImage(*renderer, size, 1.0));
    }
    return images;
}

QIcon BrandIcons::iconOf(const QList<QImage>& images) {
    QIcon icon;
    for (const QImage& image : images) {
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon BrandIcons::appIcon() {
    return iconOf(appImages());
}
