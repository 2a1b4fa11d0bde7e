#pragma once

#include <QWidget>

#include <functional>

// Over the compact shell while the menu drawer is open ("store-menu-overlay"): the dark scrim
// (32 %) and the drawer, which slides in from the left and is as high as the overlay. A click on
// the scrim or Esc calls onClose.
class StoreDrawerOverlay : public QWidget {
public:
    static constexpr int kSlideMs = 200;

    StoreDrawerOverlay(QWidget* parent, std::function<void()> onClose);

    // Slides `drawer` (a child of the overlay, placed left of it) in.
    void slideIn(QWidget* drawer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestClose();
    std::function<void()> onClose_;
};
