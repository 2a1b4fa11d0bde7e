#pragma once

#include <QString>

// A cage of the boarding area.
struct Cage {
    QString code;         // "A-01"
    QString area;         // "住院", "寄养" or "隔离"
    QString status;       // "使用中", "空闲" or "待消毒"
    QString petName;      // empty when none
    QString ownerName;    // empty when none
    QString plan;         // "明日 18:00 离店"; may be empty
    QString careProgress; // "今日护理 2 / 3 项"; may be empty
};
