/*
 * Builds the forms for binding a cloud printer and for editing a bound printer's print rules, and
 * opens each in a sheet over a page. Both forms work the same way: a user's choice is stored in a
 * member, then sync() writes the stored choices and the view model's busy and error state back
 * into the widgets. The view model's changed signal runs the same sync(), so its constructor call
 * comes last, when the widgets it touches exist. The main buttons start detached coroutines that
 * hold the form through a QPointer and look at it again after each wait, because the sheet may
 * close meanwhile. Typed texts and switch positions live in the widgets themselves and are read
 * when the user submits.
 */
#include "presentation/printing/views/cloud_printer_forms.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "presentation/printing/views/cloud_printers_texts.h"
#include "presentation/printing/views/print_form_fields.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/scroll_reveal.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace CloudPrintersPanelText;
using print_form::dropDown;
using print_form::fieldLabel;

namespace detail {

namespace {

constexpr int kMaxSnLength = 64;
constexpr int kMaxKeyLength = 64;
// The paper widths the rules form offers. Each is both the entry's text and its item data, so the
// stored choice is a width and not a position in this array.
constexpr std::array<int, 2> kWidths{58, 80};
constexpr int kMaxOfferedCopies = 5;
constexpr int kRevealMargin = 16;

QLabel* greyLine(const QString& text, QWidget* parent) {
    auto* label = Brand::label(text, 12, QFont::Normal, BrandColors::textSecondary(), parent);
    label->setWordWrap(true);
    return label;
}

// QLineEdit applies the maximum length to setText as well as to typing, so a text filled in from a
// scan or a printer record is held to the same limit.
QLineEdit* textField(const QString& name, const QString& accessibleName, int maxLength, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(accessibleName);
    field->setFont(Brand::font(14));
    field->setMaxLength(maxLength);
    return field;
}

QCheckBox* switchField(const QString& name, const QString& text, bool on, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setFont(Brand::font(14));
    box->setChecked(on);
    return box;
}

// The sheet's footer: the form's full-width main button, which Enter in the last field presses.
QWidget* sheetFooter(const QString& label, const QString& name, ActionButton*& button) {
    // The footer is built without a parent because the sheet takes it, and the button comes back
    // through the reference so that the form's sync() can drive it from outside the form's own
    // layout.
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    button = new ActionButton(ActionButtonSpec{.label = label, .expand = true}, footer);
    button->setObjectName(name);
    button->setDefault(true);
    row->addWidget(button);
    return footer;
}

// The name a new printer starts with: "收银台打印机", or when the store has a printer of that
// name, the first of "收银台打印机 2", "收银台打印机 3", ... that it does not have, so that the
// list never shows two printers of one name by default.
QString freeDefaultName(const CloudPrintersViewModel* viewModel) {
    // Names are compared trimmed, so a stored name with spaces around it still counts as taken.
    // Without a view model the set stays empty and the plain default name is returned.
    QSet<QString> taken;
    if (viewModel) {
        for (const CloudPrinter& printer : viewModel->printers()) {
            taken.insert(printer.name.trimmed());
        }
    }
    QString name = kDefaultName;
    // With the default name and its " 2" form both taken, the first pass sets " 2", the second
    // sets " 3", and the test then fails and " 3" is returned. The set is finite, so a free number
    // is found.
    for (int number = 2; taken.contains(name); ++number) {
        name = kDefaultName + u' ' + QString::number(number);
    }
    return name;
}

// Shows `text` in `note` when there is one; hides it otherwise. A note that appears at the foot
// of a form taller than its sheet is scrolled into view.
void showNote(Note* note, const std::optional<QString>& text) {
    // Must be read before setVisible() changes the hidden state. A note that is already up and
    // merely gets another text does not count as appearing, so repeated sync() calls do not keep
    // scrolling the form.
    const bool appears = text.has_value() && note->isHidden();
    note->setVisible(text.has_value());
    if (text) {
        note->setText(*text);
    }
    if (appears) {
        // Once the layouts have made room for it.
        QTimer::singleShot(0, note, [note] {
            // The note is the timer's context object, so the call is dropped if the note is
            // destroyed first. It may also have been hidden again, or have left its sheet, before
            // the timer fires, hence both tests.
            if (Sheet* sheet = Sheet::containing(note); sheet && !note->isHidden()) {
                revealInScroll(sheet->scrollArea(), {note}, kRevealMargin);
            }
        });
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The bind form

BindPrinterForm::BindPrinterForm(CloudPrintersViewModel* viewModel, std::optional<CloudPrinter> printer,
                                 QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), printer_(std::move(printer)),
      chosenProvider_(printer_ ? printer_->provider : CloudPrinterProvider::xprinter) {
    // The initialisers read the member printer_, not the moved-from parameter. This depends on
    // printer_ being declared before chosenProvider_ in the class, since members are initialised
    // in declaration order.
    setObjectName(QStringLiteral("cloud-printer-bind-form"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* providerLabel = fieldLabel(kProviderLabel, this);
    column->addWidget(providerLabel);
    provider_ = dropDown(QStringLiteral("cloud-printer-provider"), kProviderLabel, this);
    for (CloudPrinterProvider provider : kCloudPrinterProviders) {
        provider_->addItem(label(provider));
    }
    // The enumerator's value serves as the drop-down index, while the handler below turns an index
    // back through kCloudPrinterProviders. The enumerators must therefore be numbered from 0 in
    // the order of that array, or the box would show one vendor and the form use another.
    provider_->setCurrentIndex(int(chosenProvider_));
    providerLabel->setBuddy(provider_);
    column->addWidget(provider_);
    // QComboBox emits activated on a user's choice and not on setCurrentIndex(), so sync() can
    // correct the index without coming back here. It is also emitted when the current entry is
    // picked again.
    connect(provider_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(kCloudPrinterProviders.size())) {
            chooseProvider(kCloudPrinterProviders[std::size_t(index)]);
        }
    });

    column->addSpacing(4);
    auto* nameLabel = fieldLabel(kNameLabel, this);
    column->addWidget(nameLabel);
    name_ = textField(QStringLiteral("cloud-printer-name"), kNameLabel, CloudPrintersViewModel::kMaxNameLength, this);
    name_->setText(printer_ ? printer_->name : freeDefaultName(viewModel_));
    nameLabel->setBuddy(name_);
    column->addWidget(name_);

    column->addSpacing(4);
    auto* snLabel = fieldLabel(kSnLabel, this);
    column->addWidget(snLabel);
    sn_ = textField(QStringLiteral("cloud-printer-sn"), kSnLabel, kMaxSnLength, this);
    sn_->setPlaceholderText(kSnHint);
    // A serial number as printed: no corrections, suggestions or capitals added.
    sn_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin);
    if (printer_) {
        sn_->setText(printer_->sn);
    }
    snLabel->setBuddy(sn_);
    column->addWidget(sn_);
    column->addWidget(greyLine(kSnHint, this));

    // Label, editor and hint share one widget, so sync() shows or hides the whole key part with a
    // single call when the vendor changes.
    keyRow_ = new QWidget(this);
    auto* keyColumn = new QVBoxLayout(keyRow_);
    keyColumn->setContentsMargins(0, 4, 0, 0);
    keyColumn->setSpacing(8);
    auto* keyLabel = fieldLabel(kKeyLabel, keyRow_);
    keyColumn->addWidget(keyLabel);
    key_ = textField(QStringLiteral("cloud-printer-key"), kKeyLabel, kMaxKeyLength, keyRow_);
    key_->setEchoMode(QLineEdit::Password);
    // The echo mode masks what is drawn; these hints ask the input method not to store or predict
    // the typed key.
    key_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
    keyLabel->setBuddy(key_);
    keyColumn->addWidget(key_);
    keyColumn->addWidget(greyLine(kKeyHint, keyRow_));
    column->addWidget(keyRow_);

    scan_ = new ActionButton(ActionButtonSpec{.label = kScan, .icon = KitIcons::kQrCodeScanner, .style = ActionStyle::secondary,
                                              .expand = true},
                             this);
    scan_->setObjectName(QStringLiteral("cloud-printer-scan"));
    // A known printer's SN is fixed, so there is nothing for a scan to fill in. printer_ is not
    // reassigned after construction, which is why this is set once here and not in sync().
    scan_->setVisible(isNew());
    column->addSpacing(4);
    column->addWidget(scan_);

    hint_ = greyLine(QString(), this);
    hint_->setObjectName(QStringLiteral("cloud-printer-hint"));
    column->addWidget(hint_);

    scanFailureNote_ = new Note(QString(), true, this);
    scanFailureNote_->setObjectName(QStringLiteral("cloud-printer-scan-failure"));
    column->addWidget(scanFailureNote_);
    errorNote_ = new Note(QString(), true, this);
    errorNote_->setObjectName(QStringLiteral("cloud-printer-bind-error"));
    column->addWidget(errorNote_);

    footer_ = sheetFooter(kBindSubmit, QStringLiteral("cloud-printer-bind-submit"), submit_);

    // With this as the context object the connection ends with the form, so a view model that
    // outlives the form does not call into it.
    if (viewModel_) {
        connect(viewModel_, &CloudPrintersViewModel::changed, this, [this] { sync(); });
    }
    sync();
}

// The key editor still exists here: child widgets are deleted by the QWidget base destructor,
// which runs after this body.
BindPrinterForm::~BindPrinterForm() {
    wipeKey();
}

void BindPrinterForm::wipeKey() {
    // setText (unlike clear) also drops the undo history, which would keep the key.
    key_->setText(QString());
}

// The const_cast serves just the lookup, which takes a non-const widget. The coroutines ask this
// after a wait, since a form can still exist after it has left its sheet.
bool BindPrinterForm::shown() const {
    return Sheet::containing(const_cast<BindPrinterForm*>(this)) != nullptr;
}

void BindPrinterForm::chooseProvider(CloudPrinterProvider provider) {
    // The user's pick has already moved the drop-down, so a refused choice needs sync() to put the
    // box back on chosenProvider_.
    if (!isNew() || (viewModel_ && viewModel_->busy())) {
        sync();
        return;
    }
    // Picking the current vendor again keeps the SN and key already entered. A real change empties
    // them because they belong to the previous vendor's device.
    if (provider != chosenProvider_) {
        chosenProvider_ = provider;
        sn_->setText(QString());
        wipeKey();
        scanFailure_.reset();
    }
    sync();
}

void BindPrinterForm::takeScan(const QString& text) {
    try {
        // Parsing comes before any editor is touched, so a refused code leaves the earlier SN and
        // key in place and just sets the failure text. Exceptions other than AppFailure pass
        // through to the caller.
        const PrinterCredentials credentials = PrinterCredentials::parse(chosenProvider_, text);
        sn_->setText(credentials.sn);
        if (credentials.key) {
            key_->setText(*credentials.key);
        } else {
            // A code without a key must not leave an earlier key beside the new SN, where it would
            // be sent along in the next bind.
            wipeKey();
        }
        scanFailure_.reset();
    } catch (const AppFailure& failure) {
        scanFailure_ = failure.message();
    }
    sync();
}

void BindPrinterForm::sync() {
    CloudPrintersViewModel* vm = viewModel_;
    // A missing view model counts as busy, so the form locks once the view model is destroyed. The
    // submit button's loading state further down tests vm separately, so in that case it shows no
    // progress.
    const bool busy = !vm || vm->busy();
    const bool feie = needsKey(chosenProvider_);
    if (provider_->currentIndex() != int(chosenProvider_)) {
        provider_->setCurrentIndex(int(chosenProvider_));
    }
    provider_->setEnabled(!busy && isNew());
    name_->setEnabled(!busy);
    sn_->setReadOnly(!isNew());
    sn_->setEnabled(!busy && isNew());
    keyRow_->setVisible(feie);
    key_->setEnabled(!busy);
    // An empty function takes the button's action away. Otherwise the vendor is passed by value at
    // the moment of the press, which lets scanSteps() notice a later change.
    scan_->setOnPressed(busy || !isNew() ? std::function<void()>() : [this] {
        runDetached("cloud printer scan", scanSteps(this, chosenProvider_));
    });
    hint_->setText(feie ? kFeieHint : kXprinterHint);
    showNote(scanFailureNote_, scanFailure_);
    showNote(errorNote_, vm ? vm->error() : std::nullopt);
    submit_->setLoading(vm && vm->busy());
    submit_->setOnPressed(busy ? std::function<void()>() : [this] { runDetached("cloud printer bind", bindSteps(this)); });
}

// Static, with the form passed as a QPointer, because the coroutine outlives the press that
// started it. A member coroutine would hold a bare this across the wait for the scan dialog.
QCoro::Task<void> BindPrinterForm::scanSteps(QPointer<BindPrinterForm> self, CloudPrinterProvider provider) {
    if (!self) {
        co_return;
    }
    const ScanPurpose purpose = needsKey(provider) ? ScanPurpose::printerFeie : ScanPurpose::printerXprinter;
    const QString title = kScanTitlePrefix + label(provider) + kScanTitleSuffix;
    QCoro::Task<std::optional<QString>> scanning = scanInput(self, purpose, title, true);
    const std::optional<QString> text = co_await std::move(scanning);
    // A cancelled scan, a closed form or another vendor chosen meanwhile: nothing changes.
    if (!text || !self || !self->shown() || self->chosenProvider_ != provider) {
        co_return;
    }
    self->takeScan(*text);
}

// Asks for confirmation first and reads the key editor after it, so the key is not copied into
// this coroutine while the question is open. The view model is tested again after the wait as
// well, since it may have been destroyed meanwhile.
QCoro::Task<void> BindPrinterForm::bindSteps(QPointer<BindPrinterForm> self) {
    if (!self || !self->viewModel_) {
        co_return;
    }
    const CloudPrinterProvider provider = self->chosenProvider_;
    const QString message = label(provider) + u'\n' + kSnPrefix + self->sn_->text().trimmed() + u'\n' + kConfirmLast;
    QCoro::Task<bool> asking = confirmAction(self, kConfirmTitle, message, kConfirmAction);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !self->shown() || !self->viewModel_) {
        co_return;
    }
    // The editors' texts as they stand: the view model trims and checks them.
    QCoro::Task<bool> binding =
        self->viewModel_->bind(self->key_->text(), self->name_->text(), provider, self->sn_->text());
    const bool bound = co_await std::move(binding);
    if (!bound || !self || !self->shown()) {
        co_return; // the sheet stays open with what was entered, and shows the error
    }
    self->wipeKey();
    closeSheet(self, true);
}

// ---------------------------------------------------------------------------------------------
// The print rules form

PrinterSettingsForm::PrinterSettingsForm(CloudPrintersViewModel* viewModel, CloudPrinter printer, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), printer_(std::move(printer)), chosenWidth_(printer_.paperWidth),
      chosenCopies_(printer_.copies) {
    // printer_ keeps the record as it was when the form opened. Edits go to chosenWidth_,
    // chosenCopies_, the template fields and the switches, and settings() puts them together with
    // that record.
    setObjectName(QStringLiteral("cloud-printer-settings-form"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* identity = Brand::label(label(printer_.provider) + kSnLinePrefix + printer_.sn, 13, QFont::Normal,
                                  BrandColors::textSecondary(), this);
    identity->setObjectName(QStringLiteral("cloud-printer-settings-identity"));
    identity->setWordWrap(true);
    identity->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(identity);
    column->addSpacing(4);

    enabled_ = switchField(QStringLiteral("cloud-printer-enabled"), kEnabledSwitch, printer_.enabled, this);
    column->addWidget(enabled_);

    // Width and copies side by side.
    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(12);
    auto* widthColumn = new QVBoxLayout;
    widthColumn->setSpacing(6);
    auto* widthLabel = fieldLabel(kWidthLabel, this);
    widthColumn->addWidget(widthLabel);
    width_ = dropDown(QStringLiteral("cloud-printer-width"), kWidthLabel, this);
    for (int width : kWidths) {
        // The width travels as item data so that sync() can find the entry by value. For 80,
        // findData() gives index 1; for a width not in the list it gives -1, the box shows no
        // entry and chosenWidth_ keeps its value.
        width_->addItem(QString::number(width) + kWidthUnit, width);
    }
    widthLabel->setBuddy(width_);
    widthColumn->addWidget(width_);
    sizes->addLayout(widthColumn, 1);
    auto* copiesColumn = new QVBoxLayout;
    copiesColumn->setSpacing(6);
    auto* copiesLabel = fieldLabel(kCopiesLabel, this);
    copiesColumn->addWidget(copiesLabel);
    copies_ = dropDown(QStringLiteral("cloud-printer-copies"), kCopiesLabel, this);
    for (int copies = 1; copies <= kMaxOfferedCopies; ++copies) {
        // Copies follow the same scheme: 3 is found at index 2, while a record with 7 copies gives
        // -1, shows an empty box and is still saved as 7 unless the user picks another number.
        copies_->addItem(QString::number(copies) + kCopiesUnit, copies);
    }
    copiesLabel->setBuddy(copies_);
    copiesColumn->addWidget(copies_);
    sizes->addLayout(copiesColumn, 1);
    column->addLayout(sizes);
    connect(width_, &QComboBox::activated, this, [this](int index) {
        if (!syncing_ && index >= 0) {
            chooseWidth(width_->itemData(index).toInt());
        }
    });
    connect(copies_, &QComboBox::activated, this, [this](int index) {
        if (!syncing_ && index >= 0) {
            chooseCopies(copies_->itemData(index).toInt());
        }
    });

    // addTemplateField() appends to the end of the form's column, so the order of the calls below
    // is the order on screen: each switch is followed by the template field of its scene.
    templates_.reserve(3);
    column->addSpacing(6);
    autoCashier_ = switchField(QStringLiteral("cloud-printer-auto-cashier"), kAutoCashier, printer_.autoCashier, this);
    column->addWidget(autoCashier_);
    addTemplateField(kCashierTemplate, PrintScene::kCashier, printer_.cashierTemplateId);
    column->addSpacing(6);
    autoNew_ = switchField(QStringLiteral("cloud-printer-auto-new"), kAutoNew, printer_.autoNew, this);
    column->addWidget(autoNew_);
    addTemplateField(kNewTemplate, PrintScene::kNew, printer_.newTemplateId);
    column->addSpacing(6);
    autoCancel_ = switchField(QStringLiteral("cloud-printer-auto-cancel"), kAutoCancel, printer_.autoCancel, this);
    column->addWidget(autoCancel_);
    addTemplateField(kCancelTemplate, PrintScene::kCancel, printer_.cancelTemplateId);

    // For other vendors allowBasic_ stays null, so code that uses it has to test it first, as
    // sync() and settings() do.
    if (printer_.provider == CloudPrinterProvider::feie) {
        column->addSpacing(6);
        allowBasic_ = switchField(QStringLiteral("cloud-printer-allow-basic"), kAllowBasic, printer_.allowBasicLayout, this);
        column->addWidget(allowBasic_);
        column->addWidget(greyLine(kAllowBasicSubtitle, this));
    }

    column->addSpacing(6);
    auto* serverNote = new Note(kServerNote, false, this);
    serverNote->setObjectName(QStringLiteral("cloud-printer-server-note"));
    column->addWidget(serverNote);
    errorNote_ = new Note(QString(), true, this);
    errorNote_->setObjectName(QStringLiteral("cloud-printer-settings-error"));
    column->addWidget(errorNote_);

    footer_ = sheetFooter(kSaveSubmit, QStringLiteral("cloud-printer-settings-save"), save_);

    if (viewModel_) {
        connect(viewModel_, &CloudPrintersViewModel::changed, this, [this] { sync(); });
    }
    sync();
}

void PrinterSettingsForm::addTemplateField(const QString& labelText, const QString& scene,
                                           std::optional<QString> chosen) {
    // Relies on the constructor having installed a QVBoxLayout on the form before the first call;
    // the cast result is used unchecked.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    auto* fieldLabelWidget = fieldLabel(labelText, this);
    layout->addWidget(fieldLabelWidget);
    TemplateField made;
    made.scene = scene;
    made.chosen = std::move(chosen);
    // The scene in lower case completes the object names, so "CASHIER" gives
    // "cloud-printer-template-cashier" and "cloud-printer-no-template-cashier". Scenes must differ
    // for the names to be unique.
    made.box = dropDown(QStringLiteral("cloud-printer-template-") + scene.toLower(), labelText, this);
    fieldLabelWidget->setBuddy(made.box);
    layout->addWidget(made.box);
    made.line = greyLine(kNoTemplate, this);
    made.line->setObjectName(QStringLiteral("cloud-printer-no-template-") + scene.toLower());
    layout->addWidget(made.line);
    // The pointer is taken before the struct is moved into the list. The handler captures the
    // scene and looks the field up on each call, because an element's address in a QList can
    // change when the list grows or detaches.
    QComboBox* box = made.box;
    templates_.append(std::move(made));
    connect(box, &QComboBox::activated, this, [this, scene](int index) {
        const TemplateField* shown = field(scene);
        // The index refers to the list last put into the box, so the id is taken from shown and
        // not from a fresh templateOptions() result, which might have another order or length.
        if (!syncing_ && shown && index >= 0 && index < shown->shown.size()) {
            chooseTemplate(scene, shown->shown.at(index).id);
        }
    });
}

PrinterSettingsForm::TemplateField* PrinterSettingsForm::field(const QString& scene) {
    for (TemplateField& made : templates_) {
        if (made.scene == scene) {
            return &made;
        }
    }
    return nullptr;
}

const PrinterSettingsForm::TemplateField* PrinterSettingsForm::field(const QString& scene) const {
    return const_cast<PrinterSettingsForm*>(this)->field(scene);
}

// Returns null for a scene that has no field, so callers passing an arbitrary scene must test the
// result.
QComboBox* PrinterSettingsForm::templateBox(const QString& scene) const {
    const TemplateField* made = field(scene);
    return made ? made->box : nullptr;
}

QLabel* PrinterSettingsForm::templateLine(const QString& scene) const {
    const TemplateField* made = field(scene);
    return made ? made->line : nullptr;
}

QList<OnlinePrintTemplate> PrinterSettingsForm::templateOptions(const QString& scene) const {
    QList<OnlinePrintTemplate> options;
    if (!viewModel_) {
        return options;
    }
    // Both scene and width must match. The result is computed from the view model on each call, so
    // it follows a reloaded template list and a newly chosen width without any cache to refresh.
    for (const OnlinePrintTemplate& made : viewModel_->templates()) {
        if (made.scene == scene && made.paperWidth == chosenWidth_) {
            options.append(made);
        }
    }
    return options;
}

CloudPrinterSettings PrinterSettingsForm::settings() const {
    CloudPrinterSettings settings;
    settings.printer = printer_;
    settings.enabled = enabled_->isChecked();
    settings.autoNew = autoNew_->isChecked();
    settings.autoCancel = autoCancel_->isChecked();
    // Where the switch does not exist, the record's own value is passed on, so saving does not
    // alter a setting the user was not shown.
    settings.allowBasicLayout = allowBasic_ ? allowBasic_->isChecked() : printer_.allowBasicLayout;
    settings.autoCashier = autoCashier_->isChecked();
    settings.copies = chosenCopies_;
    settings.paperWidth = chosenWidth_;
    // These lookups are not tested for null: the constructor must have added a field for each of
    // the three scenes before settings() is called.
    settings.newTemplateId = field(PrintScene::kNew)->chosen;
    settings.cancelTemplateId = field(PrintScene::kCancel)->chosen;
    settings.cashierTemplateId = field(PrintScene::kCashier)->chosen;
    return settings;
}

void PrinterSettingsForm::chooseWidth(int width) {
    // Going from 58 to 80 clears the three choices, and going back to 58 does not bring them back.
    // Picking the current width again leaves them as they are.
    if (width != chosenWidth_) {
        chosenWidth_ = width;
        // A template is made for one paper width.
        for (TemplateField& made : templates_) {
            made.chosen.reset();
        }
    }
    sync();
}

void PrinterSettingsForm::chooseCopies(int copies) {
    chosenCopies_ = copies;
    sync();
}

void PrinterSettingsForm::chooseTemplate(const QString& scene, const QString& id) {
    if (TemplateField* made = field(scene)) {
        // The id may refer into the field's own shown list, which sync() can replace. Copying it
        // into chosen first keeps the choice intact.
        made->chosen = id;
    }
    sync();
}

void PrinterSettingsForm::syncTemplates(TemplateField& made) {
    const QList<OnlinePrintTemplate> options = templateOptions(made.scene);
    // The box is refilled just when the offer differs from what it holds, so a sync caused by
    // something else, such as the busy state, leaves its entries alone.
    if (options != made.shown || made.box->count() != options.size()) {
        made.shown = options;
        made.box->clear();
        for (const OnlinePrintTemplate& offered : options) {
            made.box->addItem(offered.name, offered.id);
        }
    }
    // The chosen template shows when it is offered; it is kept either way.
    int index = -1;
    // Without a choice the loop does not run and the index stays -1. A choice that is not offered
    // gives -1 too, but remains in chosen, so settings() still saves it and it shows again if the
    // template comes back.
    for (int i = 0; made.chosen && i < made.shown.size(); ++i) {
        if (made.shown.at(i).id == *made.chosen) {
            index = i;
        }
    }
    // Needed even for -1: filling an empty QComboBox makes its first entry current, which would
    // show a template nobody chose.
    made.box->setCurrentIndex(index);
    made.box->setToolTip(made.box->currentText());
    made.line->setVisible(options.isEmpty());
}

void PrinterSettingsForm::sync() {
    CloudPrintersViewModel* vm = viewModel_;
    // Makes the drop-down handlers ignore whatever happens while the widgets are being written, so
    // that an update made here is not taken for a user's choice.
    syncing_ = true;
    const bool busy = !vm || vm->busy();
    width_->setCurrentIndex(width_->findData(chosenWidth_));
    // Copies above those offered (the record allows up to 10) show no entry and are kept.
    copies_->setCurrentIndex(copies_->findData(chosenCopies_));
    for (TemplateField& made : templates_) {
        syncTemplates(made);
        made.box->setEnabled(!busy);
    }
    // Just the enabled state is set for the switches, not whether they are checked. A change in
    // the view model therefore does not overwrite what the user has switched but not yet saved.
    for (QWidget* control : {static_cast<QWidget*>(enabled_), static_cast<QWidget*>(width_),
                             static_cast<QWidget*>(copies_), static_cast<QWidget*>(autoCashier_),
                             static_cast<QWidget*>(autoNew_), static_cast<QWidget*>(autoCancel_)}) {
        control->setEnabled(!busy);
    }
    if (allowBasic_) {
        allowBasic_->setEnabled(!busy);
    }
    showNote(errorNote_, vm ? vm->error() : std::nullopt);
    save_->setLoading(vm && vm->busy());
    // settings() runs at the press, not when the handler is set, so it picks up the latest switch
    // positions. The coroutine receives its own copy, which later edits do not reach.
    save_->setOnPressed(busy ? std::function<void()>() : [this] {
        runDetached("cloud printer rules", saveSteps(this, settings()));
    });
    syncing_ = false;
}

QCoro::Task<void> PrinterSettingsForm::saveSteps(QPointer<PrinterSettingsForm> self, CloudPrinterSettings settings) {
    if (!self || !self->viewModel_) {
        co_return;
    }
    QCoro::Task<bool> saving = self->viewModel_->save(std::move(settings));
    const bool saved = co_await std::move(saving);
    // After a failed save the sheet stays open with the edits in it. After a successful one it is
    // closed only if the form still exists and is still in a sheet, as the user may have closed it
    // during the wait.
    if (saved && self && Sheet::containing(self)) {
        closeSheet(self, true);
    }
}

} // namespace detail

namespace {

// Empties the bind form's key editor the moment its sheet closes, whatever closes it.
void wipeKeyOnClose(detail::BindPrinterForm* form) {
    // Has to run after the form has been placed in its sheet; before that the lookup finds nothing
    // and no connection is made.
    if (Sheet* sheet = Sheet::containing(form)) {
        const QPointer<detail::BindPrinterForm> guarded(form);
        QObject::connect(sheet, &Sheet::closed, form, [guarded] {
            if (guarded) {
                guarded->wipeKey();
            }
        });
    }
}

} // namespace

void openBindPrinterSheet(QWidget* page, CloudPrintersViewModel* viewModel, std::optional<CloudPrinter> printer) {
    if (!page || !viewModel || viewModel->disposed()) {
        return;
    }
    // An existing record means its binding is verified again, which picks the other title. The
    // same optional then decides inside the form whether vendor and SN can be edited.
    const QString title = printer ? kBindAgainTitle : kBindNewTitle;
    auto* form = new detail::BindPrinterForm(viewModel, std::move(printer));
    // The dialog coroutine takes over the form and might already have finished and destroyed it
    // when runDetached() returns, so the steps below go through this guard and not through the
    // bare pointer.
    const QPointer<detail::BindPrinterForm> guarded(form);
    runDetached("cloud printer bind sheet", sheetDialog(page, form, title, form->footer()));
    if (guarded) {
        wipeKeyOnClose(guarded);
        // Another vendor adds or takes away the key's field: the drop-down stays under the pointer.
        if (Sheet* sheet = Sheet::containing(guarded)) {
            sheet->setKeepsTop(true);
        }
    }
}

void openPrinterSettingsSheet(QWidget* page, CloudPrintersViewModel* viewModel, CloudPrinter printer) {
    if (!page || !viewModel || viewModel->disposed()) {
        return;
    }
    // The title is built before the record is moved into the form, since the moved-from name could
    // no longer be relied on.
    const QString title = kRulesTitlePrefix + printer.name;
    auto* form = new detail::PrinterSettingsForm(viewModel, std::move(printer));
    runDetached("cloud printer rules sheet", sheetDialog(page, form, title, form->footer()));
}
