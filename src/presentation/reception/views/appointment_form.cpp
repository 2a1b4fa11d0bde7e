/*
 * Collects owner, pet, grooming item, groomer, time and note for one booking and sends them to the
 * store view model's schedule. Owners, items and groomers are copied from the store's snapshot
 * when the form is built, while pets are read again for each chosen owner. The combo boxes write
 * into optional members, which submission checks for completeness. Time, error and saving state
 * reach the widgets through refresh(), which has to follow a change to them. Picking a time and
 * submitting are detached coroutines that check after each wait whether the form still exists;
 * success closes the sheet, a refusal leaves it open with the reason.
 */
#include "presentation/reception/views/appointment_form.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/reception/views/reception_parts.h"
#include "presentation/reception/views/reception_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/scroll_reveal.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace ReceptionText;
using namespace reception_parts;

namespace reception_detail {

namespace {

// The last day offered, counted from today: on 1 March the picker ends at 30 May.
constexpr int kBookingDays = 90;
const QString kChoose = QStringLiteral("请选择");

// Adding entries to an empty combo box selects the first one. Going back to -1 brings up the
// placeholder and keeps the box from showing a choice that the form has not recorded.
QComboBox* dropDown(const QString& name, const QStringList& entries, QWidget* parent) {
    auto* field = new QComboBox(parent);
    field->setObjectName(name);
    field->setPlaceholderText(kChoose);
    field->addItems(entries);
    field->setCurrentIndex(-1);
    field->setFont(Brand::font(14));
    // The width follows the minimum of 12 characters rather than the longest entry, so a long name
    // does not widen the form.
    field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    field->setMinimumContentsLength(12);
    return field;
}

QLabel* caption(const QString& text, QWidget* parent) {
    return Brand::label(text, 13, QFont::DemiBold, BrandColors::textSecondary(), parent);
}

} // namespace

// A null clock falls back to the system clock. A null store is accepted too: the lists then stay
// empty and submission cannot go through.
AppointmentForm::AppointmentForm(StoreViewModel* store, std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent), store_(store), clock_(clock ? std::move(clock) : Clock::system()) {
    setObjectName(QStringLiteral("booking-form"));
    // Tomorrow at 10:00, whatever the time now.
    time_ = QDateTime(clock_->now().toLocalTime().date().addDays(1), QTime(10, 0));

    if (store_) {
        const StoreSnapshot& snapshot = *store_->snapshot();
        // The lists are copies and stay unchanged while the form is open, so a combo box index
        // keeps pointing at the same record even if the store's snapshot moves on.
        customers_ = snapshot.customers;
        for (const Product& product : snapshot.products) {
            if (product.kind == ItemKind::grooming) {
                items_.append(product);
            }
        }
        for (const StaffMember& member : snapshot.staff) {
            // Groomers who are not on duty when the form opens are not offered.
            if (member.roleCode == kGroomerRole && member.status == kOnDuty) {
                groomers_.append(member);
            }
        }
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* intro = new Note(kBookingNote, false, this);
    intro->setObjectName(QStringLiteral("booking-note"));
    column->addWidget(intro);
    column->addSpacing(4);

    QStringList owners;
    for (const Customer& customer : customers_) {
        owners << customer.name + kSeparator + customer.mobile;
    }
    column->addWidget(caption(kOwnerField, this));
    owner_ = dropDown(QStringLiteral("booking-owner"), owners, this);
    // activated fires for a choice made by the user, not for an index set in code, so filling the
    // box does not count as choosing.
    connect(owner_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= customers_.size()) {
            return;
        }
        customer_ = customers_[index];
        // The pet belongs to the former owner. It is dropped before the field is rebuilt, so
        // submission demands a new choice; picking the same owner again resets it as well.
        pet_.reset();
        rebuildPetField();
    });
    column->addWidget(owner_);

    column->addWidget(caption(kPetField, this));
    // A layout of its own holds the pet field's place in the column, so a replacement lands in the
    // same spot.
    petSlot_ = new QVBoxLayout;
    petSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(petSlot_);
    // No owner is chosen yet, so this creates an empty field; refresh() below relies on petField_
    // being set.
    rebuildPetField();

    QStringList items;
    for (const Product& product : items_) {
        items << product.name + kSeparator + money(product.price);
    }
    column->addWidget(caption(kItemField, this));
    itemField_ = dropDown(QStringLiteral("booking-item"), items, this);
    connect(itemField_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < items_.size()) {
            item_ = items_[index];
        }
    });
    column->addWidget(itemField_);

    QStringList groomers;
    for (const StaffMember& member : groomers_) {
        groomers << member.name;
    }
    column->addWidget(caption(kGroomerField, this));
    groomerField_ = dropDown(QStringLiteral("booking-groomer"), groomers, this);
    connect(groomerField_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < groomers_.size()) {
            groomer_ = groomers_[index];
        }
    });
    column->addWidget(groomerField_);

    column->addSpacing(4);
    // The label is left empty here and filled from time_ by the refresh() that ends the
    // constructor.
    timeButton_ = new ActionButton(ActionButtonSpec{.label = QString(),
                                                    .onPressed = [this] { pickTime(); },
                                                    .icon = kCalendar,
                                                    .style = ActionStyle::neutral,
                                                    .expand = true},
                                   this);
    timeButton_->setObjectName(QStringLiteral("booking-time"));
    column->addWidget(timeButton_);

    column->addWidget(caption(kNoteField, this));
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("booking-note-field"));
    note_->setPlaceholderText(kNoteField);
    note_->setFont(Brand::font(14));
    note_->setTabChangesFocus(true);
    const int lineHeight = note_->fontMetrics().lineSpacing();
    // Room for two lines of text plus 26 pixels; at a line spacing of 20 that makes 66.
    note_->setFixedHeight(2 * lineHeight + 26);
    column->addWidget(note_);

    errorNote_ = new Note(QString(), true, this);
    errorNote_->setObjectName(QStringLiteral("booking-error"));
    column->addWidget(errorNote_);

    submit_ = new ActionButton(ActionButtonSpec{.label = kCreateBooking,
                                                .onPressed = [this] { submit(); },
                                                .style = ActionStyle::primary,
                                                .expand = true},
                               this);
    submit_->setObjectName(QStringLiteral("booking-submit"));
    submit_->setDefault(true);
    column->addSpacing(4);
    column->addWidget(submit_);
    refresh();
}

AppointmentForm::~AppointmentForm() = default;

// pets_ and the entries grow together, so an index in the box is also the index in pets_. Without
// an owner both stay empty.
void AppointmentForm::rebuildPetField() {
    // A new field for every owner: it never keeps a pet of another owner.
    pets_.clear();
    QStringList entries;
    if (customer_ && store_) {
        for (const Pet& pet : store_->snapshot()->pets) {
            if (pet.ownerId == customer_->id) {
                pets_.append(pet);
                entries << pet.name + kSeparator + pet.breed;
            }
        }
    }
    QComboBox* previous = std::exchange(petField_, dropDown(QStringLiteral("booking-pet"), entries, this));
    if (previous) {
        // A new child widget joins the end of the tab chain. Placing it right after the old field,
        // before that one is discarded, keeps it between owner and item for keyboard users.
        QWidget::setTabOrder(previous, petField_);
        discard(previous);
    }
    connect(petField_, &QComboBox::activated, this, [this](int index) { choosePet(index); });
    petSlot_->addWidget(petField_);
    // Rebuilding does not go through refresh(), so the new field has to take over the saving state
    // here.
    petField_->setEnabled(!saving_);
}

// An index outside the list leaves the earlier choice as it is.
void AppointmentForm::choosePet(int index) {
    if (index >= 0 && index < pets_.size()) {
        pet_ = pets_[index];
    }
}

void AppointmentForm::setTime(const QDateTime& time) {
    time_ = time;
    refresh();
}

// Brings the widgets in line with time_, error_ and saving_. It changes none of these, so it can
// be called repeatedly.
void AppointmentForm::refresh() {
    for (QWidget* field : std::initializer_list<QWidget*>{owner_, petField_, itemField_, groomerField_, timeButton_}) {
        field->setEnabled(!saving_);
    }
    const QString when = dayKey(time_) + QLatin1Char(' ') + clockText(time_);
    // An unchanged time leaves the button alone, for instance when only the saving state has
    // changed.
    if (timeButton_->spec().label != when) {
        timeButton_->setLabel(when);
    }
    errorNote_->setVisible(error_.has_value());
    errorNote_->setText(error_.value_or(QString()));
    submit_->setLoading(saving_);
}

// The time was already handed over when saving began, so no picker opens until the answer is in.
void AppointmentForm::pickTime() {
    if (!saving_) {
        runDetached("booking-time", runPickTime(this));
    }
}

void AppointmentForm::submit() {
    if (!saving_) {
        runDetached("booking-submit", runSubmit(this));
    }
}

// Asks for the day, then for the time of day. time_ is set only after both answers, so backing out
// of either picker keeps the old value.
QCoro::Task<void> AppointmentForm::runPickTime(QPointer<AppointmentForm> self) {
    if (!self) {
        co_return;
    }
    const QDate today = self->clock_->now().toLocalTime().date();
    const std::optional<QDate> day =
        co_await pickDate(self, today, today.addDays(kBookingDays), self->time_.date(), kBookingDateTitle);
    if (!day || !self) {
        co_return;
    }
    // The leading colons select the free function; the form's own pickTime would hide it.
    const std::optional<QTime> at = co_await ::pickTime(self, self->time_.time(), kBookingTimeTitle);
    if (!at || !self) {
        co_return;
    }
    // Seconds are dropped: 09:30:45 becomes 09:30.
    self->setTime(QDateTime(*day, QTime(at->hour(), at->minute())));
}

// Runs one booking from check to answer. saving_ is set before the wait and makes a second
// submission return at once.
QCoro::Task<void> AppointmentForm::runSubmit(QPointer<AppointmentForm> self) {
    if (!self || self->saving_) {
        co_return;
    }
    // An incomplete form is refused before saving_ is set, so the fields stay on and the store is
    // not asked.
    if (!self->customer_ || !self->pet_ || !self->item_ || !self->groomer_) {
        self->error_ = kIncomplete;
        self->refresh();
        self->revealError();
        co_return;
    }
    // The store is held separately from the form and may vanish during the wait, so it is tested
    // again before each later use.
    QPointer<StoreViewModel> store = self->store_;
    if (!store) {
        co_return;
    }
    // The fields are off while the booking runs, which takes the focus from them: a refusal
    // gives it back to the field it was sent from, or to the first field when it was sent from
    // the button.
    QWidget* focused = QApplication::focusWidget();
    // This has to be read before refresh() disables the fields, because a disabled widget loses
    // the focus.
    QPointer<QWidget> returnTo =
        focused && self->isAncestorOf(focused) && focused != self->submit_ ? focused : self->owner_;
    // A warning shown before stays until the answer.
    self->saving_ = true;
    self->refresh();
    // One copy serves both the booking and the change of day afterwards, so the two cannot differ.
    const QDateTime time = self->time_;
    const bool booked = co_await store->schedule(*self->customer_, self->note_->toPlainText(), *self->pet_,
                                                 *self->item_, *self->groomer_, time);
    // The sheet may have been closed during the wait; no member may be touched before this test.
    if (!self) {
        co_return;
    }
    if (booked) {
        if (store) {
            // Moves the store's appointment day to that of the new booking. It runs detached so
            // that the sheet closes without waiting for it.
            runDetached("booking-day", store->setAppointmentDay(time));
        }
        closeSheet(self, true);
        co_return;
    }
    // Cleared before refresh(), which turns the fields back on; the focus can return to an enabled
    // field only.
    self->saving_ = false;
    // The demo shop's reason, shown here only (not again by the shell behind the sheet); a store
    // busy with another command says so itself.
    const std::optional<QString> refusal = store ? store->takeMessage() : std::nullopt;
    self->error_ = refusal ? refusal : std::optional<QString>(StoreText::kBusy);
    self->refresh();
    self->revealError();
    if (returnTo && returnTo->isEnabled()) {
        returnTo->setFocus(Qt::OtherFocusReason);
    }
}

// Waits for the next turn of the event loop, when the note that has just become visible has its
// place in the layout. The timer is bound to the form, so nothing runs if the form is gone by
// then.
void AppointmentForm::revealError() {
    QTimer::singleShot(0, this, [this] {
        Sheet* sheet = Sheet::containing(this);
        if (sheet && errorNote_->isVisible()) {
            revealInScroll(sheet->scrollArea(), {errorNote_}, 12);
        }
    });
}

QCoro::Task<void> showBookingForm(QWidget* page, QPointer<StoreViewModel> store, std::shared_ptr<Clock> clock) {
    if (!page || !store) {
        co_return;
    }
    auto* form = new AppointmentForm(store, std::move(clock));
    // The task starts at the call and puts the form into its sheet, so the sheet can be found and
    // adjusted before the wait for its closing begins.
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(page, form, kBookingSheetTitle);
    // A refusal appears under the fields: they stay where they are.
    if (Sheet* sheet = Sheet::containing(form)) {
        sheet->setKeepsTop(true);
    }
    // The result is ignored, since the form has made the booking itself by the time the sheet
    // closes.
    co_await std::move(showing);
}

} // namespace reception_detail
