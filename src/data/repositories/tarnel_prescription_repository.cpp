/*
 * Reads a store's prescriptions, either as a page of headers or as one prescription with its
 * patient data and lines. Both methods await a GET and pass each header through reference, which
 * refuses one that belongs to another store. detail then adds what the snapshot holds, converting
 * each entry with line. A fault in one element ends the whole call, so no partial page or detail
 * is returned.
 */
#include "data/repositories/tarnel_prescription_repository.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"

#include <utility>

namespace {

QString path(const char* latin1) { return QString::fromLatin1(latin1); }

RequestOptions getWith(QueryItems query) {
    RequestOptions options;
    options.query = std::move(query);
    return options;
}

} // namespace

TarnelPrescriptionRepository::TarnelPrescriptionRepository(std::shared_ptr<TarnelClient> client)
    : client_(std::move(client)) {}

// The store is compared before the other fields are read, so a foreign prescription is reported as
// that and not as some missing field. In a page, one such header fails all of it.
PrescriptionReference TarnelPrescriptionRepository::reference(const Json& object, const QString& storeId) {
    PrescriptionReference header;
    header.storeId = idValue(object, "storeId");
    if (header.storeId != storeId) {
        throw AppFailure(PrescriptionText::kOtherStore);
    }
    header.id = idValue(object, "id");
    header.visitId = idValue(object, "visitId");
    header.status = textValue(object, "status");
    header.revision = intValue(object, "revision");
    return header;
}

PrescriptionLine TarnelPrescriptionRepository::line(const Json& value) {
    const Json& object = objectValue(value);
    // The name and both units belong to the nested drug, while the amounts and the schedule belong
    // to the line, so a quantity and its unit come from different objects.
    const Json& drug = objectValue(object, "drug");
    PrescriptionLine line;
    line.name = textValue(drug, "name");
    line.stockQuantity = textValue(object, "stockQuantity");
    line.stockUnit = textValue(drug, "stockUnit");
    // Quantities stay text, so a value such as "0.5" keeps its written form and is not rounded
    // through a floating-point number. Doses per day and days are whole numbers.
    line.administrationUnitsPerDose = textValue(object, "administrationUnitsPerDose");
    line.administrationUnit = textValue(drug, "administrationUnit");
    line.dosesPerDay = intValue(object, "dosesPerDay");
    line.days = intValue(object, "days");
    line.instructions = textValue(object, "instructions");
    return line;
}

QCoro::Task<PrescriptionPage> TarnelPrescriptionRepository::page(QString storeId, int pageNo) {
    const auto self = shared_from_this();
    RequestOptions options = getWith({{QStringLiteral("storeId"), storeId},
                                      {QStringLiteral("pageNo"), QString::number(pageNo)},
                                      {QStringLiteral("pageSize"), QString::number(kPageSize)}});
    const Json data = co_await client_->request(path(BackendPath::kHisPrescriptionsPage), std::move(options));
    const Json& object = objectValue(data);
    const Json& list = listValue(object, "list");
    PrescriptionPage page;
    page.list.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& element : list) {
        page.list.append(reference(objectValue(element), storeId));
    }
    // The total is read after the list, so a bad element is what a reply with both faults reports.
    page.total = intValue(object, "total");
    co_return page;
}

QCoro::Task<PrescriptionDetail> TarnelPrescriptionRepository::detail(QString storeId, QString id) {
    const auto self = shared_from_this();
    // The request carries just the id. The selected store is enforced on the reply instead, by the
    // reference call below.
    RequestOptions options = getWith({{QStringLiteral("id"), id}});
    const Json data = co_await client_->request(path(BackendPath::kHisPrescriptionsDetail), std::move(options));
    const Json& object = objectValue(data);
    PrescriptionDetail detail;
    // Runs before the snapshot is touched, so patient data of another store's prescription is
    // never copied into the result.
    detail.reference = reference(objectValue(object, "prescription"), storeId);
    if (detail.reference.id != id) {
        throw AppFailure(PrescriptionText::kOtherId);
    }
    // Patient data and lines come from the snapshot, not from the prescription object that
    // supplied the header.
    const Json& snapshot = objectValue(object, "snapshot");
    detail.patientName = textValue(snapshot, "patientName");
    detail.patientSpecies = textValue(snapshot, "patientSpecies");
    detail.weightKg = textValue(snapshot, "weightKg");
    detail.allergies = textValue(snapshot, "allergies");
    const Json& lines = listValue(snapshot, "lines");
    // The cast is needed because the JSON size is unsigned while Qt's containers count with a
    // signed type.
    detail.lines.reserve(static_cast<qsizetype>(lines.size()));
    for (const Json& element : lines) {
        detail.lines.append(line(element));
    }
    co_return detail;
}
