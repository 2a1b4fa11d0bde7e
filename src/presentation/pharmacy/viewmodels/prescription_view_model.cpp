/*
 * Loads one store's prescriptions page by page and reads single ones as coroutines, then offers
 * the opened one's code. Each operation takes a ticket from its own counter, sets its busy flag,
 * clears its old error and notifies before it awaits the repository. After the await it writes to
 * the members only if the object still lives, is not disposed and the ticket is still current.
 * Failures are caught and turned into a message for the page.
 */
#include "presentation/pharmacy/viewmodels/prescription_view_model.h"

#include "core/foundation/app_failure.h"
#include "domain/entities/scan_code.h"

#include <QPointer>

#include <exception>
#include <utility>

PrescriptionViewModel::PrescriptionViewModel(std::shared_ptr<PrescriptionRepository> repository, QString storeId,
                                             QString tenantId, QString apiBaseUrl, QObject* parent)
    : QObject(parent), repository_(std::move(repository)), storeId_(std::move(storeId)),
      tenantId_(std::move(tenantId)), apiBaseUrl_(std::move(apiBaseUrl)) {}

PrescriptionViewModel::~PrescriptionViewModel() = default;

void PrescriptionViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

QCoro::Task<void> PrescriptionViewModel::load(int page) {
    if (disposed_ || page <= 0) {
        co_return;
    }
    // Taking the ticket makes an earlier load stale, so when page 2 is asked for while page 1 is
    // still on its way, only page 2 is shown.
    const quint64 ticket = listGeneration_.next();
    loading_ = true;
    error_.reset();
    notify();

    // The object can be deleted while the coroutine is suspended. The local copies of the
    // repository pointer and store id stay valid through the wait, and `self` tells afterwards
    // whether members may be touched.
    QPointer<PrescriptionViewModel> self(this);
    const auto repository = repository_;
    const QString storeId = storeId_;
    PrescriptionPage result;
    std::exception_ptr failure;
    try {
        result = co_await repository->page(storeId, page);
    } catch (...) {
        // Kept and not handled here, so that a failure passes the same staleness test as a result
        // before it changes anything.
        failure = std::current_exception();
    }
    // `self` must be tested first, because the other two conditions read members. A stale load
    // leaves loading_ alone: it belongs to the newer call.
    if (!self || disposed_ || !listGeneration_.isCurrent(ticket)) {
        co_return;
    }
    if (failure) {
        prescriptions_.clear();
        total_ = 0;
        error_ = failureMessage(failure);
    } else {
        prescriptions_ = std::move(result.list);
        total_ = result.total;
        page_ = page;
    }
    loading_ = false;
    notify();
}

// `text` is taken by value so that the coroutine's frame owns it and does not depend on the
// caller's string.
QCoro::Task<void> PrescriptionViewModel::read(QString text) {
    if (disposed_) {
        co_return;
    }
    const quint64 ticket = detailGeneration_.next();
    detail_.reset();
    detailError_.reset();
    reading_ = true;
    notify();

    QPointer<PrescriptionViewModel> self(this);
    const auto repository = repository_;
    const QString storeId = storeId_;
    std::optional<PrescriptionDetail> result;
    std::exception_ptr failure;
    try {
        const QString trimmed = text.trimmed();
        QString id = trimmed;
        if (trimmed.startsWith(QLatin1String("movik:"))) {
            id = DocumentCode::parse(trimmed, ScanPurpose::prescription, storeId_, tenantId_, apiBaseUrl_).id;
        }
        if (!validDocumentId(id)) {
            // Thrown inside the try, so a refused input ends in detailError_ and clears reading_
            // just as a repository failure does.
            throw AppFailure(PrescriptionViewText::kInvalidInput);
        }
        PrescriptionDetail read = co_await repository->detail(storeId, id);
        // The repository checks the same; the page must never show another store's prescription.
        if ((read.reference.storeId != storeId || read.reference.id != id)) {
            throw AppFailure(PrescriptionViewText::kMismatch);
        }
        result = std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_ || !detailGeneration_.isCurrent(ticket)) {
        co_return;
    }
    if (failure) {
        detailError_ = failureMessage(failure);
    } else {
        detail_ = std::move(result);
    }
    reading_ = false;
    notify();
}

std::optional<QString> PrescriptionViewModel::qrContent() const {
    if (!detail_) {
        return std::nullopt;
    }
    DocumentCode code;
    code.purpose = ScanPurpose::prescription;
    code.id = detail_->reference.id;
    code.storeId = storeId_;
    code.tenantId = tenantId_;
    code.issuer = apiBaseUrl_;
    return code.encode();
}

void PrescriptionViewModel::clearDetail() {
    detailGeneration_.invalidate();
    detail_.reset();
    // The invalidated read returns without touching reading_, so the flag has to be reset here or
    // it would stay set.
    reading_ = false;
    detailError_.reset();
}

void PrescriptionViewModel::dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    listGeneration_.invalidate();
    detailGeneration_.invalidate();
    deleteLater();
}
