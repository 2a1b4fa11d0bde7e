#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// The glyphs in use, by their code points in the Material Icons font: every icon the kit, the
// window frame and the pages draw is named here once (the modules' icons stand in the module
// table, beside their names).
struct KitIcons {
    static constexpr char16_t kSearch = 0xE8B6;
    static constexpr char16_t kClear = 0xE14C;
    static constexpr char16_t kClose = 0xE5CD;         // a cross
    static constexpr char16_t kInfoOutline = 0xE88F;
    static constexpr char16_t kLink = 0xE157;
    static constexpr char16_t kSwapHoriz = 0xE8D4;
    static constexpr char16_t kAdd = 0xE145;
    static constexpr char16_t kRemove = 0xE15B;        // a horizontal bar: minimise
    static constexpr char16_t kPets = 0xE91D;          // a paw
    static constexpr char16_t kArrowForward = 0xE5C8;
    static constexpr char16_t kChevronRight = 0xE5CC;
    static constexpr char16_t kPerson = 0xE7FD;
    static constexpr char16_t kPersonSearch = 0xF106;
    static constexpr char16_t kManageAccounts = 0xF02E;
    static constexpr char16_t kLock = 0xE897;
    static constexpr char16_t kVisibility = 0xE8F4;
    static constexpr char16_t kVisibilityOff = 0xE8F5;
    static constexpr char16_t kQrCode = 0xEF6B;
    static constexpr char16_t kQrCode2 = 0xE00A;
    static constexpr char16_t kBadge = 0xEA67;
    static constexpr char16_t kApartment = 0xEA40;
    static constexpr char16_t kBusiness = 0xE0AF;
    static constexpr char16_t kCheck = 0xE5CA;
    static constexpr char16_t kCheckCircle = 0xE86C;
    static constexpr char16_t kShoppingBag = 0xF1CC;
    static constexpr char16_t kCalendarMonth = 0xEBCC;
    static constexpr char16_t kMedication = 0xF033;
    static constexpr char16_t kRefresh = 0xE5D5;
    static constexpr char16_t kStorefront = 0xEA12;
    static constexpr char16_t kWarningAmber = 0xF083;
    static constexpr char16_t kErrorOutline = 0xE001;
    static constexpr char16_t kCropSquare = 0xE3C1;    // a square: maximise
    static constexpr char16_t kFilterNone = 0xE3E0;    // two overlapping squares: restore
    static constexpr char16_t kMenu = 0xE5D2;
    static constexpr char16_t kKeyboard = 0xE312;
    static constexpr char16_t kStore = 0xE8D1;
    static constexpr char16_t kDoubleArrowLeft = 0xEAC3;
    static constexpr char16_t kDoubleArrowRight = 0xEAC9;
    static constexpr char16_t kInventory2 = 0xE1A1;    // a stock box
    static constexpr char16_t kQrCodeScanner = 0xF206; // a scanner frame
    static constexpr char16_t kChevronLeft = 0xE5CB;
    static constexpr char16_t kAddShoppingCart = 0xE854;
    static constexpr char16_t kPayments = 0xEF63;
    static constexpr char16_t kEditNote = 0xE745;
    static constexpr char16_t kDeleteOutline = 0xE92E;
    static constexpr char16_t kInsights = 0xF092;
    static constexpr char16_t kShowChart = 0xE6E1;
    static constexpr char16_t kReceiptLong = 0xEF6E;
};

// Icons are glyphs of the Material Icons font, which is part of the application's resources,
// drawn by code point (KitIcons) in any colour and size.
class BrandIcons {
public:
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
