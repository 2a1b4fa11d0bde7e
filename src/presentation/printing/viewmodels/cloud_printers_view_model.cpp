/*
 * Runs the cloud printer operations of one store against the repository and keeps the outcome for
 * the settings page. Each public call passes begin, which admits one operation at a time, then
 * hands a static steps coroutine to settle, which turns a thrown failure into the error text and
 * frees the view model again. The steps hold the view model through a QPointer and check it after
 * each await, because it may have been disposed or deleted meanwhile. Refusals are thrown from
 * within the steps, so they reach the page the same way as back-end failures.
 */
#include "presentation/printing/viewmodels/cloud_printers_view_model.h"

#include "core/foundation/app_failure.h"
#include "domain/repositories/cloud_printer_repository.h"

#include <QRegularExpression>

#include <utility>

using namespace CloudPrintersText;

namespace {

// Built once on first use. Anchoring makes the whole text count: "AB-123" matches, "AB-12" is too
// short, and "AB 1234" fails on the space.
const QRegularExpression& snPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{6,64}")));
    return pattern;
}

// Unlike the serial number, a key takes no underscore or hyphen and may be as short as 4
// characters.
const QRegularExpression& feieKeyPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{4,64}")));
    return pattern;
}

// A printer name: 1 to 60 characters once trimmed, and no "#" or line break as entered (the
// vendors print it and read "#" as a separator).
bool validName(const QString& name) {
    // The length is taken in UTF-16 units after trimming, so an emoji outside the basic plane
    // counts as two. The forbidden characters are looked for in the untrimmed name: "Bar\n" is
    // refused although trimming would drop the break.
    const qsizetype length = name.trimmed().size();
    return length >= 1 && length <= CloudPrintersViewModel::kMaxNameLength && !name.contains(u'#') &&
           !name.contains(u'\r') && !name.contains(u'\n');
}

} // namespace

CloudPrintersViewModel::CloudPrintersViewModel(bool canConfigure, std::shared_ptr<CloudPrinterRepository> repository,
                                               QString storeId, QObject* parent)
    : QObject(parent), repository_(std::move(repository)), storeId_(std::move(storeId)), canConfigure_(canConfigure) {}

CloudPrintersViewModel::~CloudPrintersViewModel() = default;

void CloudPrintersViewModel::notify() {
    // Listeners hear nothing after dispose, even while the object still waits for its deletion.
    if (!disposed_) {
        emit changed();
    }
}

bool CloudPrintersViewModel::begin() {
    if (busy_ || disposed_) {
        return false;
    }
    // Set before notify, so a listener that starts another operation from this signal is turned
    // away rather than nested.
    busy_ = true;
    error_.reset();
    notice_.reset();
    notify();
    return true;
}

QCoro::Task<bool> CloudPrintersViewModel::settle(Self self, QCoro::Task<void> steps) {
    // The failure is kept aside so that success and failure share the liveness check below;
    // nothing may touch self before it.
    std::exception_ptr failure;
    try {
        co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    // A disposed view model gives false even when the steps went through, so false from bind or
    // save does not prove that the back end did nothing.
    if (!alive(self)) {
        co_return false;
    }
    if (failure) {
        self->error_ = failureMessage(failure, kGenericFailureText);
    }
    // Cleared before notify, so a listener may start the next operation straight from the signal.
    self->busy_ = false;
    self->notify();
    co_return !failure;
}

void CloudPrintersViewModel::dispose() {
    if (disposed_) {
        return;
    }
    // The flag goes up first and deletion waits for the event loop; an operation still pending
    // sees the flag, or a null pointer, when it resumes.
    disposed_ = true;
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// The operations: each runs alone, and its steps stop storing once the view model is disposed.

QCoro::Task<void> CloudPrintersViewModel::reload() {
    if (!begin()) {
        co_return;
    }
    const Self self(this);
    QCoro::Task<void> steps = reloadSteps(self);
    QCoro::Task<bool> settling = settle(self, std::move(steps));
    co_await std::move(settling);
}

QCoro::Task<void> CloudPrintersViewModel::reloadSteps(Self self) {
    // A copy of the shared pointer keeps the repository alive for the pending call, even if the
    // view model is deleted during it.
    const auto repository = self->repository_;
    const QString storeId = self->storeId_;
    QCoro::Task<QList<CloudPrinter>> readingDevices = repository->devices(storeId);
    QList<CloudPrinter> printers = co_await std::move(readingDevices);
    if (!alive(self)) {
        co_return;
    }
    // The new printers stay even when the templates fail to load.
    self->printers_ = std::move(printers);
    // States asked for the earlier list are dropped with it; every printer then has no known state
    // until queryStatus asks again.
    self->statusById_.clear();

    QCoro::Task<QList<OnlinePrintTemplate>> readingTemplates = repository->templates(storeId);
    QList<OnlinePrintTemplate> templates = co_await std::move(readingTemplates);
    if (!alive(self)) {
        co_return;
    }
    self->templates_ = std::move(templates);
}

QCoro::Task<void> CloudPrintersViewModel::queryStatus(CloudPrinter printer) {
    if (!begin()) {
        co_return;
    }
    const Self self(this);
    QCoro::Task<void> steps = statusSteps(self, std::move(printer));
    QCoro::Task<bool> settling = settle(self, std::move(steps));
    co_await std::move(settling);
}

QCoro::Task<void> CloudPrintersViewModel::statusSteps(Self self, CloudPrinter printer) {
    // Checked here and not before begin, so that the refusal ends up in the error text through
    // settle.
    if (printer.storeId != self->storeId_) {
        throw AppFailure(kPrinterOfOtherStore);
    }
    const auto repository = self->repository_;
    QCoro::Task<QString> asking = repository->status(self->storeId_, printer.id);
    QString status = co_await std::move(asking);
    if (!alive(self)) {
        co_return;
    }
    // Kept under the id that was asked; a second query of the same printer overwrites the first
    // answer.
    self->statusById_.insert(printer.id, std::move(status));
}

QCoro::Task<bool> CloudPrintersViewModel::bind(QString key, QString name, CloudPrinterProvider provider, QString sn) {
    if (!begin()) {
        co_return false;
    }
    const Self self(this);
    QCoro::Task<void> steps = bindSteps(self, std::move(key), std::move(name), provider, std::move(sn));
    QCoro::Task<bool> settling = settle(self, std::move(steps));
    co_return co_await std::move(settling);
}

QCoro::Task<void> CloudPrintersViewModel::bindSteps(Self self, QString key, QString name,
                                                    CloudPrinterProvider provider, QString sn) {
    // The checks run in the order permission, serial number, name, key, and the first that fails
    // decides the message. All of them come before the repository call, so a refused form sends
    // nothing.
    if (!self->canConfigure_) {
        throw AppFailure(kNoConfigPermission);
    }
    // The trimmed value is both checked and sent, so blanks around a pasted number do no harm.
    const QString trimmedSn = sn.trimmed();
    if (!snPattern().match(trimmedSn).hasMatch()) {
        throw AppFailure(kSnInvalid);
    }
    if (!validName(name)) {
        throw AppFailure(kNameInvalid);
    }
    const QString trimmedKey = key.trimmed();
    // The key is looked at just for a provider that needs one; for another provider a leftover
    // entry in the field does not block binding.
    if (needsKey(provider) && !feieKeyPattern().match(trimmedKey).hasMatch()) {
        throw AppFailure(kFeieKeyMissing);
    }
    const auto repository = self->repository_;
    // A provider without a key gets an empty one, whatever was typed.
    QCoro::Task<CloudPrinter> binding =
        repository->bind(self->storeId_, needsKey(provider) ? trimmedKey : QString(), name.trimmed(), provider, trimmedSn);
    CloudPrinter bound = co_await std::move(binding);
    if (!alive(self)) {
        co_return;
    }
    // The bound printer goes first; a printer bound again leaves its old place.
    QList<CloudPrinter> printers{bound};
    // With A, B, C in the list, binding B again gives B, A, C, and binding a new D gives D, A, B,
    // C. Matching goes by id.
    for (const CloudPrinter& printer : std::as_const(self->printers_)) {
        if (printer.id != bound.id) {
            printers.append(printer);
        }
    }
    self->printers_ = std::move(printers);
    // Set as the last step, so a notice stands for a completed operation; begin has already
    // cleared the one before.
    self->notice_ = kBound;
}

QCoro::Task<bool> CloudPrintersViewModel::save(CloudPrinterSettings settings) {
    if (!begin()) {
        co_return false;
    }
    const Self self(this);
    QCoro::Task<void> steps = saveSteps(self, std::move(settings));
    QCoro::Task<bool> settling = settle(self, std::move(steps));
    co_return co_await std::move(settling);
}

QCoro::Task<void> CloudPrintersViewModel::saveSteps(Self self, CloudPrinterSettings settings) {
    if (!self->canConfigure_) {
        throw AppFailure(kNoConfigPermission);
    }
    // Settings opened for a printer of another store are refused before anything is sent.
    if (settings.printer.storeId != self->storeId_) {
        throw AppFailure(kSettingsOfOtherStore);
    }
    const auto repository = self->repository_;
    QCoro::Task<CloudPrinter> saving = repository->save(self->storeId_, std::move(settings));
    CloudPrinter saved = co_await std::move(saving);
    if (!alive(self)) {
        co_return;
    }
    // In place: the list keeps its order and length. The vendor state asked before may no
    // longer hold.
    for (CloudPrinter& printer : self->printers_) {
        // When no printer has the saved id the list stays as it is; nothing is appended.
        if (printer.id == saved.id) {
            printer = saved;
        }
    }
    self->statusById_.remove(saved.id);
    self->notice_ = kSaved;
}
