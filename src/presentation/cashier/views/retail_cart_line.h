#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class IconButton;
class QLabel;
class QuantityStepper;
class RemotePicture;
class RemotePictureLoader;
class RetailViewModel;
struct RetailCartLine;

namespace retail_cart_detail {

// One line of the counter sale's cart, named "retail-line-" + SKU id: picture, names and unit
// price, remove button, stepper, line amount. A line stays with its SKU and shows a new count or
// edit lock in place; its buttons set the count on the view model.
class CartLine : public QWidget {
  public:
    // `onOwnStep` hears of a change made by the line's own buttons before it is made.
    CartLine(RetailViewModel* vm, RemotePictureLoader* pictures, const RetailCartLine& line,
             std::function<void(const QString&)> onOwnStep, QWidget* parent);

    // Shows the line's state; only what changed is touched.
    void show(const RetailCartLine& line, bool editable);
    void setPictureLoader(RemotePictureLoader* pictures);

  private:
    void step(int by, bool toZero);

    QPointer<RetailViewModel> model_;
    QString skuId_;
    std::function<void(const QString&)> onOwnStep_;
    bool shown_ = false;
    bool editable_ = false;
    bool canAdd_ = false;
    RemotePicture* picture_;
    QLabel* name_;
    ElidedLabel* sku_;
    QLabel* unit_;
    QLabel* amount_;
    IconButton* remove_;
    QuantityStepper* stepper_;
};

} // namespace retail_cart_detail
