/*
 * Keeps a view model and dashboard for the current store, and runs the dispense form in a sheet.
 * attach() builds the pair, from the constructor and again from setStore(), and gives the
 * dashboard a callback that starts PharmacyPage::dispense() with the chosen task. That coroutine
 * puts a DispenseForm in a sheet; the form's submit() sends the typed values to the store's
 * dispense command, then closes the sheet or shows the refusal. The form can be destroyed while
 * scan() or submit() waits, so both hold a QPointer and test it before they touch a field again.
 */
#include "presentation/pharmacy/views/pharmacy_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/pharmacy/viewmodels/pharmacy_view_model.h"
#include "presentation/pharmacy/views/pharmacy_dashboard.h"
#include "presentation/pharmacy/views/pharmacy_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace PharmacyText;

PharmacyPage::PharmacyPage(StoreViewModel* store, std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent), store_(store), clock_(clock ? std::move(clock) : Clock::system()) {
    setObjectName(QStringLiteral("pharmacy-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Needs the layout made above: attach() adds the dashboard through layout().
    attach();
    // Ctrl+F reaches the queue's search also when the focus is outside the page.
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [this] {
        if (dashboard_ && dashboard_->searchField()) {
            dashboard_->searchField()->focusField();
        }
    });
}

PharmacyPage::~PharmacyPage() {
    // The view model is given no parent when it is made, so destroying the page's children does
    // not reach it and the page disposes it by hand.
    if (vm_) {
        vm_->dispose();
    }
}

void PharmacyPage::setStore(StoreViewModel* store) {
    // The same store is skipped only while a view model exists; if vm_ has gone, the pair is built
    // again for the same pointer too.
    if (store == store_.data() && vm_) {
        return;
    }
    store_ = store;
    attach();
}

void PharmacyPage::attach() {
    if (vm_) {
        vm_->dispose();
    }
    // Read before hide() below, since hiding a widget takes the focus away from it and hadFocus
    // would come out false.
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = dashboard_ && focused && dashboard_->isAncestorOf(focused);
    if (dashboard_) {
        dashboard_->hide();
        // Deletion waits for the event loop, so a store change that starts inside one of the old
        // dashboard's handlers does not destroy it under that handler.
        dashboard_->deleteLater();
    }
    vm_ = new PharmacyViewModel(store_);
    // The callback's QPointer turns null with the page; dispense() then returns before it makes a
    // form.
    dashboard_ = new PharmacyDashboard(
        vm_, [self = QPointer<PharmacyPage>(this)](PharmacyTask task) { return dispense(self, std::move(task)); },
        clock_, this);
    // The old dashboard may still be in the layout here. Hidden, it takes no space, and its
    // deletion removes it.
    layout()->addWidget(dashboard_);
    if (hadFocus) {
        // The keyboard goes on in the new dashboard's search, never stays in the hidden one.
        dashboard_->show();
        dashboard_->searchField()->focusField();
    }
}

// Static, with both arguments by value: they live in the coroutine's frame while the sheet is
// open, where a member function would depend on a bare this.
QCoro::Task<void> PharmacyPage::dispense(QPointer<PharmacyPage> self, PharmacyTask task) {
    if (!self) {
        co_return;
    }
    auto* form = new pharmacy_detail::DispenseForm(self->store_, std::move(task));
    // A QCoro task runs at once up to its first suspension, so the sheet can already hold the form
    // when the lines below look for it. Awaiting here would put that setup off until the sheet had
    // closed.
    QCoro::Task<std::optional<QVariant>> sheet = sheetDialog(self, form, kSheetTitle);
    // A refusal appears under the fields: they stay where they are.
    if (Sheet* opened = Sheet::containing(form)) {
        opened->setKeepsTop(true);
    }
    // Dispensing moves stock: no Enter from before the form was seen submits it.
    guardSheetEnter(form);
    co_await std::move(sheet);
}

namespace pharmacy_detail {

// " +12 " is trimmed, matches, loses its plus and gives 12; "-3" stays -3, left for the store to
// judge. "1.5" and an empty text fail the pattern and give 0, and "99999999999" matches but
// overflows toInt, so it gives 0 too.
int parseQuantity(const QString& text) {
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch()) {
        return 0;
    }
    bool ok = false;
    const int value = (trimmed.startsWith(QLatin1Char('+')) ? trimmed.mid(1) : trimmed).toInt(&ok, 10);
    return ok ? value : 0;
}

namespace {

// Appends a caption and its edit to the column. A trailing widget shares the edit's row, where the
// edit's stretch of 1 gives it the spare width.
QLineEdit* formField(QVBoxLayout* column, const QString& labelText, const QString& objectName, QWidget* trailing = nullptr) {
    column->addWidget(Brand::label(labelText, 13, QFont::DemiBold, BrandColors::textSecondary()));
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setAccessibleName(labelText);
    edit->setMinimumHeight(44);
    if (!trailing) {
        column->addWidget(edit);
        return edit;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(edit, 1);
    row->addWidget(trailing);
    column->addLayout(row);
    return edit;
}

} // namespace

// The text of what is due is built from task_, because the parameter has been moved from by then.
DispenseForm::DispenseForm(StoreViewModel* store, PharmacyTask task, QWidget* parent)
    : QWidget(parent), store_(store), task_(std::move(task)) {
    setObjectName(QStringLiteral("pharmacy-dispense-form"));
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // 1. What is due.
    auto* due = new Note(kDuePrefix + task_.title + kDueTimes + QString::number(task_.quantity) + QLatin1Char('\n') +
                             kCodePrefix + task_.drugCode + kBatchPrefix + task_.batchNo + QLatin1Char('\n') +
                             kExpiryPrefix + dayKey(task_.expiresAt),
                         false);
    due->setObjectName(QStringLiteral("pharmacy-dispense-due"));
    column->addWidget(due);
    column->addSpacing(6);

    // 2.-4. The fields.
    QPointer<DispenseForm> self(this);
    // Made before its field, because formField() places it in the barcode's row.
    scan_ = new IconButton(kCamera, kScanTitle, [self] {
        if (self) {
            runDetached("pharmacy-scan", self->scan());
        }
    });
    scan_->setObjectName(QStringLiteral("pharmacy-dispense-scan"));
    scan_->setAccessibleName(kScanTitle);
    barcode_ = formField(column, kBarcodeField, QStringLiteral("pharmacy-dispense-barcode"), scan_);
    Brand::addLeadingIcon(barcode_, kScanner);
    batch_ = formField(column, kBatchField, QStringLiteral("pharmacy-dispense-batch"));
    quantity_ = formField(column, kQuantityField, QStringLiteral("pharmacy-dispense-quantity"));
    quantity_->setInputMethodHints(Qt::ImhDigitsOnly);
    markScanField(barcode_); // the drug's barcode, wherever the focus stands in the form
    markQuantityField(quantity_);
    // Enter in the last field submits the form.
    connect(quantity_, &QLineEdit::returnPressed, this, [this] {
        // Enter during a running attempt starts no second coroutine; submit() repeats the test for
        // the button's path.
        if (!busy_) {
            runDetached("pharmacy-dispense-submit", submit());
        }
    });

    // 5. The refusal.
    errorNote_ = new Note(QString(), true);
    errorNote_->setObjectName(QStringLiteral("pharmacy-dispense-error"));
    errorNote_->hide();
    column->addSpacing(4);
    column->addWidget(errorNote_);

    // 6. The confirmation.
    submit_ = new ActionButton(ActionButtonSpec{.label = kConfirm,
                                                .onPressed =
                                                    [self] {
                                                        if (self) {
                                                            runDetached("pharmacy-dispense-submit", self->submit());
                                                        }
                                                    },
                                                .icon = kScanner,
                                                .style = ActionStyle::primary,
                                                .expand = true},
                               this);
    submit_->setObjectName(QStringLiteral("pharmacy-dispense-submit"));
    submit_->setDefault(true);
    column->addSpacing(4);
    column->addWidget(submit_);
}

// Brings the button and the note in line with busy_ and error_, so it has to follow a change of
// either. Without an error the note is hidden and keeps its old text.
void DispenseForm::refresh() {
    submit_->setLoading(busy_);
    errorNote_->setVisible(error_.has_value());
    if (error_) {
        errorNote_->setText(*error_);
    }
}

QCoro::Task<void> DispenseForm::scan() {
    QPointer<DispenseForm> self(this);
    QCoro::Task<std::optional<QString>> scanning = scanInput(this, ScanPurpose::product, kScanTitle);
    const std::optional<QString> code = co_await std::move(scanning);
    // A scan that ends without a code leaves the typed barcode as it was.
    if (!self || !code) {
        co_return;
    }
    self->barcode_->setText(*code);
}

// One attempt at a time: busy_ is set before the wait, so another Enter or press returns at the
// top. It is lowered only after a refusal; after a success the form stays busy while its sheet
// closes, so it cannot dispense twice.
QCoro::Task<void> DispenseForm::submit() {
    if (busy_ || !store_) {
        co_return;
    }
    QPointer<DispenseForm> self(this);
    busy_ = true;
    refresh(); // an earlier refusal stays shown while this attempt runs
    StoreViewModel* store = store_;
    // The fields are read now, before the wait, so typing during the attempt does not change what
    // is sent.
    QCoro::Task<bool> dispensing = store->dispense(task_, barcode_->text(), batch_->text(), parseQuantity(quantity_->text()));
    const bool done = co_await std::move(dispensing);
    // The form may have been destroyed during the wait; going on would write to its freed members.
    if (!self) {
        co_return;
    }
    if (done) {
        closeSheet(self, QVariant());
        co_return;
    }
    self->busy_ = false;
    // Shown here only, not again by the shell behind the sheet.
    self->error_ = self->store_ ? self->store_->takeMessage() : std::nullopt;
    self->refresh();
}

} // namespace pharmacy_detail
