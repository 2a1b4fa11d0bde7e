#pragma once

#include "domain/entities/cage.h"
#include "domain/entities/customer.h"
#include "domain/entities/follow_up.h"
#include "domain/entities/pet.h"
#include "domain/entities/pharmacy_task.h"
#include "domain/entities/product.h"
#include "domain/entities/sale_order.h"
#include "domain/entities/staff_member.h"
#include "domain/entities/visit.h"

#include <QDateTime>
#include <QList>

// The demo data set every experience shop starts from.
struct ExperienceSeed {
    QList<Product> products;
    QList<Customer> customers;
    QList<Pet> pets;
    QList<StaffMember> staff;
    QList<Visit> visits;
    QList<SaleOrder> orders; // newest first
    QList<Cage> cages;
    QList<FollowUp> followUps;
    QList<PharmacyTask> pharmacyTasks;
};

// The data set with every time on `seededAt`'s calendar day (hour and minute as listed, seconds
// 0, in `seededAt`'s own zone).
ExperienceSeed experienceSeed(const QDateTime& seededAt);
