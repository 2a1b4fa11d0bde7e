/*
 * Builds the contents of two modal sheets and the coroutines that show them. The note sheet only
 * collects text and hands it back as the sheet's result, leaving the action itself to the caller,
 * while the ticket sheet runs the lookup through the view model and redraws itself on its changed
 * signal. Each dialog creates its footer apart from its body, because sheetDialog takes the two
 * separately. Both end through closeSheet: an empty QVariant means the user went back, a value
 * means success. The coroutines hold QPointers wherever a widget may be gone when they resume.
 */
#include "presentation/reception/views/appointment_dialogs.h"

#include "core/foundation/detached_task.h"
#include "presentation/shared/kit/input_layer.h"

#include "presentation/reception/views/appointment_workbench_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/ctrl_enter_submit.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace appointment_workbench {

using namespace WorkbenchText;

namespace {

// Starts hidden, so an empty message takes no room in the layout until showError has something to
// show.
QLabel* errorLabel(QWidget* parent, const QString& name) {
    auto* label = Brand::label(QString(), 12, QFont::Normal, BrandColors::danger(), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->hide();
    return label;
}

// The text decides visibility as well: no text clears and hides the label, so the dialogs' error()
// then returns an empty string.
void showError(QLabel* label, const std::optional<QString>& text) {
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

// A footer with its row of buttons.
QHBoxLayout* footerRow(QWidget*& footer) {
    // Created without a parent, since the sheet receives it later through footer(); buttons
    // parented to it live and die with it.
    footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    return row;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Action dialog

ActionDialog::ActionDialog(const HospitalAppointment& appointment, bool checkIn, QString cancelLabel)
    : checkIn_(checkIn), cancelLabel_(std::move(cancelLabel)) {
    setObjectName(QStringLiteral("appointment-action-dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* summary = Brand::label(appointment.petName + kServiceSeparator + appointment.serviceName + QLatin1Char('\n') +
                                     appointment.startAt + QStringLiteral("\n预约 ") + appointment.id,
                                 15, QFont::DemiBold, BrandColors::textPrimary(), this);
    summary->setObjectName(QStringLiteral("action-dialog-summary"));
    summary->setWordWrap(true);
    column->addWidget(summary);
    auto* intro = Brand::label(checkIn ? kCheckInIntro : kCancelIntro, 14, QFont::Normal, BrandColors::textSecondary(), this);
    intro->setObjectName(QStringLiteral("action-dialog-intro"));
    intro->setWordWrap(true);
    column->addWidget(intro);

    column->addSpacing(4);
    auto* label = Brand::label(checkIn ? kCheckInField : kCancelField, 13, QFont::DemiBold, BrandColors::textPrimary(), this);
    column->addWidget(label);
    field_ = new QPlainTextEdit(this);
    field_->setObjectName(QStringLiteral("action-dialog-note"));
    field_->setAccessibleName(label->text());
    field_->setFont(Brand::font(14));
    // Tab moves on to the buttons instead of typing a tab character into the note.
    field_->setTabChangesFocus(true);
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    label->setBuddy(field_);
    column->addWidget(field_);
    // Focus given to the dialog as a whole lands in the note, so the user can type at once.
    setFocusProxy(field_);

    auto* under = new QHBoxLayout;
    under->setSpacing(8);
    error_ = errorLabel(this, QStringLiteral("action-dialog-error"));
    under->addWidget(error_, 1);
    // A hidden error label no longer stretches; this spacer then keeps the counter at the right
    // edge.
    under->addStretch(0);
    counter_ = Brand::label(QString(), 12, QFont::Normal, BrandColors::textSecondary(), this);
    counter_->setObjectName(QStringLiteral("action-dialog-counter"));
    counter_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    under->addWidget(counter_, 0, Qt::AlignTop);
    column->addLayout(under);

    // The cap runs first so that the height is measured on the shortened text. capAndCount blocks
    // the field's signals while it rewrites the text, so this handler is not entered again and has
    // to call fitHeight itself.
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        capAndCount();
        fitHeight();
    });
    // No textChanged has fired yet; these calls set the counter to 0/1000 and the field to its
    // minimum of two lines.
    capAndCount();
    fitHeight();

    auto* row = footerRow(footer_);
    // The empty QVariant is what showActionDialog turns into "no note".
    auto* back = new ActionButton(ActionButtonSpec{.label = kDialogBack,
                                                   .onPressed = [this] { closeSheet(this, QVariant()); },
                                                   .style = ActionStyle::neutral,
                                                   .expand = true},
                                  footer_);
    back->setObjectName(QStringLiteral("action-dialog-back"));
    auto* confirm = new ActionButton(ActionButtonSpec{.label = checkIn ? kConfirmCheckIn : kSubmit,
                                                      .onPressed = [this] { submit(); },
                                                      .style = checkIn ? ActionStyle::primary : ActionStyle::danger,
                                                      .expand = true},
                                     footer_);
    confirm->setObjectName(QStringLiteral("action-dialog-confirm"));
    // A cancellation is destructive: only a check-in's confirmation takes Enter outside the note.
    // In the note Enter starts a new line; Ctrl+Enter sends it, either way.
    confirm->setDefault(checkIn);
    submitOnCtrlEnter(field_, confirm);
    row->addWidget(back, 1);
    row->addWidget(confirm, 1);
}

QString ActionDialog::title() const { return checkIn_ ? kCheckInTitle : cancelLabel_; }

QString ActionDialog::error() const { return error_->text(); }

// A note of blanks or line breaks alone counts as empty: the sheet stays open and the focus
// returns to the field. Trimming can only shorten the text, so the result keeps within kMaxLength.
void ActionDialog::submit() {
    const QString note = field_->toPlainText().trimmed();
    if (note.isEmpty()) {
        showError(error_, kNoteRequired);
        field_->setFocus(Qt::OtherFocusReason);
        return;
    }
    closeSheet(this, note);
}

// Lengths are in UTF-16 units, as QString counts them, so an emoji outside the basic plane uses
// two of the 1000. Typed and pasted text both pass through here.
void ActionDialog::capAndCount() {
    QString text = field_->toPlainText();
    if (text.size() > kMaxLength) {
        // Cut at the limit, never between the two halves of a surrogate pair.
        qsizetype keep = kMaxLength;
        // With 999 plain characters followed by an emoji the text has 1001 units. Unit 999 is the
        // emoji's first half, so keep drops to 999 and the whole emoji goes.
        if (text.at(keep - 1).isHighSurrogate()) {
            --keep;
        }
        text.truncate(keep);
        // setPlainText emits textChanged, which would call this method again from within itself.
        const QSignalBlocker blocker(field_);
        field_->setPlainText(text);
        // Replacing the text puts the cursor at the start; the user was typing or pasting, so it
        // goes to the end.
        field_->moveCursor(QTextCursor::End);
    }
    counter_->setText(QString::number(text.size()) + QLatin1Char('/') + QString::number(kMaxLength));
}

// The layout of a QPlainTextEdit gives its document height in lines, not pixels, hence the
// multiplication by the line spacing below. One line is raised to 2 and nine are cut to 4, after
// which the field scrolls.
void ActionDialog::fitHeight() {
    const qreal documentLines = field_->document()->documentLayout()->documentSize().height();
    const int lines = std::clamp(static_cast<int>(std::ceil(documentLines)), kMinLines, kMaxLines);
    // With a document margin of 4 this is 8 + 20 + 2 = 30 pixels; at a line spacing of 20, two
    // lines then give a height of 70.
    const int chrome = 2 * static_cast<int>(field_->document()->documentMargin()) + 2 * (9 + 1) + 2;
    field_->setFixedHeight(lines * field_->fontMetrics().lineSpacing() + chrome);
}

// The appointment and label are taken by value because the coroutine can outlive the caller's
// copies.
QCoro::Task<std::optional<QString>> showActionDialog(QWidget* page, HospitalAppointment appointment, bool checkIn,
                                                     QString cancelLabel) {
    auto* dialog = new ActionDialog(appointment, checkIn, std::move(cancelLabel));
    // Read before the call below, after which the dialog may no longer exist.
    const QString title = dialog->title();
    const QPointer<QWidget> inside(dialog); // gone at once when there is no page
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(page, dialog, title, dialog->footer());
    // A QCoro task starts running when called, so the sheet is already set up here, and the
    // co_await further down merely waits for it to close. The Enter guard therefore has to be
    // placed between the two.
    if (inside) {
        guardSheetEnter(inside); // a check-in or a cancellation: a second Enter never confirms it
    }
    const std::optional<QVariant> result = co_await std::move(showing);
    // No result and the empty QVariant of the back button both end here; a QString comes from
    // submit() and is not blank.
    if (!result || result->typeId() != QMetaType::QString) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

// ---------------------------------------------------------------------------------------------
// Ticket dialog

TicketDialog::TicketDialog(HospitalAppointmentViewModel* viewModel) : viewModel_(viewModel) {
    setObjectName(QStringLiteral("ticket-dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* intro = Brand::label(kTicketIntro, 14, QFont::Normal, BrandColors::textSecondary(), this);
    intro->setObjectName(QStringLiteral("ticket-dialog-intro"));
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(4);
    auto* label = Brand::label(kTicketField, 13, QFont::DemiBold, BrandColors::textPrimary(), this);
    column->addWidget(label);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("ticket-dialog-code"));
    markScanField(field_); // a ticket's code: its Enter looks the original up
    field_->setAccessibleName(kTicketField);
    field_->setMaxLength(kMaxLength);
    field_->setFont(Brand::font(15));
    label->setBuddy(field_);
    column->addWidget(field_);
    setFocusProxy(field_);
    error_ = errorLabel(this, QStringLiteral("ticket-dialog-error"));
    column->addWidget(error_);
    auto* footnote = Brand::label(kTicketFootnote, 12, QFont::Normal, BrandColors::textSecondary(), this);
    footnote->setObjectName(QStringLiteral("ticket-dialog-footnote"));
    footnote->setWordWrap(true);
    column->addWidget(footnote);

    auto* row = footerRow(footer_);
    back_ = new ActionButton(ActionButtonSpec{.label = kDialogBack,
                                              .onPressed = [this] { closeSheet(this, QVariant()); },
                                              .style = ActionStyle::neutral,
                                              .expand = true},
                             footer_);
    back_->setObjectName(QStringLiteral("ticket-dialog-back"));
    find_ = new ActionButton(ActionButtonSpec{.label = kFindOriginal,
                                              .onPressed = [this] { submit(); },
                                              .icon = 0xF206, // qr_code_scanner
                                              .style = ActionStyle::primary,
                                              .expand = true},
                             footer_);
    find_->setObjectName(QStringLiteral("ticket-dialog-find"));
    // The scanner ends the code with Enter: in the sheet's only field it presses this button.
    find_->setDefault(true);
    row->addWidget(back_, 1);
    row->addWidget(find_, 1);

    if (viewModel_) {
        // The dialog is the connection's context, so the connection ends with it even though the
        // view model lives on.
        connect(viewModel_, &HospitalAppointmentViewModel::changed, this, [this] { sync(); });
    }
    // Shows the state the view model already has, such as an earlier lookup's error, without
    // waiting for its next signal.
    sync();
}

QString TicketDialog::error() const { return error_->text(); }

// The scanner's Enter can arrive twice; a second one during a running lookup is dropped.
void TicketDialog::submit() {
    if (!viewModel_ || viewModel_->lookingUp()) {
        return;
    }
    runDetached("appointment-ticket-lookup", lookUp(this, viewModel_, field_->text()));
}

// Static and built on QPointers, because the sheet may be destroyed while the lookup is awaited.
// Only a hit is handled here: a miss leaves the sheet open, and its message arrives through sync()
// from lookupError.
QCoro::Task<void> TicketDialog::lookUp(QPointer<TicketDialog> self, QPointer<HospitalAppointmentViewModel> viewModel,
                                       QString code) {
    bool found = false;
    try {
        found = co_await viewModel->lookupTicket(std::move(code));
    } catch (const std::exception&) {
        found = false;
    }
    if (found && self) {
        closeSheet(self, true);
    }
}

// Redraws everything from the view model, so it may run at any time and any number of times.
// Without a view model the field and the search are off, but the back button still closes the
// sheet.
void TicketDialog::sync() {
    HospitalAppointmentViewModel* vm = viewModel_;
    const bool lookingUp = vm && vm->lookingUp();
    field_->setEnabled(vm && !lookingUp);
    showError(error_, vm ? vm->lookupError() : std::nullopt);
    // During a lookup both buttons have an empty handler, so neither can close the sheet or start
    // a second search.
    back_->setOnPressed(lookingUp ? std::function<void()>() : [this] { closeSheet(this, QVariant()); });
    find_->setLabel(lookingUp ? kVerifying : kFindOriginal);
    find_->setOnPressed(vm && !lookingUp ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    // The field was disabled during the lookup: give it back to the scanner.
    if (wasLookingUp_ && !lookingUp && isVisible()) {
        // Selecting the old code lets the next scan replace it instead of adding to it.
        field_->setFocus(Qt::OtherFocusReason);
        field_->selectAll();
    }
    // Stored last, so the test above compares with the previous call. The focus moves once, when a
    // lookup ends, and not on other changed signals.
    wasLookingUp_ = lookingUp;
}

QCoro::Task<void> showTicketDialog(QWidget* page, QPointer<HospitalAppointmentViewModel> viewModel) {
    if (!viewModel) {
        co_return;
    }
    auto* dialog = new TicketDialog(viewModel);
    // The result is not needed: a successful lookup has already selected the appointment in the
    // view model.
    co_await sheetDialog(page, dialog, kTicketTitle, dialog->footer(), Sheet::ScanRule::take);
}

} // namespace appointment_workbench
