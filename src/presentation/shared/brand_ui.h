#pragma once

// The shared presentation kit: the brand theme (colours, fonts, shadows and kept pictures) and,
// through the headers included at the end, the components every screen is built from, one per
// header under kit/ (ActionButton in kit/action_button.h, Note in kit/note.h, ...), and the sheet
// dialog and the confirmation. The components hold no business state: each shows what it is
// given (constructor arguments or setters) and reports the user's action through the callbacks
// it is given. Pages update them in place.

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QApplication;
class QLineEdit;
class QPainter;

// Colours of the kit beyond the brand's own (BrandColors).
struct KitColors {
    static QColor primaryPressed() { return QColor(0x1E, 0x40, 0xAF); }
    static QColor primaryTint() { return QColor(0xDB, 0xEA, 0xFE); }   // tonal button, selected chip border area
    static QColor primaryTintHover() { return QColor(0xC7, 0xDB, 0xFD); }
    static QColor primaryText() { return QColor(0x1D, 0x4E, 0xD8); }   // blue text on pale blue
    static QColor borderStrong() { return QColor(0xCB, 0xD5, 0xE1); }  // field and outline borders
    static QColor textMuted() { return QColor(0x94, 0xA3, 0xB8); }     // hints, disabled text
    static QColor subtle() { return QColor(0xF8, 0xFA, 0xFC); }        // table header, odd rows
    static QColor disabledFill() { return QColor(0xF1, 0xF5, 0xF9); }
    static QColor dangerHover() { return QColor(0xB9, 0x1C, 0x1C); }
    static QColor warningText() { return QColor(0x92, 0x40, 0x0E); }   // amber 800
    static QColor warningIcon() { return QColor(0xD9, 0x77, 0x06); }   // amber 600
    static QColor warningFill() { return QColor(0xFF, 0xFB, 0xEB); }
    static QColor warningBorder() { return QColor(0xFD, 0xE6, 0x8A); }
    static QColor infoText() { return QColor(0x1E, 0x40, 0xAF); }
    static QColor infoFill() { return QColor(0xEF, 0xF6, 0xFF); }
    static QColor infoBorder() { return QColor(0xBF, 0xDB, 0xFE); }
    static QColor success() { return QColor(0x16, 0xA3, 0x4A); }
    static QColor amber() { return QColor(0xD9, 0x77, 0x06); }
    static QColor scrim() { return QColor(15, 23, 42, 107); }         // slate at 42 %
    static QColor shadow() { return QColor(15, 23, 42); }
};

// The application theme: palette, style sheet and font, all built from the brand's colours.
struct BrandTheme {
    QPalette palette;
    QString styleSheet;
    QFont font;
};

class Brand {
public:
    // The CJK family the README's set-up installs (Debian's fonts-noto-cjk).
    static const QString kFontFamily;
    static constexpr int kBodyPixelSize = 14;

    // Light theme around the brand blue: pale grey page, white fields, chips and dialogs, icon
    // buttons at least 44 x 44. Built at the current text scale.
    static BrandTheme theme();
    // Installs the theme (Fusion style, palette, font, style sheet) and the kit's artwork.
    static void apply(QApplication& app);

    // The brand font at `pixelSize` (scaled by the text scale) and `weight`; each is built once
    // and kept.
    static QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    // A label in the brand font and colour; word wrap is left to the caller.
    static QLabel* label(const QString& text, qreal pixelSize, QFont::Weight weight = QFont::Normal,
                         const QColor& color = BrandColors::textPrimary(), QWidget* parent = nullptr);
    static void setTextColor(QWidget* widget, const QColor& color);
    // `color` at `alpha` (0..1) opacity.
    static QColor tint(const QColor& color, qreal alpha);
    // A soft shadow under a rounded card at `rect` (drawn outside it, `spread` wide; the card,
    // painted over it, covers the rest).
    static void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, int spread = 14, int offsetY = 6);
    // Starts drawing, on a worker thread, what paintShadow keeps for a card with whole-pixel
    // edges at `scale` device pixels per pixel, so that the card's first paint finds it ready.
    static void prepareShadow(qreal radius, int spread, int offsetY, qreal scale);
    // Pictures drawn once and kept (artwork, backgrounds): `draw` paints the picture of `size`
    // (logical pixels, on a transparent image at `ratio` device pixels per pixel); it must take
    // values only, for it may run on a worker thread. `key` names what is drawn.
    using PictureDrawing = std::function<void(QPainter&)>;
    // Starts drawing the picture on a worker thread unless it is kept already, so that its
    // first paint finds it ready.
    static void preparePicture(const QString& key, QSize size, qreal ratio, PictureDrawing draw);
    // Paints the kept picture (drawing it first if needed) at the painter's origin and returns
    // true, where the painter puts its pixels on whole device pixels at `ratio`; returns false
    // otherwise, and the caller paints directly.
    static bool paintPicture(QPainter& painter, const QString& key, QSize size, qreal ratio, const PictureDrawing& draw);
    // A leading icon inside a line edit (a building for the organisation, a lock for a password).
    static void addLeadingIcon(QLineEdit* edit, char16_t glyph);

    // Whether `widget` shows its focus ring: it has the focus, and the focus came by keyboard.
    static bool showsFocusRing(const QWidget* widget);
    // The ring of a focused control, inside `rect` with corners of `radius`.
    static void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius);
    // Registers the kit's resources (artwork, product pictures, the field chevrons) once: the resources of a
    // static library are not registered by themselves.
    static void ensureResources();
};

// The kit's type, declared once: each kind of text the components draw, in the brand font at the
// text scale. A component takes its fonts when it is made, never while it paints or measures.
struct KitFonts {
    static QFont body() { return Brand::font(14); }                       // fields, tables, chips, sheet text
    static QFont strong() { return Brand::font(14, QFont::Bold); }        // buttons, bold rows
    static QFont note() { return Brand::font(13); }                       // notes, subtitles
    static QFont caption() { return Brand::font(12); }                    // the divider's text
    static QFont pill() { return Brand::font(12, QFont::Bold); }          // status pills, table headers
    static QFont lightPill() { return Brand::font(13, QFont::DemiBold); } // pills over pictures
    static QFont title() { return Brand::font(17, QFont::Bold); }         // sheet and empty-state titles
    static QFont pageTitle() { return Brand::font(22, QFont::Bold); }
};

// The kit's components.
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/adaptive_tiles.h"
#include "presentation/shared/kit/brand_art.h"
#include "presentation/shared/kit/date_picker.h"
#include "presentation/shared/kit/divider.h"
#include "presentation/shared/kit/elided_label.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/ends_row_layout.h"
#include "presentation/shared/kit/flow_layout.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/note.h"
#include "presentation/shared/kit/page_heading.h"
#include "presentation/shared/kit/pet_avatar.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/selection_chip.h"
#include "presentation/shared/kit/side_scroll_row.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/kit/status_pill.h"
#include "presentation/shared/kit/surface.h"
#include "presentation/shared/kit/text_button.h"
#include "presentation/shared/kit/time_picker.h"
#include "presentation/shared/kit/wrapped_label.h"
