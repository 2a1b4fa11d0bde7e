#pragma once

// Pieces the store pages of the management views share: the scrolling page column, section
// headings, selectable text and small icon tiles.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace page_parts {

// Material Icons glyphs of the store pages.
namespace glyphs {
inline constexpr char16_t kPayments = 0xEF63;
inline constexpr char16_t kReceipt = 0xEF6E;
inline constexpr char16_t kRefund = 0xE166;
inline constexpr char16_t kSavings = 0xE2EB;
inline constexpr char16_t kWallet = 0xE850;
inline constexpr char16_t kShield = 0xE9E0;
inline constexpr char16_t kScanner = 0xF206;
inline constexpr char16_t kPrinter = 0xE8AD;
inline constexpr char16_t kTill = 0xF17E;
inline constexpr char16_t kLaboratory = 0xEA3A;
inline constexpr char16_t kLogout = 0xE9BA;
inline constexpr char16_t kBadge = 0xEA67;
inline constexpr char16_t kHouse = 0xEA44;
} // namespace glyphs

inline constexpr int kPageMargin = 24;
inline constexpr int kSectionSpacing = 16;

// A page made of one vertical scrolling column: the widgets added stand one under the other at
// the page's width, with room around them; the column scrolls when it is taller than the page.
class ScrollingColumn : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollingColumn(QWidget* parent = nullptr);
    // Makes `page` a page of one column: the column fills it edge to edge.
    static ScrollingColumn* fill(QWidget* page);
    void add(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});
    void addSpacing(int size);
    void addStretch();
    QVBoxLayout* column() const { return column_; }
    QWidget* body() const { return body_; }

private:
    QWidget* body_;
    QVBoxLayout* column_;
};

// A heading inside a page: the title in bold over an optional grey subtitle.
QWidget* sectionHeading(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

// A label whose text can be selected and copied with the mouse or the keyboard.
QLabel* selectableText(const QString& text, qreal pixelSize, const QColor& color, QWidget* parent = nullptr);

// A small rounded tile with a glyph on a pale tint of `color`.
QWidget* glyphTile(char16_t glyph, const QColor& color, int size, QWidget* parent = nullptr);

// An empty label named `name` that wraps its text onto further lines (the lines of a card).
QLabel* wrappingLabel(const QString& name, qreal pixelSize, QFont::Weight weight, const QColor& color,
                      QWidget* parent);

// A small grey label ("当前门店").
QLabel* caption(const QString& text, QWidget* parent = nullptr);

// Runs `onResize` whenever the window that holds `page` is resized (a page whose layout follows
// the whole window's width, not the room it is given). `follow()`, called when the page is shown,
// moves the watch to the page's current window.
class WindowResizeWatch : public QObject {
public:
    WindowResizeWatch(QWidget* page, std::function<void()> onResize);
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* page_;
    std::function<void()> onResize_;
    QPointer<QWidget> window_;
};


} // namespace page_parts
