#pragma once

// The shared presentation kit: the brand theme, the basic components every screen is built from,
// the sheet dialog and the confirmation. The components hold no business state: each shows what
// it is given (constructor arguments or setters) and reports the user's action through the
// callbacks it is given. Pages update them in place.

#include "presentation/shared/brand_colors.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QApplication;
class QLineEdit;
class QPainter;
class QSvgRenderer;
class QToolButton;
class QBoxLayout;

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

// Glyphs of the Material Icons font (drawn with BrandIcons) that the kit and the pages use.
struct KitIcons {
    static constexpr char16_t kSearch = 0xE8B6;
    static constexpr char16_t kClear = 0xE14C;
    static constexpr char16_t kClose = 0xE5CD;
    static constexpr char16_t kInfoOutline = 0xE88F;
    static constexpr char16_t kLink = 0xE157;
    static constexpr char16_t kSwapHoriz = 0xE8D4;
    static constexpr char16_t kAdd = 0xE145;
    static constexpr char16_t kRemove = 0xE15B;
    static constexpr char16_t kPets = 0xE91D;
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

    // The brand font at `pixelSize` (scaled by the text scale) and `weight`.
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
};

// ---------------------------------------------------------------------------------------------
// Buttons

// The four button styles, in this order; they stand for the primary, secondary (tonal), outline
// and destructive buttons.
enum class ActionStyle { primary, secondary, neutral, danger };

struct ActionButtonSpec {
    QString label;
    std::function<void()> onPressed; // none: disabled
    char16_t icon = 0;               // a Material glyph; 0: none
    ActionStyle style = ActionStyle::primary;
    bool loading = false;            // a spinner replaces the icon; disabled
    bool expand = false;             // full width
};

// The label (bold, centred, at most two lines, then an ellipsis) after the icon; at least 46
// high. While loading, a small spinner replaces the icon and the button ignores presses.
class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 46;
    static constexpr int kRadius = 12;

    explicit ActionButton(ActionButtonSpec spec, QWidget* parent = nullptr);
    ActionButton(const QString& label, std::function<void()> onPressed, ActionStyle style = ActionStyle::primary,
                 QWidget* parent = nullptr);

    const ActionButtonSpec& spec() const { return spec_; }
    void setSpec(ActionButtonSpec spec);
    void setLabel(const QString& label);
    void setOnPressed(std::function<void()> onPressed);
    void setGlyph(char16_t icon);
    void setActionStyle(ActionStyle style);
    void setLoading(bool loading);
    void setExpand(bool expand);

    bool isLoading() const { return spec_.loading; }
    // The label as it is drawn at the current width (with an ellipsis when cut).
    QStringList shownLines() const;
    bool showsSpinner() const { return spec_.loading; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Colors {
        QColor fill;
        QColor border;
        QColor text;
    };
    Colors colors() const;
    void refresh();
    QStringList linesFor(int textWidth) const;
    int textWidthFor(int buttonWidth) const;

    ActionButtonSpec spec_;
    class QTimer* spinTimer_ = nullptr;
    int spinAngle_ = 0;
    int laidOutHeight_ = 0;
};

// A 44 x 44 round icon button with a tooltip.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 44;
    IconButton(char16_t glyph, const QString& toolTip, std::function<void()> onPressed, QWidget* parent = nullptr);
    void setGlyph(char16_t glyph);
    char16_t glyph() const { return glyph_; }
    void setOnPressed(std::function<void()> onPressed);
    void setColor(const QColor& color);
    // A white round tile with a grey border behind the glyph (steppers).
    void setFramed(bool framed);
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t glyph_;
    std::function<void()> onPressed_;
    QColor color_ = BrandColors::icon();
    bool framed_ = false;
};

// A flat text button in the brand blue ("详情").
class TextButton : public QAbstractButton {
    Q_OBJECT
public:
    TextButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
    void setOnPressed(std::function<void()> onPressed);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onPressed_;
};

// ---------------------------------------------------------------------------------------------
// Surfaces and texts

// The child on a card with a thin border and a corner radius of 12, in `color`, padded by
// `padding` on every side.
class Surface : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 12;
    explicit Surface(QWidget* child = nullptr, int padding = 16, const QColor& color = BrandColors::surface(),
                     QWidget* parent = nullptr);
    QWidget* child() const { return child_; }
    void setChild(QWidget* child); // the previous child is deleted
    void setPadding(int padding);
    int padding() const { return padding_; }
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // A soft shadow around the card (drawn inside the widget's margins).
    void setElevated(bool elevated);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF cardRect() const;
    QPointer<QWidget> child_;
    class QVBoxLayout* layout_;
    int padding_;
    QColor color_;
    bool elevated_ = false;
};

// The text in small type in `color` on an 8 % tint of it, with round ends.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    StatusPill(const QString& text, const QColor& color, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
};

// A full-width box with an icon and the text: amber with an information icon as a warning, blue
// with a link icon otherwise.
class Note : public QFrame {
    Q_OBJECT
public:
    explicit Note(const QString& text, bool warning = false, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    void setWarning(bool warning);
    bool isWarning() const { return warning_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QLabel* icon_;
    QLabel* text_;
    bool warning_;
};

// A one-line label that cuts its text with an ellipsis at the end and shows it whole as a tooltip
// when cut (unless a tooltip of its own is set).
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    QString shownText() const;
    bool isElided() const { return shownText() != text_; }
    void setFixedToolTip(const QString& toolTip);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshToolTip();
    QString text_;
    QString fixedToolTip_;
};

// A word-wrapped label whose preferred width is its text's own width, up to its maximum width,
// so that a centred block of text is as wide as it needs and wraps only beyond that.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);
    // In the brand font at `pixelSize` and `weight`, in `color`.
    WrappedLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// A horizontal hairline, with an optional text in its middle ("先了解一下").
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(const QString& text = {}, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The SVG picture ":/" + name + ".svg" (the kit's artwork, e.g. "brand/duo-welcome" or
// "scenes/commerce-empty"), drawn at width x height keeping its proportions; an empty box of the
// same size while it is not there.
class BrandArt : public QWidget {
    Q_OBJECT
public:
    BrandArt(const QString& name, int width, int height, QWidget* parent = nullptr);
    void setName(const QString& name);
    QString name() const { return name_; }
    bool isLoaded() const;
    static QString resourcePath(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture is drawn once per name, size and pixel ratio and kept; a shown BrandArt has
    // it drawn on a worker thread ahead of its paint.
    void preparePicture();
    Brand::PictureDrawing drawing() const;
    QSvgRenderer* renderer() const; // read on first use; shared, owned by the cache

    QString name_;
    bool exists_ = false;
    mutable bool rendererRead_ = false;
    mutable QSvgRenderer* renderer_ = nullptr;
};

// A size x size tile with rounded corners: "brand/cat-avatar" for the species "CAT", else
// "brand/dog-avatar".
class PetAvatar : public QWidget {
    Q_OBJECT
public:
    PetAvatar(const QString& species, int size, QWidget* parent = nullptr);
    void setSpecies(const QString& species);
    QString artName() const { return artName_; }
    static QString artFor(const QString& species);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString artName_;
};

// Centred: the scene picture "scenes/<scene>-empty" (190 x 148), the title, the text (at most
// 400 wide) and the action button when given.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArtWidth = 190;
    static constexpr int kArtHeight = 148;
    static constexpr int kTextMaxWidth = 400;

    EmptyState(const QString& title, const QString& text, const QString& scene, ActionButton* action = nullptr,
               QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setText(const QString& text);
    void setScene(const QString& scene);
    void setAction(ActionButton* action); // the previous one is deleted; nullptr: none
    QString title() const;
    QString text() const;
    QString scene() const { return scene_; }
    // The picture of a scene word: "scenes/" + scene + "-empty".
    static QString artFor(const QString& scene);
    ActionButton* action() const { return action_; }
    BrandArt* art() const { return art_; }

private:
    BrandArt* art_;
    WrappedLabel* title_;
    WrappedLabel* text_;
    QPointer<ActionButton> action_;
    class QVBoxLayout* layout_;
    QString scene_;
};

// ---------------------------------------------------------------------------------------------
// Layouts

// Two items at the two ends of one line; the trailing one moves below the leading one when both
// do not fit side by side (page headings, amount rows).
class EndsRowLayout : public QLayout {
public:
    explicit EndsRowLayout(QWidget* parent = nullptr, int spacing = 12, int verticalSpacing = 8);
    ~EndsRowLayout() override;
    void setLeading(QWidget* widget);
    void setTrailing(QWidget* widget);
    // Whether the two items share a line at `width`.
    bool fitsOneLine(int width) const;
    // How the trailing item stands when it moves below: at the start or at the end.
    void setStackedTrailingAlignment(Qt::Alignment alignment) { stackedTrailing_ = alignment; }
    // The trailing item's line alignment when both share a line.
    void setRowAlignment(Qt::Alignment alignment) { rowAlignment_ = alignment; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int doLayout(const QRect& rect, bool apply) const;
    static int itemHeight(QLayoutItem* item, int width);
    QLayoutItem* leading_ = nullptr;
    QLayoutItem* trailing_ = nullptr;
    int verticalSpacing_;
    Qt::Alignment stackedTrailing_ = Qt::AlignLeft;
    Qt::Alignment rowAlignment_ = Qt::AlignVCenter;
};

// Items left to right at their own size, wrapping onto further lines (chips, pills).
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8, int lineSpacing = 8);
    ~FlowLayout() override;
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int place(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
    int lineSpacing_;
};

// The title (bold) above the subtitle (small, grey) on the left and the action on the right; the
// action moves below when the width is too small.
class PageHeading : public QWidget {
    Q_OBJECT
public:
    PageHeading(const QString& title, const QString& subtitle, QWidget* action = nullptr, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setAction(QWidget* action); // the previous one is deleted
    QString title() const;
    QString subtitle() const;
    QWidget* action() const { return action_; }
    bool actionBelow() const;

private:
    QLabel* title_;
    QLabel* subtitle_;
    QPointer<QWidget> action_;
    EndsRowLayout* layout_;
};

// The children in equal columns: width / minTileWidth columns, held between 1 and 6; each tile
// (width - 14 x (count - 1)) / count wide; 14 between tiles and between rows. The tiles of one row
// take the height of the row's tallest.
class AdaptiveTiles : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 14;
    static constexpr int kMaxColumns = 6;

    AdaptiveTiles(const QList<QWidget*>& children, int minTileWidth, QWidget* parent = nullptr);
    void setChildren(const QList<QWidget*>& children); // the previous children are deleted
    QList<QWidget*> children() const;
    void setMinTileWidth(int minTileWidth);
    int minTileWidth() const { return minTileWidth_; }
    int columns() const { return columnsFor(width(), minTileWidth_); }

    static int columnsFor(int width, int minTileWidth);
    static qreal tileWidthFor(int width, int columns);

private:
    class TilesLayout* layout_;
    int minTileWidth_;
};

// ---------------------------------------------------------------------------------------------
// Chips and search

struct TextStyle {
    std::optional<qreal> pixelSize;
    std::optional<QFont::Weight> weight;
    std::optional<QColor> color;
};

struct BorderSide {
    QColor color;
    qreal width = 1;
};

// A toggle chip at least 44 high. Pressing it calls onChanged with the opposite of `selected`;
// without onChanged it is disabled. Selected: `selectedColor` behind a blue border and blue
// text; unselected: white behind a grey border and grey text. `side` and `textStyle` replace
// these defaults when given. Announced as a checkable button with its state.
class SelectionChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 44;

    SelectionChip(const QString& label, bool selected, std::function<void(bool)> onChanged,
                  const QColor& selectedColor = BrandColors::primarySoft(), QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setOnChanged(std::function<void(bool)> onChanged);
    void setSelectedColor(const QColor& color);
    void setTextStyle(std::optional<TextStyle> style);
    void setSide(std::optional<BorderSide> side);
    void setGlyph(char16_t glyph);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {} // the page decides through onChanged

private:
    QFont textFont() const;
    bool selected_;
    std::function<void(bool)> onChanged_;
    QColor selectedColor_;
    std::optional<TextStyle> textStyle_;
    std::optional<BorderSide> side_;
    char16_t glyph_ = 0;
};

// A one-line search field with a search icon and `hint`. Enter calls onSubmitted, every edit by
// the user calls onChanged. While it holds text, a clear button "清空搜索" empties it, calls
// onChanged with an empty text and puts the focus back. `trailing` stands after it.
// The field's own line edit (named "workspace-search") is the page's text holder and focus
// target: read and set it through text()/setText() (setText does not call onChanged) and
// focusField().
class SearchField : public QWidget {
    Q_OBJECT
public:
    static const QString kClearTooltip;
    static const QString kFocusName;

    SearchField(const QString& hint, std::function<void(const QString&)> onChanged,
                std::function<void(const QString&)> onSubmitted, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    void setHint(const QString& hint);
    void setOnChanged(std::function<void(const QString&)> onChanged);
    void setOnSubmitted(std::function<void(const QString&)> onSubmitted);
    void focusField();
    QLineEdit* lineEdit() const { return edit_; }
    QAbstractButton* clearButton() const;
    QWidget* trailing() const { return trailing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshClear();
    QLineEdit* edit_;
    IconButton* clear_;
    QPointer<QWidget> trailing_;
    std::function<void(const QString&)> onChanged_;
    std::function<void(const QString&)> onSubmitted_;
};

// ---------------------------------------------------------------------------------------------
// Sheets (drawn by the SheetHost over the window's content)

// Opens the modal sheet dialog over the window of `page` and returns the value it was closed
// with; no value when it was closed by its close button "关闭", a click outside it, Esc, or
// because `page` went away. The sheet takes `content` and `footer`.
QCoro::Task<std::optional<QVariant>> sheetDialog(QWidget* page, QWidget* content, QString title, QWidget* footer = nullptr);
// Closes the sheet that holds `inside` with `value`; does nothing outside a sheet.
void closeSheet(QWidget* inside, const QVariant& value);

// A sheet with the message and the footer "取消" / `action` (danger style when `danger`);
// true only when the action button was pressed.
inline const QString kConfirmDefaultAction = QStringLiteral("确认");
inline const QString kConfirmCancel = QStringLiteral("取消");
QCoro::Task<bool> confirmAction(QWidget* page, QString title, QString message, QString action = kConfirmDefaultAction,
                                bool danger = false);
