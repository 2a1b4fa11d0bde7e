#include "presentation/shared/brand_icons.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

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
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

void BrandIcons::paint(QPainter& painter, const QRectF& rect, char16_t codePoint, const QColor& color, qreal size) {
    QFont font(fontFamily());
    font.setPixelSize(qMax(1, qRound(size)));
    font.setStyleStrategy(QFont::PreferAntialias);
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

QIcon BrandIcons::appIcon() {
    ensureBrandResources();
    return QIcon(QStringLiteral(":/brand/app-icon.svg"));
}
