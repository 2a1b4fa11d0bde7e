#pragma once

#include <QString>
#include <QWidget>

// A one-line label that cuts its text with an ellipsis at the end and shows it whole as a tooltip
// when cut (unless a tooltip of its own is set).
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    QString shownText() const;
    bool isElided() const { return shownText() != text_; }
    void setFixedToolTip(const QString& toolTip);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshToolTip();
    QString text_;
    QString fixedToolTip_;
};
