#pragma once

// The two sheets of the cloud printers panel: binding a printer with its vendor, and a bound
// printer's print rules. Each follows the view model in place and is disabled while it is busy.

#include "presentation/printing/viewmodels/cloud_printers_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ActionButton;
class Note;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace detail {

// Binds a new printer (no printer given), or verifies the binding of a known one (its vendor and
// SN fixed, its name editable). The Feie device key lives only in the key editor, masked, and
// goes from there into the bind call: the editor is emptied (its undo history with it) after a
// successful bind, when the sheet closes and before the editor is released.
class BindPrinterForm : public QWidget {
    Q_OBJECT
public:
    BindPrinterForm(CloudPrintersViewModel* viewModel, std::optional<CloudPrinter> printer, QWidget* parent = nullptr);
    ~BindPrinterForm() override;

    // The footer with the main button; the sheet takes it.
    QWidget* footer() const { return footer_; }
    QComboBox* providerBox() const { return provider_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* snField() const { return sn_; }
    QLineEdit* keyField() const { return key_; }
    QWidget* keyRow() const { return keyRow_; }
    ActionButton* scanButton() const { return scan_; }
    QLabel* hintLabel() const { return hint_; }
    Note* scanFailureNote() const { return scanFailureNote_; }
    Note* errorNote() const { return errorNote_; }
    ActionButton* submitButton() const { return submit_; }

    CloudPrinterProvider provider() const { return chosenProvider_; }
    const std::optional<QString>& scanFailure() const { return scanFailure_; }
    // A vendor chosen in the drop-down (a new printer only): the SN, the key and the scan
    // failure are emptied, the name stays.
    void chooseProvider(CloudPrinterProvider provider);
    // What a label code read by the scan dialog does: fills SN and key, or shows why it was refused.
    void takeScan(const QString& text);
    // Empties the key editor and its undo history.
    void wipeKey();

private:
    bool isNew() const { return !printer_.has_value(); }
    // The form is still in its open sheet.
    bool shown() const;
    void sync();
    static QCoro::Task<void> scanSteps(QPointer<BindPrinterForm> self, CloudPrinterProvider provider);
    static QCoro::Task<void> bindSteps(QPointer<BindPrinterForm> self);

    QPointer<CloudPrintersViewModel> viewModel_;
    std::optional<CloudPrinter> printer_;
    CloudPrinterProvider chosenProvider_;
    std::optional<QString> scanFailure_;
    QComboBox* provider_;
    QLineEdit* name_;
    QLineEdit* sn_;
    QWidget* keyRow_;
    QLineEdit* key_;
    ActionButton* scan_;
    QLabel* hint_;
    Note* scanFailureNote_;
    Note* errorNote_;
    QWidget* footer_;
    ActionButton* submit_;
};

// A bound printer's print rules: enabled, paper width, copies, and which receipts the back end
// prints by itself with which template.
class PrinterSettingsForm : public QWidget {
    Q_OBJECT
public:
    PrinterSettingsForm(CloudPrintersViewModel* viewModel, CloudPrinter printer, QWidget* parent = nullptr);

    QWidget* footer() const { return footer_; }
    QCheckBox* enabledSwitch() const { return enabled_; }
    QComboBox* widthBox() const { return width_; }
    QComboBox* copiesBox() const { return copies_; }
    QCheckBox* autoCashierSwitch() const { return autoCashier_; }
    QCheckBox* autoNewSwitch() const { return autoNew_; }
    QCheckBox* autoCancelSwitch() const { return autoCancel_; }
    QCheckBox* allowBasicSwitch() const { return allowBasic_; }
    // The template field of a scene ("CASHIER", "NEW", "CANCEL"): its drop-down and the line under it.
    QComboBox* templateBox(const QString& scene) const;
    QLabel* templateLine(const QString& scene) const;
    Note* errorNote() const { return errorNote_; }
    ActionButton* saveButton() const { return save_; }

    // What the rules saved now would be.
    CloudPrinterSettings settings() const;
    // The templates a field offers: its scene at the chosen width.
    QList<OnlinePrintTemplate> templateOptions(const QString& scene) const;
    // A width chosen: the three template choices are cleared when it differs.
    void chooseWidth(int width);
    void chooseCopies(int copies);
    void chooseTemplate(const QString& scene, const QString& id);

private:
    struct TemplateField {
        QString scene;
        QComboBox* box = nullptr;
        QLabel* line = nullptr;
        std::optional<QString> chosen;
        QList<OnlinePrintTemplate> shown;
    };
    TemplateField* field(const QString& scene);
    const TemplateField* field(const QString& scene) const;
    void addTemplateField(const QString& label, const QString& scene, std::optional<QString> chosen);
    void sync();
    void syncTemplates(TemplateField& field);
    static QCoro::Task<void> saveSteps(QPointer<PrinterSettingsForm> self, CloudPrinterSettings settings);

    QPointer<CloudPrintersViewModel> viewModel_;
    CloudPrinter printer_;
    int chosenWidth_;
    int chosenCopies_;
    QList<TemplateField> templates_;
    QCheckBox* enabled_;
    QComboBox* width_;
    QComboBox* copies_;
    QCheckBox* autoCashier_;
    QCheckBox* autoNew_;
    QCheckBox* autoCancel_;
    QCheckBox* allowBasic_ = nullptr;
    Note* errorNote_;
    QWidget* footer_;
    ActionButton* save_;
    bool syncing_ = false;
};

} // namespace detail

// Opens the sheet "添加云打印机" (no printer) or "核验设备绑定" (a printer still to verify) over
// `page`; does not wait for it.
void openBindPrinterSheet(QWidget* page, CloudPrintersViewModel* viewModel, std::optional<CloudPrinter> printer);
// Opens the sheet "打印规则 · " and the printer's name over `page`; does not wait for it.
void openPrinterSettingsSheet(QWidget* page, CloudPrintersViewModel* viewModel, CloudPrinter printer);
