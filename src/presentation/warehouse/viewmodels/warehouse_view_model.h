#pragma once

#include "core/foundation/operation_counter.h"
#include "domain/entities/insertion_ordered_map.h"
#include "domain/entities/warehouse.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class WarehouseRepository;

// Texts the warehouse workspace shows for its prompts and failures.
namespace WarehouseViewText {
inline const QString kReasonMissing = QStringLiteral("请填写操作说明。");
inline const QString kScanEveryLine = QStringLiteral("请逐行扫描并核对实物。");
inline const QString kDecisionReasonMissing = QStringLiteral("请填写审批意见或代审原因。");
inline const QString kScanMismatch = QStringLiteral("货位、商品或批次不符，或数量格式错误，请重新核对实物。");
// Follow a failed write's own text directly (each begins with a blank).
inline const QString kActionRereadSuffix = QStringLiteral(" 请重读原单核对结果。");
inline const QString kDecisionRereadSuffix = QStringLiteral(" 请重读原单核对审批结果。");
} // namespace WarehouseViewText

// The state of the warehouse workspace: the account's catalog, the chosen warehouse and its
// documents, the open document with the scanned evidence of its lines, and the one action or
// approval in flight.
//
// Writes are safe to repeat. An action carries a request key made before its first send and
// the document version it was decided on; the same command (and key) goes out again only while
// the document, its version, the action and the reason typed are all unchanged. After a failed
// write nothing moves on (`needsReread`) until the document has been read again.
//
// `initialize` and `open` share one generation: whichever started last applies its result.
// After `dispose` every late result is dropped without a notification.
class WarehouseViewModel : public QObject {
    Q_OBJECT

public:
    using DocumentList = std::shared_ptr<const QList<WarehouseDocument>>;
    using MicrosecondsSource = std::function<qint64()>;
    using RandomSource = std::function<quint32()>;

    explicit WarehouseViewModel(std::shared_ptr<WarehouseRepository> repository, QObject* parent = nullptr);
    ~WarehouseViewModel() override;

    const std::optional<WarehouseCatalog>& catalog() const noexcept { return catalog_; }
    const std::optional<QString>& selectedWarehouseId() const noexcept { return selectedWarehouseId_; }
    const std::optional<QString>& message() const noexcept { return message_; }
    // Replaced as a whole by each successful read; never null.
    const DocumentList& documents() const noexcept { return documents_; }
    // The open document; a re-read gives a new object.
    const WarehouseDetailPtr& detail() const noexcept { return detail_; }
    bool loading() const noexcept { return loading_; }
    bool busy() const noexcept { return busy_; }
    bool needsReread() const noexcept { return needsReread_; }
    bool disposed() const noexcept { return disposed_; }
    quint64 generation() const noexcept { return generation_.current(); }
    const InsertionOrderedMap<WarehouseScan>& scans() const noexcept { return scans_; }
    const std::optional<WarehouseCommand>& pendingCommand() const noexcept { return pendingCommand_; }

    // A catalog is loaded and grants the capability.
    bool allowed(const QString& capability) const;
    bool scanned(const QString& lineId) const { return scans_.contains(lineId); }
    // A document is open and every line has an accepted scan.
    bool allScanned() const;
    // "verify" for VERIFY, "operate" for every other action.
    static QString capabilityFor(const QString& action);

    // Reads the catalog and the chosen warehouse's documents. Does nothing while busy.
    QCoro::Task<void> initialize();
    QCoro::Task<void> selectWarehouse(QString warehouseId);
    QCoro::Task<void> closeDetail();
    // Reads one document; also the re-read after a failed write.
    QCoro::Task<void> open(QString documentId);
    // Offers one line's evidence; a mismatch shows the mismatch text.
    void evidence(const WarehouseScan& scan);
    // Sends the open document's next action, or `action` when given.
    QCoro::Task<void> execute(QString reason, std::optional<QString> action = std::nullopt);
    QCoro::Task<void> decide(QString taskId, bool approve, QString reason);
    void dispose();

    // Tests fix the two parts of the request key: microseconds since the epoch and a number below 2^32.
    void setKeySources(MicrosecondsSource microseconds, RandomSource random);
    // "<microseconds>-<random>".
    QString makeRequestKey() const;

signals:
    void changed();

private:
    void notify();
    bool current(quint64 ticket) const { return !disposed_ && generation_.isCurrent(ticket); }
    // A read of the catalog or a document: starts a new generation and shows it loading; its
    // ticket.
    quint64 startLoading();
    // The read of the current generation has ended, with `failure` shown if there was one.
    void finishLoading(std::exception_ptr failure);
    bool listsWarehouse(const QString& warehouseId) const;
    QCoro::Task<void> write(QString documentId, QString rereadSuffix,
                            std::function<QCoro::Task<void>(WarehouseRepository&)> send);

    std::shared_ptr<WarehouseRepository> repository_;
    MicrosecondsSource microseconds_;
    RandomSource random_;

    std::optional<WarehouseCatalog> catalog_;
    std::optional<QString> selectedWarehouseId_;
    std::optional<QString> message_;
    DocumentList documents_;
    WarehouseDetailPtr detail_;
    bool loading_ = false;
    bool busy_ = false;
    bool needsReread_ = false;
    bool disposed_ = false;
    OperationCounter generation_;
    InsertionOrderedMap<WarehouseScan> scans_;
    std::optional<WarehouseCommand> pendingCommand_;
};
