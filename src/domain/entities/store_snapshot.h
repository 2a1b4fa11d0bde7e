#pragma once

#include "domain/entities/cage.h"
#include "domain/entities/customer.h"
#include "domain/entities/follow_up.h"
#include "domain/entities/hospital_appointment.h"
#include "domain/entities/hospital_queue.h"
#include "domain/entities/insertion_ordered_map.h"
#include "domain/entities/pet.h"
#include "domain/entities/pharmacy_task.h"
#include "domain/entities/product.h"
#include "domain/entities/sale_order.h"
#include "domain/entities/staff_member.h"
#include "domain/entities/visit.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Everything the store pages show for one store and one day. A snapshot is a value: nobody
// changes it after it is built, and a newer load replaces it whole (hence StoreSnapshotPtr, whose
// identity tells one load from the next). A default-made snapshot is the empty one: every list
// and map empty, no description, the four optional figures absent.
struct StoreSnapshot {
    QList<Product> products;   // experience only
    QList<Customer> customers; // experience only
    QList<Pet> pets;           // experience only
    QList<StaffMember> staff;
    QList<Visit> visits;       // experience only: all bookings and visits
    QList<SaleOrder> orders;   // live: today's first page of 50; experience: every bill, refunded ones too
    QList<Cage> cages;         // experience only
    QList<FollowUp> followUps; // experience only
    // Module key name -> the reason the module is not open for this store, in insertion order.
    InsertionOrderedMap<QString> unavailable;
    std::optional<qint64> paidAmount; // fen
    std::optional<qint64> paidOrders;
    QString metricDescription;
    QList<PharmacyTask> pharmacyTasks;       // experience only
    QList<HospitalQueueEntry> queue;         // live: the day's outpatient visits
    InsertionOrderedMap<qint64> visitCounts; // live: the visit page's counts
    std::optional<qint64> visitTotal;
    QList<HospitalAppointment> hospitalAppointments; // live: the day's appointments
    std::optional<qint64> appointmentTotal;
};

using StoreSnapshotPtr = std::shared_ptr<const StoreSnapshot>;

// A new empty snapshot (what the store view model holds until its first load ends).
inline StoreSnapshotPtr emptyStoreSnapshot() {
    return std::make_shared<const StoreSnapshot>();
}
