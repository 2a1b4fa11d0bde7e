#pragma once

#include "domain/entities/online_order.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QVBoxLayout;
class QWidget;

// The printer and template drop-downs of a cloud print form, with the chosen ids. A printer
// chosen clears the template; the template box lists only the options the form passes (those
// that fit the printer's paper). The shown entry is the chosen one when it is listed, else none.
// While the form is locked the user's choices are ignored.
class PrinterChoice {
public:
    using DeviceText = std::function<QString(const OnlinePrintDevice&)>;

    // Adds both captioned drop-downs to `column` of `form`; `onChoice` runs after each accepted
    // choice of the user.
    PrinterChoice(QWidget* form, QVBoxLayout* column, const QString& namePrefix, const QString& deviceLabel,
                  const QString& templateLabel, DeviceText deviceText, std::function<bool()> isLocked,
                  std::function<void()> onChoice);

    QComboBox* deviceBox() const { return devices_; }
    QComboBox* templateBox() const { return templates_; }
    const std::optional<QString>& device() const { return device_; }
    const std::optional<QString>& printTemplate() const { return template_; }
    void setChosen(std::optional<QString> device, std::optional<QString> printTemplate);
    // The user's choices; false (nothing changes) while the form is locked.
    bool chooseDevice(const QString& id);
    bool chooseTemplate(const QString& id);
    // The paper width of the chosen printer, when `devices` lists it.
    std::optional<qint64> paperWidth(const QList<OnlinePrintDevice>& devices) const;
    // The `templates` of the chosen printer's paper width whose scene `fits`; none while `devices`
    // does not list the chosen printer.
    QList<OnlinePrintTemplate> templatesFor(const QList<OnlinePrintDevice>& devices,
                                            const QList<OnlinePrintTemplate>& templates,
                                            const std::function<bool(const QString& scene)>& fits) const;
    // Lists `devices` and the template `options`, shows the chosen entries, and enables both
    // boxes unless `locked`.
    void show(const QList<OnlinePrintDevice>& devices, const QList<OnlinePrintTemplate>& options, bool locked);

private:
    DeviceText deviceText_;
    std::function<bool()> isLocked_;
    std::function<void()> onChoice_;
    QComboBox* devices_;
    QComboBox* templates_;
    std::optional<QString> device_;
    std::optional<QString> template_;
    QList<OnlinePrintDevice> shownDevices_;
    QList<OnlinePrintTemplate> shownTemplates_;
};
