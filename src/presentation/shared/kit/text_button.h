#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

// A flat text button in the brand blue ("详情").
class TextButton : public QAbstractButton {
    Q_OBJECT
public:
    TextButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
    void setOnPressed(std::function<void()> onPressed);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Enter presses it, as Space does (kit/enter_presses.h).
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onPressed_;
};
