#pragma once

#include <QWidget>

// The screen the frame holds until the application root takes over: the brand on a quiet page.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
