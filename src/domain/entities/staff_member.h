#pragma once

#include <QString>
#include <QStringList>

// One staff card.
struct StaffMember {
    QString id;
    QString adminUserId; // the account behind the record (experience staff: EXP-GROOMER-1, ...)
    QString name;        // live rows: "账号 " + adminUserId
    QString roleCode;    // the back end's role code; a role label ("美容师") in the experience store
    QString department;  // "—" for live rows
    QString status;      // "在岗" or "停用"
    QStringList tags;    // skill tags; empty for live rows
};
