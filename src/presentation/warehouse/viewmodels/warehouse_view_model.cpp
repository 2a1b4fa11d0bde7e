/*
 * Turns the workspace's calls into reads and writes on a WarehouseRepository, keeps the results
 * and announces them through changed(). The reads, initialize() and open(), take a ticket from the
 * generation counter and go on after a co_await only while it is current. evidence() gathers the
 * scans that execute() puts into a command. execute() and decide() make their checks and then pass
 * a send function to write(), which holds busy_ against other reads, writes and scans, and after a
 * success goes on into open() to fetch the document's new state.
 */
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"

#include "core/foundation/app_failure.h"
#include "domain/repositories/warehouse_repository.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <chrono>
#include <utility>

using namespace WarehouseViewText;

namespace {

qint64 systemMicroseconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return qint64(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

quint32 secureRandom() { return QRandomGenerator::system()->generate(); }

// Digits, optionally a point and one to six digits: no sign, blank, exponent or leading point.
bool isQuantity(const QString& text) {
    // Anchored, so the whole text must match: "12", "0" and "12.5" pass, while "12.", "1.5kg" and
    // "1.1234567" (seven decimals) fail.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(?:\\.[0-9]{1,6})?")));
    return pattern.match(text).hasMatch();
}

} // namespace

WarehouseViewModel::WarehouseViewModel(std::shared_ptr<WarehouseRepository> repository, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      microseconds_(systemMicroseconds),
      random_(secureRandom),
      documents_(std::make_shared<const QList<WarehouseDocument>>()) {}

WarehouseViewModel::~WarehouseViewModel() = default;

void WarehouseViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

bool WarehouseViewModel::allowed(const QString& capability) const {
    return catalog_ && catalog_->capabilities.contains(capability);
}

// Comparing counts is enough because evidence() stores scans only under ids that occur once among
// the open document's lines, and open() clears them. A document without lines counts as fully
// scanned (0 == 0).
bool WarehouseViewModel::allScanned() const {
    return detail_ && scans_.size() == detail_->lines.size();
}

QString WarehouseViewModel::capabilityFor(const QString& action) {
    return action == WarehouseAction::kVerify ? WarehouseCapability::kVerify : WarehouseCapability::kOperate;
}

bool WarehouseViewModel::listsWarehouse(const QString& warehouseId) const {
    if (!catalog_) {
        return false;
    }
    for (const WarehouseIdentity& warehouse : catalog_->warehouses) {
        if (warehouse.warehouseId == warehouseId) {
            return true;
        }
    }
    return false;
}

void WarehouseViewModel::setKeySources(MicrosecondsSource microseconds, RandomSource random) {
    microseconds_ = std::move(microseconds);
    random_ = std::move(random);
}

// With sources giving 1700000000000000 and 42 the key is "1700000000000000-42".
QString WarehouseViewModel::makeRequestKey() const {
    return QString::number(microseconds_()) + QLatin1Char('-') + QString::number(random_());
}

// The ticket is taken before notify(), so a read started by a slot of changed() gets the newer
// ticket and this one is already stale when it returns.
quint64 WarehouseViewModel::startLoading() {
    const quint64 ticket = generation_.next();
    loading_ = true;
    message_.reset();
    notify();
    return ticket;
}

void WarehouseViewModel::finishLoading(std::exception_ptr failure) {
    if (failure) {
        message_ = failureMessage(failure);
    }
    loading_ = false;
    notify();
}

QCoro::Task<void> WarehouseViewModel::initialize() {
    if (disposed_ || busy_) {
        co_return;
    }
    // The model may be deleted while a read is suspended. The QPointer shows that on resuming, and
    // the local shared_ptr keeps the repository alive without the model.
    QPointer<WarehouseViewModel> self(this);
    const std::shared_ptr<WarehouseRepository> repository = repository_;
    const quint64 ticket = startLoading();

    std::exception_ptr failure;
    try {
        WarehouseCatalog read = co_await repository->catalog();
        // `self` is tested first, because current() reads members of the model.
        if (!self || !current(ticket)) {
            co_return;
        }
        catalog_ = std::move(read);
        // The account may have lost the chosen warehouse since the last read; its documents and
        // the open document must not stay on show.
        if (selectedWarehouseId_ && !listsWarehouse(*selectedWarehouseId_)) {
            selectedWarehouseId_.reset();
            documents_ = std::make_shared<const QList<WarehouseDocument>>();
            if (detail_) {
                // The lock guards the open document; with it gone, nothing could lift the lock
                // (no document to read again, chooser and refresh locked). The pending command
                // stays, as after any change of document.
                detail_.reset();
                needsReread_ = false;
            }
        }
        // Shows the catalog while the documents are still being read; it also stays if that second
        // read fails.
        notify();
        if (selectedWarehouseId_) {
            QList<WarehouseDocument> documents = co_await repository->documents(*selectedWarehouseId_);
            if (!self || !current(ticket)) {
                co_return;
            }
            documents_ = std::make_shared<const QList<WarehouseDocument>>(std::move(documents));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Needed again because a failure skips the checks above. A superseded read must not reach
    // finishLoading(), which would end the loading state of the newer one and show an outdated
    // message.
    if (!self || !current(ticket)) {
        co_return;
    }
    finishLoading(failure);
}

QCoro::Task<void> WarehouseViewModel::selectWarehouse(QString warehouseId) {
    if (disposed_ || busy_ || needsReread_) {
        co_return;
    }
    // The id is not checked here: initialize() clears it again if the catalog it reads does not
    // list it.
    selectedWarehouseId_ = std::move(warehouseId);
    detail_.reset();
    scans_ = {};
    pendingCommand_.reset();
    co_await initialize();
}

QCoro::Task<void> WarehouseViewModel::closeDetail() {
    if (disposed_ || busy_ || needsReread_) {
        co_return;
    }
    detail_.reset();
    scans_ = {};
    pendingCommand_.reset();
    co_await initialize();
}

// Unlike selectWarehouse() and closeDetail(), this does not stop at needsReread_, because a
// successful read here is what lifts that lock. A failed read leaves the document, the scans and
// the lock as they were.
QCoro::Task<void> WarehouseViewModel::open(QString documentId) {
    if (disposed_ || busy_) {
        co_return;
    }
    QPointer<WarehouseViewModel> self(this);
    const std::shared_ptr<WarehouseRepository> repository = repository_;
    const quint64 ticket = startLoading();

    std::exception_ptr failure;
    try {
        WarehouseDetail read = co_await repository->detail(documentId);
        if (!self || !current(ticket)) {
            co_return;
        }
        detail_ = std::make_shared<const WarehouseDetail>(std::move(read));
        scans_ = {};
        // An unchanged version keeps the command and its key for a repeat. If a command was made
        // at version 3 and the document now reads 4, it is dropped, so the next action gets a new
        // key.
        if (pendingCommand_ && !(pendingCommand_->documentId == documentId &&
                                 pendingCommand_->version == detail_->document.version)) {
            pendingCommand_.reset();
        }
        needsReread_ = false;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(ticket)) {
        co_return;
    }
    finishLoading(failure);
}

void WarehouseViewModel::evidence(const WarehouseScan& scan) {
    if (disposed_ || busy_ || needsReread_ || !detail_) {
        return;
    }
    const WarehouseLine* line = nullptr;
    int matches = 0;
    for (const WarehouseLine& candidate : detail_->lines) {
        if (candidate.id == scan.lineId) {
            line = &candidate;
            ++matches;
        }
    }
    // An id that is unknown or shared by several lines names no single line, so the scan is
    // ignored without a message.
    if (matches != 1) {
        return;
    }
    // A move is checked against the line's target bin, other types against its own bin. A move
    // line without a target bin accepts no scan.
    const std::optional<QString> expectedBin =
        detail_->document.type == kWarehouseMoveType ? line->targetBinCode : std::optional<QString>(line->binCode);
    const bool accepted = expectedBin && scan.binCode == *expectedBin && scan.productId == line->productId &&
                          scan.productBarcode == line->productBarcode && scan.batchNo == line->batchNo &&
                          isQuantity(scan.quantity);
    if (accepted) {
        scans_.insert(scan.lineId, scan);
        // The pending command carries the scans as they were when it was made, so new evidence
        // requires a new command and key. A rejected scan leaves both the stored scans and the
        // command alone.
        pendingCommand_.reset();
        message_.reset();
    } else {
        message_ = kScanMismatch;
    }
    notify();
}

QCoro::Task<void> WarehouseViewModel::execute(QString reason, std::optional<QString> action) {
    if (disposed_ || !detail_ || busy_ || needsReread_) {
        co_return;
    }
    const WarehouseDocument document = detail_->document;
    const std::optional<QString> chosen = action ? action : document.nextAction();
    if (!chosen || reason.trimmed().isEmpty()) {
        message_ = kReasonMissing;
        notify();
        co_return;
    }
    if (!allowed(capabilityFor(*chosen))) {
        co_return;
    }
    const bool withScans = WarehouseAction::carriesScans(*chosen);
    if (withScans && !allScanned()) {
        message_ = kScanEveryLine;
        notify();
        co_return;
    }

    // The reason is compared exactly as typed, so even an added trailing blank makes a new
    // command. Scans need no comparison, since evidence() drops the pending command whenever it
    // accepts one.
    const bool reuse = pendingCommand_ && pendingCommand_->documentId == document.id &&
                       pendingCommand_->version == document.version && pendingCommand_->action == *chosen &&
                       pendingCommand_->reason == reason;
    if (!reuse) {
        WarehouseCommand command;
        command.documentId = document.id;
        command.requestKey = makeRequestKey();
        command.action = *chosen;
        command.reason = reason;
        command.version = document.version;
        if (withScans) {
            for (const auto& entry : scans_) {
                command.scans.append(entry.second);
            }
        }
        pendingCommand_ = std::move(command);
    }
    // Sent from a copy, because an open() that was already running may reset pendingCommand_
    // during the write.
    const WarehouseCommand command = *pendingCommand_;
    std::function<QCoro::Task<void>(WarehouseRepository&)> send = [command](WarehouseRepository& repository) {
        return repository.execute(command);
    };
    QCoro::Task<void> written = write(command.documentId, kActionRereadSuffix, std::move(send));
    co_await std::move(written);
}

QCoro::Task<void> WarehouseViewModel::decide(QString taskId, bool approve, QString reason) {
    if (disposed_ || !detail_ || busy_ || needsReread_) {
        co_return;
    }
    // Without the approval capability the call ends silently, before the reason is looked at.
    if (!allowed(WarehouseCapability::kApprove)) {
        co_return;
    }
    if (reason.trimmed().isEmpty()) {
        message_ = kDecisionReasonMissing;
        notify();
        co_return;
    }
    const QString documentId = detail_->document.id;
    std::function<QCoro::Task<void>(WarehouseRepository&)> send =
        [documentId, taskId, approve, reason](WarehouseRepository& repository) {
            return repository.approve(documentId, taskId, approve, reason);
        };
    QCoro::Task<void> written = write(documentId, kDecisionRereadSuffix, std::move(send));
    co_await std::move(written);
}

// One write on the open document: busy while it runs; a failure keeps its text and asks for a
// re-read (the write may have been applied), success opens the document again.
QCoro::Task<void> WarehouseViewModel::write(QString documentId, QString rereadSuffix,
                                            std::function<QCoro::Task<void>(WarehouseRepository&)> send) {
    busy_ = true;
    message_.reset();
    notify();

    QPointer<WarehouseViewModel> self(this);
    const std::shared_ptr<WarehouseRepository> repository = repository_;
    std::exception_ptr failure;
    try {
        // `send` is held by value in this coroutine's frame, so the values its lambda captured
        // outlive the request.
        QCoro::Task<void> request = send(*repository);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    // No ticket is tested: the outcome of a write counts whichever reads were running beside it.
    if (!self || disposed_) {
        co_return;
    }
    if (failure) {
        message_ = failureMessage(failure) + rereadSuffix;
        needsReread_ = true;
    }
    // Must be cleared before open() below, which returns at once while busy_ is set.
    busy_ = false;
    notify();
    if (needsReread_) {
        co_return;
    }
    co_await open(documentId);
}

// Tickets go stale at once, but deletion waits for the event loop, so a coroutine resuming in
// between still finds the object and sees disposed_. A second call does nothing.
void WarehouseViewModel::dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    generation_.invalidate();
    deleteLater();
}
