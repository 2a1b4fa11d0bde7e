#pragma once

#include "presentation/shared/brand_colors.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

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
    void keyPressEvent(QKeyEvent* event) override;

private:
    char16_t glyph_;
    std::function<void()> onPressed_;
    QColor color_ = BrandColors::icon();
    bool framed_ = false;
};
