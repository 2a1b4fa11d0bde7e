#pragma once

#include "core/config/app_config.h"
#include "core/foundation/operation_counter.h"
#include "domain/entities/prescription.h"
#include "domain/repositories/prescription_repository.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// What the prescription view model tells the user.
namespace PrescriptionViewText {
inline const QString kInvalidInput = QStringLiteral("请输入原处方 ID 或扫描药单二维码。");
inline const QString kMismatch = QStringLiteral("处方门店或编号不一致。");
} // namespace PrescriptionViewText

// The live pharmacy's prescriptions of one store: the store's prescription headers page by page,
// one prescription read by its id or its prescription code, and that code for the prescription
// on screen. Nothing is loaded until the first `load`.
//
// List loads and reads are numbered apart: a newer call of the same kind, `clearDetail` (reads
// only) and `dispose` make an outcome in flight stale, and a stale outcome changes nothing.
// There is no busy refusal here: the page disables its controls while `loading` or `reading`.
// Operations never throw. `dispose` ends every notification and deletes the object later:
// holders keep a QPointer.
class PrescriptionViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = PrescriptionRepository::kPageSize;

    // `apiBaseUrl` is the issuer written into prescription codes and asked of those read: the
    // base URL the main back-end client is built on.
    PrescriptionViewModel(std::shared_ptr<PrescriptionRepository> repository, QString storeId, QString tenantId,
                          QString apiBaseUrl = AppConfig::fromBuild().apiBaseUrl, QObject* parent = nullptr);
    ~PrescriptionViewModel() override;

    // Fields.
    const QString& storeId() const noexcept { return storeId_; }
    const QString& tenantId() const noexcept { return tenantId_; }
    const QString& apiBaseUrl() const noexcept { return apiBaseUrl_; }
    const QList<PrescriptionReference>& prescriptions() const noexcept { return prescriptions_; }
    const std::optional<PrescriptionDetail>& detail() const noexcept { return detail_; }
    int page() const noexcept { return page_; }
    qint64 total() const noexcept { return total_; }
    quint64 listGeneration() const noexcept { return listGeneration_.current(); }
    quint64 detailGeneration() const noexcept { return detailGeneration_.current(); }
    bool loading() const noexcept { return loading_; }
    bool reading() const noexcept { return reading_; }
    bool disposed() const noexcept { return disposed_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    const std::optional<QString>& detailError() const noexcept { return detailError_; }

    // Loads page `page` (1-based) of the store's prescriptions. Nothing happens for a page below
    // 1 or after disposal. A failure empties the list and the total and keeps the page number.
    QCoro::Task<void> load(int page = 1);
    // Reads the prescription that `text` names: a prescription code of this store, tenant and
    // issuer when the trimmed text begins "movik:", else the trimmed text as its id. The id must
    // be a document id before anything is asked of the back end.
    QCoro::Task<void> read(QString text);
    // The prescription code of the prescription on screen; none without one.
    std::optional<QString> qrContent() const;
    // Drops the prescription on screen and any read in flight, at once; sends no notification
    // (the caller redraws). Allowed after disposal.
    void clearDetail();

    void dispose();

signals:
    void changed();

private:
    void notify();

    std::shared_ptr<PrescriptionRepository> repository_;
    QString storeId_;
    QString tenantId_;
    QString apiBaseUrl_;
    QList<PrescriptionReference> prescriptions_;
    std::optional<PrescriptionDetail> detail_;
    int page_ = 1;
    qint64 total_ = 0;
    OperationCounter listGeneration_;
    OperationCounter detailGeneration_;
    bool loading_ = false;
    bool reading_ = false;
    bool disposed_ = false;
    std::optional<QString> error_;
    std::optional<QString> detailError_;
};
