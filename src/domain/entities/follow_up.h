#pragma once

#include <QDateTime>
#include <QString>

// One member follow-up item of the experience store.
struct FollowUp {
    QString id;
    QString customerName;
    QString petName;
    QString title;
    QString kind;     // "诊疗回访", "疫苗提醒" or "客户关怀"
    QString assignee; // the staff member's name
    QString result;   // empty until recorded
    QDateTime dueAt;
    bool done = false;
};
