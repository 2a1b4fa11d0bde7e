/*
 * Builds the application's look from the brand colours and the current text scale, and gives
 * widgets small helpers for fonts, text colours, focus rings and field icons. At start-up apply()
 * registers the resources and sets the style, then installs the palette, font and style sheet that
 * theme() has put together. Fonts, the theme's included, come from one cache shared by all callers
 * and guarded by a mutex. A field's icon is a child of its line edit: it follows the edit's size
 * through an event filter and is found again by its object name.
 */
#include "presentation/shared/brand_ui.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/wheel_guard.h"
#include "presentation/shared/text_scale.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPainter>
#include <QStyleFactory>

#include <map>
#include <utility>

// Built during static initialisation, so font() and theme() must not be called from another file's
// static initialiser, where this string may not exist yet.
const QString Brand::kFontFamily = QStringLiteral("Noto Sans CJK SC");

void Brand::ensureResources() {
    // The static's initialiser runs the lambda once, even if several threads arrive together.
    // Q_INIT_RESOURCE declares a function in the enclosing scope, so it has to stay outside any
    // namespace.
    static const bool registered = [] {
        Q_INIT_RESOURCE(kit);
        Q_INIT_RESOURCE(products);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// Opaque colours become #rrggbb; others keep their alpha as a fraction with three decimals. (15,
// 23, 42) with alpha 107 gives rgba(15, 23, 42, 0.420), as 107 / 255 is about 0.4196.
QString css(const QColor& color) {
    return color.alpha() == 255 ? color.name(QColor::HexRgb)
                                : QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(color.alphaF(), 0, 'f', 3);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Brand

BrandTheme Brand::theme() {
    // The text scale is read during this call, by font() and for the field height below, so a
    // theme already built does not follow a later change of scale.
    BrandTheme theme;
    theme.font = font(kBodyPixelSize);

    QPalette& p = theme.palette;
    // setColor without a colour group fills active, inactive and disabled alike, so the Disabled
    // overrides further down have to come after these lines.
    p.setColor(QPalette::Window, BrandColors::pageBackground());
    p.setColor(QPalette::WindowText, BrandColors::textPrimary());
    p.setColor(QPalette::Base, BrandColors::surface());
    p.setColor(QPalette::AlternateBase, KitColors::subtle());
    p.setColor(QPalette::Text, BrandColors::textPrimary());
    p.setColor(QPalette::Button, BrandColors::surface());
    p.setColor(QPalette::ButtonText, BrandColors::textPrimary());
    // The style sheet overrides this pair in text fields and combo box lists, where selected text
    // keeps the primary text colour.
    p.setColor(QPalette::Highlight, BrandColors::primary());
    p.setColor(QPalette::HighlightedText, BrandColors::surface());
    p.setColor(QPalette::PlaceholderText, KitColors::textMuted());
    // The same colour is written as #1E293B in the style sheet's QToolTip rule: change both
    // together.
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
    // The least height of a field's content. A style sheet's min-height leaves out padding and
    // border, so when pixels(20) gives 20 a line edit is at least 24 + 2 * 9 + 2 * 1 = 44 pixels
    // high; when it gives 30, the content is 34 and the edit 54.
    const int fieldLine = qMax(24, TextScale::pixels(20) + 4);
    // arg() fills the lowest placeholders left: the first call takes %1 to %5, the two integers %6
    // and %7, the last call %8 to %13. A new colour therefore needs both its number and its
    // matching place in this chain.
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

// The resources go first because the style sheet takes its chevrons from :/kit/.
void Brand::apply(QApplication& app) {
    ensureResources();
    BrandIcons::fontFamily(); // loads the icon font
    // create() returns null for a style it cannot supply, and the current style then stays;
    // otherwise the application takes ownership of the new one.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    const BrandTheme built = theme();
    QApplication::setPalette(built.palette);
    QApplication::setFont(built.font);
    app.setStyleSheet(built.styleSheet);
    WheelGuard::install(app);
    InputLayer::install(app);
}

QFont Brand::font(qreal pixelSize, QFont::Weight weight) {
    // Kept for the whole run and never destroyed: a font must not outlive the application's font
    // database, which goes before static objects do. A handful of sizes are in use.
    static QMutex mutex;
    static auto* built = new std::map<std::pair<int, int>, QFont>;
    // The key is the scaled size, so a change of text scale adds entries instead of returning
    // stale ones: a request for 14 that scales to 21 at normal weight is kept under {21, 400}.
    const int pixels = TextScale::pixels(pixelSize);
    // Picture drawings may run on worker threads, so lookup and insertion happen under one lock,
    // which is held until the returned copy is made.
    const QMutexLocker lock(&mutex);
    auto found = built->find({pixels, int(weight)});
    if (found == built->end()) {
        QFont font(kFontFamily);
        font.setPixelSize(pixels);
        font.setWeight(weight);
        font.setStyleStrategy(QFont::PreferAntialias);
        found = built->emplace(std::make_pair(pixels, int(weight)), font).first;
    }
    return found->second;
}

// Without a parent the label belongs to the caller until a layout or another widget adopts it.
QLabel* Brand::label(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // names and notes from the back end are never markup
    label->setText(text);
    label->setFont(font(pixelSize, weight));
    setTextColor(label, color);
    return label;
}

// Sets both text roles in all colour groups, so the colour also stays when the widget is disabled,
// in place of the theme's muted one.
void Brand::setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// The colour's own opacity is multiplied, not replaced: a colour at 0.5 tinted by 0.5 ends at
// 0.25. Values of `alpha` outside 0..1 are clamped.
QColor Brand::tint(const QColor& color, qreal alpha) {
    QColor tinted = color;
    tinted.setAlphaF(qBound(0.0, alpha, 1.0) * color.alphaF());
    return tinted;
}

// Qt sets the keyboard attribute on the top-level window, not on the focused widget, hence
// window().
bool Brand::showsFocusRing(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void Brand::paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Brand::tint(BrandColors::primary(), 0.45), 2));
    // The pen is 2 wide and centred on its path, so an inset of 1 puts the stroke on the outermost
    // 2 pixels of `rect`, where the widget's edge does not clip it.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

namespace {

// Keeps a glyph at the start of a line edit, vertically centred, whatever the edit's height.
class LeadingIcon : public QLabel {
public:
    LeadingIcon(QLineEdit* edit, char16_t glyph) : QLabel(edit), edit_(edit) {
        setObjectName(QStringLiteral("leading-icon"));
        // Clicks on the glyph go through to the edit, which takes the focus and places the cursor
        // as usual.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setFixedSize(kSize, kSize);
        setPixmap(BrandIcons::pixmap(glyph, KitColors::textMuted(), kSize, edit->devicePixelRatioF()));
        const QMargins margins = edit->textMargins();
        // The left margin is set, not added to, so replacing an icon does not push the text
        // further in. With the theme's 12 pixels of padding the text starts beyond 12 + 26 = 38,
        // clear of the icon, which ends at 12 + 20 = 32.
        edit->setTextMargins(kSize + 6, margins.top(), margins.right(), margins.bottom());
        edit->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            place();
        }
        // The edit must still handle its own resize and show events, so nothing is filtered out.
        return false;
    }

private:
    static constexpr int kSize = 20;
    void place() { move(12, (edit_->height() - kSize) / 2); }
    QLineEdit* edit_;
};

} // namespace

// Any earlier icon is deleted first, so an edit has at most one; its event filter goes with it.
// The new icon is owned by the edit.
void Brand::addLeadingIcon(QLineEdit* edit, char16_t glyph) {
    for (auto* old : edit->findChildren<QLabel*>(QStringLiteral("leading-icon"), Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    new LeadingIcon(edit, glyph);
}
