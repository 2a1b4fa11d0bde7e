/*
 * Draws the sign-in page's own pieces: the card, the welcome picture, the mode tabs on their tray
 * and the compact brand row. The welcome picture takes the longest path: its inputs are copied
 * into a WelcomeLook, and a function made from that look can draw it on a worker thread.
 * WelcomePane has it prepared when shown, resized or rescaled, and draws it directly if
 * Brand::paintPicture() returns false. layOutWelcome() yields the positions for both the drawing
 * and the invisible labels for screen readers, so the two agree. Code on the drawing path must
 * therefore touch no widget.
 */
#include "presentation/auth/views/login_page_parts.h"

#include "presentation/auth/views/login_page.h"
#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

QColor welcomeTop() { return QColor(0xE6, 0xEF, 0xFF); }    // pale blue
QColor welcomeBottom() { return QColor(0xFF, 0xEF, 0xE3); } // pale peach
QColor trayColor() { return QColor(0xEE, 0xF2, 0xF7); }

constexpr int kTabHeight = 42;
constexpr int kTabIcon = 18;

} // namespace

// ---------------------------------------------------------------------------------------------

LoginCard::LoginCard(QWidget* parent) : QWidget(parent) {}

void LoginCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path, so half a pixel inward puts the border on whole
    // pixels and inside the widget. At a width of 100 the path runs from 0.5 to 99.5 and the left
    // line covers 0 to 1.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(BrandColors::border(), 1));
    painter.setBrush(BrandColors::surface());
    painter.drawRoundedRect(card, kRadius, kRadius);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Fills the pane in two layers over one path. The path stays one pixel inside the card on three
// sides, so the card's border remains visible there, and reaches the edge on the right.
void paintBackdrop(QPainter& painter, QSize size) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's rounded left corners, and a square right edge where the form pane begins.
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, 0, -1);
    // One less than the card's radius, as the path lies one pixel further in; this keeps the two
    // curves parallel.
    const qreal r = LoginCard::kRadius - 1;
    QPainterPath path;
    path.moveTo(area.right(), area.top());
    path.lineTo(area.left() + r, area.top());
    // Angles count anticlockwise from three o'clock: this arc goes from the top, 90, to the left,
    // 180, and the one below from the left to the bottom, 270. The path so runs without a break
    // from the top right round to the bottom right.
    path.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 90, 90);
    path.lineTo(area.left(), area.bottom() - r);
    path.arcTo(QRectF(area.left(), area.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
    path.lineTo(area.right(), area.bottom());
    path.closeSubpath();

    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0.0, welcomeTop());
    gradient.setColorAt(1.0, welcomeBottom());
    painter.fillPath(path, gradient);

    // A soft glow of the brand blue in the upper right, for a little depth.
    QRadialGradient glow(QPointF(area.right() - area.width() * 0.15, area.top() + area.height() * 0.12),
                         area.width() * 0.55);
    glow.setColorAt(0.0, Brand::tint(BrandColors::primary(), 0.10));
    glow.setColorAt(1.0, Brand::tint(BrandColors::primary(), 0.0));
    painter.fillPath(path, glow);
}

constexpr int kLogoSide = 42;
constexpr int kLogoGap = 12;
constexpr int kHeadlineGap = 14;
constexpr int kTaglineGap = 20;
constexpr int kChipGap = 8;
// Lower bound in two places: for the scale by width in setArtScale() and for the scale by height
// in layOutWelcome().
constexpr qreal kLeastArtScale = 0.4;

QColor taglineColor() { return QColor(0x47, 0x55, 0x69); }

struct FeatureChip {
    char16_t glyph;
    QString text;
};

// Order and number count. The layout and the drawing match chips by index, and the pane's
// constructor names the labels in the same order.
std::array<FeatureChip, 3> featureChips() {
    return {{{KitIcons::kShoppingBag, LoginPageText::kFeatureRetail},
             {KitIcons::kCalendarMonth, LoginPageText::kFeatureReception},
             {KitIcons::kMedication, LoginPageText::kFeaturePharmacy}}};
}

// Everything the welcome picture depends on, as values: it is drawn on a worker thread. Sizes of
// text are pixels at the text scale of the moment the look was taken.
struct WelcomeLook {
    QSize size;
    qreal artScale = 1.0;
    QString family;
    int brandName = 0;
    int brandLine = 0;
    int headline = 0;
    int tagline = 0;
    int chip = 0;

    // Reads the text scale once, in the pane's own methods. From there on the drawing uses the
    // copied numbers, even if the scale changes before a worker gets to it.
    static WelcomeLook of(QSize size, qreal artScale) {
        WelcomeLook look;
        look.size = size;
        look.artScale = artScale;
        look.family = Brand::kFontFamily;
        look.brandName = TextScale::pixels(21);
        look.brandLine = TextScale::pixels(11);
        look.headline = TextScale::pixels(34);
        look.tagline = TextScale::pixels(14);
        look.chip = TextScale::pixels(13);
        return look;
    }

    // Tells one look from another. The size is left out because the callers pass it to Brand
    // beside the key; any other field that affects the drawing has to be added here, or two
    // different pictures would share a name. With a scale of 0.5 and unscaled text the key ends in
    // 21|11|34|14|13.
    QString key() const {
        return QStringLiteral("login-welcome|%1|%2|%3|%4|%5|%6|%7")
            .arg(QString::number(artScale, 'g', 17), family)
            .arg(brandName)
            .arg(brandLine)
            .arg(headline)
            .arg(tagline)
            .arg(chip);
    }
};

// The pane's fonts, as Brand::font makes them, made afresh by whichever thread lays the pane out
// or draws it (a font's shared data must not be used by two threads at once).
struct WelcomeFonts {
    QFont brandName;
    QFont brandLine;
    QFont headline;
    QFont tagline;
    QFont chip;

    explicit WelcomeFonts(const WelcomeLook& look)
        : brandName(make(look.family, look.brandName, QFont::ExtraBold)),
          brandLine(make(look.family, look.brandLine, QFont::Normal)),
          headline(make(look.family, look.headline, QFont::ExtraBold)),
          tagline(make(look.family, look.tagline, QFont::Normal)),
          chip(make(look.family, look.chip, QFont::DemiBold)) {}

    static QFont make(const QString& family, int pixels, QFont::Weight weight) {
        QFont font(family);
        // The sizes were already scaled in WelcomeLook::of(), so they are used as they are.
        font.setPixelSize(pixels);
        font.setWeight(weight);
        font.setStyleStrategy(QFont::PreferAntialias);
        return font;
    }
};

// Where each piece lies: a column inside the padding with the brand row on top, the chips at the
// bottom, and the headline, tagline and artwork between them, the free height split evenly above
// and below those.
struct WelcomeLayout {
    QRect logo;
    QRect brandName;
    QRect brandLine;
    QRect headline;
    QRect tagline;
    QRect art;
    std::array<QRect, 3> chips;
};

// The height of `text` as a label in `font` shows it, at most `width` wide when it wraps.
int textHeight(const QFont& font, const QString& text, int width, bool wrap) {
    // Without wrapping, the text still breaks at its own newlines, so the headline measures as two
    // lines. The width of 2000 is just ample room that keeps the text from being limited.
    const int flags = Qt::AlignLeft | (wrap ? int(Qt::TextWordWrap) : 0);
    return QFontMetrics(font).boundingRect(QRect(0, 0, wrap ? width : 2000, 2000), flags, text).height();
}

int textWidth(const QFont& font, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, text).width();
}

// Works in two passes. The chips are flowed first, from a top of zero, because their total height
// is needed to know what is left for the artwork; once the rest has its place they are moved down
// as a block.
WelcomeLayout layOutWelcome(const WelcomeLook& look, const WelcomeFonts& fonts) {
    const int padding = WelcomePane::kPadding;
    const int left = padding;
    // At least 1, so a pane narrower than its padding does not give negative widths.
    const int width = qMax(1, look.size.width() - 2 * padding);
    WelcomeLayout layout;

    // The chips flow in rows from the left.
    const auto chips = featureChips();
    int x = left;
    int rowTop = 0;
    int rowHeight = 0;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        QSize chip = StatusPill::lightSize(chips[i].glyph, chips[i].text, fonts.chip);
        chip.setWidth(qMin(chip.width(), width));
        // The first test keeps the first chip of a row in place, even one as wide as the column;
        // otherwise it would open an empty row. With a column of 300 and chips of 100 by 30, the
        // third would end at 316, so it starts a new row at 38 and the chips are 68 high in all.
        if (x > left && x + chip.width() > left + width) {
            x = left;
            rowTop += rowHeight + kChipGap;
            rowHeight = 0;
        }
        layout.chips[i] = QRect(QPoint(x, rowTop), chip);
        x += chip.width() + kChipGap;
        rowHeight = qMax(rowHeight, chip.height());
    }
    const int chipsHeight = rowTop + rowHeight;

    const int nameHeight = textHeight(fonts.brandName, LoginPageText::kBrandName, width, false);
    const int lineHeight = textHeight(fonts.brandLine, LoginPageText::kBrandLine, width, false);
    // The brand row is as high as the logo or the two lines of text, whichever is more.
    const int brandHeight = qMax(kLogoSide, nameHeight + lineHeight);
    const int headlineHeight = textHeight(fonts.headline, LoginPageText::kHeadline, width, false);
    const int taglineHeight = textHeight(fonts.tagline, LoginPageText::kTagline, width, true);

    // The artwork keeps its proportions; it shrinks to the room across, and down to a least
    // scale to the room in height.
    const int fixed = brandHeight + headlineHeight + kHeadlineGap + taglineHeight + kTaglineGap + chipsHeight;
    // Can be negative in a low pane; the least scale below and the bound on spare take care of
    // that.
    const int room = look.size.height() - 2 * padding - fixed;
    qreal scale = look.artScale;
    // If the artwork were 200 high at full scale, a room of 150 would give a scale of 0.75, and a
    // room of 50 would give 0.25, raised to 0.4. Width and height use the same scale, which keeps
    // the proportions.
    if (room < qRound(WelcomePane::kArtHeight * scale)) {
        scale = qMax(kLeastArtScale, qreal(room) / WelcomePane::kArtHeight);
    }
    const QSize art(qRound(WelcomePane::kArtWidth * scale), qRound(WelcomePane::kArtHeight * scale));
    const int spare = qMax(0, room - art.height());
    // The odd pixel goes above: a spare of 7 splits into 4 above and 3 below.
    const int above = spare - spare / 2;

    int y = padding;
    layout.logo = QRect(left, y + (brandHeight - kLogoSide) / 2, kLogoSide, kLogoSide);
    const int namesLeft = left + kLogoSide + kLogoGap;
    // What the logo is higher than the two lines is shared between their boxes. With a logo of 42
    // and lines of 20 and 14, 8 are left over, and the boxes become 24 and 18, together 42 again.
    const int namesExtra = brandHeight - nameHeight - lineHeight;
    layout.brandName =
        QRect(namesLeft, y, textWidth(fonts.brandName, LoginPageText::kBrandName), nameHeight + namesExtra / 2);
    // QRect's bottom() is the last row inside the rectangle, so the line starts one below it.
    layout.brandLine = QRect(namesLeft, layout.brandName.bottom() + 1,
                             textWidth(fonts.brandLine, LoginPageText::kBrandLine),
                             lineHeight + namesExtra - namesExtra / 2);
    y += brandHeight + above;
    layout.headline = QRect(left, y, width, headlineHeight);
    y += headlineHeight + kHeadlineGap;
    layout.tagline = QRect(left, y, width, taglineHeight);
    y += taglineHeight + kTaglineGap;
    layout.art = QRect(QPoint(left + (width - art.width()) / 2, y), art);
    // When everything fits, y plus the chips' height now equals the pane's height less the
    // padding, which sets the chips on the bottom padding.
    y += art.height() + (spare - above);
    for (QRect& chip : layout.chips) {
        chip.translate(0, y);
    }
    return layout;
}

// Draws a picture of the brand's artwork fitted into `box` with a renderer of its own (one
// renderer serves one thread).
void drawArtwork(QPainter& painter, const QString& name, const QRect& box) {
    QSvgRenderer renderer(BrandArt::resourcePath(name));
    if (!renderer.isValid() || box.isEmpty()) {
        return;
    }
    const QSizeF picture = renderer.viewBoxF().size();
    // A picture without a usable view box fills the whole box. Otherwise it is fitted and centred:
    // 200 by 100 in a box of 100 by 100 becomes 100 by 50, with 25 free above and below.
    const QSizeF fitted =
        picture.isEmpty() ? QSizeF(box.size()) : picture.scaled(QSizeF(box.size()), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(box.x() + (box.width() - fitted.width()) / 2,
                                     box.y() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height()));
    painter.restore();
}

// Serves both the worker and the direct drawing in paintEvent(), so the two look alike. It makes
// its own fonts and layout from the look and uses nothing of the pane.
void paintWelcome(QPainter& painter, const WelcomeLook& look) {
    paintBackdrop(painter, look.size);
    const WelcomeFonts fonts(look);
    const WelcomeLayout layout = layOutWelcome(look, fonts);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    drawArtwork(painter, QStringLiteral("brand/logo"), layout.logo);
    painter.setFont(fonts.brandName);
    painter.setPen(BrandColors::textPrimary());
    painter.drawText(layout.brandName, Qt::AlignLeft | Qt::AlignVCenter, LoginPageText::kBrandName);
    painter.setFont(fonts.brandLine);
    painter.setPen(BrandColors::textSecondary());
    painter.drawText(layout.brandLine, Qt::AlignLeft | Qt::AlignVCenter, LoginPageText::kBrandLine);

    // The headline's second line in the brand blue.
    painter.setFont(fonts.headline);
    // Drawn line by line because one drawText() call uses a single pen colour. Any line after the
    // first would be blue.
    const QStringList lines = LoginPageText::kHeadline.split(QLatin1Char('\n'));
    // Lines follow each other at the font's exact height, as in a text document.
    const qreal lineHeight = QFontMetricsF(fonts.headline).height();
    for (int i = 0; i < lines.size(); ++i) {
        painter.setPen(i == 0 ? BrandColors::textPrimary() : BrandColors::primary());
        painter.drawText(QRectF(layout.headline.x(), layout.headline.y() + i * lineHeight, layout.headline.width(),
                                lineHeight),
                         Qt::AlignLeft | Qt::AlignTop, lines.at(i));
    }
    painter.setFont(fonts.tagline);
    painter.setPen(taglineColor());
    // Wrapped just as textHeight() measured it; if only one of the two wrapped, the text would not
    // fit its box.
    painter.drawText(layout.tagline, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, LoginPageText::kTagline);

    drawArtwork(painter, QStringLiteral("brand/duo-welcome"), layout.art);

    const auto chips = featureChips();
    for (std::size_t i = 0; i < chips.size(); ++i) {
        StatusPill::paintLight(painter, layout.chips[i], chips[i].glyph, chips[i].text, BrandColors::primary(),
                               fonts.chip);
    }
}

Brand::PictureDrawing welcomeDrawing(const WelcomeLook& look) {
    // The look is captured by value, so a worker can still draw after the pane was resized or
    // destroyed.
    return [look](QPainter& painter) { paintWelcome(painter, look); };
}

} // namespace

WelcomePane::WelcomePane(QWidget* parent) : QWidget(parent) {
    // What a worker thread reads while it draws is set up here first: the resources and the
    // icon font.
    Brand::ensureResources();
    BrandIcons::fontFamily();

    // The pieces for screen readers, in reading order; they paint nothing.
    QStringList names{LoginPageText::kBrandName, LoginPageText::kBrandLine, LoginPageText::kHeadline,
                      LoginPageText::kTagline, QStringLiteral("brand/duo-welcome")};
    for (const FeatureChip& chip : featureChips()) {
        names << chip.text;
    }
    for (const QString& name : names) {
        auto* mark = new QLabel(this);
        mark->setAccessibleName(name);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Empty until placeMarks() gives each label the place of the piece it names.
        mark->setGeometry(0, 0, 0, 0);
        marks_ << mark;
    }
    // Index 4 is the artwork, after the four texts. Inserting a name before it would move this
    // object name to another label.
    marks_.at(4)->setObjectName(QStringLiteral("login-welcome-art"));
}

void WelcomePane::setArtScale(qreal scale) {
    // A request of 1.3 becomes 1 and a negative one becomes 0.4, so the caller can pass its raw
    // ratio.
    scale = qBound(kLeastArtScale, scale, 1.0);
    if (!qFuzzyCompare(scale, artScale_)) {
        artScale_ = scale;
        // The places depend on the scale too, and the size alone would not reveal the change. An
        // invalid size matches no real one, so the next paint places the labels again.
        marksPlacedFor_ = QSize();
        if (isVisible()) {
            preparePicture();
        }
        update();
    }
}

void WelcomePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const WelcomeLook look = WelcomeLook::of(size(), artScale_);
    if (!Brand::paintPicture(painter, look.key(), size(), devicePixelRatioF(), welcomeDrawing(look))) {
        paintWelcome(painter, look);
    }
    // The readable pieces take their places once the frame is out.
    if (marksPlacedFor_ != size() && !marksPending_) {
        // Several paints can come before the timer fires; the flag lets them queue a single call.
        // placeMarks() reads the size when it runs, so the latest one counts.
        marksPending_ = true;
        QTimer::singleShot(0, this, [this] {
            marksPending_ = false;
            placeMarks();
        });
    }
}

void WelcomePane::placeMarks() {
    marksPlacedFor_ = size();
    const WelcomeLook look = WelcomeLook::of(size(), artScale_);
    const WelcomeLayout layout = layOutWelcome(look, WelcomeFonts(look));
    const QRect places[] = {layout.brandName, layout.brandLine, layout.headline, layout.tagline,
                            layout.art,       layout.chips[0],  layout.chips[1], layout.chips[2]};
    // marks_ and places run side by side, eight each, in the order of the constructor's names. A
    // label added there needs a place here, or the loop would read past the array.
    for (int i = 0; i < marks_.size(); ++i) {
        marks_.at(i)->setGeometry(places[i]);
    }
}

void WelcomePane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    preparePicture();
}

void WelcomePane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) {
        preparePicture();
    }
}

// Called on show, and on a resize or a new scale only while the pane is visible. A pane hidden by
// the compact layout thus starts no drawing; showEvent() asks once with the values that then
// apply.
void WelcomePane::preparePicture() {
    const WelcomeLook look = WelcomeLook::of(size(), artScale_);
    // Key, size and pixel ratio have to be formed as in paintEvent(), which asks for the picture
    // by the same three.
    Brand::preparePicture(look.key(), size(), devicePixelRatioF(), welcomeDrawing(look));
}

// ---------------------------------------------------------------------------------------------

LoginModeTab::LoginModeTab(char16_t glyph, const QString& text, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), selectedFont_(KitFonts::strong()),
      restFont_(Brand::font(14, QFont::Medium)) {
    setText(text);
    // The checked state is the selected state; there is no second flag to keep in step with it.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void LoginModeTab::setSelected(bool selected) {
    if (selected != isChecked()) {
        // setChecked() emits toggled but not clicked, so selecting a tab from the page's sync()
        // does not trigger the tab's action.
        setChecked(selected);
        update();
    }
}

QSize LoginModeTab::sizeHint() const {
    // Measured in the selected font in either state, so changing the selection does not move the
    // layout.
    const QFontMetrics metrics(selectedFont_);
    // Text 20 high needs 36 and gets the tab height of 42; text 30 high needs 46 and makes the tab
    // grow. Both figures are for a tab height left unscaled.
    const int height = qMax(TextScale::pixels(kTabHeight), metrics.height() + 16);
    return {TextScale::pixels(kTabIcon) + 8 + metrics.horizontalAdvance(text()) + 24, height};
}

// The same as the hint, so a layout does not squeeze the tab below its icon and text.
QSize LoginModeTab::minimumSizeHint() const { return sizeHint(); }

void LoginModeTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected) {
        // The shadow goes first, so the filled box covers its middle and leaves just the rim.
        Brand::paintShadow(painter, box, 10, 4, 1);
        painter.setPen(QPen(BrandColors::border(), 1));
        painter.setBrush(BrandColors::surface());
        painter.drawRoundedRect(box, 10, 10);
    } else if (underMouse() && isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 120));
        painter.drawRoundedRect(box, 10, 10);
    }
    // The ring is drawn for focus that came by keyboard; after a click the tab has the focus
    // without showing it.
    if (keyboardFocus_ && hasFocus()) {
        painter.setPen(QPen(Brand::tint(BrandColors::primary(), 0.55), 2));
        painter.setBrush(Qt::NoBrush);
        // One pixel further in with a radius one smaller, so the ring follows the box's corners.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    }

    QColor color = selected ? BrandColors::primary() : BrandColors::textSecondary();
    if (!isEnabled()) {
        color = Brand::tint(color, 0.55);
    }
    const QFont& font = selected ? selectedFont_ : restFont_;
    const QFontMetrics metrics(font);
    const int icon = TextScale::pixels(kTabIcon);
    const int textWidth = metrics.horizontalAdvance(text());
    // Icon, gap and text are centred as one group. In a tab 200 wide with an icon of 18 and text
    // of 60, the group is 86, starts at 57, and the text begins at 83.
    const int total = icon + 8 + textWidth;
    const qreal left = (width() - total) / 2.0;
    BrandIcons::paint(painter, QRectF(left, (height() - icon) / 2.0, icon, icon), glyph_, color, icon);
    painter.setFont(font);
    painter.setPen(color);
    // drawText() clips at its rectangle, and the 2 extra pixels give the last glyph some room
    // beyond its measured advance.
    painter.drawText(QRectF(left + icon + 8, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void LoginModeTab::focusInEvent(QFocusEvent* event) {
    // Remembers how the focus arrived. Tab and Shift+Tab turn the ring on; a click, or a
    // setFocus() call with another reason, leaves it off.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void LoginModeTab::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------

LoginModeSwitch::LoginModeSwitch(LoginModeTab* password, LoginModeTab* qr, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    // Adding the tabs to this layout makes them children of the switch, whatever parent they were
    // made with. Equal stretches give both the same share of the width, and the margins leave the
    // tray visible around them.
    row->addWidget(password, 1);
    row->addWidget(qr, 1);
}

void LoginModeSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trayColor());
    painter.drawRoundedRect(QRectF(rect()), 13, 13);
}

// ---------------------------------------------------------------------------------------------

void fillBrandRow(QWidget* row) {
    // Expects a row without a layout and installs one, which LoginPage::ensureCompactBrand() then
    // takes as the sign that the row is filled.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kLogoGap);
    layout->addWidget(new BrandArt(QStringLiteral("brand/logo"), kLogoSide, kLogoSide, row), 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    // The nominal sizes 21 and 11 are those WelcomeLook::of() scales for the wide layout; change
    // them together to keep the brand alike in both.
    names->addWidget(Brand::label(LoginPageText::kBrandName, 21, QFont::ExtraBold, BrandColors::textPrimary(), row));
    names->addWidget(Brand::label(LoginPageText::kBrandLine, 11, QFont::Normal, BrandColors::textSecondary(), row));
    layout->addLayout(names);
    layout->addStretch(1);
}
