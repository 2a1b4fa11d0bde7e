#pragma once

#include <QList>
#include <QString>

#include <optional>

// One appointment of the clinic, as the back end keeps it.
struct HospitalAppointment {
    QString id; // shown as "预约编号"
    QString storeId;
    QString petName;
    QString doctorName;
    QString serviceName;
    QString serviceUnit; // unit shown after the reference price
    QString chiefComplaint;
    QString startAt; // slot start, China local time, "yyyy-MM-dd HH:mm"; its first ten characters are the day
    QString endAt;   // same form
    QString status;  // HOLD, CONFIRMED, CHECKED_IN, CANCELLED, EXPIRED or NO_SHOW
    QString source;  // "MINIAPP" is the owner's mini program
    QString paymentMode;
    QString paymentStatus;
    std::optional<QString> visitId; // the visit the check-in created
    QString closedReason;           // always empty on the live store snapshot
    qint64 servicePriceCent = 0;    // reference price in fen; never a bill
    qint64 version = 0;             // every action sends the version of the record it was taken on

    // "待确认", "待到院", ... ; any other status "未知状态（" + status + "）".
    QString statusLabel() const;
};

// One page of appointments: the items in reply order and the count of all that match.
struct HospitalAppointmentPage {
    QList<HospitalAppointment> items;
    qint64 total = 0;
};

// The label of an appointment status code.
QString hospitalAppointmentStatusLabel(const QString& status);
