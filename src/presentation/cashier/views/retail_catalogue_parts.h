#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class RemotePicture;
class RemotePictureLoader;
struct RetailProduct;

namespace retail_catalogue_detail {

// One product on the counter sale's grid: picture, name on at most two lines, price, stock line.
// A tap, or Enter or Space while it is the grid's current card, calls the tap action only while
// it is enabled. The current card of a grid that has the keyboard's focus wears the focus mark.
class ProductCard : public QWidget {
public:
    ProductCard(RemotePictureLoader* pictures, QWidget* parent);

    // Shows `product`; the card reacts (is enabled) as `reacts` says, and calls `onTap` on a tap.
    void show(const RetailProduct& product, bool reacts, std::function<void()> onTap);
    const QString& productId() const { return productId_; }
    // What a tap does: the tap action, while the card reacts.
    void tap();
    void setMarked(bool marked);
    bool marked() const { return marked_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The largest the picture gets: a card 240 wide, its picture area at text scale 1.6.
    static constexpr int kPictureWidth = 220;
    static constexpr int kPictureHeight = 150;

    RemotePicture* picture_;
    QLabel* name_;
    QLabel* price_;
    QLabel* stock_;
    QString productId_;
    std::function<void()> onTap_;
    bool marked_ = false;
};

// One SKU in the chooser. A tap on it, or Enter or Space while it has the focus, chooses it; the
// up and down arrows go to the row above or below that can be chosen. A SKU without stock is
// disabled, and so passed over.
class SkuRow : public QAbstractButton {
public:
    explicit SkuRow(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace retail_catalogue_detail
