#pragma once

#include "presentation/shared/brand_colors.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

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
    // Enter presses it, as Space does (kit/enter_presses.h).
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override {} // the page decides through onChanged

private:
    bool selected_;
    std::function<void(bool)> onChanged_;
    QColor selectedColor_;
    std::optional<TextStyle> textStyle_;
    QFont textFont_; // the text style's size and weight, else the body's
    std::optional<BorderSide> side_;
    char16_t glyph_ = 0;
};
