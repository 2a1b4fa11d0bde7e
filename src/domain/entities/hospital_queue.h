#pragma once

#include <QString>

#include <optional>

// One outpatient visit of the day.
struct HospitalQueueEntry {
    QString id; // the visit ("原就诊单") number
    QString doctorId;
    QString petName;
    QString doctorName;
    QString visitDate;                 // "yyyy-MM-dd"
    QString status;                    // WAITING, IN_CONSULTATION, COMPLETED or CANCELLED
    std::optional<QString> followUpAt; // planned follow-up time
    qint64 version = 0;                // sent when the consultation starts

    // "候诊中", "接诊中", ... ; any other status "未知状态（" + status + "）".
    QString statusLabel() const;
};

// The label of a visit status code.
QString hospitalQueueStatusLabel(const QString& status);
