#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A prescription to dispense.
struct PharmacyTask {
    QString id;      // prescription number
    QString visitId; // the visit that prescribed it
    QString petName;
    QString ownerName;
    QString prescriber;
    QString title;       // drug title
    QString drugCode;    // the scanned drug code must equal it
    QString batchNo;     // the entered batch must equal it
    QDateTime expiresAt; // batch expiry
    int quantity = 0;
    bool reviewed = false;
    std::optional<QString> orderId;       // the settled SaleOrder that paid for it
    std::optional<QString> dispensedBy;   // operator id
    std::optional<QDateTime> dispensedAt; // none while still to be dispensed

    struct Changes {
        std::optional<QString> orderId;
        std::optional<QDateTime> dispensedAt;
        std::optional<QString> dispensedBy;
    };
    // This task with each given value in place of its field; a value that is not given leaves the
    // field as it was, so a copy never clears a field back to none.
    PharmacyTask copy(Changes changes = {}) const;
};
