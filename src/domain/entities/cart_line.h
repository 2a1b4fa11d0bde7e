#pragma once

#include "domain/entities/product.h"

#include <QList>
#include <QString>

#include <optional>

// One line of a cart, of a visit's confirmed charges or of a bill.
struct CartLine {
    Product product; // as it was when the line was made (price, kind and discount flag included)
    int quantity = 1;
    // Id of the visit whose confirmed charge this line is; none for a line the cashier added.
    std::optional<QString> sourceRef;
};
