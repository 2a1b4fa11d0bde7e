/*
 * Makes the labels and drop-downs that printing forms share and switches a line edit between its
 * writable and read-only look. The drop-down is a combo box with its own painting, returned as a
 * plain QComboBox.
 */
#include "presentation/printing/views/print_form_fields.h"

#include "presentation/shared/brand_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace print_form {

namespace {

// A drop-down that cuts its shown value with an ellipsis where the style would clip it.
class ElidingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Draws the frame and arrow first, then the label from the same option with a shortened text.
    // Only this local option is changed, so currentText() and the list keep the full name.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The style is asked for the text area because the arrow and frame take part of the
        // widget's width.
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = Brand::label(text, 13, QFont::DemiBold, BrandColors::textPrimary(), parent);
    label->setWordWrap(true);
    return label;
}

QComboBox* dropDown(const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* box = new ElidingComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setFont(Brand::font(14));
    box->setMinimumHeight(40);
    // Long names are cut with an ellipsis; the box never widens the card.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

void setReadOnlyLook(QLineEdit* field, bool readOnly) {
    // Skips the style sheet when nothing changes, as setting one makes Qt restyle the field.
    if (field->isReadOnly() == readOnly) {
        return;
    }
    field->setReadOnly(readOnly);
    // The empty sheet removes the override and brings the normal look back.
    field->setStyleSheet(readOnly ? QStringLiteral("QLineEdit { background: %1; color: %2; }")
                                        .arg(KitColors::disabledFill().name(), BrandColors::textSecondary().name())
                                  : QString());
}

} // namespace print_form
