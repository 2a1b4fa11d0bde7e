#pragma once

#include <QLayout>
#include <QWidget>

// Two items at the two ends of one line; the trailing one moves below the leading one when both
// do not fit side by side (page headings, amount rows).
class EndsRowLayout : public QLayout {
public:
    explicit EndsRowLayout(QWidget* parent = nullptr, int spacing = 12, int verticalSpacing = 8);
    ~EndsRowLayout() override;
    void setLeading(QWidget* widget);
    void setTrailing(QWidget* widget);
    // Whether the two items share a line at `width`.
    bool fitsOneLine(int width) const;
    // How the trailing item stands when it moves below: at the start or at the end.
    void setStackedTrailingAlignment(Qt::Alignment alignment) { stackedTrailing_ = alignment; }
    // The trailing item's line alignment when both share a line.
    void setRowAlignment(Qt::Alignment alignment) { rowAlignment_ = alignment; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int doLayout(const QRect& rect, bool apply) const;
    static int itemHeight(QLayoutItem* item, int width);
    QLayoutItem* leading_ = nullptr;
    QLayoutItem* trailing_ = nullptr;
    int verticalSpacing_;
    Qt::Alignment stackedTrailing_ = Qt::AlignLeft;
    Qt::Alignment rowAlignment_ = Qt::AlignVCenter;
};
