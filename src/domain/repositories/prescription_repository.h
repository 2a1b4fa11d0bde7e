#pragma once

#include "domain/entities/prescription.h"

#include <QCoroTask>
#include <QString>

// The back end's prescriptions, read only: nothing here dispenses or edits one. Every operation
// fails with AppFailure (or, rarely, another error, which callers show as their fallback text).
// Always owned by a std::shared_ptr: an operation keeps its repository alive until it ends.
class PrescriptionRepository {
public:
    static constexpr int kPageSize = 20;

    virtual ~PrescriptionRepository() = default;

    // One page (1-based, 20 per page) of the store's prescription headers; every header belongs
    // to `storeId`, else the whole page fails.
    virtual QCoro::Task<PrescriptionPage> page(QString storeId, int pageNo) = 0;
    // The prescription `id` of the store `storeId`, with its patient and drug lines.
    virtual QCoro::Task<PrescriptionDetail> detail(QString storeId, QString id) = 0;
};
