#include "presentation/shared/brand_ui.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <optional>

const QString Brand::kFontFamily = QStringLiteral("Noto Sans CJK SC");
const QString SearchField::kClearTooltip = QStringLiteral("清空搜索");
const QString SearchField::kFocusName = QStringLiteral("workspace-search");

// Resources of a static library are registered on first use.
static void ensureKitResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(kit);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

QString css(const QColor& color) {
    return color.alpha() == 255 ? color.name(QColor::HexRgb)
                                : QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(color.alphaF(), 0, 'f', 3);
}

void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Brand::tint(BrandColors::primary(), 0.45), 2));
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Brand

BrandTheme Brand::theme() {
    BrandTheme theme;
    theme.font = font(kBodyPixelSize);

    QPalette& p = theme.palette;
    p.setColor(QPalette::Window, BrandColors::pageBackground());
    p.setColor(QPalette::WindowText, BrandColors::textPrimary());
    p.setColor(QPalette::Base, BrandColors::surface());
    p.setColor(QPalette::AlternateBase, KitColors::subtle());
    p.setColor(QPalette::Text, BrandColors::textPrimary());
    p.setColor(QPalette::Button, BrandColors::surface());
    p.setColor(QPalette::ButtonText, BrandColors::textPrimary());
    p.setColor(QPalette::Highlight, BrandColors::primary());
    p.setColor(QPalette::HighlightedText, BrandColors::surface());
    p.setColor(QPalette::PlaceholderText, KitColors::textMuted());
    p.setColor(QPalette::ToolTipBase, QColor(0x1E, 0x29, 0x3B));
    p.setColor(QPalette::ToolTipText, BrandColors::surface());
    p.setColor(QPalette::Link, BrandColors::primary());
    p.setColor(QPalette::Light, BrandColors::surface());
    p.setColor(QPalette::Midlight, KitColors::subtle());
    p.setColor(QPalette::Mid, KitColors::borderStrong());
    p.setColor(QPalette::Dark, KitColors::textMuted());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, KitColors::textMuted());
    }
    p.setColor(QPalette::Disabled, QPalette::Base, KitColors::disabledFill());

    const int fieldPadding = 9;
    const int fieldLine = qMax(24, TextScale::pixels(20) + 4);
    theme.styleSheet = QStringLiteral(R"(
QToolTip { background: #1E293B; color: #FFFFFF; border: none; border-radius: 6px; padding: 6px 10px; }
QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {
  background: %1; color: %2; border: 1px solid %3; border-radius: 10px;
  padding: %6px 12px; selection-background-color: %8; selection-color: %2; }
QLineEdit, QAbstractSpinBox, QComboBox { min-height: %7px; }
QLineEdit { lineedit-password-character: 8226; }
QLineEdit:hover, QPlainTextEdit:hover, QTextEdit:hover, QAbstractSpinBox:hover, QComboBox:hover { border-color: %4; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border-color: %5; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
  background: %9; color: %4; border-color: %10; }
QComboBox { padding-right: 36px; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 32px; border: none; }
QComboBox::down-arrow { image: url(:/kit/chevron-down.svg); width: 16px; height: 16px; }
QComboBox QAbstractItemView { background: %1; border: 1px solid %10; border-radius: 8px; padding: 4px;
  selection-background-color: %11; selection-color: %2; outline: 0; }
QAbstractSpinBox { padding-right: 30px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border; width: 26px; border: none; background: transparent; }
QAbstractSpinBox::up-button { subcontrol-position: top right; margin: 4px 4px 0 0; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; margin: 0 4px 4px 0; }
QAbstractSpinBox::up-arrow { image: url(:/kit/chevron-up.svg); width: 14px; height: 14px; }
QAbstractSpinBox::down-arrow { image: url(:/kit/chevron-down.svg); width: 14px; height: 14px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px 2px 2px 2px; }
QScrollBar::handle:vertical { background: %3; border-radius: 3px; min-height: 36px; }
QScrollBar::handle:horizontal { background: %3; border-radius: 3px; min-width: 36px; }
QScrollBar::handle:hover { background: %4; }
QScrollBar::handle:disabled { background: transparent; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QMenu { background: %1; border: 1px solid %10; border-radius: 10px; padding: 6px; }
QMenu::item { padding: 8px 18px; border-radius: 6px; color: %2; }
QMenu::item:selected { background: %11; }
QHeaderView::section { background: %12; color: %13; border: none; border-bottom: 1px solid %10; padding: 10px 12px; }
QCheckBox, QRadioButton { spacing: 8px; }
)")
                            .arg(css(BrandColors::surface()), css(BrandColors::textPrimary()),
                                 css(KitColors::borderStrong()), css(KitColors::textMuted()), css(BrandColors::primary()))
                            .arg(fieldPadding)
                            .arg(fieldLine)
                            .arg(css(KitColors::primaryTint()), css(KitColors::disabledFill()),
                                 css(BrandColors::border()), css(BrandColors::primarySoft()), css(KitColors::subtle()),
                                 css(BrandColors::textSecondary()));
    return theme;
}

void Brand::apply(QApplication& app) {
    ensureKitResources();
    BrandIcons::fontFamily(); // loads the icon font
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    const BrandTheme built = theme();
    QApplication::setPalette(built.palette);
    QApplication::setFont(built.font);
    app.setStyleSheet(built.styleSheet);
}

QFont Brand::font(qreal pixelSize, QFont::Weight weight) {
    QFont font(kFontFamily);
    font.setPixelSize(TextScale::pixels(pixelSize));
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QLabel* Brand::label(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // names and notes from the back end are never markup
    label->setText(text);
    label->setFont(font(pixelSize, weight));
    setTextColor(label, color);
    return label;
}

void Brand::setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QColor Brand::tint(const QColor& color, qreal alpha) {
    QColor tinted = color;
    tinted.setAlphaF(qBound(0.0, alpha, 1.0) * color.alphaF());
    return tinted;
}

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

    // Everything from here on in device pixels.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    // The corners as they are; the bands, one colour along their length, from the picture's
    // middle row and column. The top and bottom bands are filled line by line: Qt hands a fill
    // of many lines to worker threads, which costs far more than it saves on a band one pixel
    // wide.
    const int xs[] = {shape.outer.left(), shape.bandLeft, shape.bandRight, shape.outer.left() + shape.outer.width()};
    const int ys[] = {shape.outer.top(), shape.bandTop, shape.bandBottom, shape.outer.top() + shape.outer.height()};
    const int sxs[] = {0, patchLeft, patchLeft + 1, shape.pictureSize.width()};
    const int sys[] = {0, patchTop, patchTop + 1, shape.pictureSize.height()};
    const auto fill = [&painter, &image](const QRect& target, int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        if (qAlpha(pixel) != 0) {
            painter.fillRect(target, QColor::fromRgba(qUnpremultiply(pixel)));
        }
    };
    for (const int row : {0, 2}) {
        for (const int column : {0, 2}) {
            painter.drawImage(QPoint(xs[column], ys[row]), image,
                              QRect(QPoint(sxs[column], sys[row]), QPoint(sxs[column + 1] - 1, sys[row + 1] - 1)));
        }
        for (int y = sys[row]; y < sys[row + 1]; ++y) {
            fill(QRect(shape.bandLeft, ys[row] + y - sys[row], shape.bandRight - shape.bandLeft, 1), patchLeft, y);
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const int column : {0, 2}) {
        painter.drawImage(QRect(QPoint(xs[column], shape.bandTop), QPoint(xs[column + 1] - 1, shape.bandBottom - 1)),
                          image, QRect(QPoint(sxs[column], patchTop), QPoint(sxs[column + 1] - 1, patchTop)));
    }
    // The middle lies a corner's radius inside the card, which covers it: nothing to draw there.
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

namespace {

// Keeps a glyph at the start of a line edit, vertically centred, whatever the edit's height.
class LeadingIcon : public QLabel {
public:
    LeadingIcon(QLineEdit* edit, char16_t glyph) : QLabel(edit), edit_(edit) {
        setObjectName(QStringLiteral("leading-icon"));
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setFixedSize(kSize, kSize);
        setPixmap(BrandIcons::pixmap(glyph, KitColors::textMuted(), kSize, edit->devicePixelRatioF()));
        const QMargins margins = edit->textMargins();
        edit->setTextMargins(kSize + 6, margins.top(), margins.right(), margins.bottom());
        edit->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            place();
        }
        return false;
    }

private:
    static constexpr int kSize = 20;
    void place() { move(12, (edit_->height() - kSize) / 2); }
    QLineEdit* edit_;
};

} // namespace

void Brand::addLeadingIcon(QLineEdit* edit, char16_t glyph) {
    for (auto* old : edit->findChildren<QLabel*>(QStringLiteral("leading-icon"), Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    new LeadingIcon(edit, glyph);
}

// ---------------------------------------------------------------------------------------------
// ActionButton

namespace {
constexpr int kButtonPadX = 18;
constexpr int kButtonPadY = 10;
constexpr int kButtonIcon = 18;
constexpr int kButtonGap = 8;
} // namespace

ActionButton::ActionButton(ActionButtonSpec spec, QWidget* parent) : QAbstractButton(parent), spec_(std::move(spec)) {
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(Brand::font(14, QFont::Bold));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (spec_.loading || !spec_.onPressed) {
            return;
        }
        const auto handler = spec_.onPressed; // the handler may replace the spec
        handler();
    });
    refresh();
}

ActionButton::ActionButton(const QString& label, std::function<void()> onPressed, ActionStyle style, QWidget* parent)
    : ActionButton(ActionButtonSpec{.label = label, .onPressed = std::move(onPressed), .style = style}, parent) {}

void ActionButton::setSpec(ActionButtonSpec spec) {
    spec_ = std::move(spec);
    refresh();
}

void ActionButton::setLabel(const QString& label) {
    spec_.label = label;
    refresh();
}

void ActionButton::setOnPressed(std::function<void()> onPressed) {
    spec_.onPressed = std::move(onPressed);
    refresh();
}

void ActionButton::setGlyph(char16_t icon) {
    spec_.icon = icon;
    refresh();
}

void ActionButton::setActionStyle(ActionStyle style) {
    spec_.style = style;
    refresh();
}

void ActionButton::setLoading(bool loading) {
    spec_.loading = loading;
    refresh();
}

void ActionButton::setExpand(bool expand) {
    spec_.expand = expand;
    refresh();
}

void ActionButton::refresh() {
    setText(spec_.label);
    setAccessibleName(spec_.label);
    setEnabled(!spec_.loading && bool(spec_.onPressed));
    QSizePolicy policy(spec_.expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (spec_.loading && !spinTimer_) {
        spinTimer_ = new QTimer(this);
        spinTimer_->setInterval(30);
        connect(spinTimer_, &QTimer::timeout, this, [this] {
            spinAngle_ = (spinAngle_ + 18) % 360;
            update();
        });
    }
    if (spinTimer_) {
        if (spec_.loading) {
            spinTimer_->start();
        } else {
            spinTimer_->stop();
        }
    }
    updateGeometry();
    update();
}

int ActionButton::textWidthFor(int buttonWidth) const {
    const bool hasIcon = spec_.icon != 0 || spec_.loading;
    return qMax(1, buttonWidth - 2 * kButtonPadX - (hasIcon ? kButtonIcon + kButtonGap : 0));
}

QStringList ActionButton::linesFor(int textWidth) const {
    const QFontMetrics metrics(font());
    const QString label = spec_.label;
    if (label.isEmpty() || metrics.horizontalAdvance(label) <= textWidth) {
        return {label};
    }
    QTextLayout layout(label, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The first line as the text wraps; the rest on a second line, cut with an ellipsis.
    QStringList lines;
    int consumed = 0;
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        first.setLineWidth(textWidth);
        lines.append(label.mid(first.textStart(), first.textLength()).trimmed());
        consumed = first.textStart() + first.textLength();
    }
    layout.endLayout();
    const QString rest = label.mid(consumed).trimmed();
    if (!rest.isEmpty()) {
        lines.append(metrics.elidedText(rest, Qt::ElideRight, textWidth));
    }
    return lines;
}

QStringList ActionButton::shownLines() const {
    return linesFor(textWidthFor(width()));
}

// The height follows the current width (one or two lines of label), so the button keeps its own
// height in any row instead of stretching to the row's.
QSize ActionButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const bool hasIcon = spec_.icon != 0 || spec_.loading;
    const int width = qMax(88, 2 * kButtonPadX + (hasIcon ? kButtonIcon + kButtonGap : 0) + metrics.horizontalAdvance(spec_.label));
    const int current = testAttribute(Qt::WA_Resized) || isVisible() ? this->width() : width;
    return {width, heightForWidth(qMax(1, current))};
}

void ActionButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    const int height = heightForWidth(width());
    if (height != laidOutHeight_) {
        laidOutHeight_ = height;
        updateGeometry();
    }
}

QSize ActionButton::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const bool hasIcon = spec_.icon != 0 || spec_.loading;
    const int width = 2 * kButtonPadX + (hasIcon ? kButtonIcon + kButtonGap : 0) + metrics.horizontalAdvance(QStringLiteral("确认…"));
    return {qMin(width, sizeHint().width()), kMinHeight};
}

int ActionButton::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
    const int lines = int(linesFor(textWidthFor(width)).size());
    return qMax(qMax(kMinHeight, minimumHeight()), lines * metrics.height() + 2 * kButtonPadY);
}

ActionButton::Colors ActionButton::colors() const {
    const bool hovered = underMouse() && isEnabled();
    const bool down = isDown();
    const bool disabled = !isEnabled() && !spec_.loading;
    switch (spec_.style) {
    case ActionStyle::primary:
        if (disabled) {
            return {KitColors::disabledFill(), KitColors::disabledFill(), KitColors::textMuted()};
        }
        {
            const QColor fill = down ? KitColors::primaryPressed() : hovered ? BrandColors::primaryDark() : BrandColors::primary();
            return {fill, fill, BrandColors::surface()};
        }
    case ActionStyle::secondary:
        if (disabled) {
            return {KitColors::disabledFill(), KitColors::disabledFill(), KitColors::textMuted()};
        }
        {
            const QColor fill = down ? KitColors::primaryTintHover() : hovered ? KitColors::primaryTintHover() : KitColors::primaryTint();
            return {fill, fill, KitColors::primaryText()};
        }
    case ActionStyle::neutral:
        if (disabled) {
            return {BrandColors::surface(), BrandColors::border(), KitColors::textMuted()};
        }
        return {down ? BrandColors::pressed() : hovered ? KitColors::subtle() : BrandColors::surface(),
                hovered ? KitColors::textMuted() : KitColors::borderStrong(), BrandColors::textPrimary()};
    case ActionStyle::danger:
        if (disabled) {
            return {KitColors::disabledFill(), KitColors::disabledFill(), KitColors::textMuted()};
        }
        {
            const QColor fill = down || hovered ? KitColors::dangerHover() : BrandColors::danger();
            return {fill, fill, BrandColors::surface()};
        }
    }
    return {BrandColors::primary(), BrandColors::primary(), BrandColors::surface()};
}

void ActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const Colors c = colors();
    if (spec_.loading) {
        painter.setOpacity(0.82);
    }
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.fill);
    painter.drawRoundedRect(box, kRadius, kRadius);

    const QFontMetrics metrics(font());
    const QStringList lines = shownLines();
    int textWidth = 0;
    for (const QString& line : lines) {
        textWidth = qMax(textWidth, metrics.horizontalAdvance(line));
    }
    const bool hasIcon = spec_.icon != 0 || spec_.loading;
    const int contentWidth = (hasIcon ? kButtonIcon + (textWidth > 0 ? kButtonGap : 0) : 0) + textWidth;
    qreal x = qMax<qreal>(kButtonPadX, (width() - contentWidth) / 2.0);
    const qreal centreY = height() / 2.0;

    if (spec_.loading) {
        const QRectF spinner(x + 1, centreY - kButtonIcon / 2.0 + 1, kButtonIcon - 2, kButtonIcon - 2);
        painter.setPen(QPen(c.text, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(spinner, -spinAngle_ * 16, 270 * 16);
        x += kButtonIcon + kButtonGap;
    } else if (spec_.icon != 0) {
        BrandIcons::paint(painter, QRectF(x, centreY - kButtonIcon / 2.0, kButtonIcon, kButtonIcon), spec_.icon, c.text, kButtonIcon);
        x += kButtonIcon + kButtonGap;
    }
    painter.setPen(c.text);
    painter.setFont(font());
    const qreal lineHeight = metrics.height();
    qreal y = centreY - lineHeight * lines.size() / 2.0;
    for (const QString& line : lines) {
        const qreal lineWidth = metrics.horizontalAdvance(line);
        painter.drawText(QRectF(x + (textWidth - lineWidth) / 2.0, y, lineWidth + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setOpacity(1.0);
        paintFocusRing(painter, QRectF(rect()), kRadius);
    }
}

bool ActionButton::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave || event->type() == QEvent::FontChange) {
        update();
        if (event->type() == QEvent::FontChange) {
            updateGeometry();
        }
    }
    return QAbstractButton::event(event);
}

// ---------------------------------------------------------------------------------------------
// IconButton and TextButton

IconButton::IconButton(char16_t glyph, const QString& toolTip, std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph) {
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setFixedSize(kSize, kSize);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            const auto handler = onPressed_;
            handler();
        }
    });
    setOnPressed(std::move(onPressed));
}

void IconButton::setGlyph(char16_t glyph) {
    glyph_ = glyph;
    update();
}

void IconButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(bool(onPressed_));
}

void IconButton::setColor(const QColor& color) {
    color_ = color;
    update();
}

void IconButton::setFramed(bool framed) {
    framed_ = framed;
    update();
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (framed_) {
        painter.setPen(QPen(isEnabled() ? KitColors::borderStrong() : BrandColors::border(), 1));
        painter.setBrush(isEnabled() && (isDown() || underMouse()) ? BrandColors::hover() : BrandColors::surface());
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    } else if (isEnabled() && (isDown() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? BrandColors::pressed() : BrandColors::hover());
        painter.drawRoundedRect(box, 12, 12);
    }
    BrandIcons::paint(painter, QRectF(rect()), glyph_, isEnabled() ? color_ : KitColors::textMuted(), 22);
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        paintFocusRing(painter, box, 12);
    }
}

TextButton::TextButton(const QString& label, std::function<void()> onPressed, QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(label);
    setFont(Brand::font(14, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            const auto handler = onPressed_;
            handler();
        }
    });
    setOnPressed(std::move(onPressed));
}

void TextButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(bool(onPressed_));
}

QSize TextButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 24, qMax(IconButton::kSize - 4, metrics.height() + 16)};
}

void TextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isEnabled() && (isDown() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? KitColors::primaryTint() : BrandColors::primarySoft());
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 10, 10);
    }
    painter.setPen(isEnabled() ? KitColors::primaryText() : KitColors::textMuted());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        paintFocusRing(painter, QRectF(rect()).adjusted(1, 2, -1, -2), 10);
    }
}

// ---------------------------------------------------------------------------------------------
// Surface, StatusPill, Note, ElidedLabel, Divider

namespace {
constexpr int kShadowSpread = 14;
} // namespace

Surface::Surface(QWidget* child, int padding, const QColor& color, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), padding_(padding), color_(color) {
    layout_->setSpacing(0);
    setPadding(padding);
    setChild(child);
}

void Surface::setChild(QWidget* child) {
    if (child_ == child) {
        return;
    }
    if (child_) {
        delete child_.data();
    }
    child_ = child;
    if (child) {
        layout_->addWidget(child);
    }
}

void Surface::setPadding(int padding) {
    padding_ = padding;
    const int shadow = elevated_ ? kShadowSpread : 0;
    layout_->setContentsMargins(padding + shadow, padding + shadow / 2, padding + shadow, padding + shadow + shadow / 2);
}

void Surface::setColor(const QColor& color) {
    color_ = color;
    update();
}

void Surface::setElevated(bool elevated) {
    elevated_ = elevated;
    setPadding(padding_);
    update();
}

QRectF Surface::cardRect() const {
    const int shadow = elevated_ ? kShadowSpread : 0;
    return QRectF(rect()).adjusted(shadow + 0.5, shadow / 2 + 0.5, -shadow - 0.5, -shadow - shadow / 2 - 0.5);
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF card = cardRect();
    if (elevated_) {
        Brand::paintShadow(painter, card, kRadius, kShadowSpread, 6);
    }
    painter.setPen(QPen(BrandColors::border(), 1));
    painter.setBrush(color_);
    painter.drawRoundedRect(card, kRadius, kRadius);
}

StatusPill::StatusPill(const QString& text, const QColor& color, QWidget* parent) : QWidget(parent), text_(text), color_(color) {
    setFont(Brand::font(12, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void StatusPill::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void StatusPill::setColor(const QColor& color) {
    color_ = color;
    update();
}

QSize StatusPill::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 20, metrics.height() + 6};
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::tint(color_, 0.08));
    const QRectF box = QRectF(rect());
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(color_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

Note::Note(const QString& text, bool warning, QWidget* parent) : QFrame(parent), warning_(warning) {
    setObjectName(QStringLiteral("note"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 11, 14, 11);
    row->setSpacing(10);
    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignCenter);
    row->addWidget(icon_, 0, Qt::AlignTop);
    text_ = Brand::label(text, 13, QFont::Normal, BrandColors::textPrimary(), this);
    icon_->setFixedSize(20, qMax(20, text_->fontMetrics().height())); // centred on the first line
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    refresh();
}

void Note::setText(const QString& text) {
    text_->setText(text);
    setAccessibleDescription(text);
}

QString Note::text() const {
    return text_->text();
}

void Note::setWarning(bool warning) {
    warning_ = warning;
    refresh();
}

void Note::refresh() {
    const QColor iconColor = warning_ ? KitColors::warningIcon() : BrandColors::primary();
    icon_->setPixmap(BrandIcons::pixmap(warning_ ? KitIcons::kInfoOutline : KitIcons::kLink, iconColor, 20, devicePixelRatioF()));
    Brand::setTextColor(text_, warning_ ? KitColors::warningText() : KitColors::infoText());
    setAccessibleDescription(text_->text());
    update();
}

void Note::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(warning_ ? KitColors::warningBorder() : KitColors::infoBorder(), 1));
    painter.setBrush(warning_ ? KitColors::warningFill() : KitColors::infoFill());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshToolTip();
}

void ElidedLabel::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
    refreshToolTip();
}

void ElidedLabel::setFixedToolTip(const QString& toolTip) {
    fixedToolTip_ = toolTip;
    refreshToolTip();
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text_, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {qMin(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("……")) + 1), fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshToolTip();
}

void ElidedLabel::refreshToolTip() {
    setToolTip(!fixedToolTip_.isEmpty() ? fixedToolTip_ : (isElided() ? text_ : QString()));
}

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
}

WrappedLabel::WrappedLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent)
    : WrappedLabel(text, parent) {
    setFont(Brand::font(pixelSize, weight));
    Brand::setTextColor(this, color);
}

QSize WrappedLabel::sizeHint() const {
    const int limit = qMin(maximumWidth(), 4096);
    const QRect natural = fontMetrics().boundingRect(QRect(0, 0, limit, 100000), Qt::TextWordWrap | int(alignment()), text());
    const QMargins m = contentsMargins();
    const int width = qMin(limit, natural.width() + 2 + m.left() + m.right());
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const {
    const int width = qMin(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("一二三四五六")));
    return {width, fontMetrics().height()};
}

Divider::Divider(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(Brand::font(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Divider::sizeHint() const {
    return {text_.isEmpty() ? 1 : fontMetrics().horizontalAdvance(text_) + 64, text_.isEmpty() ? 1 : fontMetrics().height()};
}

QSize Divider::minimumSizeHint() const {
    return sizeHint();
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal y = text_.isEmpty() ? 0.5 : height() / 2.0;
    painter.setPen(QPen(BrandColors::border(), 1));
    if (text_.isEmpty()) {
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
        return;
    }
    const int textWidth = fontMetrics().horizontalAdvance(text_);
    const qreal left = (width() - textWidth) / 2.0 - 12;
    const qreal right = (width() + textWidth) / 2.0 + 12;
    painter.drawLine(QPointF(0, qFloor(y) + 0.5), QPointF(left, qFloor(y) + 0.5));
    painter.drawLine(QPointF(right, qFloor(y) + 0.5), QPointF(width(), qFloor(y) + 0.5));
    painter.setPen(KitColors::textMuted());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

// ---------------------------------------------------------------------------------------------
// BrandArt and PetAvatar

namespace {

// One renderer per picture for the whole run (the artwork is a handful of small files).
QSvgRenderer* artRenderer(const QString& name) {
    ensureKitResources();
    static QHash<QString, QSvgRenderer*> cache;
    auto found = cache.find(name);
    if (found != cache.end()) {
        return found.value();
    }
    auto* renderer = new QSvgRenderer(BrandArt::resourcePath(name), qApp);
    if (!renderer->isValid()) {
        delete renderer;
        renderer = nullptr;
    } else {
        renderer->setAspectRatioMode(Qt::KeepAspectRatio);
    }
    cache.insert(name, renderer);
    return renderer;
}

QRectF fitted(const QSizeF& picture, const QRectF& box) {
    if (picture.isEmpty()) {
        return box;
    }
    const QSizeF size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2, size.width(),
                  size.height());
}

} // namespace

BrandArt::BrandArt(const QString& name, int width, int height, QWidget* parent) : QWidget(parent) {
    setFixedSize(width, height);
    setName(name);
}

QString BrandArt::resourcePath(const QString& name) {
    return QStringLiteral(":/") + name + QStringLiteral(".svg");
}

void BrandArt::setName(const QString& name) {
    name_ = name;
    // The artwork is read when first needed (on the UI thread only if it is painted directly):
    // its picture is usually drawn on a worker thread.
    ensureKitResources();
    exists_ = QFile::exists(resourcePath(name));
    rendererRead_ = false;
    renderer_ = nullptr;
    setAccessibleName(name);
    if (isVisible()) {
        preparePicture();
    }
    update();
}

bool BrandArt::isLoaded() const {
    return renderer() != nullptr;
}

QSvgRenderer* BrandArt::renderer() const {
    if (!rendererRead_) {
        renderer_ = exists_ ? artRenderer(name_) : nullptr;
        rendererRead_ = true;
    }
    return renderer_;
}

void BrandArt::paintEvent(QPaintEvent*) {
    if (!exists_) {
        return; // an empty box of the same size
    }
    QPainter painter(this);
    if (Brand::paintPicture(painter, QStringLiteral("art|") + name_, size(), devicePixelRatioF(), drawing())) {
        return;
    }
    if (QSvgRenderer* svg = renderer()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        svg->render(&painter, fitted(svg->viewBoxF().size(), QRectF(rect())));
    }
}

void BrandArt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    preparePicture();
}

void BrandArt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) {
        preparePicture();
    }
}

void BrandArt::preparePicture() {
    if (exists_) {
        Brand::preparePicture(QStringLiteral("art|") + name_, size(), devicePixelRatioF(), drawing());
    }
}

Brand::PictureDrawing BrandArt::drawing() const {
    const QString name = name_;
    const QRectF box(QPointF(0, 0), QSizeF(size()));
    return [name, box](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // A renderer serves one thread: the kept one on the UI thread, a fresh one elsewhere
        // (an unreadable picture draws nothing).
        if (QThread::currentThread() == qApp->thread()) {
            if (QSvgRenderer* shared = artRenderer(name)) {
                shared->render(&painter, fitted(shared->viewBoxF().size(), box));
            }
            return;
        }
        QSvgRenderer renderer(resourcePath(name));
        if (renderer.isValid()) {
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            renderer.render(&painter, fitted(renderer.viewBoxF().size(), box));
        }
    };
}

PetAvatar::PetAvatar(const QString& species, int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    setSpecies(species);
}

QString PetAvatar::artFor(const QString& species) {
    return species == QLatin1String("CAT") ? QStringLiteral("brand/cat-avatar") : QStringLiteral("brand/dog-avatar");
}

void PetAvatar::setSpecies(const QString& species) {
    artName_ = artFor(species);
    update();
}

void PetAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect());
    const qreal radius = qMax<qreal>(6, box.width() * 0.26);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(box, BrandColors::primarySoft());
    if (QSvgRenderer* renderer = artRenderer(artName_)) {
        renderer->render(&painter, box);
    }
}

// ---------------------------------------------------------------------------------------------
// EmptyState

EmptyState::EmptyState(const QString& title, const QString& text, const QString& scene, ActionButton* action, QWidget* parent)
    : QWidget(parent), scene_(scene) {
    setObjectName(QStringLiteral("empty-state"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(24, 28, 24, 28);
    layout_->setSpacing(0);
    layout_->addStretch(1);
    art_ = new BrandArt(artFor(scene), kArtWidth, kArtHeight, this);
    layout_->addWidget(art_, 0, Qt::AlignHCenter);
    layout_->addSpacing(14);
    title_ = new WrappedLabel(title, 17, QFont::Bold, BrandColors::textPrimary(), this);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setMaximumWidth(kTextMaxWidth);
    layout_->addWidget(title_, 0, Qt::AlignHCenter);
    layout_->addSpacing(6);
    text_ = new WrappedLabel(text, 14, QFont::Normal, BrandColors::textSecondary(), this);
    text_->setAlignment(Qt::AlignHCenter);
    text_->setMaximumWidth(kTextMaxWidth);
    layout_->addWidget(text_, 0, Qt::AlignHCenter);
    text_->setVisible(!text.isEmpty());
    layout_->addStretch(1);
    setAction(action);
}

void EmptyState::setTitle(const QString& title) {
    title_->setText(title);
}

void EmptyState::setText(const QString& text) {
    text_->setText(text);
    text_->setVisible(!text.isEmpty());
}

void EmptyState::setScene(const QString& scene) {
    scene_ = scene;
    art_->setName(artFor(scene));
}

QString EmptyState::artFor(const QString& scene) {
    return QStringLiteral("scenes/") + scene + QStringLiteral("-empty");
}

void EmptyState::setAction(ActionButton* action) {
    if (action_ == action) {
        return;
    }
    if (action_) {
        // The spacer before the old action goes with it.
        const int index = layout_->indexOf(action_.data());
        delete action_.data();
        if (index > 0) {
            delete layout_->takeAt(index - 1);
        }
    }
    action_ = action;
    if (action) {
        const int beforeStretch = layout_->count() - 1;
        layout_->insertSpacing(beforeStretch, 18);
        layout_->insertWidget(beforeStretch + 1, action, 0, Qt::AlignHCenter);
    }
}

QString EmptyState::title() const {
    return title_->text();
}

QString EmptyState::text() const {
    return text_->text();
}

// ---------------------------------------------------------------------------------------------
// EndsRowLayout and PageHeading

EndsRowLayout::EndsRowLayout(QWidget* parent, int spacing, int verticalSpacing)
    : QLayout(parent), verticalSpacing_(verticalSpacing) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

EndsRowLayout::~EndsRowLayout() {
    delete leading_;
    delete trailing_;
}

void EndsRowLayout::setLeading(QWidget* widget) {
    delete leading_;
    leading_ = nullptr;
    if (widget) {
        addChildWidget(widget);
        leading_ = new QWidgetItem(widget);
    }
    invalidate();
}

void EndsRowLayout::setTrailing(QWidget* widget) {
    delete trailing_;
    trailing_ = nullptr;
    if (widget) {
        addChildWidget(widget);
        trailing_ = new QWidgetItem(widget);
    }
    invalidate();
}

void EndsRowLayout::addItem(QLayoutItem* item) {
    if (!leading_) {
        leading_ = item;
    } else if (!trailing_) {
        trailing_ = item;
    } else {
        delete item;
    }
}

QLayoutItem* EndsRowLayout::itemAt(int index) const {
    if (index == 0) {
        return leading_ ? leading_ : trailing_;
    }
    if (index == 1 && leading_) {
        return trailing_;
    }
    return nullptr;
}

QLayoutItem* EndsRowLayout::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    if (item == leading_) {
        leading_ = nullptr;
    } else if (item == trailing_) {
        trailing_ = nullptr;
    }
    return item;
}

int EndsRowLayout::count() const {
    return (leading_ ? 1 : 0) + (trailing_ ? 1 : 0);
}

int EndsRowLayout::itemHeight(QLayoutItem* item, int width) {
    if (item->hasHeightForWidth()) {
        return item->heightForWidth(width);
    }
    return item->sizeHint().height();
}

bool EndsRowLayout::fitsOneLine(int width) const {
    const bool lead = leading_ && !leading_->isEmpty();
    const bool trail = trailing_ && !trailing_->isEmpty();
    if (!lead || !trail) {
        return true;
    }
    return leading_->sizeHint().width() + spacing() + trailing_->sizeHint().width() <= width;
}

int EndsRowLayout::doLayout(const QRect& rect, bool apply) const {
    const bool lead = leading_ && !leading_->isEmpty();
    const bool trail = trailing_ && !trailing_->isEmpty();
    const int width = rect.width();
    if (!lead && !trail) {
        return 0;
    }
    if (!trail || !lead) {
        QLayoutItem* only = lead ? leading_ : trailing_;
        const int height = itemHeight(only, width);
        if (apply) {
            const int itemWidth = lead || (only->expandingDirections() & Qt::Horizontal) ? width : qMin(width, only->sizeHint().width());
            const int x = lead || (stackedTrailing_ & Qt::AlignLeft) ? rect.x() : rect.right() + 1 - itemWidth;
            only->setGeometry(QRect(x, rect.y(), itemWidth, height));
        }
        return height;
    }
    if (fitsOneLine(width)) {
        const int trailWidth = trailing_->sizeHint().width();
        const int leadWidth = width - trailWidth - spacing();
        const int leadHeight = itemHeight(leading_, leadWidth);
        const int trailHeight = itemHeight(trailing_, trailWidth);
        const int height = qMax(leadHeight, trailHeight);
        if (apply) {
            const bool centre = rowAlignment_ & Qt::AlignVCenter;
            const bool bottom = rowAlignment_ & Qt::AlignBottom;
            auto top = [&](int itemHeightValue) {
                return rect.y() + (centre ? (height - itemHeightValue) / 2 : bottom ? height - itemHeightValue : 0);
            };
            leading_->setGeometry(QRect(rect.x(), top(leadHeight), leadWidth, leadHeight));
            trailing_->setGeometry(QRect(rect.right() + 1 - trailWidth, top(trailHeight), trailWidth, trailHeight));
        }
        return height;
    }
    const int leadHeight = itemHeight(leading_, width);
    const bool stretch = trailing_->expandingDirections() & Qt::Horizontal;
    const int trailWidth = stretch ? width : qMin(width, trailing_->sizeHint().width());
    const int trailHeight = itemHeight(trailing_, trailWidth);
    if (apply) {
        leading_->setGeometry(QRect(rect.x(), rect.y(), width, leadHeight));
        const int x = (stackedTrailing_ & Qt::AlignRight) ? rect.right() + 1 - trailWidth : rect.x();
        trailing_->setGeometry(QRect(x, rect.y() + leadHeight + verticalSpacing_, trailWidth, trailHeight));
    }
    return leadHeight + verticalSpacing_ + trailHeight;
}

QSize EndsRowLayout::sizeHint() const {
    int width = 0;
    if (leading_ && !leading_->isEmpty()) {
        width += leading_->sizeHint().width();
    }
    if (trailing_ && !trailing_->isEmpty()) {
        width += (width > 0 ? spacing() : 0) + trailing_->sizeHint().width();
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
}

QSize EndsRowLayout::minimumSize() const {
    int width = 0;
    if (leading_ && !leading_->isEmpty()) {
        width = qMax(width, leading_->minimumSize().width());
    }
    if (trailing_ && !trailing_->isEmpty()) {
        width = qMax(width, trailing_->minimumSize().width());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), 0);
}

int EndsRowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return doLayout(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

void EndsRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect.marginsRemoved(contentsMargins()), true);
}

FlowLayout::FlowLayout(QWidget* parent, int spacing, int lineSpacing) : QLayout(parent), lineSpacing_(lineSpacing) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return items_.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::count() const {
    return int(items_.size());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
            height = qMax(height, item->sizeHint().height());
        }
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
    QSize least;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            least = least.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    bool any = false;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        const int width = qMin(hint.width(), qMax(1, area.width()));
        if (x > area.x() && x + width > area.right() + 1) {
            x = area.x();
            y += lineHeight + lineSpacing_;
            lineHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), QSize(width, hint.height())));
        }
        x += width + spacing();
        lineHeight = qMax(lineHeight, hint.height());
        any = true;
    }
    const QMargins m = contentsMargins();
    return any ? y + lineHeight - area.y() + m.top() + m.bottom() : m.top() + m.bottom();
}

namespace {

// A column of labels whose natural width is its longest line, so that an ends row can tell
// whether it fits beside its partner, and which wraps when it must.
class TextColumn : public QWidget {
public:
    explicit TextColumn(QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void add(QLabel* label) { static_cast<QVBoxLayout*>(layout())->addWidget(label); }
    QSize sizeHint() const override {
        int width = 0;
        for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!label->isHidden()) {
                width = qMax(width, label->fontMetrics().horizontalAdvance(label->text()) + 2);
            }
        }
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {64, 0}; }
};

} // namespace

PageHeading::PageHeading(const QString& title, const QString& subtitle, QWidget* action, QWidget* parent) : QWidget(parent) {
    auto* column = new TextColumn(this);
    title_ = Brand::label(title, 22, QFont::Bold, BrandColors::textPrimary(), column);
    title_->setWordWrap(true);
    title_->setObjectName(QStringLiteral("page-title"));
    subtitle_ = Brand::label(subtitle, 13, QFont::Normal, BrandColors::textSecondary(), column);
    subtitle_->setWordWrap(true);
    subtitle_->setVisible(!subtitle.isEmpty());
    column->add(title_);
    column->add(subtitle_);
    layout_ = new EndsRowLayout(this, 16, 12);
    layout_->setLeading(column);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAction(action);
}

void PageHeading::setTitle(const QString& title) {
    title_->setText(title);
    layout_->invalidate();
}

void PageHeading::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    layout_->invalidate();
}

void PageHeading::setAction(QWidget* action) {
    if (action_ == action) {
        return;
    }
    if (action_) {
        delete action_.data();
    }
    action_ = action;
    layout_->setTrailing(action);
}

QString PageHeading::title() const {
    return title_->text();
}

QString PageHeading::subtitle() const {
    return subtitle_->text();
}

bool PageHeading::actionBelow() const {
    return action_ && !layout_->fitsOneLine(layout_->contentsRect().width());
}

// ---------------------------------------------------------------------------------------------
// AdaptiveTiles

class TilesLayout : public QLayout {
public:
    explicit TilesLayout(QWidget* parent, int minTileWidth) : QLayout(parent), minTileWidth_(minTileWidth) {
        setContentsMargins(0, 0, 0, 0);
    }
    ~TilesLayout() override {
        while (QLayoutItem* item = takeAt(0)) {
            delete item;
        }
    }
    void setMinTileWidth(int minTileWidth) {
        minTileWidth_ = minTileWidth;
        invalidate();
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    int count() const override { return int(items_.size()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return {minTileWidth_, heightForWidth(minTileWidth_)}; }
    QSize minimumSize() const override { return {0, 0}; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    int place(const QRect& rect, bool apply) const {
        QList<QLayoutItem*> shown;
        for (QLayoutItem* item : items_) {
            if (!item->isEmpty()) {
                shown.append(item);
            }
        }
        if (shown.isEmpty()) {
            return 0;
        }
        const int columns = AdaptiveTiles::columnsFor(rect.width(), minTileWidth_);
        const qreal tile = AdaptiveTiles::tileWidthFor(rect.width(), columns);
        int y = rect.y();
        for (qsizetype start = 0; start < shown.size(); start += columns) {
            const qsizetype end = qMin<qsizetype>(start + columns, shown.size());
            int rowHeight = 0;
            for (qsizetype i = start; i < end; ++i) {
                QLayoutItem* item = shown[i];
                const int width = qMax(0, qRound(tile));
                rowHeight = qMax(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height());
            }
            if (apply) {
                for (qsizetype i = start; i < end; ++i) {
                    const int column = int(i - start);
                    const int left = rect.x() + qRound(column * (tile + AdaptiveTiles::kGap));
                    const int right = rect.x() + qRound(column * (tile + AdaptiveTiles::kGap) + tile);
                    shown[i]->setGeometry(QRect(left, y, right - left, rowHeight));
                }
            }
            y += rowHeight + (end < shown.size() ? AdaptiveTiles::kGap : 0);
        }
        return y - rect.y();
    }

    QList<QLayoutItem*> items_;
    int minTileWidth_;
};

AdaptiveTiles::AdaptiveTiles(const QList<QWidget*>& children, int minTileWidth, QWidget* parent)
    : QWidget(parent), layout_(new TilesLayout(this, minTileWidth)), minTileWidth_(minTileWidth) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setChildren(children);
}

int AdaptiveTiles::columnsFor(int width, int minTileWidth) {
    if (minTileWidth <= 0) {
        return kMaxColumns;
    }
    return qBound(1, width / minTileWidth, kMaxColumns);
}

qreal AdaptiveTiles::tileWidthFor(int width, int columns) {
    const int count = qMax(1, columns);
    return (width - qreal(kGap) * (count - 1)) / count;
}

void AdaptiveTiles::setChildren(const QList<QWidget*>& children) {
    while (QLayoutItem* item = layout_->takeAt(0)) {
        QWidget* old = item->widget();
        delete item;
        if (old && !children.contains(old)) {
            delete old;
        }
    }
    for (QWidget* child : children) {
        layout_->addWidget(child);
    }
    updateGeometry();
}

QList<QWidget*> AdaptiveTiles::children() const {
    QList<QWidget*> widgets;
    for (int i = 0; i < layout_->count(); ++i) {
        if (QWidget* widget = layout_->itemAt(i)->widget()) {
            widgets.append(widget);
        }
    }
    return widgets;
}

void AdaptiveTiles::setMinTileWidth(int minTileWidth) {
    minTileWidth_ = minTileWidth;
    layout_->setMinTileWidth(minTileWidth);
}

// ---------------------------------------------------------------------------------------------
// SelectionChip

SelectionChip::SelectionChip(const QString& label, bool selected, std::function<void(bool)> onChanged,
                             const QColor& selectedColor, QWidget* parent)
    : QAbstractButton(parent), selected_(selected), selectedColor_(selectedColor) {
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setChecked(selected);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onChanged_) {
            const auto handler = onChanged_;
            handler(!selected_);
        }
    });
    setOnChanged(std::move(onChanged));
}

void SelectionChip::setSelected(bool selected) {
    selected_ = selected;
    setChecked(selected);
    update();
}

void SelectionChip::setOnChanged(std::function<void(bool)> onChanged) {
    onChanged_ = std::move(onChanged);
    setEnabled(bool(onChanged_));
}

void SelectionChip::setSelectedColor(const QColor& color) {
    selectedColor_ = color;
    update();
}

void SelectionChip::setTextStyle(std::optional<TextStyle> style) {
    textStyle_ = std::move(style);
    updateGeometry();
    update();
}

void SelectionChip::setSide(std::optional<BorderSide> side) {
    side_ = std::move(side);
    update();
}

void SelectionChip::setGlyph(char16_t glyph) {
    glyph_ = glyph;
    updateGeometry();
    update();
}

QFont SelectionChip::textFont() const {
    const qreal size = textStyle_ && textStyle_->pixelSize ? *textStyle_->pixelSize : 14;
    const QFont::Weight weight = textStyle_ && textStyle_->weight ? *textStyle_->weight : QFont::Normal;
    return Brand::font(size, weight);
}

QSize SelectionChip::sizeHint() const {
    const QFontMetrics metrics(textFont());
    const int icon = glyph_ ? 18 + 6 : 0;
    return {metrics.horizontalAdvance(text()) + icon + 32, qMax(kMinHeight, metrics.height() + 18)};
}

void SelectionChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled()) {
        painter.setOpacity(0.55);
    }
    QColor border = selected_ ? BrandColors::primary() : KitColors::borderStrong();
    qreal borderWidth = 1;
    if (side_) {
        border = side_->color;
        borderWidth = side_->width;
    }
    QColor fill = selected_ ? selectedColor_ : BrandColors::surface();
    if (!selected_ && isEnabled() && underMouse()) {
        fill = KitColors::subtle();
    }
    QColor textColor = selected_ ? KitColors::primaryText() : BrandColors::textSecondary();
    if (textStyle_ && textStyle_->color) {
        textColor = *textStyle_->color;
    }
    const qreal inset = borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 10, 10);

    const QFont font = textFont();
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text());
    const int icon = glyph_ ? 18 + 6 : 0;
    qreal x = (width() - textWidth - icon) / 2.0;
    if (glyph_) {
        BrandIcons::paint(painter, QRectF(x, (height() - 18) / 2.0, 18, 18), glyph_, textColor, 18);
        x += icon;
    }
    painter.setPen(textColor);
    painter.setFont(font);
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setOpacity(1.0);
        paintFocusRing(painter, QRectF(rect()), 10);
    }
}

// ---------------------------------------------------------------------------------------------
// SearchField

SearchField::SearchField(const QString& hint, std::function<void(const QString&)> onChanged,
                         std::function<void(const QString&)> onSubmitted, QWidget* trailing, QWidget* parent)
    : QWidget(parent), trailing_(trailing), onChanged_(std::move(onChanged)), onSubmitted_(std::move(onSubmitted)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(kFocusName);
    edit_->setPlaceholderText(hint);
    edit_->setAccessibleName(hint);
    edit_->setClearButtonEnabled(false);
    edit_->setTextMargins(0, 0, 34, 0);
    Brand::addLeadingIcon(edit_, KitIcons::kSearch);
    row->addWidget(edit_, 1);

    clear_ = new IconButton(KitIcons::kClose, kClearTooltip, [this] {
        edit_->clear();
        refreshClear();
        if (onChanged_) {
            const auto handler = onChanged_;
            handler(QString());
        }
        edit_->setFocus(Qt::OtherFocusReason);
    }, edit_);
    clear_->setObjectName(QStringLiteral("workspace-search-clear"));
    clear_->setFocusPolicy(Qt::NoFocus);
    if (trailing) {
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }

    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (onChanged_) {
            const auto handler = onChanged_;
            handler(text);
        }
    });
    connect(edit_, &QLineEdit::textChanged, this, [this] { refreshClear(); });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (onSubmitted_) {
            const auto handler = onSubmitted_;
            handler(edit_->text());
        }
    });
    // Keep the clear button at the field's end, whatever its height.
    edit_->installEventFilter(this);
    refreshClear();
}

QString SearchField::text() const {
    return edit_->text();
}

void SearchField::setText(const QString& text) {
    if (edit_->text() != text) {
        edit_->setText(text);
    }
}

void SearchField::setHint(const QString& hint) {
    edit_->setPlaceholderText(hint);
    edit_->setAccessibleName(hint);
}

void SearchField::setOnChanged(std::function<void(const QString&)> onChanged) {
    onChanged_ = std::move(onChanged);
}

void SearchField::setOnSubmitted(std::function<void(const QString&)> onSubmitted) {
    onSubmitted_ = std::move(onSubmitted);
}

void SearchField::focusField() {
    edit_->setFocus(Qt::OtherFocusReason);
}

QAbstractButton* SearchField::clearButton() const {
    return clear_;
}

void SearchField::refreshClear() {
    const int side = qMin(IconButton::kSize, qMax(32, edit_->height()));
    clear_->setFixedSize(side, side);
    clear_->move(edit_->width() - side - 2, (edit_->height() - side) / 2);
    clear_->setVisible(!edit_->text().isEmpty());
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::Resize) {
        refreshClear();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Sheets

QCoro::Task<std::optional<QVariant>> sheetDialog(QWidget* page, QWidget* content, QString title, QWidget* footer) {
    if (!page) {
        delete content;
        delete footer;
        co_return std::nullopt;
    }
    Sheet* sheet = SheetHost::of(page)->open(page, content, title, footer);
    auto waiting = sheet->result();
    co_return co_await waiting;
}

void closeSheet(QWidget* inside, const QVariant& value) {
    if (Sheet* sheet = Sheet::containing(inside)) {
        sheet->closeWith(value);
    }
}

QCoro::Task<bool> confirmAction(QWidget* page, QString title, QString message, QString action, bool danger) {
    auto* content = new QLabel;
    content->setObjectName(QStringLiteral("confirm-message"));
    content->setTextFormat(Qt::RichText);
    content->setText(QStringLiteral("<div style=\"line-height:160%\">") +
                     message.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>")) + QStringLiteral("</div>"));
    content->setFont(Brand::font(14));
    content->setWordWrap(true);
    Brand::setTextColor(content, BrandColors::textSecondary());

    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* cancel = new ActionButton(
        ActionButtonSpec{.label = kConfirmCancel, .onPressed = [footer] { closeSheet(footer, false); }, .style = ActionStyle::neutral, .expand = true},
        footer);
    cancel->setObjectName(QStringLiteral("confirm-cancel"));
    auto* confirm = new ActionButton(ActionButtonSpec{.label = action,
                                                      .onPressed = [footer] { closeSheet(footer, true); },
                                                      .style = danger ? ActionStyle::danger : ActionStyle::primary,
                                                      .expand = true},
                                     footer);
    confirm->setObjectName(QStringLiteral("confirm-action"));
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);

    const std::optional<QVariant> result = co_await sheetDialog(page, content, std::move(title), footer);
    co_return result.has_value() && result->toBool();
}
