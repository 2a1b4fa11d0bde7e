#pragma once

#include <QString>
#include <QWidget>

// A horizontal hairline, with an optional text in its middle ("先了解一下").
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(const QString& text = {}, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
