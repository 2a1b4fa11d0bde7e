#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// A label that cuts its text with an ellipsis at the end and shows it whole as a tooltip when cut
// (unless a tooltip of its own is set). One line by default; with more lines allowed, the text
// wraps onto as many as it needs up to that number (after a blank where a line has one, else
// where it is full) and the last one is cut. The lines stand centred in the label's height.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    // The most lines the text may take (at least 1).
    void setMaximumLines(int lines);
    int maximumLines() const { return maximumLines_; }
    // The lines drawn at the label's width, the last one cut where the text does not fit.
    QStringList shownLines() const { return linesFor(width()); }
    // The lines drawn, one after the other.
    QString shownText() const;
    bool isElided() const { return shownText() != text_; }
    // How many lines the text takes at `width`.
    int lineCountFor(int width) const { return int(linesFor(width).size()); }
    void setFixedToolTip(const QString& toolTip);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList linesFor(int width) const;
    void refreshToolTip();
    QString text_;
    QString fixedToolTip_;
    int maximumLines_ = 1;
};
