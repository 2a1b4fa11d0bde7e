#pragma once

// The ship sheet "确认发货" of the chosen platform order: the tracking number and, for a
// merchant-delivered Meituan order, the courier and the rider's data. Confirming closes it and
// ships that order.

#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class ActionButton;
class OnlineOrdersViewModel;
class QComboBox;
class QLabel;
class QLineEdit;

namespace detail {

class ShipForm : public QWidget {
    Q_OBJECT
public:
    ShipForm(OnlineOrdersViewModel* viewModel, ChannelOrder order, QWidget* parent = nullptr);
    ~ShipForm() override;

    // A merchant-delivered Meituan order: the courier fields are asked for and all required.
    static bool courierModeFor(const ChannelOrder& order);
    bool courierMode() const { return courierMode_; }

    QWidget* footer() const { return footer_; }
    QLineEdit* trackingField() const { return tracking_; }
    QComboBox* providerBox() const { return provider_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* phoneField() const { return phone_; }
    QLineEdit* latitudeField() const { return latitude_; }
    QLineEdit* longitudeField() const { return longitude_; }
    ActionButton* confirmButton() const { return confirm_; }
    // The "请填写此项" under `field`, or nullptr for an optional field.
    QLabel* requiredMessage(QLineEdit* field) const;

    // Checks the required fields and, when they are filled, closes the sheet with the values.
    void confirm();
    // The tracking number and the courier (courier mode only) a confirmation closed with.
    static std::optional<std::pair<QString, std::optional<DeliveryCourier>>> read(const std::optional<QVariant>& value);

private:
    struct Required {
        QLineEdit* field;
        QLabel* message;
    };
    QLineEdit* addField(const QString& label, const QString& name, bool required);
    void sync();

    QPointer<OnlineOrdersViewModel> viewModel_;
    bool courierMode_;
    QLineEdit* tracking_ = nullptr;
    QComboBox* provider_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QList<Required> required_;
    QPointer<QWidget> footer_; // the sheet takes it
    ActionButton* confirm_;
};

} // namespace detail

// Opens the ship sheet over `page` for the view model's chosen order and, when it is confirmed
// while that order is still the chosen one, ships it; completes when the ship has run.
QCoro::Task<void> showShipSheet(QWidget* page, QPointer<OnlineOrdersViewModel> viewModel);
// The same, started from a button.
void openShipSheet(QWidget* page, QPointer<OnlineOrdersViewModel> viewModel);
