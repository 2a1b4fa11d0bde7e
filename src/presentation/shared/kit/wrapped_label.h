#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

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
