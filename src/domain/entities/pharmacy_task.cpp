/*
 * Makes a changed copy of a pharmacy task and leaves the original as it was.
 */
#include "domain/entities/pharmacy_task.h"

#include <utility>

// Changes is taken by value, so its texts can be moved out.
PharmacyTask PharmacyTask::copy(Changes changes) const {
    PharmacyTask next = *this;
    if (changes.orderId) {
        next.orderId = std::move(changes.orderId);
    }
    if (changes.dispensedAt) {
        next.dispensedAt = std::move(changes.dispensedAt);
    }
    if (changes.dispensedBy) {
        next.dispensedBy = std::move(changes.dispensedBy);
    }
    return next;
}
