#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

// A short text on a pill with round ends, after an icon when it has one. Two looks:
// - status: the text in small bold type in `color` on an 8 % tint of it (an order's state, a
//   member's level, the operator's role);
// - light: the icon in `color` and dark text on translucent white with a white rim, for pills
//   over a picture or a gradient (the login page's features).
// Without an icon the text is centred; with one, icon and text stand from the pill's start.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    enum class Look { status, light };

    StatusPill(const QString& text, const QColor& color, QWidget* parent = nullptr);
    StatusPill(char16_t glyph, const QString& text, const QColor& color, Look look, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    char16_t glyph() const { return glyph_; }
    Look look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // A pill of the light look painted where there is no widget (a picture drawn on a worker
    // thread): its size in `font` and the pill itself. Values only, safe on any thread.
    static QSize lightSize(char16_t glyph, const QString& text, const QFont& font);
    static void paintLight(QPainter& painter, const QRect& rect, char16_t glyph, const QString& text,
                           const QColor& color, const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The pill's measures in its look, at the text scale of its making.
    struct Box {
        int padStart;
        int padEnd;
        int padY;
        int minHeight;
        int icon;
        int gap;
    };
    static Box boxOf(Look look);
    static QSize sizeOf(const Box& box, char16_t glyph, const QString& text, const QFont& font);
    static void paint(QPainter& painter, const QRect& rect, const Box& box, char16_t glyph, const QString& text,
                      const QColor& color, Look look, const QFont& font);

    QString text_;
    QColor color_;
    char16_t glyph_ = 0;
    Look look_ = Look::status;
    Box box_;
};
