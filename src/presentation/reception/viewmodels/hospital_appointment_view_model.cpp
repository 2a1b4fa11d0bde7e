/*
 * Holds the state behind the hospital appointment screens: a day's paged list, one selected
 * appointment, its check-in or cancellation, ticket lookup, the visit it led to and the start of a
 * consultation. Reads take a ticket from a generation counter and drop their result if a newer
 * read has begun. Writes are remembered as pending until their outcome is known, and locked()
 * blocks other work meanwhile. After a write, the detail and the list are read again, so the
 * screen ends on what the back end reports. Coroutines check that the object still lives after
 * each wait before they touch members.
 */
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"

#include "core/foundation/app_failure.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace {

const QString kConfirmed = QStringLiteral("CONFIRMED");
const QString kHold = QStringLiteral("HOLD");
const QString kCheckedIn = QStringLiteral("CHECKED_IN");
const QString kWaiting = QStringLiteral("WAITING");
const QString kInConsultation = QStringLiteral("IN_CONSULTATION");

// A check-in, cancellation, expiry or no-show is where an appointment ends: a pending action
// whose appointment reads back in one of them has taken effect, or been overtaken.
bool isFinal(const QString& status) {
    return status == kCheckedIn || status == QLatin1String("CANCELLED") || status == QLatin1String("EXPIRED") ||
           status == QLatin1String("NO_SHOW");
}

// Whether a failed write may still have taken effect: anything but a refusal the back end
// answered with a code of its own (401, 403, 404, an envelope code) outside 500 to 599.
bool outcomeUnknown(const std::exception_ptr& error) {
    // Rethrowing is how a stored exception's type is examined. A code of 403 gives false, 502
    // gives true, and a failure without a code or of another type gives true, so doubt falls on
    // the side of keeping the action pending.
    try {
        std::rethrow_exception(error);
    } catch (const AppFailure& failure) {
        const auto& code = failure.code();
        return !code || (*code >= 500 && *code <= 599);
    } catch (...) {
        return true;
    }
}

} // namespace

HospitalAppointmentViewModel::HospitalAppointmentViewModel(std::shared_ptr<HospitalAppointmentRepository> repository,
                                                           QString storeId, std::shared_ptr<Clock> clock,
                                                           QObject* parent)
    : QObject(parent), repository_(std::move(repository)), storeId_(std::move(storeId)), clock_(std::move(clock)) {
    // Set in the body because today() reads clock_, which must already be in place.
    day_ = today();
}

HospitalAppointmentViewModel::~HospitalAppointmentViewModel() = default;

// ---------------------------------------------------------------------------------------------
// Derived values

bool HospitalAppointmentViewModel::locked() const {
    // The two pending values keep the lock after their request has ended: while it is unknown
    // whether a write took effect, no other action may start. For an appointment action a detail
    // reload or a retry can lift it, for a consultation verifyConsultation().
    return acting_ || pendingAction_.has_value() || lookingUp_ || consultationBusy_ || pendingConsultation_.has_value();
}

QString HospitalAppointmentViewModel::today() const {
    // The day is reckoned at UTC+8 whatever the machine's time zone: at 17:00 UTC it is already
    // 01:00 of the next day.
    return clock_->now().toUTC().addSecs(8 * 3600).date().toString(QStringLiteral("yyyy-MM-dd"));
}

bool HospitalAppointmentViewModel::beforeEnd(const HospitalAppointment& appointment) const {
    // Turns an end such as "<day> 09:30:00" into "<day>T09:30:00+08:00", which parses as an ISO
    // time with a fixed offset. A text that does not parse counts as already ended, and so does an
    // end equal to the present moment.
    QString text = appointment.endAt;
    if (const qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0) {
        text[blank] = QLatin1Char('T');
    }
    text += QStringLiteral("+08:00");
    const QDateTime end = QDateTime::fromString(text, Qt::ISODate);
    return end.isValid() && end > clock_->now();
}

bool HospitalAppointmentViewModel::canCheckIn() const {
    // A detail that is loading or failed to load blocks the action, because the selected record
    // may be out of date.
    return canManage_ && !locked() && !detailLoading_ && !detailError_ && inCheckInWindow();
}

bool HospitalAppointmentViewModel::inCheckInWindow() const {
    // Compares the date at the front of startAt, so the window covers the whole day up to the end:
    // a 15:00 appointment can be checked in at 09:00, but not once its end is reached.
    return selected_ && selected_->status == kConfirmed && selected_->startAt.startsWith(today()) &&
           beforeEnd(*selected_);
}

bool HospitalAppointmentViewModel::canCancel() const {
    // Unlike a check-in, this also accepts a held appointment and sets no time limit; after the
    // end the same action is labelled as a no-show.
    return canManage_ && !locked() && !detailLoading_ && !detailError_ && selected_ &&
           (selected_->status == kHold || selected_->status == kConfirmed);
}

QString HospitalAppointmentViewModel::cancelLabel() const {
    return selected_ && !beforeEnd(*selected_) ? AppointmentText::kNoShow : AppointmentText::kCancel;
}

bool HospitalAppointmentViewModel::canStartConsultation(const HospitalQueueEntry& entry) const {
    // Needs no manage right; instead the entry must be waiting, dated today and belong to the
    // doctor last read by load().
    return !locked() && consultingDoctorId_ && *consultingDoctorId_ == entry.doctorId && entry.status == kWaiting &&
           entry.visitDate == today();
}

// ---------------------------------------------------------------------------------------------
// Small steps

void HospitalAppointmentViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

// Makes a running detail read stale without starting another, so its late answer cannot overwrite
// newer state.
void HospitalAppointmentViewModel::supersedeDetail() {
    detailGeneration_.next();
    // The dropped read will not come back to clear its progress.
    detailLoading_ = false;
}

// ---------------------------------------------------------------------------------------------
// The list

QCoro::Task<void> HospitalAppointmentViewModel::load() {
    // Refused during a write, since execute() loads the list itself when it is done.
    if (disposed_ || acting_) {
        co_return;
    }
    const quint64 ticket = listGeneration_.next();
    loading_ = true;
    listError_.reset();
    // Rights and rows are cleared before the read, so nothing can be done on the strength of old
    // ones while it runs or after it fails.
    consultingDoctorId_.reset();
    canManage_ = false;
    items_.clear();
    notify();

    QPointer<HospitalAppointmentViewModel> self(this);
    // The frame keeps its own repository pointer and copies of the query values, so the requests
    // do not depend on members that may change or vanish during a wait.
    const auto repository = repository_;
    const QString storeId = storeId_;
    const QString day = day_;
    const std::optional<QString> status = statusFilter_;
    const int pageNo = pageNo_;
    // The order matters: self is tested first, so that disposed_ and the counter are read only
    // while the object exists.
    const auto current = [&] { return self && !disposed_ && listGeneration_.isCurrent(ticket); };

    bool manage = false;
    std::optional<QString> doctor;
    HospitalAppointmentPage page;
    std::exception_ptr failure;
    try {
        manage = co_await repository->canManage(storeId);
        // Tested between the requests too, so that a superseded load sends no further ones.
        if (!current()) {
            co_return;
        }
        doctor = co_await repository->consultingDoctorId(storeId);
        if (!current()) {
            co_return;
        }
        page = co_await repository->page(storeId, day, status, pageNo);
    } catch (...) {
        // Stored instead of handled here, so that the check below also discards the failure of an
        // outdated load.
        failure = std::current_exception();
    }
    if (!current()) {
        co_return;
    }
    if (failure) {
        listError_ = failureMessage(failure);
    } else {
        QList<HospitalAppointmentRef> items;
        items.reserve(page.items.size());
        for (HospitalAppointment& appointment : page.items) {
            // Rows become shared, constant records: the selection can point at one after the list
            // is replaced, and act() can compare them by identity.
            items.append(std::make_shared<const HospitalAppointment>(std::move(appointment)));
        }
        items_ = std::move(items);
        total_ = page.total;
        canManage_ = manage;
        consultingDoctorId_ = std::move(doctor);
    }
    loading_ = false;
    notify();
}

QCoro::Task<void> HospitalAppointmentViewModel::reloadList() {
    // Closes the detail first, because the selected appointment may not belong to the new list.
    // The notification is left to load().
    selected_.reset();
    ticketCode_.reset();
    detailError_.reset();
    supersedeDetail();
    co_await load();
}

QCoro::Task<void> HospitalAppointmentViewModel::movePage(int pageNo) {
    // Pages count from 1. Paging waits for a running load, whereas a new filter or day simply
    // overtakes it.
    if (disposed_ || locked() || loading_ || pageNo <= 0) {
        co_return;
    }
    pageNo_ = pageNo;
    co_await reloadList();
}

QCoro::Task<void> HospitalAppointmentViewModel::filter(std::optional<QString> status) {
    if (disposed_ || locked()) {
        co_return;
    }
    statusFilter_ = std::move(status);
    // Back to the first page, as page 4 of the old selection may not exist under the new filter.
    pageNo_ = 1;
    co_await reloadList();
}

QCoro::Task<void> HospitalAppointmentViewModel::changeDay(QString day) {
    if (disposed_ || locked() || day == day_) {
        co_return;
    }
    day_ = std::move(day);
    pageNo_ = 1;
    co_await reloadList();
}

// ---------------------------------------------------------------------------------------------
// The detail

QCoro::Task<void> HospitalAppointmentViewModel::select(HospitalAppointmentRef appointment) {
    if (disposed_ || locked() || !appointment) {
        co_return;
    }
    // The list's copy is shown at once, and reloadSelected() then replaces it with a fresh record.
    selected_ = std::move(appointment);
    // A code left from an earlier lookup would make the next check-in redeem another appointment's
    // ticket.
    ticketCode_.reset();
    notice_.reset();
    co_await reloadSelected();
}

void HospitalAppointmentViewModel::back() {
    // The selection must stay while an action is pending, because reloadSelected() reads it to
    // learn the outcome.
    if (disposed_ || locked()) {
        return;
    }
    supersedeDetail();
    selected_.reset();
    ticketCode_.reset();
    detailError_.reset();
    notify();
}

QCoro::Task<void> HospitalAppointmentViewModel::reloadSelected() {
    // Tests single flags instead of locked(), since a pending action is a main reason to reload
    // and would make locked() true.
    if (disposed_ || acting_ || lookingUp_ || !selected_) {
        co_return;
    }
    const quint64 ticket = detailGeneration_.next();
    detailLoading_ = true;
    detailError_.reset();
    canManage_ = false;
    notify();

    QPointer<HospitalAppointmentViewModel> self(this);
    const auto repository = repository_;
    const QString storeId = storeId_;
    // Copied because selected_ may point elsewhere by the time the requests run.
    const QString id = selected_->id;
    const auto current = [&] { return self && !disposed_ && detailGeneration_.isCurrent(ticket); };

    bool manage = false;
    HospitalAppointment record;
    std::exception_ptr failure;
    try {
        manage = co_await repository->canManage(storeId);
        if (!current()) {
            co_return;
        }
        record = co_await repository->detail(storeId, id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current()) {
        co_return;
    }
    if (failure) {
        detailError_ = failureMessage(failure);
    } else {
        // The selection is now a new object, so a reference taken before the reload no longer
        // passes the identity check in act().
        selected_ = std::make_shared<const HospitalAppointment>(std::move(record));
        canManage_ = manage;
        if (pendingAction_) {
            // Any final status settles the action, even one it did not ask for: a check-in whose
            // appointment reads back as expired is over as well. Otherwise the action stays
            // pending and can be retried.
            if (isFinal(selected_->status)) {
                pendingAction_.reset();
                // Only a check-in leaves a visit to go on with; a closed appointment has none.
                notice_ = AppointmentText::kSettledPrefix + selected_->statusLabel() +
                          (selected_->visitId ? AppointmentText::kSettledSuffix : AppointmentText::kClosedSuffix);
            } else {
                notice_ = AppointmentText::kStillPending;
            }
        }
    }
    detailLoading_ = false;
    notify();
}

QCoro::Task<void> HospitalAppointmentViewModel::act(AppointmentAction action, HospitalAppointmentRef appointment,
                                                    QString reason) {
    // Compares pointers, not contents: the caller must pass the very record now selected, so an
    // action confirmed against an older one is dropped.
    if (disposed_ || !appointment || appointment != selected_) {
        co_return;
    }
    if (!(action == AppointmentAction::checkIn ? canCheckIn() : canCancel())) {
        co_return;
    }
    QString trimmed = reason.trimmed();
    // Emptiness is judged on the trimmed text, but length on the text as typed, so surrounding
    // blanks count towards the limit.
    if (trimmed.isEmpty() || reason.size() > kMaxReasonLength) {
        notice_ = AppointmentText::kReasonRequired;
        notify();
        co_return;
    }
    // Stores all that the request needs, including the ticket code, so that a retry repeats the
    // same action with the same data.
    pendingAction_ = PendingAction{action, std::move(appointment), std::move(trimmed), ticketCode_};
    co_await execute();
}

QCoro::Task<void> HospitalAppointmentViewModel::retryOriginal() {
    // locked() cannot be used here, because the pending action to be retried makes it true.
    if (disposed_ || acting_ || detailLoading_ || !canManage_ || !pendingAction_) {
        co_return;
    }
    co_await execute();
}

// Sends the pending action, which the callers guarantee is set. acting_ holds off detail and list
// reads until the answer is in, and a detail read already under way is dropped because it may show
// the state before the write.
QCoro::Task<void> HospitalAppointmentViewModel::execute() {
    acting_ = true;
    notice_.reset();
    supersedeDetail();
    notify();

    QPointer<HospitalAppointmentViewModel> self(this);
    const auto repository = repository_;
    const QString storeId = storeId_;
    // A copy in the frame, so that the data handed to the repository outlives a change to
    // pendingAction_ or the loss of this object.
    const PendingAction pending = *pendingAction_;

    std::optional<QString> visitId;
    std::optional<HospitalAppointment> closed;
    std::exception_ptr failure;
    try {
        if (pending.action == AppointmentAction::checkIn) {
            // An appointment found by its ticket is checked in by redeeming that ticket, others
            // directly.
            if (pending.ticketCode) {
                visitId = co_await repository->redeemTicket(storeId, *pending.ticketCode, *pending.appointment,
                                                            pending.reason);
            } else {
                visitId = co_await repository->checkIn(*pending.appointment, pending.reason);
            }
        } else {
            closed = co_await repository->cancel(storeId, *pending.appointment, pending.reason);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // No generation test here: a write's outcome must not be discarded as outdated, and acting_
    // keeps a second one from starting.
    if (!self || disposed_) {
        co_return;
    }
    if (failure) {
        // In doubt the action stays pending, which keeps the screen locked; the reload below then
        // looks for its effect. A clear refusal releases it.
        if (outcomeUnknown(failure)) {
            notice_ = AppointmentText::kNotConfirmed;
        } else {
            pendingAction_.reset();
            notice_ = failureMessage(failure);
        }
    } else {
        if (visitId) {
            notice_ = AppointmentText::kCheckedInPrefix + *visitId + AppointmentText::kCheckedInSuffix;
        } else {
            selected_ = std::make_shared<const HospitalAppointment>(std::move(*closed));
            notice_ = AppointmentText::kClosedPrefix + selected_->statusLabel() + AppointmentText::kClosedSuffix;
        }
        // Cleared before the reload, which would otherwise replace this notice with its own text
        // about a settled action.
        pendingAction_.reset();
    }
    // Must come before the two reads below, as both return at once while acting_ is set.
    acting_ = false;
    notify();

    co_await reloadSelected();
    // The object may have been destroyed during the reload, so it is checked before another member
    // is called.
    if (!self) {
        co_return;
    }
    co_await load();
}

QCoro::Task<bool> HospitalAppointmentViewModel::lookupTicket(QString code) {
    if (disposed_ || locked() || lookingUp_) {
        co_return false;
    }
    // Shares the detail's counter because a lookup also ends by replacing the selection. While
    // lookingUp_ is set, select(), back() and reloadSelected() refuse to run.
    const quint64 ticket = detailGeneration_.next();
    // The detail read this lookup overtakes will not clear its progress.
    detailLoading_ = false;
    lookingUp_ = true;
    lookupError_.reset();
    notify();

    QPointer<HospitalAppointmentViewModel> self(this);
    const auto repository = repository_;
    const QString storeId = storeId_;
    const QString trimmed = code.trimmed();
    const auto current = [&] { return self && !disposed_ && detailGeneration_.isCurrent(ticket); };

    HospitalAppointment found;
    std::exception_ptr failure;
    try {
        const bool manage = co_await repository->canManage(storeId);
        if (!current()) {
            co_return false;
        }
        if (!manage) {
            // Thrown inside the try, so that a missing right takes the same path to lookupError_
            // as a failed request.
            throw AppFailure(AppointmentText::kNoTicketRight);
        }
        found = co_await repository->lookupTicket(storeId, trimmed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current()) {
        co_return false;
    }
    lookingUp_ = false;
    if (failure) {
        lookupError_ = failureMessage(failure);
        notify();
        co_return false;
    }
    selected_ = std::make_shared<const HospitalAppointment>(std::move(found));
    canManage_ = true;
    detailError_.reset();
    // The first ten characters of startAt are its date in the form yyyy-MM-dd. The list moves to
    // that day with its next load; the rows are not read again here.
    day_ = selected_->startAt.left(10);
    // Remembered so that a later check-in goes through the ticket.
    ticketCode_ = trimmed;
    // A ticket already used still opens its appointment, with a different notice; canCheckIn()
    // refuses it because the status is no longer confirmed.
    notice_ = selected_->status == kCheckedIn ? AppointmentText::kTicketRedeemed : AppointmentText::kTicketFound;
    notify();
    co_return true;
}

// ---------------------------------------------------------------------------------------------
// The original visit

QCoro::Task<void> HospitalAppointmentViewModel::openVisit(HospitalAppointment appointment) {
    // Only a check-in that produced a visit id has a visit to open.
    if (disposed_ || acting_ || appointment.status != kCheckedIn || !appointment.visitId) {
        co_return;
    }
    // Kept so that reloadVisit() can repeat the read after a failure.
    openedAppointment_ = std::move(appointment);
    co_await reloadVisit();
}

QCoro::Task<void> HospitalAppointmentViewModel::reloadVisit() {
    if (disposed_ || !openedAppointment_) {
        co_return;
    }
    // Has a counter of its own, so visit and detail reads do not cancel each other.
    const quint64 ticket = visitGeneration_.next();
    visitLoading_ = true;
    visitError_.reset();
    openedVisit_.reset();
    notify();

    QPointer<HospitalAppointmentViewModel> self(this);
    const auto repository = repository_;
    const QString storeId = storeId_;
    // Copied because openVisit() may replace the member during the wait.
    const HospitalAppointment appointment = *openedAppointment_;

    std::optional<HospitalQueueEntry> entry;
    std::exception_ptr failure;
    try {
        entry = co_await repository->visit(storeId, appointment);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_ || !visitGeneration_.isCurrent(ticket)) {
        co_return;
    }
    if (failure) {
        visitError_ = failureMessage(failure);
    } else {
        openedVisit_ = std::move(entry);
    }
    visitLoading_ = false;
    notify();
}

// ---------------------------------------------------------------------------------------------
// Consultations

QCoro::Task<void> HospitalAppointmentViewModel::startConsultation(HospitalQueueEntry entry) {
    if (disposed_ || !canStartConsultation(entry)) {
        co_return;
    }
    // Set before the first request: from here locked() is true, and stays so until a check has
    // read the visit back.
    pendingConsultation_ = entry;
    consultationBusy_ = true;
    consultationNotice_.reset();
    notify();

    QPointer<HospitalAppointmentViewModel> self(this);
    const auto repository = repository_;
    const QString storeId = storeId_;

    std::exception_ptr failure;
    try {
        // Asked again because the doctor held by the view model dates from the last list load and
        // may have changed.
        const std::optional<QString> doctor = co_await repository->consultingDoctorId(storeId);
        if (!self || disposed_) {
            co_return;
        }
        if (!doctor || *doctor != entry.doctorId) {
            throw AppFailure(AppointmentText::kDoctorChanged, 403);
        }
        co_await repository->startVisit(entry);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return;
    }
    if (failure) {
        // A failure does not end the matter, since the start may still have taken effect. The
        // notice stands until the check that follows replaces it.
        consultationNotice_ = AppointmentText::kStartUnconfirmed + failureMessage(failure);
    }
    // Cleared first, because verifyConsultation() returns at once while it is set.
    consultationBusy_ = false;
    co_await verifyConsultation();
}

// Reads the visit back to learn whether the consultation began. It follows each start attempt and
// can be called again after a failed check, which keeps the consultation pending and the lock in
// place.
QCoro::Task<void> HospitalAppointmentViewModel::verifyConsultation() {
    if (disposed_ || !pendingConsultation_ || consultationBusy_) {
        co_return;
    }
    consultationBusy_ = true;
    notify();

    QPointer<HospitalAppointmentViewModel> self(this);
    const auto repository = repository_;
    const QString storeId = storeId_;
    const QString visitId = pendingConsultation_->id;

    std::optional<HospitalQueueEntry> summary;
    std::exception_ptr failure;
    try {
        summary = co_await repository->visitSummary(storeId, visitId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return;
    }
    if (failure) {
        consultationNotice_ = AppointmentText::kVerifyUnconfirmed + failureMessage(failure);
    } else {
        verifiedVisit_ = summary;
        // Brings the opened visit up to date too, if it is the same one, so that both show one
        // status.
        if (openedVisit_ && openedVisit_->id == summary->id) {
            openedVisit_ = summary;
        }
        // Released whatever the status is: the lock was for not knowing, and the notice now states
        // what was found.
        pendingConsultation_.reset();
        consultationNotice_ = summary->status == kInConsultation
                                  ? AppointmentText::kVisitPrefix + summary->id + AppointmentText::kConsultationStarted
                                  : AppointmentText::kVisitPrefix + summary->id + AppointmentText::kVisitStateSeparator +
                                        summary->statusLabel() + AppointmentText::kVisitStateSuffix;
    }
    consultationBusy_ = false;
    notify();
}

// ---------------------------------------------------------------------------------------------

void HospitalAppointmentViewModel::dispose() {
    // A second call does nothing. The flag and the counters make running coroutines drop their
    // results, and deleteLater() leaves the deletion to the event loop, so a caller still on the
    // stack does not lose the object beneath it.
    if (disposed_) {
        return;
    }
    disposed_ = true;
    listGeneration_.invalidate();
    detailGeneration_.invalidate();
    items_.clear();
    selected_.reset();
    ticketCode_.reset();
    pendingConsultation_.reset();
    verifiedVisit_.reset();
    deleteLater();
}
