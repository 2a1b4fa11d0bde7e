#pragma once

#include <QWidget>

class QTimer;

// A turning brand-blue arc on a pale ring, centred in the widget, while something loads. It turns
// only while shown. `diameter` is the ring's; with `fillsBackground` the widget paints the page
// background under it (as an overlay over what it hides).
class LoadingRing : public QWidget {
public:
    explicit LoadingRing(int diameter, QWidget* parent = nullptr, bool fillsBackground = false);
    QSize sizeHint() const override { return {diameter_ * 2, diameter_ * 2}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int diameter_;
    bool fillsBackground_;
    int angle_ = 0;
};
