#include "presentation/shared/brand_icons.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QSvgRenderer>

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

QPixmap BrandIcons::appPixmap(int size, qreal devicePixelRatio) {
    ensureBrandResources();
    // Drawn with the SVG renderer itself: a QIcon made from the SVG file would first look for
    // an icon-engine plug-in, which costs more at start-up than drawing the artwork.
    static QSvgRenderer renderer(QStringLiteral(":/brand/app-icon.svg"));
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon BrandIcons::appIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        icon.addPixmap(appPixmap(size));
    }
    return icon;
}
