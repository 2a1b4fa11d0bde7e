/*
 * Collects what is needed to ship the chosen platform order and ships it after the sheet has
 * closed. The form does not call ship() itself: confirm() checks the fields and closes the sheet
 * with a map, and showShipSheet() waits for that map, has read() turn it into a tracking number
 * and an optional courier, and passes them on. Whether the courier is asked for is settled once,
 * from the order the form is built with. The view model's busy state holds back the confirmation.
 */
#include "presentation/orders/views/online_ship_sheet.h"

#include "core/foundation/detached_task.h"
#include "presentation/orders/viewmodels/online_orders_view_model.h"
#include "presentation/orders/views/online_orders_texts.h"
#include "presentation/printing/views/print_form_fields.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/input_layer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QVariantMap>

#include <utility>

using namespace OnlineOrdersPageText;

namespace {

const QString kMeituan = QStringLiteral("MEITUAN");
const QString kMerchant = QStringLiteral("MERCHANT");
// confirm() writes the map under these keys and read() looks them up, so both sides must keep
// using the same constants.
const QString kTrackingKey = QStringLiteral("trackingNo");
const QString kProviderKey = QStringLiteral("providerCode");
const QString kNameKey = QStringLiteral("name");
const QString kPhoneKey = QStringLiteral("phone");
const QString kLatitudeKey = QStringLiteral("latitude");
const QString kLongitudeKey = QStringLiteral("longitude");

} // namespace

namespace detail {

// Both conditions must hold: a "MEITUAN" order with any other delivery mode asks for the tracking
// number only, and so does a "MERCHANT" order of another channel.
bool ShipForm::courierModeFor(const ChannelOrder& order) {
    return order.channel == kMeituan && order.deliveryMode == kMerchant;
}

ShipForm::ShipForm(OnlineOrdersViewModel* viewModel, ChannelOrder order, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), courierMode_(courierModeFor(order)) {
    setObjectName(QStringLiteral("online-ship-form"));
    // addField() appends to this layout through layout(), so it must be in place before the first
    // field is added.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* warning = new Note(kShipWarning, true, this);
    warning->setObjectName(QStringLiteral("online-ship-warning"));
    column->addWidget(warning);
    column->addSpacing(4);
    // The tracking number may be left blank unless the courier is asked for.
    tracking_ = addField(kTrackingNo, QStringLiteral("online-ship-tracking"), courierMode_);
    // A tracking number is scanned: it fills the field, and shipping waits for the clerk's Enter.
    markScanField(tracking_);

    if (courierMode_) {
        auto* courierNote = new Note(kCourierNote, false, this);
        courierNote->setObjectName(QStringLiteral("online-ship-courier-note"));
        column->addSpacing(4);
        column->addWidget(courierNote);
        column->addWidget(print_form::fieldLabel(kProvider, this));
        provider_ = print_form::dropDown(QStringLiteral("online-ship-provider"), kProvider, this);
        // The text is shown and the code kept as item data, which confirm() reads back through
        // currentData().
        for (const auto& [code, text] : kProviders) {
            provider_->addItem(text, code);
        }
        // The first entry, "10015", is preselected, which is why the provider needs no message for
        // a missing value.
        provider_->setCurrentIndex(0);
        column->addWidget(provider_);
        name_ = addField(kRiderName, QStringLiteral("online-ship-rider-name"), true);
        name_->setMaxLength(kRiderNameMaxLength);
        phone_ = addField(kRiderPhone, QStringLiteral("online-ship-rider-phone"), true);
        phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        latitude_ = addField(kLatitude, QStringLiteral("online-ship-latitude"), true);
        longitude_ = addField(kLongitude, QStringLiteral("online-ship-longitude"), true);
        for (QLineEdit* coordinate : {latitude_, longitude_}) {
            coordinate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        }
    }

    // Has no parent yet, because it goes to the sheet separately from the form.
    footer_ = new QWidget;
    auto* footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(0, 0, 0, 0);
    confirm_ = new ActionButton(ActionButtonSpec{.label = kShipAction, .expand = true}, footer_);
    confirm_->setObjectName(QStringLiteral("online-ship-confirm"));
    confirm_->setDefault(true);
    footerRow->addWidget(confirm_);
    // Enter in the last field presses it.
    connect(courierMode_ ? longitude_ : tracking_, &QLineEdit::returnPressed, this, [this] { confirm(); });
    if (viewModel_) {
        connect(viewModel_, &OnlineOrdersViewModel::changed, this, [this] { sync(); });
    }
    sync();
}

// The guarded pointer is null once the footer has been destroyed elsewhere, and a footer with a
// parent is deleted by that parent. Only one that still exists without a parent is deleted here,
// so it is never deleted twice.
ShipForm::~ShipForm() {
    // A form never put in a sheet still owns its footer.
    if (footer_ && !footer_->parent()) {
        delete footer_.data();
    }
}

// Adds the caption, the field and, for a required field, a hidden message, in that order, so calls
// must come in screen order. Only fields entered in required_ are checked by confirm().
QLineEdit* ShipForm::addField(const QString& label, const QString& name, bool required) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* caption = print_form::fieldLabel(label, this);
    column->addWidget(caption);
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setAccessibleName(label);
    field->setFont(Brand::font(14));
    caption->setBuddy(field);
    column->addWidget(field);
    if (required) {
        auto* message = Brand::label(kRequired, 12, QFont::Normal, BrandColors::danger(), this);
        // The name derives from the field's: "online-ship-latitude" gives
        // "online-ship-latitude-required".
        message->setObjectName(name + QStringLiteral("-required"));
        message->hide();
        column->addWidget(message);
        required_.append({field, message});
    }
    return field;
}

QLabel* ShipForm::requiredMessage(QLineEdit* field) const {
    for (const Required& entry : required_) {
        if (entry.field == field) {
            return entry.message;
        }
    }
    return nullptr;
}

// Runs on every change of the view model, so the button gets its action back when the running
// operation ends.
void ShipForm::sync() {
    // Pressed while another operation runs, the ship would be dropped: it waits for it.
    const bool busy = !viewModel_ || viewModel_->busy();
    confirm_->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { confirm(); }));
}

void ShipForm::confirm() {
    // Enter in the last field calls this without going through the button, so the busy state is
    // tested here too.
    if (!viewModel_ || viewModel_->busy()) {
        return;
    }
    bool complete = true;
    // The loop does not stop at the first blank field: each message is set on every attempt, so
    // all gaps show together and a message disappears once its field is filled. A field with only
    // spaces counts as blank.
    for (const Required& entry : required_) {
        const bool missing = entry.field->text().trimmed().isEmpty();
        entry.message->setVisible(missing);
        complete = complete && !missing;
    }
    if (!complete) {
        return;
    }
    // Values are trimmed, so " 1234 " is passed on as "1234". An optional tracking number left
    // blank goes along as an empty string.
    QVariantMap values{{kTrackingKey, tracking_->text().trimmed()}};
    // The courier keys are added only in this mode, and read() takes the presence of the provider
    // key as the sign of a courier.
    if (courierMode_) {
        values.insert(kProviderKey, provider_->currentData().toString());
        values.insert(kNameKey, name_->text().trimmed());
        values.insert(kPhoneKey, phone_->text().trimmed());
        values.insert(kLatitudeKey, latitude_->text().trimmed());
        values.insert(kLongitudeKey, longitude_->text().trimmed());
    }
    // Ends the wait in showShipSheet() with the map as its result.
    closeSheet(this, values);
}

// Returns nothing when the sheet closed without a map, which means do not ship. A map with just
// the tracking number "1234" gives that number and no courier, which still ships.
std::optional<std::pair<QString, std::optional<DeliveryCourier>>> ShipForm::read(const std::optional<QVariant>& value) {
    if (!value || value->typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap values = value->toMap();
    std::optional<DeliveryCourier> courier;
    if (values.contains(kProviderKey)) {
        courier = DeliveryCourier{values.value(kProviderKey).toString(), values.value(kNameKey).toString(),
                                  values.value(kPhoneKey).toString(), values.value(kLatitudeKey).toString(),
                                  values.value(kLongitudeKey).toString()};
    }
    return std::pair{values.value(kTrackingKey).toString(), courier};
}

} // namespace detail

QCoro::Task<void> showShipSheet(QWidget* page, QPointer<OnlineOrdersViewModel> viewModel) {
    const QPointer<QWidget> caller(page);
    if (!caller || !viewModel || !viewModel->selected()) {
        co_return;
    }
    // Copied, because the view model's selection can change while the sheet is open.
    const ChannelOrder order = viewModel->selected()->order;
    auto* form = new detail::ShipForm(viewModel, order);
    // A QCoro task starts when it is called, so sheetDialog has already begun with the form when
    // the guard is set, and the guard is in place before the wait.
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(caller, form, kShipTitle, form->footer());
    guardSheetEnter(form); // shipping moves stock: no scanner's stray Enter confirms it
    const std::optional<QVariant> result = co_await std::move(showing);
    const auto input = detail::ShipForm::read(result);
    // Shipped only while the order the sheet was opened for is still the chosen one.
    if (!input || !viewModel || viewModel->disposed() || !viewModel->selected() ||
        viewModel->selected()->order.id != order.id) {
        co_return;
    }
    // Started only after the sheet has closed, so the outcome is not shown in the form but left to
    // the view model.
    QCoro::Task<void> shipping = viewModel->ship(input->first, input->second);
    co_await std::move(shipping);
}

// For button handlers, which cannot wait: the sheet and the shipping after it run on their own.
void openShipSheet(QWidget* page, QPointer<OnlineOrdersViewModel> viewModel) {
    runDetached("online-ship", showShipSheet(page, std::move(viewModel)));
}
