#pragma once

#include <QString>

struct Pet {
    QString id;
    QString ownerId; // id of the owning Customer
    QString name;
    QString species; // "CAT" or "DOG"
    QString breed;
    QString age;       // as shown: "2岁3个月"
    QString weight;    // as shown: "4.2kg"
    QString caution;   // warning for the staff; empty: none
    QString sexNeuter; // "公 · 已绝育"
};
