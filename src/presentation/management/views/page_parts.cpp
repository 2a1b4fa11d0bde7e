/*
 * Lays out a page as one scrolling column and makes the small headings, labels and tiles that go
 * into it. A page calls `fill` once and then adds its widgets from top to bottom; they are
 * inserted ahead of a stretch that the constructor puts last. The free functions return new
 * widgets, owned by the parent passed in or by whatever later adopts them. The resize watch works
 * apart from the column and reports nothing until `follow` has been called.
 */
#include "presentation/management/views/page_parts.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace page_parts {

namespace {

class GlyphTile : public QWidget {
public:
    GlyphTile(char16_t glyph, const QColor& color, int size, QWidget* parent)
        : QWidget(parent), glyph_(glyph), color_(color) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::tint(color_, 0.1));
        // Corners and glyph scale with the tile: at a size of 30 the radius is 9 and the glyph
        // size is 16.5.
        painter.drawRoundedRect(QRectF(rect()), width() * 0.3, width() * 0.3);
        BrandIcons::paint(painter, QRectF(rect()), glyph_, color_, width() * 0.55);
    }

private:
    char16_t glyph_;
    QColor color_;
};

} // namespace

ScrollingColumn::ScrollingColumn(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("page-column"));
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(kPageMargin, 16, kPageMargin, kPageMargin);
    column_->setSpacing(kSectionSpacing);
    // Has to remain the last item, because the insert methods count back from it. It also keeps
    // the widgets of a short column at the top instead of spreading them over the height.
    column_->addStretch(1);
    setWidget(body_);
    body_->setAutoFillBackground(false); // setWidget turns it on
}

ScrollingColumn* ScrollingColumn::fill(QWidget* page) {
    // `page` must not have a layout yet: Qt refuses to install a second one.
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(0, 0, 0, 0);
    auto* column = new ScrollingColumn(page);
    root->addWidget(column);
    return column;
}

void ScrollingColumn::add(QWidget* widget, int stretch, Qt::Alignment alignment) {
    // Everything stands above the closing stretch.
    column_->insertWidget(column_->count() - 1, widget, stretch, alignment);
}

void ScrollingColumn::addSpacing(int size) {
    column_->insertSpacing(column_->count() - 1, size);
}

// With no other stretch in the column, this one and the closing one share the spare height
// equally, both having factor 1.
void ScrollingColumn::addStretch() {
    column_->insertStretch(column_->count() - 1, 1);
}

QWidget* sectionHeading(const QString& title, const QString& subtitle, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(3);
    auto* titleLabel = Brand::label(title, 17, QFont::Bold, BrandColors::textPrimary(), box);
    titleLabel->setObjectName(QStringLiteral("section-title"));
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    // Without a subtitle no label is made, so no empty line or spacing is left under the title.
    if (!subtitle.isEmpty()) {
        auto* subtitleLabel = Brand::label(subtitle, 13, QFont::Normal, BrandColors::textSecondary(), box);
        subtitleLabel->setObjectName(QStringLiteral("section-subtitle"));
        subtitleLabel->setWordWrap(true);
        column->addWidget(subtitleLabel);
    }
    return box;
}

QLabel* selectableText(const QString& text, qreal pixelSize, const QColor& color, QWidget* parent) {
    auto* label = Brand::label(text, pixelSize, QFont::Normal, color, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    return label;
}

QLabel* wrappingLabel(const QString& name, qreal pixelSize, QFont::Weight weight, const QColor& color,
                      QWidget* parent) {
    auto* label = Brand::label(QString(), pixelSize, weight, color, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QWidget* glyphTile(char16_t glyph, const QColor& color, int size, QWidget* parent) {
    return new GlyphTile(glyph, color, size, parent);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = Brand::label(text, 12, QFont::Medium, BrandColors::textSecondary(), parent);
    label->setWordWrap(true);
    return label;
}

// The watch is a child of the page and is destroyed with it, so the bare `page_` pointer needs no
// guard.
WindowResizeWatch::WindowResizeWatch(QWidget* page, std::function<void()> onResize)
    : QObject(page), page_(page), onResize_(std::move(onResize)) {}

void WindowResizeWatch::follow() {
    if (window_ == page_->window()) {
        return;
    }
    // Null on the first call and after the former window was destroyed; then there is no filter to
    // take off.
    if (window_) {
        window_->removeEventFilter(this);
    }
    window_ = page_->window();
    window_->installEventFilter(this);
}

bool WindowResizeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        onResize_();
    }
    // The base class returns false, so the window still handles its own resize after the callback
    // has run.
    return QObject::eventFilter(watched, event);
}

} // namespace page_parts
