#pragma once

#include "domain/entities/cart_line.h"
#include "domain/entities/customer.h"
#include "domain/entities/pet.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// An experience cart parked by the store view model; memory only, lost with it. Its lines are
// its own copy: changing the cart it was made from does not change them.
struct HeldCart {
    QString id;       // "H-" + microseconds since the epoch
    QDateTime heldAt; // local time of parking
    QList<CartLine> lines;
    std::optional<Customer> customer;
    std::optional<Pet> pet;
    std::optional<QString> sourceVisitId; // the visit whose locked charges were in the cart
};
