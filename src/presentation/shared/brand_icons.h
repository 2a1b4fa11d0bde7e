#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// Icons are glyphs of the Material Icons font, which is part of the application's resources,
// drawn by code point in any colour and size.
class BrandIcons {
public:
    // Code points of the glyphs in use.
    static constexpr char16_t kPets = 0xE91D;       // a paw
    static constexpr char16_t kRemove = 0xE15B;     // a horizontal bar
    static constexpr char16_t kCropSquare = 0xE3C1; // a square
    static constexpr char16_t kFilterNone = 0xE3E0; // two overlapping squares
    static constexpr char16_t kClose = 0xE5CD;      // a cross

    // The icon font's family name; loads the font from the resources on first use.
    static QString fontFamily();

    // Draws one glyph centred in `rect`, `size` pixels high.
    static void paint(QPainter& painter, const QRectF& rect, char16_t codePoint, const QColor& color, qreal size);
    static QPixmap pixmap(char16_t codePoint, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    static QIcon icon(char16_t codePoint, const QColor& color, int size);

    // The program icon (our own artwork), for windows and the task bar: drawn from its SVG
    // at the usual icon sizes.
    static QIcon appIcon();
    // Its pictures at those sizes: safe on any thread (start-up draws them on a worker thread
    // while the window is built), made into the icon with iconOf on the UI thread.
    static QList<QImage> appImages();
    static QIcon iconOf(const QList<QImage>& images);
    // The program icon drawn at one size.
    static QPixmap appPixmap(int size, qreal devicePixelRatio = 1.0);
};
