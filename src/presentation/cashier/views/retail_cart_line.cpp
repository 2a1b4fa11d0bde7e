/*
 * Builds one row of the cart and refreshes it in place. The constructor lays out the widgets and
 * leaves their texts and button actions empty, so a row needs a call of show() before it can be
 * used. show() fills in the line's values and decides which buttons act. A press goes through
 * step(), which first tells the owner which SKU is changing and then sends the wanted count to the
 * view model. step() draws nothing itself: the row's texts follow with the next show().
 */
#include "presentation/cashier/views/retail_cart_line.h"

#include "core/foundation/money.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/elided_label.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/remote_picture.h"

#include <QBoxLayout>
#include <QLabel>

#include <utility>

namespace retail_cart_detail {

namespace {

// A wrapping label in a box of fixed height: the layout never asks it for a height per width.
class FixedHeightLabel : public QLabel {
  public:
    using QLabel::QLabel;
    // With word wrap on, QLabel answers true here, and one such child makes the layouts around it
    // depend on width too. Answering false breaks that chain.
    bool hasHeightForWidth() const override { return false; }
};

// Writes only on a difference, so a refresh that repeats the old text leaves the label alone.
void setText(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

} // namespace

// The SKU id is fixed for the life of the row, because the object names of the row and its buttons
// are built from it and the panel finds rows by that name.
CartLine::CartLine(RetailViewModel* vm, RemotePictureLoader* pictures, const RetailCartLine& line,
                   std::function<void(const QString&)> onOwnStep, QWidget* parent)
    : QWidget(parent), model_(vm), skuId_(line.sku.id), onOwnStep_(std::move(onOwnStep)) {
    setObjectName(QStringLiteral("retail-line-") + skuId_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 6, 0, 6);
    outer->setSpacing(6);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    picture_ = new RemotePicture(pictures, QSize(48, 48), 28, this);
    picture_->setFixedSize(48, 48);
    top->addWidget(picture_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // Heights fixed by the font, not by the width: a change on one line of a long cart then
    // lays out that line alone instead of measuring every wrapped text again.
    name_ = new FixedHeightLabel(this);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(Brand::font(14, QFont::Bold));
    Brand::setTextColor(name_, BrandColors::textPrimary());
    name_->setWordWrap(true);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two lines of the font set above: a line spacing of 20 gives 42 pixels. A short name
    // keeps the same height, and a third line falls outside the label.
    name_->setFixedHeight(QFontMetrics(name_->font()).lineSpacing() * 2 + 2);
    // Ignoring the width hint keeps a long name from widening the row.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    texts->addWidget(name_);
    sku_ = new ElidedLabel(QString(), this);
    sku_->setFont(Brand::font(12, QFont::Normal));
    Brand::setTextColor(sku_, BrandColors::textSecondary());
    texts->addWidget(sku_);
    unit_ = Brand::label(QString(), 12, QFont::Normal, BrandColors::textSecondary(), this);
    texts->addWidget(unit_);
    top->addLayout(texts, 1);
    remove_ = new IconButton(KitIcons::kDeleteOutline, QStringLiteral("移除商品"), {}, this);
    remove_->setObjectName(QStringLiteral("retail-remove-") + skuId_);
    setDecides(remove_); // changes the cart and its amount
    top->addWidget(remove_, 0, Qt::AlignTop);
    outer->addLayout(top);

    auto* bottom = new QHBoxLayout();
    stepper_ = new QuantityStepper(int(line.count), {}, {}, QStringLiteral("减少数量"),
                                   QStringLiteral("增加数量"), QStringLiteral("retail-minus-") + skuId_,
                                   QStringLiteral("retail-plus-") + skuId_, this);
    bottom->addWidget(stepper_);
    bottom->addStretch(1);
    auto* amounts = new QVBoxLayout();
    amounts->setSpacing(0);
    amounts->addWidget(
        Brand::label(QStringLiteral("商品金额"), 12, QFont::Normal, BrandColors::textSecondary(), this), 0,
        Qt::AlignRight);
    amount_ = Brand::label(QString(), 15, QFont::Bold, BrandColors::textPrimary(), this);
    amounts->addWidget(amount_, 0, Qt::AlignRight);
    bottom->addLayout(amounts);
    outer->addLayout(bottom);
}

// Texts, picture and count are compared or passed on in each call; the button actions below are
// replaced only when the edit lock or the room to add has changed.
void CartLine::show(const RetailCartLine& line, bool editable) {
    setText(name_, line.productName);
    if (sku_->text() != line.sku.name) {
        sku_->setText(line.sku.name);
    }
    setText(unit_, QStringLiteral("单价 ") + money(line.sku.price));
    setText(amount_, money(multiplyAmount(line.sku.price, line.count)));
    picture_->setUrl(line.sku.picUrl);
    if (stepper_->quantity() != line.count) {
        stepper_->setQuantity(int(line.count));
    }
    // Both limits are strict because the press adds one more: with a stock of 5, a count of 4 may
    // still go to 5, and at 5 the plus button loses its action.
    const bool canAdd = editable && line.count < line.sku.stock && line.count < RetailViewModel::kMostUnits;
    // shown_ lets the first call through even when both flags equal their initial false.
    if (shown_ && editable == editable_ && canAdd == canAdd_) {
        return;
    }
    shown_ = true;
    editable_ = editable;
    canAdd_ = canAdd;
    // The steps read the shown count when pressed, so they stay right as the count moves.
    QPointer<CartLine> self(this);
    // An empty function takes the action away while the sale is locked. The guarded pointer covers
    // a handler that outlives the row.
    remove_->setOnPressed(editable ? std::function<void()>([self] {
        if (self) {
            self->step(0, true);
        }
    })
                                   : std::function<void()>());
    stepper_->setOnMinus(editable ? std::function<void()>([self] {
        if (self) {
            self->step(-1, false);
        }
    })
                                  : std::function<void()>());
    // Plus depends on canAdd while minus and remove depend on editable alone, so a line at its
    // limit can still be reduced.
    stepper_->setOnPlus(canAdd ? std::function<void()>([self] {
        if (self) {
            self->step(1, false);
        }
    })
                               : std::function<void()>());
}

void CartLine::setPictureLoader(RemotePictureLoader* pictures) {
    picture_->setLoader(pictures);
}

// The owner is told first, so that a model that signals its change during quantity() finds the
// step already noted. From a shown 2, plus sends 3; from a shown 1, minus sends 0, the same value
// the remove button sends.
void CartLine::step(int by, bool toZero) {
    if (model_) {
        if (onOwnStep_) {
            onOwnStep_(skuId_);
        }
        model_->quantity(skuId_, toZero ? 0 : stepper_->quantity() + by);
    }
}

} // namespace retail_cart_detail
