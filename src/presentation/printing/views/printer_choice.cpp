/*
 * Holds the chosen printer and template ids and mirrors them in two drop-downs. A user's pick goes
 * through chooseDevice() or chooseTemplate(), and if accepted the form's callback runs. The form
 * is then expected to get its options from templatesFor() and pass them to show(), which refills
 * the boxes and selects the chosen entries. The ids are the state; the boxes are redrawn from
 * them.
 */
#include "presentation/printing/views/printer_choice.h"

#include "presentation/printing/views/print_form_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

// The row of the entry whose id is `id`; -1 when none is chosen or it is not listed.
template <typename T>
int indexOfId(const QList<T>& list, const std::optional<QString>& id) {
    if (!id) {
        return -1;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).id == *id) {
            return i;
        }
    }
    return -1;
}

// The buddy link ties the caption to its box for keyboard focus and accessibility; the label also
// serves as the accessible name.
QComboBox* captioned(QWidget* form, QVBoxLayout* column, const QString& name, const QString& label) {
    auto* caption = print_form::fieldLabel(label, form);
    column->addWidget(caption);
    auto* box = print_form::dropDown(name, label, form);
    caption->setBuddy(box);
    column->addWidget(box);
    return box;
}

} // namespace

// The handlers capture `this` but are tied to the life of `form`, so this object must stay at its
// address for as long as the form can emit them.
PrinterChoice::PrinterChoice(QWidget* form, QVBoxLayout* column, const QString& namePrefix,
                             const QString& deviceLabel, const QString& templateLabel, DeviceText deviceText,
                             std::function<bool()> isLocked, std::function<void()> onChoice)
    : deviceText_(std::move(deviceText)), isLocked_(std::move(isLocked)), onChoice_(std::move(onChoice)) {
    devices_ = captioned(form, column, namePrefix + QStringLiteral("-device"), deviceLabel);
    templates_ = captioned(form, column, namePrefix + QStringLiteral("-template"), templateLabel);
    // `activated` comes from the user alone, never from the form's own updates.
    QObject::connect(devices_, &QComboBox::activated, form, [this](int index) {
        // Rows map to ids through `shownDevices_`, the list the box was last filled from, so the
        // two must stay in the same order.
        if (index >= 0 && index < shownDevices_.size() && chooseDevice(shownDevices_.at(index).id)) {
            onChoice_();
        }
    });
    QObject::connect(templates_, &QComboBox::activated, form, [this](int index) {
        if (index >= 0 && index < shownTemplates_.size() && chooseTemplate(shownTemplates_.at(index).id)) {
            onChoice_();
        }
    });
}

// For the form's own use: it ignores the lock, keeps the template given with the device, and
// doesn't run the callback.
void PrinterChoice::setChosen(std::optional<QString> device, std::optional<QString> printTemplate) {
    device_ = std::move(device);
    template_ = std::move(printTemplate);
}

bool PrinterChoice::chooseDevice(const QString& id) {
    if (isLocked_()) {
        return false;
    }
    device_ = id;
    // The old template may be for another paper width, so it goes even when the same printer is
    // picked again.
    template_.reset();
    return true;
}

bool PrinterChoice::chooseTemplate(const QString& id) {
    if (isLocked_()) {
        return false;
    }
    template_ = id;
    return true;
}

std::optional<qint64> PrinterChoice::paperWidth(const QList<OnlinePrintDevice>& devices) const {
    // A chosen id missing from `devices` gives no width, and templatesFor() then offers nothing.
    const int row = indexOfId(devices, device_);
    return row >= 0 ? std::optional<qint64>(devices.at(row).paperWidth) : std::nullopt;
}

QList<OnlinePrintTemplate> PrinterChoice::templatesFor(const QList<OnlinePrintDevice>& devices,
                                                      const QList<OnlinePrintTemplate>& templates,
                                                      const std::function<bool(const QString& scene)>& fits) const {
    QList<OnlinePrintTemplate> options;
    const std::optional<qint64> width = paperWidth(devices);
    if (!width) {
        return options;
    }
    for (const OnlinePrintTemplate& made : templates) {
        // Both tests must pass: for an 80 mm printer a 58 mm template is left out whatever its
        // scene.
        if (made.paperWidth == *width && fits(made.scene)) {
            options.append(made);
        }
    }
    return options;
}

void PrinterChoice::show(const QList<OnlinePrintDevice>& devices, const QList<OnlinePrintTemplate>& options,
                         bool locked) {
    // Refills only when the entries differ, so routine updates don't clear and rebuild the box.
    if (devices != shownDevices_ || devices_->count() != devices.size()) {
        shownDevices_ = devices;
        devices_->clear();
        for (const OnlinePrintDevice& device : devices) {
            devices_->addItem(deviceText_(device), device.id);
        }
    }
    // Set on each call, since the chosen id can change while the list doesn't. An unlisted id
    // gives -1, which shows no entry but keeps `device_`, so it appears again once listed.
    devices_->setCurrentIndex(indexOfId(shownDevices_, device_));
    devices_->setToolTip(devices_->currentText());
    if (options != shownTemplates_ || templates_->count() != options.size()) {
        shownTemplates_ = options;
        templates_->clear();
        for (const OnlinePrintTemplate& made : options) {
            templates_->addItem(made.name, made.id);
        }
    }
    templates_->setCurrentIndex(indexOfId(shownTemplates_, template_));
    // The box may cut a long name, so the tooltip carries it whole; it must follow the index
    // change to match.
    templates_->setToolTip(templates_->currentText());
    devices_->setEnabled(!locked);
    templates_->setEnabled(!locked);
}
