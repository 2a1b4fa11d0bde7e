#pragma once

// The warehouse workspace's records: the warehouses an account may work on, stock documents with
// their lines and approval tasks, the scanned evidence of a line and one action request. All are
// immutable values; a type or state the tables below do not know is shown as its own text.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace WarehouseAction {
inline const QString kPick = QStringLiteral("PICK");
inline const QString kVerify = QStringLiteral("VERIFY");
inline const QString kDispatch = QStringLiteral("DISPATCH");
inline const QString kReceive = QStringLiteral("RECEIVE");
inline const QString kMove = QStringLiteral("MOVE");
inline const QString kCount = QStringLiteral("COUNT");
inline const QString kException = QStringLiteral("EXCEPTION");
inline const QString kCancel = QStringLiteral("CANCEL");

// DISPATCH, CANCEL and EXCEPTION go out without scans; every other action carries one per line.
bool carriesScans(const QString& action);
} // namespace WarehouseAction

namespace WarehouseCapability {
inline const QString kOperate = QStringLiteral("operate");
inline const QString kVerify = QStringLiteral("verify");
inline const QString kApprove = QStringLiteral("approve");
} // namespace WarehouseCapability

namespace WarehouseState {
inline const QString kSubmitted = QStringLiteral("SUBMITTED");
inline const QString kReady = QStringLiteral("READY");
inline const QString kPicked = QStringLiteral("PICKED");
inline const QString kVerified = QStringLiteral("VERIFIED");
inline const QString kCompleted = QStringLiteral("COMPLETED");
inline const QString kCanceled = QStringLiteral("CANCELED"); // one L, as the back end spells it
inline const QString kRejected = QStringLiteral("REJECTED");
} // namespace WarehouseState

inline const QString kWarehouseMoveType = QStringLiteral("MOVE");

struct WarehouseIdentity {
    QString warehouseId;
    QString name;

    bool operator==(const WarehouseIdentity&) const = default;
};

struct WarehouseCatalog {
    QList<WarehouseIdentity> warehouses;
    QStringList capabilities; // names whose value was true, in reply order

    bool operator==(const WarehouseCatalog&) const = default;
};

struct WarehouseDocument {
    QString id;
    QString type;
    QString state;
    QString reason;
    qint64 version = 0;

    // "收货入库", "移库", ... or the type itself.
    QString title() const;
    // "待审批", "待作业", ... or the state itself.
    QString stateLabel() const;
    // What the document waits for, or none when nothing is to be done on it here.
    std::optional<QString> nextAction() const;

    bool operator==(const WarehouseDocument&) const = default;
};

struct WarehouseLine {
    QString id;
    QString productId;
    QString productName;
    QString productBarcode;
    QString binCode;
    QString batchNo;
    QString quantity; // as the back end formats it
    std::optional<QString> targetBinCode;
    std::optional<QString> expiryDate;
    std::optional<QString> actualQuantity;

    bool operator==(const WarehouseLine&) const = default;
};

struct WarehouseTask {
    QString id;

    bool operator==(const WarehouseTask&) const = default;
};

struct WarehouseDetail {
    WarehouseDocument document;
    QList<WarehouseLine> lines;
    QList<WarehouseTask> tasks;

    bool operator==(const WarehouseDetail&) const = default;
};

// The view model shares the open document with the page; identity tells a re-read apart.
using WarehouseDetailPtr = std::shared_ptr<const WarehouseDetail>;

struct WarehouseScan {
    QString lineId;
    QString binCode; // for a move, the target bin
    QString productId;
    QString productBarcode;
    QString batchNo;
    QString quantity; // trimmed, as entered

    bool operator==(const WarehouseScan&) const = default;
};

struct WarehouseCommand {
    QString documentId;
    QString requestKey;
    QString action;
    QString reason; // as typed, not trimmed
    qint64 version = 0;
    QList<WarehouseScan> scans;

    bool operator==(const WarehouseCommand&) const = default;
};
