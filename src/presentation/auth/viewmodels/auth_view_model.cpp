/*
 * Runs sign-in, ticket polling and sign-out as coroutines over one shared state, where an attempt
 * number decides whose result still counts. Password and QR sign-in both open with beginAttempt
 * and close with endAttempt, and test counts after a co_await before they write members. A created
 * ticket starts the timer, whose ticks run poll until a session arrives, the ticket expires, a
 * call fails or another action stops them. Actions that abandon an attempt move the number on, so
 * a suspended coroutine drops its result when it resumes.
 */
#include "presentation/auth/viewmodels/auth_view_model.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "domain/repositories/organization_store.h"
#include "domain/repositories/sign_in_repository.h"

#include <QRegularExpression>
#include <QTimer>

#include <exception>
#include <utility>

namespace {

// 4 to 30 ASCII letters or digits, as the back end's staff login accounts are.
bool isStaffNumber(const QString& text) {
    // Anchored, so the whole text must match: "ab12" passes, while "ab1" and "ab-12" fail. Static,
    // so the pattern is built once.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9]{4,30}")));
    return pattern.match(text).hasMatch();
}

} // namespace

// A null clock is replaced by the system clock, so clock_ can be used without a test. The timer is
// a child object and is deleted with this one.
AuthViewModel::AuthViewModel(std::shared_ptr<SignInRepository> repository,
                             std::shared_ptr<OrganizationStore> store, ExperienceSessionFactory experienceSession,
                             QString server, std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      store_(std::move(store)),
      experienceSession_(std::move(experienceSession)),
      server_(std::move(server)),
      clock_(clock ? std::move(clock) : Clock::system()),
      pollTimer_(new QTimer(this)) {
    // One tick polls the ticket of the attempt that started the timer.
    connect(pollTimer_, &QTimer::timeout, this,
            [this] { runDetached("login ticket poll", poll(pollTicket_)); });
}

AuthViewModel::~AuthViewModel() = default;

bool AuthViewModel::isPollTimerActive() const { return pollTimer_->isActive(); }

// Static, and self is tested first, because the view model may have been deleted while the
// coroutine was suspended.
bool AuthViewModel::counts(const QPointer<AuthViewModel>& self, quint64 ticket) {
    return self && !self->disposed_ && self->attempts_.isCurrent(ticket);
}

void AuthViewModel::startPolling(quint64 ticket) {
    pollTicket_ = ticket;
    // Starting a running timer restarts it, and the first tick comes one full interval later.
    pollTimer_->start(pollInterval_);
}

void AuthViewModel::stopPolling() { pollTimer_->stop(); }

QCoro::Task<void> AuthViewModel::initialize() {
    QPointer<AuthViewModel> self(this);
    // The coroutine holds its own reference, so the store survives the read even if this object is
    // deleted meanwhile.
    auto store = store_;
    // If this is 0 and the user types one character during the read, edits_ becomes 1 and the
    // stored account is ignored.
    const quint64 editsAtStart = edits_;
    initializing_ = true;
    emit changed();

    std::optional<QString> account;
    bool failed = false;
    try {
        account = co_await store->read(server_);
    } catch (...) {
        failed = true;
    }
    if (!self || disposed_) {
        co_return;
    }
    if (failed) {
        notice_ = AuthViewText::kRememberedUnreadable;
    } else if (account && edits_ == editsAtStart) {
        // Only when the user has not typed in the field meanwhile.
        organizationAccount_ = *account;
    }
    initializing_ = false;
    emit changed();
}

QCoro::Task<void> AuthViewModel::login(QString username, QString password, QString organization) {
    if (busy_ || initializing_) {
        co_return;
    }
    const QString trimmedOrganization = organization.trimmed();
    const QString trimmedUsername = username.trimmed();
    // The first failed test supplies the message. The password is measured untrimmed: 3 characters
    // fail, 4 and 16 pass, 17 fail.
    std::optional<QString> invalid;
    if (trimmedOrganization.isEmpty()) {
        invalid = AuthViewText::kOrganizationMissing;
    } else if (!isStaffNumber(trimmedUsername)) {
        invalid = AuthViewText::kUsernameInvalid;
    } else if (password.size() < 4 || password.size() > 16) {
        invalid = AuthViewText::kPasswordInvalid;
    }
    if (invalid) {
        error_ = invalid;
        emit changed();
        co_return;
    }

    const quint64 ticket = beginAttempt();

    QPointer<AuthViewModel> self(this);
    auto repository = repository_;
    std::exception_ptr failure;
    try {
        // Inside the try: a listener that throws ends the attempt like any other failure.
        emit changed();
        const QString tenantId = co_await repository->resolveOrganization(trimmedOrganization);
        if (!counts(self, ticket)) {
            co_return;
        }
        LoginRequest request{trimmedUsername, std::move(password), tenantId};
        const SessionPtr session = co_await repository->login(std::move(request));
        if (!counts(self, ticket)) {
            co_return;
        }
        // The session is set only after this write, so listeners see the session and any notice
        // together in the changed() that endAttempt emits.
        co_await remember(trimmedOrganization, ticket);
        if (counts(self, ticket)) {
            session_ = session;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    endAttempt(self, ticket, failure);
}

// Stopping the timer first keeps an older ticket from being polled during the new attempt. The
// caller keeps the returned number and checks it after its co_awaits.
quint64 AuthViewModel::beginAttempt() {
    stopPolling();
    busy_ = true;
    error_.reset();
    return attempts_.next();
}

// Static like counts, since the object may be gone by now. An outdated attempt returns early and
// leaves busy_ alone, as it may belong to a newer attempt.
void AuthViewModel::endAttempt(const QPointer<AuthViewModel>& self, quint64 ticket, std::exception_ptr failure) {
    if (!counts(self, ticket)) {
        return;
    }
    if (failure) {
        self->error_ = failureMessage(failure);
    }
    self->busy_ = false;
    emit self->changed();
}

QCoro::Task<void> AuthViewModel::remember(QString organization, quint64 ticket) {
    QPointer<AuthViewModel> self(this);
    if (!counts(self, ticket)) {
        co_return;
    }
    // Set before the write, so the field keeps the account even when storing it fails.
    organizationAccount_ = organization;
    auto store = store_;
    bool written = true;
    try {
        co_await store->write(server_, organization);
    } catch (...) {
        // A sign-in never fails because the account could not be remembered.
        written = false;
    }
    if (!counts(self, ticket)) {
        co_return;
    }
    if (written) {
        notice_.reset();
    } else {
        notice_ = AuthViewText::kRememberFailed;
    }
}

QCoro::Task<void> AuthViewModel::showQr(QString organization) {
    if (busy_ || initializing_) {
        co_return;
    }
    const QString trimmedOrganization = organization.trimmed();
    if (trimmedOrganization.isEmpty()) {
        error_ = AuthViewText::kQrNeedsOrganization;
        emit changed();
        co_return;
    }

    // Mode and old ticket change before the first changed(), so the panel never shows the previous
    // code while a new one is being made.
    qrMode_ = true;
    qr_.reset();
    const quint64 ticket = beginAttempt();

    QPointer<AuthViewModel> self(this);
    auto repository = repository_;
    std::exception_ptr failure;
    try {
        emit changed();
        const QString tenantId = co_await repository->resolveOrganization(trimmedOrganization);
        if (!counts(self, ticket)) {
            co_return;
        }
        LoginQr created = co_await repository->createQr(tenantId);
        if (!counts(self, ticket)) {
            co_return;
        }
        // Kept with the ticket, because poll() remembers this account once the sign-in succeeds.
        qrOrganization_ = trimmedOrganization;
        qr_ = std::move(created);
        // The attempt's number stays current after endAttempt clears busy_, so polls under it keep
        // counting until something moves the number on.
        startPolling(ticket);
    } catch (...) {
        failure = std::current_exception();
    }
    endAttempt(self, ticket, failure);
}

QCoro::Task<void> AuthViewModel::poll(quint64 ticket) {
    // At most one poll in flight: ticks that fall meanwhile are lost, not queued.
    if (disposed_ || polling_ || !attempts_.isCurrent(ticket) || !qr_) {
        co_return;
    }
    // A ticket is still polled at exactly expiresAt and dropped only after it.
    if (clock_->now() > qr_->expiresAt) {
        stopPolling();
        qr_.reset();
        error_ = AuthViewText::kQrExpired;
        emit changed();
        co_return;
    }

    QPointer<AuthViewModel> self(this);
    auto repository = repository_;
    // A copy, because qr_ may be reset while the request is suspended.
    const LoginQr current = *qr_;
    polling_ = true;
    try {
        const SessionPtr session = co_await repository->pollQr(current);
        // A null session is no failure: the timer keeps running and a later tick asks again.
        if (session && counts(self, ticket)) {
            stopPolling();
            co_await remember(qrOrganization_.value_or(QString()), ticket);
            if (counts(self, ticket)) {
                session_ = session;
                qr_.reset();
                emit changed();
            }
        }
    } catch (...) {
        if (counts(self, ticket)) {
            stopPolling();
            error_ = failureMessage(std::current_exception());
            qr_.reset();
            emit changed();
        }
    }
    // Cleared even for an outdated attempt; left true, it would block every later poll.
    if (self) {
        polling_ = false;
    }
}

void AuthViewModel::showPassword() {
    repository_->invalidate();
    attempts_.invalidate();
    stopPolling();
    qr_.reset();
    qrOrganization_.reset();
    error_.reset();
    qrMode_ = false;
    // Cleared here because the abandoned attempt no longer counts, so its endAttempt returns
    // without doing it.
    busy_ = false;
    emit changed();
}

void AuthViewModel::changeOrganization(QString text) {
    ++edits_;
    organizationAccount_ = std::move(text);
    // A ticket never outlives the organisation it was made for.
    if (qrMode_) {
        showPassword();
    }
}

void AuthViewModel::enterExperience() {
    repository_->invalidate();
    attempts_.invalidate();
    stopPolling();
    qr_.reset();
    busy_ = false;
    error_.reset();
    // The factory must hold a callable: calling an empty std::function throws, and by this point
    // the sign-in in flight has already been abandoned.
    session_ = experienceSession_();
    emit changed();
}

QCoro::Task<void> AuthViewModel::logout() {
    // A new number keeps a pending sign-in from setting a session after the sign-out. It also
    // shows later whether the revocation message still applies.
    const quint64 ticket = attempts_.next();
    stopPolling();
    qr_.reset();
    // Read before the reset below, which discards the session it asks about.
    const bool wasLive = session_ && session_->isLive();
    session_.reset();
    error_.reset();
    emit changed();
    // Signed out here; what follows only revokes the back end's login.
    if (!wasLive) {
        co_return;
    }

    QPointer<AuthViewModel> self(this);
    auto repository = repository_;
    bool revoked = true;
    try {
        co_await repository->logout();
    } catch (...) {
        revoked = false;
    }
    // A late revocation failure must not cover the message of a newer attempt.
    if (revoked || !counts(self, ticket)) {
        co_return;
    }
    error_ = AuthViewText::kRevocationUnconfirmed;
    emit changed();
}

void AuthViewModel::expire() {
    if (disposed_) {
        return;
    }
    attempts_.invalidate();
    stopPolling();
    qr_.reset();
    session_.reset();
    busy_ = false;
    error_ = AuthViewText::kLoginExpired;
    emit changed();
}

void AuthViewModel::dispose() {
    if (disposed_) {
        return;
    }
    // Set at once, while the deletion waits for the event loop; in between, counts() already
    // refuses late results and expire() does nothing.
    disposed_ = true;
    attempts_.invalidate();
    stopPolling();
    deleteLater();
}
