#pragma once

// Quantity and amount components of the cashier screens. Amounts are never cut or shrunk: an
// amount that does not fit scrolls sideways and shows itself whole in its tooltip.

#include "presentation/shared/brand_ui.h"

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

// The amount on one line in `style` merged into the surrounding font and colour, at the current
// text scale. When it fits it is plain text that does not wrap; when it is wider, it stands in a
// strip that scrolls sideways (wheel or drag), followed by a small swap icon, and hovering shows
// the amount followed by " · 左右滑动查看完整金额".
class AmountText : public QWidget {
    Q_OBJECT
public:
    static const QString kScrollHint;

    explicit AmountText(const QString& text, TextStyle style = {}, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setStyle(TextStyle style);
    // The amount as it is drawn: never elided.
    QString shownText() const;
    bool overflows() const { return overflows_; }
    // The width the amount needs on one line.
    int naturalWidth() const;
    QScrollArea* strip() const { return strip_; }
    QWidget* swapIcon() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();
    QFont amountFont() const;

    QString text_;
    TextStyle style_;
    QScrollArea* strip_;
    QLabel* label_;
    QLabel* swap_;
    bool overflows_ = false;
    bool refreshing_ = false;
};

// A minus button, the quantity (bold; read out as "数量 " and the number), a plus button; both
// buttons 44 x 44 with their tooltips and names (`minusKey`, `plusKey`); a button without its
// action is disabled. The buttons decide (setDecides): the program never gives them the focus.
class QuantityStepper : public QWidget {
    Q_OBJECT
public:
    static const QString kQuantityPrefix;

    QuantityStepper(int quantity, std::function<void()> onMinus, std::function<void()> onPlus, const QString& minusTooltip,
                    const QString& plusTooltip, const QString& minusKey = QStringLiteral("quantity-minus"),
                    const QString& plusKey = QStringLiteral("quantity-plus"), QWidget* parent = nullptr);
    void setQuantity(int quantity);
    int quantity() const { return quantity_; }
    void setOnMinus(std::function<void()> onMinus);
    void setOnPlus(std::function<void()> onPlus);
    IconButton* minusButton() const { return minus_; }
    IconButton* plusButton() const { return plus_; }
    QLabel* quantityLabel() const { return label_; }

private:
    int quantity_;
    IconButton* minus_;
    IconButton* plus_;
    QLabel* label_;
};

// The label (small, grey) and the amount (bold, in `color`) at the two ends of one line; the
// amount moves to a second line when both do not fit.
class CartAmountRow : public QWidget {
    Q_OBJECT
public:
    CartAmountRow(const QString& label, const QString& amount, const QColor& color = BrandColors::textPrimary(),
                  QWidget* parent = nullptr);
    void setLabel(const QString& label);
    void setAmount(const QString& amount);
    void setColor(const QColor& color);
    AmountText* amount() const { return amount_; }
    bool amountBelow() const;

private:
    WrappedLabel* label_;
    AmountText* amount_;
    EndsRowLayout* layout_;
};

// A box tinted with `color` (7 % fill, 14 % border): the label and the amount in large heavy
// type at the two ends of one line, the note in small grey type below.
class CheckoutAmount : public QWidget {
    Q_OBJECT
public:
    CheckoutAmount(const QString& label, const QString& amount, const QString& note = {},
                   const QColor& color = BrandColors::primary(), QWidget* parent = nullptr);
    void setLabel(const QString& label);
    void setAmount(const QString& amount);
    void setNote(const QString& note);
    void setColor(const QColor& color);
    AmountText* amount() const { return amount_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WrappedLabel* label_;
    AmountText* amount_;
    WrappedLabel* note_;
    QColor color_;
};
