/*
 * Draws the store's cloud printers as a card and keeps it in step with two view models. The
 * constructor builds the fixed widgets, connects the `changed` signal of each view model it was
 * given to sync(), then calls sync() for the first state. sync() updates the buttons and notes,
 * and ends in syncRows(), which matches the rows to the printer list and refills them by position.
 * A press starts detached work on a view model or opens a sheet; this code takes no result from
 * either, so the card moves on when `changed` fires again.
 */
#include "presentation/printing/views/cloud_printers_panel.h"

#include "core/foundation/detached_task.h"
#include "presentation/printing/viewmodels/cloud_printers_view_model.h"
#include "presentation/printing/viewmodels/receipt_print_view_model.h"
#include "presentation/printing/views/cloud_printer_forms.h"
#include "presentation/printing/views/cloud_printers_texts.h"
#include "presentation/printing/views/receipt_print_sheet.h"
#include "presentation/shared/brand_ui.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <utility>

using namespace CloudPrintersPanelText;

namespace detail {

// One printer: after a divider, its name and vendor, the SN, the binding line, the vendor state
// when asked, and its two buttons. Updated in place.
class PrinterRow : public QWidget {
public:
    // Builds the row with empty texts and no press handlers; syncRows() fills them in right after
    // creating the row and again on later updates. The object names are the same in every row, so
    // a particular row has to be reached by its index.
    explicit PrinterRow(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("cloud-printer-row"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(new Divider(QString(), this));
        column->addSpacing(8);
        // The title is cut to one line, while the SN and state lines below wrap, so a long serial
        // number stays readable in full.
        title = new ElidedLabel(QString(), this);
        title->setObjectName(QStringLiteral("cloud-printer-title"));
        title->setFont(Brand::font(15, QFont::Bold));
        column->addWidget(title);
        sn = Brand::label(QString(), 13, QFont::Normal, BrandColors::textPrimary(), this);
        sn->setObjectName(QStringLiteral("cloud-printer-sn"));
        // Lets the user select the serial number with the mouse and copy it.
        sn->setTextInteractionFlags(Qt::TextSelectableByMouse);
        sn->setWordWrap(true);
        column->addWidget(sn);
        state = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), this);
        state->setObjectName(QStringLiteral("cloud-printer-state"));
        state->setWordWrap(true);
        column->addWidget(state);
        deviceState = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), this);
        deviceState->setObjectName(QStringLiteral("cloud-printer-device-state"));
        deviceState->setWordWrap(true);
        column->addWidget(deviceState);
        column->addSpacing(6);
        // The two buttons get a widget of their own so that the flow layout can wrap them apart
        // from the column.
        auto* buttons = new QWidget(this);
        auto* flow = new FlowLayout(buttons, 10, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        query = new ActionButton(
            ActionButtonSpec{.label = kQueryStatus, .icon = KitIcons::kRefresh, .style = ActionStyle::neutral}, buttons);
        query->setObjectName(QStringLiteral("cloud-printer-query"));
        flow->addWidget(query);
        configure = new ActionButton(ActionButtonSpec{.label = kConfigure, .style = ActionStyle::secondary}, buttons);
        configure->setObjectName(QStringLiteral("cloud-printer-configure"));
        flow->addWidget(configure);
        column->addWidget(buttons);
    }

    // Children of the row, owned by Qt's parent chain and gone when the row is deleted. They are
    // public because the panel's syncRows() and row accessors use them directly.
    ElidedLabel* title;
    QLabel* sn;
    QLabel* state;
    QLabel* deviceState;
    ActionButton* query;
    ActionButton* configure;
};

} // namespace detail

// Either view model may be null. The base gets no child yet, because the body is built below and
// handed over with setChild() once it is filled.
CloudPrintersPanel::CloudPrintersPanel(CloudPrintersViewModel* viewModel, ReceiptPrintViewModel* receiptPrintViewModel,
                                       QWidget* parent)
    : Surface(nullptr, 20, BrandColors::surface(), parent), viewModel_(viewModel), receiptPrint_(receiptPrintViewModel) {
    setObjectName(QStringLiteral("cloud-printers-panel"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* title = Brand::label(kTitle, 17, QFont::Bold, BrandColors::textPrimary(), body);
    title->setObjectName(QStringLiteral("cloud-printers-title"));
    column->addWidget(title);
    auto* subtitle = Brand::label(kSubtitle, 13, QFont::Normal, BrandColors::textSecondary(), body);
    subtitle->setObjectName(QStringLiteral("cloud-printers-subtitle"));
    subtitle->setWordWrap(true);
    column->setSpacing(4);
    column->addWidget(subtitle);
    column->addSpacing(8);

    // The buttons wrap onto a second line when the card is narrow.
    auto* buttons = new QWidget(body);
    auto* flow = new FlowLayout(buttons, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    add_ = new ActionButton(ActionButtonSpec{.label = kAdd, .icon = KitIcons::kQrCodeScanner}, buttons);
    add_->setObjectName(QStringLiteral("cloud-printers-add"));
    flow->addWidget(add_);
    refresh_ = new ActionButton(
        ActionButtonSpec{.label = kRefresh, .icon = KitIcons::kRefresh, .style = ActionStyle::neutral}, buttons);
    refresh_->setObjectName(QStringLiteral("cloud-printers-refresh"));
    flow->addWidget(refresh_);
    // Without a receipt print view model the button is not made and `testPrint_` stays null, so
    // code that uses it has to check, as sync() does.
    if (receiptPrint_) {
        testPrint_ = new ActionButton(ActionButtonSpec{.label = kTestPrint, .style = ActionStyle::secondary}, buttons);
        testPrint_->setObjectName(QStringLiteral("cloud-printers-test-print"));
        flow->addWidget(testPrint_);
    }
    column->addWidget(buttons);
    column->addSpacing(6);

    viewOnly_ = new Note(kViewOnly, false, body);
    viewOnly_->setObjectName(QStringLiteral("cloud-printers-view-only"));
    column->addWidget(viewOnly_);
    progress_ = new QProgressBar(body);
    progress_->setObjectName(QStringLiteral("cloud-printers-progress"));
    // An equal minimum and maximum of 0 makes Qt show a moving busy bar instead of a percentage;
    // sync() merely shows or hides it.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    column->addWidget(progress_);
    error_ = new Note(QString(), true, body);
    error_->setObjectName(QStringLiteral("cloud-printers-error"));
    column->addWidget(error_);
    notice_ = new Note(QString(), false, body);
    notice_->setObjectName(QStringLiteral("cloud-printers-notice"));
    column->addWidget(notice_);
    empty_ = new EmptyState(kEmptyTitle, kEmptyText, kEmptyScene, nullptr, body);
    empty_->setObjectName(QStringLiteral("cloud-printers-empty"));
    column->addWidget(empty_);

    auto* rows = new QWidget(body);
    // Kept as a member because syncRows() adds rows to this layout later and takes their parent
    // widget from it.
    rowsColumn_ = new QVBoxLayout(rows);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(12);
    column->addWidget(rows);
    setChild(body);

    if (viewModel_) {
        // `this` as the context object ends the connection when the panel is destroyed, so the
        // lambda can't run on a dead panel.
        connect(viewModel_, &CloudPrintersViewModel::changed, this, [this] { sync(); });
    }
    if (receiptPrint_) {
        connect(receiptPrint_, &ReceiptPrintViewModel::changed, this, [this] { sync(); });
    }
    // Shows the state the view models already have; the signals report only what changes after the
    // connection.
    sync();
}

// `rows_` holds plain pointers and needs no cleanup here: the rows are child widgets, and Qt
// deletes them with their parent.
CloudPrintersPanel::~CloudPrintersPanel() = default;

// The match is exact and case-sensitive: "ONLINE" gives the online line, while "online", an empty
// code or a new vendor code falls through to the unknown line.
QString CloudPrintersPanel::statusLabel(const QString& code) {
    if (code == u"ONLINE") {
        return kStateOnline;
    }
    if (code == u"OFFLINE") {
        return kStateOffline;
    }
    if (code == u"ERROR") {
        return kStateError;
    }
    return kStateUnknown;
}

// QList::value() yields null for an index outside the list, so this and the row accessors below
// return null for, say, index 3 of 3 rows instead of asserting.
QWidget* CloudPrintersPanel::row(int index) const {
    return rows_.value(index);
}
ElidedLabel* CloudPrintersPanel::rowTitle(int index) const {
    return rows_.value(index) ? rows_.value(index)->title : nullptr;
}
QLabel* CloudPrintersPanel::rowSn(int index) const {
    return rows_.value(index) ? rows_.value(index)->sn : nullptr;
}
QLabel* CloudPrintersPanel::rowState(int index) const {
    return rows_.value(index) ? rows_.value(index)->state : nullptr;
}
QLabel* CloudPrintersPanel::rowDeviceState(int index) const {
    return rows_.value(index) ? rows_.value(index)->deviceState : nullptr;
}
ActionButton* CloudPrintersPanel::rowQueryButton(int index) const {
    return rows_.value(index) ? rows_.value(index)->query : nullptr;
}
ActionButton* CloudPrintersPanel::rowConfigureButton(int index) const {
    return rows_.value(index) ? rows_.value(index)->configure : nullptr;
}

// Recomputes the whole card from the view models' current state, so it can be called at any time
// and in any order. With the printer view model gone or disposed it returns first and leaves the
// card as it was.
void CloudPrintersPanel::sync() {
    CloudPrintersViewModel* vm = viewModel_;
    if (!vm || vm->disposed()) {
        return;
    }
    const bool busy = vm->busy();
    const bool configure = vm->canConfigure();
    // The handlers run long after this call, so they hold a guarded pointer that turns null when
    // the panel is destroyed, and test it before use.
    const QPointer<CloudPrintersPanel> self(this);
    // An empty function takes the press action away. Adding needs the configure permission as well
    // as an idle view model; the refresh button below needs only the latter. `std::nullopt` opens
    // the sheet for a new printer, whereas a row passes its own.
    add_->setOnPressed(busy || !configure ? std::function<void()>() : [self] {
        if (self) {
            openBindPrinterSheet(self, self->viewModel_, std::nullopt);
        }
    });
    refresh_->setOnPressed(busy ? std::function<void()>() : [self] {
        if (self && self->viewModel_) {
            runDetached("cloud printers reload", self->viewModel_->reload());
        }
    });
    if (testPrint_) {
        // A view model that has been destroyed or disposed counts as printing, so the test button
        // loses its action instead of calling into it.
        const bool printing = !receiptPrint_ || receiptPrint_->disposed() || receiptPrint_->busy();
        testPrint_->setOnPressed(busy || printing ? std::function<void()>() : [self] {
            if (self && self->receiptPrint_) {
                runDetached("cloud printer test print",
                            showReceiptPrint(self, self->receiptPrint_, PrintScene::kTest, kTestPrintOrderId));
            }
        });
    }
    viewOnly_->setVisible(!configure);
    progress_->setVisible(busy);
    error_->setVisible(vm->error().has_value());
    error_->setText(vm->error().value_or(QString()));
    notice_->setVisible(vm->notice().has_value());
    notice_->setText(vm->notice().value_or(QString()));
    // Shown only for an empty list that is neither loading nor failed; otherwise a first load or
    // an error would read as a store without printers.
    empty_->setVisible(vm->printers().isEmpty() && !busy && !vm->error());
    syncRows();
}

// Runs only from sync(), after the null and disposed check there, and relies on it when it
// dereferences `vm`.
void CloudPrintersPanel::syncRows() {
    CloudPrintersViewModel* vm = viewModel_;
    const QList<CloudPrinter>& printers = vm->printers();
    // Rows are reused by position; only a change in the count adds or removes one.
    while (rows_.size() > printers.size()) {
        // takeLast() drops the pointer from `rows_` before the row dies, so the list holds no
        // dangling entry. With 5 rows and 3 printers, the rows at index 4 and then 3 go.
        delete rows_.takeLast();
    }
    while (rows_.size() < printers.size()) {
        auto* made = new detail::PrinterRow(rowsColumn_->parentWidget());
        rowsColumn_->addWidget(made);
        rows_.append(made);
    }
    const bool busy = vm->busy();
    const bool configure = vm->canConfigure();
    const QPointer<CloudPrintersPanel> self(this);
    // The counts match from here on, so rows_.at(i) is in range. Texts and handlers are both set
    // anew because row i may now stand for a different printer than before.
    for (int i = 0; i < printers.size(); ++i) {
        const CloudPrinter& printer = printers.at(i);
        detail::PrinterRow* shown = rows_.at(i);
        shown->title->setText(printer.name + kNameSeparator + label(printer.provider));
        shown->sn->setText(kSnPrefix + printer.sn);
        // A bound, enabled printer with 80 mm paper and 2 copies reads "已核验绑定 · 已启用 · 80mm · 2 份".
        shown->state->setText((printer.isBound() ? kBound : kUnbound) + kNameSeparator +
                              (printer.enabled ? kEnabled : kDisabled) + kNameSeparator +
                              QString::number(printer.paperWidth) + kWidthSuffix + QString::number(printer.copies) +
                              kCopiesSuffix);
        // No entry for the id means the state was not asked, and the line is hidden. An entry with
        // an unrecognised code still shows the line, with the unknown text.
        const auto status = vm->statusById().constFind(printer.id);
        const bool asked = status != vm->statusById().constEnd();
        shown->deviceState->setVisible(asked);
        shown->deviceState->setText(asked ? kDeviceStatePrefix + statusLabel(*status) : QString());
        // Asking the state needs a bound printer but no configure permission, so view-only
        // accounts can use it. The lambda copies `printer`, since the list it refers to may be
        // replaced before the press.
        shown->query->setOnPressed(busy || !printer.isBound() ? std::function<void()>() : [self, printer] {
            if (self && self->viewModel_) {
                runDetached("cloud printer status", self->viewModel_->queryStatus(printer));
            }
        });
        // The label and the branch in the handler below rest on the same isBound() value: a bound
        // printer opens its print rules, an unbound one goes back to the bind sheet with its data.
        shown->configure->setLabel(printer.isBound() ? kConfigure : kContinueBinding);
        shown->configure->setOnPressed(busy || !configure ? std::function<void()>() : [self, printer] {
            if (!self) {
                return;
            }
            if (printer.isBound()) {
                openPrinterSettingsSheet(self, self->viewModel_, printer);
            } else {
                openBindPrinterSheet(self, self->viewModel_, printer);
            }
        });
    }
}
