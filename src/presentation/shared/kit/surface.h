#pragma once

#include "presentation/shared/brand_colors.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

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
    QVBoxLayout* layout_;
    int padding_;
    QColor color_;
    bool elevated_ = false;
};
