#pragma once

#include "data/dto/contract_json.h"
#include "domain/repositories/prescription_repository.h"

#include <QString>

#include <memory>

class TarnelClient;

// The repository's own failure texts (every one without a code).
namespace PrescriptionText {
inline const QString kOtherStore = QStringLiteral("处方不属于当前门店。");
inline const QString kOtherId = QStringLiteral("处方编号不一致，请重新扫描。");
} // namespace PrescriptionText

// The live pharmacy's prescriptions under /movik/his/prescriptions/ on the main back-end client.
// Every header it reads belongs to the store it was asked about, and a detail to the id asked
// for; the first field that fails its check fails the whole reply. Keeps nothing but the client.
class TarnelPrescriptionRepository final : public PrescriptionRepository,
                                           public std::enable_shared_from_this<TarnelPrescriptionRepository> {
public:
    explicit TarnelPrescriptionRepository(std::shared_ptr<TarnelClient> client);

    static std::shared_ptr<TarnelPrescriptionRepository> create(std::shared_ptr<TarnelClient> client) {
        return std::make_shared<TarnelPrescriptionRepository>(std::move(client));
    }

    QCoro::Task<PrescriptionPage> page(QString storeId, int pageNo) override;
    QCoro::Task<PrescriptionDetail> detail(QString storeId, QString id) override;

private:
    // A header of the store `storeId`, read in this order: the store, the id, the visit, the
    // status text and the integer revision.
    static PrescriptionReference reference(const Json& object, const QString& storeId);
    static PrescriptionLine line(const Json& value);

    std::shared_ptr<TarnelClient> client_;
};
